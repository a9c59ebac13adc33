#include "UpdateCheckTest.h"

#include "LauncherSettings.h"
#include "MessageBoxes.h"
#include "TestHttpServer.h"
#include "UpdateCheck.h"

#include "base/BuildConstants.h"
#include "lang/Languages.h"
#include "platform/Folders.h"
#include "update/UpdateArchive.h"
#include "update/UpdateSignature.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <vector>

using namespace kvx;
using kvx::test::TTestHttpServer;
using kvx::test::TTestRoute;

Q_DECLARE_METATYPE(kvx::TUpdateCheckResult)
Q_DECLARE_METATYPE(kvx::TMessageKind)

namespace {

constexpr char VersionControlPath[] = "/Updates/Korvexa/0/VersionControl.txt";

struct TShownMessage {
    TMessageKind Kind;
    QString Caption;
    QString Text;
};

class TRecordingPresenter : public TMessagePresenter {
public:
    bool Present(QWidget*, TMessageKind kind, const QString& caption, const QString& text) override {
        Messages.push_back({kind, caption, text});
        return Answer;
    }

    std::vector<TShownMessage> Messages;
    bool Answer = true;
};

QByteArray ReadFile(const QString& file) {
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("(missing)");
}

void WriteFile(const QString& file, const QByteArray& bytes) {
    QDir().mkpath(file.left(file.lastIndexOf(QLatin1Char('/'))));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(bytes);
}

// An update archive holding one file of that name and content.
void WriteArchive(const QString& archive, const QString& name, const QByteArray& content,
                  const QTemporaryDir& scratch) {
    const QString source = scratch.filePath(QStringLiteral("source/") + name);
    WriteFile(source, content);
    QDir().mkpath(archive.left(archive.lastIndexOf(QLatin1Char('/'))));
    QString error;
    QVERIFY2(WriteUpdateArchive(archive, {{QString(), source}}, error), qPrintable(error));
}

// What the server offers: newer data files and a catalogue that is not installed; a newer program only
// when asked.
QByteArray Offer(const QString& programVersion, const QString& databaseLink = "http://d.example/db/Ups.Z") {
    return QStringLiteral("[MAIN]\r\n"
                          "ProgramVersion=%1\r\nProgramLink=http://p.example/prog/Setup.Z\r\n"
                          "DatabaseVersion=3.1\r\nDatabaseLink=%2\r\n"
                          "DevicesVersion=2.1\r\nDevicesLink=http://d.example/dev/Devices.kv4\r\n"
                          "CataloguesLink=http://c.example/cat/%s.Z\r\n"
                          "PricelistsLink=http://c.example/pl/%s.Z\r\n"
                          "[CATALOGUES_LIST]\r\nItem1=250\r\n")
        .arg(programVersion, databaseLink)
        .toUtf8();
}

const QByteArray NothingNewer = "[MAIN]\r\nProgramVersion=4.1.1.9999\r\nDatabaseVersion=3.0\r\n"
                                "[CATALOGUES_LIST]\r\nA=380\r\n[380]\r\nCatalogueVersion=20240101\r\n";

// A launcher with its settings, a server holding the version-control file, and stand-ins for the
// downloader and for starting programs.
class TCheck {
public:
    TCheck() {
        languages.LoadLanguageFile(KVX_LANGUAGE_FILE);
        GenerateSigningKeyPair(publicKey, secretKey);
        settings.Server = server.Url(QStringLiteral("/")).toString();
        settings.PublicKey = publicKey;
        settings.TempFolder = dir.filePath(QStringLiteral("tmp/Mirelta/"));
        settings.ProgramFolder = dir.filePath(QStringLiteral("program/"));
        settings.CataloguesFolder = dir.filePath(QStringLiteral("settings/Catalogues/"));
        settings.LanguageFile = dir.filePath(QStringLiteral("program/Lang/Languages.xml"));
        settings.LanguageId = QStringLiteral("ENG");
        installed.Executable = {4, 1, 1, 2014};
        installed.DbMain = {3, 0, 0, 0};
        installed.DbDevices = {2, 0, 0, 0};
        installed.Catalogues = {{"380", "20240101", "20240101"}};
    }

    QByteArray Sign(const QByteArray& text, const QByteArray& secret) const {
        const QString file = dir.filePath(QStringLiteral("to-sign.txt"));
        WriteFile(file, text);
        QString error;
        return SignFile(file, secret, error);
    }

    // The version-control file on the server, signed with the maker's key.
    void Serve(const QByteArray& text) { ServeSigned(text, Sign(text, secretKey)); }
    void ServeSigned(const QByteArray& text, const QByteArray& signature) {
        TTestRoute route;
        route.Body = text;
        server.SetRoute(QLatin1String(VersionControlPath), route);
        if (!signature.isNull()) {
            route.Body = signature;
            server.SetRoute(QLatin1String(VersionControlPath) + QStringLiteral(".sig"), route);
        }
    }

    TUpdateCheckResult Run() {
        TMessageBoxes boxes(presenter, languages);
        TUpdateCheck check(settings, installed, boxes, languages, nullptr, [this] { ++closed; });
        check.Services.Download = [this](const QStringList& remoteFiles, const QStringList& localFiles,
                                         const QByteArray& key) {
            ++downloads;
            remote = remoteFiles;
            local = localFiles;
            downloadKey = key;
            if (onDownload) {
                onDownload(localFiles);
            }
            return exitValue;
        };
        check.Services.StartProgram = [this](const QString& program, const QStringList& arguments) {
            started.push_back({program, arguments});
            return startResult;
        };
        return check.Run();
    }

    QString Translation(const char* id) const { return QString::fromStdString(languages.GetTranslation(id)); }

    QTemporaryDir dir;
    TTestHttpServer server;
    std::string languageId = "ENG";
    TLanguages languages{languageId};
    QByteArray publicKey;
    QByteArray secretKey;
    TUpdateCheckSettings settings;
    TInstalledVersion installed;
    TRecordingPresenter presenter;

    int exitValue = 1;
    std::function<void(const QStringList&)> onDownload;
    int downloads = 0;
    QStringList remote;
    QStringList local;
    QByteArray downloadKey;
    bool startResult = true;
    std::vector<std::pair<QString, QStringList>> started;
    int closed = 0;
};

} // namespace

void TUpdateCheckTest::versionControlUrl_data() {
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("url");
    QTest::newRow("http") << "http://u.example"
                          << "http://u.example/Updates/Korvexa/0/VersionControl.txt";
    QTest::newRow("https below a path") << " https://u.example:8443/base/ "
                                        << "https://u.example:8443/base/Updates/Korvexa/0/VersionControl.txt";
    QTest::newRow("none") << ""
                          << "";
    QTest::newRow("no scheme") << "u.example"
                               << "";
    QTest::newRow("other scheme") << "ftp://u.example"
                                  << "";
    QTest::newRow("local files") << "file:///srv/updates"
                                 << "";
}

void TUpdateCheckTest::versionControlUrl() {
    QFETCH(QString, server);
    QFETCH(QString, url);
    QCOMPARE(VersionControlUrl(server, 0).toString(), url);
    if (url.isEmpty()) {
        TCheck check;
        check.settings.Server = server;
        QCOMPARE(check.Run(), TUpdateCheckResult::ucNoServer);
        QVERIFY(check.server.Requests().empty());
        QVERIFY(!QFileInfo::exists(check.settings.TempFolder));
    }
}

void TUpdateCheckTest::settingsKeys_data() {
    QTest::addColumn<QByteArray>("updates");
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("key");
    QTest::newRow("both, any letter case")
        << QByteArray("[UPDATES]\r\nbAutoCheck=1\r\nserver = https://u.example \r\npublickey= abc= \r\n")
        << "https://u.example"
        << "abc=";
    QTest::newRow("neither: no server, the built-in key")
        << QByteArray("[Updates]\r\nbAutoCheck=1\r\n") << "" << QString::fromLatin1(kDefaultUpdatePublicKey);
    QTest::newRow("key emptied") << QByteArray("[Updates]\r\nPublicKey=\r\n") << ""
                                 << "";
}

void TUpdateCheckTest::settingsKeys() {
    QFETCH(QByteArray, updates);
    QFETCH(QString, server);
    QFETCH(QString, key);
    QTemporaryDir dir;
    TLauncherSetupData setup;
    setup.SetupFile = dir.filePath(QStringLiteral("Mirelta.ini")).toStdString();
    WriteFile(QString::fromStdString(setup.SetupFile), updates + "[Misc]\r\niOemId=0\r\n");
    ReadSetupFile(setup); // false without a catalogue folder; the keys are read all the same
    QCOMPARE(QString::fromStdString(setup.UpdateServer), server);
    QCOMPARE(QString::fromStdString(setup.UpdatePublicKey), key);
}

void TUpdateCheckTest::versionControlFile_data() {
    QTest::addColumn<QString>("signature"); // "maker", "other key", "other text", "garbage", "none"
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("keyConfigured");
    QTest::addColumn<kvx::TUpdateCheckResult>("result");
    const QByteArray offer = Offer(QStringLiteral("4.1.1"));
    QTest::newRow("unsigned") << "none" << offer << true << TUpdateCheckResult::ucNotVerified;
    QTest::newRow("signed with another key")
        << "other key" << offer << true << TUpdateCheckResult::ucNotVerified;
    QTest::newRow("signature of another text")
        << "other text" << offer << true << TUpdateCheckResult::ucNotVerified;
    QTest::newRow("garbage signature") << "garbage" << offer << true << TUpdateCheckResult::ucNotVerified;
    QTest::newRow("no key configured") << "maker" << offer << false << TUpdateCheckResult::ucNotVerified;
    QTest::newRow("empty file") << "maker" << QByteArray() << true << TUpdateCheckResult::ucNotReached;
    QTest::newRow("file too large") << "maker" << QByteArray(MaxVersionControlSize + 1, ';') << true
                                    << TUpdateCheckResult::ucNotReached;
    QTest::newRow("signed, nothing newer")
        << "maker" << NothingNewer << true << TUpdateCheckResult::ucNothingNewer;
}

void TUpdateCheckTest::versionControlFile() {
    QFETCH(QString, signature);
    QFETCH(QByteArray, text);
    QFETCH(bool, keyConfigured);
    QFETCH(kvx::TUpdateCheckResult, result);

    TCheck check;
    QByteArray otherPublic;
    QByteArray otherSecret;
    GenerateSigningKeyPair(otherPublic, otherSecret);
    if (signature == "maker") {
        check.Serve(text);
    } else if (signature == "other key") {
        check.ServeSigned(text, check.Sign(text, otherSecret));
    } else if (signature == "other text") {
        check.ServeSigned(text, check.Sign(NothingNewer, check.secretKey));
    } else if (signature == "garbage") {
        check.ServeSigned(text, "bm90IGEgc2lnbmF0dXJl");
    } else {
        check.ServeSigned(text, QByteArray());
    }
    if (!keyConfigured) {
        check.settings.PublicKey.clear();
    }

    QCOMPARE(check.Run(), result);
    QVERIFY(check.presenter.Messages.empty());
    QCOMPARE(check.downloads, 0);
    QVERIFY(check.started.empty());
    QVERIFY(!QFileInfo::exists(check.settings.TempFolder + QStringLiteral("VersionControl.txt")));
}

void TUpdateCheckTest::declined() {
    TCheck check;
    check.Serve(Offer(QStringLiteral("5.0")));
    check.presenter.Answer = false;
    QCOMPARE(check.Run(), TUpdateCheckResult::ucDeclined);
    QCOMPARE(check.presenter.Messages.size(), std::size_t(1));
    const TShownMessage& question = check.presenter.Messages[0];
    QCOMPARE(question.Kind, TMessageKind::mkQuestion);
    QCOMPARE(question.Caption, check.Translation("IDS_COMMON_52"));
    QVERIFY(!check.Translation("IDS_CONTAINER_14").isEmpty());
    QCOMPARE(question.Text, check.Translation("IDS_CONTAINER_14") + QStringLiteral("\r\n"));
    QCOMPARE(check.downloads, 0);
    QCOMPARE(check.server.RequestedPaths("GET").size(), 2); // the file and its signature, nothing else
}

void TUpdateCheckTest::downloadOutcome_data() {
    QTest::addColumn<QString>("databaseLink");
    QTest::addColumn<int>("exitValue");
    QTest::addColumn<int>("downloads");
    QTest::addColumn<QString>("message"); // "" for none
    QTest::addColumn<kvx::TMessageKind>("kind");
    QTest::addColumn<kvx::TUpdateCheckResult>("result");
    const QString link = QStringLiteral("http://d.example/db/Ups.Z");
    QTest::newRow("cancelled") << link << 2 << 1 << "IDS_CONTAINER_22" << TMessageKind::mkInformation
                               << TUpdateCheckResult::ucDownloadFailed;
    QTest::newRow("failed") << link << 3 << 1 << "IDS_CONTAINER_21" << TMessageKind::mkError
                            << TUpdateCheckResult::ucDownloadFailed;
    QTest::newRow("never ended") << link << 0 << 1 << "" << TMessageKind::mkError
                                 << TUpdateCheckResult::ucDownloadFailed;
    QTest::newRow("link escaping the folder")
        << QStringLiteral("http://d.example/db/..") << 1 << 0 << "IDS_CONTAINER_21" << TMessageKind::mkError
        << TUpdateCheckResult::ucRefused;
}

void TUpdateCheckTest::downloadOutcome() {
    QFETCH(QString, databaseLink);
    QFETCH(int, exitValue);
    QFETCH(int, downloads);
    QFETCH(QString, message);
    QFETCH(kvx::TMessageKind, kind);
    QFETCH(kvx::TUpdateCheckResult, result);

    TCheck check;
    check.Serve(Offer(QStringLiteral("4.1.1"), databaseLink));
    check.exitValue = exitValue;
    check.onDownload = [&](const QStringList& local) {
        for (const QString& file : local) {
            WriteFile(file, "partly");
        }
    };
    QCOMPARE(check.Run(), result);
    QCOMPARE(check.downloads, downloads);
    QCOMPARE(check.presenter.Messages.size(), std::size_t(message.isEmpty() ? 1 : 2));
    if (!message.isEmpty()) {
        QCOMPARE(check.presenter.Messages[1].Kind, kind);
        QCOMPARE(check.presenter.Messages[1].Text, check.Translation(message.toLatin1().constData()));
    }
    QVERIFY(check.started.empty());
    QCOMPARE(check.closed, 0);
    // Nothing was installed: the fetched files are where the downloader left them.
    for (const QString& file : check.local) {
        QCOMPARE(ReadFile(file), QByteArray("partly"));
    }
}

void TUpdateCheckTest::dataUpdate_data() {
    QTest::addColumn<bool>("updaterStarts");
    QTest::newRow("updater started") << true;
    QTest::newRow("updater not started") << false;
}

void TUpdateCheckTest::dataUpdate() {
    QFETCH(bool, updaterStarts);

    TCheck check;
    check.Serve(Offer(QStringLiteral("4.1.1")));
    check.startResult = updaterStarts;
    QTemporaryDir scratch;
    check.onDownload = [&](const QStringList& local) {
        WriteArchive(local[0], QStringLiteral("Ups.kv4"), "new product database", scratch);
        WriteFile(local[1], "devices, not an archive");
        WriteArchive(local[2], QStringLiteral("Catalogue.kv4"), "new catalogue", scratch);
    };

    QCOMPARE(check.Run(),
             updaterStarts ? TUpdateCheckResult::ucInstalled : TUpdateCheckResult::ucInstallFailed);
    const QString temp = check.settings.TempFolder;
    QCOMPARE(check.remote, (QStringList{"http://d.example/db/Ups.Z", "http://d.example/dev/Devices.kv4",
                                        "http://c.example/cat/250.Z"}));
    QCOMPARE(check.local,
             (QStringList{temp + "Data/Ups.Z", temp + "Data/Devices.kv4", temp + "Catalogues/250/250.Z"}));
    QCOMPARE(check.downloadKey, check.publicKey);

    // Archives unpacked in place and removed; the other file handed on as it arrived.
    QCOMPARE(ReadFile(temp + "Data/Ups.kv4"), QByteArray("new product database"));
    QVERIFY(!QFileInfo::exists(temp + "Data/Ups.Z"));
    QCOMPARE(ReadFile(temp + "Data/Devices.kv4"), QByteArray("devices, not an archive"));
    QCOMPARE(ReadFile(temp + "Catalogues/250/Catalogue.kv4"), QByteArray("new catalogue"));

    QCOMPARE(check.started.size(), std::size_t(1));
    QCOMPARE(check.started[0].first,
             check.settings.ProgramFolder + QString::fromStdString(UpdaterFileName()));
    const QString program = check.settings.ProgramFolder;
    QCOMPARE(check.started[0].second,
             (QStringList{"/SP=\"" + temp + "\"", "/DP=\"" + program + "Data/\"",
                          "/CP=\"" + check.settings.CataloguesFolder + "\"",
                          "/LF=\"" + check.settings.LanguageFile + "\"", "/LI=\"ENG\""}));
    QCOMPARE(check.closed, updaterStarts ? 1 : 0);
    QCOMPARE(check.presenter.Messages.size(), std::size_t(updaterStarts ? 1 : 2));
    if (!updaterStarts) {
        QCOMPARE(check.presenter.Messages[1].Kind, TMessageKind::mkError);
        QCOMPARE(check.presenter.Messages[1].Text, check.Translation("IDS_UPDATER_03"));
    }
}

void TUpdateCheckTest::programUpdate_data() {
    QTest::addColumn<bool>("validArchive");
    QTest::addColumn<bool>("installerStarts");
    QTest::addColumn<kvx::TUpdateCheckResult>("result");
    QTest::newRow("installer started") << true << true << TUpdateCheckResult::ucInstalled;
    QTest::newRow("installer not started") << true << false << TUpdateCheckResult::ucInstallFailed;
    QTest::newRow("broken archive") << false << true << TUpdateCheckResult::ucInstallFailed;
}

void TUpdateCheckTest::programUpdate() {
    QFETCH(bool, validArchive);
    QFETCH(bool, installerStarts);
    QFETCH(kvx::TUpdateCheckResult, result);

    TCheck check;
    check.Serve(Offer(QStringLiteral("4.2"))); // data updates offered too
    check.startResult = installerStarts;
    QTemporaryDir scratch;
    check.onDownload = [&](const QStringList& local) {
        if (validArchive) {
            WriteArchive(local[0], QStringLiteral("Setup.bin"), "installer", scratch);
        } else {
            WriteFile(local[0], QByteArray("\x05Setup\x09Setup.bin\xff\xff\xff\xff", 20));
        }
    };

    QCOMPARE(check.Run(), result);
    const QString temp = check.settings.TempFolder;
    // Only the program archive, into the temporary folder itself.
    QCOMPARE(check.remote, QStringList{"http://p.example/prog/Setup.Z"});
    QCOMPARE(check.local, QStringList{temp + "Setup.Z"});
    if (validArchive) {
        QCOMPARE(check.started.size(), std::size_t(1));
        QCOMPARE(QDir::cleanPath(check.started[0].first), QDir::cleanPath(temp + "Setup.bin"));
        QCOMPARE(check.started[0].second, QStringList{"/LANG=ENG"});
    } else {
        QVERIFY(check.started.empty());
    }
    const bool installed = result == TUpdateCheckResult::ucInstalled;
    QCOMPARE(check.closed, installed ? 1 : 0);
    QCOMPARE(check.presenter.Messages.size(), std::size_t(installed ? 1 : 2));
    if (!installed) {
        QCOMPARE(check.presenter.Messages[1].Text, check.Translation("IDS_UPDATER_03"));
    }
}
