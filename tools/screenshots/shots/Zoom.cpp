// The zoom dialog with the cabinet layout of a sample configuration that has battery cabinets: towers side
// by side, and rack cabinets stacked.

#include "ScreenshotRegistry.h"
#include "SearchedEngine.h"

#include "results/CabinetLayout.h"
#include "results/dlgZoom.h"

#include <cstdio>
#include <memory>

namespace {

using namespace kvx;

// The zoom of the first configuration with battery cabinets (or the first one) of a search for `kva` kVA
// and `minutes` of runtime in cabinets of `cabinetType` (2: rack).
std::unique_ptr<QWidget> Zoom(const kvxshots::TContext& shot, float kva, int minutes, int cabinetType) {
    auto searched = kvxshots::SearchSample(shot, kva, minutes);
    if (!searched)
        return nullptr;
    TEngineContext& context = *searched->Context;
    if (cabinetType != context.SearchParameters.InverterCabinetType.Value) {
        context.SearchParameters.InverterCabinetType.Value = cabinetType;
        if (!context.Selection.SearchConfigurations() || context.Results.empty()) {
            std::fprintf(stderr, "kvxscreenshots: no configuration in cabinets of type %d\n", cabinetType);
            return nullptr;
        }
    }
    const TUps* chosen = &context.Results.front();
    for (const TUps& ups : context.Results) {
        if (ups.BatteryCabinets.TotalQuantity > 0) {
            chosen = &ups;
            break;
        }
    }
    const TComposedLayout layout = ComposeCabinetLayout(
        GatherCabinetLayout(context.Data, context.SearchParameters, context.Languages, *chosen),
        chosen->InverterCabinet.Quantity);
    auto zoom = std::make_unique<TFrmZoom>(context, QString::fromStdString(chosen->ModelName),
                                           CopyLayoutImageToBitmap(layout));
    kvxshots::Adopt(*zoom, std::move(searched));
    return zoom;
}

KVX_SCREENSHOT("engine-zoom", "The zoom of a configuration's cabinet layout with battery cabinets",
               [](const kvxshots::TContext& shot) { return Zoom(shot, 10, 60, 1); }, {});
KVX_SCREENSHOT("engine-zoom-rack", "The zoom of a rack configuration's cabinet layout, stacked",
               [](const kvxshots::TContext& shot) { return Zoom(shot, 3, 60, 2); }, {});

} // namespace
