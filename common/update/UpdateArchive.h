#pragma once
// The archive format of downloaded updates: a plain sequence of entries up to the end of the file,
// each a folder, a file name, the unpacked and packed sizes and the file as a zlib stream:
//
//   folder length (1 byte) | folder | name length (1 byte) | name |
//   unpacked size (4 bytes, little-endian, signed) | packed size (same) | packed data
//
// Folder and name bytes are read as UTF-8 when they are valid UTF-8 and as Latin-1 otherwise (older
// archives were written in a Windows code page); they are written as UTF-8. Both "\" and "/" separate
// folders; the writer uses "\".
//
// An archive comes from the network, so unpacking trusts nothing in it: no entry may reach outside the
// extraction folder, each file must inflate to exactly the size it declares, and an archive may not
// unpack to more than a fixed total.

#include <QFile>
#include <QString>

#include <utility>
#include <vector>

namespace kvx {

struct TUpdateArchiveEntry {
    QString Folder;
    QString Name;
    qint32 UnpackedSize = 0;
    qint32 PackedSize = 0;

    // Folder and name joined with one "/" between them (none when the folder is empty or already ends
    // in a separator), every separator written as "/".
    QString Path() const;
};

// What one archive may unpack to at most, all entries together.
constexpr qint64 UpdateArchiveMaxTotalSize = qint64(1) << 30;

// True when the name ends in ".Z", in either case.
bool IsUpdateArchiveName(const QString& fileName);

// The entries in file order. Fails on an archive that is no regular file (a pipe, a device), a truncated
// archive or a negative size; the folders and names are not judged here (unpacking does that), so a
// listing shows what a refused archive holds.
bool ListUpdateArchive(const QString& archive, std::vector<TUpdateArchiveEntry>& entries, QString& error);
// The same from an archive already open for reading (read from its start).
bool ListUpdateArchive(QFile& archive, std::vector<TUpdateArchiveEntry>& entries, QString& error);

// Unpacks every entry into `folder` (created when missing), replacing existing files. The whole archive
// is checked before anything is written: a folder or name that is absolute, holds "..", a ":" or a NUL,
// or lands outside `folder`, a negative size, a truncated archive or a total above `maxTotalSize` fail
// without writing anything. Each file is inflated to a temporary name beside its target and renamed
// over it only when it inflated to exactly its declared size, so a failure leaves no partial file
// (files of earlier entries that did unpack stay). The files reach the disk together, in one sync after
// the last one, rather than with one wait per file. The archive itself must be a regular file.
bool UnpackUpdateArchive(const QString& archive, const QString& folder, QString& error,
                         qint64 maxTotalSize = UpdateArchiveMaxTotalSize);
// The same from an archive already open for reading, so that a caller who has checked the archive through
// that handle unpacks exactly the bytes it checked.
bool UnpackUpdateArchive(QFile& archive, const QString& folder, QString& error,
                         qint64 maxTotalSize = UpdateArchiveMaxTotalSize);

// Writes an archive of the given files (regular files only), each with the relative folder it unpacks to
// ("" for the top) and its own file name. The archive is replaced only when it was written completely,
// and never when it is a folder, a device or a pipe.
bool WriteUpdateArchive(const QString& archive, const std::vector<std::pair<QString, QString>>& files,
                        QString& error);

} // namespace kvx
