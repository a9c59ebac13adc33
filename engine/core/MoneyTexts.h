#pragma once
// The money texts shown wherever a price appears. They live in the core because the bill of materials
// writes them as much as the dialogs do; the price list only sets the format they follow.

#include "SearchParameters.h"
#include "base/Currency.h"
#include "base/GlobalSetupData.h"

#include <string>

namespace kvx {

// Money carries four decimals; more could only show zeros.
inline constexpr int kMaxMoneyDecimals = 4;

// Prices are shown only with a valid price list, and not while the search asks to hide them.
bool PricesVisible(const TGlobalSetupData& setup, const TSearchParameters& params);
// "<symbol>  <price>" or the price alone; empty while prices are not visible.
std::string FormatPrice(const TGlobalSetupData& setup, const TSearchParameters& params, Currency price,
                        bool withSymbol);
// "<symbol> <amount>", the amount rounded to the decimals of MoneyFormat; shown whatever the visibility.
std::string FormatMoney(const TGlobalSetupData& setup, Currency amount);
// The decimals MoneyFormat shows (2 before any price list set it).
int MoneyDecimals(const TGlobalSetupData& setup);
// MoneyFormat := "%.<decimals>n", decimals brought into 0..kMaxMoneyDecimals.
void SetMoneyDecimals(TGlobalSetupData& setup, int decimals);

} // namespace kvx
