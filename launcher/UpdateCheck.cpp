#include "UpdateCheck.h"

#include "HttpClient.h"
#include "LauncherSession.h"
#include "UpdateInstall.h"
#include "VersionControl.h"
#include "WaitCursor.h"
#include "dlgDownloader.h"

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

QString WithSlash(const QString& folder) {
    return folder.isEmpty() || folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// The boxes and the downloader take the mouse as usual even while the check keeps the hourglass.
class TInteractiveCursor {
public:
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

// The temporary folder sits where other users may write (the system's temporary folder): it is only used
// when it is a real folder of this user, closed to everyone else, so that nobody can plant a link or
// swap a verified file before it is installed.
bool PrepareTempFolder(const QString& folder) {
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        return false;
    }
    const QFileInfo info(folder.endsWith(QLatin1Char('/')) ? folder.chopped(1) : folder);
    return info.isDir() && !info.isSymLink() &&
           QFile::setPermissions(info.filePath(),
                                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TUpdateCheckServices RealServices(QWidget* mainWindow, const TLanguages& languages) {
    TUpdateCheckServices services;
    services.GetToFile = [](const QUrl& url, const QString& file) {
        THttpClient client;
        return client.GetToFile(url, file);
    };
    services.GetToMemory = [](const QUrl& url, QByteArray& body, qint64 maxSize) {
        THttpClient client;
        return client.GetToMemory(url, body, maxSize);
    };
    services.Download = [mainWindow, &languages](const QStringList& remote, const QStringList& local,
                                                 const QByteArray& publicKey) {
        return RunDownloader(mainWindow, languages, remote, local, publicKey);
    };
    services.UnpackProgramUpdate = [](const QString& archive, QString& installer) {
        return kvx::UnpackProgramUpdate(archive, installer);
    };
    services.UnpackDataUpdates = [](const QString& tempFolder) {
        return kvx::UnpackDataUpdates(tempFolder);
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
    settings.TempFolder = QString::fromStdString(session.Environment().UpdateTempFolder);
    settings.ProgramFolder = QString::fromStdString(session.Setup.RootPath);
    settings.CataloguesFolder = QString::fromStdString(session.CataloguesFolder());
    settings.LanguageFile = QString::fromStdString(session.Setup.LanguageFile);
    settings.LanguageId = QString::fromStdString(session.Setup.LanguageId);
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
    settings_.TempFolder = WithSlash(settings_.TempFolder);
    settings_.ProgramFolder = WithSlash(settings_.ProgramFolder);
}

TUpdateCheckResult TUpdateCheck::Run() {
    const QUrl url = VersionControlUrl(settings_.Server, settings_.OemId);
    if (url.isEmpty()) {
        return TUpdateCheckResult::ucNoServer;
    }
    QByteArray text;
    TUpdateCheckResult failure = TUpdateCheckResult::ucNotReached;
    if (!FetchVersionControl(url, text, failure)) {
        return failure;
    }
    TUpdatedData data = ReadVersionControl(text);
    if (!MarkUpdates(data, installed_)) {
        return TUpdateCheckResult::ucNothingNewer;
    }
    const TUpdateCheckResult result = AskDownloadInstall(data);
    if (mainWindow_ != nullptr) {
        mainWindow_->activateWindow();
        mainWindow_->setFocus();
    }
    return result;
}

bool TUpdateCheck::FetchVersionControl(const QUrl& url, QByteArray& text, TUpdateCheckResult& failure) {
    failure = TUpdateCheckResult::ucNotReached;
    const TWaitCursor wait;
    if (!PrepareTempFolder(settings_.TempFolder)) {
        return false;
    }
    const QString file = settings_.TempFolder + QLatin1String(VersionControlFileName);
    const bool fetched = Services.GetToFile(url, file);
    QFile local(file);
    if (!fetched || !local.open(QIODevice::ReadOnly) || local.size() <= 0 ||
        local.size() > MaxVersionControlSize) {
        local.close();
        QFile::remove(file);
        return false;
    }
    text = local.read(MaxVersionControlSize + 1);
    local.close();
    QFile::remove(file);
    if (text.isEmpty() || text.size() > MaxVersionControlSize) {
        return false;
    }
    QByteArray signature;
    const QUrl signatureUrl(url.toString() + QStringLiteral(".sig"));
    if (!Services.GetToMemory(signatureUrl, signature, MaxSignatureSize) ||
        !VerifyDataSignature(text, signature, settings_.PublicKey)) {
        text.clear();
        failure = TUpdateCheckResult::ucNotVerified;
        return false;
    }
    return true;
}

TUpdateCheckResult TUpdateCheck::AskDownloadInstall(const TUpdatedData& data) {
    const TInteractiveCursor cursor;
    if (!boxes_.ConfirmQuestion(languages_.GetTranslation("IDS_CONTAINER_14") + "\r\n", false)) {
        return TUpdateCheckResult::ucDeclined;
    }
    QStringList remote;
    QStringList local;
    if (!BuildDownloadLists(data, settings_.TempFolder, remote, local)) {
        boxes_.ShowError("IDS_CONTAINER_21", true);
        return TUpdateCheckResult::ucRefused;
    }
    if (remote.isEmpty()) {
        return TUpdateCheckResult::ucNothingNewer;
    }
    switch (Services.Download(remote, local, settings_.PublicKey)) {
    case DownloadSucceeded:
        break;
    case DownloadCancelled:
        boxes_.ShowInformation("IDS_CONTAINER_22", true);
        return TUpdateCheckResult::ucDownloadFailed;
    case DownloadFailed:
        boxes_.ShowError("IDS_CONTAINER_21", true);
        return TUpdateCheckResult::ucDownloadFailed;
    default:
        return TUpdateCheckResult::ucDownloadFailed;
    }
    const bool installed =
        data.Executable.ToUpdate ? InstallProgramUpdate(local.front()) : InstallDataUpdates();
    if (!installed) {
        boxes_.ShowError("IDS_UPDATER_03", true);
        return TUpdateCheckResult::ucInstallFailed;
    }
    if (closeLauncher_) {
        closeLauncher_();
    }
    return TUpdateCheckResult::ucInstalled;
}

bool TUpdateCheck::InstallProgramUpdate(const QString& archive) {
    QString installer;
    if (!Services.UnpackProgramUpdate(archive, installer) || installer.isEmpty()) {
        return false;
    }
    return Services.StartProgram(installer, {QStringLiteral("/LANG=") + settings_.LanguageId});
}

bool TUpdateCheck::InstallDataUpdates() {
    if (!Services.UnpackDataUpdates(settings_.TempFolder)) {
        return false;
    }
    const QString updater = settings_.ProgramFolder + QString::fromStdString(UpdaterFileName());
    return Services.StartProgram(
        updater, UpdaterArguments(settings_.TempFolder, settings_.ProgramFolder + QStringLiteral("Data/"),
                                  settings_.CataloguesFolder, settings_.LanguageFile, settings_.LanguageId));
}

} // namespace kvx
