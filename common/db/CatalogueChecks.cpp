#include "db/CatalogueChecks.h"

#include "base/BuildConstants.h"
#include "base/DateTexts.h"
#include "db/SqlDatabase.h"

#include <sqlcipher/sqlite3.h>

#include <filesystem>

namespace kvx {
namespace {

// The first row of a table takes a few dozen steps of the database engine; a file that defines Info as
// a view can make that endless, and the launcher would never start. Steps are counted in blocks. Nor may
// such a view make texts larger than any of Info's.
constexpr int kStepsPerBlock = 1000;
constexpr int kMaxStepBlocks = 100;
constexpr int kMaxInfoTextBytes = 4096;

int CountStepBlock(void* blocksLeft) {
    return --*static_cast<int*>(blocksLeft) < 0 ? 1 : 0;
}

std::filesystem::path FileOf(const std::string& catalogues, const std::string& code, const char* name) {
    std::filesystem::path folder(std::u8string(catalogues.begin(), catalogues.end()));
    return folder / std::u8string(code.begin(), code.end()) / name;
}

// The first row of Info, or false when the file, the table or a field is missing, or when reading it
// takes more than a bounded number of steps.
bool ReadInfo(const std::filesystem::path& file, const std::string& password, const char* sql,
              std::vector<std::string>& values) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        return false;
    }
    int blocksLeft = kMaxStepBlocks;
    SqlDatabase db;
    if (!db.OpenReadOnly(file, password)) {
        return false;
    }
    sqlite3_progress_handler(db.Handle(), kStepsPerBlock, CountStepBlock, &blocksLeft);
    sqlite3_limit(db.Handle(), SQLITE_LIMIT_LENGTH, kMaxInfoTextBytes);
    auto statement = db.Prepare(sql);
    if (!statement || statement->Step() != SqlStatement::StepResult::Row) {
        return false;
    }
    values.clear();
    for (int i = 0; i < statement->ColumnCount(); ++i) {
        values.push_back(statement->ColumnText(i));
    }
    return true;
}

} // namespace

bool CheckCatalogueValidity(const std::string& catalogues, const std::string& code, std::string& version) {
    version.clear();
    std::vector<std::string> info;
    if (!ReadInfo(FileOf(catalogues, code, "Catalogue.kv4"), {}, "SELECT Version FROM Info LIMIT 1", info) ||
        info[0].empty()) {
        return false;
    }
    version = info[0];
    return true;
}

bool CheckPricelistValidity(const std::string& catalogues, const std::string& code,
                            const std::string& password, std::string& version) {
    version.clear();
    std::vector<std::string> info;
    if (!ReadInfo(FileOf(catalogues, code, "Pricelist.kv4"), password,
                  "SELECT Key, Code, Validity FROM Info LIMIT 1", info)) {
        return false;
    }
    if (info[0] != kPriceListMarker || info[1] != code || info[2].empty()) {
        return false;
    }
    version = IsValidDateText(info[2]) ? info[2] : "-1";
    return true;
}

bool ReadPricelistCurrency(const std::string& catalogues, const std::string& code,
                           const std::string& password, std::string& symbol) {
    symbol.clear();
    std::vector<std::string> settings;
    if (!ReadInfo(FileOf(catalogues, code, "Pricelist.kv4"), password,
                  "SELECT CurrencyChar FROM Settings ORDER BY rowid LIMIT 1", settings)) {
        return false;
    }
    symbol = settings[0];
    return true;
}

} // namespace kvx
