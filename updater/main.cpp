/*
 * Passes the arguments to RunUpdater and returns its exit code.
 */
#include "Program.h"

int main(int argc, char** argv) {
    return kvx::RunUpdater(argc, argv);
}
