/*
 * Checks the data layer that reads a password-protected product file and a catalogue file, both
 * built from SQL fixtures in a fresh temporary folder. Each test gets its files from BuildFixture
 * and opens them through TDbaseUps. It then checks record reads, lookups by identifier, candidate
 * queries, filters, pictures, branding, the wizard's models, and refusal of damaged or missing
 * files. The fixture's setup and languages objects are passed to TDbaseUps at construction. Tests
 * change setup.CatalogueCode after opening, and later reads follow it. The last test rebuilds the
 * files once per case, each with a single UPDATE, and asks the Usable helper whether the damaged
 * row is still handed out.
 */
#include "data/DbaseUps.h"

#include "core/CandidateSearch.h"
#include "data/RowLimits.h"
#include "db/Kv4Builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>

using namespace kvx;
namespace fs = std::filesystem;

namespace {

// The path constants join string-literal macros with their suffixes by adjacent-literal
// concatenation, so each macro must expand to a string literal.
const fs::path kFixtures = KVX_DATA_FIXTURES "/ups";
const fs::path kSchema = KVX_SOURCE_DIR "/sample-data/Data/schema.sql";
const fs::path kCatalogueSchema = KVX_SOURCE_DIR "/sample-data/Catalogues/catalogue-schema.sql";
// The product file is built with this password; the refusal test also checks that it never shows
// up in LastError.
constexpr char kPassword[] = "fixture-pw";

// Owns one uniquely named directory under the system temp folder and deletes it, with everything
// inside, when destroyed.
class TempFolder {
public:
    TempFolder() {
        std::random_device seed;
        // The name carries one 64-bit draw from a generator seeded by random_device, so separate
        // instances get separate folders.
        path_ = fs::temp_directory_path() / ("kvx-ups-" + std::to_string(std::mt19937_64(seed())()));
        fs::create_directories(path_);
    }
    ~TempFolder() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Binary mode writes the text byte for byte; the temporary stream is flushed and closed at the end
// of the statement.
void WriteText(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

// Builds the fixture product and catalogue files into `folder`; `extraProductSql` runs after the rows.
void BuildFixture(const fs::path& folder, const fs::path& catalogueFolder,
                  const std::string& extraProductSql = {}) {
    // Order matters: the schema creates the tables, rows.sql fills them, and any extra SQL runs
    // last so it can alter or drop populated tables and indexes.
    std::vector<fs::path> product = {kSchema, kFixtures / "rows.sql"};
    if (!extraProductSql.empty()) {
        WriteText(folder / "extra.sql", extraProductSql);
        product.push_back(folder / "extra.sql");
    }
    Kv4Builder productBuilder(folder / "Data.kv4");
    // An ASSERT inside a void helper returns only from BuildFixture, not from the calling test, so
    // a failed build shows up later as a failed open.
    ASSERT_TRUE(productBuilder.Build(product, kPassword)) << productBuilder.LastError();
    fs::create_directories(catalogueFolder);
    Kv4Builder catalogueBuilder(catalogueFolder / "Catalogue.kv4");
    // The catalogue is built without a password, from its own schema and rows.
    ASSERT_TRUE(catalogueBuilder.Build({kCatalogueSchema, kFixtures / "catalogue.sql"}, {}))
        << catalogueBuilder.LastError();
}

// Member order is load-bearing: folder exists before SetUp writes into it, and setup and languages
// are constructed before ups, which is given both.
class DbaseUpsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Blanks and quotes in the catalogue path: it becomes a schema name inside SQL text.
        catalogueFolder = folder.path() / "Cata logues" / "it's \"380\"";
        // Builds both files before any test body runs; the catalogue lands in the awkward folder
        // chosen just above.
        BuildFixture(folder.path(), catalogueFolder);
        setup.LanguageId = "ENG";
        ASSERT_TRUE(languages.LoadLanguageFile((kFixtures / "languages.xml").string()));
        // The brace triple gives path, password and a flag that starts false; after a successful
        // open the test expects IsValid to be true.
        setup.Database.Ups = {(folder.path() / "Data.kv4").string(), kPassword, false};
        setup.Database.Catalogue = {(catalogueFolder / "Catalogue.kv4").string(), "", false};
        setup.CatalogueCode = "380";
    }

    bool Open() { return ups.OpenUpsDatabases(); }

    TempFolder folder;
    fs::path catalogueFolder;
    TGlobalSetupData setup;
    // Initialized from setup.LanguageId as it stands at construction, before SetUp assigns "ENG";
    // the language file is loaded into it afterwards.
    TLanguages languages{setup.LanguageId};
    // Declared after setup and languages so both referenced objects are already constructed when
    // ups is.
    TDbaseUps ups{setup, languages};
};

} // namespace

// Opening succeeds and the options, version information, price columns and cross-file queries come
// back as the fixtures define them.
TEST_F(DbaseUpsTest, OpensBothDatabasesAndReadsTheCatalogue) {
    ASSERT_TRUE(Open()) << ups.LastError();
    EXPECT_TRUE(setup.Database.Ups.IsValid);
    EXPECT_TRUE(setup.Database.Catalogue.IsValid);
    // Option names in any case; a NULL value and an unknown option change nothing.
    EXPECT_TRUE(ups.DivideItemsListByCategory());
    EXPECT_FALSE(ups.AllowCustomBatteries());

    std::string date, code;
    EXPECT_TRUE(ups.GetCatalogueInfoVersion(date, code));
    EXPECT_EQ(date, "20261115");
    EXPECT_EQ(code, "380");
    // Every field is seeded with 9 so the checks prove GetDataInfoVersion overwrote them.
    TInfoVersion version{9, 9, 9, 9};
    EXPECT_TRUE(ups.GetDataInfoVersion(version));
    EXPECT_EQ(version.wMajor, 2026);
    EXPECT_EQ(version.wBuild, 5);

    std::string missing;
    // A catalogue code has prices when a RefPrice_<code> column exists; on failure the missing
    // column's name is written into `missing`.
    EXPECT_TRUE(ups.HasPriceColumns("826", missing));
    EXPECT_FALSE(ups.HasPriceColumns("999", missing));
    EXPECT_NE(missing.find("RefPrice_999"), std::string::npos);

    // The catalogue's tables can be named in SQL by its (quoted) full path.
    EXPECT_EQ(
        ups.ExecuteQueryToCandidates("SELECT DB1.ID FROM InverterCabinets DB1, " + ups.CatalogueSchema() +
                                         ".InverterCabinets DB2 WHERE DB1.ID = DB2.ID AND DB2.Enabled = 1",
                                     true),
        2);
}

// Each case builds its own files in a separate folder and damages them in one way. Opening must
// fail, the error text must not contain the password, and later moves must fail too.
TEST_F(DbaseUpsTest, RefusesFilesThatAreMissingOrNotWhatTheyShouldBe) {
    struct Case {
        const char* what;
        std::string extraSql;
        std::string password;
        bool removeCatalogue;
    };
    const Case cases[] = {
        {"wrong password", "", "not-it", false},
        {"no password", "", "", false},
        {"missing catalogue", "", kPassword, true},
        {"missing table", "DROP TABLE Covers;", kPassword, false},
        {"missing main index", "DROP INDEX \"Splitters.IndexMain\";", kPassword, false},
        {"main index not unique",
         "DROP INDEX \"Splitters.IndexMain\"; CREATE INDEX \"Splitters.IndexMain\" ON Splitters(ID);",
         kPassword, false},
    };
    for (const Case& c : cases) {
        TempFolder other;
        BuildFixture(other.path(), other.path() / "cat", c.extraSql);
        if (c.removeCatalogue) {
            // Removing the file after the build leaves the product file intact, so only the
            // catalogue's absence is tested.
            fs::remove(other.path() / "cat/Catalogue.kv4");
        }
        TGlobalSetupData s;
        s.Database.Ups = {(other.path() / "Data.kv4").string(), c.password, false};
        s.Database.Catalogue = {(other.path() / "cat/Catalogue.kv4").string(), "", false};
        TDbaseUps u(s, languages);
        EXPECT_FALSE(u.OpenUpsDatabases()) << c.what;
        // However the open fails, the password must not be echoed in the message.
        EXPECT_EQ(u.LastError().find(kPassword), std::string::npos) << c.what;
        // After a refused open, reading a record still fails instead of touching a half-opened
        // file.
        EXPECT_FALSE(u.MoveToPowerModulesRecord(0)) << c.what;
    }

    // A missing field: a product table without a column the engine reads.
    TempFolder other;
    // Covers is recreated without ItemsPerKit and its unique main index is restored, so the
    // missing column is the only fault and its name must appear in the error.
    BuildFixture(other.path(), other.path() / "cat",
                 "CREATE TABLE Covers2 AS SELECT ID, MnemonicCode, Description_ID, Weight FROM Covers;"
                 "DROP TABLE Covers; ALTER TABLE Covers2 RENAME TO Covers;"
                 "CREATE UNIQUE INDEX \"Covers.IndexMain\" ON Covers(ID);");
    TGlobalSetupData s;
    s.Database.Ups = {(other.path() / "Data.kv4").string(), kPassword, false};
    s.Database.Catalogue = {(other.path() / "cat/Catalogue.kv4").string(), "", false};
    TDbaseUps u(s, languages);
    EXPECT_FALSE(u.OpenUpsDatabases());
    EXPECT_NE(u.LastError().find("ItemsPerKit"), std::string::npos) << u.LastError();
}

// A move to the record that is already current must not search again; LookupCount measures this.
TEST_F(DbaseUpsTest, MovesByIdentifierWithoutSearchingTwice) {
    ASSERT_TRUE(Open());
    EXPECT_TRUE(ups.MoveToPowerModulesRecord(0)); // 0 is a real identifier
    const std::size_t lookups = ups.LookupCount("PowerModules");
    // Repeating the move to identifier 0 leaves the count unchanged because that record is already
    // current.
    EXPECT_TRUE(ups.MoveToPowerModulesRecord(0));
    EXPECT_EQ(ups.LookupCount("PowerModules"), lookups);
    EXPECT_EQ(ups.CurrentRecord("PowerModules").Text("MnemonicCode"), "PM-0");
    // A failed move leaves the current record as it was.
    EXPECT_FALSE(ups.MoveToPowerModulesRecord(-1));
    EXPECT_FALSE(ups.MoveToPowerModulesRecord(-2));
    EXPECT_EQ(ups.CurrentRecord("PowerModules").Text("MnemonicCode"), "PM-0");
    EXPECT_TRUE(ups.MoveToPowerModulesRecord(1));
    // Plus 3: each of the two failed moves costs one lookup, and the move to identifier 1 costs
    // the third.
    EXPECT_EQ(ups.LookupCount("PowerModules"), lookups + 3);
}

// Component reads fill whole records; prices come from the column named by the current catalogue
// code.
TEST_F(DbaseUpsTest, FillsComponentRecords) {
    ASSERT_TRUE(Open());
    TPowerModules module;
    module.ID = 0;
    ASSERT_TRUE(ups.GetPowerModuleData(module));
    EXPECT_EQ(module.NominalPower_VA, 1000.0f);
    EXPECT_EQ(module.EfficiencyString, "10;0.8|100;0.9");
    EXPECT_EQ(module.RefPrice, 100.0f);
    setup.CatalogueCode = "826"; // the price column follows the catalogue
    // The same module read under code 826 gives 90 instead of 100 because the price column is
    // chosen at call time, not at open.
    ASSERT_TRUE(ups.GetPowerModuleData(module));
    EXPECT_EQ(module.RefPrice, 90.0f);
    setup.CatalogueCode = "999";
    // Code 999 has no price column, so the read throws TDataError instead of returning false.
    EXPECT_THROW(ups.GetPowerModuleData(module), TDataError);
    // Restores the code so the remaining reads use the 380 prices.
    setup.CatalogueCode = "380";

    TBatteryKit kit;
    kit.ID = 1;
    ASSERT_TRUE(ups.GetBatteryKitData(kit, ddMediumLoad));
    EXPECT_EQ(kit.Database.BatteriesPerKb, 20);
    EXPECT_EQ(kit.Database.Batteries_Ah, 9.0f);
    EXPECT_FLOAT_EQ(kit.Database.RoundThreshold, 0.2f);
    EXPECT_TRUE(kit.Database.LongLife);
    EXPECT_TRUE(kit.Database.Modular);
    EXPECT_EQ(kit.Database.DischargeString, "5;480|60;78");
    // A kit whose battery is missing: false, with the kit's own fields already read.
    TBatteryKit orphan;
    orphan.ID = 2;
    EXPECT_FALSE(ups.GetBatteryKitData(orphan, ddHighLoad));
    EXPECT_EQ(orphan.Database.BatteriesPerKb, 6);
    EXPECT_EQ(orphan.Database.DischargeString, "");

    TFamilyDatabase family;
    ASSERT_TRUE(ups.GetFamiliesRecord(2, family));
    EXPECT_TRUE(family.Modular);
    EXPECT_TRUE(family.Technology.OnLine);
    EXPECT_EQ(family.MaxPower_W, 60000u);
    TSearchUpsFamilyArray families;
    ASSERT_TRUE(ups.GetFamiliesIdList(families));
    ASSERT_EQ(families.size(), 2u);
    EXPECT_EQ(families[1].Name, "Beta");
    // An unknown family identifier gives an empty name, not an error.
    EXPECT_EQ(ups.GetFamilyName(7), "");

    // Both outputs start at 1, so a sum of 0 shows that a failed power lookup zeroes both.
    float va = 1, w = 1;
    EXPECT_FALSE(ups.GetPowerModulePower(9, va, w));
    EXPECT_EQ(va + w, 0.0f);
    // Seeded with 77 to show that a failed identifier lookup leaves the output untouched.
    std::int32_t pm = 77;
    EXPECT_FALSE(ups.GetPowerModuleId(42, pm));
    EXPECT_EQ(pm, 77);
    EXPECT_TRUE(ups.GetPowerModuleId(1, pm));
    EXPECT_EQ(pm, 1);
    EXPECT_EQ(ups.GetBatteryCabinetInternalPrice(15), 1900.0f);
    // An unknown cabinet's internal price reads as 0.
    EXPECT_EQ(ups.GetBatteryCabinetInternalPrice(99), 0.0f);
    EXPECT_EQ(ups.GetStandardBatteryCabinetChargersNumber(1), 1);
    std::vector<std::string> kits;
    EXPECT_TRUE(ups.GetBatteryCabinetKbIdList(12, kits));
    EXPECT_EQ(kits, (std::vector<std::string>{"1", "2"}));

    TAccessory accessory;
    accessory.ID = 101;
    ASSERT_TRUE(ups.GetAccessoryData(accessory));
    EXPECT_EQ(accessory.Description, "Card");
    EXPECT_TRUE(accessory.InverterMulti);
}

// The results readers fill one shared record shape; a read that fails leaves it
// default-constructed.
TEST_F(DbaseUpsTest, ResultsDataOfMissingItemsIsCleared) {
    ASSERT_TRUE(Open());
    TDataForResults record;
    ASSERT_TRUE(ups.GetInverterCabinetDataForResults(3, 1, record));
    EXPECT_EQ(record.ItemType, itInverterCabinet);
    EXPECT_EQ(record.MnemonicCode, "IC-3");
    EXPECT_EQ(record.Description, "Cabinet");
    EXPECT_EQ(record.Weight, 40.0f);
    EXPECT_EQ(record.Dimensions, "tower 3");
    ASSERT_TRUE(ups.GetBatteryCabinetDataForResults(12, 2, record));
    EXPECT_EQ(record.Dimensions, "rack 12");
    EXPECT_EQ(record.ItemType, itBatteryCabinet);
    ASSERT_TRUE(ups.GetPowerModuleDataForResults(1, record));
    EXPECT_EQ(record.Description, ""); // a blank description identifier
    ASSERT_TRUE(ups.GetStandardInverterCabinetDataForResults(1, record));
    EXPECT_EQ(record.Weight, 0.0f);

    // Cover 5 does not exist: the call fails and the record equals a freshly constructed one, so
    // no values from earlier reads remain.
    EXPECT_FALSE(ups.GetCoverDataForResults(5, record));
    EXPECT_EQ(record, TDataForResults());
    EXPECT_EQ(record.MnemonicCode, "");
}

// Availability filters identifier lists against the catalogue and keeps their group layout.
TEST_F(DbaseUpsTest, CatalogueAvailability) {
    ASSERT_TRUE(Open());
    struct Case {
        const char* list;
        const char* expected;
    };
    // Enabled battery cabinets: 12 and 16.
    const Case cases[] = {
        {"12|15;16|20", "12|16"},    {"15|20", "-1"}, {"", "-1"}, {"-1", "-1"}, {" -1 ", "-1"},
        {"16;12|-1|12", "16;12|12"}, {"x|12", "12"}};
    // Groups are split by '|' and alternatives by ';'; only enabled identifiers survive. For
    // example, "12|15;16|20" keeps 12, reduces "15;16" to "16" and drops 20, giving "12|16".
    // "x|12" gives "12", and when nothing survives ("15|20", "", "-1") the result is "-1".
    for (const Case& c : cases) {
        EXPECT_EQ(ups.CheckBatteryCabinetAvailability(c.list), c.expected) << c.list;
    }

    // Only accessory 101 survives for hardware, so the array shrinks in place to that one entry
    // and the call returns true.
    TAccessoryArray accessories = {
        {101, "A", "a", 1, 1, true, 0}, {102, "B", "b", 2, 1, false, 0}, {103, "C", "c", 3, 1, false, 0}};
    EXPECT_TRUE(ups.CheckAccessoriesAvailability(accessories, acHardware));
    ASSERT_EQ(accessories.size(), 1u);
    EXPECT_EQ(accessories[0].MnemonicCode, "A");
    TAccessoryArray services = {{101, "S", "s", 1, 1, false, 0}};
    // When the check removes every entry the call returns false, and it also returns false for an
    // empty array.
    EXPECT_FALSE(ups.CheckAccessoriesAvailability(services, acServices));
    EXPECT_TRUE(services.empty());
    TAccessoryArray none;
    EXPECT_FALSE(ups.CheckAccessoriesAvailability(none, acSoftware));

    std::string publicCode = "x";
    EXPECT_TRUE(ups.GetItemCatalogueData("IC-3", publicCode));
    EXPECT_EQ(publicCode, "IT-IC-3");
    // The catalogue key match is case-sensitive; on a miss the output is cleared to "".
    EXPECT_FALSE(ups.GetItemCatalogueData("ic-3", publicCode)); // exact key
    EXPECT_EQ(publicCode, "");
}

// Candidate rows are addressed 1-based in the query's order. Sorted by the 380 price, cabinet 3
// (price 1000) is record 1 and cabinet 1 is record 2.
TEST_F(DbaseUpsTest, CandidatesAreAddressedByRecordNumber) {
    ASSERT_TRUE(Open());
    const std::string query =
        "SELECT DB1.* FROM InverterCabinets DB1, " + ups.CatalogueSchema() +
        ".InverterCabinets DB2 WHERE ((DB1.ID = DB2.ID) AND (DB2.Enabled = 1)) ORDER BY "
        "DB1.RefPrice_380";
    ASSERT_EQ(ups.ExecuteQueryToCandidates(query, false), 2);
    TInverterCabinet cabinet;
    ASSERT_TRUE(ups.GetInverterCabinetDataFromCandidates(1, cabinet));
    EXPECT_EQ(cabinet.ID, 3);
    EXPECT_EQ(cabinet.RefPrice, 1000.0f);
    EXPECT_EQ(cabinet.KB_Covers.ID, 1);
    // The candidate read does not set Quantity, so its default remains.
    EXPECT_EQ(cabinet.Quantity, 1); // left as it was
    ASSERT_TRUE(ups.GetInverterCabinetDataFromCandidates(2, cabinet));
    EXPECT_EQ(cabinet.ID, 1);
    EXPECT_TRUE(cabinet.NoBatteriesAllowed);
    // Record numbers outside 1..2 are refused.
    EXPECT_FALSE(ups.MoveToCandidatesRecord(0));
    EXPECT_FALSE(ups.MoveToCandidatesRecord(3));

    std::vector<std::string> kits;
    EXPECT_TRUE(ups.GetCandidatesInverterKbIdList(1, kits));
    // A "-1" entry in the kit list is passed through as it stands.
    EXPECT_EQ(kits, (std::vector<std::string>{"1", "-1"}));
    std::string idList;
    EXPECT_TRUE(ups.GetCandidatesBatteryCabinetIdList(1, idList));
    EXPECT_EQ(idList, "12|16");
    // Starts with "keep" to show that the vector overload replaces the contents rather than
    // appending.
    std::vector<std::string> options{"keep"};
    EXPECT_TRUE(ups.GetCandidatesBatteryCabinetIdList(1, options));
    EXPECT_EQ(options, (std::vector<std::string>{"12", "16"}));
    // Candidate 2 has no battery cabinets available, which reads as "-1".
    EXPECT_TRUE(ups.GetCandidatesBatteryCabinetIdList(2, idList));
    EXPECT_EQ(idList, "-1");

    TBatteryCabinetParent parent;
    parent.ID = 16;
    ASSERT_TRUE(ups.GetParentBatteryCabinetDataForCandidates(parent));
    EXPECT_EQ(parent.KB_MaxNumber, 6);
    EXPECT_EQ(parent.ExtraCB_MaxNumber, 1);
    EXPECT_EQ(parent.RefPrice, 2000.0f);

    // With the second argument true the query only counts: it returns 2 and leaves no candidates
    // table open.
    EXPECT_EQ(ups.ExecuteQueryToCandidates(query, true), 2);
    EXPECT_FALSE(ups.MoveToCandidatesRecord(1)); // closed after counting
    // Invalid SQL throws TDataError instead of returning a count.
    EXPECT_THROW(ups.ExecuteQueryToCandidates("SELECT nonsense FROM nowhere", false), TDataError);

    std::int32_t recNum = 0;
    // Cabinet 3 is at record number 3; an unknown identifier sets the output to -1.
    EXPECT_TRUE(ups.FindInverterCabinetRecordNumber(3, recNum));
    EXPECT_EQ(recNum, 3);
    EXPECT_FALSE(ups.FindInverterCabinetRecordNumber(8, recNum));
    EXPECT_EQ(recNum, -1);
}

// A filter on one column shows only matching rows, hides the rest from moves, and returns the
// number of rows it shows.
TEST_F(DbaseUpsTest, FilterOnTheInverterCabinets) {
    ASSERT_TRUE(Open());
    EXPECT_EQ(ups.ApplyFilterToInverterCabinets("ID", "3"), 1);
    EXPECT_EQ(ups.CurrentRecord("InverterCabinets").Text("HardwareAccessories"), "101;1|102;2");
    // Cabinet 1 exists but does not pass the ID = 3 filter, so the move fails until the filter is
    // removed.
    EXPECT_FALSE(ups.MoveToInverterCabinetsRecord(1)); // hidden by the filter
    ups.RemoveFilterFromInverterCabinets();
    EXPECT_TRUE(ups.MoveToInverterCabinetsRecord(1));

    EXPECT_EQ(ups.ApplyFilterToInverterCabinets("Family_ID", "1"), 2);
    // Nothing matches: 0, and the table is not filtered.
    EXPECT_EQ(ups.ApplyFilterToInverterCabinets("ID", "42"), 0);
    EXPECT_TRUE(ups.MoveToInverterCabinetsRecord(1));
    // A quote in the condition is a value, not SQL.
    EXPECT_EQ(ups.ApplyFilterToInverterCabinets("ID", "3' OR '1'='1"), 0);
    // Column text that looks like an expression is not run as SQL; it matches nothing and returns
    // 0.
    EXPECT_EQ(ups.ApplyFilterToInverterCabinets("ID = ID OR ID", "1"), 0);
}

// Pictures are read by table, identifier column and record; any failure returns false with an
// empty buffer.
TEST_F(DbaseUpsTest, PicturesAndBranding) {
    ASSERT_TRUE(Open());
    std::vector<std::uint8_t> bytes;
    // The boolean argument selects one of two different stored pictures for the same record, as
    // the different bytes below show.
    EXPECT_TRUE(ups.GetImageAsStream("InverterCabinets", "SliceImageTower_ID", 3, true, bytes));
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0xFF, 0xD8, 0xFF, 0xE0}));
    EXPECT_TRUE(ups.GetImageAsStream("InverterCabinets", "SliceImageTower_ID", 3, false, bytes));
    EXPECT_EQ(bytes.back(), 0xE1);
    struct Case {
        const char* table;
        const char* field;
        int id;
    };
    const Case failing[] = {{"Families", "SliceImageTower_ID", 1},         // not a table with pictures
                            {"InverterCabinets", "SliceImageRack_ID", 3},  // identifier -1
                            {"BatteryCabinets", "SliceImageTower_ID", 15}, // picture is NULL
                            {"InverterCabinets", "NoSuchField", 3},
                            {"InverterCabinets", "SliceImageTower_ID", 77}};
    for (const Case& c : failing) {
        // Each buffer starts non-empty so the check proves a failed read clears it.
        bytes = {1};
        EXPECT_FALSE(ups.GetImageAsStream(c.table, c.field, c.id, true, bytes)) << c.table << " " << c.field;
        EXPECT_TRUE(bytes.empty());
    }

    TOemRecord oem;
    // The flag selects which of the two stored logos is returned.
    ASSERT_TRUE(ups.GetOemData(oem, true));
    EXPECT_EQ(oem.ProductName, "Product");
    EXPECT_EQ(oem.VersionMinor, 7);
    EXPECT_EQ(oem.Logo, (std::vector<std::uint8_t>{0x02}));
    ASSERT_TRUE(ups.GetOemData(oem, false));
    EXPECT_EQ(oem.Logo, (std::vector<std::uint8_t>{0x01}));
    std::vector<std::uint8_t> header;
    EXPECT_TRUE(ups.GetReportHeaderImage(header));
    EXPECT_EQ(header.size(), 4u);

    std::string comments;
    EXPECT_TRUE(ups.LocateRecordByIndexAndReturnValue("InverterCabinets", 3, comments));
    EXPECT_EQ(comments, "third");
    // Info is not a table this call accepts, and a table name carrying SQL is refused instead of
    // being run.
    EXPECT_FALSE(ups.LocateRecordByIndexAndReturnValue("Info", 1, comments));
    EXPECT_FALSE(ups.LocateRecordByIndexAndReturnValue("x\"; DROP TABLE Covers; --", 1, comments));
}

// The runtime wizard lists the ready-made models of a family that are enabled in the catalogue and
// turns a candidate into search parameters.
TEST_F(DbaseUpsTest, RuntimeWizardModels) {
    ASSERT_TRUE(Open());
    TWizardRuntimeInvCabArray models;
    ASSERT_TRUE(ups.WizardRuntime_GetModelsList(1, models));
    ASSERT_EQ(models.size(), 1u); // model 2's cabinet is not enabled in the catalogue
    EXPECT_EQ(models[0].IdCabinet, 3);
    EXPECT_EQ(models[0].ModelName, "Model");
    // Listing models does not leave a candidates table open.
    EXPECT_FALSE(ups.CandidatesOpen());
    EXPECT_FALSE(ups.WizardRuntime_GetModelsList(4, models));

    // A one-row candidates table (cabinet 2) is opened first; the parameters are read from its
    // record 1, and record 2 is out of range.
    ASSERT_EQ(ups.ExecuteQueryToCandidates("SELECT * FROM InverterCabinets WHERE ID = 2", false), 1);
    TSearchParameters parameters;
    ASSERT_TRUE(ups.WizardRuntime_FillSearchParameter(1, parameters));
    EXPECT_EQ(parameters.InputCfg.Value, 0);  // both inputs
    EXPECT_EQ(parameters.OutputCfg.Value, 1); // single-phase output only
    EXPECT_EQ(parameters.NominalVoltage.Value, 1);
    EXPECT_EQ(parameters.InverterCabinetType.Value, 1);
    EXPECT_TRUE(parameters.Technology.LineInteractive.Value);
    EXPECT_FALSE(ups.WizardRuntime_FillSearchParameter(2, parameters));
}

// Compacting needs open files; afterwards both the catalogue and the product file must still be
// readable.
TEST_F(DbaseUpsTest, CompactsTheCatalogueWhileOpen) {
    EXPECT_FALSE(ups.CompactCatalogueDatabase()); // not open
    ASSERT_TRUE(Open());
    EXPECT_TRUE(ups.CompactCatalogueDatabase());
    // Still reading both files afterwards.
    std::string publicCode;
    EXPECT_TRUE(ups.GetItemCatalogueData("PM-0", publicCode));
    EXPECT_TRUE(ups.MoveToPowerModulesRecord(1));
}

namespace {

// Whether the data layer hands out the item: a cabinet as a candidate of the search, a kit, battery
// cabinet, cover or ready-made model when it is read.
bool Usable(TDbaseUps& ups, const std::string& table, std::int32_t id) {
    // Runs the search's column list over every cabinet. After a match, || short-circuits, so later
    // rows are not read.
    if (table == "InverterCabinets") {
        const std::int32_t rows = ups.ExecuteQueryToCandidates(
            "SELECT " + RuntimeModelColumns(ups.PriceColumn()) + " FROM InverterCabinets ORDER BY ID", false);
        bool found = false;
        for (std::int32_t row = 1; row <= rows; ++row) {
            TInverterCabinet cabinet;
            found = found || (ups.GetInverterCabinetDataFromCandidates(row, cabinet) && cabinet.ID == id);
        }
        // The candidates table is closed before the filter is applied to the cabinets table.
        ups.CloseCandidatesTable();
        // The accessories are read through the filter: it must not show the row either.
        const bool filtered = ups.ApplyFilterToInverterCabinets("ID", std::to_string(id)) > 0;
        ups.RemoveFilterFromInverterCabinets();
        // The filter path and the candidate path must agree on whether a damaged row exists.
        EXPECT_EQ(filtered, found);
        return found;
    }
    if (table == "BatteryKB") {
        TBatteryKit kit;
        kit.ID = id;
        return ups.GetBatteryKitData(kit, ddHighLoad);
    }
    if (table == "BatteryCabinets") {
        TBatteryCabinetParent parent;
        parent.ID = id;
        std::vector<std::string> kits;
        const bool kitsRead = ups.GetBatteryCabinetKbIdList(id, kits);
        // A battery cabinet's kit list and its parent data must be refused or accepted together.
        EXPECT_EQ(kitsRead, ups.GetParentBatteryCabinetDataForCandidates(parent));
        return kitsRead;
    }
    if (table == "Covers") {
        TCovers covers;
        covers.ID = id;
        return ups.GetCoverData(covers);
    }
    if (table == "StandardBatteryCabinets") {
        const auto& cabinets = ups.StandardBatteryCabinets();
        return std::any_of(cabinets.begin(), cabinets.end(),
                           [&](const TStandardBatteryCabinetRow& cabinet) { return cabinet.ID == id; });
    }
    // Any other table name falls through to the standard inverter cabinets, so callers must pass
    // exact names.
    const auto& models = ups.StandardInverterCabinets();
    return std::any_of(models.begin(), models.end(),
                       [&](const TStandardInverterCabinetRow& model) { return model.ID == id; });
}

// "1|1|...|1" with `numbers` numbers.
std::string ListOf(std::size_t numbers) {
    // Separators alternate: odd steps add ";1" and even steps add "|1". ListOf(4) gives '1;1|1;1'.
    // Any count below 2, including 0, still gives the single number '1'.
    std::string list = "1";
    for (std::size_t i = 1; i < numbers; ++i) {
        list += i % 2 == 0 ? "|1" : ";1";
    }
    // Single quotes make the list an SQL string literal for the UPDATE statements.
    return "'" + list + "'";
}

} // namespace

// Product data arrives by update: a row that counts or lists more than any product has is damaged, and
// counts as a row that is not there, so a search neither loops over it nor multiplies its counts. Each
// count's bound is its own: a row at it is used, one beyond it is not.
TEST(DbaseUpsLimitsTest, RowsBeyondTheLimitsCountAsMissing) {
    struct Case {
        std::string what;
        std::string sql;
        std::string table;
        std::int32_t id;
        bool usable;
    };
    std::vector<Case> cases;
    // A row of the fixture for every table a count column occurs in.
    const std::pair<const char*, std::int32_t> rows[] = {
        {"InverterCabinets", 3}, {"BatteryCabinets", 16},         {"BatteryKB", 1},
        {"Covers", 1},           {"StandardInverterCabinets", 1}, {"StandardBatteryCabinets", 1}};
    const std::map<std::string, std::vector<std::string>> columnsOf = {
        {"InverterCabinets",
         {"PM_MinNumber", "PM_MaxNumber", "Parallel_MaxNumber", "KB_Installed", "KB_MaxNumber",
          "BatteryCabinet_MaxNumber", "CB_MaxNumber"}},
        {"BatteryCabinets", {"KB_MinNumber", "KB_MaxNumber", "CB_MaxNumber"}},
        {"BatteryKB", {"BatteriesNumber", "MultiplierToKb", "DrawersPerKb"}},
        {"Covers", {"ItemsPerKit"}},
        {"StandardInverterCabinets", {"PM_Quantity", "KB_Quantity"}},
        {"StandardBatteryCabinets", {"KB_Quantity", "CB_Quantity"}}};
    std::set<std::string> covered;
    // Each counted column of each sample row gets three cases. If the bound were 10, the values
    // would be 10 (usable), 11 (refused) and -11 (refused).
    for (const auto& [table, id] : rows) {
        for (const std::string& column : columnsOf.at(table)) {
            // Bounds are matched by column name alone, so a column found in two tables is checked
            // against one bound.
            const auto bound = std::find_if(std::begin(kRowCountBounds), std::end(kRowCountBounds),
                                            [&](const TRowCountBound& b) { return b.Column == column; });
            ASSERT_NE(bound, std::end(kRowCountBounds)) << column;
            covered.insert(column);
            const std::string update = "UPDATE " + std::string(table) + " SET " + column + " = ";
            const std::string where = " WHERE ID = " + std::to_string(id);
            cases.push_back({column + " of " + table + " at its bound",
                             update + std::to_string(bound->Most) + where, table, id, true});
            cases.push_back({column + " of " + table + " beyond it",
                             update + std::to_string(bound->Most + 1) + where, table, id, false});
            cases.push_back({column + " of " + table + " beyond it, negative",
                             update + std::to_string(-bound->Most - 1) + where, table, id, false});
        }
    }
    // The set counts shared columns such as KB_MaxNumber once, so every entry of kRowCountBounds
    // must be exercised here.
    EXPECT_EQ(covered.size(), std::size(kRowCountBounds));
    const std::vector<Case> others = {
        // The search's own counts (the power arithmetic and the loops) never see such a row.
        {"a thousand cabinets in parallel",
         "UPDATE InverterCabinets SET Parallel_MaxNumber = 1000 WHERE ID = 1", "InverterCabinets", 1, false},
        {"count beyond 32 bits", "UPDATE InverterCabinets SET KB_MaxNumber = 10000000000 WHERE ID = 3",
         "InverterCabinets", 3, false},
        {"kit list at the limit",
         "UPDATE InverterCabinets SET KB_ID = " + ListOf(kMaxRowListNumbers) + " WHERE ID = 3",
         "InverterCabinets", 3, true},
        {"kit list beyond it",
         "UPDATE InverterCabinets SET KB_ID = " + ListOf(kMaxRowListNumbers + 1) + " WHERE ID = 3",
         "InverterCabinets", 3, false},
        // Not among the columns of the search's query: the cabinet's own row decides.
        {"accessory list beyond it",
         "UPDATE InverterCabinets SET HardwareAccessories = " + ListOf(5000) + " WHERE ID = 3",
         "InverterCabinets", 3, false},
        {"battery cabinet's kit list beyond it",
         "UPDATE BatteryCabinets SET KB_ID = " + ListOf(5000) + " WHERE ID = 12", "BatteryCabinets", 12,
         false},
    };
    cases.insert(cases.end(), others.begin(), others.end());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        // Each case gets fresh files with its one UPDATE appended, so damage never carries from
        // one case to the next.
        BuildFixture(folder.path(), folder.path() / "380", c.sql + ";\n");
        TGlobalSetupData setup;
        setup.Database.Ups = {(folder.path() / "Data.kv4").string(), kPassword, false};
        setup.Database.Catalogue = {(folder.path() / "380" / "Catalogue.kv4").string(), "", false};
        setup.CatalogueCode = "380";
        TLanguages languages{setup.LanguageId};
        TDbaseUps ups{setup, languages};
        ASSERT_TRUE(ups.OpenUpsDatabases()) << ups.LastError();
        EXPECT_EQ(Usable(ups, c.table, c.id), c.usable);
        // Cabinet 2 is never modified; it must stay usable, so a damaged row is refused alone
        // instead of failing the whole table.
        EXPECT_TRUE(Usable(ups, "InverterCabinets", 2)); // an undamaged row stays
    }
}
