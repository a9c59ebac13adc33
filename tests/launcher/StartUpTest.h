/*
 * Declares the start-up test class for Qt Test, which runs its private slots in order and feeds
 * each *_data slot's rows to the slot of the same name.
 */
#pragma once

#include <QObject>

class TStartUpTest : public QObject {
    Q_OBJECT

private slots:
    void failures_data();
    void failures();
    void interruptedUpdate_data();
    void interruptedUpdate();
    void settingsFile_data();
    void settingsFile();
    void writingKeepsOtherLines();
    void catalogueScan();
    void catalogueChecksStayBounded();
    void engineGetsTheSettings();
    void namedMutex();
    void quitRequestClosesTheWindow();
    void startProgram();
};
