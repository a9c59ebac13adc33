/*
 * Runs one update check from the launcher's settings. Run builds the server URL and a private
 * folder. RunInFolder fetches the version-control file and checks its signature, then finds what
 * is newer; for a system installation it leaves out the program-folder parts. AskDownloadInstall
 * refuses bad or oversized offers, asks the user, downloads, and starts either the program
 * installer or the data updater. Every outside effect goes through the public Services, which
 * RealServices fills and a test may replace before Run.
 */
#include "UpdateCheck.h"

#include "HttpClient.h"
#include "LauncherSession.h"
#include "UpdateInstall.h"
#include "VersionControl.h"
#include "WaitCursor.h"
#include "dlgDownloader.h"

#include "base/Format.h"
#include "ipc/StartProgram.h"
#include "platform/Folders.h"
#include "update/UpdateSignature.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWidget>

namespace kvx {
namespace {

// An empty folder stays empty, so an unset folder never turns into "/".
QString WithSlash(const QString& folder) {
    return folder.isEmpty() || folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// The boxes and the downloader take the mouse as usual even while the check keeps the hourglass.
class TInteractiveCursor {
public:
    // An arrow is pushed only over an override cursor already in effect, and the destructor pops
    // exactly that one, so the earlier cursor returns once the dialogs are done.
    TInteractiveCursor() : active_(QApplication::overrideCursor() != nullptr) {
        if (active_) {
            QApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
        }
    }
    ~TInteractiveCursor() {
        if (active_) {
            QApplication::restoreOverrideCursor();
        }
    }
    TInteractiveCursor(const TInteractiveCursor&) = delete;
    TInteractiveCursor& operator=(const TInteractiveCursor&) = delete;

private:
    bool active_;
};

// A link or name from the server as a message shows it: control characters written out, and no longer
// than a line or two.
QString ShownText(const QString& text) {
    // Once 160 characters have been kept, "..." is added and the rest dropped; an escaped
    // character counts with its whole written length.
    constexpr qsizetype MaxShown = 160;
    QString shown;
    for (const QChar c : text) {
        if (shown.size() >= MaxShown) {
            shown += QStringLiteral("...");
            break;
        }
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format) {
            // A tab U+0009 becomes \x09 and U+200B becomes \x200b; the width 2 is only a minimum.
            shown += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        } else {
            shown += c;
        }
    }
    return shown;
}

// A downloaded file as a message names it: the last part of its address.
QString FileNameOf(const QString& url) {
    return ShownText(url.mid(url.lastIndexOf(QLatin1Char('/')) + 1));
}

bool SameVersion(const TInfoVersion& a, const TInfoVersion& b) {
    return a.wMajor == b.wMajor && a.wMinor == b.wMinor && a.wRelease == b.wRelease && a.wBuild == b.wBuild;
}

// Each network call makes its own client with the caller's deadline; Download holds `languages` by
// reference, so it must outlive the returned services.
TUpdateCheckServices RealServices(QWidget* mainWindow, const TLanguages& languages) {
    TUpdateCheckServices services;
    services.GetToFile = [](const QUrl& url, const QString& file, qint64 maxSize, QDeadlineTimer deadline) {
        THttpClient client;
        client.SetDeadline(deadline);
        return client.GetToFile(url, file, {}, maxSize);
    };
    services.GetToMemory = [](const QUrl& url, QByteArray& body, qint64 maxSize, QDeadlineTimer deadline) {
        THttpClient client;
        client.SetDeadline(deadline);
        return client.GetToMemory(url, body, maxSize);
    };
    services.Download = [mainWindow, &languages](const TUpdateDownloads& downloads,
                                                 const QByteArray& publicKey, qint64 maxFileSize) {
        return RunDownloader(mainWindow, languages, downloads, publicKey, maxFileSize);
    };
    services.UnpackProgramUpdate = [](const TUpdateDownload& archive, QString& installer,
                                      TInstallFailure& failure) {
        return kvx::UnpackProgramUpdate(archive, installer, failure);
    };
    services.UnpackDataUpdates = [](const QString& tempFolder, const TUpdateDownloads& downloads,
                                    qint64 maxTotalSize, TInstallFailure& failure, QString& failedUrl) {
        return kvx::UnpackDataUpdates(tempFolder, downloads, maxTotalSize, failure, failedUrl);
    };
    services.ReadDatabaseVersion = [](const QString& file, TInfoVersion& version) {
        return kvx::ReadDatabaseVersion(file, version);
    };
    services.StartProgram = [](const QString& program, const QStringList& arguments) {
        return kvx::StartProgram(program, arguments);
    };
    return services;
}

} // namespace

TUpdateCheckSettings UpdateCheckSettings(const TLauncherSession& session) {
    TUpdateCheckSettings settings;
    settings.Server = QString::fromStdString(session.Setup.UpdateServer);
    settings.PublicKey = QByteArray::fromStdString(session.Setup.UpdatePublicKey);
    settings.OemId = session.Setup.OemId;
    settings.TempBase = QString::fromStdString(session.Environment().UpdateFoldersBase);
    settings.ProgramFolder = QString::fromStdString(session.Setup.RootPath);
    settings.SystemInstallation = IsSystemInstallation(session.Setup.RootPath);
    settings.UserDataFolder = QString::fromStdString(session.DataFolder());
    settings.CataloguesFolder = QString::fromStdString(session.CataloguesFolder());
    settings.LanguageFile = QString::fromStdString(session.Setup.LanguageFile);
    settings.LanguageId = QString::fromStdString(session.Setup.LanguageId);
    // Megabytes become bytes: a setting of 50 gives 52428800.
    settings.MaxUpdateSize = session.Setup.UpdateMaxSizeMB * 1024 * 1024;
    return settings;
}

QUrl VersionControlUrl(const QString& server, int oemId) {
    QString base = server.trimmed();
    while (base.endsWith(QLatin1Char('/'))) {
        base.chop(1);
    }
    const QUrl url(base + QStringLiteral("/Updates/Korvexa/%1/").arg(oemId) +
                   QLatin1String(VersionControlFileName));
    const QString scheme = url.scheme().toLower();
    // A URL that is invalid or has no host, or a scheme other than http or https, gives an empty
    // QUrl, which Run reports as no server.
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        return {};
    }
    return url;
}

TUpdateCheck::TUpdateCheck(TUpdateCheckSettings settings, TInstalledVersion installed,
                           const TMessageBoxes& boxes, const TLanguages& languages, QWidget* mainWindow,
                           std::function<void()> closeLauncher)
    : Services(RealServices(mainWindow, languages)), settings_(std::move(settings)),
      installed_(std::move(installed)), boxes_(boxes), languages_(languages), mainWindow_(mainWindow),
      closeLauncher_(std::move(closeLauncher)) {
    // The trailing slash is added once here, because InstallDataUpdates appends file and folder
    // names straight onto ProgramFolder.
    settings_.ProgramFolder = WithSlash(settings_.ProgramFolder);
}

TUpdateCheckResult TUpdateCheck::Run() {
    const QUrl url = VersionControlUrl(settings_.Server, settings_.OemId);
    if (url.isEmpty()) {
        return TUpdateCheckResult::ucNoServer;
    }
    QString error;
    // TempFolder() is empty until this succeeds, so nothing may be fetched before it.
    folder_ = TUpdateRunFolder::Create(settings_.TempBase, error);
    if (!folder_) {
        return TUpdateCheckResult::ucNoFolder;
    }
    const TUpdateCheckResult result = RunInFolder(url);
    // Only what the updater or an installer goes on with stays, until the launcher's next start.
    if (result != TUpdateCheckResult::ucInstalled) {
        folder_->Remove();
    }
    // Focus goes back to the main window whatever the outcome, after the boxes and the downloader.
    if (mainWindow_ != nullptr) {
        mainWindow_->activateWindow();
        mainWindow_->setFocus();
    }
    return result;
}

TUpdateCheckResult TUpdateCheck::RunInFolder(const QUrl& url) {
    QByteArray text;
    TUpdateCheckResult failure = TUpdateCheckResult::ucNotReached;
    if (!FetchVersionControl(url, text, failure)) {
        return failure;
    }
    TUpdatedData data = ReadVersionControl(text);
    // When nothing is marked for update, the check ends without asking anything.
    if (!MarkUpdates(data, installed_)) {
        return TUpdateCheckResult::ucNothingNewer;
    }
    // Files of a system-wide installation are the package manager's: replacing them behind its back would
    // leave the system folder neither the old package nor the new one. The user hears that there is more,
    // and the catalogues, which are the user's own, are still updated.
    if (settings_.SystemInstallation && LeaveProgramFolderUpdates(data)) {
        boxes_.ShowInformation("IDS_PACKAGE_01", true);
    }
    return AskDownloadInstall(data);
}

bool TUpdateCheck::FetchVersionControl(const QUrl& url, QByteArray& text, TUpdateCheckResult& failure) {
    failure = TUpdateCheckResult::ucNotReached;
    const TWaitCursor wait;
    // Both requests together: a server that dribbles its answers out does not hold the start-up for long.
    const QDeadlineTimer deadline(settings_.DeadlineMs);
    const QString file = TempFolder() + QLatin1String(VersionControlFileName);
    // The file goes into the check's own folder and is removed on every way out of this method, so
    // unverified text does not stay on disk.
    const bool fetched = Services.GetToFile(url, file, MaxVersionControlSize, deadline);
    QFile local(file);
    // A file over MaxVersionControlSize (1048576 bytes) or an empty one is rejected whatever the
    // transfer reported.
    if (!fetched || !local.open(QIODevice::ReadOnly) || local.size() <= 0 ||
        local.size() > MaxVersionControlSize) {
        local.close();
        QFile::remove(file);
        return false;
    }
    // Reading one byte more than the limit lets a file that grew after the size check show up as
    // too large below.
    text = local.read(MaxVersionControlSize + 1);
    local.close();
    QFile::remove(file);
    if (text.isEmpty() || text.size() > MaxVersionControlSize) {
        return false;
    }
    QByteArray signature;
    // The signature is at the same URL with ".sig" appended. It is fetched into memory under the
    // same deadline, so both requests share the one time limit.
    const QUrl signatureUrl(url.toString() + QStringLiteral(".sig"));
    // The signature is checked against the bytes exactly as read; a failed fetch or failed check
    // clears the text and reports ucNotVerified.
    if (!Services.GetToMemory(signatureUrl, signature, MaxSignatureSize, deadline) ||
        !VerifyDataSignature(text, signature, settings_.PublicKey)) {
        text.clear();
        failure = TUpdateCheckResult::ucNotVerified;
        return false;
    }
    return true;
}

TUpdateCheckResult TUpdateCheck::AskDownloadInstall(const TUpdatedData& data) {
    // From here every dialog gets an arrow cursor, restored on each return path when `cursor` goes
    // out of scope.
    const TInteractiveCursor cursor;
    // What cannot be accepted is said before the user is asked to agree to it.
    TUpdateDownloads downloads;
    QString refused;
    // `refused` names the rejected link or name, which is shown escaped and cut to 160 characters.
    if (!BuildDownloadList(data, TempFolder(), downloads, refused)) {
        boxes_.ShowError(
            FormatText(languages_.GetTranslation("IDS_CONTAINER_27"), {ShownText(refused).toStdString()}),
            false);
        return TUpdateCheckResult::ucRefused;
    }
    if (downloads.empty()) {
        return TUpdateCheckResult::ucNothingNewer;
    }
    // The sum of all downloads is checked against one limit: with 50 MB, 52428801 bytes together
    // are refused, and the message names 50.
    if (DownloadsTotalSize(downloads) > settings_.MaxUpdateSize) {
        boxes_.ShowError(FormatText(languages_.GetTranslation("IDS_CONTAINER_28"),
                                    {std::to_string(settings_.MaxUpdateSize / (1024 * 1024))}),
                         false);
        return TUpdateCheckResult::ucRefused;
    }
    // Nothing is downloaded before the user says yes; no ends the check as declined.
    if (!boxes_.ConfirmQuestion(languages_.GetTranslation("IDS_CONTAINER_14") + "\r\n", false)) {
        return TUpdateCheckResult::ucDeclined;
    }
    // The whole-update limit also serves as the per-file limit the downloader enforces.
    if (!ShowDownloadOutcome(Services.Download(downloads, settings_.PublicKey, settings_.MaxUpdateSize))) {
        return TUpdateCheckResult::ucDownloadFailed;
    }
    // A program update installs only the first download, the archive with the installer; otherwise
    // all downloads go to the data updater.
    const bool installed = data.Executable.ToUpdate ? InstallProgramUpdate(downloads.front())
                                                    : InstallDataUpdates(data, downloads);
    if (!installed) {
        return TUpdateCheckResult::ucInstallFailed;
    }
    // closeLauncher_ may be empty; the result is ucInstalled either way, and Run keeps the folder.
    if (closeLauncher_) {
        closeLauncher_();
    }
    return TUpdateCheckResult::ucInstalled;
}

bool TUpdateCheck::ShowDownloadOutcome(const TDownloadOutcome& outcome) {
    // Any exit value other than the three known ones counts as failure without a message.
    switch (outcome.ExitValue) {
    case DownloadSucceeded:
        return true;
    case DownloadCancelled:
        boxes_.ShowInformation("IDS_CONTAINER_22", true);
        return false;
    case DownloadFailed:
        // A verification failure names the file concerned; any other failure gets the general
        // download message.
        if (outcome.Failure == TDownloadFailure::dfVerification) {
            ShowNotVerified(outcome.FailedUrl);
        } else {
            boxes_.ShowError("IDS_CONTAINER_21", true);
        }
        return false;
    default:
        return false;
    }
}

void TUpdateCheck::ShowNotVerified(const QString& url) {
    boxes_.ShowError(
        FormatText(languages_.GetTranslation("IDS_CONTAINER_26"), {FileNameOf(url).toStdString()}), false);
}

bool TUpdateCheck::InstallProgramUpdate(const TUpdateDownload& archive) {
    QString installer;
    TInstallFailure failure = TInstallFailure::ifNone;
    // An unpack that reports success but names no installer fails the same way.
    if (!Services.UnpackProgramUpdate(archive, installer, failure) || installer.isEmpty()) {
        if (failure == TInstallFailure::ifVerification) {
            ShowNotVerified(archive.Url);
        } else {
            boxes_.ShowError("IDS_UPDATER_03", true);
        }
        return false;
    }
    // The installer gets the launcher's language as "/LANG=" followed by LanguageId.
    if (!Services.StartProgram(installer, {QStringLiteral("/LANG=") + settings_.LanguageId})) {
        boxes_.ShowError("IDS_UPDATER_03", true);
        return false;
    }
    return true;
}

bool TUpdateCheck::InstallDataUpdates(const TUpdatedData& data, const TUpdateDownloads& downloads) {
    const QString temp = TempFolder();
    TInstallFailure failure = TInstallFailure::ifNone;
    QString failedUrl;
    if (!Services.UnpackDataUpdates(temp, downloads, settings_.MaxUpdateSize, failure, failedUrl)) {
        if (failure == TInstallFailure::ifVerification) {
            ShowNotVerified(failedUrl);
        } else {
            boxes_.ShowError("IDS_UPDATER_03", true);
        }
        return false;
    }
    // The signed file said which version the product database is: the archive must have brought exactly
    // that, not an older one nor another file under its name.
    if (data.DbMain.ToUpdate) {
        TInfoVersion found{};
        // The version is read from the product database under "Data/" in the check's folder.
        const QString database = temp + QStringLiteral("Data/") + QLatin1String(ProductDatabaseFileName);
        if (!Services.ReadDatabaseVersion(database, found) || !SameVersion(found, data.DbMain.Version)) {
            boxes_.ShowError(FormatText(languages_.GetTranslation("IDS_CONTAINER_29"),
                                        {InfoVersionText(data.DbMain.Version)}),
                             false);
            return false;
        }
    }
    const QString updater = settings_.ProgramFolder + QString::fromStdString(UpdaterFileName());
    // A system installation sends data to the user's data folder, otherwise to
    // "<ProgramFolder>Data/".
    const QString dataFolder = settings_.SystemInstallation
                                   ? WithSlash(settings_.UserDataFolder)
                                   : settings_.ProgramFolder + QStringLiteral("Data/");
    // mkpath also succeeds when the folder already exists, so only a folder that cannot be created
    // stops the updater here.
    if (!QDir().mkpath(dataFolder) ||
        !Services.StartProgram(updater, UpdaterArguments(temp, dataFolder, settings_.CataloguesFolder,
                                                         settings_.LanguageFile, settings_.LanguageId))) {
        boxes_.ShowError("IDS_UPDATER_03", true);
        return false;
    }
    return true;
}

} // namespace kvx
