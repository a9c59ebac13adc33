/*
 * Makes the per-check download folders and clears old ones. Create first makes the base folder and
 * its missing parents owner-only and checks that the base is private. It then reserves a random
 * name "Mirelta-" plus 12 characters by taking the lock "<name>.lock" before it creates the
 * folder. The lock stays with the TUpdateRunFolder until Remove or destruction.
 * RemoveLeftoverUpdateFolders relies on that convention: it touches only names of that pattern,
 * and only when their lock can be taken.
 */
#include "update/UpdateFolders.h"

#include "update/UpdatePlatform.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>

namespace kvx {

namespace {

constexpr char RunFolderPrefix[] = "Mirelta-";
// 36 possible characters in each of 12 places, so a clash between two checks is unlikely, and
// Create still retries when one happens.
constexpr int RunFolderNameLength = 12;
constexpr char LockSuffix[] = ".lock";

QString RandomName() {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QString name = QLatin1String(RunFolderPrefix);
    for (int i = 0; i < RunFolderNameLength; ++i) {
        // sizeof counts the terminating NUL, so subtracting 1 draws from the 36 real characters
        // only.
        name += QLatin1Char(letters[QRandomGenerator::system()->bounded(int(sizeof(letters) - 1))]);
    }
    return name;
}

bool IsRunFolderName(const QString& name) {
    // Accepts exactly what RandomName makes, such as "Mirelta-" followed by 12 lower-case letters
    // or digits. Any other name in the base is left alone.
    static const QRegularExpression pattern(
        QStringLiteral("^%1[a-z0-9]{%2}$").arg(QLatin1String(RunFolderPrefix)).arg(RunFolderNameLength));
    return pattern.match(name).hasMatch();
}

// Creates the missing levels of `folder`, each owner-only, and makes the folder itself owner-only when
// it is one of this user's.
bool MakeBaseFolder(const QString& folder, QString& error) {
    QStringList missing;
    // Walks upward, collecting levels until one exists. A dangling link also stops the walk, so
    // nothing is created through it. With only ~/.cache existing, missing becomes .../Arvenor,
    // .../Arvenor/Korvexa, .../Arvenor/Korvexa/Updates, parents first.
    for (QString level = folder; !QFileInfo::exists(level) && !QFileInfo(level).isSymLink();) {
        missing.prepend(level);
        const QString parent = QFileInfo(level).path();
        // At the filesystem root the parent of a path is the path itself, which ends the walk.
        if (parent == level) {
            break;
        }
        level = parent;
    }
    for (const QString& level : missing) {
        if (!QDir().mkdir(level, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)) {
            error = QStringLiteral("cannot create the folder %1").arg(level);
            return false;
        }
    }
    // Checked after creation, so a base that already existed is judged like a new one.
    if (!IsOwnRealFolder(folder)) {
        error = QStringLiteral("%1 is not a folder of this user").arg(folder);
        return false;
    }
    if (!MakeOwnerOnly(folder)) {
        error = QStringLiteral("cannot make %1 owner-only").arg(folder);
        return false;
    }
    return true;
}

} // namespace

QString DefaultUpdateFoldersBase() {
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    // With no cache location this returns empty, and Create refuses an empty base.
    if (cache.isEmpty()) {
        return {};
    }
    return QDir::cleanPath(cache) + QStringLiteral("/Arvenor/Korvexa/Updates/");
}

TUpdateRunFolder::TUpdateRunFolder(QString path, std::unique_ptr<QLockFile> lock)
    : path_(std::move(path)), lock_(std::move(lock)) {}

TUpdateRunFolder::~TUpdateRunFolder() = default;

std::unique_ptr<TUpdateRunFolder> TUpdateRunFolder::Create(const QString& baseGiven, QString& error) {
    error.clear();
    if (baseGiven.trimmed().isEmpty()) {
        error = QStringLiteral("no folder for updates");
        return nullptr;
    }
    // Made absolute and cleaned, so a relative or slash-ended base yields the same folder and lock
    // names.
    const QString base = QDir::cleanPath(QDir(baseGiven).absolutePath());
    QString reason;
    if (!MakeBaseFolder(base, error)) {
        return nullptr;
    }
    if (!IsPrivateFolder(base, reason)) {
        error = QStringLiteral("%1: %2").arg(base, reason);
        return nullptr;
    }
    // The lock comes first, so that no other launcher's clean-up can take the new folder for a leftover.
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString path = base + QLatin1Char('/') + RandomName();
        auto lock = std::make_unique<QLockFile>(path + QLatin1String(LockSuffix));
        // Timeout 0 means no waiting. A lock held by someone else means the name is in use, so the
        // loop tries a new random name, up to 16 in all.
        if (!lock->tryLock(0)) {
            continue;
        }
        // When mkdir fails the loop continues, and the unique_ptr for this attempt is destroyed
        // along with the lock it took.
        if (!QDir().mkdir(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)) {
            continue; // taken by a name never locked (or in the way): another name
        }
        if (!IsPrivateFolder(path, reason)) {
            error = QStringLiteral("%1: %2").arg(path, reason);
            return nullptr;
        }
        return std::unique_ptr<TUpdateRunFolder>(
            new TUpdateRunFolder(path + QLatin1Char('/'), std::move(lock)));
    }
    error = QStringLiteral("cannot create a new folder in %1").arg(base);
    return nullptr;
}

bool TUpdateRunFolder::Remove() {
    // The folder is deleted before the lock is released, so no clean-up can take the lock while
    // the folder is still there.
    const bool removed = QDir(path_).removeRecursively();
    lock_->unlock();
    return removed;
}

int RemoveLeftoverUpdateFolders(const QString& baseGiven) {
    if (baseGiven.trimmed().isEmpty()) {
        return 0;
    }
    const QString base = QDir::cleanPath(QDir(baseGiven).absolutePath());
    QString reason;
    // A base that is not private is not ours to clean, whatever it holds.
    if (!QFileInfo(base).isDir() || !IsPrivateFolder(base, reason)) {
        return 0;
    }
    int removed = 0;
    const QDir folder(base);
    for (const QString& name :
         folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        // A lock file such as "Mirelta-abcdefghijkl.lock" is reduced to its run name, so the
        // folder and its lock are judged by the same pattern.
        const bool isLock = name.endsWith(QLatin1String(LockSuffix));
        const QString runName = isLock ? name.chopped(int(qstrlen(LockSuffix))) : name;
        if (!IsRunFolderName(runName)) {
            continue;
        }
        const QString path = base + QLatin1Char('/') + runName;
        if (isLock) {
            // A lock whose folder is gone: taking it removes it when nobody holds it.
            if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) {
                QLockFile lock(path + QLatin1String(LockSuffix));
                if (lock.tryLock(0)) {
                    lock.unlock();
                }
            }
            continue;
        }
        // Links and folders of other users are skipped, so removeRecursively never runs through a
        // link.
        if (!IsOwnRealFolder(path)) {
            continue;
        }
        QLockFile lock(path + QLatin1String(LockSuffix));
        // The lock is taken before deleting, so a folder whose lock is held stays.
        if (!lock.tryLock(0)) {
            continue; // a running launcher's
        }
        if (QDir(path).removeRecursively()) {
            ++removed;
        }
        // Unlocking deletes the lock file, so no lock is left without its folder.
        lock.unlock();
    }
    return removed;
}

} // namespace kvx
