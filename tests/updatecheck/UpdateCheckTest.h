/*
 * Declares the Qt Test slots for the update check that main runs with QTest::qExec after the
 * version-control tests. Each slot ending in _data fills the row table that its namesake then runs
 * over, one row at a time.
 */
#pragma once

#include <QObject>

class TUpdateCheckTest : public QObject {
    Q_OBJECT

private slots:
    void versionControlUrl_data();
    void versionControlUrl();
    void settingsKeys_data();
    void settingsKeys();
    void versionControlFile_data();
    void versionControlFile();
    void boundedCheck_data();
    void boundedCheck();
    void declined();
    void offerRefused_data();
    void offerRefused();
    void downloadOutcome_data();
    void downloadOutcome();
    void checkFolder();
    void foreignBase();
    void boundArchives_data();
    void boundArchives();
    void dataUpdate_data();
    void dataUpdate();
    void systemInstallation_data();
    void systemInstallation();
    void programUpdate_data();
    void programUpdate();
};
