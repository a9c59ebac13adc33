// One online update from end to end on a private copy of the sample installation: the launcher's check
// in this process finds a newer product database and a catalogue that is not installed on a local
// server, downloads and verifies them, unpacks them and hands over to the real updater, which closes
// this launcher, copies the files into place and, told to end by the system, starts the real launcher
// again. The installation then reports the new versions.

#include "UpdateEndToEndTest.h"

#include "LauncherSession.h"
#include "MessageBoxes.h"
#include "Program.h"
#include "TestHttpServer.h"
#include "dlgAbout.h"
#include "dlgMain.h"

#include "db/DatabasePassword.h"
#include "db/SqlDatabase.h"
#include "ini/IniFile.h"
#include "ipc/WindowClass.h"
#include "platform/Folders.h"
#include "platform/LocaleSettings.h"
#include "update/UpdateArchive.h"
#include "update/UpdateSignature.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTest>
#include <QTreeWidget>

#include <csignal>
#include <memory>
#include <sys/types.h>
#include <vector>

using namespace kvx;
using namespace kvx::test;

namespace {

constexpr int kStepTimeoutMs = 60000;
const QString kNewCatalogue = QStringLiteral("756");
const QString kNewCatalogueVersion = QStringLiteral("20261201");

// Answers Yes to every question and keeps what was shown.
class TYesPresenter : public TMessagePresenter {
public:
    bool Present(QWidget*, TMessageKind kind, const QString&, const QString& text) override {
        Shown.push_back({kind, text});
        return true;
    }
    std::vector<std::pair<TMessageKind, QString>> Shown;
};

QByteArray ReadFile(const QString& file) {
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

bool CopyFolder(const QString& from, const QString& to) {
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(file);
        if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !QFile::copy(file, target) ||
            !QFile::setPermissions(target, QFile(file).permissions())) {
            return false;
        }
    }
    return true;
}

// The running processes of one program file, found through /proc (a zombie has no program any more).
std::vector<pid_t> ProcessesOf(const QString& program) {
    std::vector<pid_t> found;
    const QString target = QFileInfo(program).canonicalFilePath();
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const pid_t pid = entry.toInt(&number);
        if (number && QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(entry)) == target) {
            found.push_back(pid);
        }
    }
    return found;
}

void SetIni(const QString& file, const char* section, const char* key, const QString& value) {
    TIniFile ini;
    ini.Load(file.toStdString());
    ini.Set(section, key, value.toStdString());
    ini.Save(file.toStdString());
}

// Archives `file` under its own name and publishes the archive and its signature at `path`; `binding`
// gets the lines that bind the archive to the version-control file, under `item`.
bool Publish(TTestHttpServer& server, const QString& path, const QString& file, const QString& workFolder,
             const QByteArray& secretKey, const char* item, QString& binding) {
    const QString archive = workFolder + QLatin1Char('/') + QFileInfo(path).fileName();
    QString error;
    if (!WriteUpdateArchive(archive, {{QString(), file}}, error)) {
        qWarning() << "archive" << archive << error;
        return false;
    }
    const QByteArray signature = SignFile(archive, secretKey, error);
    if (signature.isEmpty()) {
        qWarning() << "signature" << archive << error;
        return false;
    }
    const QByteArray bytes = ReadFile(archive);
    server.SetRoute(path, TTestRoute(bytes));
    server.SetRoute(path + QStringLiteral(".sig"), TTestRoute(signature));
    binding =
        QStringLiteral("%1Size=%2\r\n%1SHA256=%3\r\n")
            .arg(QLatin1String(item))
            .arg(bytes.size())
            .arg(QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()));
    return true;
}

} // namespace

void TUpdateEndToEndTest::cleanup() {
    // Whatever happened, no program of the private installation outlives the test.
    for (const char* name : {"Updater", "Mirelta"}) {
        for (const pid_t pid : ProcessesOf(root_ + QStringLiteral("/program/") + QLatin1String(name))) {
            ::kill(pid, SIGKILL);
        }
    }
}

void TUpdateEndToEndTest::updateAndRestart() {
    // The private installation: the program folder anywhere, the settings where the launcher looks.
    const QString program = root_ + QStringLiteral("/program");
    const QString settings = QString::fromStdString(SettingsFolder());
    QVERIFY(settings.startsWith(root_));
    QVERIFY(CopyFolder(QStringLiteral(KVX_INSTALL_TREE "/program"), program));
    QVERIFY(CopyFolder(QStringLiteral(KVX_INSTALL_TREE "/settings"), settings));
    const QString iniFile = settings + QStringLiteral("Mirelta.ini");
    const QString catalogues = settings + QStringLiteral("Catalogues");
    QVERIFY(!QFileInfo::exists(catalogues + QLatin1Char('/') + kNewCatalogue));

    TTestHttpServer server;
    QVERIFY(server.IsListening());
    const QString serverUrl = server.Url(QStringLiteral("/")).toString();
    SetIni(iniFile, "Updates", "bAutoCheck", QStringLiteral("1"));
    SetIni(iniFile, "Updates", "Server", serverUrl);
    SetIni(iniFile, "Updates", "PublicKey",
           QString::fromLatin1(ReadFile(QStringLiteral(KVX_SIGNING_FIXTURES "/test-signing.pub")).trimmed()));
    SetIni(iniFile, "Catalogue", "sPath", catalogues);
    const QByteArray secretKey = ReadFile(QStringLiteral(KVX_SIGNING_FIXTURES "/test-signing.key"));
    QVERIFY(!secretKey.isEmpty());

    // A newer product database: the installed one with a higher version where the engine reads it.
    const QString work = root_ + QStringLiteral("/server");
    QVERIFY(QDir().mkpath(work + QStringLiteral("/catalogue")));
    const QString newDatabase = work + QStringLiteral("/Data.kv4");
    QVERIFY(QFile::copy(program + QStringLiteral("/Data/Data.kv4"), newDatabase));
    QString newDatabaseVersion;
    {
        SqlDatabase db;
        QVERIFY(db.OpenReadWrite(newDatabase.toStdString(), DatabasePasswordSetting()));
        auto info = db.Prepare("SELECT Major FROM Info LIMIT 1");
        QVERIFY(info && info->Step() == SqlStatement::StepResult::Row);
        const int major = info->ColumnInt(0) + 1;
        info.reset();
        QVERIFY(db.Execute("UPDATE Info SET Major = " + std::to_string(major) +
                           ", Minor = 2, Release = 3, Build = 4"));
        newDatabaseVersion = QStringLiteral("%1.2.3.4").arg(major);
        // It brings the prices of the new catalogue's country; without them the engine refuses it.
        for (const char* table : {"InverterCabinets", "PowerModules", "BatteryKB", "BatteryCabinets",
                                  "BatteryChargers", "Splitters", "Covers"}) {
            QVERIFY2(db.Execute(std::string("ALTER TABLE ") + table +
                                " ADD COLUMN RefPrice_756 REAL; UPDATE " + table +
                                " SET RefPrice_756 = RefPrice_380"),
                     table);
        }
    }
    // A catalogue that is not installed: catalogue 380's database under the new code and date.
    const QString newCatalogue = work + QStringLiteral("/catalogue/Catalogue.kv4");
    QVERIFY(QFile::copy(catalogues + QStringLiteral("/380/Catalogue.kv4"), newCatalogue));
    {
        SqlDatabase db;
        QVERIFY(db.OpenReadWrite(newCatalogue.toStdString(), ""));
        QVERIFY(db.Execute("UPDATE Info SET Version = '" + kNewCatalogueVersion.toStdString() +
                           "', Code = '" + kNewCatalogue.toStdString() + "'"));
    }
    QString databaseBinding;
    QString catalogueBinding;
    QVERIFY(Publish(server, QStringLiteral("/files/Data.kv4.Z"), newDatabase, work, secretKey, "Database",
                    databaseBinding));
    QVERIFY(Publish(server, QStringLiteral("/files/%1/Catalogue.kv4.Z").arg(kNewCatalogue), newCatalogue,
                    work + QStringLiteral("/catalogue"), secretKey, "Catalogue", catalogueBinding));
    const QString versionControl = work + QStringLiteral("/VersionControl.txt");
    {
        QFile out(versionControl);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(
            QStringLiteral("[MAIN]\r\nDatabaseVersion=%1\r\nDatabaseLink=%2\r\n%6CataloguesLink=%3\r\n"
                           "[CATALOGUES_LIST]\r\nNew=%4\r\n[%4]\r\nCatalogueVersion=%5\r\n%7")
                .arg(newDatabaseVersion, server.Url(QStringLiteral("/files/Data.kv4.Z")).toString(),
                     server.Url(QStringLiteral("/files/")).toString() + QStringLiteral("%s/Catalogue.kv4.Z"),
                     kNewCatalogue, kNewCatalogueVersion, databaseBinding, catalogueBinding)
                .toUtf8());
    }
    QString error;
    const QByteArray versionControlSignature = SignFile(versionControl, secretKey, error);
    QVERIFY2(!versionControlSignature.isEmpty(), qPrintable(error));
    server.SetRoute(QStringLiteral("/Updates/Korvexa/0/VersionControl.txt"),
                    TTestRoute(ReadFile(versionControl)));
    server.SetRoute(QStringLiteral("/Updates/Korvexa/0/VersionControl.txt.sig"),
                    TTestRoute(versionControlSignature));

    // The launcher on the private installation, with the update check its program gives it.
    TLauncherEnvironment environment = DefaultLauncherEnvironment();
    environment.ProgramFolder = program.toStdString() + "/";
    environment.ExecutableFile = (program + QStringLiteral("/Mirelta")).toStdString();
    const QString updateBase = QString::fromStdString(environment.UpdateFoldersBase);
    QVERIFY(updateBase.startsWith(root_));
    TYesPresenter presenter;
    // What the failure needs to be understood: what the server saw, what the launcher said.
    const auto report = qScopeGuard([&] {
        if (QTest::currentTestFailed()) {
            for (const TTestRequest& request : server.Requests()) {
                qWarning() << "request" << request.Method << request.Path;
            }
            for (const auto& [kind, text] : presenter.Shown) {
                qWarning() << "message" << static_cast<int>(kind) << text;
            }
        }
    });
    {
        auto window = std::make_unique<TFrmMireltaMain>(environment, presenter);
        QVERIFY(window->IsEngineReady());
        AttachUpdateCheck(*window, presenter);
        window->show();
        // Check, question, download, unpack, the updater started; the window closes for it. A second
        // message can only be a failure, after which the window stays.
        QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible() || presenter.Shown.size() > 1, kStepTimeoutMs);
        QCOMPARE(presenter.Shown.size(), std::size_t{1});
        QCOMPARE(presenter.Shown[0].first, TMessageKind::mkQuestion);
    } // the launcher's process would end here: its socket and databases go with the window

    // The updater copies the files into place while its window shows the outcome.
    const QString updater = program + QStringLiteral("/Updater");
    const QString installedCatalogue =
        catalogues + QLatin1Char('/') + kNewCatalogue + QStringLiteral("/Catalogue.kv4");
    const QByteArray newDatabaseBytes = ReadFile(newDatabase);
    QTRY_VERIFY_WITH_TIMEOUT(ReadFile(program + QStringLiteral("/Data/Data.kv4")) == newDatabaseBytes &&
                                 ReadFile(installedCatalogue) == ReadFile(newCatalogue),
                             kStepTimeoutMs);
    QVERIFY(!ProcessesOf(updater).empty());
    QVERIFY(!TWindowClassServer::FindWindow());

    // Told to end by the system, the updater closes as its close box would: it starts the launcher.
    for (const pid_t pid : ProcessesOf(updater)) {
        QCOMPARE(::kill(pid, SIGTERM), 0);
    }
    QTRY_VERIFY_WITH_TIMEOUT(ProcessesOf(updater).empty(), kStepTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(TWindowClassServer::FindWindow(), kStepTimeoutMs);
    QVERIFY(!ProcessesOf(program + QStringLiteral("/Mirelta")).empty());
    QVERIFY(TWindowClassServer::PostQuit() >= 1);
    QTRY_VERIFY_WITH_TIMEOUT(!TWindowClassServer::FindWindow() &&
                                 ProcessesOf(program + QStringLiteral("/Mirelta")).empty(),
                             kStepTimeoutMs);

    // The restarted launcher removed the downloads, and nothing ever went to the shared temporary folder.
    QCOMPARE(QDir(updateBase).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList());
    QCOMPARE(QDir(root_ + QStringLiteral("/tmp"))
                 .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList());

    // The installation now reports the new product database and, once chosen, the new catalogue.
    SetIni(iniFile, "Updates", "bAutoCheck", QStringLiteral("0"));
    SetIni(iniFile, "Catalogue", "sCode", kNewCatalogue);
    TFrmMireltaMain window(environment, presenter);
    QVERIFY(window.IsEngineReady());
    TFrmAbout about(window.Session(), &window);
    auto* modules = about.findChild<QTreeWidget*>(QStringLiteral("lvModules"));
    QVERIFY(modules != nullptr);
    QMap<QString, QStringList> rows;
    for (int row = 0; row < modules->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = modules->topLevelItem(row);
        rows[item->text(0)] = {item->text(1), item->text(2)};
    }
    QCOMPARE(rows.value(QStringLiteral("Data.kv4")),
             (QStringList{newDatabaseVersion, QDir::toNativeSeparators(program + QStringLiteral("/Data"))}));
    QCOMPARE(rows.value(QStringLiteral("Catalogue.kv4")),
             (QStringList{QString::fromStdString(CatalogueDateText(kNewCatalogueVersion.toStdString(),
                                                                   FormatSettingsFromSystemLocale())),
                          QDir::toNativeSeparators(catalogues + QLatin1Char('/') + kNewCatalogue)}));
}
