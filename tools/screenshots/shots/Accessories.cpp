// The accessories, battery chargers and offer details dialogs on a configuration of a base search of the
// sample installation.

#include "ScreenshotRegistry.h"
#include "SearchedEngine.h"

#include "core/Batteries.h"
#include "core/BillOfMaterials.h"
#include "core/OfferChanges.h"
#include "core/SavedOffer.h"
#include "core/SelectionEngine.h"
#include "results/dlgAccessories.h"
#include "results/dlgBatteryChargers.h"
#include "results/dlgOfferChanges.h"
#include "results/dlgOfferDetails.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

using namespace kvx;

// Returns null, which main counts as a failure, when the sample search fails or the first
// configuration has fewer than two hardware accessories. The dialog is built from the search
// before the search is moved into Adopt with it.
std::unique_ptr<QWidget> Accessories(const kvxshots::TContext& shot) {
    auto searched = kvxshots::SearchSample(shot, 10, 30);
    if (!searched)
        return nullptr;
    // A reference into the engine's results, so the quantity set below changes the configuration
    // the dialog opens on.
    TUps& ups = searched->Engine.Results->front();
    // Two are needed because index 1 is used below.
    if (ups.Accessories.Hardware.size() < 2) {
        std::fprintf(stderr, "kvxscreenshots: the sample configuration has too few hardware accessories\n");
        return nullptr;
    }
    // One item chosen.
    ups.Accessories.Hardware[1].Quantity = 1;
    auto dialog = std::make_unique<TFrmAccessories>(*searched->Context, &ups, acHardware);
    kvxshots::Adopt(*dialog, std::move(searched));
    return dialog;
}

std::unique_ptr<QWidget> Chargers(const kvxshots::TContext& shot) {
    // A long runtime on three phases: the large cabinets take a choice of chargers.
    auto searched = kvxshots::SearchSample(shot, 30, 120);
    if (!searched)
        return nullptr;
    // The search parameters are changed and the search is run again on the same engine, so Results
    // then holds the configurations of the new search.
    searched->Engine.SearchParameters.InputCfg.Value = 2;
    searched->Engine.SearchParameters.OutputCfg.Value = 2;
    if (!searched->Engine.Selection->SearchConfigurations()) {
        std::fprintf(stderr, "kvxscreenshots: the three-phase sample search found nothing\n");
        return nullptr;
    }
    // The first configuration that offers a choice of charger counts.
    TUps* chosen = nullptr;
    for (TUps& ups : *searched->Engine.Results) {
        // A fresh list for each configuration; the loop takes the first configuration whose list
        // has more than one entry.
        TBatteryChargersAllowed allowed;
        AllowedExtraChargers(ups, searched->Engine.SearchParameters, searched->Engine.Languages,
                             searched->Engine.Setup.FormatSettings, allowed);
        if (allowed.size() > 1) {
            chosen = &ups;
            break;
        }
    }
    if (!chosen) {
        std::fprintf(stderr, "kvxscreenshots: no sample configuration takes extra chargers\n");
        return nullptr;
    }
    // The larger of the two cabinets' extra-charger quantities; for example, 0 and 2 gives 2.
    const std::int32_t installed = std::max(chosen->InverterCabinet.ExtraChargers.Quantity,
                                            chosen->BatteryCabinets.ExtraChargers.Quantity);
    auto dialog = std::make_unique<TFrmBatteryChargers>(*searched->Context, chosen, installed);
    kvxshots::Adopt(*dialog, std::move(searched));
    return dialog;
}

// The empty after-show function lets main go straight from showing to the grab.
KVX_SCREENSHOT("engine-accessories", "The hardware accessories of a sample configuration, one of them chosen",
               Accessories, {});
KVX_SCREENSHOT("engine-chargers", "The extra battery chargers a sample configuration can take", Chargers, {});

} // namespace

namespace {

std::unique_ptr<QWidget> OfferDetails(const kvxshots::TContext& shot) {
    auto searched = kvxshots::SearchSample(shot, 10, 30);
    if (!searched)
        return nullptr;
    const TOfferSettings settings{"KX-{yyyy}-", 42, "Ada Rossi", "Volta Impianti Srl",
                                  "ada.rossi@example.com"};
    // The offer's fields start from the fixed settings, year and date. Customer, project, validity
    // and notes are then set over them.
    TOfferDetails details = NewOfferDetails(settings, 2026, "20260314");
    details.Customer = "Ospedale San Marco";
    details.Project = "Ward B, operating theatres";
    details.ValidityDays = 30;
    details.Notes = "Delivery within six weeks of the order.\nInstallation by the customer's electrician.";
    // Here the search only supplies the dialog's context.
    auto dialog = std::make_unique<TFrmOfferDetails>(*searched->Context, details);
    kvxshots::Adopt(*dialog, std::move(searched));
    return dialog;
}

} // namespace

// Registered outside the anonymous namespace: the macro's const bool has internal linkage anyway,
// and __LINE__ keeps the names within one file apart.
KVX_SCREENSHOT("engine-offer-details", "The details of an offer: customer, number, date, validity, engineer",
               OfferDetails, {});

namespace {

// An offer saved some weeks ago, opened again after the price list and the product data changed: a price
// went up, a kit more is needed now, an accessory is no longer made.
std::unique_ptr<QWidget> OfferChanges(const kvxshots::TContext& shot) {
    auto searched = kvxshots::SearchSample(shot, 6, 240);
    if (!searched)
        return nullptr;
    // A copy, so the changes made to it and to the offer leave the engine's results as they were
    // searched.
    TUps ups = searched->Engine.Results->front();
    if (!ups.Accessories.Services.empty())
        ups.Accessories.Services.front().Quantity = 1;
    // The price list is passed only when the database's price list is valid; otherwise the context
    // has none.
    const TResultContext context{
        *searched->Engine.Ups,
        searched->Engine.Setup.Database.Pricelist.IsValid ? searched->Engine.PriceList.get() : nullptr,
        searched->Engine.Setup, searched->Engine.SearchParameters, searched->Engine.Languages};
    const TOfferSource source{"2026-03-14T09:30:00", "", searched->Engine.Setup.CatalogueCode, ""};
    TOfferDetails details;
    details.OfferNumber = "KX-2026-0042";
    TSavedOffer offer =
        MakeSavedOffer(ups, searched->Engine.SearchParameters, ctBase, details, context, source);
    if (offer.Lines.size() < 3) {
        std::fprintf(stderr, "kvxscreenshots: the sample offer has too few lines\n");
        return nullptr;
    }
    TComponentsDataList now;
    TUps rebuilt = ups;
    // The current components come from a second copy, so ups stays as it was when the offer was
    // made.
    BuildComponentsList(rebuilt, now, context);
    // What the offer said then, against what the installation says now.
    offer.Lines[0].Price = offer.Lines[0].Price - Currency::FromInt(180);
    offer.Lines[2].Quantity = std::max(1, offer.Lines[2].Quantity - 1);
    offer.Lines.push_back(
        {itHardwareAccessory, "IT.ACC-RS232", "Serial interface card", 1, Currency::FromInt(96)});
    // The saved offer is compared with the current components. The dialog gets an intro naming the
    // offer number and model, and rows made from these differences.
    const std::vector<TOfferDifference> differences =
        CompareOfferLines(offer, now, true, searched->Engine.Setup.CatalogueCode);
    const std::string intro = OfferChangesIntro(offer, "KX-2026-0042 " + offer.ModelName,
                                                searched->Engine.Languages, searched->Engine.Setup);
    auto dialog = std::make_unique<TFrmOfferChanges>(
        *searched->Context, intro,
        OfferChangeRows(differences, searched->Engine.Languages, searched->Engine.Setup));
    kvxshots::Adopt(*dialog, std::move(searched));
    return dialog;
}

} // namespace

KVX_SCREENSHOT("engine-offer-changes",
               "A saved offer opened again: what changed in prices, quantities and items since it was saved",
               OfferChanges, {});
