/*
 * Checks a downloaded file against a known size and SHA-256 through one open handle.
 * OpenVerifiedFile compares the file's size first, then hashes it with ComputeFileDigest, which
 * rewinds to the start before reading and again after, so on success the caller goes on reading
 * the same handle from offset 0. Every failure closes the handle and says why in `reason`;
 * IsSha256Text judges digest text on its own.
 */
#include "update/UpdateDigest.h"

#include <QCryptographicHash>

namespace kvx {
namespace {

// Hashing reads at most 256 KiB at a time, so memory stays fixed whatever the file's size.
constexpr qint64 ReadChunk = 256 * 1024;

} // namespace

bool IsSha256Text(const QByteArray& text) {
    if (text.size() != 64) {
        return false;
    }
    for (const char c : text) {
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!hex) {
            return false;
        }
    }
    return true;
}

bool ComputeFileDigest(QFile& file, TFileDigest& digest) {
    // Reset first, so a read that fails leaves Size at -1 and no digest, which IsKnown reports as
    // unknown.
    digest = {};
    if (!file.isOpen() || !file.seek(0)) {
        return false;
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray chunk(ReadChunk, Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        const qint64 read = file.read(chunk.data(), ReadChunk);
        if (read < 0) {
            return false;
        }
        if (read == 0) {
            break;
        }
        hash.addData(QByteArrayView(chunk.constData(), read));
        total += read;
    }
    digest.Size = total;
    digest.Sha256 = hash.result().toHex();
    // Rewound so that whoever reads the handle next starts at the first hashed byte; a failed seek
    // makes the whole call fail.
    return file.seek(0);
}

bool OpenVerifiedFile(QFile& file, const QString& path, const TFileDigest& expected, QString& reason) {
    reason.clear();
    if (file.isOpen()) {
        file.close();
    }
    if (!expected.IsKnown()) {
        reason = QStringLiteral("no signed size and SHA-256 are known for it");
        return false;
    }
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly)) {
        reason = QStringLiteral("cannot open it: %1").arg(file.errorString());
        return false;
    }
    // A file larger than announced is refused before a byte of it is read.
    if (file.size() != expected.Size) {
        reason =
            QStringLiteral("it holds %1 bytes instead of the signed %2").arg(file.size()).arg(expected.Size);
        file.close();
        return false;
    }
    TFileDigest actual;
    if (!ComputeFileDigest(file, actual)) {
        reason = QStringLiteral("cannot read it: %1").arg(file.errorString());
        file.close();
        return false;
    }
    // Sizes are compared again because the file may have changed between size() and the reads.
    // toHex gives lower case, and expected text may be in either case, so it is lowered before
    // comparing.
    if (actual.Size != expected.Size || actual.Sha256 != expected.Sha256.toLower()) {
        reason = QStringLiteral("its content is not the signed one");
        file.close();
        return false;
    }
    return true;
}

} // namespace kvx
