// The launcher's tests: one process, one application, every test class in turn.

#include "DialogsTest.h"
#include "MainWindowTest.h"
#include "OffersTest.h"
#include "StartUpTest.h"

#include <QApplication>
#include <QTest>

// Each test object lives in its own block, so it is destroyed before the next class runs. The
// results of qExec are summed, and any failure gives exit status 1.
int main(int argc, char** argv) {
    QApplication application(argc, argv);
    int failed = 0;
    {
        TStartUpTest test;
        failed += QTest::qExec(&test, argc, argv);
    }
    {
        TMainWindowTest test;
        failed += QTest::qExec(&test, argc, argv);
    }
    {
        TOffersTest test;
        failed += QTest::qExec(&test, argc, argv);
    }
    {
        TDialogsTest test;
        failed += QTest::qExec(&test, argc, argv);
    }
    return failed == 0 ? 0 : 1;
}
