#pragma once
// Installing what the update check downloaded into its temporary folder, once the files have arrived:
// the program installer is unpacked from its archive, and the data archives are unpacked in place for the
// updater to copy. Every file is checked against the size and SHA-256 the signed version-control file
// gives for it, through the very handle it is then unpacked from, so that nothing but the checked bytes
// is ever unpacked.

#include "DataModule.h"
#include "VersionControl.h"

#include <QString>

namespace kvx {

// The product database in the data folder, as the engine opens it.
inline constexpr char ProductDatabaseFileName[] = "Data.kv4";

// Why installing failed.
enum class TInstallFailure {
    ifNone,
    ifVerification, // a file is not the one the version-control file binds it to
    ifUnpacking,    // an archive could not be unpacked, or the installer not started
    ifVersion       // the product database is not the version announced
};

// Checks the program update archive, unpacks it into its own folder and deletes it, also when unpacking
// fails. `installer` is that folder + the first entry's path. False with the failure when the archive is
// not the bound one, is empty or could not be unpacked.
bool UnpackProgramUpdate(const TUpdateDownload& archive, QString& installer, TInstallFailure& failure);

// Checks every downloaded data file, then unpacks and deletes each ".Z" among them into its own folder;
// other files stay as they are. The archives together may unpack to `maxTotalSize` bytes at most. On any
// failure the whole temporary folder is deleted; `failure` says why and `failedUrl` names the file.
bool UnpackDataUpdates(const QString& tempFolder, const TUpdateDownloads& downloads, qint64 maxTotalSize,
                       TInstallFailure& failure, QString& failedUrl);

// The version an unpacked product database holds; false when it cannot be read.
bool ReadDatabaseVersion(const QString& file, TInfoVersion& version);

} // namespace kvx
