/*
 * POSIX side of the update folder checks and of writing through to disk. Every check uses lstat,
 * so a symbolic link is judged as the link itself and never as the folder it points to, and
 * ownership means the effective user id. IsPrivateFolder first checks the folder itself, then
 * walks each folder above it up to the root, because a weak folder anywhere on that path undoes
 * the folder's own protection.
 */
#include "update/UpdateFolders.h"
#include "update/UpdatePlatform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

namespace kvx {

bool IsOwnRealFolder(const QString& folder) {
    struct stat status {};
    return ::lstat(QFile::encodeName(QDir::cleanPath(folder)).constData(), &status) == 0 &&
           S_ISDIR(status.st_mode) && status.st_uid == ::geteuid();
}

bool MakeOwnerOnly(const QString& folder) {
    const QByteArray path = QFile::encodeName(QDir::cleanPath(folder));
    struct stat status {};
    if (::lstat(path.constData(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::geteuid()) {
        return false;
    }
    // The 07777 mask also takes in the setuid, setgid and sticky bits, so only a mode of exactly
    // 0700 skips the chmod; 0755 or 0700 with the sticky bit are both set to 0700.
    return (status.st_mode & 07777) == S_IRWXU || ::chmod(path.constData(), S_IRWXU) == 0;
}

bool SyncToDisk(QFile& file) {
    // flush moves what Qt still buffers into the operating system first; without it, fsync would
    // leave the last buffered bytes off the disk.
    return file.flush() && ::fsync(file.handle()) == 0;
}

bool IsPrivateFolder(const QString& folder, QString& reason) {
    const QByteArray path = QFile::encodeName(QDir::cleanPath(folder));
    struct stat status {};
    if (::lstat(path.constData(), &status) != 0) {
        reason = QStringLiteral("it does not exist");
        return false;
    }
    if (S_ISLNK(status.st_mode)) {
        reason = QStringLiteral("it is a link");
        return false;
    }
    if (!S_ISDIR(status.st_mode)) {
        reason = QStringLiteral("it is not a folder");
        return false;
    }
    if (status.st_uid != ::geteuid()) {
        reason = QStringLiteral("it belongs to another user");
        return false;
    }
    if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        reason = QStringLiteral("other users may use it");
        return false;
    }
    // Whoever may change a folder above it may put another folder in its place.
    char resolved[PATH_MAX];
    const QByteArray parent = QFile::encodeName(QDir::cleanPath(folder + QStringLiteral("/..")));
    // realpath resolves every link above the folder, so the walk below examines the real folders
    // and not a link's own entry.
    if (::realpath(parent.constData(), resolved) == nullptr) {
        reason = QStringLiteral("the folder above it cannot be resolved");
        return false;
    }
    for (QString level = QFile::decodeName(resolved);;) {
        struct stat above {};
        if (::stat(QFile::encodeName(level).constData(), &above) != 0) {
            reason = QStringLiteral("%1 cannot be examined").arg(level);
            return false;
        }
        // A folder above may belong to root or to the current user; any other owner could swap its
        // entries.
        const bool ownerTrusted = above.st_uid == 0 || above.st_uid == ::geteuid();
        // With the sticky bit set, as on a shared temporary folder, other users may not rename or
        // remove entries they do not own, so only the bit's absence counts.
        const bool othersWrite = (above.st_mode & S_IWOTH) != 0 && (above.st_mode & S_ISVTX) == 0;
        if (!ownerTrusted || othersWrite) {
            reason = QStringLiteral("%1 may be changed by other users").arg(level);
            return false;
        }
        const QString up = QFileInfo(level).path();
        // QFileInfo of "/" yields "/" again, which ends the walk: "/home/u/data" checks "/home/u",
        // "/home", then "/".
        if (up == level) {
            return true;
        }
        level = up;
    }
}

} // namespace kvx
