#include "FolderCopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace kvx {
namespace {

constexpr qint64 kBlockSize = 256 * 1024;
constexpr char kNewSuffix[] = ".kvx-new";
constexpr char kOldSuffix[] = ".kvx-old";

std::filesystem::path FsPath(const QString& file) {
    return std::filesystem::path(QFile::encodeName(file).toStdString());
}

// Renames over an existing file in one step, where QFile::rename refuses to.
bool ReplaceByRename(const QString& from, const QString& to) {
    std::error_code error;
    std::filesystem::rename(FsPath(from), FsPath(to), error);
    return !error;
}

// A name beside `target` that is not taken: the target's name with the suffix, numbered when needed.
QString FreeSiblingName(const QString& target, const char* suffix) {
    const QString base = target + QLatin1String(suffix);
    QString name = base;
    for (int number = 1; QFileInfo::exists(name) || QFileInfo(name).isSymLink(); ++number) {
        name = base + QString::number(number);
    }
    return name;
}

bool IsEmptyOrMissingFolder(const QString& folder) {
    const QFileInfo info(folder);
    if (!info.isDir()) {
        return true;
    }
    return QDir(folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace

bool CopyFileContents(const QString& source, const QString& target) {
    QFile in(source);
    QFile out(target);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        return false;
    }
    QByteArray block;
    while (!in.atEnd()) {
        block = in.read(kBlockSize);
        if (block.isEmpty() && in.error() != QFileDevice::NoError) {
            return false;
        }
        if (out.write(block) != block.size()) {
            return false;
        }
    }
    if (in.error() != QFileDevice::NoError || !out.flush()) {
        return false;
    }
    out.close();
    return out.error() == QFileDevice::NoError && out.setPermissions(in.permissions());
}

TFolderCopy::TFolderCopy(TFileCopier copier) : copier_(std::move(copier)) {}

TFolderCopy::~TFolderCopy() {
    if (!files_.empty() || !createdFolders_.empty()) {
        Rollback();
    }
}

bool TFolderCopy::Fail(const QString& error) {
    error_ = error;
    return false;
}

bool TFolderCopy::CopyFolder(const QString& source, const QString& destination) {
    if (IsEmptyOrMissingFolder(source)) {
        return true;
    }
    return MakeFolder(destination) && CopyTree(source, destination);
}

bool TFolderCopy::CopyTree(const QString& source, const QString& destination) {
    const QDir from(source);
    const QDir to(destination);
    // Sorted, so that a failing update always fails at the same file.
    const QFileInfoList entries =
        from.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        // It would take the place of the update's own files beside the targets, or of its journal.
        if (IsUpdateWorkName(entry.fileName())) {
            return Fail(QStringLiteral("%1 has a name the update keeps for itself").arg(entry.filePath()));
        }
        const QString target = to.filePath(entry.fileName());
        if (entry.isDir()) {
            if (!MakeFolder(target) || !CopyTree(entry.filePath(), target)) {
                return false;
            }
        } else if (!CopyOneFile(entry.filePath(), target)) {
            return false;
        }
    }
    return true;
}

bool TFolderCopy::MakeFolder(const QString& folder) {
    // Created from the outermost missing level inwards, so that Rollback can remove them innermost first.
    QStringList missing;
    for (QString level = QDir::cleanPath(folder); !QFileInfo::exists(level);) {
        missing.prepend(level);
        const QString parent = QFileInfo(level).path();
        if (parent == level) {
            break;
        }
        level = parent;
    }
    for (const QString& level : missing) {
        if (journal_ != nullptr && !journal_->AddFolder(level)) {
            return Fail(QStringLiteral("Cannot record the folder %1 in the journal").arg(level));
        }
        if (!QDir().mkdir(level)) {
            return Fail(QStringLiteral("Cannot create the folder %1").arg(level));
        }
        createdFolders_ << level;
    }
    if (!QFileInfo(folder).isDir()) {
        return Fail(QStringLiteral("%1 is not a folder").arg(folder));
    }
    return true;
}

bool TFolderCopy::CopyOneFile(const QString& source, const QString& target) {
    const QFileInfo existing(target);
    if (existing.isDir()) {
        return Fail(QStringLiteral("A folder stands where %1 goes").arg(target));
    }
    const bool replaces = existing.exists() || existing.isSymLink();
    const QString temporary = FreeSiblingName(target, kNewSuffix);
    const QString backup = replaces ? FreeSiblingName(target, kOldSuffix) : QString();
    if (journal_ != nullptr && !journal_->AddFile(target, temporary, backup)) {
        return Fail(QStringLiteral("Cannot record %1 in the journal").arg(target));
    }
    if (!copier_(source, temporary)) {
        QFile::remove(temporary);
        return Fail(QStringLiteral("Cannot copy %1 to %2").arg(source, target));
    }
    if (!replaces) {
        if (!QFile::rename(temporary, target)) {
            QFile::remove(temporary);
            return Fail(QStringLiteral("Cannot create %1").arg(target));
        }
        files_.push_back({target, QString()});
        return true;
    }
    // A second name for the original lets the new file replace it in one step, so that the target is
    // never missing; where the file system has no such links the original is moved aside first.
    std::error_code linkError;
    std::filesystem::create_hard_link(FsPath(target), FsPath(backup), linkError);
    if (linkError && !QFile::rename(target, backup)) {
        QFile::remove(temporary);
        return Fail(QStringLiteral("Cannot set %1 aside").arg(target));
    }
    files_.push_back({target, backup});
    if (!ReplaceByRename(temporary, target)) {
        QFile::remove(temporary);
        if (linkError) {
            ReplaceByRename(backup, target);
        } else {
            QFile::remove(backup);
        }
        files_.pop_back();
        return Fail(QStringLiteral("Cannot replace %1").arg(target));
    }
    return true;
}

bool TFolderCopy::Rollback() {
    bool restored = true;
    // Newest first: a file replaced twice gets its first original back last.
    for (auto file = files_.rbegin(); file != files_.rend(); ++file) {
        const bool done = file->Backup.isEmpty() ? QFile::remove(file->Target)
                                                 : ReplaceByRename(file->Backup, file->Target);
        if (!done) {
            restored = false;
            error_ = QStringLiteral("Cannot restore %1").arg(file->Target);
        }
    }
    files_.clear();
    for (auto folder = createdFolders_.crbegin(); folder != createdFolders_.crend(); ++folder) {
        if (!QDir().rmdir(*folder)) {
            restored = false;
            error_ = QStringLiteral("Cannot remove %1").arg(*folder);
        }
    }
    createdFolders_.clear();
    // What could not be restored stays in the journal for the next start to try again.
    if (restored && journal_ != nullptr && !journal_->Remove()) {
        error_ = QStringLiteral("Cannot delete the journal");
        restored = false;
    }
    return restored;
}

bool TFolderCopy::Commit() {
    if (journal_ != nullptr && !journal_->Commit()) {
        return Fail(QStringLiteral("Cannot record the end of the update in the journal"));
    }
    bool deleted = true;
    for (const TReplacedFile& file : files_) {
        if (!file.Backup.isEmpty() && !QFile::remove(file.Backup)) {
            deleted = false;
            error_ = QStringLiteral("Cannot delete %1").arg(file.Backup);
        }
    }
    files_.clear();
    createdFolders_.clear();
    // With an original left over the journal stays: the next start deletes it.
    if (deleted && journal_ != nullptr) {
        journal_->Remove();
    }
    return true;
}

} // namespace kvx
