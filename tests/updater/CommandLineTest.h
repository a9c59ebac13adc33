/*
 * Declares the updater command-line test slots; each _data slot supplies rows to its namesake.
 */
#pragma once

#include <QObject>

class TCommandLineTest : public QObject {
    Q_OBJECT

private slots:
    void splitCommandLine_data();
    void splitCommandLine();
    void parseArguments_data();
    void parseArguments();
    void startCondition_data();
    void startCondition();
    void programEndsSilently_data();
    void programEndsSilently();
};
