#pragma once
// What the engine's dialogs reach of the engine while it is initialised: its settings, the current search
// parameters, the language file, the databases, the search and its results, and the host they are shown
// in. The engine builds one when a selector starts and passes it to every dialog of the chain, so no
// dialog reaches for a global.

#include "base/GlobalSetupData.h"
#include "core/ProductData.h"
#include "core/SavedOffer.h"
#include "core/SearchParameters.h"
#include "core/SelectionEngine.h"
#include "core/Ups.h"
#include "lang/Languages.h"
#include "skin/EngineForm.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kvx {

struct TEngineContext {
    TGlobalSetupData& Setup;
    TSearchParameters& SearchParameters;
    const TLanguages& Languages;
    IProductData& Data;
    IPriceData* Prices; // nullptr without a valid price list
    TSelectionEngine& Selection;
    std::vector<TUps>& Results;
    TEngineHost Host; // the container the dialogs are embedded in and the host display callback
    // The country catalogue lets the user do without the standard batteries.
    bool AllowCustomBatteries = true;
    // One family's row of the families table; false when there is none (the wizards' extra parameters).
    std::function<bool(std::int32_t familyId, TFamilyDatabase& data)> GetFamiliesRecord;
    // The country catalogue shows the components list divided by category, with subtotals.
    bool DivideItemsListByCategory = false;
    // The PNG picture at the head of a report; false when the product database has none.
    std::function<bool(std::vector<std::uint8_t>& png)> GetReportHeaderImage = nullptr;
    // Moves the offer counter of the settings file on and returns it; 0 when the file cannot take it.
    std::function<std::int64_t()> AdvanceOfferCounter = nullptr;
    // What a saved offer records of the installation: catalogue, product database and program versions and
    // the time now.
    std::function<TOfferSource()> OfferSource = nullptr;
    // Puts a saved or opened offer file first in the user's recent offers.
    std::function<void(const std::string& file)> RememberOffer = nullptr;
};

} // namespace kvx
