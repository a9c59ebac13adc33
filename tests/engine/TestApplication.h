#pragma once
// The one QApplication of a test process (widgets need it; there may be only one).

#include <QApplication>

inline QApplication& TestApplication() {
    static int argc = 1;
    static char name[] = "korvexa-test";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}
