// The runtime chart's axes: minutes or hours as the longest runtime needs, a round top with few ticks,
// labels in the user's decimal format, and where the runtime markers stand.

#include "core/RuntimeChartScale.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

using namespace kvx;

namespace {

// A curve whose points at 50 and 100 % carry the given runtimes (beginning, end of life).
TRuntimeCurve Curve(std::int32_t first, std::int32_t firstEndOfLife, std::int32_t second = -1,
                    std::int32_t maxManaged = 600) {
    // Both points are drawn by the scale because HasBatteries is set; the 50 % point is the
    // requested one, and the 100 % point's end-of-life runtime is -1, so only `second` can add to
    // the axis from that point.
    TRuntimeCurve curve;
    curve.HasBatteries = true;
    curve.MaxManaged = maxManaged;
    curve.Points = {{50, first, firstEndOfLife, true}, {100, second, -1, false}};
    return curve;
}

// Collects the labels in tick order so that a whole axis is checked with one comparison and a
// failure prints every label.
std::vector<std::string> Labels(const std::vector<TAxisTick>& ticks) {
    std::vector<std::string> labels;
    for (const TAxisTick& tick : ticks)
        labels.push_back(tick.Label);
    return labels;
}

} // namespace

// The top is the smallest round value at or above the longest drawn runtime, counting end-of-life
// runtimes too. 44 minutes gives a top of 50 in tens, and Curve(3, 4, 1) gives 4 because the
// end-of-life 4 beats the 3. Up to 120 minutes the unit stays minutes; 121 minutes switches to
// hours and tops out at 150 minutes, shown as 2,5.
TEST(RuntimeChartScale, TimeAxisFollowsTheLongestDrawnRuntime) {
    struct Case {
        const char* name;
        TRuntimeCurve curve;
        TRuntimeUnit unit;
        // Always in minutes, even when the labels are in hours: 150 here is drawn as the tick
        // "2,5".
        double top; // minutes
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        {"an hour in tens",
         Curve(60, 45),
         TRuntimeUnit::ruMinutes,
         60,
         {"0", "10", "20", "30", "40", "50", "60"}},
        {"rounded up", Curve(44, 41), TRuntimeUnit::ruMinutes, 50, {"0", "10", "20", "30", "40", "50"}},
        {"short", Curve(7, 5), TRuntimeUnit::ruMinutes, 8, {"0", "2", "4", "6", "8"}},
        {"end of life counts", Curve(3, 4, 1), TRuntimeUnit::ruMinutes, 4, {"0", "1", "2", "3", "4"}},
        {"two hours still in minutes",
         Curve(120, 90),
         TRuntimeUnit::ruMinutes,
         120,
         {"0", "20", "40", "60", "80", "100", "120"}},
        {"beyond two hours in half hours",
         Curve(121, 100),
         TRuntimeUnit::ruHours,
         150,
         {"0", "0,5", "1", "1,5", "2", "2,5"}},
        {"longer in whole hours", Curve(400, 300), TRuntimeUnit::ruHours, 480, {"0", "2", "4", "6", "8"}},
        // Beyond the table (-2) stands at the table's longest time.
        {"beyond the table",
         Curve(-2, 250, 20, 300),
         TRuntimeUnit::ruHours,
         300,
         {"0", "1", "2", "3", "4", "5"}},
        // Nothing to draw: not computable (-1), or -2 without a longest time to stand at.
        {"nothing computable",
         Curve(-1, -1),
         TRuntimeUnit::ruMinutes,
         60,
         {"0", "10", "20", "30", "40", "50", "60"}},
        {"beyond an unknown table",
         Curve(-2, -2, -1, -1),
         TRuntimeUnit::ruMinutes,
         60,
         {"0", "10", "20", "30", "40", "50", "60"}},
        {"all zero", Curve(0, 0, 0), TRuntimeUnit::ruMinutes, 60, {"0", "10", "20", "30", "40", "50", "60"}},
    };
    // The comma separator is the only reason the hour labels read "0,5" and "1,5".
    TFormatSettings settings;
    settings.DecimalSeparator = ",";
    for (const Case& c : cases) {
        const TRuntimeChartScale scale = RuntimeChartScale(c.curve, settings);
        EXPECT_EQ(scale.Unit, c.unit) << c.name;
        EXPECT_DOUBLE_EQ(scale.TopMinutes, c.top) << c.name;
        EXPECT_EQ(Labels(scale.TimeTicks), c.labels) << c.name;
        // This stops the case before back() is read on an empty tick list.
        ASSERT_FALSE(scale.TimeTicks.empty()) << c.name;
        // The last tick stands exactly on the top, so the axis ends on a labelled value.
        EXPECT_DOUBLE_EQ(scale.TimeTicks.back().Value, scale.TopMinutes) << c.name;
    }
}

TEST(RuntimeChartScale, HostileRuntimesAndLoadsKeepTheAxesBounded) {
    // The largest int32 runtime must still give an hours axis with at most 7 ticks and a top that
    // is not below it.
    TRuntimeCurve curve = Curve(std::numeric_limits<std::int32_t>::max(), 10);
    // 105 % is above nominal, so the load axis grows from 100 to the next round top, 120, in steps
    // of 20.
    curve.Points[1].LoadPercent = 105.0f;
    TRuntimeChartScale scale = RuntimeChartScale(curve, {});
    EXPECT_EQ(scale.Unit, TRuntimeUnit::ruHours);
    EXPECT_GE(scale.TopMinutes, static_cast<double>(std::numeric_limits<std::int32_t>::max()));
    EXPECT_LE(scale.TimeTicks.size(), 7u);
    // A load over the nominal power widens the load axis to the next round value.
    EXPECT_DOUBLE_EQ(scale.LoadTop, 120.0);
    EXPECT_EQ(Labels(scale.LoadTicks), (std::vector<std::string>{"0", "20", "40", "60", "80", "100", "120"}));

    // Infinity and 1e9 must still leave a finite load axis: it is capped at 1000 with at most 11
    // ticks, while an ordinary curve peaking at 100 % keeps 100.
    curve.Points[1].LoadPercent = std::numeric_limits<float>::infinity();
    curve.Points[0].LoadPercent = 1e9f;
    scale = RuntimeChartScale(curve, {});
    EXPECT_DOUBLE_EQ(scale.LoadTop, 1000.0);
    EXPECT_LE(scale.LoadTicks.size(), 11u);
    EXPECT_DOUBLE_EQ(RuntimeChartScale(Curve(10, 5), {}).LoadTop, 100.0);
}

TEST(RuntimeChartScale, MarkersOfTheRuntime) {
    struct Case {
        std::int32_t minutes;
        std::int32_t maxManaged;
        TChartRuntime shown;
    };
    // -2 with a known longest table time (480) is drawn at that time and flagged. -1, -2 with no
    // table time (-1), and any other negative such as -7 are not drawn. 0 is a real runtime and is
    // drawn at 0.
    const Case cases[] = {
        {35, 480, {true, 35.0, false}}, {0, 480, {true, 0.0, false}},  {-2, 480, {true, 480.0, true}},
        {-1, 480, {false, 0.0, false}}, {-2, -1, {false, 0.0, false}}, {-7, 480, {false, 0.0, false}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChartRuntime(c.minutes, c.maxManaged), c.shown) << c.minutes << " " << c.maxManaged;
}
