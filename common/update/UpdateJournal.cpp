/*
 * Keeps a journal of an update that replaces files in the data and catalogues folders, so that an
 * update stopped halfway can be finished or undone at the next start. Begin creates the journal
 * and writes its header and both folders, synced to disk. AddFolder and AddFile then append one
 * step each, and Commit appends a synced "commit" line. RecoverInterruptedUpdate reads a journal
 * that was left behind and checks that it names these same folders and only the update's own
 * paths. It then rolls forward when the journal is committed and back otherwise, deleting the
 * journal only when every step was put right. TUpdateLock on the data folder keeps a recovery
 * apart from an updater at work.
 */
#include "update/UpdateJournal.h"

#include "platform/OutsideFiles.h"
#include "update/UpdatePlatform.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <filesystem>
#include <system_error>
#include <vector>

namespace kvx {
namespace {

// The first line must equal this text exactly, or the file is not treated as a journal.
constexpr char Header[] = "Korvexa update journal 1";
// A journal lists every file of one update; far beyond this it is damage, not a journal.
constexpr qint64 MaxJournalSize = qint64(256) * 1024 * 1024;

// Every folder is made absolute and cleaned, so journal paths and the caller's arguments compare
// as equal text.
QString Folder(const QString& folder) {
    return QDir::cleanPath(QDir(folder).absolutePath());
}

// Percent-encoding leaves no tab or line end in a field, the two separators. For example, "a\tb"
// is written as "a%09b".
QByteArray Encode(const QString& text) {
    return text.toUtf8().toPercentEncoding();
}

QString Decode(const QByteArray& field) {
    return QString::fromUtf8(QByteArray::fromPercentEncoding(field));
}

// A dangling link counts as present, so it is still deleted or replaced.
bool Exists(const QString& path) {
    return QFileInfo::exists(path) || QFileInfo(path).isSymLink();
}

// Replaces `to` by `from` in one step, whatever `to` is (a link is replaced, not followed).
bool RenameOver(const QString& from, const QString& to) {
    std::error_code error;
    // std::filesystem::rename replaces an existing target. encodeName converts the path to the
    // platform's file-name bytes.
    std::filesystem::rename(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(),
                            error);
    return !error;
}

// One replaced file with its two sibling names. An empty Backup is undone by deleting Target.
struct TFileStep {
    QString Target;
    QString Temporary;
    QString Backup;
};

struct TStep {
    bool IsFolder = false;
    QString Folder;
    TFileStep File;
};

struct TJournalContent {
    QString DataFolder;
    QString CataloguesFolder;
    std::vector<TStep> Steps;
    bool Committed = false;
};

// The path must already be clean and lie strictly below the root. With root /d, "/d/x" passes,
// while "/d", "/dx/y" and "/d/../e" fail.
bool IsInside(const QString& path, const QString& root) {
    return QDir::cleanPath(path) == path && path.startsWith(root + QLatin1Char('/'));
}

// With target /d/a.bin and suffix ".kvx-new", the names "/d/a.bin.kvx-new" and "/d/a.bin.kvx-new3"
// pass, and "/d/a.bin.kvx-newx" fails.
bool IsSiblingName(const QString& name, const QString& target, const char* suffix) {
    static const QRegularExpression number(QStringLiteral("^[0-9]*$"));
    const QString base = target + QLatin1String(suffix);
    return name.startsWith(base) && number.match(name.mid(base.size())).hasMatch();
}

// Reads the journal; false when it is no journal of ours or names anything it must not.
bool ReadJournal(const QString& file, TJournalContent& content, QString& error) {
    // A pipe or a device would never end, or never answer.
    if (QFileInfo(file).isSymLink()) {
        error = QStringLiteral("%1 is not a file").arg(file);
        return false;
    }
    // Read as it arrives: a whole limit's buffer for a journal of a few lines would cost every start.
    QByteArray text;
    if (const TFileRead read = ReadBoundedFile(file, MaxJournalSize, text); !read) {
        error = read.Status == TFileReadStatus::TooLarge
                    ? QStringLiteral("%1 is too large to be a journal").arg(file)
                    : QStringLiteral("cannot open %1: %2").arg(file, QString::fromLocal8Bit(read.Reason));
        return false;
    }
    // Splitting "h\nd\nc\n" gives h, d, c and an empty entry. Dropping the last entry removes that
    // empty entry, or the unfinished line.
    QList<QByteArray> lines = text.split('\n');
    // The last line without its line end was being written when the updater stopped: its step was not
    // taken.
    lines.removeLast();
    // Needs at least the header, data and catalogues lines.
    if (lines.size() < 3 || lines[0] != Header) {
        error = QStringLiteral("%1 is not a journal of an update").arg(file);
        return false;
    }
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines[i].split('\t');
        // split always returns at least one part, so fields[0] exists even for an empty line.
        const QByteArray& kind = fields[0];
        const bool valid = (i == 1 && kind == "data" && fields.size() == 2) ||
                           (i == 2 && kind == "catalogues" && fields.size() == 2) ||
                           (i > 2 && kind == "folder" && fields.size() == 2) ||
                           (i > 2 && kind == "file" && fields.size() == 4) ||
                           (i > 2 && kind == "commit" && fields.size() == 1 && i == lines.size() - 1);
        if (!valid) {
            error = QStringLiteral("%1: line %2 is damaged").arg(file).arg(i + 1);
            return false;
        }
        if (kind == "data") {
            content.DataFolder = Decode(fields[1]);
        } else if (kind == "catalogues") {
            content.CataloguesFolder = Decode(fields[1]);
        } else if (kind == "folder") {
            TStep step;
            step.IsFolder = true;
            step.Folder = Decode(fields[1]);
            content.Steps.push_back(step);
        } else if (kind == "file") {
            TStep step;
            step.File = {Decode(fields[1]), Decode(fields[2]), Decode(fields[3])};
            content.Steps.push_back(step);
        } else {
            content.Committed = true;
        }
    }
    return true;
}

// Every step stays inside the two folders, with the names the update gives its own files.
bool StepsAreSafe(const TJournalContent& content, QString& error) {
    const auto inside = [&content](const QString& path) {
        return IsInside(path, content.DataFolder) || IsInside(path, content.CataloguesFolder);
    };
    for (const TStep& step : content.Steps) {
        // A folder step only has to lie inside. A file step also needs its temporary and backup
        // names to be suffixed siblings of its own target.
        const bool safe = step.IsFolder
                              ? inside(step.Folder)
                              : inside(step.File.Target) &&
                                    IsSiblingName(step.File.Temporary, step.File.Target, ".kvx-new") &&
                                    (step.File.Backup.isEmpty() ||
                                     IsSiblingName(step.File.Backup, step.File.Target, ".kvx-old"));
        if (!safe) {
            error = QStringLiteral("the journal names %1, which is not the update's to change")
                        .arg(step.IsFolder ? step.Folder : step.File.Target);
            return false;
        }
    }
    return true;
}

bool RemoveIfThere(const QString& path, QString& error) {
    // A path already gone counts as success, so undoing a step that was never taken does not fail.
    if (Exists(path) && !QFile::remove(path)) {
        error = QStringLiteral("cannot delete %1").arg(path);
        return false;
    }
    return true;
}

// Undoes the steps, last first. Every step may have been taken or not: each undo works either way.
bool RollBack(const TJournalContent& content, QString& error) {
    bool ok = true;
    // Going in reverse deletes a folder's files before the folder itself, and rmdir removes only
    // empty folders.
    for (auto step = content.Steps.rbegin(); step != content.Steps.rend(); ++step) {
        if (step->IsFolder) {
            const QFileInfo folder(step->Folder);
            // A link or a folder that is not empty is left in place.
            if (folder.isDir() && !folder.isSymLink() && !QDir().rmdir(step->Folder)) {
                error = QStringLiteral("cannot remove %1").arg(step->Folder);
                ok = false;
            }
            continue;
        }
        const TFileStep& file = step->File;
        // Each undo runs even after an earlier one failed, and `error` keeps the last message.
        // Accumulating into ok makes the whole rollback fail, so the journal is kept.
        ok = RemoveIfThere(file.Temporary, error) && ok;
        if (file.Backup.isEmpty()) {
            // With no backup the target did not exist before the update, so undoing means deleting
            // it.
            ok = RemoveIfThere(file.Target, error) && ok;
        } else if (Exists(file.Backup)) {
            // Still a second name of the target when the updater stopped before replacing it: renaming
            // then changes nothing, and the second name is only deleted.
            if (!RenameOver(file.Backup, file.Target)) {
                error = QStringLiteral("cannot restore %1").arg(file.Target);
                ok = false;
            }
            ok = RemoveIfThere(file.Backup, error) && ok;
        }
    }
    return ok;
}

// Every file is in place: only what the update kept aside is left to delete.
bool RollForward(const TJournalContent& content, QString& error) {
    bool ok = true;
    for (const TStep& step : content.Steps) {
        if (!step.IsFolder) {
            ok = RemoveIfThere(step.File.Temporary, error) && ok;
            // A committed step keeps its target. Only the sibling names are deleted.
            ok = (step.File.Backup.isEmpty() || RemoveIfThere(step.File.Backup, error)) && ok;
        }
    }
    return ok;
}

} // namespace

bool IsUpdateWorkName(const QString& fileName) {
    // Matches names such as "x.kvx-new", "x.KVX-OLD2" or "x.kvx-journal", in any case, at the end
    // of the name.
    static const QRegularExpression pattern(QStringLiteral("\\.kvx-(new|old|journal|lock)[0-9]*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern.match(fileName).hasMatch();
}

TUpdateLock::TUpdateLock(const QString& dataFolder)
    : lock_(Folder(dataFolder) + QLatin1Char('/') + QLatin1String(UpdateLockFileName)) {}

bool TUpdateLock::TryLock() {
    // Timeout 0: the call fails at once instead of waiting for another holder.
    return lock_.tryLock(0);
}

bool TUpdateLock::IsHeldElsewhere() const {
    // LockFailedError means another process holds the lock, as opposed to the lock file being
    // impossible to create.
    return lock_.error() == QLockFile::LockFailedError;
}

void TUpdateLock::Unlock() {
    lock_.unlock();
}

bool TUpdateJournal::Begin(const QString& dataFolder, const QString& cataloguesFolder, QString& error) {
    file_.setFileName(Folder(dataFolder) + QLatin1Char('/') + QLatin1String(UpdateJournalFileName));
    // NewOnly fails when a journal already exists, so a journal not yet recovered is never
    // overwritten.
    if (!file_.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        error = QStringLiteral("cannot create %1: %2").arg(file_.fileName(), file_.errorString());
        return false;
    }
    // The header is synced, so any journal found later starts complete with both folders.
    if (!Write(QByteArray(Header) + "\ndata\t" + Encode(Folder(dataFolder)) + "\ncatalogues\t" +
                   Encode(Folder(cataloguesFolder)) + '\n',
               true)) {
        error = QStringLiteral("cannot write %1").arg(file_.fileName());
        Remove();
        return false;
    }
    return true;
}

bool TUpdateJournal::Write(const QByteArray& line, bool sync) {
    if (!file_.isOpen() || file_.write(line) != line.size() || !file_.flush()) {
        return false;
    }
    // Steps are only flushed; syncing happens at Begin and Commit.
    return !sync || SyncToDisk(file_);
}

bool TUpdateJournal::AddFolder(const QString& folder) {
    // The path is cleaned because IsInside accepts only clean paths when the journal is read back.
    return Write("folder\t" + Encode(QDir::cleanPath(folder)) + '\n', false);
}

bool TUpdateJournal::AddFile(const QString& target, const QString& temporary, const QString& backup) {
    // An empty backup stays an empty field, which recovery reads as "the target had no earlier
    // file".
    return Write("file\t" + Encode(QDir::cleanPath(target)) + '\t' + Encode(QDir::cleanPath(temporary)) +
                     '\t' + Encode(backup.isEmpty() ? QString() : QDir::cleanPath(backup)) + '\n',
                 false);
}

bool TUpdateJournal::Commit() {
    // Synced so that, once Commit succeeds, recovery rolls forward rather than back.
    return Write("commit\n", true);
}

bool TUpdateJournal::Remove() {
    // With no journal begun there is nothing to delete.
    if (file_.fileName().isEmpty()) {
        return true;
    }
    file_.close();
    // Succeeds when the journal was deleted or is already gone.
    return file_.remove() || !Exists(file_.fileName());
}

TUpdateRecovery RecoverInterruptedUpdate(const QString& dataFolder, const QString& cataloguesFolder,
                                         QString& error) {
    error.clear();
    const QString journal = Folder(dataFolder) + QLatin1Char('/') + QLatin1String(UpdateJournalFileName);
    if (!Exists(journal)) {
        return TUpdateRecovery::urNothing;
    }
    TJournalContent content;
    if (!ReadJournal(journal, content, error)) {
        return TUpdateRecovery::urFailed;
    }
    // A journal naming other folders is refused, so no paths of another installation are changed.
    if (content.DataFolder != Folder(dataFolder) || content.CataloguesFolder != Folder(cataloguesFolder)) {
        error = QStringLiteral("the interrupted update was one of %1 and %2")
                    .arg(content.DataFolder, content.CataloguesFolder);
        return TUpdateRecovery::urFailed;
    }
    if (!StepsAreSafe(content, error)) {
        return TUpdateRecovery::urFailed;
    }
    const bool done = content.Committed ? RollForward(content, error) : RollBack(content, error);
    // Kept for the next try when something could not be put right.
    if (!done || !QFile::remove(journal)) {
        // A message from the roll-back or roll-forward is kept over the generic one.
        if (error.isEmpty()) {
            error = QStringLiteral("cannot delete %1").arg(journal);
        }
        return TUpdateRecovery::urFailed;
    }
    return content.Committed ? TUpdateRecovery::urCompleted : TUpdateRecovery::urRolledBack;
}

TUpdateRecovery RecoverInterruptedUpdateLocked(const QString& dataFolder, const QString& cataloguesFolder,
                                               QString& error) {
    TUpdateLock lock(dataFolder);
    if (!lock.TryLock()) {
        error.clear();
        // Another process holds the lock, so the caller learns the update is busy rather than
        // failed.
        if (lock.IsHeldElsewhere()) {
            return TUpdateRecovery::urBusy;
        }
        // A data folder this user may not change: nothing of an update can be put right from here.
        const QString journal = Folder(dataFolder) + QLatin1Char('/') + QLatin1String(UpdateJournalFileName);
        if (!Exists(journal)) {
            return TUpdateRecovery::urNothing;
        }
        error = QStringLiteral("cannot lock %1").arg(Folder(dataFolder));
        return TUpdateRecovery::urFailed;
    }
    const TUpdateRecovery recovery = RecoverInterruptedUpdate(dataFolder, cataloguesFolder, error);
    // The lock is held for the whole recovery, so no updater starts while the journal is being
    // replayed.
    lock.Unlock();
    return recovery;
}

} // namespace kvx
