/*
 * Holds the preview rules that need no widgets: panel layout arithmetic, the load text, and the
 * lower-runtime line. That line re-sizes the batteries on a copy to get its price, and
 * ChangeRuntime re-sizes the configuration itself.
 */
#include "PreviewRules.h"

#include "Batteries.h"
#include "BillOfMaterials.h"
#include "base/Format.h"

namespace kvx {

int PreviewPanelGap(int width, int panelWidth, int count) {
    // For example, a width of 1000 with three panels of 300 gives (1000 - 900) / 4 = 25; integer
    // division drops any remainder.
    return (width - panelWidth * count) / (count + 1);
}

int PreviewPanelLeft(int index, int gap, int panelWidth) {
    // With those numbers, panel 1 starts at 2 × 25 + 300 = 350.
    return (index + 1) * gap + index * panelWidth;
}

std::string PreviewPercentText(float percent, const TFormatSettings& settings) {
    return FormatText("%s %%", {ShortestCurrencyText(Currency::FromSingle(percent), settings)}, settings);
}

bool CanLowerRuntime(const TUps& ups) {
    const std::int32_t lower = ups.RuntimeData.WithoutOneKB;
    return !ups.RuntimeData.IsMinimumKB && lower != -1 && lower != -2;
}

bool HasExtraChargers(const TUps& ups) {
    return ups.InverterCabinet.ExtraChargers.Quantity > 0 || ups.BatteryCabinets.ExtraChargers.Quantity > 0;
}

Currency PriceWithOneKitLess(const TUps& ups, const TResultContext& context) {
    // Working on a copy means the shown configuration keeps its kits and its request.
    TUps lower = ups;
    lower.RuntimeData.CustomRequested = ups.RuntimeData.WithoutOneKB;
    if (!ResizeBatteries(lower, context.Parameters, false, context.Data)) {
        return Currency();
    }
    TComponentsDataList components;
    BuildComponentsList(lower, components, context);
    Currency price;
    for (const TComponentsData& line : components) {
        price += line.Price * line.Quantity;
    }
    return price;
}

bool ChangeRuntime(TUps& ups, TRuntimeChange change, const TSearchParameters& parameters,
                   IProductData& data) {
    const bool lowering = change == TRuntimeChange::rcLower;
    const std::int32_t previous = ups.RuntimeData.CustomRequested;
    ups.RuntimeData.CustomRequested =
        lowering ? ups.RuntimeData.WithoutOneKB : parameters.RuntimeRequested.Value;
    if (ResizeBatteries(ups, parameters, lowering, data)) {
        return true;
    }
    // The previous request is restored, so a failed change does not leave the new request behind.
    ups.RuntimeData.CustomRequested = previous;
    return false;
}

} // namespace kvx
