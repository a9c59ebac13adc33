#pragma once
// Building update archives byte by byte, and looking at what a folder holds afterwards.

#include "update/UpdateDigest.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <ostream>

// Readable texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace kvx::test {

// The file as a zlib stream, the way archive entries hold it.
QByteArray ZlibStream(const QByteArray& data);
// One entry with the given header fields and data, nothing checked.
QByteArray RawEntry(const QByteArray& folder, const QByteArray& name, qint32 unpackedSize, qint32 packedSize,
                    const QByteArray& data);
// One well-formed entry holding `content`.
QByteArray Entry(const QByteArray& folder, const QByteArray& name, const QByteArray& content);

void WriteBytes(const QString& file, const QByteArray& bytes);
QByteArray ReadBytes(const QString& file);
// Every file below `folder` (hidden ones too), as sorted paths relative to it.
QStringList FilesBelow(const QString& folder);
// The size and SHA-256 of these bytes, as the version-control file gives them.
TFileDigest DigestOf(const QByteArray& bytes);

} // namespace kvx::test
