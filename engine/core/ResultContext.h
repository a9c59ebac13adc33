#pragma once
// What the result operations (bill of materials, technical data, preview texts) need around a
// configuration: the product data, the price list (none when there is no valid one), the engine's
// settings, the search parameters and the language file.

#include "ProductData.h"
#include "SearchParameters.h"
#include "base/GlobalSetupData.h"
#include "lang/Languages.h"

namespace kvx {

struct TResultContext {
    IProductData& Data;
    IPriceData* Prices; // nullptr without a valid price list
    const TGlobalSetupData& Setup;
    const TSearchParameters& Parameters;
    const TLanguages& Languages;
};

} // namespace kvx
