/*
 * Holds one TArvenorPriceList built from the shared setup. CreatePriceList replaces any earlier
 * list and connects it, and lookups give an empty answer while no list exists.
 */
#include "PriceList.h"

#include <exception>

namespace kvx {

TPriceList::TPriceList(TGlobalSetupData& setup) : setup_(setup) {}

TPriceList::~TPriceList() = default;

bool TPriceList::CreatePriceList() {
    try {
        FreePriceList();
        priceList_ = std::make_unique<TArvenorPriceList>(setup_);
        // If construction throws, priceList_ stays empty because FreePriceList ran first. A failed
        // or throwing connection returns false but keeps the list.
        return priceList_->ConnectToPriceList();
    } catch (const std::exception&) {
        return false;
    }
}

void TPriceList::FreePriceList() {
    priceList_.reset();
}

bool TPriceList::GetPublicPrice(std::string_view publicCode, Currency& price) {
    if (!priceList_) {
        price = Currency();
        return false;
    }
    return priceList_->GetItemData(publicCode, price);
}

std::string TPriceList::GetPriceListValidity() {
    // Validity needs both the engine's flag and a created list.
    if (!setup_.Database.Pricelist.IsValid || !priceList_) {
        return {};
    }
    return priceList_->GetValidityDate();
}

} // namespace kvx
