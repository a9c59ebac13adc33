/*
 * Reads the advanced selector's devices database through one read-only SqlDatabase connection.
 * OpenDevicesDatabase accepts the file only after Info and every category table prepare with the
 * columns read later, so the lookups can count on that layout. Each lookup then prepares its own
 * statement against the table that DeviceCategoryTable names for the category. Every lookup needs
 * the database open, empties its output first, and returns false with an empty output on a missing
 * table or a step error partway through. Brands come back sorted without regard to letter case;
 * devices come back ordered by model, then ID.
 */
#include "DbaseDevices.h"

#include "TableCursor.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <limits>

namespace kvx {
namespace {

using StepResult = SqlStatement::StepResult;

// The categories that have a table. OpenDevicesDatabase dereferences DeviceCategoryTable's result
// for each one without a check, so every entry added here must also get a table name there.
constexpr std::array<TDeviceCategory, 5> kTableCategories = {dcServer, dcWorkstation, dcNetworking, dcStorage,
                                                             dcTelecom};

unsigned char AsciiLower(unsigned char c) {
    // Only A to Z are shifted; adding 32 gives the lower-case letter. Bytes of UTF-8 sequences and
    // all other characters compare unchanged, so accented capitals are not folded.
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c;
}

// Without regard to ASCII letter case; texts equal that way keep a fixed order by their bytes, so
// "TAVRENN" and "Tavrenn" always come out the same way round.
bool BrandLess(const std::string& a, const std::string& b) {
    const auto lower = [](char x, char y) {
        return AsciiLower(static_cast<unsigned char>(x)) < AsciiLower(static_cast<unsigned char>(y));
    };
    // The first two passes settle the case-insensitive order, so "abc" comes before "ABD". Only
    // when neither text is less do they count as equal, and the byte pass then picks: in "TAVRENN"
    // against "Tavrenn", 'A' (0x41) is below 'a' (0x61), so "TAVRENN" comes first. This gives
    // std::sort the strict ordering it needs.
    if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), lower)) {
        return true;
    }
    if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), lower)) {
        return false;
    }
    // The unsigned cast makes bytes above 127 sort after ASCII whether or not char is signed.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
}

std::int16_t VersionPart(const SqlStatement& statement, int column) {
    // Clamps instead of truncating: a stored 70000 becomes 32767 instead of wrapping to 4464.
    return static_cast<std::int16_t>(std::clamp<std::int64_t>(statement.ColumnInt64(column),
                                                              std::numeric_limits<std::int16_t>::min(),
                                                              std::numeric_limits<std::int16_t>::max()));
}

} // namespace

std::optional<std::string_view> DeviceCategoryTable(TDeviceCategory category) {
    switch (category) {
    case dcServer:
        return "Server";
    case dcWorkstation:
        return "Workstation";
    case dcNetworking:
        return "Networking";
    case dcStorage:
        return "Storage";
    case dcTelecom:
        return "Telecom";
    default:
        return std::nullopt;
    }
}

TDbaseDevices::TDbaseDevices(TGlobalSetupData& setup) : setup_(setup) {}

TDbaseDevices::~TDbaseDevices() {
    CloseDevicesDatabase();
}

bool TDbaseDevices::OpenDevicesDatabase() {
    // Any earlier connection is closed first, so a reopen never keeps the old file.
    CloseDevicesDatabase();
    try {
        const TDatabaseData& file = setup_.Database.Devices;
        // The error_code form of exists does not throw on a filesystem failure; the file then
        // counts as missing.
        std::error_code ec;
        if (!std::filesystem::exists(file.sName, ec) || !db_.OpenReadOnly(file.sName, file.sPassword)) {
            CloseDevicesDatabase();
            return false;
        }
        // Preparing the reads the engine makes later proves now that the tables and columns are there,
        // instead of the advanced selector finding out halfway through.
        bool complete = db_.Prepare("SELECT Major, Minor, Release, Build FROM Info").has_value();
        // Each statement is prepared and dropped at once, because only the success matters. After
        // the first failure the && skips the remaining Prepare calls.
        for (TDeviceCategory category : kTableCategories) {
            complete = complete && db_.Prepare("SELECT ID, Brand, Model, Power_W FROM " +
                                               QuoteIdentifier(*DeviceCategoryTable(category)))
                                       .has_value();
        }
        if (complete) {
            return true;
        }
    } catch (const std::exception&) {
        // A broken file name or no memory: the advanced selector is simply not offered.
    }
    // Reached after a failed check or an exception. Closing leaves IsOpen false, so every lookup
    // refuses afterwards.
    CloseDevicesDatabase();
    return false;
}

void TDbaseDevices::CloseDevicesDatabase() {
    db_.Close();
}

bool TDbaseDevices::GetBrandsList(TDeviceCategory category, std::vector<std::string>& brands) {
    brands.clear();
    const auto table = DeviceCategoryTable(category);
    if (!table || !db_.IsOpen()) {
        return false;
    }
    auto query = db_.Prepare("SELECT DISTINCT Brand FROM " + QuoteIdentifier(*table));
    if (!query) {
        return false;
    }
    // step keeps the last result, so after the loop a normal end can be told apart from an error.
    StepResult step;
    while ((step = query->Step()) == StepResult::Row) {
        // A row without a brand cannot be picked by brand, so it is not offered.
        if (!query->ColumnIsNull(0)) {
            brands.push_back(query->ColumnText(0));
        }
    }
    // A step error drops the brands read so far, so a partial list is never returned.
    if (step == StepResult::Error) {
        brands.clear();
        return false;
    }
    std::sort(brands.begin(), brands.end(), BrandLess);
    // A query that succeeds but finds no brand still gives false.
    return !brands.empty();
}

bool TDbaseDevices::GetDevicesListByBrand(TDeviceCategory category, std::string_view brand,
                                          TDeviceArray& devices) {
    devices.clear();
    const auto table = DeviceCategoryTable(category);
    if (!table || !db_.IsOpen()) {
        return false;
    }
    // ID breaks ties between equal model names so that the order never depends on the query plan.
    auto query = db_.Prepare("SELECT ID, Model, Power_W FROM " + QuoteIdentifier(*table) +
                             " WHERE Brand = ?1 ORDER BY Model, ID");
    // The brand is bound as a parameter rather than spliced into the SQL text; this is what
    // confines a match to that brand's rows.
    if (!query || !query->BindText(1, brand)) {
        return false;
    }
    StepResult step;
    while ((step = query->Step()) == StepResult::Row) {
        TDeviceItem item;
        item.ID = query->ColumnInt(0);
        item.Category = category;
        // The query does not select Brand, so it is copied from the argument.
        item.Brand = std::string(brand);
        item.Model = query->ColumnText(1);
        item.Power_W = query->ColumnInt(2);
        devices.push_back(std::move(item));
    }
    // As with brands, a step error discards the devices read so far.
    if (step == StepResult::Error) {
        devices.clear();
        return false;
    }
    return !devices.empty();
}

bool TDbaseDevices::GetDataInfoVersion(TInfoVersion& version) {
    // Zeroed first, so every false return leaves all four parts at zero.
    version = TInfoVersion{};
    if (!db_.IsOpen()) {
        return false;
    }
    // ORDER BY rowid makes the first row the first one stored, whatever index the table has.
    auto info = db_.Prepare("SELECT Major, Minor, Release, Build FROM Info ORDER BY rowid LIMIT 1");
    if (!info || info->Step() != StepResult::Row) {
        return false;
    }
    version.wMajor = VersionPart(*info, 0);
    version.wMinor = VersionPart(*info, 1);
    version.wRelease = VersionPart(*info, 2);
    version.wBuild = VersionPart(*info, 3);
    return true;
}

} // namespace kvx
