#pragma once
// The update check the main window runs once after start-up: fetch and verify the version-control file,
// ask the user, download what is newer, and install it (a program installer, or the updater for data
// files); the launcher then closes. Everything that reaches outside the launcher goes through
// TUpdateCheckServices, so that tests can stand in for the network, the downloader and new processes.

#include "DataModule.h"
#include "MessageBoxes.h"
#include "VersionControl.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class QWidget;

namespace kvx {

class TLauncherSession;

// What the check works with, taken from the launcher's settings and folders.
struct TUpdateCheckSettings {
    QString Server;        // base URL of the update server; empty: no check
    QByteArray PublicKey;  // base64 key of the maker; empty: nothing verifies, nothing is installed
    int OemId = 0;         // the branding variant in the server's path
    QString TempFolder;    // where the downloads go
    QString ProgramFolder; // holds the updater and "Data/"
    QString CataloguesFolder;
    QString LanguageFile;
    QString LanguageId;
};

TUpdateCheckSettings UpdateCheckSettings(const TLauncherSession& session);

// Where the version-control file lives on the server; an invalid URL when the server is not an http(s)
// URL.
QUrl VersionControlUrl(const QString& server, int oemId);

// A version-control file beyond this is no version-control file.
inline constexpr qint64 MaxVersionControlSize = 1024 * 1024;
// A detached signature is a few dozen bytes of base64.
inline constexpr qint64 MaxSignatureSize = 4096;

struct TUpdateCheckServices {
    std::function<bool(const QUrl& url, const QString& file)> GetToFile;
    std::function<bool(const QUrl& url, QByteArray& body, qint64 maxSize)> GetToMemory;
    // Shows the downloader for the two lists (every file verified against the key); its exit value.
    std::function<int(const QStringList& remote, const QStringList& local, const QByteArray& publicKey)>
        Download;
    std::function<bool(const QString& archive, QString& installer)> UnpackProgramUpdate;
    std::function<bool(const QString& tempFolder)> UnpackDataUpdates;
    std::function<bool(const QString& program, const QStringList& arguments)> StartProgram;
};

// How a check ended.
enum class TUpdateCheckResult {
    ucNoServer,    // no usable server configured
    ucNotReached,  // the version-control file could not be fetched (or was empty or too large)
    ucNotVerified, // its signature was missing or wrong; it was deleted unread
    ucNothingNewer,
    ucDeclined,       // the user answered No
    ucRefused,        // a link or name of the file would have put a download outside the temporary folder
    ucDownloadFailed, // the downloader was cancelled or failed
    ucInstallFailed,
    ucInstalled // the installer or the updater started; the launcher closes
};

class TUpdateCheck {
public:
    // `mainWindow` parents the downloader and gets the focus back at the end; `closeLauncher` runs after
    // a successful installation. The services are the real ones until replaced.
    TUpdateCheck(TUpdateCheckSettings settings, TInstalledVersion installed, const TMessageBoxes& boxes,
                 const TLanguages& languages, QWidget* mainWindow, std::function<void()> closeLauncher);

    TUpdateCheckResult Run();

    TUpdateCheckServices Services;

private:
    // False with the way the check ends when the file was not fetched or did not verify.
    bool FetchVersionControl(const QUrl& url, QByteArray& text, TUpdateCheckResult& failure);
    TUpdateCheckResult AskDownloadInstall(const TUpdatedData& data);
    bool InstallProgramUpdate(const QString& archive);
    bool InstallDataUpdates();

    TUpdateCheckSettings settings_;
    TInstalledVersion installed_;
    const TMessageBoxes& boxes_;
    const TLanguages& languages_;
    QWidget* mainWindow_;
    std::function<void()> closeLauncher_;
};

} // namespace kvx
