#pragma once
// Installing an update replaces files in two folders: the program's data folder and the user's catalogues
// folder. A journal in the data folder records each step before it is taken: a folder about to be made,
// a file about to be written under a temporary name beside its target, and the name its original is kept
// under. Once every file is in place a commit line follows. An updater killed half-way thus leaves enough
// behind for the next updater or launcher to finish the job: without the commit line it puts the old
// installation back, with it it only clears away the kept originals.
//
// The updater holds a lock in the data folder while it installs; the launcher recovers only when it can
// take that lock, so that it never undoes an update that is still running.

#include <QFile>
#include <QLockFile>
#include <QString>

namespace kvx {

inline constexpr char UpdateJournalFileName[] = "Updater.kvx-journal";
inline constexpr char UpdateLockFileName[] = "Updater.kvx-lock";

// True for the names the update keeps beside installed files (temporary copies, kept originals, the
// journal and its lock); an update that brings such a name is refused.
bool IsUpdateWorkName(const QString& fileName);

// Held while an update is being installed or recovered.
class TUpdateLock {
public:
    explicit TUpdateLock(const QString& dataFolder);
    // False when another process holds it, or it cannot be made (a data folder this user cannot write).
    bool TryLock();
    // After a failed TryLock: whether another process holds the lock (rather than it cannot be made).
    bool IsHeldElsewhere() const;
    void Unlock();

private:
    QLockFile lock_;
};

class TUpdateJournal {
public:
    TUpdateJournal() = default;
    TUpdateJournal(const TUpdateJournal&) = delete;
    TUpdateJournal& operator=(const TUpdateJournal&) = delete;

    // Starts a new journal in `dataFolder` for an update of it and of `cataloguesFolder`; false when one
    // exists already or it cannot be written.
    bool Begin(const QString& dataFolder, const QString& cataloguesFolder, QString& error);
    bool IsOpen() const { return file_.isOpen(); }
    // A folder about to be created.
    bool AddFolder(const QString& folder);
    // `temporary` about to be written and renamed over `target`; `backup` the name the original goes to
    // (empty when the target does not exist yet).
    bool AddFile(const QString& target, const QString& temporary, const QString& backup);
    // Every file is in place: from now on the update is kept.
    bool Commit();
    // The work is over (committed and cleared away, or undone): the journal goes.
    bool Remove();

private:
    bool Write(const QByteArray& line, bool sync);

    QFile file_;
};

// What the start of an updater or launcher found of an earlier update.
enum class TUpdateRecovery {
    urNothing,    // no interrupted update
    urBusy,       // an updater is at work: nothing was touched
    urRolledBack, // an interrupted update was undone: the installation is the old one
    urCompleted,  // an interrupted update had put every file in place: it was finished
    urFailed      // an interrupted update could not be put right (the journal stays for the next try)
};

// Finds a journal left in `dataFolder` and finishes what it describes, provided it is an update of
// `dataFolder` and `cataloguesFolder` and names nothing outside them. The caller holds the update lock.
TUpdateRecovery RecoverInterruptedUpdate(const QString& dataFolder, const QString& cataloguesFolder,
                                         QString& error);

// The same, taking the update lock for the time of it: urBusy when an updater holds it. Where the lock
// cannot be made at all (a data folder this user may not change), a journal left there is urFailed.
TUpdateRecovery RecoverInterruptedUpdateLocked(const QString& dataFolder, const QString& cataloguesFolder,
                                               QString& error);

} // namespace kvx
