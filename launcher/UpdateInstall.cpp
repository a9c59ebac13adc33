/*
 * Unpacks verified update downloads into the folders they were saved in. A program update takes
 * the archive's first entry as the installer and marks it executable. Data updates unpack every
 * archive within one shared size budget, removing each archive afterwards, and leave other files
 * as they are. ReadDatabaseVersion reads the version row of a product database so that the caller
 * can compare it with the signed version.
 */
#include "UpdateInstall.h"

#include "db/DatabasePassword.h"
#include "db/SqlDatabase.h"
#include "update/UpdateArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <vector>

namespace kvx {
namespace {

// What the archive's entries unpack to together, read through the open handle.
bool UnpackedTotal(QFile& archive, qint64& total) {
    std::vector<TUpdateArchiveEntry> entries;
    QString error;
    if (!ListUpdateArchive(archive, entries, error)) {
        return false;
    }
    total = 0;
    for (const TUpdateArchiveEntry& entry : entries) {
        // Adds up the declared unpacked sizes: entries of 10 and 30 MB give 40 MB.
        total += entry.UnpackedSize;
    }
    return true;
}

bool UnpackAll(const TUpdateDownloads& downloads, qint64 maxTotalSize, TInstallFailure& failure,
               QString& failedUrl) {
    // The budget shrinks by each archive's total: with 100 MB allowed, archives of 40 and 70 MB
    // unpack the first and refuse the second, since only 60 MB are left.
    qint64 budget = maxTotalSize;
    for (const TUpdateDownload& download : downloads) {
        // Set first, so that any failure below reports this download; it is cleared only when all
        // succeed.
        failedUrl = download.Url;
        QFile file;
        QString reason;
        // Every download is verified before use, archive or not.
        if (!OpenVerifiedFile(file, download.LocalFile, download.Expected, reason)) {
            failure = TInstallFailure::ifVerification;
            return false;
        }
        if (!IsUpdateArchiveName(QFileInfo(download.LocalFile).fileName())) {
            continue; // handed to the updater as it arrived
        }
        qint64 total = 0;
        QString error;
        // Set before the checks so that every false return below, including a failed removal,
        // reports an unpacking failure.
        failure = TInstallFailure::ifUnpacking;
        if (!UnpackedTotal(file, total) || total > budget ||
            !UnpackUpdateArchive(file, QFileInfo(download.LocalFile).absolutePath(), error, budget)) {
            return false;
        }
        budget -= total;
        // The handle is closed before the file is removed.
        file.close();
        // An archive left behind would be copied into the installation as it is.
        if (!QFile::remove(download.LocalFile)) {
            return false;
        }
    }
    failure = TInstallFailure::ifNone;
    failedUrl.clear();
    return true;
}

} // namespace

bool UnpackProgramUpdate(const TUpdateDownload& archive, QString& installer, TInstallFailure& failure) {
    installer.clear();
    const QString folder = QFileInfo(archive.LocalFile).absolutePath();
    std::vector<TUpdateArchiveEntry> entries;
    QFile file;
    QString error;
    // `failure` follows the stage: verification until the file opens verified, unpacking after
    // that.
    failure = TInstallFailure::ifVerification;
    bool unpacked = OpenVerifiedFile(file, archive.LocalFile, archive.Expected, error);
    if (unpacked) {
        failure = TInstallFailure::ifUnpacking;
        unpacked = ListUpdateArchive(file, entries, error) && !entries.empty() &&
                   UnpackUpdateArchive(file, folder, error);
    }
    file.close();
    // The archive is removed whether unpacking worked or not.
    QFile::remove(archive.LocalFile);
    if (!unpacked) {
        return false;
    }
    failure = TInstallFailure::ifNone;
    // The first listed entry is the installer, resolved inside the folder it was unpacked into.
    installer = QDir::cleanPath(folder + u'/' + entries.front().Path());
    // The archive format keeps no permissions; without this the installer could not be started here.
    QFile::setPermissions(installer,
                          QFile::permissions(installer) | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    return true;
}

bool UnpackDataUpdates(const QString& tempFolder, const TUpdateDownloads& downloads, qint64 maxTotalSize,
                       TInstallFailure& failure, QString& failedUrl) {
    if (UnpackAll(downloads, maxTotalSize, failure, failedUrl)) {
        return true;
    }
    // On failure the whole temp folder is removed, with whatever had been downloaded or unpacked.
    QDir(tempFolder).removeRecursively();
    return false;
}

bool ReadDatabaseVersion(const QString& file, TInfoVersion& version) {
    // Zeroed first, so a false return never leaves an earlier value behind.
    version = {};
    if (!QFileInfo(file).isFile()) {
        return false;
    }
    SqlDatabase db;
    if (!db.OpenReadOnly(std::filesystem::path(QFile::encodeName(file).toStdString()),
                         DatabasePasswordSetting())) {
        return false;
    }
    // Only the first row of Info is read; an empty table fails.
    auto info = db.Prepare("SELECT Major, Minor, Release, Build FROM Info LIMIT 1");
    if (!info || info->Step() != SqlStatement::StepResult::Row) {
        return false;
    }
    // Each column is narrowed to the 16-bit fields of TInfoVersion.
    version = {static_cast<std::int16_t>(info->ColumnInt(0)), static_cast<std::int16_t>(info->ColumnInt(1)),
               static_cast<std::int16_t>(info->ColumnInt(2)), static_cast<std::int16_t>(info->ColumnInt(3))};
    return true;
}

} // namespace kvx
