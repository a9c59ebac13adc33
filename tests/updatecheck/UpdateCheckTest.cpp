/*
 * Drives the whole update check against a local HTTP server. TCheck builds launcher settings in a
 * temporary folder, serves the version-control file and its ".sig" signature, and swaps
 * downloading, reading the product database's version and starting programs for recorders. Each
 * case can then see what was fetched, where it was written, what was started with which arguments
 * and which messages the user saw. Offer builds a version-control file binding every offered file
 * to its size and SHA-256, and cases alter it, its signature or the served bytes to reach each
 * TUpdateCheckResult. TUpdateCheck is built inside Run, so settings must be changed before calling
 * it.
 */
#include "UpdateCheckTest.h"

#include "LauncherSettings.h"
#include "MessageBoxes.h"
#include "TestHttpServer.h"
#include "UpdateCheck.h"

#include "base/BuildConstants.h"
#include "base/Format.h"
#include "lang/Languages.h"
#include "platform/Folders.h"
#include "update/UpdateSignature.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <vector>

using namespace kvx;
using kvx::test::TTestHttpServer;
using kvx::test::TTestRoute;

// Declared metatypes let these types be QTest data columns read with QFETCH.
Q_DECLARE_METATYPE(kvx::TUpdateCheckResult)
Q_DECLARE_METATYPE(kvx::TMessageKind)
Q_DECLARE_METATYPE(kvx::TDownloadFailure)
Q_DECLARE_METATYPE(kvx::test::TTestRoute)

namespace {

// The same path VersionControlUrl(server, 0) adds below the server's address.
constexpr char VersionControlPath[] = "/Updates/Korvexa/0/VersionControl.txt";

struct TShownMessage {
    TMessageKind Kind;
    QString Caption;
    QString Text;
};

class TRecordingPresenter : public TMessagePresenter {
public:
    // Every message is recorded, and a question gets Answer, so a case can decline by setting it
    // to false.
    bool Present(QWidget*, TMessageKind kind, const QString& caption, const QString& text) override {
        Messages.push_back({kind, caption, text});
        return Answer;
    }

    std::vector<TShownMessage> Messages;
    bool Answer = true;
};

// A missing file reads as "(missing)", so it never compares equal to empty expected content.
QByteArray ReadFile(const QString& file) {
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("(missing)");
}

void WriteFile(const QString& file, const QByteArray& bytes) {
    // The folder is everything before the last '/', made before the file is opened.
    QDir().mkpath(file.left(file.lastIndexOf(QLatin1Char('/'))));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(bytes);
}

QByteArray LittleEndian32(qint32 value) {
    QByteArray bytes;
    for (int i = 0; i < 4; ++i) {
        bytes += static_cast<char>((quint32(value) >> (8 * i)) & 0xFF);
    }
    return bytes;
}

// An update archive holding one file of that name and content, at the top.
QByteArray Archive(const QString& name, const QByteArray& content) {
    // qCompress puts the unpacked size in front of a plain zlib stream.
    const QByteArray packed = qCompress(content).mid(4);
    const QByteArray nameBytes = name.toUtf8();
    // A leading zero byte is an empty folder name, so the file lies at the top of the archive.
    return QByteArray(1, '\0') + char(nameBytes.size()) + nameBytes + LittleEndian32(qint32(content.size())) +
           LittleEndian32(qint32(packed.size())) + packed;
}

QByteArray Sha256(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// The files the server offers, by the name of their link.
struct TOfferedFiles {
    QByteArray Setup = Archive(QStringLiteral("Setup.bin"), "installer");
    QByteArray Ups = Archive(QStringLiteral("Ups.kv4"), "new product database");
    // Devices is served as a plain file and passes through unpacking untouched.
    QByteArray Devices = "devices, not an archive";
    QByteArray Catalogue = Archive(QStringLiteral("Catalogue.kv4"), "new catalogue");

    // By local file name, as the downloader would leave them.
    std::map<QString, QByteArray> ByName() const {
        // Catalogue 250 arrives as 250.Z, named after its id.
        return {{"Setup.Z", Setup}, {"Ups.Z", Ups}, {"Devices.kv4", Devices}, {"250.Z", Catalogue}};
    }
};

// E.g. Binding("Program", bytes) gives "ProgramSize=N\r\nProgramSHA256=<hex>\r\n" for the bytes'
// size N.
QByteArray Binding(const char* item, const QByteArray& bytes) {
    return QByteArray(item) + "Size=" + QByteArray::number(bytes.size()) + "\r\n" + item +
           "SHA256=" + Sha256(bytes) + "\r\n";
}

// What the server offers: newer data files and a catalogue that is not installed, each bound to its size
// and SHA-256; a newer program only when asked.
QByteArray Offer(const QString& programVersion, const TOfferedFiles& files = {},
                 const QString& databaseLink = "http://d.example/db/Ups.Z") {
    // Against the installed versions set in TCheck, DatabaseVersion 3.1 and DevicesVersion 2.1 are
    // newer and catalogue 250 is not installed; "%s" stays in the links, and the check turns it
    // into the catalogue id, as in ".../cat/250.Z".
    return QStringLiteral("[MAIN]\r\n"
                          "ProgramVersion=%1\r\nProgramLink=http://p.example/prog/Setup.Z\r\n"
                          "DatabaseVersion=3.1\r\nDatabaseLink=%2\r\n"
                          "DevicesVersion=2.1\r\nDevicesLink=http://d.example/dev/Devices.kv4\r\n"
                          "CataloguesLink=http://c.example/cat/%s.Z\r\n"
                          "PricelistsLink=http://c.example/pl/%s.Z\r\n")
               .arg(programVersion, databaseLink)
               .toUtf8() +
           Binding("Program", files.Setup) + Binding("Database", files.Ups) +
           Binding("Devices", files.Devices) + "[CATALOGUES_LIST]\r\nItem1=250\r\n[250]\r\n" +
           Binding("Catalogue", files.Catalogue);
}

// The database version and catalogue 380 equal the installed ones.
const QByteArray NothingNewer = "[MAIN]\r\nProgramVersion=4.1.1.9999\r\nDatabaseVersion=3.0\r\n"
                                "[CATALOGUES_LIST]\r\nA=380\r\n[380]\r\nCatalogueVersion=20240101\r\n";

// A launcher with its settings, a server holding the version-control file, and stand-ins for the
// downloader, the product database's version and starting programs.
class TCheck {
public:
    TCheck() {
        languages.LoadLanguageFile(KVX_LANGUAGE_FILE);
        GenerateSigningKeyPair(publicKey, secretKey);
        settings.Server = server.Url(QStringLiteral("/")).toString();
        settings.PublicKey = publicKey;
        settings.TempBase = dir.filePath(QStringLiteral("cache/Updates/"));
        settings.ProgramFolder = dir.filePath(QStringLiteral("program/"));
        settings.CataloguesFolder = dir.filePath(QStringLiteral("settings/Catalogues/"));
        settings.LanguageFile = dir.filePath(QStringLiteral("program/Lang/Languages.xml"));
        settings.LanguageId = QStringLiteral("ENG");
        installed.Executable = {4, 1, 1, 2014};
        installed.DbMain = {3, 0, 0, 0};
        installed.DbDevices = {2, 0, 0, 0};
        installed.Catalogues = {{"380", "20240101", "20240101"}};
        // Served starts as the bound files; a case may overwrite one entry to deliver other bytes
        // than those bound.
        served = files.ByName();
    }

    // The text is written to a file, since SignFile signs files.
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
        // A null signature sets no ".sig" route, so the signature cannot be fetched.
        if (!signature.isNull()) {
            route.Body = signature;
            server.SetRoute(QLatin1String(VersionControlPath) + QStringLiteral(".sig"), route);
        }
    }

    TUpdateCheckResult Run() {
        TMessageBoxes boxes(presenter, languages);
        // The last argument counts the requests to close the launcher.
        TUpdateCheck check(settings, installed, boxes, languages, nullptr, [this] { ++closed; });
        // The downloader leaves what the server sent, as if every check it makes had passed.
        check.Services.Download = [this, &check](const TUpdateDownloads& files, const QByteArray& key,
                                                 qint64) {
            ++downloads;
            // The folder is taken and its privacy checked while the download runs, that is while
            // the check's folder exists.
            folder = check.TempFolder();
            folderPrivate = IsPrivateFolder(folder, folderReason);
            for (const TUpdateDownload& file : files) {
                remote << file.Url;
                local << file.LocalFile;
                // Each file gets the bytes served under its local name.
                WriteFile(file.LocalFile, served[QFileInfo(file.LocalFile).fileName()]);
            }
            downloadKey = key;
            return outcome;
        };
        check.Services.ReadDatabaseVersion = [this](const QString& file, TInfoVersion& version) {
            databaseAsked = file;
            version = databaseVersion;
            return databaseReadable;
        };
        check.Services.StartProgram = [this](const QString& program, const QStringList& arguments) {
            started.push_back({program, arguments});
            return startResult;
        };
        const TUpdateCheckResult result = check.Run();
        // The folder is read again after the run, as some runs end without downloading.
        folder = check.TempFolder();
        return result;
    }

    QString Translation(const char* id) const { return QString::fromStdString(languages.GetTranslation(id)); }
    // A message of the tables below: a translation's id, and after "|" what it names.
    QString Expected(const QString& message) const {
        const QStringList parts = message.split(u'|');
        const std::string text = languages.GetTranslation(parts[0].toStdString());
        // E.g. "IDS_CONTAINER_26|Ups.Z" gives that translation with "Ups.Z" put in.
        return QString::fromStdString(parts.size() > 1 ? FormatText(text, {parts[1].toStdString()}) : text);
    }
    // The check folders below the base.
    QStringList Folders() const {
        // Hidden folders are listed too, so no check folder escapes.
        return QDir(settings.TempBase).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    QTemporaryDir dir;
    TTestHttpServer server;
    std::string languageId = "ENG";
    TLanguages languages{languageId};
    QByteArray publicKey;
    QByteArray secretKey;
    TUpdateCheckSettings settings;
    TInstalledVersion installed;
    TRecordingPresenter presenter;
    TOfferedFiles files;
    std::map<QString, QByteArray> served;

    TDownloadOutcome outcome{DownloadSucceeded, TDownloadFailure::dfNone, QString()};
    int downloads = 0;
    QString folder;
    bool folderPrivate = false;
    QString folderReason;
    QStringList remote;
    QStringList local;
    QByteArray downloadKey;
    // It matches the offered DatabaseVersion, so a data update installs by default.
    TInfoVersion databaseVersion{3, 1, 0, 0};
    bool databaseReadable = true;
    QString databaseAsked;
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
    // Blanks around the address are ignored and a path below it is kept.
    QTest::newRow("https below a path") << " https://u.example:8443/base/ "
                                        << "https://u.example:8443/base/Updates/Korvexa/0/VersionControl.txt";
    QTest::newRow("none") << ""
                          << "";
    // Only http and https addresses count; anything else, or nothing, gives an empty URL.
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
        // With no usable server nothing is requested and not even the base folder is made.
        QCOMPARE(check.Run(), TUpdateCheckResult::ucNoServer);
        QVERIFY(check.server.Requests().empty());
        QVERIFY(!QFileInfo::exists(check.settings.TempBase));
    }
}

void TUpdateCheckTest::settingsKeys_data() {
    QTest::addColumn<QByteArray>("updates");
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("key");
    QTest::addColumn<qint64>("maxSizeMB");
    // Section and key names match in any letter case, and values are trimmed.
    QTest::newRow("all, any letter case")
        << QByteArray("[UPDATES]\r\nbAutoCheck=1\r\nserver = https://u.example \r\npublickey= abc= \r\n"
                      "maxupdatesizemb=300\r\n")
        << "https://u.example"
        << "abc=" << qint64(300);
    QTest::newRow("none: no server, the built-in key, 2 GiB")
        << QByteArray("[Updates]\r\nbAutoCheck=1\r\n") << "" << QString::fromLatin1(kDefaultUpdatePublicKey)
        << qint64(2048);
    // An empty PublicKey stays empty instead of taking the built-in key, and a limit of 0 falls
    // back to 2048 MB.
    QTest::newRow("key emptied, a limit that is no size")
        << QByteArray("[Updates]\r\nPublicKey=\r\nMaxUpdateSizeMB=0\r\n") << ""
        << "" << qint64(2048);
}

void TUpdateCheckTest::settingsKeys() {
    QFETCH(QByteArray, updates);
    QFETCH(QString, server);
    QFETCH(QString, key);
    QFETCH(qint64, maxSizeMB);
    QTemporaryDir dir;
    TLauncherSetupData setup;
    setup.SetupFile = dir.filePath(QStringLiteral("Mirelta.ini")).toStdString();
    WriteFile(QString::fromStdString(setup.SetupFile), updates + "[Misc]\r\niOemId=0\r\n");
    ReadSetupFile(setup); // false without a catalogue folder; the keys are read all the same
    QCOMPARE(QString::fromStdString(setup.UpdateServer), server);
    QCOMPARE(QString::fromStdString(setup.UpdatePublicKey), key);
    QCOMPARE(qint64(setup.UpdateMaxSizeMB), maxSizeMB);
}

void TUpdateCheckTest::versionControlFile_data() {
    QTest::addColumn<QString>("signature"); // "maker", "other key", "other text", "garbage", "none"
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("keyConfigured");
    QTest::addColumn<kvx::TUpdateCheckResult>("result");
    const QByteArray offer = Offer(QStringLiteral("4.1.1"));
    // Every signature failure, and a missing key, gives ucNotVerified with no message shown.
    QTest::newRow("unsigned") << "none" << offer << true << TUpdateCheckResult::ucNotVerified;
    QTest::newRow("signed with another key")
        << "other key" << offer << true << TUpdateCheckResult::ucNotVerified;
    QTest::newRow("signature of another text")
        << "other text" << offer << true << TUpdateCheckResult::ucNotVerified;
    QTest::newRow("garbage signature") << "garbage" << offer << true << TUpdateCheckResult::ucNotVerified;
    QTest::newRow("no key configured") << "maker" << offer << false << TUpdateCheckResult::ucNotVerified;
    // An empty file or one byte over MaxVersionControlSize counts as not reached.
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
        // A valid signature by the maker's key, but made over NothingNewer.
        check.ServeSigned(text, check.Sign(NothingNewer, check.secretKey));
    } else if (signature == "garbage") {
        check.ServeSigned(text, "bm90IGEgc2lnbmF0dXJl");
    } else {
        check.ServeSigned(text, QByteArray());
    }
    if (!keyConfigured) {
        // The served signature is the maker's own, so only the missing key fails it.
        check.settings.PublicKey.clear();
    }

    QCOMPARE(check.Run(), result);
    QVERIFY(check.presenter.Messages.empty());
    QCOMPARE(check.downloads, 0);
    QVERIFY(check.started.empty());
    // The check's folder went with everything in it, the version-control file first.
    QVERIFY(!check.folder.isEmpty());
    QVERIFY(!QFileInfo::exists(check.folder));
    QVERIFY(check.Folders().isEmpty());
}

void TUpdateCheckTest::boundedCheck_data() {
    QTest::addColumn<TTestRoute>("route");
    // Larger than any version-control file, with no length to refuse it by.
    TTestRoute endless{QByteArray(4 * 1024 * 1024, ';')};
    endless.NoContentLength = true;
    // A byte every 100 ms: never silent long enough for a transfer timeout, and a minute for the file.
    TTestRoute dribbling{Offer(QStringLiteral("4.1.1"))};
    dribbling.ChunkSize = 1;
    dribbling.ChunkDelayMs = 100;
    QTest::newRow("endless version-control file") << endless;
    QTest::newRow("dribbling server") << dribbling;
}

void TUpdateCheckTest::boundedCheck() {
    QFETCH(TTestRoute, route);
    TCheck check;
    // With 500 ms to finish, the dribbling offer of several hundred bytes at ten bytes a second
    // cannot arrive in time.
    check.settings.DeadlineMs = 500;
    check.server.SetRoute(QLatin1String(VersionControlPath), route);
    // The signature is correct for the body, so only size and time can fail the check.
    check.server.SetRoute(QLatin1String(VersionControlPath) + QStringLiteral(".sig"),
                          {check.Sign(route.Body, check.secretKey)});
    QCOMPARE(check.Run(), TUpdateCheckResult::ucNotReached);
    QVERIFY(check.presenter.Messages.empty());
    QVERIFY(check.Folders().isEmpty());
}

void TUpdateCheckTest::declined() {
    TCheck check;
    check.Serve(Offer(QStringLiteral("5.0")));
    // The offered program 5.0 is newer than the installed 4.1.1, so the user is asked.
    check.presenter.Answer = false;
    QCOMPARE(check.Run(), TUpdateCheckResult::ucDeclined);
    QCOMPARE(check.presenter.Messages.size(), std::size_t(1));
    const TShownMessage& question = check.presenter.Messages[0];
    QCOMPARE(question.Kind, TMessageKind::mkQuestion);
    QCOMPARE(question.Caption, check.Translation("IDS_COMMON_52"));
    QVERIFY(!check.Translation("IDS_CONTAINER_14").isEmpty());
    // The translation is checked non-empty so the compare cannot pass on two empty texts.
    QCOMPARE(question.Text, check.Translation("IDS_CONTAINER_14") + QStringLiteral("\r\n"));
    QCOMPARE(check.downloads, 0);
    // Declining fetches nothing beyond the version-control file and its signature.
    QCOMPARE(check.server.RequestedPaths("GET").size(), 2); // the file and its signature, nothing else
}

void TUpdateCheckTest::offerRefused_data() {
    QTest::addColumn<QByteArray>("offer");
    QTest::addColumn<qint64>("maxUpdateSize");
    QTest::addColumn<QString>("message"); // the translation's id, and what it names after "|"

    const TOfferedFiles files;
    const QByteArray offer = Offer(QStringLiteral("4.1.1"), files);
    const qint64 enough = DefaultMaxUpdateSize;
    QTest::newRow("link escaping the folder")
        << Offer(QStringLiteral("4.1.1"), files, QStringLiteral("http://d.example/db/..")) << enough
        << "IDS_CONTAINER_27|http://d.example/db/..";
    // The escape character must reach the message written as the text "\x1b", never as the raw
    // character.
    QTest::newRow("link with a control character")
        << Offer(QStringLiteral("4.1.1"), files, QStringLiteral("http://d.example/db/\x1b[2J/..")) << enough
        << "IDS_CONTAINER_27|http://d.example/db/\\x1b[2J/..";
    QTest::newRow("archive without its size")
        << QByteArray(offer).replace("\r\nDatabaseSize=", "\r\nDatabaseLength=") << enough
        << "IDS_CONTAINER_27|http://d.example/db/Ups.Z";
    QTest::newRow("catalogue archive without its SHA-256")
        << QByteArray(offer).replace("CatalogueSHA256=", "CatalogueMD5=") << enough
        << "IDS_CONTAINER_27|http://c.example/cat/250.Z";
    TOfferedFiles large;
    large.Devices = QByteArray(1536 * 1024, 'd');
    // 1.5 MiB of devices against a limit of 1 MiB; the message names the limit in MiB, so "1".
    QTest::newRow("more than an update may bring")
        << Offer(QStringLiteral("4.1.1"), large) << qint64(1024 * 1024) << "IDS_CONTAINER_28|1";
}

void TUpdateCheckTest::offerRefused() {
    QFETCH(QByteArray, offer);
    QFETCH(qint64, maxUpdateSize);
    QFETCH(QString, message);

    TCheck check;
    check.Serve(offer);
    // MaxUpdateSize is in bytes; the other rows use DefaultMaxUpdateSize.
    check.settings.MaxUpdateSize = maxUpdateSize;
    QCOMPARE(check.Run(), TUpdateCheckResult::ucRefused);
    // Said before the user is asked, and nothing asked, fetched or started after it.
    QCOMPARE(check.presenter.Messages.size(), std::size_t(1));
    QCOMPARE(check.presenter.Messages[0].Kind, TMessageKind::mkError);
    QCOMPARE(check.presenter.Messages[0].Text, check.Expected(message));
    QCOMPARE(check.downloads, 0);
    QVERIFY(check.started.empty());
    QVERIFY(check.Folders().isEmpty());
}

void TUpdateCheckTest::downloadOutcome_data() {
    QTest::addColumn<int>("exitValue");
    QTest::addColumn<kvx::TDownloadFailure>("failure");
    QTest::addColumn<QString>("message"); // "" for none
    QTest::addColumn<kvx::TMessageKind>("kind");
    const QString archive = QStringLiteral("http://d.example/db/Ups.Z");
    QTest::newRow("cancelled") << 2 << TDownloadFailure::dfNone << "IDS_CONTAINER_22"
                               << TMessageKind::mkInformation;
    QTest::newRow("network failed") << 3 << TDownloadFailure::dfTransfer << "IDS_CONTAINER_21"
                                    << TMessageKind::mkError;
    // Not the same words as a network failure: the file is named, and nothing was installed.
    QTest::newRow("not the signed file")
        << 3 << TDownloadFailure::dfVerification << "IDS_CONTAINER_26|Ups.Z" << TMessageKind::mkError;
    // An outcome that never ended shows no message beyond the question.
    QTest::newRow("never ended") << 0 << TDownloadFailure::dfNone << "" << TMessageKind::mkError;
}

void TUpdateCheckTest::downloadOutcome() {
    QFETCH(int, exitValue);
    QFETCH(kvx::TDownloadFailure, failure);
    QFETCH(QString, message);
    QFETCH(kvx::TMessageKind, kind);

    TCheck check;
    check.Serve(Offer(QStringLiteral("4.1.1")));
    check.outcome = {exitValue, failure, QStringLiteral("http://d.example/db/Ups.Z")};
    QCOMPARE(check.Run(), TUpdateCheckResult::ucDownloadFailed);
    QCOMPARE(check.downloads, 1);
    // The question comes first, then at most one message about the outcome.
    QCOMPARE(check.presenter.Messages.size(), std::size_t(message.isEmpty() ? 1 : 2));
    QCOMPARE(check.presenter.Messages[0].Kind, TMessageKind::mkQuestion);
    if (!message.isEmpty()) {
        QCOMPARE(check.presenter.Messages[1].Kind, kind);
        QCOMPARE(check.presenter.Messages[1].Text, check.Expected(message));
    }
    QVERIFY(check.started.empty());
    QCOMPARE(check.closed, 0);
    // Nothing was installed, and nothing of the check is left.
    QVERIFY(check.Folders().isEmpty());
}

void TUpdateCheckTest::checkFolder() {
    TCheck check;
    check.Serve(Offer(QStringLiteral("4.1.1")));
    // The first run is cancelled, so its folder must go; the second installs and its folder stays.
    check.outcome.ExitValue = DownloadCancelled;
    QCOMPARE(check.Run(), TUpdateCheckResult::ucDownloadFailed);
    const QString first = check.folder;
    check.outcome.ExitValue = DownloadSucceeded;
    QCOMPARE(check.Run(), TUpdateCheckResult::ucInstalled);
    const QString second = check.folder;

    // Each check downloads into a new folder of its own, below the user's base, closed to everyone else.
    QVERIFY(first != second);
    for (const QString& folder : {first, second}) {
        // cleanPath drops TempBase's trailing '/', which is added back before comparing.
        QVERIFY2(folder.startsWith(QDir::cleanPath(check.settings.TempBase) + u'/'), qPrintable(folder));
    }
    QVERIFY2(check.folderPrivate, qPrintable(check.folderReason));
    // The one the updater takes over stays, and is the one it is told of.
    QVERIFY(!QFileInfo::exists(first));
    QVERIFY(QFileInfo(second).isDir());
    QCOMPARE(check.Folders().size(), 1);
    // The updater's first argument names the folder that stays.
    QCOMPARE(check.started.at(0).second.at(0), "/SP=\"" + second + "\"");
}

void TUpdateCheckTest::foreignBase() {
    if (::geteuid() != 0) {
        QSKIP("only the system administrator can hand a folder to another user");
    }
    TCheck check;
    check.Serve(Offer(QStringLiteral("4.1.1")));
    // Made in advance by another user and open to all, with a file planted for the updater.
    const QString base = check.settings.TempBase;
    // A check folder with a file is planted before the base is handed to another user and opened
    // to all.
    WriteFile(base + QStringLiteral("Mirelta-planted0000/Data/Ups.kv4"), "planted");
    QVERIFY(::chmod(QFile::encodeName(base).constData(), 0777) == 0);
    QVERIFY(::chown(QFile::encodeName(base).constData(), 65534, 65534) == 0);
    // The check neither uses such a base nor requests anything, and leaves the planted folder in
    // place.
    QCOMPARE(check.Run(), TUpdateCheckResult::ucNoFolder);
    QVERIFY(check.server.Requests().empty());
    QVERIFY(check.started.empty());
    QCOMPARE(check.Folders(), QStringList{"Mirelta-planted0000"});
}

void TUpdateCheckTest::boundArchives_data() {
    QTest::addColumn<QString>("served");        // what arrives in place of the product database's archive
    QTest::addColumn<QString>("databaseFound"); // the version the unpacked database holds; "" unreadable
    QTest::addColumn<QString>("message");       // "" for none beyond the question

    QTest::newRow("the bound archive") << "bound"
                                       << "3.1.0.0"
                                       << "";
    // Swapped after the downloader checked it, or an older signed release served behind the current
    // version-control file, or another signed archive served at this link: none is the bound one.
    QTest::newRow("another archive than the bound one") << "older"
                                                        << "3.1.0.0"
                                                        << "IDS_CONTAINER_26|Ups.Z";
    // The catalogue's archive is correctly signed, yet it is not the one bound to the database
    // link.
    QTest::newRow("the catalogue's archive at the database's link") << "catalogue"
                                                                    << "3.1.0.0"
                                                                    << "IDS_CONTAINER_26|Ups.Z";
    // Bound, and yet not the version the signed file announced.
    QTest::newRow("a database of another version") << "bound"
                                                   << "3.0.0.0"
                                                   << "IDS_CONTAINER_29|3.1.0.0";
    QTest::newRow("no product database in the archive") << "bound"
                                                        << ""
                                                        << "IDS_CONTAINER_29|3.1.0.0";
}

void TUpdateCheckTest::boundArchives() {
    QFETCH(QString, served);
    QFETCH(QString, databaseFound);
    QFETCH(QString, message);

    TCheck check;
    check.Serve(Offer(QStringLiteral("4.1.1"), check.files));
    if (served == QLatin1String("older")) {
        check.served["Ups.Z"] = Archive(QStringLiteral("Ups.kv4"), "older product database");
    } else if (served == QLatin1String("catalogue")) {
        check.served["Ups.Z"] = check.files.Catalogue;
    }
    // An empty found version means the database cannot be read.
    check.databaseReadable = !databaseFound.isEmpty();
    check.databaseVersion = ParseVersionText(databaseFound.toStdString());

    const bool installs = message.isEmpty();
    QCOMPARE(check.Run(), installs ? TUpdateCheckResult::ucInstalled : TUpdateCheckResult::ucInstallFailed);
    QCOMPARE(check.presenter.Messages.size(), std::size_t(installs ? 1 : 2));
    QCOMPARE(check.started.size(), std::size_t(installs ? 1 : 0));
    QCOMPARE(check.closed, installs ? 1 : 0);
    if (installs) {
        // The folder ends with '/', so names are appended directly; the version is read from
        // Data/Data.kv4.
        QCOMPARE(ReadFile(check.folder + "Data/Ups.kv4"), QByteArray("new product database"));
        QCOMPARE(check.databaseAsked, check.folder + "Data/Data.kv4");
        return;
    }
    QCOMPARE(check.presenter.Messages[1].Kind, TMessageKind::mkError);
    QCOMPARE(check.presenter.Messages[1].Text, check.Expected(message));
    QVERIFY(check.Folders().isEmpty());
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

    QCOMPARE(check.Run(),
             updaterStarts ? TUpdateCheckResult::ucInstalled : TUpdateCheckResult::ucInstallFailed);
    const QString temp = check.folder;
    // Database, devices and then catalogue are fetched in that order, into Data and
    // Catalogues/<id> below the check's folder.
    QCOMPARE(check.remote, (QStringList{"http://d.example/db/Ups.Z", "http://d.example/dev/Devices.kv4",
                                        "http://c.example/cat/250.Z"}));
    QCOMPARE(check.local,
             (QStringList{temp + "Data/Ups.Z", temp + "Data/Devices.kv4", temp + "Catalogues/250/250.Z"}));
    // The downloader gets the configured public key to check the files with.
    QCOMPARE(check.downloadKey, check.publicKey);

    QCOMPARE(check.started.size(), std::size_t(1));
    QCOMPARE(check.started[0].first,
             check.settings.ProgramFolder + QString::fromStdString(UpdaterFileName()));
    const QString program = check.settings.ProgramFolder;
    // Five quoted arguments: the check's folder, the program's Data folder, the catalogues, the
    // language file and the language id.
    QCOMPARE(check.started[0].second,
             (QStringList{"/SP=\"" + temp + "\"", "/DP=\"" + program + "Data/\"",
                          "/CP=\"" + check.settings.CataloguesFolder + "\"",
                          "/LF=\"" + check.settings.LanguageFile + "\"", "/LI=\"ENG\""}));
    QCOMPARE(check.closed, updaterStarts ? 1 : 0);
    QCOMPARE(check.presenter.Messages.size(), std::size_t(updaterStarts ? 1 : 2));
    if (!updaterStarts) {
        QCOMPARE(check.presenter.Messages[1].Kind, TMessageKind::mkError);
        // When the updater cannot start, the user is told and the check's folder is removed.
        QCOMPARE(check.presenter.Messages[1].Text, check.Translation("IDS_UPDATER_03"));
        QVERIFY(check.Folders().isEmpty());
        return;
    }
    // Archives unpacked in place and removed; the other file handed on as it arrived.
    QCOMPARE(ReadFile(temp + "Data/Ups.kv4"), QByteArray("new product database"));
    QVERIFY(!QFileInfo::exists(temp + "Data/Ups.Z"));
    QCOMPARE(ReadFile(temp + "Data/Devices.kv4"), QByteArray("devices, not an archive"));
    QCOMPARE(ReadFile(temp + "Catalogues/250/Catalogue.kv4"), QByteArray("new catalogue"));
}

void TUpdateCheckTest::systemInstallation_data() {
    QTest::addColumn<QString>("programVersion");
    QTest::addColumn<bool>("catalogueNewer");
    QTest::addColumn<bool>("packageNewer"); // the user hears of a newer package
    QTest::addColumn<int>("result");
    QTest::newRow("databases and a catalogue")
        << "4.1.1" << true << true << int(TUpdateCheckResult::ucInstalled);
    QTest::newRow("a program as well") << "4.2" << true << true << int(TUpdateCheckResult::ucInstalled);
    // With nothing newer outside the program folder, the user only hears of the newer package.
    QTest::newRow("databases only") << "4.1.1" << false << true << int(TUpdateCheckResult::ucNothingNewer);
    QTest::newRow("a catalogue only") << "4.1.1" << true << false << int(TUpdateCheckResult::ucInstalled);
}

// A program folder the user may not write: what lies in it waits for the administrator's package, the
// user's catalogues are still installed, and the updater keeps its journal in the user's data folder.
void TUpdateCheckTest::systemInstallation() {
    QFETCH(QString, programVersion);
    QFETCH(bool, catalogueNewer);
    QFETCH(bool, packageNewer);
    QFETCH(int, result);

    TCheck check;
    check.settings.SystemInstallation = true;
    check.settings.UserDataFolder = check.dir.filePath(QStringLiteral("settings/Data"));
    if (!packageNewer) {
        // Versions above every offered one leave nothing newer for the program folder.
        check.installed.Executable = {9, 0, 0, 0};
        check.installed.DbMain = {9, 0, 0, 0};
        check.installed.DbDevices = {9, 0, 0, 0};
    }
    if (!catalogueNewer) {
        // Marks catalogue 250 as installed, so no catalogue is newer.
        check.installed.Catalogues.push_back({"250", "20240101", "20240101"});
    }
    check.Serve(Offer(programVersion, check.files));

    QCOMPARE(int(check.Run()), result);
    const QString temp = check.folder;
    const std::size_t informed = packageNewer ? 1 : 0;
    QVERIFY(check.presenter.Messages.size() >= informed);
    if (packageNewer) {
        QCOMPARE(check.presenter.Messages[0].Kind, TMessageKind::mkInformation);
        QCOMPARE(check.presenter.Messages[0].Text, check.Translation("IDS_PACKAGE_01"));
    }
    if (!catalogueNewer) {
        QCOMPARE(check.presenter.Messages.size(), informed);
        QCOMPARE(check.downloads, 0);
        QVERIFY(check.started.empty());
        return;
    }
    // Only the catalogue is fetched; the databases wait for the package.
    QCOMPARE(check.remote, QStringList{"http://c.example/cat/250.Z"});
    QCOMPARE(check.started.size(), std::size_t(1));
    QCOMPARE(check.started[0].first,
             check.settings.ProgramFolder + QString::fromStdString(UpdaterFileName()));
    // The updater's data folder is the user's own, which the check has made.
    QCOMPARE(check.started[0].second.value(1), "/DP=\"" + check.settings.UserDataFolder + "/\"");
    QVERIFY(QFileInfo(check.settings.UserDataFolder).isDir());
    QCOMPARE(ReadFile(temp + "Catalogues/250/Catalogue.kv4"), QByteArray("new catalogue"));
}

void TUpdateCheckTest::programUpdate_data() {
    QTest::addColumn<QString>("served"); // "bound", "other" (not the bound archive), "broken"
    QTest::addColumn<bool>("installerStarts");
    QTest::addColumn<QString>("message");
    QTest::newRow("installer started") << "bound" << true << "";
    QTest::newRow("installer not started") << "bound" << false << "IDS_UPDATER_03";
    QTest::newRow("not the bound archive") << "other" << true << "IDS_CONTAINER_26|Setup.Z";
    QTest::newRow("broken archive, bound") << "broken" << true << "IDS_UPDATER_03";
}

void TUpdateCheckTest::programUpdate() {
    QFETCH(QString, served);
    QFETCH(bool, installerStarts);
    QFETCH(QString, message);

    TCheck check;
    if (served == QLatin1String("broken")) {
        // Replaced before Serve, so the offer binds these broken bytes and only unpacking fails.
        check.files.Setup = QByteArray("\x05Setup\x09Setup.bin\xff\xff\xff\xff", 20);
        check.served["Setup.Z"] = check.files.Setup;
    } else if (served == QLatin1String("other")) {
        check.served["Setup.Z"] = Archive(QStringLiteral("Setup.bin"), "another installer");
    }
    // Offer is built after the replacement above, so the binding matches what is served.
    check.Serve(Offer(QStringLiteral("4.2"), check.files)); // data updates offered too
    check.startResult = installerStarts;

    const bool installed = message.isEmpty();
    QCOMPARE(check.Run(), installed ? TUpdateCheckResult::ucInstalled : TUpdateCheckResult::ucInstallFailed);
    const QString temp = check.folder;
    // Only the program archive, into the check's folder itself.
    QCOMPARE(check.remote, QStringList{"http://p.example/prog/Setup.Z"});
    QCOMPARE(check.local, QStringList{temp + "Setup.Z"});
    if (served == QLatin1String("bound")) {
        QCOMPARE(check.started.size(), std::size_t(1));
        // The installer starts from the unpacked first entry in the check's folder, with only the
        // language argument.
        QCOMPARE(QDir::cleanPath(check.started[0].first), QDir::cleanPath(temp + "Setup.bin"));
        QCOMPARE(check.started[0].second, QStringList{"/LANG=ENG"});
    } else {
        QVERIFY(check.started.empty());
    }
    QCOMPARE(check.closed, installed ? 1 : 0);
    QCOMPARE(check.presenter.Messages.size(), std::size_t(installed ? 1 : 2));
    if (!installed) {
        QCOMPARE(check.presenter.Messages[1].Text, check.Expected(message));
    }
}
