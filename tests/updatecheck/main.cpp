// The update check's tests: one process, one application, each test class in turn.

#include "UpdateCheckTest.h"
#include "VersionControlTest.h"

#include <QApplication>
#include <QTest>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    int failed = 0;
    {
        TVersionControlTest test;
        failed += QTest::qExec(&test, argc, argv);
    }
    {
        TUpdateCheckTest test;
        failed += QTest::qExec(&test, argc, argv);
    }
    return failed == 0 ? 0 : 1;
}
