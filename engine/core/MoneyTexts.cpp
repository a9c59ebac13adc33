/*
 * Turns Currency amounts into money texts that follow the "%.<n>n" pattern in MoneyFormat, or
 * "%.2n" while that setting is empty. FormatMoney reads the pattern's decimals and rounds the raw
 * fixed-point value before formatting. FormatPrice formats the amount without rounding, and only
 * while PricesVisible holds. MoneyDecimals and SetMoneyDecimals read and write that same pattern.
 */
#include "MoneyTexts.h"

#include "base/Format.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kvx {
namespace {

// Money texts made before any price list connected still show an amount rather than nothing.
constexpr int kFallbackDecimals = 2;

// The decimals of a "%.<n>n" format; nullopt for any other text.
std::optional<int> FormatDecimals(std::string_view format) {
    // The shortest accepted text is "%.0n"; "%.n" has no digit and fails the size test.
    if (format.size() < 4 || format.substr(0, 2) != "%." || format.back() != 'n') {
        return std::nullopt;
    }
    int decimals = 0;
    for (char c : format.substr(2, format.size() - 3)) {
        // Checking inside the loop stops a long run of digits before it can overflow: "%.12n"
        // reaches 12 and fails after the loop, while "%.123n" fails at its third digit.
        if (c < '0' || c > '9' || decimals > kMaxMoneyDecimals) {
            return std::nullopt;
        }
        decimals = decimals * 10 + (c - '0');
    }
    if (decimals > kMaxMoneyDecimals) {
        return std::nullopt;
    }
    return decimals;
}

std::string MoneyPattern(const TGlobalSetupData& setup) {
    return setup.MoneyFormat.empty() ? "%." + std::to_string(kFallbackDecimals) + "n" : setup.MoneyFormat;
}

// Rounded on the fixed-point value itself (halves to even), so large amounts do not pass through a
// double's 53 bits on the way.
Currency RoundToDecimals(Currency amount, int decimals) {
    // divisor is 10^(4 - decimals): two decimals give 100, and four give 1, which leaves the
    // amount unchanged.
    std::int64_t divisor = 1;
    for (int i = decimals; i < 4; ++i) {
        divisor *= 10;
    }
    const std::int64_t raw = amount.Raw();
    std::int64_t quotient = raw / divisor;
    const std::int64_t remainder = raw % divisor;
    // At two decimals, raw 12350 gives quotient 123 and twice the remainder 100, which equals the
    // divisor; 123 is odd, so the result is 124, that is 1.24. Raw 12250 stays at 122. Division
    // truncates toward zero, so negative amounts round away from zero.
    const std::int64_t twice = remainder < 0 ? -2 * remainder : 2 * remainder;
    if (twice > divisor || (twice == divisor && quotient % 2 != 0)) {
        quotient += raw < 0 ? -1 : 1;
    }
    return Currency::FromRaw(quotient) * divisor;
}

} // namespace

bool PricesVisible(const TGlobalSetupData& setup, const TSearchParameters& params) {
    return setup.Database.Pricelist.IsValid && !params.ForceHiddenPrices;
}

std::string FormatPrice(const TGlobalSetupData& setup, const TSearchParameters& params, Currency price,
                        bool withSymbol) {
    if (!PricesVisible(setup, params)) {
        return {};
    }
    const std::string text = FormatText(MoneyPattern(setup), {price}, setup.FormatSettings);
    return withSymbol ? setup.MoneySymbol + "  " + text : text;
}

std::string FormatMoney(const TGlobalSetupData& setup, Currency amount) {
    const std::string pattern = MoneyPattern(setup);
    const std::optional<int> decimals = FormatDecimals(pattern);
    const Currency rounded = decimals ? RoundToDecimals(amount, *decimals) : amount;
    return setup.MoneySymbol + " " + FormatText(pattern, {rounded}, setup.FormatSettings);
}

int MoneyDecimals(const TGlobalSetupData& setup) {
    return FormatDecimals(MoneyPattern(setup)).value_or(kFallbackDecimals);
}

// For example, 7 becomes "%.4n" and -1 becomes "%.0n".
void SetMoneyDecimals(TGlobalSetupData& setup, int decimals) {
    setup.MoneyFormat = "%." + std::to_string(std::clamp(decimals, 0, kMaxMoneyDecimals)) + "n";
}

} // namespace kvx
