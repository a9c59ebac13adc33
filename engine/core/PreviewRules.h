#pragma once
// The rules behind the result preview that do not depend on widgets: where its panels go, what the
// lower-runtime line offers and costs, and how a panel's runtime is lowered or reset.

#include "ProductData.h"
#include "ResultContext.h"
#include "SearchParameters.h"
#include "Ups.h"
#include "base/Currency.h"
#include "base/FormatSettings.h"

#include <cstdint>
#include <string>

namespace kvx {

// The preview shows at most this many configurations side by side.
inline constexpr int kMaxPreviewPanels = 3;

// The gap before, between and after `count` panels of `panelWidth` spread evenly over `width`.
int PreviewPanelGap(int width, int panelWidth, int count);
// The left edge of panel `index` (from 0) with that gap.
int PreviewPanelLeft(int index, int gap, int panelWidth);

// The load percentage with up to four decimals and no trailing zeros, followed by " %".
std::string PreviewPercentText(float percent, const TFormatSettings& settings);

// One kit less is offered unless the kits are at their minimum or the runtime without one kit is one of
// the markers (below or beyond the discharge table).
bool CanLowerRuntime(const TUps& ups);

// Extra chargers are fitted in the inverter cabinet or in the battery cabinets.
bool HasExtraChargers(const TUps& ups);

// The price of the configuration re-sized for its runtime with one kit less; 0 when that re-sizing
// fails. `ups` itself is not changed.
Currency PriceWithOneKitLess(const TUps& ups, const TResultContext& context);

enum class TRuntimeChange { rcLower, rcReset };

// Lowers the runtime by one kit or brings it back to the search's request, re-sizing the batteries. On
// failure the configuration is left as it was (false).
bool ChangeRuntime(TUps& ups, TRuntimeChange change, const TSearchParameters& parameters, IProductData& data);

} // namespace kvx
