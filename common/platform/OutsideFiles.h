#pragma once
// The checks of base/FileAccess.h and base/BoundedFile.h for callers that name files with QString and
// read them through QFile: only regular files are opened, and outputs never replace a device or a pipe.

#include "base/BoundedFile.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <filesystem>

class QFile;

namespace kvx {

// The file name as the file system spells it.
std::filesystem::path FileSystemPath(const QString& fileName);

// Opens `fileName` read-only into `file` when it is, after links, a regular file; never waits on a pipe.
// False with the reason ("it is not a regular file"...) otherwise; `file` then stays closed.
bool OpenInputFile(const QString& fileName, QFile& file, QString& reason);

// ReadBoundedFile for a QString file name.
TFileRead ReadBoundedFile(const QString& fileName, std::size_t limit, QByteArray& bytes);

// Why an output must not be written to `fileName` (a folder, a device, a pipe, after links), or empty.
QString OutputRefusal(const QString& fileName);

// Writes `bytes` as the whole new content of `fileName`: under a temporary name beside it (beside the file
// a link leads to), renamed over it once complete, so that a failed write leaves neither a partial file
// nor a damaged earlier one. What OutputRefusal names is refused before anything is written. False with
// the reason, to follow "cannot be written: ", in the system's words rather than the toolkit's.
bool WriteWholeFile(const QString& fileName, const QByteArray& bytes, QString& reason);

} // namespace kvx
