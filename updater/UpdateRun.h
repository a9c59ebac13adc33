#pragma once
// The updater's work without its window: making sure the launcher is gone, then copying the
// downloaded "Data" and "Catalogues" folders into place as one undoable step. Everything that waits,
// asks the launcher or starts a program comes in through TUpdaterEnvironment, so that it can be
// exercised without the real pauses.

#include "FolderCopy.h"
#include "UpdaterCommandLine.h"

#include "update/UpdateJournal.h"

#include <QString>

#include <functional>

namespace kvx {

// The pauses of the updater's work, in milliseconds.
inline constexpr int LauncherPollMs = 100; // between two looks for the launcher
inline constexpr int SettleMs = 1000;      // after the launcher is gone, before copying
inline constexpr int ButtonDelayMs = 2000; // between showing the result and enabling OK
// How many poll intervals the updater waits for another updater (or a launcher putting an interrupted
// update right) to give up the update lock.
inline constexpr int LockAttempts = 50;

struct TUpdaterEnvironment {
    std::function<void(int milliseconds)> Wait;
    std::function<bool()> FindLauncher;
    std::function<int()> PostQuitToLauncher; // asks every running launcher to quit
    TFileCopier CopyFile;
    std::function<bool(const QString& program)> StartLauncher;
    std::function<void()> Beep;
    int ButtonDelay = ButtonDelayMs;
    QString LauncherFile; // full name of the launcher started after a successful update
};

// The real pauses (the window keeps painting meanwhile), the launcher's window-class socket, the block
// copier, StartProgram, the system beep and the launcher beside the updater.
TUpdaterEnvironment DefaultUpdaterEnvironment();

// Waits a first poll interval; when a launcher answers, asks it to quit and looks again every poll
// interval until none answers. There is no upper limit: the copy must not start under a running
// launcher.
void CloseLauncher(const TUpdaterEnvironment& environment);

// Takes the update lock (so that no launcher starting meanwhile puts anything right under it), closes the
// launcher and lets it settle. Then, before anything else, it finishes what an interrupted earlier update
// left (`recovery` says what it found; a failure there ends the update). Then it checks that both source
// folders hold only regular files and folders (no links, pipes or devices; otherwise nothing is copied),
// copies Source + "Data" into MainData and, only when that succeeded, Source + "Catalogues" into
// Catalogues, every step recorded in the journal. When either copy fails, everything this run replaced or
// created is put back; on success the kept originals are deleted.
bool InstallUpdate(const TPaths& paths, const TUpdaterEnvironment& environment,
                   TUpdateRecovery* recovery = nullptr);

} // namespace kvx
