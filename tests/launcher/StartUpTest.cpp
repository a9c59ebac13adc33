// Start-up of the launcher: the failure of each step, the settings file, the catalogue scan, what the
// engine is given, the named mutex and the quit request.

#include "StartUpTest.h"
#include "LauncherTestSupport.h"

#include "DataModule.h"
#include "LauncherSettings.h"
#include "NamedMutex.h"
#include "dlgMain.h"

#include "base/BuildConstants.h"
#include "db/DatabasePassword.h"
#include "db/SqlDatabase.h"
#include "ipc/StartProgram.h"
#include "ipc/WindowClass.h"
#include "update/UpdateJournal.h"

#include <QFile>
#include <QFrame>
#include <QStandardPaths>
#include <QTest>

#include <dlfcn.h>

using namespace kvx;
using namespace kvx::test;

// Registers TProgram as a metatype so it can serve as a QTest data column and be read back with
// QFETCH; addColumn<TProgram> needs this.
Q_DECLARE_METATYPE(kvx::test::TProgram)

void TStartUpTest::failures_data() {
    // Each row builds an installation from a fixture with one engine build and the code that
    // engine answers. It may edit or remove the settings file, and it names the error the launcher
    // must show.
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<TProgram>("program");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("iniChange"); // section, key, value; or "remove"
    QTest::addColumn<QString>("message");       // empty: the engine is ready

    const QString sample = QStringLiteral("sample");
    const QString configuration = QStringLiteral("Error while loading the configuration.");
    const QString language = QStringLiteral("Language file \"Languages.xml\" not found.");
    const QString init = QStringLiteral("Error initializing the engine.");
    const QString load = QStringLiteral("Error loading the engine.");
    // Answers 0 and 7 both expect a ready engine and no message, while answer 3 in "engine
    // refuses" expects the initialisation error.
    QTest::newRow("ready") << sample << TProgram::pgEngine << 0 << QStringList{} << QString();
    QTest::newRow("ready without prices") << sample << TProgram::pgEngine << 7 << QStringList{} << QString();
    // Every settings-file row ends in the same configuration error, whether the file is gone or
    // one value in it is unusable.
    QTest::newRow("no settings file")
        << sample << TProgram::pgEngine << 0 << QStringList{"remove"} << configuration;
    QTest::newRow("branding variant absent")
        << sample << TProgram::pgEngine << 0 << QStringList{"Misc", "iOemId", ""} << configuration;
    QTest::newRow("branding variant 1")
        << sample << TProgram::pgEngine << 0 << QStringList{"Misc", "iOemId", "1"} << configuration;
    QTest::newRow("catalogue folder missing")
        << sample << TProgram::pgEngine << 0 << QStringList{"Catalogue", "sCode", "123"} << configuration;
    QTest::newRow("catalogues path missing")
        << sample << TProgram::pgEngine << 0 << QStringList{"Catalogue", "sPath", "/no/such/folder"}
        << configuration;
    // A missing language file and one that is not a language file give the same message, so the
    // launcher does not tell them apart to the user.
    QTest::newRow("no language file")
        << sample << TProgram::pgNoLanguageFile << 0 << QStringList{} << language;
    QTest::newRow("not a language file")
        << sample << TProgram::pgBrokenLanguageFile << 0 << QStringList{} << language;
    // This row swaps the whole fixture instead of editing the settings, and uses the
    // installation's normal engine.
    QTest::newRow("no valid catalogue")
        << QStringLiteral("no-valid-catalogue") << TProgram::pgEngine << 0 << QStringList{}
        << QStringLiteral("Error while loading the Product Catalogue database.");
    // A missing engine library and a file that is not a library both fail at loading, before any
    // initialisation is tried.
    QTest::newRow("no engine library") << sample << TProgram::pgNoEngine << 0 << QStringList{} << load;
    QTest::newRow("not a library") << sample << TProgram::pgBrokenEngine << 0 << QStringList{} << load;
    QTest::newRow("engine refuses") << sample << TProgram::pgEngine << 3 << QStringList{} << init;
    // The bare engine build lacks InitializeForArvenor, so loading succeeds but initialisation
    // cannot happen.
    QTest::newRow("engine without initialisation")
        << sample << TProgram::pgBareEngine << 0 << QStringList{} << init;
}

void TStartUpTest::failures() {
    QFETCH(QString, fixture);
    QFETCH(TProgram, program);
    QFETCH(int, answer);
    QFETCH(QStringList, iniChange);
    QFETCH(QString, message);

    // The installation is built with the row's engine build and the code that engine will answer.
    TInstallation installation(fixture.toStdString(), program, answer);
    // A one-element list always means removal, whatever it holds. Three elements are a section,
    // key and value. An empty list leaves the fixture's file as it is.
    if (iniChange.size() == 1) {
        fs::remove(installation.IniFile());
    } else if (iniChange.size() == 3) {
        installation.SetIni(iniChange[0].toStdString(), iniChange[1].toStdString(),
                            iniChange[2].toStdString());
    }
    TRecordingPresenter presenter;
    // Start-up runs while the window is constructed, so everything after this line only inspects
    // its results.
    TFrmMireltaMain window(installation.Environment(), presenter);

    // Whatever happens next, what an earlier update check left behind is gone.
    QVERIFY(!fs::exists(installation.LeftoverCheckFolder()));
    // Even when start-up fails, the update base folder must exist while the leftover check folder
    // must not.
    QVERIFY(fs::is_directory(installation.UpdateBase()));
    // The engine counts as ready exactly when the row expects no message.
    QCOMPARE(window.IsEngineReady(), message.isEmpty());
    if (message.isEmpty()) {
        QVERIFY(presenter.Messages.empty());
        return;
    }
    // A failure shows exactly one error, with the fixed caption and the row's text followed by
    // "\r\nImpossible to continue.", and the window stays hidden.
    QCOMPARE(presenter.Messages.size(), std::size_t(1));
    const TShownMessage& shown = presenter.Messages.front();
    QCOMPARE(shown.Kind, TMessageKind::mkError);
    QCOMPARE(shown.Caption, QStringLiteral("Korvexa"));
    QCOMPARE(shown.Text, message + QStringLiteral("\r\nImpossible to continue."));
    QVERIFY(!window.isVisible());
}

void TStartUpTest::interruptedUpdate_data() {
    QTest::addColumn<QString>("journal"); // "undone", "committed", "damaged"
    QTest::addColumn<bool>("updaterRunning");
    QTest::addColumn<QString>("databaseAfter");
    // The message packs a kind letter, a colon and the text. For example, "i:Interrupted update
    // undone." is read as an information message with the text from index 2 on.
    QTest::addColumn<QString>("message"); // kind and text; empty for none
    // An uncommitted journal restores the .kvx-old copy ("old products"), a committed one keeps
    // the new file. A journal that cannot be followed also leaves the new file but reports an
    // error.
    QTest::newRow("left half-way") << "undone" << false << "old products"
                                   << "i:Interrupted update undone.";
    QTest::newRow("left after its last file") << "committed" << false << "new products"
                                              << "i:Interrupted update completed.";
    QTest::newRow("journal that cannot be followed") << "damaged" << false << "new products"
                                                     << "e:Interrupted update not undone.";
    // The updater may be copying from the leftover folder and writing its journal: neither is touched.
    QTest::newRow("an updater at work") << "undone" << true << "new products"
                                        << "";
}

void TStartUpTest::interruptedUpdate() {
    QFETCH(QString, journal);
    QFETCH(bool, updaterRunning);
    QFETCH(QString, databaseAfter);
    QFETCH(QString, message);

    TInstallation installation("sample");
    // These two folders are what the journal records through Begin, and what start-up must find it
    // by.
    const QString data = QString::fromStdString((installation.Program() / "Data").string());
    const QString catalogues = QString::fromStdString((installation.Settings() / "Catalogues").string());
    // The live database says "new products" and its backup says "old products", so the file's
    // content after start-up shows which way the update was resolved.
    fs::create_directories(installation.Program() / "Data");
    WriteText(installation.Program() / "Data/Data.kv4", "new products");
    WriteText(installation.Program() / "Data/Data.kv4.kvx-old", "old products");
    {
        TUpdateJournal written;
        QString error;
        QVERIFY2(written.Begin(data, catalogues, error), qPrintable(error));
        QVERIFY(written.AddFile(data + "/Data.kv4", data + "/Data.kv4.kvx-new", data + "/Data.kv4.kvx-old"));
        // Without Commit the journal stays uncommitted, which the "undone" rows expect start-up to
        // roll back.
        if (journal == QLatin1String("committed")) {
            QVERIFY(written.Commit());
        }
    }
    // Overwrites the journal with only a header line and one word, a file the "damaged" row
    // expects start-up to be unable to follow.
    if (journal == QLatin1String("damaged")) {
        WriteText(installation.Program() / "Data" / UpdateJournalFileName,
                  "Korvexa update journal 1\ndata\n");
    }
    // The lock on the data folder is taken only in the updater-running row, to act as an updater
    // at work. In the other rows it is constructed but not held.
    TUpdateLock updater(data);
    if (updaterRunning) {
        QVERIFY(updater.TryLock());
    }

    TRecordingPresenter presenter;
    TFrmMireltaMain window(installation.Environment(), presenter);
    QVERIFY(window.IsEngineReady());
    QCOMPARE(QString::fromStdString(ReadText(installation.Program() / "Data/Data.kv4")), databaseAfter);
    // The journal survives only when an updater holds the lock or when it could not be followed.
    // The leftover check folder survives only while the lock is held.
    QCOMPARE(fs::exists(installation.Program() / "Data" / UpdateJournalFileName),
             updaterRunning || journal == QLatin1String("damaged"));
    QCOMPARE(fs::exists(installation.LeftoverCheckFolder()), updaterRunning);
    if (message.isEmpty()) {
        QVERIFY(presenter.Messages.empty());
        return;
    }
    QCOMPARE(presenter.Messages.size(), std::size_t(1));
    // The kind comes from the first letter of the row's message: "i" is information, anything else
    // an error.
    QCOMPARE(presenter.Messages[0].Kind,
             message.startsWith(u'i') ? TMessageKind::mkInformation : TMessageKind::mkError);
    QCOMPARE(presenter.Messages[0].Text, message.mid(2));
}

void TStartUpTest::settingsFile_data() {
    // Columns are the settings text, whether ReadPathsAndSettings succeeds, and the language,
    // auto-check and debug values expected afterwards.
    QTest::addColumn<QString>("ini");
    QTest::addColumn<bool>("read");
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("autoCheck");
    QTest::addColumn<bool>("debug");

    // The tail gives a valid catalogue section and branding variant, so a row built on it varies
    // only what comes before. The @CATALOGUES@ placeholder is replaced with the real folder in
    // settingsFile.
    const QString tail = QStringLiteral("[Catalogue]\nsCode=380\nsPath=@CATALOGUES@\n[Misc]\niOemId=0\n");
    // Without Language, Updates or debug keys, the expected defaults are language "REF",
    // auto-check on and debug off.
    QTest::newRow("defaults") << tail << true << "REF" << true << false;
    // A lower-case language value is expected back in upper case.
    QTest::newRow("language in lower case")
        << "[Language]\niLangId=ita\n" + tail << true << "ITA" << true << false;
    // Section and key names match in any case, so upper-case sections and keys still set all three
    // values.
    QTest::newRow("names in any case")
        << "[UPDATES]\nBAUTOCHECK=0\n[language]\nilangid=FRA\n[MISC]\nBDEBUGMODE=1\n" + tail << true << "FRA"
        << false << true;
    // Here the non-numeric "yes" leaves auto-check at its default of true, and 2 counts as true
    // for debug mode.
    QTest::newRow("Booleans read as integers")
        << "[Updates]\nbAutoCheck=yes\n[Misc]\nbDebugMode=2\n" + tail << true << "REF" << true << true;
    // With a trailing separator the catalogue path still comes out with exactly one separator, as
    // the check at the end of settingsFile requires.
    QTest::newRow("path with a trailing separator")
        << QStringLiteral("[Catalogue]\nsCode=380\nsPath=@CATALOGUES@/\n[Misc]\niOemId=0\n") << true << "REF"
        << true << false;
    // A hexadecimal-looking branding variant makes reading fail, yet the row still expects the
    // default language and flags.
    QTest::newRow("branding variant not a number")
        << QStringLiteral("[Catalogue]\nsCode=380\nsPath=@CATALOGUES@\n[Misc]\niOemId=0x0\n") << false
        << "REF" << true << false;
    // The branding variant under the Catalogue section is not found where it is read, so reading
    // fails.
    QTest::newRow("branding variant in the wrong section")
        << QStringLiteral("[Catalogue]\nsCode=380\nsPath=@CATALOGUES@\niOemId=0\n") << false << "REF" << true
        << false;
}

void TStartUpTest::settingsFile() {
    QFETCH(QString, ini);
    QFETCH(bool, read);
    QFETCH(QString, language);
    QFETCH(bool, autoCheck);
    QFETCH(bool, debug);

    TInstallation installation("sample");
    const fs::path catalogues = installation.Settings() / "Catalogues";
    // The placeholder becomes the installation's own catalogues folder before the text is written
    // as the settings file.
    WriteText(installation.IniFile(),
              ini.replace(QStringLiteral("@CATALOGUES@"), QString::fromStdString(catalogues.string()))
                  .toStdString());
    TLauncherSetupData setup;
    QCOMPARE(ReadPathsAndSettings(setup, installation.Program().string(), installation.Settings().string()),
             read);
    QCOMPARE(QString::fromStdString(setup.LanguageId), language);
    QCOMPARE(setup.AutoCheckUpdates, autoCheck);
    QCOMPARE(setup.DebugMode, debug);
    // Country code and catalogue path are checked the same way in every row, so even rows where
    // reading fails must have filled them.
    QCOMPARE(setup.CountryCode, std::string("380"));
    // Exactly one separator between the folder and the code, and one at the end.
    QCOMPARE(setup.CataloguePath, catalogues.string() + "/380/");
    // The language file and the price-list password are set only when reading succeeds, and are
    // empty strings otherwise.
    QCOMPARE(setup.LanguageFile,
             read ? installation.Program().string() + "/Lang/Languages.xml" : std::string());
    QCOMPARE(setup.Database.Pricelist.sPassword, read ? DatabasePasswordSetting() : std::string());
}

void TStartUpTest::writingKeepsOtherLines() {
    TInstallation installation("sample");
    TLauncherSetupData setup;
    QVERIFY(ReadPathsAndSettings(setup, installation.Program().string(), installation.Settings().string()));
    // Auto-check, language and country code change and must be written. Debug mode and catalogue
    // path change too, but must not reach the file.
    setup.AutoCheckUpdates = true;
    setup.LanguageId = "ITA";
    setup.CountryCode = "250";
    setup.DebugMode = true;     // never written
    setup.CataloguePath = "/x"; // never written
    setup.Energy = {0.3, 0.05};
    // The engine added an offer since the launcher read the file.
    WriteText(installation.IniFile(),
              installation.IniText() + "[RecentOffers]\nFile1=/offers/KX-1.kvxoffer\n");
    // The expectation starts from the file as it is now, the offer lines included, and edits
    // values in place. For example, "bAutoCheck=0" becomes "bAutoCheck=1", and the key keeps the
    // spelling "ILANGID" it has in the file.
    std::string expected = installation.IniText();
    for (const auto& [from, to] :
         {std::pair{"bAutoCheck=0", "bAutoCheck=1"}, std::pair{"ILANGID=eng", "ILANGID=ITA"},
          std::pair{"sCode=380", "sCode=250"}}) {
        // Each searched text must occur in the fixture's settings, because find would return npos
        // and replace would then throw std::out_of_range.
        expected.replace(expected.find(from), std::string(from).size(), to);
    }
    // A file from before the energy figures gets their section.
    expected += "[Energy]\nPricePerKWh=0.3\nCO2PerKWh=0.05\n";
    // Writing must keep the offer lines it never read, change only the three values and append the
    // missing energy section, with 0.3 and 0.05 written in that short form.
    QVERIFY(WriteSetupFile(setup));
    QCOMPARE(installation.IniText(), expected);

    // The launcher never creates the file.
    fs::remove(installation.IniFile());
    // With the file gone, writing fails and leaves no file behind.
    QVERIFY(!WriteSetupFile(setup));
    QVERIFY(!fs::exists(installation.IniFile()));
}

void TStartUpTest::catalogueScan() {
    TInstallation installation("sample");
    // The scan opens price lists with this password, while catalogues open without one.
    const TDM dm(DatabasePasswordSetting());
    TInstalledCataloguesArray catalogues;
    // Given with a trailing separator here and without one in the second scan below, so both
    // spellings of the folder are accepted.
    QVERIFY(dm.ScanInstalledCatalogues((installation.Settings() / "Catalogues/").string(), catalogues));
    // 826 opens but has no version; the text file is no folder. Only 380's and 300's price lists have
    // settings that name a currency.
    std::vector<std::string> found;
    // Each catalogue is flattened to "code database pricelist currency", so an empty field shows
    // as a double space. For example, "250 20100201  " is a catalogue with neither price list nor
    // currency.
    for (const TInstalledCatalogue& catalogue : catalogues) {
        found.push_back(catalogue.Code + " " + catalogue.Database + " " + catalogue.Pricelist + " " +
                        catalogue.Currency);
    }
    // The list is in ascending code order. Catalogue 300 keeps a currency even though its
    // price-list field reads "-1".
    const std::vector<std::string> expected{"250 20100201  ", "300 20110315 -1 Drachma of the old days",
                                            "380 20110315 20111231 €", "840 20110315  ", "999 20110315  "};
    QCOMPARE(found, expected);
    // FindIndexOfInstalledCatalogue gives the position in the scanned array: 380 is third, so 2,
    // and 826, which the scan skipped, gives -1.
    QCOMPARE(FindIndexOfInstalledCatalogue(catalogues, "380"), 2);
    QCOMPARE(FindIndexOfInstalledCatalogue(catalogues, "826"), -1);

    // A wrong password makes every price list invalid, the catalogues stay.
    TInstalledCataloguesArray withoutPrices;
    // The same scan with a wrong password must still succeed and find every catalogue, only
    // without price lists.
    QVERIFY(TDM("wrong").ScanInstalledCatalogues((installation.Settings() / "Catalogues").string(),
                                                 withoutPrices));
    QCOMPARE(withoutPrices.size(), catalogues.size());
    QVERIFY(std::all_of(withoutPrices.begin(), withoutPrices.end(), [](const TInstalledCatalogue& catalogue) {
        return catalogue.Pricelist.empty() && catalogue.Currency.empty();
    }));
}

void TStartUpTest::catalogueChecksStayBounded() {
    // Info is the file's own: a view may take two million steps, or make a text of any size. Such a file
    // is no valid catalogue or price list, as one that does not open.
    TInstallation installation("sample");
    const fs::path folder = installation.Settings() / "Catalogues";
    // make creates the folder and a database with the given password, an empty one for catalogues,
    // and runs the SQL. A failing QVERIFY inside the lambda returns only from the lambda, not from
    // the test.
    const auto make = [](const fs::path& file, const std::string& password, const std::string& sql) {
        fs::create_directories(file.parent_path());
        SqlDatabase db;
        QVERIFY(db.OpenReadWrite(file, password));
        QVERIFY2(db.Execute(sql), db.LastError().c_str());
    };
    // A recursive count to 2,000,000, so reading a row from Info built on it takes that many
    // steps.
    const std::string slowRows =
        "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 2000000) ";
    // Catalogue 701 has its version only at the end of the count, and 702 has a version of 100,000
    // hex characters, two for each of the 50,000 zero bytes.
    make(folder / "701/Catalogue.kv4", {},
         "CREATE VIEW Info AS " + slowRows + "SELECT '20270101' AS Version FROM n WHERE x = 2000000");
    make(folder / "702/Catalogue.kv4", {}, "CREATE VIEW Info AS SELECT hex(zeroblob(50000)) AS Version");
    // Catalogue 703 is valid itself, but its price list has the slow Info view, so it must be
    // listed without a price list.
    make(folder / "703/Catalogue.kv4", {},
         "CREATE TABLE Info (Version TEXT); INSERT INTO Info VALUES ('20110315')");
    make(folder / "703/Pricelist.kv4", DatabasePasswordSetting(),
         "CREATE VIEW Info AS " + slowRows + "SELECT '" + kPriceListMarker +
             "' AS Key, '703' AS Code, '20271231' AS Validity FROM n WHERE x = 2000000");

    TInstalledCataloguesArray catalogues;
    QVERIFY(TDM(DatabasePasswordSetting()).ScanInstalledCatalogues(folder.string(), catalogues));
    QStringList found;
    for (const TInstalledCatalogue& catalogue : catalogues) {
        // Only the first 20 characters of the version are kept, so an oversized version could not
        // make the compared text huge.
        found << QString::fromStdString(catalogue.Code + " " + catalogue.Database.substr(0, 20) + " " +
                                        catalogue.Pricelist);
    }
    // Neither 701 nor 702 appears, and 703 appears with an empty price-list field.
    const QStringList expected{"250 20100201 ", "300 20110315 -1", "380 20110315 20111231",
                               "703 20110315 ", "840 20110315 ",   "999 20110315 "};
    QCOMPARE(found, expected);
}

void TStartUpTest::engineGetsTheSettings() {
    TInstallation installation("sample");
    // Debug mode is turned on in the settings only to show that it does not reach the engine's
    // debug switch.
    installation.SetIni("Misc", "bDebugMode", "1");
    // Both live outside the window's block, so the engine's tear-down can be read after the window
    // is destroyed.
    void* hold = nullptr;
    const TTestEngineState* state = nullptr;
    {
        TRecordingPresenter presenter;
        TFrmMireltaMain window(installation.Environment(), presenter);
        QVERIFY(window.IsEngineReady());
        // Keeps the test engine loaded after the window has unloaded it, to see the tear-down.
        hold = dlopen((installation.Program() / "libEngine.so").c_str(), RTLD_NOW);
        // The state comes from TestEngine_State in the loaded engine, and it stays valid only
        // while the library stays loaded.
        state = installation.EngineState();
        QVERIFY(state != nullptr);
        QCOMPARE(state->Initializations, 1);
        // The engine must get the window itself as a QWidget pointer, and its child frame
        // "pnlContainer" as the container.
        QCOMPARE(state->HostWindow, static_cast<void*>(static_cast<QWidget*>(&window)));
        QCOMPARE(state->Container,
                 static_cast<void*>(window.findChild<QFrame*>(QStringLiteral("pnlContainer"))));
        QCOMPARE(FromUtf16(state->LanguageId), QStringLiteral("ENG"));
        // The catalogue path is the catalogues folder, the country code and a trailing separator,
        // as the engine receives it.
        QCOMPARE(FromUtf16(state->CataloguePath),
                 QString::fromStdString((installation.Settings() / "Catalogues/380/").string()));
        // Debug mode of the settings is not the engine's advanced mode, which starts off.
        QCOMPARE(FromUtf16(state->DebugSwitch), QString());
        // The test engine records only the password's length, which must match the configured
        // password.
        QCOMPARE(state->PasswordLength, int(DatabasePasswordSetting().size()));

        const TInstalledVersion& versions = window.Session().InstalledVersion;
        // These are the versions the test engine writes out in InitializeForArvenor. The
        // executable's version comes from the build constants instead.
        QCOMPARE(InfoVersionText(versions.Engine), std::string("1.2.3.4"));
        QCOMPARE(InfoVersionText(versions.DbMain), std::string("5.6.0.0"));
        QCOMPARE(InfoVersionText(versions.DbDevices), std::string("7.8.0.0"));
        QCOMPARE(InfoVersionText(versions.Executable),
                 std::to_string(KVX_VERSION_MAJOR) + "." + std::to_string(KVX_VERSION_MINOR) + "." +
                     std::to_string(KVX_VERSION_RELEASE) + "." + std::to_string(KVX_VERSION_BUILD));
    }
    // Destroying the window called UninitializeLibrary exactly once and left the engine not ready.
    // hold keeps state readable until dlclose.
    QCOMPARE(state->Uninitializations, 1);
    QVERIFY(!state->Ready);
    dlclose(hold);
}

void TStartUpTest::namedMutex() {
    // The process ID in the name keeps concurrent test runs from sharing the mutex.
    const std::string name = "KorvexaTestMutex-" + std::to_string(QCoreApplication::applicationPid());
    QVERIFY(!TNamedMutex::IsHeldAnywhere(name));
    {
        const TNamedMutex first(name);
        const TNamedMutex second(name); // a second launcher may run
        QVERIFY(first.IsHeld());
        QVERIFY(second.IsHeld());
        // Holding it in this process is visible through the static check as well.
        QVERIFY(TNamedMutex::IsHeldAnywhere(name));
    }
    // Once both objects are destroyed, the name is no longer held anywhere.
    QVERIFY(!TNamedMutex::IsHeldAnywhere(name));
    // Removes the lock file named after the mutex in the runtime folder, so it does not remain
    // after the run.
    QFile::remove(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + QLatin1Char('/') +
                  QString::fromStdString(name) + QStringLiteral(".lock"));
}

void TStartUpTest::quitRequestClosesTheWindow() {
    TInstallation installation("sample");
    TRecordingPresenter presenter;
    TFrmMireltaMain window(installation.Environment(), presenter);
    QVERIFY(window.IsEngineReady());
    // The window is shown and exposed first, so that the final check shows the quit request hid
    // it.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // A non-empty socket name means the window is listening for requests from other processes.
    const QString socket = window.WindowClassSocket();
    QVERIFY(!socket.isEmpty());
    QVERIFY(TWindowClassServer::PostQuitTo(socket));
    // QTRY_VERIFY keeps polling up to its default timeout, because the request is handled through
    // the event loop rather than during the call.
    QTRY_VERIFY(!window.isVisible());
}

void TStartUpTest::startProgram() {
    // The process ID in the folder name keeps parallel runs apart.
    const fs::path folder =
        fs::temp_directory_path() / ("kvx-start-" + std::to_string(QCoreApplication::applicationPid()));
    fs::create_directories(folder);
    // No shell sees the arguments: the ";" and the "$" are part of the one file name.
    const fs::path created = folder / "a b; touch $HOME-x";
    QVERIFY(StartProgram(QStringLiteral("/usr/bin/touch"), {QString::fromStdString(created.string())}));
    // Waits for the file, because the program runs as a separate process and may finish after
    // StartProgram returns.
    QTRY_VERIFY(fs::exists(created));
    // Exactly one entry shows the name with spaces reached touch as one argument and was not split
    // into several files.
    QCOMPARE(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    // A bare name is never looked up in the search path.
    QVERIFY(!StartProgram(QStringLiteral("touch"), {QString::fromStdString((folder / "other").string())}));
    // Removes the folder and everything created in it.
    fs::remove_all(folder);
}
