#pragma once
// The size and SHA-256 that the signed version-control file gives for each update archive, and the check
// of a downloaded file against them. The check reads the file through a handle that the caller goes on
// using, so that what is unpacked or copied afterwards is byte for byte what was checked, whatever another
// process does to the file's name meanwhile.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace kvx {

// What a file must be: its size in bytes and its SHA-256 as 64 lower-case hexadecimal digits. An empty
// digest means nothing is known, and nothing verifies against it.
struct TFileDigest {
    qint64 Size = -1;
    QByteArray Sha256;

    bool IsKnown() const { return Size >= 0 && Sha256.size() == 64; }
};

// True for 64 hexadecimal digits (either case).
bool IsSha256Text(const QByteArray& text);

// The digest of an open file, read from its start through the handle; false when it cannot be read to
// its end.
bool ComputeFileDigest(QFile& file, TFileDigest& digest);

// Opens `path` read-only into `file` and checks it against `expected`; on success the handle stays open
// and positioned at the start. False with `reason` set, and the file closed, otherwise.
bool OpenVerifiedFile(QFile& file, const QString& path, const TFileDigest& expected, QString& reason);

} // namespace kvx
