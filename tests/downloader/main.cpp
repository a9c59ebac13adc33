// The download tests: one process, one application, each test class in turn.

#include <QApplication>

int RunHttpClientTests(int argc, char** argv);
int RunDownloaderTests(int argc, char** argv);

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    int failed = RunHttpClientTests(argc, argv);
    failed += RunDownloaderTests(argc, argv);
    return failed == 0 ? 0 : 1;
}
