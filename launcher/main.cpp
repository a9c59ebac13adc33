/*
 * Entry point: hands the command line to kvx::RunMirelta and returns its result.
 */
#include "Program.h"

int main(int argc, char** argv) {
    return kvx::RunMirelta(argc, argv);
}
