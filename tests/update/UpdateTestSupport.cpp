/*
 * Builds update archives byte by byte and reads back files and folders for the update tests. Entry
 * packs content with ZlibStream and hands it to RawEntry, which writes the header: a length byte
 * and the folder name, a length byte and the file name, the unpacked and packed sizes as 32-bit
 * little-endian, then the data. RawEntry checks nothing, so malformed entries can be built with
 * it. DigestOf gives the size and SHA-256 a download is bound to.
 */
#include "UpdateTestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace kvx::test {

namespace {

QByteArray LittleEndian(qint32 value) {
    QByteArray bytes;
    // The cast to quint32 keeps a negative value's two's-complement bits; e.g. 300 gives the bytes
    // 2C 01 00 00.
    auto bits = static_cast<quint32>(value);
    for (int i = 0; i < 4; ++i, bits >>= 8) {
        bytes += static_cast<char>(bits & 0xFF);
    }
    return bytes;
}

} // namespace

QByteArray ZlibStream(const QByteArray& data) {
    // qCompress puts the unpacked size in front of a plain zlib stream.
    return qCompress(data).mid(4);
}

QByteArray RawEntry(const QByteArray& folder, const QByteArray& name, qint32 unpackedSize, qint32 packedSize,
                    const QByteArray& data) {
    return char(folder.size()) + folder + char(name.size()) + name + LittleEndian(unpackedSize) +
           LittleEndian(packedSize) + data;
}

QByteArray Entry(const QByteArray& folder, const QByteArray& name, const QByteArray& content) {
    // The header carries both sizes, so the unpacked size is taken before packing.
    const QByteArray packed = ZlibStream(content);
    return RawEntry(folder, name, static_cast<qint32>(content.size()), static_cast<qint32>(packed.size()),
                    packed);
}

void WriteBytes(const QString& file, const QByteArray& bytes) {
    // Parent folders are made first, so a file can be written anywhere below a fresh folder.
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly)) << file.toStdString();
    ASSERT_EQ(out.write(bytes), bytes.size());
}

QByteArray ReadBytes(const QString& file) {
    QFile in(file);
    // A missing file reads as an empty array, just like an empty one.
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

QStringList FilesBelow(const QString& folder) {
    QStringList files;
    const QDir root(folder);
    // Hidden and System also list dot files and special files, so nothing left behind escapes the
    // listing.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        files << root.relativeFilePath(it.next());
    }
    files.sort();
    return files;
}

TFileDigest DigestOf(const QByteArray& bytes) {
    // toHex gives lower-case hex digits.
    return {bytes.size(), QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()};
}

} // namespace kvx::test
