// The engine library as its host sees it: loaded by full path, entries looked up by name, codes checked.

#include "base/BuildConstants.h"
#include "db/Kv4Builder.h"
#include "interface/Engine.h"
#include "korvexa/EngineApi.h"
#include "platform/Folders.h"

#include "TestApplication.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLibrary>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>

using namespace kvx;
namespace fs = std::filesystem;

namespace {

// Both paths come from the build, so the tests find the sample tree and the built library without
// any setup of their own.
const fs::path kSample = KVX_INSTALL_TREE;
const fs::path kEngineLibrary = KVX_ENGINE_LIBRARY;

using InitializeFn = int32_t (*)(const TEngineStartRecord*, TInfoVersion*, TInfoVersion*, TInfoVersion*);
using GetOemDataFn = int32_t (*)(TOemData*, int32_t);
using ReleaseOemDataFn = void (*)(TOemData*);
using UninitializeFn = int32_t (*)();

// A program folder with its own copy of the engine library (so every test gets a fresh engine) and a
// settings folder with the sample catalogues.
class Installation {
public:
    // Creates a temporary root named after one 64-bit random value, so separate installations do
    // not collide. The built library is copied over any copy already in the sample program tree.
    Installation() {
        std::random_device seed;
        root_ = fs::temp_directory_path() / ("kvx-engine-" + std::to_string(std::mt19937_64(seed())()));
        fs::create_directories(root_);
        fs::copy(kSample / "program", program(), fs::copy_options::recursive);
        fs::copy_file(kEngineLibrary, program() / kEngineLibrary.filename(),
                      fs::copy_options::overwrite_existing);
        fs::copy(kSample / "settings", root_ / "settings", fs::copy_options::recursive);
    }
    // Removes the whole copied tree, including any files a test spoiled or added.
    ~Installation() { fs::remove_all(root_); }

    fs::path program() const { return root_ / "program"; }
    fs::path settings() const { return root_ / "settings"; }
    fs::path catalogue(const std::string& code) const { return root_ / "settings/Catalogues" / code; }
    fs::path library() const { return program() / kEngineLibrary.filename(); }

private:
    fs::path root_;
};

// The host side: the library and its four entries, resolved by name.
class Host {
public:
    // Loads the library by its full path and resolves the four entries by their exported names.
    // Failures are recorded with EXPECT, so the object is still built, with null pointers in place
    // of the missing entries.
    explicit Host(const fs::path& library) : library_(QString::fromStdString(library.string())) {
        EXPECT_TRUE(library_.load()) << library_.errorString().toStdString();
        initialize = reinterpret_cast<InitializeFn>(library_.resolve("InitializeForArvenor"));
        getOemData = reinterpret_cast<GetOemDataFn>(library_.resolve("GetOemData"));
        releaseOemData = reinterpret_cast<ReleaseOemDataFn>(library_.resolve("ReleaseOemData"));
        uninitialize = reinterpret_cast<UninitializeFn>(library_.resolve("UninitializeLibrary"));
        EXPECT_TRUE(initialize && getOemData && releaseOemData && uninitialize);
    }
    // Stops the engine on destruction if the entry was found. Calling uninitialize when the engine
    // is not running returns KVX_OK, as LifeCycleAndBranding shows.
    ~Host() {
        if (uninitialize) {
            uninitialize();
        }
    }

    InitializeFn initialize = nullptr;
    GetOemDataFn getOemData = nullptr;
    ReleaseOemDataFn releaseOemData = nullptr;
    UninitializeFn uninitialize = nullptr;

private:
    QLibrary library_;
};

struct Start {
    std::u16string language = u"ENG";
    std::u16string catalogue;
    std::u16string password;
    std::u16string debug;
    QWidget* window = nullptr;
    QWidget* container = nullptr;

    // The record points into this object's strings, so it is only valid while this Start lives and
    // its strings stay unchanged.
    TEngineStartRecord Record() const {
        return TEngineStartRecord{window,           container,         nullptr,          u"",
                                  language.c_str(), catalogue.c_str(), password.c_str(), debug.c_str()};
    }
};

// Appends the trailing "/" that the start record's catalogue text is expected to carry.
std::u16string Folder(const fs::path& folder) {
    return (folder.u16string() + u"/");
}

class EngineHostTest : public ::testing::Test {
protected:
    // Only the first ten characters of the constant are copied as the host's password. The
    // environment setting is cleared so that a value left by another test cannot change how the
    // databases open.
    void SetUp() override {
        start.window = &window;
        start.container = &container;
        start.catalogue = Folder(install.catalogue("380"));
        start.password = std::u16string(kDefaultDatabasePassword, kDefaultDatabasePassword + 10);
        unsetenv("KORVEXA_DB_PASSWORD");
    }

    // When the caller passes no version array, a local one receives the three versions.
    int32_t Initialize(Host& host, const Start& s, TInfoVersion* versions = nullptr) {
        TInfoVersion local[3] = {};
        TInfoVersion* v = versions ? versions : local;
        const TEngineStartRecord record = s.Record();
        return host.initialize(&record, &v[0], &v[1], &v[2]);
    }

    // Members are built in the order they are declared, so the application exists before the
    // widgets below are constructed.
    QApplication& app = TestApplication(); // before any widget
    QWidget window;
    QWidget container{&window};
    Installation install;
    Start start;
};

// Writes in binary mode and replaces any existing file.
void WriteText(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

} // namespace

// Each catalogue is started and then stopped again, because a second start without a stop returns
// KVX_ALREADY_INITIALIZED. Catalogue 250 starts without a price list but still reports the
// versions.
TEST_F(EngineHostTest, InitialisesOnEverySampleCatalogue) {
    const struct {
        const char* code;
        int32_t expected;
    } cases[] = {{"380", KVX_OK}, {"826", KVX_OK}, {"840", KVX_OK}, {"250", KVX_NO_PRICE_LIST}};
    Host host(install.library());
    for (const auto& c : cases) {
        Start s = start;
        s.catalogue = Folder(install.catalogue(c.code));
        TInfoVersion versions[3] = {};
        EXPECT_EQ(Initialize(host, s, versions), c.expected) << c.code;
        EXPECT_EQ(versions[0].wMajor, KVX_VERSION_MAJOR);
        EXPECT_EQ(versions[0].wMinor, KVX_VERSION_MINOR);
        EXPECT_EQ(versions[0].wBuild, KVX_VERSION_BUILD);
        EXPECT_EQ(versions[1].wMajor, 2026); // product database
        EXPECT_EQ(versions[1].wMinor, 12);
        EXPECT_EQ(versions[2].wMajor, 2026); // devices database
        EXPECT_EQ(host.uninitialize(), KVX_OK);
    }
}

TEST_F(EngineHostTest, RefusesBadStartData) {
    Host host(install.library());
    // A null record is refused before anything else is read.
    EXPECT_EQ(host.initialize(nullptr, nullptr, nullptr, nullptr), KVX_BAD_START_DATA);

    // Each start lacks exactly one part. Catalogue 999 is a folder the sample tree does not
    // contain.
    Start noWindow = start;
    noWindow.window = nullptr;
    Start noContainer = start;
    noContainer.container = nullptr;
    Start noLanguage = start;
    noLanguage.language = u"";
    Start noCatalogue = start;
    noCatalogue.catalogue = Folder(install.catalogue("999"));
    for (const Start* s : {&noWindow, &noContainer, &noLanguage, &noCatalogue}) {
        EXPECT_EQ(Initialize(host, *s), KVX_BAD_START_DATA);
    }
    // A language file that is not one.
    WriteText(install.program() / "Lang/Languages.xml", "<html><body>not a language file</body></html>");
    // The replaced language file makes an otherwise valid start fail.
    EXPECT_EQ(Initialize(host, start), KVX_BAD_START_DATA);
    // Nothing was left initialised by the failures.
    TOemData oem{};
    EXPECT_EQ(host.getOemData(&oem, 0), KVX_NOT_INITIALIZED);
}

// Each case spoils its own Installation and loads its own library copy, so neither the fixture's
// install nor the other cases are affected.
TEST_F(EngineHostTest, RefusesProductAndCatalogueDatabasesItCannotRead) {
    struct Case {
        const char* what;
        void (*spoil)(const Installation&);
        const char* passwordSetting;
    };
    const Case cases[] = {
        {"missing product database", [](const Installation& i) { fs::remove(i.program() / "Data/Data.kv4"); },
         ""},
        {"damaged product database",
         [](const Installation& i) { WriteText(i.program() / "Data/Data.kv4", std::string(8192, 'x')); }, ""},
        {"wrong database password", [](const Installation&) {}, "not-the-password"},
        {"missing catalogue database",
         [](const Installation& i) { fs::remove(i.catalogue("380") / "Catalogue.kv4"); }, ""},
    };
    for (const Case& c : cases) {
        Installation other;
        c.spoil(other);
        // An empty setting means the case leaves the environment alone.
        if (c.passwordSetting[0] != '\0') {
            setenv("KORVEXA_DB_PASSWORD", c.passwordSetting, 1);
        }
        Start s = start;
        s.catalogue = Folder(other.catalogue("380"));
        Host host(other.library());
        EXPECT_EQ(Initialize(host, s), KVX_DATABASE_FAILURE) << c.what;
        // Cleared after each case so the wrong password does not carry over to the next one.
        unsetenv("KORVEXA_DB_PASSWORD");
    }
}

TEST_F(EngineHostTest, RunsWithoutPricesWhenThePriceListIsNotOurs) {
    // A price list with another marker, built from the sample's sources.
    const fs::path sources = KVX_SOURCE_DIR "/sample-data/Catalogues";
    // The script is written into the catalogue folder and is built, together with the sample
    // schema, into a price list that replaces the sample one.
    const fs::path other = install.catalogue("380") / "other.sql";
    WriteText(other, "INSERT INTO Info VALUES ('OTHER-MARKER-1', '380', '20261231');\n"
                     "INSERT INTO Settings VALUES ('EUR', 2);\nINSERT INTO Items VALUES ('X', 1);\n");
    Kv4Builder builder(install.catalogue("380") / "Pricelist.kv4");
    ASSERT_TRUE(builder.Build({sources / "pricelist-schema.sql", other}, kDefaultDatabasePassword))
        << builder.LastError();
    {
        // The block ends the host before the next one is created, so the engine is stopped first.
        Host host(install.library());
        EXPECT_EQ(Initialize(host, start), KVX_NO_PRICE_LIST);
    }
    // The sample price list with a wrong password from the host.
    Installation fresh;
    Start s = start;
    s.catalogue = Folder(fresh.catalogue("380"));
    s.password = u"wrong";
    Host host(fresh.library());
    EXPECT_EQ(Initialize(host, s), KVX_NO_PRICE_LIST);
}

TEST_F(EngineHostTest, LifeCycleAndBranding) {
    Host host(install.library());
    TOemData oem{};
    // OEM data are refused before a start.
    EXPECT_EQ(host.getOemData(&oem, 0), KVX_NOT_INITIALIZED);
    EXPECT_EQ(host.uninitialize(), KVX_OK); // not initialised: nothing to do
    ASSERT_EQ(Initialize(host, start), KVX_OK);
    Start other = start;
    other.catalogue = Folder(install.catalogue("250"));
    // A second start is refused even when it names another catalogue.
    EXPECT_EQ(Initialize(host, other), KVX_ALREADY_INITIALIZED);

    // Index 0 and index 1 each give a logo, and the two logos must differ in size.
    ASSERT_EQ(host.getOemData(&oem, 0), KVX_OK);
    EXPECT_EQ(std::u16string(oem.sProduct), u"Korvexa");
    EXPECT_EQ(std::u16string(oem.sName), u"Arvenor Power Systems");
    EXPECT_NE(std::u16string(oem.sCopyright).find(u"©"), std::u16string::npos);
    // The program's version, whatever the branding record holds.
    EXPECT_EQ(oem.wMajor, KVX_VERSION_MAJOR);
    EXPECT_EQ(oem.wMinor, KVX_VERSION_MINOR);
    ASSERT_NE(oem.Logo, nullptr);
    QImage mainLogo;
    EXPECT_TRUE(mainLogo.loadFromData(oem.Logo->Data, static_cast<int>(oem.Logo->Size), "PNG"));
    // Releasing sets the pointers in the record to null, so a released record cannot be read again
    // by mistake.
    host.releaseOemData(&oem);
    EXPECT_EQ(oem.sProduct, nullptr);
    EXPECT_EQ(oem.Logo, nullptr);
    ASSERT_EQ(host.getOemData(&oem, 1), KVX_OK);
    QImage infoLogo;
    EXPECT_TRUE(infoLogo.loadFromData(oem.Logo->Data, static_cast<int>(oem.Logo->Size), "PNG"));
    EXPECT_NE(infoLogo.size(), mainLogo.size());
    host.releaseOemData(&oem);

    EXPECT_EQ(host.uninitialize(), KVX_OK);
    // A second stop in a row is also accepted.
    EXPECT_EQ(host.uninitialize(), KVX_OK);
    EXPECT_EQ(host.getOemData(&oem, 0), KVX_NOT_INITIALIZED);

    // New settings: another language and catalogue.
    other.language = u"ita";
    other.catalogue = Folder(install.catalogue("826"));
    // After a stop the engine starts again with another language and catalogue.
    EXPECT_EQ(Initialize(host, other), KVX_OK);
    EXPECT_EQ(host.getOemData(&oem, 0), KVX_OK);
    host.releaseOemData(&oem);
}

// The engine's own state after a start, seen directly.
TEST_F(EngineHostTest, TakesOverTheStartData) {
    TEngine engine(install.library().string());
    // RootPath is the library's own folder with a trailing "/", set when the TEngine is
    // constructed, before any start.
    EXPECT_EQ(engine.Setup.RootPath, install.program().string() + "/");
    Start s = start;
    // The language text carries spaces and is in lower case, and the debug text is in lower case.
    // The start trims the language to "ITA" and accepts the debug text, as checked below.
    s.language = u"  ita ";
    s.debug = u"debug_on";
    s.catalogue = install.catalogue("826").u16string(); // without the trailing separator
    ASSERT_EQ(engine.InitializeForArvenor(nullptr, nullptr, nullptr, nullptr), KVX_BAD_START_DATA);
    const TEngineStartRecord record = s.Record();
    // The price list is looked for where the host's text points, so it is not found here.
    EXPECT_EQ(engine.InitializeForArvenor(&record, nullptr, nullptr, nullptr), KVX_NO_PRICE_LIST);
    // The engine counts as initialised even though the price list was not found.
    EXPECT_EQ(engine.Setup.DllStatus, dsInitialized);
    EXPECT_EQ(engine.Setup.LanguageId, "ITA");
    EXPECT_TRUE(engine.Setup.DebugMode);
    // The catalogue path is stored with a separator added, while the price list lookup used the
    // host's text as given.
    EXPECT_EQ(engine.Setup.CataloguePath, install.catalogue("826").string() + "/");
    EXPECT_EQ(engine.Setup.CatalogueCode, "826");
    EXPECT_EQ(engine.Setup.ProductName, "Korvexa");
    EXPECT_TRUE(engine.Setup.Database.Devices.IsValid);
    // Saving starts in the user's documents and pictures folders.
    EXPECT_EQ(engine.Setup.LastConfigSavePath, DocumentsFolder());
    EXPECT_EQ(engine.Setup.LastPictureSavePath, PicturesFolder());
    EXPECT_EQ(engine.Setup.Database.Ups.sName, install.program().string() + "/Data/Data.kv4");
    // Stopping clears the status, the loaded catalogue and the languages.
    engine.StopEngine();
    EXPECT_EQ(engine.Setup.DllStatus, dsUninitialized);
    EXPECT_FALSE(engine.Ups);
    EXPECT_FALSE(engine.Languages.IsLoaded());

    // Without a devices database the engine still starts.
    fs::remove(install.program() / "Data/Devices.kv4");
    s.catalogue = Folder(install.catalogue("380"));
    const TEngineStartRecord again = s.Record();
    // The third slot is filled with 7s. A start without a devices database leaves it unwritten,
    // and the test checks only that slot.
    TInfoVersion versions[3] = {{1, 1, 1, 1}, {1, 1, 1, 1}, {7, 7, 7, 7}};
    EXPECT_EQ(engine.InitializeForArvenor(&again, &versions[0], &versions[1], &versions[2]), KVX_OK);
    EXPECT_FALSE(engine.Setup.Database.Devices.IsValid);
    EXPECT_EQ(versions[2].wMajor, 7); // left as the host passed it
}

// The energy figures come from the settings file at every start, so a restart after the launcher's setup
// dialog takes the new ones; whatever is wrong with the file leaves the defaults and the start goes on.
TEST_F(EngineHostTest, TakesTheEnergySettingsAtEveryStart) {
    TEngine engine(install.library().string());
    // The default settings file lies in the settings folder. The test points the engine at the
    // installation's copy instead.
    EXPECT_EQ(engine.SettingsFile, SettingsFolder() + "Mirelta.ini");
    const fs::path file = install.settings() / "Mirelta.ini";
    engine.SettingsFile = file.string();
    const TEnergySettings defaults;
    const std::string changed = "PricePerKWh=0.31\r\nCO2PerKWh=0.12";
    struct Case {
        std::string energy; // the [Energy] section; "-": no file, "/": a folder in its place
        TEnergySettings expected;
    };
    // Each fallback to the defaults follows other values, so a value kept from the start before shows.
    const Case cases[] = {
        {changed, {0.31, 0.12}},
        {"PricePerKWh=abc\r\nCO2PerKWh=-1", defaults},
        {"PricePerKWh=0,5", {0.5, defaults.CO2PerKWh}},
        {"-", defaults},
        {changed, {0.31, 0.12}},
        {"/", defaults},
    };
    const TEngineStartRecord record = start.Record();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.energy);
        // remove_all clears either a file or the folder from the "/" case.
        fs::remove_all(file);
        if (c.energy == "/") {
            fs::create_directories(file);
        } else if (c.energy != "-") {
            std::ofstream(file, std::ios::binary) << "[Misc]\r\niOemId=0\r\n[Energy]\r\n"
                                                  << c.energy << "\r\n";
        }
        // The engine is stopped before each start, so every start reads the file again instead of
        // being refused as already initialised.
        engine.StopEngine();
        ASSERT_EQ(engine.InitializeForArvenor(&record, nullptr, nullptr, nullptr), KVX_OK);
        EXPECT_EQ(engine.Setup.Energy, c.expected);
    }
}

TEST_F(EngineHostTest, SelectorEntries) {
    using SelectorFn = int32_t (*)();
    const char* const names[] = {"UpsSelectorB_ArvenorStandalone", "UpsSelectorA_ArvenorStandalone",
                                 "UpsSelectorR_ArvenorStandalone", "UpsSelectorM_ArvenorStandalone"};
    // Counts only widgets placed directly in the container.
    const auto embedded = [this] {
        return container.findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size();
    };
    for (const bool withDevices : {true, false}) {
        SCOPED_TRACE(withDevices ? "with the devices database" : "without it");
        Installation local;
        if (!withDevices) {
            fs::remove(local.program() / "Data/Devices.kv4");
        }
        Host host(local.library());
        // A second QLibrary object for the same path resolves the selector entries from that
        // library, alongside the Host's own.
        QLibrary library(QString::fromStdString(local.library().string()));
        std::map<std::string, SelectorFn> selector;
        for (const char* name : names) {
            selector[name] = reinterpret_cast<SelectorFn>(library.resolve(name));
            ASSERT_TRUE(selector[name]) << name;
            // Every selector refuses to run before the engine has started.
            EXPECT_EQ(selector[name](), KVX_NOT_INITIALIZED) << name;
        }
        Start s = start;
        s.catalogue = Folder(local.catalogue("380"));
        ASSERT_EQ(Initialize(host, s), KVX_OK);
        // Each selector puts its first window into the container, in place of the one before; the advanced
        // selector needs the devices database.
        EXPECT_EQ(selector["UpsSelectorA_ArvenorStandalone"](),
                  withDevices ? KVX_OK : KVX_NO_DEVICES_DATABASE);
        // Without the devices database the advanced selector places nothing in the container.
        EXPECT_EQ(embedded(), withDevices ? 1 : 0);
        const std::pair<const char*, const char*> windows[] = {
            {"UpsSelectorR_ArvenorStandalone", "TFrmWizardRuntime"},
            {"UpsSelectorM_ArvenorStandalone", "TFrmWizardModular"},
            {"UpsSelectorB_ArvenorStandalone", "TFrmWizardBase"}};
        // Each selector replaces the previous window, so the container always holds exactly one
        // child, with the object name listed for that selector.
        for (const auto& [name, window] : windows) {
            EXPECT_EQ(selector[name](), KVX_OK) << name;
            const QList<QWidget*> shown = container.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
            ASSERT_EQ(shown.size(), 1) << name;
            EXPECT_EQ(shown.front()->objectName(), QLatin1String(window)) << name;
        }

        // The base wizard lives in the container until the engine stops.
        EXPECT_EQ(host.uninitialize(), KVX_OK);
        // Stopping the engine empties the container, and the base selector is then refused again.
        EXPECT_EQ(embedded(), 0);
        EXPECT_EQ(selector["UpsSelectorB_ArvenorStandalone"](), KVX_NOT_INITIALIZED);
    }
}
