#include "ArvenorPriceList.h"

#include "PriceList.h"

#include "base/BuildConstants.h"
#include "base/NumberTexts.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <optional>

namespace kvx {
namespace {

using StepResult = SqlStatement::StepResult;
using ColumnKind = SqlStatement::ColumnKind;

// Info and Settings hold one meaningful row; "first" is the first one stored, not whatever order an
// index on the table would give.
std::optional<SqlStatement> FirstRow(SqlDatabase& db, std::string_view columns, std::string_view table) {
    auto statement = db.Prepare("SELECT " + std::string(columns) + " FROM " + std::string(table) +
                                " ORDER BY rowid LIMIT 1");
    if (!statement || statement->Step() != StepResult::Row) {
        return std::nullopt;
    }
    return statement;
}

// A price stored as a number or a numeric text; anything else counts as no price.
Currency ReadPrice(const SqlStatement& statement, int column) {
    switch (statement.ColumnType(column)) {
    case ColumnKind::Integer:
        return Currency::FromInt(statement.ColumnInt64(column));
    case ColumnKind::Float:
        return Currency::FromDouble(statement.ColumnDouble(column));
    case ColumnKind::Text: {
        double value = 0.0;
        return TryTextToNumber(statement.ColumnText(column), value) ? Currency::FromDouble(value)
                                                                    : Currency();
    }
    default:
        return Currency();
    }
}

// The number of decimals, brought into the range money can be shown with. A missing or non-numeric
// value is a damaged file rather than "no decimals": showing 1234.50 as 1,235 would mislead.
std::optional<int> ReadDecimals(const SqlStatement& statement, int column) {
    double value = 0.0;
    switch (statement.ColumnType(column)) {
    case ColumnKind::Integer:
        return static_cast<int>(
            std::clamp<std::int64_t>(statement.ColumnInt64(column), 0, kMaxMoneyDecimals));
    case ColumnKind::Float:
        value = statement.ColumnDouble(column);
        break;
    case ColumnKind::Text:
        if (!TryTextToNumber(statement.ColumnText(column), value)) {
            return std::nullopt;
        }
        break;
    default:
        return std::nullopt;
    }
    if (!std::isfinite(value)) {
        return std::nullopt;
    }
    return static_cast<int>(std::clamp(std::trunc(value), 0.0, static_cast<double>(kMaxMoneyDecimals)));
}

} // namespace

TArvenorPriceList::TArvenorPriceList(TGlobalSetupData& setup) : setup_(setup) {}

TArvenorPriceList::~TArvenorPriceList() {
    DisconnectFromPriceList();
}

bool TArvenorPriceList::ConnectToPriceList() {
    DisconnectFromPriceList();
    try {
        const TDatabaseData& file = setup_.Database.Pricelist;
        if (db_.OpenReadOnly(file.sName, file.sPassword) && OpenPriceListTables()) {
            return true;
        }
    } catch (const std::exception&) {
        // Out of memory or a broken file name: the engine simply goes on without prices.
    }
    DisconnectFromPriceList();
    return false;
}

void TArvenorPriceList::DisconnectFromPriceList() {
    // The statement first: the connection only really closes once its last statement is gone.
    items_ = SqlStatement();
    db_.Close();
}

bool TArvenorPriceList::OpenPriceListTables() {
    if (!CheckPriceListKey() || !LoadPriceListSettings()) {
        return false;
    }
    // ProductCode is compared the way the file's own index on Items compares it, so the lookup can use
    // that index. ORDER BY rowid keeps "the first row in table order" when a code appears twice.
    auto items =
        db_.Prepare("SELECT Price FROM Items WHERE ProductCode = ?1 COLLATE NOCASE ORDER BY rowid LIMIT 1");
    if (!items) {
        return false;
    }
    items_ = std::move(*items);
    setup_.MoneySymbol = pendingSymbol_;
    SetMoneyDecimals(setup_, pendingDecimals_);
    return true;
}

bool TArvenorPriceList::CheckPriceListKey() {
    auto info = FirstRow(db_, "Key", "Info");
    return info && info->ColumnType(0) == ColumnKind::Text && info->ColumnText(0) == kPriceListMarker;
}

bool TArvenorPriceList::LoadPriceListSettings() {
    auto settings = FirstRow(db_, "CurrencyChar, NumDecimals", "Settings");
    if (!settings) {
        return false;
    }
    const std::optional<int> decimals = ReadDecimals(*settings, 1);
    if (!decimals) {
        return false;
    }
    pendingSymbol_ = settings->ColumnText(0);
    pendingDecimals_ = *decimals;
    return true;
}

bool TArvenorPriceList::GetItemData(std::string_view code, Currency& price) {
    price = Currency();
    if (!items_.IsValid()) {
        return false;
    }
    bool found = false;
    if (items_.BindText(1, code) && items_.Step() == StepResult::Row) {
        price = ReadPrice(items_, 0);
        found = true;
    }
    items_.Reset();
    return found;
}

std::string TArvenorPriceList::GetValidityDate() {
    if (!db_.IsOpen()) {
        return {};
    }
    auto info = FirstRow(db_, "Validity", "Info");
    return info ? info->ColumnText(0) : std::string();
}

} // namespace kvx
