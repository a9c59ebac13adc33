// The updater's tests: one process, one application, every test class in turn.

#include "CommandLineTest.h"
#include "InstallTest.h"
#include "WindowTest.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

int main(int argc, char** argv) {
    // A runtime folder of our own, so that the quit requests here never reach a launcher running
    // elsewhere for this user, nor theirs us.
    QTemporaryDir runtime;
    if (!runtime.isValid()) {
        return 1;
    }
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    QApplication application(argc, argv);
    int failed = 0;
    {
        TCommandLineTest test;
        failed += QTest::qExec(&test, argc, argv);
    }
    {
        TInstallTest test;
        failed += QTest::qExec(&test, argc, argv);
    }
    {
        TWindowTest test;
        failed += QTest::qExec(&test, argc, argv);
    }
    return failed == 0 ? 0 : 1;
}
