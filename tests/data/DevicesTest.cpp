// The devices database: opening, brands, devices of a brand, and its version.

#include "data/DbaseDevices.h"

#include "../db/TestFiles.h"
#include "base/BuildConstants.h"
#include "db/Kv4Builder.h"
#include "db/SqlDatabase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace kvx {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;
using test::WriteFile;
using Strings = std::vector<std::string>;

const fs::path kFixtures = fs::path(KVX_DATA_FIXTURES) / "devices";
constexpr char kPassword[] = "dev-test-Pw2";

// Builds the fixture devices database, then runs `damage` (SQL) on it.
fs::path BuildDevices(const TempFolder& folder, const std::string& damage = {}) {
    // The schema script must run before the rows script, and any damage script is appended last,
    // so it works on a database that is already filled.
    std::vector<fs::path> sql = {kFixtures / "schema.sql", kFixtures / "rows.sql"};
    // An empty damage string adds no third script, so the intact fixture is built.
    if (!damage.empty()) {
        WriteFile(folder / "damage.sql", damage);
        sql.push_back(folder / "damage.sql");
    }
    const fs::path file = folder / "Devices.kv4";
    Kv4Builder builder(file);
    // EXPECT is used rather than ASSERT because gtest's ASSERT macros need a void function. On a
    // failed build the path is still returned, the builder's error is logged, and the test's later
    // open checks fail.
    EXPECT_TRUE(builder.Build(sql, kPassword)) << builder.LastError();
    return file;
}

// Only the devices database name and password are filled in. Every other field of the setup keeps
// its default value.
TGlobalSetupData SetupFor(const fs::path& file, const std::string& password = kPassword) {
    TGlobalSetupData setup;
    setup.Database.Devices.sName = file.string();
    setup.Database.Devices.sPassword = password;
    return setup;
}

// Reduces device records to their Model strings in the same order, so a single EXPECT_EQ checks
// both which devices came back and their order.
Strings ModelsOf(const TDeviceArray& devices) {
    Strings models;
    for (const TDeviceItem& device : devices) {
        models.push_back(device.Model);
    }
    return models;
}

// A database that opens is closed again here to check that IsOpen turns false and that queries on
// a closed database report failure.
TEST(DevicesOpenTest, OpensOnlyAReadableCompleteDatabase) {
    TempFolder folder;
    const fs::path good = BuildDevices(folder);
    {
        TGlobalSetupData setup = SetupFor(good);
        TDbaseDevices devices(setup);
        EXPECT_TRUE(devices.OpenDevicesDatabase());
        EXPECT_TRUE(devices.IsOpen());
        devices.CloseDevicesDatabase();
        EXPECT_FALSE(devices.IsOpen());
        Strings brands;
        // After CloseDevicesDatabase, a brand lookup on a category that has brands must return
        // false.
        EXPECT_FALSE(devices.GetBrandsList(dcServer, brands));
    }
    const fs::path garbage = folder / "garbage.kv4";
    // Gives a file that exists and has content but is not a database.
    WriteFile(garbage, std::string(4096, 'x'));
    const struct {
        const char* name;
        fs::path file;
        std::string password;
    } unreadable[] = {
        {"missing file", folder / "Data" / "Devices.kv4", kPassword},
        {"wrong password", good, "wrong"},
        {"no password", good, ""},
        {"not a database", garbage, kPassword},
        {"a folder", folder.path(), kPassword},
    };
    // For each case the open must fail and leave IsOpen false, so a failed open never counts as
    // open. SCOPED_TRACE tags any failure with the case name.
    for (const auto& c : unreadable) {
        SCOPED_TRACE(c.name);
        TGlobalSetupData setup = SetupFor(c.file, c.password);
        TDbaseDevices devices(setup);
        EXPECT_FALSE(devices.OpenDevicesDatabase());
        EXPECT_FALSE(devices.IsOpen());
    }
}

// Each damage script drops a required table, or recreates it without one column (Power_W for
// Telecom, Build for Info). The open must detect this, return false and leave the database closed.
TEST(DevicesOpenTest, IncompleteDatabasesAreClosedAgain) {
    const struct {
        const char* name;
        const char* damage;
    } cases[] = {
        {"Info missing", "DROP TABLE Info;"},
        {"Server missing", "DROP TABLE Server;"},
        {"Workstation missing", "DROP TABLE Workstation;"},
        {"Networking missing", "DROP TABLE Networking;"},
        {"Storage missing", "DROP TABLE Storage;"},
        {"Telecom missing", "DROP TABLE Telecom;"},
        {"Telecom without Power_W",
         "DROP TABLE Telecom; CREATE TABLE Telecom (ID INTEGER PRIMARY KEY, Brand TEXT, Model TEXT);"},
        {"Info without Build",
         "DROP TABLE Info; CREATE TABLE Info (Major INTEGER, Minor INTEGER, Release INTEGER);"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case means every damaged database is built from scratch, and no
        // case reuses another's file.
        TempFolder folder;
        TGlobalSetupData setup = SetupFor(BuildDevices(folder, c.damage));
        TDbaseDevices devices(setup);
        EXPECT_FALSE(devices.OpenDevicesDatabase());
        EXPECT_FALSE(devices.IsOpen());
    }
}

// Each test gets its own intact fixture database, already open. Because the ASSERT sits in SetUp,
// a failed open stops the test before its body runs.
class DevicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        setup = SetupFor(BuildDevices(folder));
        devices = std::make_unique<TDbaseDevices>(setup);
        ASSERT_TRUE(devices->OpenDevicesDatabase());
    }
    // Members are destroyed in reverse order of declaration, so the folder outlives the database
    // object that uses its file.
    TempFolder folder;
    TGlobalSetupData setup;
    std::unique_ptr<TDbaseDevices> devices;
};

TEST_F(DevicesTest, BrandsAreDistinctAndSortedWithoutRegardToCase) {
    const struct {
        TDeviceCategory category;
        bool found;
        Strings brands;
    } cases[] = {
        // Letter case does not order them; equal but for case, the byte order decides. The row without
        // a brand is left out.
        {dcServer,
         true,
         {"Echo", "HELMFORT", "Helmfort", "Model", "O'Rourke", "quostel", "Say \"Hi\"", "Tavrenn"}},
        {dcWorkstation, true, {"Velquist"}},
        {dcNetworking, true, {"Lumaro"}},
        {dcStorage, false, {}},
        {dcTelecom, true, {"Adcell", "Brannock"}},
        {dcCustom, false, {}},
        {dcNone, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.category));
        // The list starts with a stale entry to check that the call replaces the output. Even a
        // category that returns false must leave the list empty.
        Strings brands = {"left over"};
        // The call returns true only when the category has at least one brand. dcStorage, dcCustom
        // and dcNone give false and an empty list.
        EXPECT_EQ(devices->GetBrandsList(c.category, brands), c.found);
        EXPECT_EQ(brands, c.brands);
    }
}

// Brands are compared as values: no brand text, whatever quotes or names it holds, reaches beyond its
// own rows.
TEST_F(DevicesTest, DevicesOfABrandAreItsOwnSortedByModel) {
    const struct {
        const char* brand;
        Strings models;
    } cases[] = {
        {"Tavrenn", {"TR-1110 1U", "TR-2240 2U", "TR-4800 4U GPU"}},
        {"Model", {"MD-1 edge", "MD-2 blade"}},
        {"Echo", {"Echo"}},
        {"O'Rourke", {"OR 1U"}},
        {"Say \"Hi\"", {"SH rack"}},
        {"Helmfort", {"HF-R2 2U"}},
        {"Brand", {}},
        {"\") OR (\"a\" = \"a", {}},
        {"' OR '1' = '1", {}},
        {"Unknown", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.brand);
        // Starts with one default element, so a matching result proves the output was cleared
        // rather than appended to.
        TDeviceArray found(1);
        // Success follows whether any model matched. For example, "Tavrenn" gives three models and
        // true, while "Unknown", "" and the quote-laden texts give none and false.
        EXPECT_EQ(devices->GetDevicesListByBrand(dcServer, c.brand, found), !c.models.empty());
        EXPECT_EQ(ModelsOf(found), c.models);
    }
}

TEST_F(DevicesTest, DeviceRecordsCarryTheirCategoryAndBrand) {
    TDeviceArray found;
    ASSERT_TRUE(devices->GetDevicesListByBrand(dcTelecom, "Brannock", found));
    ASSERT_EQ(found.size(), 1u);
    // The whole record is compared, so the category, brand, model and numeric fields must all
    // match the fixture's single Brannock row.
    const TDeviceItem expected{5001, dcTelecom, "Brannock", "BR PBX 8", 120, 0};
    EXPECT_EQ(found[0], expected);
}

TEST_F(DevicesTest, CategoriesWithoutRowsOrTableGiveNothing) {
    for (TDeviceCategory category : {dcCustom, dcNone, dcStorage}) {
        SCOPED_TRACE(static_cast<int>(category));
        // Two placeholder elements must be gone even though every lookup here fails.
        TDeviceArray found(2);
        EXPECT_FALSE(devices->GetDevicesListByBrand(category, "Tavrenn", found));
        EXPECT_TRUE(found.empty());
    }
    // A brand of another category is not found in this one.
    TDeviceArray found;
    // Tavrenn exists only as a server brand, so looking it up under dcWorkstation must fail.
    EXPECT_FALSE(devices->GetDevicesListByBrand(dcWorkstation, "Tavrenn", found));
}

TEST_F(DevicesTest, VersionComesFromInfosFirstRow) {
    // Every field is set to 7 beforehand, so the checks prove each field was actually written.
    TInfoVersion version{7, 7, 7, 7};
    EXPECT_TRUE(devices->GetDataInfoVersion(version));
    EXPECT_EQ(version.wMajor, 3);
    EXPECT_EQ(version.wMinor, 1);
    EXPECT_EQ(version.wRelease, 4);
    EXPECT_EQ(version.wBuild, 15);

    // After closing, the call fails and zeroes the version instead of leaving the 7s in place.
    devices->CloseDevicesDatabase();
    version = TInfoVersion{7, 7, 7, 7};
    EXPECT_FALSE(devices->GetDataInfoVersion(version));
    EXPECT_EQ(version.wMajor, 0);
    EXPECT_EQ(version.wBuild, 0);
}

TEST(DevicesVersionTest, EmptyInfoGivesNoVersion) {
    TempFolder folder;
    // DELETE keeps the Info table and its columns, so the open still succeeds but there is no row
    // to read the version from.
    TGlobalSetupData setup = SetupFor(BuildDevices(folder, "DELETE FROM Info;"));
    TDbaseDevices devices(setup);
    ASSERT_TRUE(devices.OpenDevicesDatabase());
    TInfoVersion version{7, 7, 7, 7};
    EXPECT_FALSE(devices.GetDataInfoVersion(version));
    EXPECT_EQ(version.wMajor, 0);
    EXPECT_EQ(version.wMinor, 0);
    EXPECT_EQ(version.wRelease, 0);
    EXPECT_EQ(version.wBuild, 0);
}

// The shipped devices database: every brand's devices are all of that brand's rows, in model order.
TEST(SampleDevicesTest, ShippedDatabaseIsConsistent) {
    // Reads the installed database with the default password rather than a fixture, so its real
    // content is checked.
    const fs::path file = fs::path(KVX_INSTALL_TREE) / "program" / "Data" / "Devices.kv4";
    TGlobalSetupData setup = SetupFor(file, kDefaultDatabasePassword);
    TDbaseDevices devices(setup);
    ASSERT_TRUE(devices.OpenDevicesDatabase());

    // A second, read-only connection that bypasses TDbaseDevices gives raw SQL results to compare
    // against.
    SqlDatabase direct;
    ASSERT_TRUE(direct.OpenReadOnly(file, kDefaultDatabasePassword)) << direct.LastError();
    // LIMIT 1 reads the first Info row, the row that GetDataInfoVersion is expected to report.
    auto info = direct.Prepare("SELECT Major, Minor, Release, Build FROM Info LIMIT 1");
    ASSERT_TRUE(info && info->Step() == SqlStatement::StepResult::Row);
    TInfoVersion version{};
    ASSERT_TRUE(devices.GetDataInfoVersion(version));
    EXPECT_EQ(version.wMajor, info->ColumnInt(0));
    EXPECT_EQ(version.wMinor, info->ColumnInt(1));
    EXPECT_EQ(version.wRelease, info->ColumnInt(2));
    EXPECT_EQ(version.wBuild, info->ColumnInt(3));

    for (TDeviceCategory category : {dcServer, dcWorkstation, dcNetworking, dcStorage, dcTelecom}) {
        // The category's table name is quoted as an identifier when it is spliced into the count
        // query below.
        const std::string table(*DeviceCategoryTable(category));
        SCOPED_TRACE(table);
        // The brand is bound as a parameter, so one statement per category serves every brand of
        // that category.
        auto count = direct.Prepare("SELECT count(*) FROM \"" + table + "\" WHERE Brand = ?");
        ASSERT_TRUE(count);
        Strings brands;
        ASSERT_TRUE(devices.GetBrandsList(category, brands));
        for (const std::string& brand : brands) {
            SCOPED_TRACE(brand);
            TDeviceArray found;
            EXPECT_TRUE(devices.GetDevicesListByBrand(category, brand, found));
            const Strings models = ModelsOf(found);
            // std::is_sorted uses std::string's operator<, so models must be in plain byte order.
            EXPECT_TRUE(std::is_sorted(models.begin(), models.end()));
            count->BindText(1, brand);
            ASSERT_EQ(count->Step(), SqlStatement::StepResult::Row);
            // An equal count shows that the returned list holds every row of that brand, not a
            // subset.
            EXPECT_EQ(static_cast<int>(found.size()), count->ColumnInt(0));
            // Reset returns the statement to its start, so the next BindText and Step run the
            // count again for the next brand.
            count->Reset();
        }
    }
}

} // namespace
} // namespace kvx
