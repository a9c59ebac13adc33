#pragma once
// How the runtime chart's axes are divided, kept apart from the drawing so that the screen, the printed
// report and the tests agree on them. The time axis is in minutes up to two hours and in hours beyond,
// with a round top value and few ticks; the load axis runs from 0 to 100 % of the nominal power.

#include "RuntimeEnergy.h"
#include "base/FormatSettings.h"
#include "lang/Languages.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kvx {

enum class TRuntimeUnit { ruMinutes, ruHours };

struct TAxisTick {
    double Value = 0.0; // minutes on the time axis, percent on the load axis
    std::string Label;  // in the user's decimal format, in the axis' unit
    bool operator==(const TAxisTick&) const = default;
};

struct TRuntimeChartScale {
    TRuntimeUnit Unit = TRuntimeUnit::ruMinutes;
    double TopMinutes = 60.0;
    std::vector<TAxisTick> TimeTicks; // from 0 up to TopMinutes
    double LoadTop = 100.0;
    std::vector<TAxisTick> LoadTicks; // from 0 up to LoadTop
    bool operator==(const TRuntimeChartScale&) const = default;
};

// Where a runtime of the curve stands on the chart. A runtime beyond the discharge table (-2) stands at
// the table's longest time and is marked as "more than"; one that cannot be computed (-1) is not drawn,
// and the line breaks there.
struct TChartRuntime {
    bool Drawn = false;
    double Minutes = 0.0;
    bool Beyond = false;
    bool operator==(const TChartRuntime&) const = default;
};
TChartRuntime ChartRuntime(std::int32_t minutes, std::int32_t maxManaged);

// The axes for a curve, from its longest runtime as drawn (both lines); a curve with nothing to draw
// gets the axes of an hour.
TRuntimeChartScale RuntimeChartScale(const TRuntimeCurve& curve, const TFormatSettings& settings);

// A load of the curve as the user reads it ("40 %").
std::string LoadPercentText(double percent, const TLanguages& languages, const TFormatSettings& settings);

} // namespace kvx
