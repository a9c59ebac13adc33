#include "UpdateInstall.h"

#include "update/UpdateArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <vector>

namespace kvx {

namespace {

// Unpacks and deletes the archives directly in `folder`; a missing folder has none.
bool UnpackArchivesIn(const QString& folder) {
    const QDir dir(folder);
    for (const QFileInfo& file : dir.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name)) {
        if (!IsUpdateArchiveName(file.fileName())) {
            continue;
        }
        QString error;
        // An archive left behind would be copied into the installation as it is.
        if (!UnpackUpdateArchive(file.filePath(), folder, error) || !QFile::remove(file.filePath())) {
            return false;
        }
    }
    return true;
}

bool UnpackAllDataArchives(const QString& tempFolder) {
    if (!UnpackArchivesIn(tempFolder + QStringLiteral("/Data"))) {
        return false;
    }
    const QDir catalogues(tempFolder + QStringLiteral("/Catalogues"));
    for (const QFileInfo& code : catalogues.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (!UnpackArchivesIn(code.filePath())) {
            return false;
        }
    }
    return true;
}

} // namespace

bool UnpackProgramUpdate(const QString& archive, QString& installer) {
    installer.clear();
    const QString folder = QFileInfo(archive).absolutePath();
    std::vector<TUpdateArchiveEntry> entries;
    QString error;
    const bool unpacked = ListUpdateArchive(archive, entries, error) && !entries.empty() &&
                          UnpackUpdateArchive(archive, folder, error);
    QFile::remove(archive);
    if (!unpacked) {
        return false;
    }
    installer = QDir::cleanPath(folder + u'/' + entries.front().Path());
    // The archive format keeps no permissions; without this the installer could not be started here.
    QFile::setPermissions(installer,
                          QFile::permissions(installer) | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    return true;
}

bool UnpackDataUpdates(const QString& tempFolder) {
    if (UnpackAllDataArchives(tempFolder)) {
        return true;
    }
    QDir(tempFolder).removeRecursively();
    return false;
}

} // namespace kvx
