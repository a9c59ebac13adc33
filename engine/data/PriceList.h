#pragma once
// The engine's price list. The money texts it formats live in core/MoneyTexts.h, kept visible through
// this header for the callers that reach them from here.
//
// TPriceList is owned by the engine next to the other database modules; whether the price list is
// valid is the engine's `Database.Pricelist.IsValid`, set from CreatePriceList's result at start-up.

#include "ArvenorPriceList.h"
#include "core/MoneyTexts.h"
#include "core/ProductData.h"

#include "base/Currency.h"
#include "base/GlobalSetupData.h"
#include "core/SearchParameters.h"

#include <memory>
#include <string>
#include <string_view>

namespace kvx {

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

} // namespace kvx
