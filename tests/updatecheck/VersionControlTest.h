/*
 * Declares the version-control test slots; each _data slot fills the rows its namesake runs over.
 */
#pragma once

#include <QObject>

class TVersionControlTest : public QObject {
    Q_OBJECT

private slots:
    void versionText_data();
    void versionText();
    void newerVersion_data();
    void newerVersion();
    void newerCatalogueVersion_data();
    void newerCatalogueVersion();
    void readVersionControl();
    void archiveDigest_data();
    void archiveDigest();
    void markUpdates();
    void downloadLists_data();
    void downloadLists();
    void updaterArguments();
};
