#pragma once
// The update check the main window runs once after start-up: fetch and verify the version-control file,
// ask the user, download what is newer, and install it (a program installer, or the updater for data
// files); the launcher then closes. Everything that reaches outside the launcher goes through
// TUpdateCheckServices, so that tests can stand in for the network, the downloader and new processes.

#include "DataModule.h"
#include "MessageBoxes.h"
#include "UpdateInstall.h"
#include "VersionControl.h"
#include "dlgDownloader.h"

#include "update/UpdateFolders.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>

class QWidget;

namespace kvx {

class TLauncherSession;

// How long fetching the version-control file and its signature may take together, however the server
// dribbles them out: the check runs unasked at start-up.
inline constexpr int DefaultCheckDeadlineMs = 60000;

// What the check works with, taken from the launcher's settings and folders.
struct TUpdateCheckSettings {
    QString Server;        // base URL of the update server; empty: no check
    QByteArray PublicKey;  // base64 key of the maker; empty: nothing verifies, nothing is installed
    int OemId = 0;         // the branding variant in the server's path
    QString TempBase;      // the user's own folder in which each check makes a new folder for its downloads
    QString ProgramFolder; // holds the updater and "Data/"
    // A program folder the user may not write (a system-wide installation, owned by the package
    // manager): the program and its databases come with the administrator's next package, and the
    // updater keeps its journal in UserDataFolder while it installs the user's catalogues.
    bool SystemInstallation = false;
    QString UserDataFolder;
    QString CataloguesFolder;
    QString LanguageFile;
    QString LanguageId;
    qint64 MaxUpdateSize = DefaultMaxUpdateSize; // all files of one update together
    int DeadlineMs = DefaultCheckDeadlineMs;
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
    // Both stop at `maxSize` bytes and at the deadline.
    std::function<bool(const QUrl& url, const QString& file, qint64 maxSize, QDeadlineTimer deadline)>
        GetToFile;
    std::function<bool(const QUrl& url, QByteArray& body, qint64 maxSize, QDeadlineTimer deadline)>
        GetToMemory;
    // Shows the downloader for the files (each verified against what it must be and against the key).
    std::function<TDownloadOutcome(const TUpdateDownloads& downloads, const QByteArray& publicKey,
                                   qint64 maxFileSize)>
        Download;
    std::function<bool(const TUpdateDownload& archive, QString& installer, TInstallFailure& failure)>
        UnpackProgramUpdate;
    std::function<bool(const QString& tempFolder, const TUpdateDownloads& downloads, qint64 maxTotalSize,
                       TInstallFailure& failure, QString& failedUrl)>
        UnpackDataUpdates;
    std::function<bool(const QString& file, TInfoVersion& version)> ReadDatabaseVersion;
    std::function<bool(const QString& program, const QStringList& arguments)> StartProgram;
};

// How a check ended.
enum class TUpdateCheckResult {
    ucNoServer,    // no usable server configured
    ucNoFolder,    // no private folder could be made for the downloads
    ucNotReached,  // the version-control file could not be fetched (or was empty or too large, or too slow)
    ucNotVerified, // its signature was missing or wrong; it was deleted unread
    ucNothingNewer,
    ucRefused,        // the offer was refused before the user was asked: a link or name would have put a
                      // download elsewhere, an archive had no size and SHA-256, or all was too large
    ucDeclined,       // the user answered No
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

    // Runs the check in a new folder of its own, removed at the end unless the updater or an installer
    // took over.
    TUpdateCheckResult Run();
    // The check's folder (with a trailing "/"); empty before Run made it.
    QString TempFolder() const { return folder_ ? folder_->Path() : QString(); }

    TUpdateCheckServices Services;

private:
    TUpdateCheckResult RunInFolder(const QUrl& url);
    // False with the way the check ends when the file was not fetched or did not verify.
    bool FetchVersionControl(const QUrl& url, QByteArray& text, TUpdateCheckResult& failure);
    TUpdateCheckResult AskDownloadInstall(const TUpdatedData& data);
    bool ShowDownloadOutcome(const TDownloadOutcome& outcome);
    bool InstallProgramUpdate(const TUpdateDownload& archive);
    bool InstallDataUpdates(const TUpdatedData& data, const TUpdateDownloads& downloads);
    void ShowNotVerified(const QString& url);

    TUpdateCheckSettings settings_;
    std::unique_ptr<TUpdateRunFolder> folder_;
    TInstalledVersion installed_;
    const TMessageBoxes& boxes_;
    const TLanguages& languages_;
    QWidget* mainWindow_;
    std::function<void()> closeLauncher_;
};

} // namespace kvx
