// The customisation dialog on a configuration of a base search of the sample installation: its three
// pages, and the components list with hidden prices.

#include "ScreenshotRegistry.h"
#include "SearchedEngine.h"

#include "results/dlgCustomizeResult.h"

#include <QTabWidget>

#include <functional>
#include <memory>

namespace {

using namespace kvx;

// A configuration with a hardware accessory and a service chosen, so that every group of the components
// list shows.
std::unique_ptr<QWidget> Customize(const kvxshots::TContext& shot,
                                   const std::function<void(TSearchParameters&)>& adjust) {
    auto searched = kvxshots::SearchSample(shot, 6, 240);
    if (!searched)
        return nullptr;
    // A reference into the context's results, so the quantities set below change the configuration
    // the form customises. Each accessory group is set only if it has an entry.
    TUps& ups = (*searched->Context).Results.front();
    if (!ups.Accessories.Hardware.empty())
        ups.Accessories.Hardware.front().Quantity = 1;
    if (!ups.Accessories.Services.empty())
        ups.Accessories.Services.front().Quantity = 1;
    auto form = std::make_unique<TFrmCustomizeResult>(*searched->Context);
    form->SetUpsToCustomize(&ups);
    // A copy of the context's parameters is adjusted, so the context keeps its own parameters
    // unchanged.
    TSearchParameters parameters = searched->Context->SearchParameters;
    adjust(parameters);
    form->SetSearchParameters(parameters);
    kvxshots::Adopt(*form, std::move(searched));
    return form;
}

std::unique_ptr<QWidget> Components(const kvxshots::TContext& shot) {
    return Customize(shot, [](TSearchParameters&) {});
}

// Hidden prices come only from the adjusted copy given to the form.
std::unique_ptr<QWidget> HiddenPrices(const kvxshots::TContext& shot) {
    return Customize(shot, [](TSearchParameters& p) { p.ForceHiddenPrices = true; });
}

// Switches to the second tab when a tab widget named PageControl exists; otherwise the window is
// grabbed as it was created.
void TechnicalPage(QWidget& window) {
    if (auto* pages = window.findChild<QTabWidget*>(QStringLiteral("PageControl")))
        pages->setCurrentIndex(1);
}

KVX_SCREENSHOT("engine-customize-components",
               "The customisation dialog: components divided by category, with an accessory and a service",
               Components, {});
// Each registration runs its own search and builds its own form, even when they share the same
// function.
KVX_SCREENSHOT("engine-customize-technical", "The customisation dialog's technical data page", Components,
               TechnicalPage);
// The third tab, at index 2.
void RuntimeEnergyPage(QWidget& window) {
    if (auto* pages = window.findChild<QTabWidget*>(QStringLiteral("PageControl")))
        pages->setCurrentIndex(2);
}

KVX_SCREENSHOT("engine-customize-runtime-energy",
               "The customisation dialog's runtime and energy page: the runtime chart and the figures",
               Components, RuntimeEnergyPage);
KVX_SCREENSHOT("engine-customize-hidden-prices", "The customisation dialog with prices hidden by the search",
               HiddenPrices, {});

} // namespace
