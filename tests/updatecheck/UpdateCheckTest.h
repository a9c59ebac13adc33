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
    void declined();
    void downloadOutcome_data();
    void downloadOutcome();
    void dataUpdate_data();
    void dataUpdate();
    void programUpdate_data();
    void programUpdate();
};
