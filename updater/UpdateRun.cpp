#include "UpdateRun.h"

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

bool InstallUpdate(const TPaths& paths, const TUpdaterEnvironment& environment) {
    CloseLauncher(environment);
    environment.Wait(SettleMs);

    TFolderCopy copy(environment.CopyFile);
    const bool copied = copy.CopyFolder(SubFolder(paths.Source, "Data"), paths.MainData) &&
                        copy.CopyFolder(SubFolder(paths.Source, "Catalogues"), paths.Catalogues);
    if (!copied) {
        copy.Rollback();
        return false;
    }
    copy.Commit();
    return true;
}

} // namespace kvx
