// Integrity of the bundled sample installation as the build produced it.

#include "base/BuildConstants.h"
#include "base/ItemIds.h"
#include "core/DatasheetTables.h"
#include "db/CatalogueChecks.h"
#include "db/SqlDatabase.h"
#include "lang/Languages.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

using namespace kvx;
namespace fs = std::filesystem;

namespace {

const fs::path kProgram = KVX_SAMPLE_PROGRAM_DIR;
const fs::path kCatalogues = fs::path(KVX_SAMPLE_SETTINGS_DIR) / "Catalogues";
const std::vector<std::string> kCodes = {"380", "826", "840", "250"};

// Runs `sql` and returns every result row with each column read as text, so callers compare counts
// as strings such as "0". When Prepare fails, a non-fatal failure names the statement and the
// database error, and the result is empty.
std::vector<std::vector<std::string>> Rows(SqlDatabase& db, const std::string& sql) {
    std::vector<std::vector<std::string>> rows;
    auto statement = db.Prepare(sql);
    EXPECT_TRUE(statement) << sql << ": " << db.LastError();
    if (!statement) {
        return rows;
    }
    // Stepping stops at the first result that is not a row. An error partway through therefore
    // ends the list with the rows read so far.
    while (statement->Step() == SqlStatement::StepResult::Row) {
        std::vector<std::string> row;
        for (int i = 0; i < statement->ColumnCount(); ++i) {
            row.push_back(statement->ColumnText(i));
        }
        rows.push_back(row);
    }
    return rows;
}

// Collects the table's ID column as a set, so `size()` counts distinct IDs. `std::stoi` throws on
// a value that does not begin with a number.
std::set<int> Ids(SqlDatabase& db, const std::string& table) {
    std::set<int> ids;
    for (const auto& row : Rows(db, "SELECT ID FROM \"" + table + "\"")) {
        ids.insert(std::stoi(row[0]));
    }
    return ids;
}

// Every table name from `sqlite_master`, in name order. Tests iterate these to check each table
// generically.
std::vector<std::string> Tables(SqlDatabase& db) {
    std::vector<std::string> tables;
    for (const auto& row : Rows(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")) {
        tables.push_back(row[0]);
    }
    return tables;
}

// Each test gets its own read-only connection to the product database, opened with the default
// password. A failed open stops the test inside SetUp.
class ProductDatabase : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.OpenReadOnly(kProgram / "Data/Data.kv4", kDefaultDatabasePassword)) << db.LastError();
    }
    SqlDatabase db;
};

} // namespace

TEST_F(ProductDatabase, EveryReferencedItemExists) {
    // `Single` cells hold one item id. `IdList` cells hold entries of ids, all of which are
    // checked. `AccessoryList` entries pair an id with a maximum, and only the id is checked.
    enum Kind { Single, IdList, AccessoryList };
    struct Reference {
        const char* table;
        const char* column;
        const char* target;
        Kind kind;
    };
    const Reference references[] = {
        {"InverterCabinets", "Family_ID", "Families", Single},
        {"InverterCabinets", "PM_ID", "PowerModules", Single},
        {"InverterCabinets", "KB_ID", "BatteryKB", IdList},
        {"InverterCabinets", "BatteryCabinet_ID", "BatteryCabinets", IdList},
        {"InverterCabinets", "CB_ID", "BatteryChargers", Single},
        {"InverterCabinets", "CoversForPM_ID", "Covers", Single},
        {"InverterCabinets", "CoversForKB_ID", "Covers", Single},
        {"InverterCabinets", "HardwareAccessories", "Accessories", AccessoryList},
        {"InverterCabinets", "ManagementAccessories", "Accessories", AccessoryList},
        {"InverterCabinets", "ServiceAccessories", "Services", AccessoryList},
        {"InverterCabinets", "SliceImageRack_ID", "SliceImages", Single},
        {"InverterCabinets", "SliceImageTower_ID", "SliceImages", Single},
        {"InverterCabinets", "SliceImageTower_ID", "FrontalImages", Single},
        {"BatteryKB", "Batteries_ID", "Batteries", Single},
        {"BatteryCabinets", "KB_ID", "BatteryKB", IdList},
        {"BatteryCabinets", "CB_ID", "BatteryChargers", Single},
        {"BatteryCabinets", "Splitter_ID", "Splitters", Single},
        {"BatteryCabinets", "CoversForKB_ID", "Covers", Single},
        {"BatteryCabinets", "SliceImageRack_ID", "SliceImages", Single},
        {"BatteryCabinets", "SliceImageTower_ID", "SliceImages", Single},
        {"StandardInverterCabinets", "InverterCabinet_ID", "InverterCabinets", Single},
        {"StandardInverterCabinets", "KB_ID", "BatteryKB", Single},
        {"StandardBatteryCabinets", "BatteryCabinet_ID", "BatteryCabinets", Single},
        {"StandardBatteryCabinets", "KB_ID", "BatteryKB", Single},
        {"StandardBatteryCabinets", "CB_ID", "BatteryChargers", Single},
        {"ModelsForWizardRuntime", "Family_ID", "Families", Single},
        {"ModelsForWizardRuntime", "InverterCabinet_ID", "InverterCabinets", Single},
        {"ModelsForWizardRuntime", "KB_ID", "BatteryKB", Single},
    };
    // Target IDs are read once per reference. An empty target table stops the test here, naming
    // it, rather than failing once per referencing row.
    for (const Reference& r : references) {
        const std::set<int> targets = Ids(db, r.target);
        ASSERT_FALSE(targets.empty()) << r.target;
        // Selecting the row's own ID alongside the column gives failure messages such as
        // "BatteryKB 4 Batteries_ID = '9'".
        for (const auto& row : Rows(db, std::string("SELECT ID, \"") + r.column + "\" FROM " + r.table)) {
            const std::string where =
                std::string(r.table) + " " + row[0] + " " + r.column + " = '" + row[1] + "'";
            std::vector<std::int32_t> ids;
            if (r.kind == Single) {
                std::int32_t id = 0;
                ASSERT_TRUE(TryReadItemId(row[1], id)) << where;
                ids.push_back(id);
            } else {
                for (const std::string& entry : SplitItemIdEntries(row[1])) {
                    const std::vector<std::string> pieces = SplitItemIdGroup(entry);
                    ASSERT_FALSE(pieces.empty()) << where;
                    // Accessory entries are "id;maximum"; identifier entries are ids joined by ";".
                    const std::size_t count = r.kind == AccessoryList ? 1 : pieces.size();
                    // An accessory entry must split into exactly two pieces. For pieces {"15",
                    // "3"}, `count` is 1, so 15 is checked and 3 is ignored.
                    if (r.kind == AccessoryList) {
                        ASSERT_EQ(pieces.size(), 2u) << where;
                    }
                    for (std::size_t i = 0; i < count; ++i) {
                        std::int32_t id = 0;
                        ASSERT_TRUE(TryReadItemId(pieces[i], id)) << where;
                        ids.push_back(id);
                    }
                }
            }
            for (const std::int32_t id : ids) {
                // An id that `IsValidId` rejects is skipped, so such a cell needs no matching
                // target row. Every other id must be one of the target table's IDs.
                EXPECT_TRUE(!IsValidId(id) || targets.count(id)) << where << ": no " << r.target << " " << id;
            }
        }
    }
}

// Any table with a column starting with "RefPrice_" is treated as priced. It must then carry one
// price column for each catalogue code, with no NULL or negative value in any of them.
TEST_F(ProductDatabase, EveryPricedTableHasEveryCataloguesPriceColumn) {
    int priced = 0;
    for (const std::string& table : Tables(db)) {
        std::set<std::string> prices;
        for (const auto& row : Rows(db, "PRAGMA table_info(\"" + table + "\")")) {
            if (row[1].rfind("RefPrice_", 0) == 0) {
                prices.insert(row[1]);
            }
        }
        if (prices.empty()) {
            continue;
        }
        ++priced;
        for (const std::string& code : kCodes) {
            const std::string column = "RefPrice_" + code;
            // The column must exist before the count below, which names it. Without it the query
            // would not prepare and `Rows` would return no row to index.
            ASSERT_TRUE(prices.count(column)) << table << " lacks " << column;
            EXPECT_EQ(Rows(db, "SELECT count(*) FROM \"" + table + "\" WHERE " + column + " IS NULL OR " +
                                   column + " < 0")[0][0],
                      "0")
                << table << "." << column;
        }
    }
    // At least nine priced tables must be found, so the loop cannot pass by finding none.
    EXPECT_GE(priced, 9);
}

TEST_F(ProductDatabase, HoldsTheRangeTheEngineNeeds) {
    EXPECT_GE(Ids(db, "InverterCabinets").size(), 40u);
    EXPECT_GE(Ids(db, "Families").size(), 8u);
    // These four family IDs must be present by value, not merely some eight families.
    for (int family : {8, 256, 16, 512}) {
        EXPECT_TRUE(Ids(db, "Families").count(family)) << family;
    }
    // Family IDs are distinct powers of two.
    for (int id : Ids(db, "Families")) {
        // `id & (id - 1)` clears the lowest set bit, leaving 0 only when a single bit is set. For
        // example, 256 & 255 is 0, but 12 & 11 is 8. `id > 0` rules out 0 and negative values.
        EXPECT_TRUE(id > 0 && (id & (id - 1)) == 0) << id;
    }
    // Every module has a positive power: the sizing loops rely on it.
    EXPECT_EQ(
        Rows(db, "SELECT count(*) FROM PowerModules WHERE NominalPower_W <= 0 OR NominalPower_VA <= 0")[0][0],
        "0");
    // Each cabinet needs a positive battery power threshold, a positive module maximum, and a
    // minimum module count no larger than its maximum.
    EXPECT_EQ(Rows(db,
                   "SELECT count(*) FROM InverterCabinets WHERE KB_PowerThreshold <= 0 OR PM_MaxNumber <= 0 "
                   "OR PM_MinNumber > PM_MaxNumber")[0][0],
              "0");
    // The branding record must be the single row with ID 0. The ASSERT guards the `oem[0]` reads
    // that follow.
    const auto oem = Rows(db, "SELECT ProductName, VersionMajor, VersionMinor FROM OemData WHERE ID = 0");
    ASSERT_EQ(oem.size(), 1u);
    EXPECT_EQ(oem[0][0], "Korvexa");
    // The branding record carries the program's version, as the build sets it.
    EXPECT_EQ(oem[0][1], KVX_VERSION_MAJOR);
    EXPECT_EQ(oem[0][2], KVX_VERSION_MINOR);
    // The Info table must hold exactly one row.
    EXPECT_EQ(Rows(db, "SELECT count(*) FROM Info")[0][0], "1");
}

TEST_F(ProductDatabase, TablesParseInOrder) {
    // An efficiency diagram parses into (load, efficiency) pairs. Load must start at or below 1
    // and rise strictly, and each efficiency must lie in (0, 1].
    for (const auto& row : Rows(db, "SELECT ID, EfficiencyDiagram FROM PowerModules")) {
        TDatasheetData pairs;
        ASSERT_TRUE(ParseTable(row[1], pairs)) << "module " << row[0];
        EXPECT_LE(pairs.front().First, 1.0f) << "module " << row[0] << " starts above 1 % load";
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            EXPECT_GT(pairs[i].Second, 0.0f) << "module " << row[0];
            EXPECT_LE(pairs[i].Second, 1.0f) << "module " << row[0];
            if (i > 0) {
                EXPECT_GT(pairs[i].First, pairs[i - 1].First) << "module " << row[0] << " row " << i;
            }
        }
    }
    // Each battery has three discharge diagrams of (runtime in minutes, value) pairs, read as
    // columns 1 to 3 of the row.
    for (const auto& row : Rows(db, "SELECT ID, DischargeDiagram_LowLoad, DischargeDiagram_MediumLoad, "
                                    "DischargeDiagram_HighLoad FROM Batteries")) {
        for (int column = 1; column <= 3; ++column) {
            const std::string where = "battery " + row[0] + " table " + std::to_string(column);
            TDatasheetData pairs;
            ASSERT_TRUE(ParseTable(row[column], pairs)) << where;
            // With the first runtime at most 5 and the last at least 1200, every runtime from 5 to
            // 1200 minutes falls inside the table.
            EXPECT_LE(pairs.front().First, 5.0f) << where << ": the shortest runtime asked for is 5 minutes";
            EXPECT_GE(pairs.back().First, 1200.0f)
                << where << ": the longest runtime asked for is 1200 minutes";
            // The value interpolated at 60 must be positive.
            EXPECT_GT(InterpolateTable(pairs, true, 60), 0.0f) << where;
            // Runtime must rise strictly while the value falls strictly. In the table below, 3;530
            // is followed by 5;410, and the series ends at 1200;4.76.
            for (std::size_t i = 1; i < pairs.size(); ++i) {
                EXPECT_GT(pairs[i].First, pairs[i - 1].First) << where << " row " << i;
                EXPECT_LT(pairs[i].Second, pairs[i - 1].Second) << where << " row " << i;
            }
        }
    }
    // The published datasheet table of the 12 V 7.8 Ah battery, exactly.
    EXPECT_EQ(
        Rows(db, "SELECT DischargeDiagram_HighLoad FROM Batteries WHERE NominalCurrent = 7.8")[0][0],
        "3;530|5;410|10;270|15;195|20;159|30;112|45;82.1|60;65.7|90;45.2|120;34.9|180;26|240;20|300;16.5|"
        "360;13.3|600;8.79|1200;4.76");
}

TEST_F(ProductDatabase, EveryPictureDecodes) {
    struct Pictures {
        const char* sql;
        const char* format;
        int maxWidth; // cabinet pictures must fit the 710 px layout picture
    };
    // Each query yields an ID and a blob in column 1. Cabinet pictures are limited to 710 pixels
    // wide; logos are limited to 4096.
    const Pictures pictures[] = {
        {"SELECT ID, Image FROM SliceImages", "JPEG", 710},
        {"SELECT ID, Image FROM FrontalImages", "JPEG", 710},
        {"SELECT ID, MainLogo_Image FROM OemData", "PNG", 4096},
        {"SELECT ID, InfoLogo_Image FROM OemData", "PNG", 4096},
        {"SELECT ID, ReportHeader_Image FROM OemData", "PNG", 4096},
    };
    for (const Pictures& p : pictures) {
        auto statement = db.Prepare(p.sql);
        ASSERT_TRUE(statement);
        int count = 0;
        while (statement->Step() == SqlStatement::StepResult::Row) {
            const std::vector<std::uint8_t> bytes = statement->ColumnBlob(1);
            QImage image;
            // The blob is decoded with the format name given for its query. The row's ID is
            // reported when a picture does not decode.
            EXPECT_TRUE(image.loadFromData(bytes.data(), static_cast<int>(bytes.size()), p.format))
                << p.sql << " ID " << statement->ColumnInt(0);
            EXPECT_LE(image.width(), p.maxWidth) << p.sql;
            ++count;
        }
        // Each query must return at least one picture, so an empty table cannot pass.
        EXPECT_GT(count, 0) << p.sql;
    }
}

TEST_F(ProductDatabase, EveryDescriptionHasATextInEveryLanguage) {
    std::string language;
    // `language` is handed to TLanguages here and reassigned before each lookup below, so each
    // `GetTranslation` call runs with a different code set.
    TLanguages languages(language);
    ASSERT_TRUE(languages.LoadLanguageFile((kProgram / "Lang/Languages.xml").string()));
    for (const std::string& table : Tables(db)) {
        bool hasDescription = false;
        // Only tables with a column named Description_ID are checked.
        for (const auto& row : Rows(db, "PRAGMA table_info(\"" + table + "\")")) {
            hasDescription = hasDescription || row[1] == "Description_ID";
        }
        if (!hasDescription) {
            continue;
        }
        for (const auto& row : Rows(db, "SELECT ID, Description_ID FROM \"" + table + "\"")) {
            for (const char* code : {"REF", "ENG", "ITA", "FRA"}) {
                language = code;
                // Each description ID needs a non-empty text for all four codes, and each missing
                // one is reported separately.
                EXPECT_NE(languages.GetTranslation(row[1]), "")
                    << table << " " << row[0] << " " << row[1] << " " << code;
            }
        }
    }
}

// In the product database, the device database and all four catalogues, every table except Info
// must have a unique main index.
TEST(SampleInstallation, EveryTableHasItsMainIndex) {
    struct File {
        fs::path path;
        std::string password;
    };
    std::vector<File> files = {{kProgram / "Data/Data.kv4", kDefaultDatabasePassword},
                               {kProgram / "Data/Devices.kv4", kDefaultDatabasePassword}};
    for (const std::string& code : kCodes) {
        // Catalogue files are opened with an empty password, while the two program databases use
        // the default one.
        files.push_back({kCatalogues / code / "Catalogue.kv4", ""});
    }
    for (const File& file : files) {
        SqlDatabase db;
        ASSERT_TRUE(db.OpenReadOnly(file.path, file.password)) << db.LastError();
        for (const std::string& table : Tables(db)) {
            if (table == "Info") {
                continue;
            }
            // For a table named Covers, the index must be named "Covers.IndexMain" and its SQL
            // must contain UNIQUE. SQLite's LIKE ignores ASCII case.
            const auto index =
                Rows(db, "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = '" + table +
                             "' AND name = '" + table + ".IndexMain' AND sql LIKE '%UNIQUE%'");
            EXPECT_EQ(index[0][0], "1") << file.path << ": " << table;
        }
    }
}

TEST(SampleInstallation, CataloguesAndPriceListsPassTheInstallationChecks) {
    // Catalogue 250 ships without a price list, while the other three have one.
    const std::map<std::string, bool> hasPriceList = {
        {"380", true}, {"826", true}, {"840", true}, {"250", false}};
    for (const auto& [code, priced] : hasPriceList) {
        std::string version;
        EXPECT_TRUE(CheckCatalogueValidity(kCatalogues.string(), code, version)) << code;
        // A valid catalogue reports a version string of exactly 8 characters.
        EXPECT_EQ(version.size(), 8u) << code;
        std::string validity;
        EXPECT_EQ(CheckPricelistValidity(kCatalogues.string(), code, kDefaultDatabasePassword, validity),
                  priced)
            << code;
        // The price-list check must succeed only where a price list is expected, leaving
        // `validity` at 8 characters, or empty when there is none.
        EXPECT_EQ(validity.size(), priced ? 8u : 0u) << code;
        EXPECT_EQ(fs::exists(kCatalogues / code / "Pricelist.kv4"), priced) << code;
    }
}

TEST(SampleInstallation, CataloguesNameOnlyProductItemsAndPriceTheirCodes) {
    SqlDatabase product;
    ASSERT_TRUE(product.OpenReadOnly(kProgram / "Data/Data.kv4", kDefaultDatabasePassword));
    for (const std::string& code : kCodes) {
        SqlDatabase catalogue;
        ASSERT_TRUE(catalogue.OpenReadOnly(kCatalogues / code / "Catalogue.kv4", ""));
        for (const char* table : {"InverterCabinets", "BatteryCabinets", "Accessories", "Services"}) {
            const std::set<int> known = Ids(product, table);
            int enabled = 0;
            // Every ID a catalogue names must exist in the product database's matching table, and
            // each table needs at least one row whose Enabled is "1".
            for (const auto& row : Rows(catalogue, std::string("SELECT ID, Enabled FROM ") + table)) {
                EXPECT_TRUE(known.count(std::stoi(row[0]))) << code << " " << table << " " << row[0];
                enabled += row[1] == "1";
            }
            EXPECT_GT(enabled, 0) << code << " " << table;
        }
        // The catalogue's Info.Code must equal the code of its directory.
        EXPECT_EQ(Rows(catalogue, "SELECT Code FROM Info")[0][0], code);

        const fs::path pricelistFile = kCatalogues / code / "Pricelist.kv4";
        // Catalogues without a price list file, such as 250, skip the price check.
        if (!fs::exists(pricelistFile)) {
            continue;
        }
        SqlDatabase pricelist;
        ASSERT_TRUE(pricelist.OpenReadOnly(pricelistFile, kDefaultDatabasePassword));
        std::set<std::string> priced;
        // Codes are compared in upper case on both sides, so "ab12" in Transcode matches "AB12" in
        // the price list. Only prices above zero count as priced.
        for (const auto& row : Rows(pricelist, "SELECT upper(ProductCode) FROM Items WHERE Price > 0")) {
            priced.insert(row[0]);
        }
        for (const auto& row : Rows(catalogue, "SELECT upper(LocalCode) FROM Transcode")) {
            EXPECT_TRUE(priced.count(row[0])) << code << ": no price for " << row[0];
        }
    }
}

TEST(SampleInstallation, DatabaseOpensInTheShellOnlyWithItsPassword) {
    const auto shell = [](const std::string& script) {
        // The script goes through standard input so that no key appears on a command line.
        const std::string command =
            "sqlcipher -batch -bail '" + (kProgram / "Data/Data.kv4").string() + "' 2>&1";
        // Mode "w" connects the pipe to the shell's standard input.
        FILE* pipe = popen(command.c_str(), "w");
        if (!pipe) {
            return -1;
        }
        fputs(script.c_str(), pipe);
        // `pclose` returns the wait status, which is 0 only when sqlcipher exits with 0. With
        // `-bail`, the first failing statement ends the run with an error.
        return pclose(pipe);
    };
    const std::string query = "SELECT count(*) FROM InverterCabinets;\n";
    // The right key must let the query run, while no key or a wrong key must make it fail.
    EXPECT_EQ(shell("PRAGMA key = '" + std::string(kDefaultDatabasePassword) + "';\n" + query), 0);
    EXPECT_NE(shell(query), 0);
    EXPECT_NE(shell("PRAGMA key = 'not-the-password';\n" + query), 0);
}

namespace {

// Gives each test a fresh directory under the system temp directory, deleted with its contents on
// destruction. The name joins the process id and a counter, so two TempDirs in one process differ.
class TempDir {
public:
    TempDir()
        : path_(fs::temp_directory_path() /
                ("kvx-sample-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++))) {
        // This first clears anything left at the same path by an earlier process that had the same
        // id.
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempDir() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }

private:
    // The counter is shared by all TempDirs in the process and only ever increases.
    static inline int counter_ = 0;
    fs::path path_;
};

// Output is discarded. The result is the command's exit code, or -1 when it did not exit normally,
// for example when killed by a signal.
int RunCommand(const std::string& command) {
    const int status = std::system((command + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ReadText(const fs::path& file) {
    // The file is read in binary mode so "\r\n" line ends reach the caller unchanged.
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace

TEST(SampleScripts, InstallSettingsKeepsWhatTheUserHasUnlessForced) {
    TempDir home;
    // `KVX_SOURCE_DIR` and `KVX_BUILD_DIR` are joined to the neighbouring string literals by
    // adjacency. XDG_DATA_HOME redirects the script's output into the temporary home.
    const std::string command =
        "XDG_DATA_HOME='" + home.path().string() + "' '" KVX_SOURCE_DIR "/scripts/install-settings' ";
    const fs::path settings = home.path() / "Arvenor/Korvexa";
    ASSERT_EQ(RunCommand(command + "'" KVX_BUILD_DIR "'"), 0);
    const std::string installed = ReadText(settings / "Mirelta.ini");
    // The first install writes Mirelta.ini with an sPath line that points at the installed
    // Catalogues directory and ends in "\r\n".
    EXPECT_NE(installed.find("sPath=" + (settings / "Catalogues").string() + "\r\n"), std::string::npos);
    for (const std::string& code : kCodes) {
        EXPECT_TRUE(fs::exists(settings / "Catalogues" / code / "Catalogue.kv4")) << code;
    }

    // The user's own settings and catalogues survive a second run...
    std::ofstream(settings / "Mirelta.ini", std::ios::app) << "; changed by the user\r\n";
    // Deleting a price list stands in for a user's change to the catalogues. The second, unforced
    // run must not bring it back.
    fs::remove(settings / "Catalogues/380/Pricelist.kv4");
    ASSERT_EQ(RunCommand(command + "'" KVX_BUILD_DIR "'"), 0);
    EXPECT_NE(ReadText(settings / "Mirelta.ini").find("changed by the user"), std::string::npos);
    EXPECT_FALSE(fs::exists(settings / "Catalogues/380/Pricelist.kv4"));

    // ...and are replaced only when asked to.
    ASSERT_EQ(RunCommand(command + "--force '" KVX_BUILD_DIR "'"), 0);
    // After `--force`, the settings file is byte for byte the first install's, and the deleted
    // price list is restored.
    EXPECT_EQ(ReadText(settings / "Mirelta.ini"), installed);
    EXPECT_TRUE(fs::exists(settings / "Catalogues/380/Pricelist.kv4"));
}

TEST(SampleScripts, SyntheticInstallationGrowsTheRangeByItsFactor) {
    TempDir out;
    // The generator is asked for factor 3, with the build directory as its source.
    ASSERT_EQ(RunCommand("'" KVX_SOURCE_DIR "/tools/synthetic/make-synthetic' 3 '" + out.path().string() +
                         "' '" KVX_BUILD_DIR "'"),
              0);
    SqlDatabase sample;
    ASSERT_TRUE(sample.OpenReadOnly(kProgram / "Data/Data.kv4", kDefaultDatabasePassword));
    SqlDatabase grown;
    ASSERT_TRUE(grown.OpenReadOnly(out.path() / "program/Data/Data.kv4", kDefaultDatabasePassword));
    const std::string count = "SELECT count(*), count(DISTINCT MnemonicCode) FROM InverterCabinets";
    const int cabinets = std::stoi(Rows(sample, count)[0][0]);
    // With 40 sample cabinets, the grown database must hold 120 rows and 120 distinct MnemonicCode
    // values, so every copy gets its own code.
    EXPECT_EQ(Rows(grown, count)[0],
              (std::vector<std::string>{std::to_string(3 * cabinets), std::to_string(3 * cabinets)}));

    const std::string catalogues = (out.path() / "settings/Catalogues").string();
    std::string version;
    // The generated catalogue 380 and its price list must pass the same checks as the shipped
    // ones.
    EXPECT_TRUE(CheckCatalogueValidity(catalogues, "380", version));
    EXPECT_TRUE(CheckPricelistValidity(catalogues, "380", kDefaultDatabasePassword, version));
    SqlDatabase catalogue;
    ASSERT_TRUE(catalogue.OpenReadOnly(out.path() / "settings/Catalogues/380/Catalogue.kv4", ""));
    // Every grown cabinet must be enabled in the generated catalogue.
    EXPECT_EQ(Rows(catalogue, "SELECT count(*) FROM InverterCabinets WHERE Enabled = 1")[0][0],
              std::to_string(3 * cabinets));

    // A factor of 0 must make the generator exit with a nonzero status.
    EXPECT_NE(
        RunCommand("'" KVX_SOURCE_DIR "/tools/synthetic/make-synthetic' 0 '" + out.path().string() + "'"), 0);
}
