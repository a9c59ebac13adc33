// The accessories, battery chargers and offer details dialogs on a configuration of a base search of the
// sample installation.

#include "ScreenshotRegistry.h"
#include "SearchedEngine.h"

#include "core/Batteries.h"
#include "core/SelectionEngine.h"
#include "results/dlgAccessories.h"
#include "results/dlgBatteryChargers.h"
#include "results/dlgOfferDetails.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

using namespace kvx;

std::unique_ptr<QWidget> Accessories(const kvxshots::TContext& shot) {
    auto searched = kvxshots::SearchSample(shot, 10, 30);
    if (!searched)
        return nullptr;
    TUps& ups = searched->Engine.Results->front();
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
    searched->Engine.SearchParameters.InputCfg.Value = 2;
    searched->Engine.SearchParameters.OutputCfg.Value = 2;
    if (!searched->Engine.Selection->SearchConfigurations()) {
        std::fprintf(stderr, "kvxscreenshots: the three-phase sample search found nothing\n");
        return nullptr;
    }
    // The first configuration that offers a choice of charger counts.
    TUps* chosen = nullptr;
    for (TUps& ups : *searched->Engine.Results) {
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
    const std::int32_t installed = std::max(chosen->InverterCabinet.ExtraChargers.Quantity,
                                            chosen->BatteryCabinets.ExtraChargers.Quantity);
    auto dialog = std::make_unique<TFrmBatteryChargers>(*searched->Context, chosen, installed);
    kvxshots::Adopt(*dialog, std::move(searched));
    return dialog;
}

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
    TOfferDetails details = NewOfferDetails(settings, 2026, "20260314");
    details.Customer = "Ospedale San Marco";
    details.Project = "Ward B, operating theatres";
    details.ValidityDays = 30;
    details.Notes = "Delivery within six weeks of the order.\nInstallation by the customer's electrician.";
    auto dialog = std::make_unique<TFrmOfferDetails>(*searched->Context, details);
    kvxshots::Adopt(*dialog, std::move(searched));
    return dialog;
}

} // namespace

KVX_SCREENSHOT("engine-offer-details", "The details of an offer: customer, number, date, validity, engineer",
               OfferDetails, {});
