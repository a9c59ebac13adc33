/*
 * Holds the UPS product database and the country catalogue on one SQLCipher connection: the
 * product file is opened read-only and the catalogue is attached under its full path as schema
 * name. OpenAllTables gives each listed product and catalogue table a TTableCursor and checks its
 * required fields, and a read transaction then stays open for the connection's life. Lookups
 * position a cursor by ID through MoveTo and read fields through CurrentRecord; a filter on
 * InverterCabinets restricts what MoveTo accepts. Candidate queries are kept in memory and
 * addressed by 1-based record numbers. The standard cabinets and the enabled battery cabinets are
 * read once per opening, and CloseUpsDatabase clears every cache and flag.
 */
#include "DbaseUps.h"

#include "RowLimits.h"
#include "base/ItemIds.h"
#include "base/TextUtils.h"
#include "core/Batteries.h"
#include "core/SearchParameters.h"

#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <filesystem>

namespace kvx {
namespace {

namespace fs = std::filesystem;

// One product table the engine reads: its name, and the fields that must exist when it is opened.
struct TTableSpec {
    const char* name;
    std::vector<const char*> fields; // what the program reads, checked when the table is opened
};

// Product tables in the order they are opened, with the fields the engine reads from each.
const std::vector<TTableSpec>& ProductTables() {
    // A function-local static, built on the first call and kept for the rest of the program.
    static const std::vector<TTableSpec> tables = {
        {"StandardInverterCabinets",
         {"InverterCabinet_ID", "PM_Quantity", "KB_ID", "KB_Quantity", "UseFamilyAsTitle", "MnemonicCode",
          "Description_ID"}},
        {"StandardBatteryCabinets",
         {"BatteryCabinet_ID", "KB_ID", "KB_Quantity", "CB_ID", "CB_Quantity", "MnemonicCode",
          "Description_ID"}},
        {"InverterCabinets",
         {"Family_ID",
          "CabinetType_ID",
          "Technology_ID",
          "UL_Certificate",
          "InCfg_Single",
          "InCfg_Three",
          "OutCfg_Single",
          "OutCfg_Three",
          "OutCfg_ThreeSingle",
          "InternationalVoltage",
          "PM_ID",
          "PM_MinNumber",
          "PM_MaxNumber",
          "PM_Splittable",
          "Parallel_MaxNumber",
          "CustomBatteries",
          "KB_ID",
          "KB_Installed",
          "KB_MaxNumber",
          "KB_DifferentAllowed",
          "KB_AutoThresholds",
          "KB_PowerThreshold",
          "BatteryCabinet_ID",
          "BatteryCabinet_MaxNumber",
          "CB_ID",
          "CB_MaxNumber",
          "CoversForPM_ID",
          "CoversForKB_ID",
          "HardwareAccessories",
          "ManagementAccessories",
          "ServiceAccessories",
          "SliceImageRack_ID",
          "SliceImageTower_ID",
          "MnemonicCode",
          "Description_ID",
          "Weight",
          "Dimensions_Tower",
          "Dimensions_Rack"}},
        {"BatteryCabinets",
         {"Structure", "KB_ID", "KB_MinNumber", "KB_MaxNumber", "CB_ID", "CB_MaxNumber", "Splitter_ID",
          "Splitter_Rules", "CoversForKB_ID", "SliceImageRack_ID", "SliceImageTower_ID", "MnemonicCode",
          "Description_ID", "Weight", "Dimensions_Tower", "Dimensions_Rack"}},
        {"PowerModules",
         {"SinglePhase", "NominalPower_W", "NominalPower_VA", "EfficiencyDiagram", "CB_Current",
          "CB_LimitedToC4", "MnemonicCode", "Description_ID", "Weight"}},
        {"BatteryKB",
         {"Batteries_ID", "BatteriesNumber", "MultiplierToKb", "DrawersPerKb", "IsModular", "MnemonicCode",
          "Description_ID", "Weight"}},
        {"Batteries",
         {"NominalCurrent", "RoundThreshold", "LongLife", "DischargeDiagram_LowLoad",
          "DischargeDiagram_MediumLoad", "DischargeDiagram_HighLoad"}},
        {"Splitters", {"MnemonicCode", "Description_ID", "Weight"}},
        {"Covers", {"ItemsPerKit", "MnemonicCode", "Description_ID", "Weight"}},
        {"BatteryChargers",
         {"NominalCurrent", "CurrentLimitedToC4", "MnemonicCode", "Description_ID", "Weight"}},
        {"Families",
         {"Description", "Cabinet_ID", "Technology_ID", "Redoundancy", "PowerScalability",
          "RuntimeScalability", "MaxPower_W", "MaxPower_VA", "ExtraBatteryCharger"}},
        {"Accessories", {"Group", "InverterMultiplier", "MnemonicCode", "Description_ID"}},
        {"Services", {"Group", "MnemonicCode", "Description_ID"}},
        {"SliceImages", {"Image"}},
        {"FrontalImages", {"Image"}},
        {"OemData",
         {"OemName", "ProductName", "Copyright", "HomePage", "VersionMajor", "VersionMinor", "MainLogo_Image",
          "InfoLogo_Image", "ReportHeader_Image"}},
    };
    return tables;
}

// A catalogue table, the key column its cursor looks rows up by, and the fields that must exist.
struct TCatalogueTableSpec {
    const char* name;
    const char* key;
    std::vector<const char*> fields;
};

const std::vector<TCatalogueTableSpec>& CatalogueTables() {
    // Services, Accessories and BatteryCabinets also appear among the product tables; the
    // catalogue flag of Cursor decides which list is searched.
    static const std::vector<TCatalogueTableSpec> tables = {
        {"Transcode", "InternalCode", {"LocalCode"}},
        {"Options", "ID", {"Option", "Value"}},
        {"Services", "ID", {"Enabled"}},
        {"Accessories", "ID", {"Enabled"}},
        {"BatteryCabinets", "ID", {"Enabled"}},
    };
    return tables;
}

// Tables whose rows carry a reference price per catalogue.
const std::vector<const char*> kPricedTables = {
    "InverterCabinets", "PowerModules", "BatteryKB", "BatteryCabinets",
    "BatteryChargers",  "Splitters",    "Covers"};

// Tables GetImageAsStream may read a picture identifier from.
const std::vector<const char*> kImageItemTables = {"StandardInverterCabinets",
                                                   "InverterCabinets",
                                                   "StandardBatteryCabinets",
                                                   "BatteryCabinets",
                                                   "PowerModules",
                                                   "BatteryKB",
                                                   "Covers",
                                                   "BatteryChargers"};

fs::path PathOf(const std::string& utf8) {
    // The setup's text is taken as UTF-8 bytes through u8string, so the path is built from UTF-8
    // rather than the platform's narrow encoding.
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

bool FileExists(const std::string& name) {
    std::error_code ec;
    // An empty name is refused before the filesystem is asked. The error_code overload turns a
    // failing check into false, and a directory counts as missing.
    return !name.empty() && fs::is_regular_file(PathOf(name), ec);
}

} // namespace

TDbaseUps::TDbaseUps(TGlobalSetupData& setup, const TLanguages& languages)
    : setup_(setup), languages_(languages) {}

TDbaseUps::~TDbaseUps() {
    CloseUpsDatabase();
}

// ---------------------------------------------------------------- life cycle

bool TDbaseUps::OpenUpsDatabases() {
    // Cleared so error_ holds only this attempt's reason.
    error_.clear();
    TDatabaseData& product = setup_.Database.Ups;
    TDatabaseData& catalogue = setup_.Database.Catalogue;
    // Both files are checked before CloseUpsDatabase runs, so a missing file returns early and
    // leaves any current connection untouched.
    if (!FileExists(product.sName) || !FileExists(catalogue.sName)) {
        error_ = "the product or the catalogue database does not exist";
        return false;
    }
    try {
        CloseUpsDatabase();
        // The IsValid flags are written back into the shared setup, so other code can see which of
        // the two files failed.
        product.IsValid = db_.OpenReadOnly(PathOf(product.sName), product.sPassword);
        if (product.IsValid) {
            // The catalogue joins the same connection under its full path, so SQL can name its tables.
            auto attach = db_.Prepare("ATTACH DATABASE ? AS ? KEY ?");
            // ATTACH returns no rows, so only Done counts as success; any earlier failure in the
            // && chain skips the remaining binds.
            catalogue.IsValid =
                attach && attach->BindText(1, catalogue.sName) && attach->BindText(2, catalogue.sName) &&
                attach->BindText(3, catalogue.sPassword) && attach->Step() == SqlStatement::StepResult::Done;
            if (catalogue.IsValid) {
                // A wrong key or a file that is no database only shows when it is read.
                auto probe = db_.Prepare("SELECT count(*) FROM " + CatalogueSchema() + ".sqlite_master");
                // count(*) always yields a row once the schema can be read, so a missing row means
                // the file or key is unusable.
                catalogue.IsValid = probe && probe->Step() == SqlStatement::StepResult::Row;
            }
            if (!catalogue.IsValid) {
                error_ = "the catalogue database cannot be read";
            }
        } else {
            // When the product file itself fails, error_ takes the driver's own text.
            error_ = db_.LastError();
        }
        // OpenAllTables runs only after both files proved readable, and it sets error_ itself when
        // it fails.
        if (product.IsValid && catalogue.IsValid && OpenAllTables()) {
            // One read transaction for the connection's whole life: the files are read-only inputs, and
            // without it every lookup would start a transaction that re-reads and decrypts the file header
            // and drops the page cache (about 19 µs a lookup instead of 2.6 µs on the sample).
            if (!db_.Execute("BEGIN") || !HoldReadLock()) {
                // Everything is closed here, so a connection never stays open with cursors but
                // without its read transaction.
                error_ = "cannot start reading: " + db_.LastError();
                CloseUpsDatabase();
                return false;
            }
            // The catalogue options are read once per opening, inside the read transaction.
            GetCatalogueOptions();
            // open_ is set only after full success; StandardBatteryCabinets checks it before
            // reading.
            open_ = true;
            return true;
        }
    } catch (const std::exception& e) {
        // The exception's text replaces any earlier error_, and control falls through to the close
        // below.
        error_ = e.what();
    }
    // Every failure that does not return earlier ends here, so a failed open leaves neither
    // cursors nor the attached catalogue behind.
    CloseUpsDatabase();
    return false;
}

bool TDbaseUps::OpenAllTables() {
    // Both lists are cleared first, so a failed open never keeps cursors from an earlier
    // connection.
    tables_.clear();
    catalogueTables_.clear();
    for (const TTableSpec& wanted : ProductTables()) {
        // Product cursors get an empty schema; catalogue cursors further down get the catalogue's
        // path, which is the schema name it was attached under.
        TTableCursor cursor("", wanted.name);
        if (!cursor.Open(db_, error_)) {
            return false;
        }
        // Only product cursors are given RowWithinLimits; catalogue cursors get no row filter.
        cursor.AcceptOnly(RowWithinLimits);
        for (const char* field : wanted.fields) {
            // One missing field stops the whole open, and error_ names it, for example "table
            // Covers has no field Weight".
            if (!cursor.HasColumn(field)) {
                error_ = std::string("table ") + wanted.name + " has no field " + field;
                return false;
            }
        }
        // tables_ keeps the order of ProductTables, and Cursor searches it by name.
        tables_.push_back(std::move(cursor));
    }
    for (const TCatalogueTableSpec& wanted : CatalogueTables()) {
        TTableCursor cursor(setup_.Database.Catalogue.sName, wanted.name, wanted.key);
        if (!cursor.Open(db_, error_)) {
            // The prefix tells which database failed, and the cursor's own message is kept after
            // it.
            error_ = "catalogue: " + error_;
            return false;
        }
        for (const char* field : wanted.fields) {
            if (!cursor.HasColumn(field)) {
                error_ = std::string("catalogue table ") + wanted.name + " has no field " + field;
                return false;
            }
        }
        catalogueTables_.push_back(std::move(cursor));
    }
    return true;
}

void TDbaseUps::CloseUpsDatabase() {
    // Candidates, caches and the filter are reset, then the cursors are dropped, and only then
    // does db_ close.
    CloseCandidatesTable();
    standardInverterCabinets_.clear();
    standardBatteryCabinets_.clear();
    // Resetting the read flags makes the caches fill again from the next connection's files.
    standardsRead_ = false;
    enabledBatteryCabinets_.clear();
    enabledBatteryCabinetsRead_ = false;
    RemoveFilterFromInverterCabinets();
    tables_.clear();
    catalogueTables_.clear();
    db_.Close();
    open_ = false;
}

void TDbaseUps::CloseCandidatesTable() {
    // candidateRecNum_ 0 means there is no current candidate.
    candidates_.clear();
    candidatesOpen_ = false;
    candidateRecNum_ = 0;
}

TTableCursor* TDbaseUps::Cursor(const std::string& table, bool catalogue) {
    // A linear search by exact name in the list the flag picks; nullptr when nothing matches, as
    // before opening or after closing.
    for (TTableCursor& cursor : catalogue ? catalogueTables_ : tables_) {
        if (cursor.Table() == table) {
            return &cursor;
        }
    }
    return nullptr;
}

const TTableCursor* TDbaseUps::Cursor(const std::string& table, bool catalogue) const {
    // The const overload shares the same search, which only reads the lists.
    return const_cast<TDbaseUps*>(this)->Cursor(table, catalogue);
}

std::string TDbaseUps::CatalogueSchema() const {
    // The catalogue was attached under its full path, so that path in identifier quotes is the
    // schema prefix for its tables.
    return QuoteIdentifier(setup_.Database.Catalogue.sName);
}

bool TDbaseUps::HasPriceColumns(const std::string& catalogueCode, std::string& missing) const {
    // A priced table has a price column per catalogue, named RefPrice_ plus the catalogue code.
    // With code IT every table here needs RefPrice_IT; the first one lacking it is named in
    // missing, for example "Covers.RefPrice_IT", and the check stops there.
    for (const char* table : kPricedTables) {
        const TTableCursor* cursor = Cursor(table);
        if (cursor == nullptr || !cursor->HasColumn("RefPrice_" + catalogueCode)) {
            missing = std::string(table) + ".RefPrice_" + catalogueCode;
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------- country catalogue

void TDbaseUps::GetCatalogueOptions() {
    // Both options start as false and change only when Options holds a readable value for them.
    divideItemsListByCategory_ = false;
    allowCustomBatteries_ = false;
    const TTableCursor* options = Cursor("Options", true);
    if (options == nullptr) {
        return;
    }
    for (const TRecord& row : options->ReadAll(db_, false)) {
        // A null or unparseable Value skips the row, so the flag keeps its default or the value
        // from an earlier row.
        if (row.IsNull("Value")) {
            continue;
        }
        bool value = false;
        if (!TryTextToBool(row.Text("Value"), value)) {
            continue;
        }
        // Option names are compared upper-cased, so their stored case does not matter. Unknown
        // options are ignored, and when an option appears twice the row read later wins.
        const std::string option = UpperCase(row.Text("Option"));
        if (option == "RESULTS.CUSTOMIZE.ITEMS_LIST.DIVIDE_BY_CATEGORY") {
            divideItemsListByCategory_ = value;
        } else if (option == "SEARCHPARAMS.BASE.ALLOW_CUSTOM_BATTERIES") {
            allowCustomBatteries_ = value;
        }
    }
}

bool TDbaseUps::GetCatalogueInfoVersion(std::string& dateVersion, std::string& catalogueCode) {
    if (!db_.IsOpen()) {
        return false;
    }
    auto info = db_.Prepare("SELECT Version, Code FROM " + CatalogueSchema() + ".Info LIMIT 1");
    if (!info || info->Step() != SqlStatement::StepResult::Row) {
        return false;
    }
    dateVersion = info->ColumnText(0);
    catalogueCode = info->ColumnText(1);
    // Both texts are written to the outputs anyway, but the row counts only when neither is empty.
    return !dateVersion.empty() && !catalogueCode.empty();
}

bool TDbaseUps::GetItemCatalogueData(const std::string& internalCode, std::string& publicCode) {
    TTableCursor* transcode = Cursor("Transcode", true);
    // Transcode is keyed by InternalCode, so passing a string_view looks up the text key. An
    // unknown code clears publicCode.
    if (transcode != nullptr && transcode->MoveTo(std::string_view(internalCode))) {
        publicCode = transcode->Current().Text("LocalCode");
        return true;
    }
    publicCode.clear();
    return false;
}

bool TDbaseUps::CatalogueEnabled(const std::string& table, std::int32_t id) {
    TTableCursor* cursor = Cursor(table, true);
    // A missing table, an unknown ID and Enabled false all count as not enabled.
    return cursor != nullptr && cursor->MoveTo(static_cast<std::int64_t>(id)) &&
           cursor->Current().Bool("Enabled");
}

bool TDbaseUps::CheckAccessoriesAvailability(TAccessoryArray& list, TAccessoryType type) {
    if (list.empty()) {
        // An empty list gives false and is left as it is.
        return false;
    }
    // Every type other than acServices is checked against the Accessories table.
    const std::string table = type == acServices ? "Services" : "Accessories";
    TAccessoryArray kept;
    // Kept entries stay in their original order. When none survive, the list ends up empty and the
    // result is false.
    for (const TAccessory& accessory : list) {
        if (CatalogueEnabled(table, accessory.ID)) {
            kept.push_back(accessory);
        }
    }
    list = std::move(kept);
    return !list.empty();
}

std::string TDbaseUps::CheckBatteryCabinetAvailability(const std::string& idList) {
    const std::string trimmed = Trim(idList);
    // "-1" marks "no cabinet": an empty or "-1" list returns it without reading the catalogue.
    if (trimmed.empty() || trimmed == "-1") {
        return "-1";
    }
    // The catalogue is read-only: its enabled cabinets are read once per opening, not for every candidate.
    if (!enabledBatteryCabinetsRead_) {
        if (const TTableCursor* cabinets = Cursor("BatteryCabinets", true)) {
            for (const TRecord& row : cabinets->ReadAll(db_, false)) {
                if (row.Bool("Enabled")) {
                    enabledBatteryCabinets_.push_back(row.Int("ID"));
                }
            }
        }
        enabledBatteryCabinetsRead_ = true;
    }
    const std::vector<std::int32_t>& enabled = enabledBatteryCabinets_;
    // With no enabled cabinet in the catalogue the result is an empty string rather than "-1", so
    // callers can tell that case from an entry with no cabinet.
    if (enabled.empty()) {
        return {};
    }
    // A linear search through the cached IDs.
    const auto isEnabled = [&](std::int32_t id) {
        return std::find(enabled.begin(), enabled.end(), id) != enabled.end();
    };
    std::string result;
    const auto append = [&](const std::string& piece) {
        if (!result.empty()) {
            result += '|';
        }
        result += piece;
    };
    // Each entry that reads as a single ID other than -1 is kept only if enabled. Any other entry
    // is treated as a group: its enabled members are kept and joined again, and a group left empty
    // is dropped. Kept pieces are joined with '|'; for entries 3 and 4 where only 3 is enabled,
    // the result is "3".
    for (const std::string& piece : SplitItemIdEntries(idList)) {
        std::int32_t id = 0;
        if (TryReadItemId(piece, id) && id != -1) {
            if (isEnabled(id)) {
                append(std::to_string(id));
            }
            // A readable single ID never falls through to group parsing, even when it is disabled.
            continue;
        }
        TItemIdGroup group;
        for (const std::string& member : SplitItemIdGroup(piece)) {
            std::int32_t memberId = 0;
            if (TryReadItemId(member, memberId) && memberId != -1 && isEnabled(memberId)) {
                group.push_back(memberId);
            }
        }
        if (!group.empty()) {
            append(JoinItemIdGroup(group));
        }
    }
    // Input with no enabled entry gives "-1", the same answer as no cabinet at all.
    return result.empty() ? "-1" : result;
}

bool TDbaseUps::HoldReadLock() {
    // BEGIN alone takes no lock; the first read does, on the product and on the catalogue file.
    auto product = db_.Prepare("SELECT count(*) FROM main.sqlite_master");
    auto catalogue = db_.Prepare("SELECT count(*) FROM " + CatalogueSchema() + ".sqlite_master");
    // Both statements must return a row. The statements end when this returns, but the read
    // transaction they started stays open until COMMIT.
    return product && catalogue && product->Step() == SqlStatement::StepResult::Row &&
           catalogue->Step() == SqlStatement::StepResult::Row;
}

bool TDbaseUps::CompactCatalogueDatabase() {
    // Needs the connection open and the catalogue marked valid by the last opening.
    if (!db_.IsOpen() || !setup_.Database.Catalogue.IsValid) {
        return false;
    }
    // Compacting needs a connection that may write, and no reader holding the file: the engine's own
    // read transaction pauses meanwhile.
    db_.Execute("COMMIT");
    bool compacted = false;
    {
        // The writer lives in its own scope, so its connection is closed before the reader starts
        // reading again.
        SqlDatabase writer;
        compacted = writer.OpenReadWrite(PathOf(setup_.Database.Catalogue.sName),
                                         setup_.Database.Catalogue.sPassword) &&
                    writer.Execute("VACUUM");
    }
    // The read transaction is restarted even when compacting failed; true needs both steps to
    // succeed.
    const bool reading = db_.Execute("BEGIN") && HoldReadLock();
    return compacted && reading;
}

// ---------------------------------------------------------------- versions and branding

bool TDbaseUps::GetDataInfoVersion(TInfoVersion& version) {
    // Zeroed first, so a failed lookup reports all zero.
    version = TInfoVersion{0, 0, 0, 0};
    if (!db_.IsOpen()) {
        return false;
    }
    auto info = db_.Prepare("SELECT Major, Minor, Release, Build FROM main.Info LIMIT 1");
    if (!info) {
        return false;
    }
    // An Info table without rows still returns true, with all four parts zero; only a closed
    // database or a failed prepare gives false. Values are narrowed with a plain cast.
    if (info->Step() == SqlStatement::StepResult::Row) {
        version.wMajor = static_cast<std::int16_t>(info->ColumnInt(0));
        version.wMinor = static_cast<std::int16_t>(info->ColumnInt(1));
        version.wRelease = static_cast<std::int16_t>(info->ColumnInt(2));
        version.wBuild = static_cast<std::int16_t>(info->ColumnInt(3));
    }
    return true;
}

bool TDbaseUps::GetOemData(TOemRecord& oem, bool logoForInfo) {
    // The OemData row with ID 0 is the one read.
    if (!MoveToOemDataRecord(0)) {
        return false;
    }
    const TRecord& row = CurrentRecord("OemData");
    oem.OemName = row.Text("OemName");
    oem.ProductName = row.Text("ProductName");
    oem.Copyright = row.Text("Copyright");
    oem.HomePage = row.Text("HomePage");
    oem.VersionMajor = static_cast<std::uint16_t>(row.Int("VersionMajor"));
    oem.VersionMinor = static_cast<std::uint16_t>(row.Int("VersionMinor"));
    // logoForInfo picks InfoLogo_Image, otherwise MainLogo_Image; a missing blob gives an empty
    // logo.
    const std::vector<std::uint8_t>* logo = row.Blob(logoForInfo ? "InfoLogo_Image" : "MainLogo_Image");
    oem.Logo = logo != nullptr ? *logo : std::vector<std::uint8_t>();
    return true;
}

bool TDbaseUps::GetProductName(std::string& text) {
    text.clear();
    if (!MoveToOemDataRecord(0)) {
        return false;
    }
    text = CurrentRecord("OemData").Text("ProductName");
    return true;
}

bool TDbaseUps::GetReportHeaderImage(std::vector<std::uint8_t>& png) {
    png.clear();
    if (!MoveToOemDataRecord(0)) {
        return false;
    }
    // A missing header image still returns true, with png left empty.
    if (const std::vector<std::uint8_t>* header = CurrentRecord("OemData").Blob("ReportHeader_Image")) {
        png = *header;
    }
    return true;
}

// ---------------------------------------------------------------- standard models

const std::vector<TStandardInverterCabinetRow>& TDbaseUps::StandardInverterCabinets() {
    if (!standardsRead_) {
        // Both caches are filled in StandardBatteryCabinets, so this call triggers that.
        StandardBatteryCabinets();
    }
    return standardInverterCabinets_;
}

const std::vector<TStandardBatteryCabinetRow>& TDbaseUps::StandardBatteryCabinets() {
    // While not open, this returns the empty cache without marking it read, so the next successful
    // opening still fills it.
    if (standardsRead_ || !open_) {
        return standardBatteryCabinets_;
    }
    // Small, read-only tables that every bill of materials scans: read them once.
    for (const TRecord& row : Cursor("StandardInverterCabinets")->ReadAll(db_, false)) {
        standardInverterCabinets_.push_back({row.Int("ID"), row.Int("InverterCabinet_ID"),
                                             row.Int("PM_Quantity"), row.Int("KB_ID"), row.Int("KB_Quantity"),
                                             row.Bool("UseFamilyAsTitle")});
    }
    for (const TRecord& row : Cursor("StandardBatteryCabinets")->ReadAll(db_, false)) {
        standardBatteryCabinets_.push_back({row.Int("ID"), row.Int("BatteryCabinet_ID"), row.Int("KB_ID"),
                                            row.Int("KB_Quantity"), row.Int("CB_ID"),
                                            row.Int("CB_Quantity")});
    }
    standardsRead_ = true;
    return standardBatteryCabinets_;
}

// ---------------------------------------------------------------- positioning

bool TDbaseUps::MoveTo(const std::string& table, std::int32_t id) {
    // Only product cursors are searched here, never catalogue ones.
    TTableCursor* cursor = Cursor(table);
    if (cursor == nullptr) {
        return false;
    }
    try {
        // A TDataError from the cursor counts as "not found"; any other exception reaches the
        // caller.
        if (!cursor->MoveTo(static_cast<std::int64_t>(id))) {
            return false;
        }
    } catch (const TDataError&) {
        return false;
    }
    // With the filter on, a row that fails it gives false although the cursor already stands on
    // it. The comparison is made on the field's text.
    if (table == "InverterCabinets" && filterOn_) {
        // A filtered table only shows the rows that pass the filter.
        return cursor->Current().Text(filterField_) == filterValue_;
    }
    return true;
}

bool TDbaseUps::MoveToInverterCabinetsRecord(std::int32_t id) {
    return MoveTo("InverterCabinets", id);
}
bool TDbaseUps::MoveToPowerModulesRecord(std::int32_t id) {
    return MoveTo("PowerModules", id);
}
bool TDbaseUps::MoveToBatteryKitRecord(std::int32_t id) {
    return MoveTo("BatteryKB", id);
}
bool TDbaseUps::MoveToBatteriesRecord(std::int32_t id) {
    return MoveTo("Batteries", id);
}
bool TDbaseUps::MoveToBatteryCabinetRecord(std::int32_t id) {
    return MoveTo("BatteryCabinets", id);
}
bool TDbaseUps::MoveToBatteryChargerRecord(std::int32_t id) {
    return MoveTo("BatteryChargers", id);
}
bool TDbaseUps::MoveToSplitterRecord(std::int32_t id) {
    return MoveTo("Splitters", id);
}
bool TDbaseUps::MoveToCoversRecord(std::int32_t id) {
    return MoveTo("Covers", id);
}
bool TDbaseUps::MoveToAccessoryRecord(std::int32_t id) {
    return MoveTo("Accessories", id);
}
bool TDbaseUps::MoveToServiceRecord(std::int32_t id) {
    return MoveTo("Services", id);
}
bool TDbaseUps::MoveToFamiliesRecord(std::int32_t id) {
    return MoveTo("Families", id);
}
bool TDbaseUps::MoveToOemDataRecord(std::int32_t id) {
    return MoveTo("OemData", id);
}
bool TDbaseUps::MoveToStandardInverterCabinetRecord(std::int32_t id) {
    return MoveTo("StandardInverterCabinets", id);
}
bool TDbaseUps::MoveToStandardBatteryCabinetRecord(std::int32_t id) {
    return MoveTo("StandardBatteryCabinets", id);
}
bool TDbaseUps::MoveToImageRecord(bool sliceImages, std::int32_t id) {
    // sliceImages picks SliceImages, otherwise FrontalImages.
    return MoveTo(sliceImages ? "SliceImages" : "FrontalImages", id);
}

const TRecord& TDbaseUps::CurrentRecord(const std::string& table) const {
    // A function-local static, so the reference returned for an unknown table stays valid after
    // the call.
    static const TRecord empty;
    const TTableCursor* cursor = Cursor(table);
    return cursor != nullptr ? cursor->Current() : empty;
}

std::size_t TDbaseUps::LookupCount(const std::string& table) const {
    const TTableCursor* cursor = Cursor(table);
    // 0 when the table has no cursor.
    return cursor != nullptr ? cursor->LookupCount() : 0;
}

bool TDbaseUps::MoveToCandidatesRecord(std::int32_t recNum) {
    if (!candidatesOpen_) {
        return false;
    }
    // Checked before the range: on an empty result candidateRecNum_ is 0, so recNum 0 returns true
    // and CurrentCandidate then gives the empty record.
    if (recNum == candidateRecNum_) {
        return true;
    }
    // Record numbers are 1-based: with 4 candidates, 1 to 4 are valid.
    if (recNum < 1 || recNum > CandidatesCount()) {
        return false;
    }
    candidateRecNum_ = recNum;
    return true;
}

bool TDbaseUps::FindInverterCabinetRecordNumber(std::int32_t inverterCabinetId, std::int32_t& recNum) {
    recNum = -1;
    if (!db_.IsOpen()) {
        return false;
    }
    // Counts rows in stored order, so the record number is the row's 1-based position; the third
    // stored row gives 3. Neither the filter nor the row limits apply here, and an unknown ID
    // gives -1 and false.
    auto walk = db_.Prepare("SELECT ID FROM main.InverterCabinets ORDER BY rowid");
    if (!walk) {
        return false;
    }
    std::int32_t number = 0;
    while (walk->Step() == SqlStatement::StepResult::Row) {
        ++number;
        if (walk->ColumnInt(0) == inverterCabinetId) {
            recNum = number;
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- candidates

std::int32_t TDbaseUps::ExecuteQueryToCandidates(const std::string& query, bool canClose) {
    // The earlier result is dropped even when this query then fails.
    CloseCandidatesTable();
    auto statement = db_.Prepare(query);
    if (!statement) {
        // A query that will not prepare throws TDataError instead of returning a count.
        throw TDataError("candidates query: " + db_.LastError());
    }
    const auto columns = ColumnsOf(*statement);
    SqlStatement::StepResult result;
    while ((result = statement->Step()) == SqlStatement::StepResult::Row) {
        TRecord row = RecordFromStatement(*statement, columns);
        // Rows outside RowWithinLimits are skipped, so both the record numbers and the count cover
        // only accepted rows.
        if (RowWithinLimits(row)) {
            candidates_.push_back(std::move(row));
        }
    }
    if (result == SqlStatement::StepResult::Error) {
        // The message is copied from the statement before the candidates are cleared and the error
        // is thrown, so no partial result stays open.
        const std::string message = statement->LastError();
        CloseCandidatesTable();
        throw TDataError("candidates query: " + message);
    }
    const std::int32_t count = CandidatesCount();
    candidatesOpen_ = true;
    // When there is any candidate, the first one becomes current.
    candidateRecNum_ = count > 0 ? 1 : 0;
    // With canClose, only the count is kept and the rows are dropped at once.
    if (canClose) {
        CloseCandidatesTable();
    }
    return count;
}

const TRecord& TDbaseUps::CurrentCandidate() const {
    static const TRecord empty;
    if (!candidatesOpen_ || candidateRecNum_ < 1 || candidateRecNum_ > CandidatesCount()) {
        return empty;
    }
    // Record number 1 maps to index 0.
    return candidates_[static_cast<std::size_t>(candidateRecNum_ - 1)];
}

bool TDbaseUps::CandidateRecord(std::int32_t recNum, const TRecord*& record) {
    if (!MoveToCandidatesRecord(recNum)) {
        return false;
    }
    // Points into candidates_ and stays valid only until the candidates are closed or replaced.
    record = &CurrentCandidate();
    return true;
}

bool TDbaseUps::GetInverterCabinetDataFromCandidates(std::int32_t recNum, TInverterCabinet& data) {
    const TRecord* row = nullptr;
    if (!CandidateRecord(recNum, row)) {
        return false;
    }
    // The query carries only some of the cabinet's columns: a damage in the others (an accessory list)
    // makes the cabinet's row unusable as well, and a configuration needs that row later.
    TTableCursor* cabinets = Cursor("InverterCabinets");
    // The cursor is moved directly, not through MoveTo, so the InverterCabinets filter does not
    // apply here.
    if (cabinets == nullptr || !cabinets->MoveTo(static_cast<std::int64_t>(row->Int("ID")))) {
        return false;
    }
    data.ID = row->Int("ID");
    data.Family_ID = row->Int("Family_ID");
    data.Technology_ID = row->Int("Technology_ID");
    data.PowerModules.ID = row->Int("PM_ID");
    data.PM_MaxNumber = row->Int("PM_MaxNumber");
    data.MaxUpsParallel = row->Int("Parallel_MaxNumber");
    data.PM_Covers.ID = row->Int("CoversForPM_ID");
    data.KB_Covers.ID = row->Int("CoversForKB_ID");
    data.ExtraChargers.ID = row->Int("CB_ID");
    data.ExtraCB_MaxNumber = row->Int("CB_MaxNumber");
    data.NoBatteriesAllowed = row->Bool("CustomBatteries");
    data.KB_AutoThresholds = row->Bool("KB_AutoThresholds");
    data.KB_Installed = row->Int("KB_Installed");
    data.KB_MaxNumber = row->Int("KB_MaxNumber");
    data.KB_PowerThreshold = row->Int("KB_PowerThreshold");
    data.MaxBatteryCabinet = row->Int("BatteryCabinet_MaxNumber");
    // The price comes from the candidate row under PriceColumn(), so the candidates query has to
    // select that column as well.
    data.RefPrice = row->Float(PriceColumn());
    return true;
}

bool TDbaseUps::GetCandidatesInverterKbIdList(std::int32_t recNum, std::vector<std::string>& list) {
    list.clear();
    const TRecord* row = nullptr;
    if (!CandidateRecord(recNum, row)) {
        return false;
    }
    // The KB_ID text is split into its entries; an empty list gives false.
    list = SplitItemIdEntries(row->Text("KB_ID"));
    return !list.empty();
}

bool TDbaseUps::GetCandidatesBatteryCabinetIdList(std::int32_t recNum, std::string& idList) {
    const TRecord* row = nullptr;
    if (!CandidateRecord(recNum, row)) {
        return false;
    }
    // Only catalogue-enabled cabinets are kept; see CheckBatteryCabinetAvailability for "-1" and
    // the empty result.
    idList = CheckBatteryCabinetAvailability(row->Text("BatteryCabinet_ID"));
    return true;
}

bool TDbaseUps::GetCandidatesBatteryCabinetIdList(std::int32_t recNum, std::vector<std::string>& list) {
    std::string idList;
    const bool found = GetCandidatesBatteryCabinetIdList(recNum, idList);
    // An empty idList leaves list untouched: the result is false when the candidate was not found,
    // and true when the catalogue enables no cabinet at all.
    if (idList.empty()) {
        return found;
    }
    list = SplitItemIdEntries(idList);
    return !list.empty();
}

bool TDbaseUps::GetParentBatteryCabinetDataForCandidates(TBatteryCabinetParent& parent) {
    // parent.ID is the input; the limits and the price are filled from that cabinet's row.
    if (!MoveToBatteryCabinetRecord(parent.ID)) {
        return false;
    }
    const TRecord& row = CurrentRecord("BatteryCabinets");
    parent.KB_MinNumber = row.Int("KB_MinNumber");
    parent.KB_MaxNumber = row.Int("KB_MaxNumber");
    parent.RefPrice = row.Float(PriceColumn());
    parent.ExtraCB_MaxNumber = row.Int("CB_MaxNumber");
    return true;
}

bool TDbaseUps::GetAllDataForNewUps(TUps& ups, std::int32_t recNum, const TSearchParameters& parameters) {
    TInverterCabinet& cabinet = ups.InverterCabinet;
    ups.ModelName.clear();
    // The inverter cabinet comes first because it supplies the component IDs read next. The first
    // failure returns false and leaves ups partly filled.
    if (!GetInverterCabinetDataFromCandidates(recNum, cabinet) || !GetPowerModuleData(cabinet.PowerModules)) {
        return false;
    }
    // One discharge diagram is chosen and used for both the cabinet's kit and the outside kit.
    const TDischargeDiagramType diagram = ChooseDischargeDiagram(ups, parameters);
    if (IsValidId(cabinet.BatteryKits.ID) && !GetBatteryKitData(cabinet.BatteryKits, diagram)) {
        return false;
    }
    if ((IsValidId(cabinet.ExtraChargers.ID) && !GetBatteryChargerData(cabinet.ExtraChargers)) ||
        (IsValidId(cabinet.PM_Covers.ID) && !GetCoverData(cabinet.PM_Covers)) ||
        (IsValidId(cabinet.KB_Covers.ID) && !GetCoverData(cabinet.KB_Covers))) {
        return false;
    }
    TBatteryCabinets& outside = ups.BatteryCabinets;
    if (IsValidId(outside.BatteryKits.ID)) {
        // The same kit ID reuses the data already read, instead of reading the kit a second time.
        if (outside.BatteryKits.ID == cabinet.BatteryKits.ID) {
            outside.BatteryKits = cabinet.BatteryKits;
        } else if (!GetBatteryKitData(outside.BatteryKits, diagram)) {
            return false;
        }
    }
    for (std::size_t i = 0; i < outside.Parents.size(); ++i) {
        TBatteryCabinetParent& parent = outside.Parents[i];
        // Parents with an invalid ID are skipped, and so are all parents when the outside cabinets
        // have no battery kit.
        if (!IsValidId(parent.ID) || !IsValidId(outside.BatteryKits.ID)) {
            continue;
        }
        if (!MoveToBatteryCabinetRecord(parent.ID)) {
            return false;
        }
        // Only the first parent supplies the data shared by all outside cabinets: structure,
        // splitter, covers and extra chargers.
        if (i == 0) {
            const TRecord& model = CurrentRecord("BatteryCabinets");
            outside.Structure = model.Int("Structure");
            ups.Splitters.ID = model.Int("Splitter_ID");
            ups.Splitters.Rules = model.Int("Splitter_Rules");
            outside.Covers.ID = model.Int("CoversForKB_ID");
            outside.ExtraChargers.ID = model.Int("CB_ID");
            if (IsValidId(ups.Splitters.ID)) {
                if (!MoveToSplitterRecord(ups.Splitters.ID)) {
                    return false;
                }
                // Only the splitter's price is read; the rest of its data is not needed here.
                ups.Splitters.RefPrice = CurrentRecord("Splitters").Float(PriceColumn());
            }
            if (IsValidId(outside.Covers.ID)) {
                if (outside.Covers.ID == cabinet.KB_Covers.ID) {
                    outside.Covers = cabinet.KB_Covers; // the same cover kit
                } else if (!GetCoverData(outside.Covers)) {
                    return false;
                }
            }
            if (IsValidId(outside.ExtraChargers.ID) && !GetBatteryChargerData(outside.ExtraChargers)) {
                return false;
            }
        }
        // Every parent, the first one included, then gets its own limits and price; the call moves
        // to its row again.
        if (!GetParentBatteryCabinetDataForCandidates(parent)) {
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------- component data

std::string TDbaseUps::TranslatedDescription(const TRecord& record) const {
    const std::string id = Trim(record.Text("Description_ID"));
    // The ID is trimmed, and a blank ID gives an empty description without asking languages_.
    return id.empty() ? std::string() : languages_.GetTranslation(id);
}

bool TDbaseUps::GetPowerModuleData(TPowerModules& data) {
    if (!MoveToPowerModulesRecord(data.ID)) {
        return false;
    }
    const TRecord& row = CurrentRecord("PowerModules");
    data.IsSinglePhase = row.Bool("SinglePhase");
    data.NominalPower_W = row.Float("NominalPower_W");
    data.NominalPower_VA = row.Float("NominalPower_VA");
    data.EfficiencyString = row.Text("EfficiencyDiagram");
    data.CB_Current = row.Float("CB_Current");
    data.CB_LimitedToC4 = row.Bool("CB_LimitedToC4");
    data.RefPrice = row.Float(PriceColumn());
    return true;
}

bool TDbaseUps::GetBatteryKitData(TBatteryKit& data, TDischargeDiagramType diagram) {
    if (!MoveToBatteryKitRecord(data.ID)) {
        return false;
    }
    const TRecord& kit = CurrentRecord("BatteryKB");
    TBatteryKitDatabase& d = data.Database;
    d.Batteries_ID = kit.Int("Batteries_ID");
    d.MultiplierToKb = kit.Int("MultiplierToKb");
    // The kit's battery count is multiplied by MultiplierToKb; 4 batteries with a multiplier of 2
    // give 8.
    d.BatteriesPerKb = kit.Int("BatteriesNumber") * d.MultiplierToKb;
    d.DrawersPerKb = kit.Int("DrawersPerKb");
    d.Modular = kit.Bool("IsModular");
    data.RefPrice = kit.Float(PriceColumn());
    // When the battery lookup fails, the kit's own fields and price have already been written.
    if (!MoveToBatteriesRecord(d.Batteries_ID)) {
        return false;
    }
    const TRecord& battery = CurrentRecord("Batteries");
    d.Batteries_Ah = battery.Float("NominalCurrent");
    d.RoundThreshold = battery.Float("RoundThreshold");
    d.LongLife = battery.Bool("LongLife");
    // Any diagram other than low or medium load reads the high-load column.
    d.DischargeString = battery.Text(diagram == ddLowLoad      ? "DischargeDiagram_LowLoad"
                                     : diagram == ddMediumLoad ? "DischargeDiagram_MediumLoad"
                                                               : "DischargeDiagram_HighLoad");
    return true;
}

bool TDbaseUps::GetCoverData(TCovers& data) {
    if (!MoveToCoversRecord(data.ID)) {
        return false;
    }
    const TRecord& row = CurrentRecord("Covers");
    data.ItemPerKit = row.Int("ItemsPerKit");
    data.RefPrice = row.Float(PriceColumn());
    return true;
}

bool TDbaseUps::GetBatteryChargerData(TExtraBatteryCharger& data) {
    if (!MoveToBatteryChargerRecord(data.ID)) {
        return false;
    }
    const TRecord& row = CurrentRecord("BatteryChargers");
    data.NominalCurrent = row.Float("NominalCurrent");
    data.LimitedToC4 = row.Bool("CurrentLimitedToC4");
    data.RefPrice = row.Float(PriceColumn());
    return true;
}

bool TDbaseUps::GetAccessoryData(TAccessory& data) {
    if (!MoveToAccessoryRecord(data.ID)) {
        return false;
    }
    const TRecord& row = CurrentRecord("Accessories");
    data.MnemonicCode = row.Text("MnemonicCode");
    data.Description = TranslatedDescription(row);
    data.Group = row.Int("Group");
    data.InverterMulti = row.Bool("InverterMultiplier");
    return true;
}

bool TDbaseUps::GetServicesData(TAccessory& data) {
    if (!MoveToServiceRecord(data.ID)) {
        return false;
    }
    const TRecord& row = CurrentRecord("Services");
    data.MnemonicCode = row.Text("MnemonicCode");
    data.Description = TranslatedDescription(row);
    data.Group = row.Int("Group");
    return true;
}

bool TDbaseUps::GetFamiliesRecord(std::int32_t familyId, TFamilyDatabase& data) {
    // Technology is reset before the lookup, so a failure leaves the default.
    data.Technology = TTechnology();
    if (!MoveToFamiliesRecord(familyId)) {
        return false;
    }
    const TRecord& row = CurrentRecord("Families");
    const std::int32_t technology = row.Int("Technology_ID");
    data.CabinetType_ID = row.Int("Cabinet_ID");
    data.Technology = TechnologyOf(technology);
    data.Modular = IsModularTechnology(technology);
    data.Redoundancy = row.Bool("Redoundancy");
    data.PowerScalability = row.Bool("PowerScalability");
    data.RuntimeScalability = row.Bool("RuntimeScalability");
    // Negative values become 0 before the unsigned cast, so -1 gives 0 rather than 4294967295.
    data.MaxPower_W = static_cast<std::uint32_t>(std::max(0, row.Int("MaxPower_W")));
    data.MaxPower_VA = static_cast<std::uint32_t>(std::max(0, row.Int("MaxPower_VA")));
    data.ExtraBatteryCharger = row.Bool("ExtraBatteryCharger");
    return true;
}

bool TDbaseUps::GetFamiliesIdList(TSearchUpsFamilyArray& data) {
    data.clear();
    const TTableCursor* families = Cursor("Families");
    if (families == nullptr) {
        return false;
    }
    for (const TRecord& row : families->ReadAll(db_, true)) {
        TSearchUpsFamily family;
        family.ID = row.Int("ID");
        family.Name = row.Text("Description");
        data.push_back(family);
    }
    // False when Families has no row at all.
    return !data.empty();
}

std::string TDbaseUps::GetFamilyName(std::int32_t familyId) {
    // Empty when the family is unknown.
    return MoveToFamiliesRecord(familyId) ? CurrentRecord("Families").Text("Description") : std::string();
}

bool TDbaseUps::GetPowerModuleId(std::int32_t inverterCabinetId, std::int32_t& powerModuleId) {
    if (!MoveToInverterCabinetsRecord(inverterCabinetId)) {
        return false;
    }
    powerModuleId = CurrentRecord("InverterCabinets").Int("PM_ID");
    return true;
}

bool TDbaseUps::GetPowerModulePower(std::int32_t powerModuleId, float& powerVA, float& powerW) {
    powerVA = 0.0f;
    powerW = 0.0f;
    if (!MoveToPowerModulesRecord(powerModuleId)) {
        return false;
    }
    const TRecord& row = CurrentRecord("PowerModules");
    powerVA = row.Float("NominalPower_VA");
    powerW = row.Float("NominalPower_W");
    return true;
}

bool TDbaseUps::GetBatteryCabinetKbIdList(std::int32_t batteryCabinetId, std::vector<std::string>& list) {
    list.clear();
    if (!MoveToBatteryCabinetRecord(batteryCabinetId)) {
        return false;
    }
    list = SplitItemIdEntries(CurrentRecord("BatteryCabinets").Text("KB_ID"));
    return !list.empty();
}

float TDbaseUps::GetBatteryCabinetInternalPrice(std::int32_t batteryCabinetId) {
    // 0 when the cabinet cannot be found.
    return MoveToBatteryCabinetRecord(batteryCabinetId)
               ? CurrentRecord("BatteryCabinets").Float(PriceColumn())
               : 0.0f;
}

bool TDbaseUps::GetBatteryCabinetStructure(std::int32_t batteryCabinetId, std::int32_t& structure) {
    if (!MoveToBatteryCabinetRecord(batteryCabinetId)) {
        return false;
    }
    structure = CurrentRecord("BatteryCabinets").Int("Structure");
    return true;
}

std::int32_t TDbaseUps::GetStandardBatteryCabinetChargersNumber(std::int32_t cabinetId) {
    // 0 when the standard cabinet cannot be found.
    return MoveToStandardBatteryCabinetRecord(cabinetId)
               ? CurrentRecord("StandardBatteryCabinets").Int("CB_Quantity")
               : 0;
}

// ---------------------------------------------------------------- display data

bool TDbaseUps::FillForResults(const std::string& table, std::int32_t id, std::uint8_t itemType, bool weight,
                               const char* dimensions, TDataForResults& record) {
    // Reset first, so a failed lookup leaves a default record.
    record = TDataForResults();
    if (!MoveTo(table, id)) {
        return false;
    }
    const TRecord& row = CurrentRecord(table);
    record.ItemType = itemType;
    record.ID = row.Int("ID");
    record.MnemonicCode = row.Text("MnemonicCode");
    record.Description = TranslatedDescription(row);
    if (weight) {
        record.Weight = row.Float("Weight");
    }
    if (dimensions != nullptr) {
        // Only the dimensions column that was asked for is copied.
        record.Dimensions = row.Text(dimensions);
    }
    return true;
}

bool TDbaseUps::GetInverterCabinetDataForResults(std::int32_t id, std::int32_t cabinetRequested,
                                                 TDataForResults& record) {
    // cabinetRequested 1 selects the tower dimensions; any other value selects the rack ones.
    return FillForResults("InverterCabinets", id, itInverterCabinet, true,
                          cabinetRequested == 1 ? "Dimensions_Tower" : "Dimensions_Rack", record);
}

bool TDbaseUps::GetStandardInverterCabinetDataForResults(std::int32_t id, TDataForResults& record) {
    // Standard models carry neither weight nor dimensions.
    return FillForResults("StandardInverterCabinets", id, itInverterCabinet, false, nullptr, record);
}

bool TDbaseUps::GetBatteryCabinetDataForResults(std::int32_t id, std::int32_t cabinetRequested,
                                                TDataForResults& record) {
    return FillForResults("BatteryCabinets", id, itBatteryCabinet, true,
                          cabinetRequested == 1 ? "Dimensions_Tower" : "Dimensions_Rack", record);
}

bool TDbaseUps::GetStandardBatteryCabinetDataForResults(std::int32_t id, TDataForResults& record) {
    return FillForResults("StandardBatteryCabinets", id, itBatteryCabinet, false, nullptr, record);
}

bool TDbaseUps::GetPowerModuleDataForResults(std::int32_t id, TDataForResults& record) {
    return FillForResults("PowerModules", id, itPowerModule, true, nullptr, record);
}

bool TDbaseUps::GetKbDataForResults(std::int32_t id, TDataForResults& record) {
    return FillForResults("BatteryKB", id, itBatteryKit, true, nullptr, record);
}

bool TDbaseUps::GetBatteryChargerDataForResults(std::int32_t id, TDataForResults& record) {
    return FillForResults("BatteryChargers", id, itBatteryCharger, true, nullptr, record);
}

bool TDbaseUps::GetSplitterDataForResults(std::int32_t id, TDataForResults& record) {
    return FillForResults("Splitters", id, itSplitter, true, nullptr, record);
}

bool TDbaseUps::GetCoverDataForResults(std::int32_t id, TDataForResults& record) {
    return FillForResults("Covers", id, itCover, true, nullptr, record);
}

// ---------------------------------------------------------------- filter

std::int32_t TDbaseUps::ApplyFilterToInverterCabinets(const std::string& field,
                                                      const std::string& condition) {
    // The old filter is removed first, so every failing path below leaves the table unfiltered.
    RemoveFilterFromInverterCabinets();
    TTableCursor* cabinets = Cursor("InverterCabinets");
    // The field must be a column the cursor knows, which is checked before it is quoted into the
    // SQL.
    if (cabinets == nullptr || !cabinets->HasColumn(field)) {
        return 0;
    }
    // The condition is bound as a value, so only the field name becomes part of the SQL text.
    auto matches = db_.Prepare("SELECT ID FROM main.InverterCabinets WHERE " + QuoteIdentifier(field) +
                               " = ? ORDER BY rowid");
    if (!matches || !matches->BindText(1, condition)) {
        return 0;
    }
    std::int32_t count = 0;
    std::int32_t first = 0;
    // Every match is counted, while only the first ID is kept to read the stored value from.
    while (matches->Step() == SqlStatement::StepResult::Row) {
        if (count++ == 0) {
            first = matches->ColumnInt(0);
        }
    }
    if (count == 0) {
        return 0;
    }
    if (!cabinets->MoveTo(static_cast<std::int64_t>(first))) {
        return 0; // a row beyond the limits of product data
    }
    filterField_ = field;
    // The filter keeps the first match's stored text rather than condition itself, so MoveTo
    // compares each row against text taken from that same field.
    filterValue_ = cabinets->Current().Text(field);
    filterOn_ = true;
    return count;
}

void TDbaseUps::RemoveFilterFromInverterCabinets() {
    filterOn_ = false;
    filterField_.clear();
    filterValue_.clear();
}

// ---------------------------------------------------------------- pictures

bool TDbaseUps::GetImageAsStream(const std::string& tableName, const std::string& imageField,
                                 std::int32_t itemId, bool sliceImage, std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    // Only the listed tables may be read from, and this is checked before any lookup.
    if (std::find(kImageItemTables.begin(), kImageItemTables.end(), tableName) == kImageItemTables.end()) {
        return false;
    }
    try {
        if (!MoveTo(tableName, itemId)) {
            return false;
        }
        const TRecord& item = CurrentRecord(tableName);
        // The requested field must exist in that item's record.
        if (!item.HasField(imageField)) {
            return false;
        }
        const std::int32_t imageId = item.Int(imageField);
        // An invalid picture ID gives false before the image tables are touched.
        if (!IsValidId(imageId) || !MoveToImageRecord(sliceImage, imageId)) {
            return false;
        }
        const std::vector<std::uint8_t>* image =
            CurrentRecord(sliceImage ? "SliceImages" : "FrontalImages").Blob("Image");
        if (image == nullptr) {
            return false;
        }
        bytes = *image;
        return true;
    } catch (const std::exception&) {
        bytes.clear();
        return false;
    }
}

// ---------------------------------------------------------------- runtime wizard

bool TDbaseUps::WizardRuntime_GetModelsList(std::int32_t family, TWizardRuntimeInvCabArray& list) {
    list.clear();
    // The family is turned into digits, so it can add nothing but a number to the SQL text. DB2 is
    // the catalogue's InverterCabinets, and the join keeps only models whose cabinet is enabled
    // there.
    const std::string condition =
        "(((DB1.InverterCabinet_ID = DB2.ID) AND (DB2.Enabled = 1)) AND (DB1.Family_ID = " +
        std::to_string(family) + "))";
    // ModelsForWizardRuntime is not among the tables checked at opening; if it is missing,
    // ExecuteQueryToCandidates throws TDataError.
    const std::string query = "SELECT DB1.* FROM ModelsForWizardRuntime DB1, " + CatalogueSchema() +
                              ".InverterCabinets DB2 WHERE (" + condition + ") ORDER BY DB1.ID";
    // The rows stay open so the loop can read candidates_, and they are closed before returning.
    // WizardRuntime_FillSearchParameter therefore works on the candidates of a later query.
    ExecuteQueryToCandidates(query, false);
    for (const TRecord& row : candidates_) {
        TWizardRuntimeInverterCabinet model;
        model.ID = row.Int("ID");
        model.ModelName = TranslatedDescription(row);
        model.IdCabinet = row.Int("InverterCabinet_ID");
        model.IdKb = row.Int("KB_ID");
        model.PmQuantity = row.Int("PM_Quantity");
        list.push_back(model);
    }
    CloseCandidatesTable();
    return !list.empty();
}

bool TDbaseUps::WizardRuntime_FillSearchParameter(std::int32_t recordId, TSearchParameters& parameters) {
    const TRecord* row = nullptr;
    if (!CandidateRecord(recordId, row)) {
        return false;
    }
    const auto phases = [](bool single, bool three) {
        // Both phases give 0 and single only gives 1; three only, or neither, gives 2.
        return single && three ? 0 : single ? 1 : 2;
    };
    parameters.InputCfg.Value = phases(row->Bool("InCfg_Single"), row->Bool("InCfg_Three"));
    parameters.OutputCfg.Value = phases(row->Bool("OutCfg_Single"), row->Bool("OutCfg_Three"));
    // International voltage gives 1, otherwise 2.
    parameters.NominalVoltage.Value = row->Bool("InternationalVoltage") ? 1 : 2;
    parameters.UL_Certificate.Value = row->Bool("UL_Certificate");
    parameters.InverterCabinetType.Value = row->Int("CabinetType_ID");
    // Both structures and both technologies are allowed, so only the fields read from the row
    // narrow the search.
    parameters.UpsStructure.Modular.Value = true;
    parameters.UpsStructure.Conventional.Value = true;
    parameters.Technology.OnLine.Value = true;
    parameters.Technology.LineInteractive.Value = true;
    return true;
}

// ---------------------------------------------------------------- diagnostics

bool TDbaseUps::LocateRecordByIndexAndReturnValue(const std::string& table, std::int64_t key,
                                                  std::string& comments) {
    comments.clear();
    if (!db_.IsOpen()) {
        return false;
    }
    // A separate cursor, opened for any table name given and never stored, so the shared cursors
    // keep their positions. No row filter is set on it.
    TTableCursor spare("", table);
    std::string error;
    try {
        // The table needs a Comments column, and the row is looked up by key.
        if (!spare.Open(db_, error) || !spare.HasColumn("Comments") || !spare.MoveTo(key)) {
            return false;
        }
        comments = spare.Current().Text("Comments");
        return true;
    } catch (const TDataError&) {
        return false;
    }
}

} // namespace kvx
