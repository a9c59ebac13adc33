/*
 * Declares the Qt Test slots for the launcher's main window; QtTest calls each slot ending in
 * _data first to build the table of rows that the slot of the same name then runs once per row.
 */
#pragma once

#include <QObject>

class TMainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void title_data();
    void title();
    void entries_data();
    void entries();
    void entryTooLongForItsRoom();
    void displayCallback_data();
    void displayCallback();
    void fitsTheScreen_data();
    void fitsTheScreen();
    void baseSelector();
    void welcomeTakesTheKeyboardBack();
    void idleHandler_data();
    void idleHandler();
    void countryTable();
    void sampleInstallation();
    void logoPicture_data();
    void logoPicture();
    void baseSelection();
    void otherSelectors();
};
