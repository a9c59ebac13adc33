/*
 * Qt Test slots for the updater's installation tests; QTest runs each _data slot first to supply
 * rows to the test slot of the same name.
 */
#pragma once

#include <QObject>

class TInstallTest : public QObject {
    Q_OBJECT

private slots:
    void copyFolder_data();
    void copyFolder();
    void install_data();
    void install();
    void killedHalfWay_data();
    void killedHalfWay();
    void refusedBeforeCopying_data();
    void refusedBeforeCopying();
    void installRefusesSpecialSources_data();
    void installRefusesSpecialSources();
    void closeLauncher_data();
    void closeLauncher();
};
