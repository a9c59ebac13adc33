/*
 * Bridges QString file names to the base layer's byte-path checks. Names are encoded the way the
 * file system spells them, a checked descriptor is handed to a QFile, and whole-file writes go
 * through QSaveFile after the output check.
 */
#include "platform/OutsideFiles.h"

#include "base/FileAccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <string>

namespace kvx {

namespace {

QString SystemReason(int error, const char* fallback) {
    return error != 0 ? QString::fromLocal8Bit(std::strerror(error)) : QString::fromLatin1(fallback);
}

} // namespace

std::filesystem::path FileSystemPath(const QString& fileName) {
    return std::filesystem::path(QFile::encodeName(fileName).toStdString());
}

bool OpenInputFile(const QString& fileName, QFile& file, QString& reason) {
    TOpenFile input;
    // A non-empty string from the base check is the refusal reason; an empty one means the
    // descriptor is open.
    if (const std::string refused = OpenInputFile(FileSystemPath(fileName), input); !refused.empty()) {
        reason = QString::fromLocal8Bit(refused);
        return false;
    }
    if (!file.open(input.Descriptor(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        reason = QStringLiteral("it cannot be opened");
        return false;
    }
    // QFile now owns the descriptor and closes it, so the guard lets go of it and it is not closed
    // twice.
    input.Release();
    return true;
}

TFileRead ReadBoundedFile(const QString& fileName, std::size_t limit, QByteArray& bytes) {
    std::string read;
    TFileRead result = ReadBoundedFile(FileSystemPath(fileName), limit, read);
    bytes = QByteArray::fromStdString(read);
    return result;
}

QString OutputRefusal(const QString& fileName) {
    return QString::fromLocal8Bit(OutputRefusal(FileSystemPath(fileName)));
}

bool WriteWholeFile(const QString& fileName, const QByteArray& bytes, QString& reason) {
    reason = OutputRefusal(fileName);
    if (!reason.isEmpty()) {
        return false;
    }
    QSaveFile file(fileName);
    // errno is cleared before each step so a stale value from an earlier call is not reported as
    // this step's reason; zero falls back to a fixed phrase.
    errno = 0;
    if (!file.open(QIODevice::WriteOnly)) {
        const int error = errno;
        const QFileInfo info(fileName);
        // A missing folder and an existing read-only file are told apart before the system's own
        // reason is used.
        reason = !info.absoluteDir().exists() ? QStringLiteral("its folder does not exist")
                 : info.exists() && !info.isWritable()
                     ? QStringLiteral("it is not writable")
                     : SystemReason(error, "it cannot be created in its folder");
        return false;
    }
    errno = 0;
    if (file.write(bytes) != bytes.size()) {
        reason = SystemReason(errno, "a write failed");
        // cancelWriting drops the temporary file, so the earlier content stays untouched.
        file.cancelWriting();
        return false;
    }
    errno = 0;
    if (!file.commit()) {
        reason = SystemReason(errno, "a write failed");
        return false;
    }
    return true;
}

} // namespace kvx
