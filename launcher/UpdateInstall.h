#pragma once
// Installing what the update check downloaded into its temporary folder, once the files have arrived
// (and their signatures verified): the program installer is unpacked from its archive, and the data
// archives are unpacked in place for the updater to copy.

#include <QString>

namespace kvx {

// Unpacks the program update archive into its own folder and deletes it, also when unpacking fails.
// `installer` is that folder + the first entry's path. False when the archive is empty or unpacking
// failed.
bool UnpackProgramUpdate(const QString& archive, QString& installer);

// Unpacks and deletes every ".Z" file directly in <tempFolder>/Data/ and directly in each
// <tempFolder>/Catalogues/<code>/, each into its own folder; other files stay as they are. On any failure
// the whole temporary folder is deleted and the result is false.
bool UnpackDataUpdates(const QString& tempFolder);

} // namespace kvx
