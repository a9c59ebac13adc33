#pragma once
// The engine's price list and the money texts shown wherever a price appears.
//
// TPriceList is owned by the engine next to the other database modules; whether the price list is
// valid is the engine's `Database.Pricelist.IsValid`, set from CreatePriceList's result at start-up.

#include "ArvenorPriceList.h"
#include "core/ProductData.h"

#include "base/Currency.h"
#include "base/GlobalSetupData.h"
#include "core/SearchParameters.h"

#include <memory>
#include <string>
#include <string_view>

namespace kvx {

// Money carries four decimals; more could only show zeros.
inline constexpr int kMaxMoneyDecimals = 4;

class TPriceList : public IPriceData {
public:
    explicit TPriceList(TGlobalSetupData& setup);
    ~TPriceList() override;
    TPriceList(const TPriceList&) = delete;
    TPriceList& operator=(const TPriceList&) = delete;

    // Creates the price list (replacing an earlier one) and connects it. A price list that fails to
    // connect stays created, and every lookup on it then finds nothing.
    bool CreatePriceList();
    void FreePriceList();
    bool IsCreated() const { return priceList_ != nullptr; }

    // The public price of a public product code; 0 and false when there is none.
    bool GetPublicPrice(std::string_view publicCode, Currency& price) override;
    // Empty unless the price list is valid.
    std::string GetPriceListValidity();

private:
    TGlobalSetupData& setup_;
    std::unique_ptr<TArvenorPriceList> priceList_;
};

// Prices are shown only with a valid price list, and not while the search asks to hide them.
bool PricesVisible(const TGlobalSetupData& setup, const TSearchParameters& params);
// "<symbol>  <price>" or the price alone; empty while prices are not visible.
std::string FormatPrice(const TGlobalSetupData& setup, const TSearchParameters& params, Currency price,
                        bool withSymbol);
// "<symbol> <amount>", the amount rounded to the decimals of MoneyFormat; shown whatever the visibility.
std::string FormatMoney(const TGlobalSetupData& setup, Currency amount);
// MoneyFormat := "%.<decimals>n", decimals brought into 0..kMaxMoneyDecimals.
void SetMoneyDecimals(TGlobalSetupData& setup, int decimals);

} // namespace kvx
