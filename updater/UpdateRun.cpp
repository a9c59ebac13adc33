/*
 * Carries out an update from the updater window. First it takes the update lock, retrying while
 * another process holds it. Then it closes the launcher and finishes or undoes any update that was
 * interrupted earlier. Next it checks that both source folders are plain, and only then copies
 * them under a journal. Waiting, finding and closing the launcher, copying files and starting the
 * launcher go through an environment of function objects, and DefaultUpdaterEnvironment supplies
 * the real ones.
 */
#include "UpdateRun.h"

#include "SourceCheck.h"

#include "ipc/StartProgram.h"
#include "ipc/WindowClass.h"
#include "platform/Folders.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QTimer>

namespace kvx {
namespace {

// Keeps the window painting while waiting, but takes no clicks or keys: the work is not to be
// interrupted.
void WaitPaintingWindows(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

QString SubFolder(const QString& folder, const char* name) {
    return folder + QLatin1String(name) + QDir::separator();
}

} // namespace

TUpdaterEnvironment DefaultUpdaterEnvironment() {
    TUpdaterEnvironment environment;
    environment.Wait = WaitPaintingWindows;
    environment.FindLauncher = [] {
        return TWindowClassServer::FindWindow();
    };
    environment.PostQuitToLauncher = [] {
        return TWindowClassServer::PostQuit();
    };
    environment.CopyFile = CopyFileContents;
    environment.StartLauncher = [](const QString& program) {
        return StartProgram(program);
    };
    environment.Beep = [] {
        QApplication::beep();
    };
    environment.LauncherFile = QString::fromStdString(ProgramFolder() + LauncherFileName());
    return environment;
}

// Waits once first. If no launcher is found it returns at once. Otherwise it posts a single quit,
// then keeps polling every LauncherPollMs for as long as the launcher can still be found.
void CloseLauncher(const TUpdaterEnvironment& environment) {
    environment.Wait(LauncherPollMs);
    if (!environment.FindLauncher()) {
        return;
    }
    environment.PostQuitToLauncher();
    do {
        environment.Wait(LauncherPollMs);
    } while (environment.FindLauncher());
}

bool InstallUpdate(const TPaths& paths, const TUpdaterEnvironment& environment, TUpdateRecovery* recovery) {
    if (recovery != nullptr) {
        *recovery = TUpdateRecovery::urNothing;
    }
    TUpdateLock lock(paths.MainData);
    bool locked = lock.TryLock();
    // Retries only while the lock is held elsewhere; any other failure to lock ends at once. With
    // LockAttempts at 3 there are at most three TryLock calls and two waits.
    for (int attempt = 1; !locked && lock.IsHeldElsewhere() && attempt < LockAttempts; ++attempt) {
        environment.Wait(LauncherPollMs);
        locked = lock.TryLock();
    }
    if (!locked) {
        return false;
    }
    CloseLauncher(environment);
    environment.Wait(SettleMs);

    QString error;
    // An earlier half-done update is finished or undone before anything new is copied. urFailed
    // stops the run.
    const TUpdateRecovery found = RecoverInterruptedUpdate(paths.MainData, paths.Catalogues, error);
    if (recovery != nullptr) {
        *recovery = found;
    }
    if (found == TUpdateRecovery::urFailed) {
        return false;
    }
    // Both sources are checked before the journal begins, so a rejected source leaves nothing to
    // recover.
    if (!IsPlainSourceTree(SubFolder(paths.Source, "Data"), error) ||
        !IsPlainSourceTree(SubFolder(paths.Source, "Catalogues"), error)) {
        return false;
    }
    // Declared first, so that it outlives the copy that writes to it.
    TUpdateJournal journal;
    if (!journal.Begin(paths.MainData, paths.Catalogues, error)) {
        return false;
    }
    TFolderCopy copy(environment.CopyFile);
    copy.SetJournal(&journal);
    // Because of &&, Commit runs only after both copies succeed. The one TFolderCopy tracks both
    // folders, so its Rollback undoes both, including after a failed Commit.
    const bool copied = copy.CopyFolder(SubFolder(paths.Source, "Data"), paths.MainData) &&
                        copy.CopyFolder(SubFolder(paths.Source, "Catalogues"), paths.Catalogues) &&
                        copy.Commit();
    if (!copied) {
        copy.Rollback();
        return false;
    }
    return true;
}

} // namespace kvx
