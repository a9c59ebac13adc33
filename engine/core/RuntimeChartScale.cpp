#include "RuntimeChartScale.h"

#include "base/Format.h"
#include "base/NumberTexts.h"

#include <algorithm>
#include <cmath>

namespace kvx {

namespace {

constexpr double kMinutesPerHour = 60.0;
// Up to this many minutes the axis reads in minutes; beyond, in hours.
constexpr double kLongestInMinutes = 120.0;
// Few enough intervals that every label reads at the chart's smallest size.
constexpr int kMaxIntervals = 6;
// A load beyond this is no load the chart has room for (a damaged record); the axis stops there.
constexpr double kMaxLoadTop = 1000.0;
constexpr double kLoadStep = 10.0;

// The smallest step of the list (then doubling) that divides `longest` into no more than kMaxIntervals.
double RoundStep(double longest, std::initializer_list<double> steps) {
    double step = *steps.begin();
    for (const double candidate : steps) {
        step = candidate;
        if (std::ceil(longest / step) <= kMaxIntervals)
            return step;
    }
    while (std::ceil(longest / step) > kMaxIntervals)
        step *= 2.0;
    return step;
}

std::vector<TAxisTick> Ticks(double top, double step, double labelDivisor, const TFormatSettings& settings) {
    std::vector<TAxisTick> ticks;
    const int count = static_cast<int>(std::lround(top / step));
    for (int i = 0; i <= count; ++i) {
        const double value = i * step;
        ticks.push_back({value, NumberToText(value / labelDivisor, settings)});
    }
    return ticks;
}

} // namespace

TChartRuntime ChartRuntime(std::int32_t minutes, std::int32_t maxManaged) {
    if (minutes >= 0)
        return {true, static_cast<double>(minutes), false};
    if (minutes == -2 && maxManaged > 0)
        return {true, static_cast<double>(maxManaged), true};
    return {};
}

std::string LoadPercentText(double percent, const TLanguages& languages, const TFormatSettings& settings) {
    return FormatText(languages.GetTranslation("IDS_ENERGY_38"), {NumberToText(percent, settings)}, settings);
}

TRuntimeChartScale RuntimeChartScale(const TRuntimeCurve& curve, const TFormatSettings& settings) {
    double longest = 0.0;
    double load = 0.0;
    for (const TRuntimePoint& point : curve.Points) {
        for (const std::int32_t minutes : {point.Minutes, point.MinutesEndOfLife}) {
            const TChartRuntime shown = ChartRuntime(minutes, curve.MaxManaged);
            if (shown.Drawn)
                longest = std::max(longest, shown.Minutes);
        }
        if (std::isfinite(point.LoadPercent))
            load = std::max(load, static_cast<double>(point.LoadPercent));
    }

    TRuntimeChartScale scale;
    if (longest <= 0.0)
        longest = kMinutesPerHour;
    double step = 0.0;
    if (longest <= kLongestInMinutes) {
        scale.Unit = TRuntimeUnit::ruMinutes;
        step = RoundStep(longest, {1, 2, 5, 10, 15, 20});
    } else {
        scale.Unit = TRuntimeUnit::ruHours;
        step = kMinutesPerHour * RoundStep(longest / kMinutesPerHour, {0.5, 1, 2, 3, 4, 6, 12, 24});
    }
    scale.TopMinutes = std::ceil(longest / step) * step;
    scale.TimeTicks =
        Ticks(scale.TopMinutes, step, scale.Unit == TRuntimeUnit::ruHours ? kMinutesPerHour : 1.0, settings);

    scale.LoadTop = std::clamp(std::ceil(load / kLoadStep) * kLoadStep, 100.0, kMaxLoadTop);
    const double loadStep =
        scale.LoadTop <= 100.0 ? kLoadStep : 2.0 * kLoadStep * std::ceil(scale.LoadTop / 200.0);
    scale.LoadTop = std::ceil(scale.LoadTop / loadStep) * loadStep;
    scale.LoadTicks = Ticks(scale.LoadTop, loadStep, 1.0, settings);
    return scale;
}

} // namespace kvx
