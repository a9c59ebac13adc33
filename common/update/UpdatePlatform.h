#pragma once
// What the update files need of the operating system; one file per platform implements it.

#include <QFile>
#include <QString>

namespace kvx {

// A real folder (not a link) that belongs to the current user.
bool IsOwnRealFolder(const QString& folder);
// Makes a real folder of the current user accessible to its owner only; false for any other folder.
bool MakeOwnerOnly(const QString& folder);
// Writes what the open file holds through to the disk.
bool SyncToDisk(QFile& file);

} // namespace kvx
