/*
 * Declares the Qt Test slots for the launcher's dialogs. By QtTest convention, each slot ending in
 * _data fills the rows for the slot of the same name, which then runs once for every row.
 */
#pragma once

#include <QObject>

class TDialogsTest : public QObject {
    Q_OBJECT

private slots:
    void setupConfirmed_data();
    void setupConfirmed();
    void failedRestartEndsTheLauncher();
    void setupContents_data();
    void setupContents();
    void setupRefusesEnergyFigures_data();
    void setupRefusesEnergyFigures();
    void setupKeepsTheOfferSettings();
    void aboutDialog_data();
    void aboutDialog();
    void homePage_data();
    void homePage();
    void dateText();
    void licences();
    void keyboardUse_data();
    void keyboardUse();
};
