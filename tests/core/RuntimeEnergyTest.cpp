// The runtime curve and the energy figures of a configuration, worked out by hand on a small cabinet: two
// 1000 W modules in one cabinet (2000 W installed) and kits of 10 batteries whose discharge table gives
// the W one battery delivers for a time.

#include "core/RuntimeEnergy.h"
#include "core/ResultContext.h"
#include "lang/Languages.h"

#include "NullProductData.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace kvx {
// Readable failures for whole curves and row lists.
void PrintTo(const TRuntimePoint& point, std::ostream* out) {
    *out << "{" << point.LoadPercent << " %: " << point.Minutes << ", " << point.MinutesEndOfLife
         << (point.Requested ? ", requested}" : "}");
}
// Written beside the technical data's tests, which share this binary.
void PrintTo(const TTechnicalData& row, std::ostream* out);
} // namespace kvx

using namespace kvx;

namespace {

constexpr std::int32_t kKitId = 21;

// 135 W a battery for 10 minutes, 67.5 W for 20, 45 W for 30, 22.5 W for an hour, 15 W for 90 minutes.
constexpr const char* kDischargeTable = "10;135|20;67.5|30;45|60;22.5|90;15";

TBatteryKit Kit(std::int32_t quantity) {
    TBatteryKit kit;
    kit.ID = kKitId;
    kit.Database.Batteries_ID = 100;
    kit.Database.BatteriesPerKb = 10;
    kit.Database.Batteries_Ah = 9.0f;
    kit.Database.DischargeString = kDischargeTable;
    kit.Database.Modular = true;
    kit.Quantity = quantity;
    return kit;
}

// One cabinet, 2 × 1000 W of modules, 4 kits (40 batteries) inside, 30 minutes asked for.
TUps Cabinet(const char* efficiency) {
    TUps ups;
    TInverterCabinet& cabinet = ups.InverterCabinet;
    cabinet.ID = 10;
    cabinet.Quantity = 1;
    cabinet.PM_Installed = 2;
    cabinet.PM_MaxNumber = 4;
    cabinet.KB_MaxNumber = 4;
    cabinet.PowerModules.ID = 12;
    cabinet.PowerModules.NominalPower_VA = 1000.0f;
    cabinet.PowerModules.NominalPower_W = 1000.0f;
    cabinet.PowerModules.EfficiencyString = efficiency;
    cabinet.BatteryKits = Kit(4);
    ups.RuntimeData.CustomRequested = 30;
    return ups;
}

// `watts` W asked for, the runtime at `percent` of it.
TSearchParameters Request(float watts, std::int32_t percent) {
    TSearchParameters parameters;
    parameters.PowerRequested = {watts, 3, true};
    parameters.RuntimeRequested.Value = 30;
    parameters.RuntimeRequested.PowerPercent = percent;
    parameters.UseBatteries.Value = true;
    return parameters;
}

class RuntimeEnergyTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(languages.LoadLanguageFile(std::string(KVX_CORE_FIXTURES) + "/energy.xml"));
    }
    TTechnicalDataList Rows(const TRuntimeEnergy& figures) {
        TTechnicalDataList rows{{"stale", "row"}};
        BuildEnergyData(figures, rows, TResultContext{data, nullptr, setup, parameters, languages});
        return rows;
    }

    std::string languageId = "EN";
    TLanguages languages{languageId};
    test::NullProductData data;
    TGlobalSetupData setup;
    TSearchParameters parameters = Request(2000.0f, 60);
};

// The efficiency is read from the modules' diagram at the runtime load as sizing reads it; the losses are
// the output power × (1 / efficiency − 1), the heat 3.41214 BTU/h a W, the year 8760 hours of it.
TEST_F(RuntimeEnergyTest, EnergyFiguresAtTheRequestedLoad) {
    struct Case {
        const char* name;
        const char* efficiency;
        std::int32_t percent; // of the 2000 W asked for: the runtime load
        TEnergySettings settings;
        double loadW, loadPercent, efficiencyPercent, lossesW, heat, kWh, cost, co2;
    };
    const Case cases[] = {
        // 1200 W is 60 % of 2000 W, a fifth of the way from 0.90 (50 %) to 0.96 (100 %): 0.912.
        // 1200 × (1 / 0.912 − 1) = 115.789 W; × 3.41214 = 395.090 BTU/h; × 8.76 = 1014.316 kWh, at
        // 0.25 a kWh 253.579, at 0.4 kg a kWh 405.726 kg.
        {"between two rows",
         "0;0.8|50;0.9|100;0.96",
         60,
         {0.25, 0.4},
         1200,
         60,
         91.2,
         115.789,
         395.090,
         1014.316,
         253.579,
         405.726},
        // 1000 W is 50 %, the diagram's own row: 0.9. 1000 × (1 / 0.9 − 1) = 111.111 W; 379.127 BTU/h;
        // 973.333 kWh, at 0.30 a kWh 292.000, at 0.5 kg a kWh 486.667 kg.
        {"on a row, other settings",
         "0;0.8|50;0.9|100;0.96",
         50,
         {0.30, 0.5},
         1000,
         50,
         90.0,
         111.111,
         379.127,
         973.333,
         292.000,
         486.667},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TRuntimeEnergy figures =
            ComputeRuntimeEnergy(Cabinet(c.efficiency), Request(2000.0f, c.percent), c.settings);
        const TEnergyFigures& energy = figures.Energy;
        ASSERT_TRUE(energy.Available);
        EXPECT_NEAR(energy.LoadW, c.loadW, 1e-3);
        EXPECT_NEAR(energy.LoadPercent, c.loadPercent, 1e-3);
        EXPECT_NEAR(energy.EfficiencyPercent, c.efficiencyPercent, 1e-4);
        EXPECT_NEAR(energy.LossesW, c.lossesW, 1e-3);
        EXPECT_NEAR(energy.HeatBtuPerHour, c.heat, 1e-3);
        EXPECT_NEAR(energy.YearlyLossKWh, c.kWh, 1e-3);
        EXPECT_NEAR(energy.YearlyLossCost, c.cost, 1e-3);
        EXPECT_NEAR(energy.YearlyCO2Kg, c.co2, 1e-3);
        EXPECT_EQ(energy.Assumptions, c.settings);
    }
}

// Where the data cannot give a figure it is not available, never a number made up from a part of it.
TEST_F(RuntimeEnergyTest, FiguresTheDataCannotGiveAreNotAvailable) {
    struct Case {
        const char* name;
        const char* efficiency;
        std::int32_t modules;
    };
    const Case cases[] = {
        {"no diagram", "", 2},
        {"a diagram that starts above the load", "75;0.9|100;0.95", 2},
        {"a diagram that does not read", "fifty;ninety", 2},
        // More out than in: the diagram is wrong, not the physics.
        {"an efficiency above 1", "0;1.2|100;1.2", 2},
        {"no module power to relate the load to", "0;0.8|50;0.9|100;0.96", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TUps ups = Cabinet(c.efficiency);
        ups.InverterCabinet.PM_Installed = c.modules;
        const TRuntimeEnergy figures = ComputeRuntimeEnergy(ups, parameters, setup.Energy);
        EXPECT_FALSE(figures.Energy.Available);
        const TTechnicalDataList rows = Rows(figures);
        EXPECT_EQ(rows.size(), 6u);
        for (const TTechnicalData& row : rows) {
            EXPECT_FALSE(row.Parameter.empty());
            EXPECT_EQ(row.Value, "not available") << row.Parameter;
        }
    }
}

TEST_F(RuntimeEnergyTest, RowsSayWhatTheyRestOn) {
    setup.Energy = {0.25, 0.4};
    const TRuntimeEnergy figures =
        ComputeRuntimeEnergy(Cabinet("0;0.8|50;0.9|100;0.96"), parameters, setup.Energy);
    // The figures of "between two rows" above.
    const TTechnicalDataList expected = {
        {"Efficiency", "91.2 % at 60 % load"},
        {"Losses", "116 W"},
        {"Heat", "395 BTU/h"},
        {"Energy lost a year", "1,014 kWh"},
        {"Its cost", "253.58 (at 0.25 per kWh)"},
        {"Its CO2", "406 kg (at 0.4 kg per kWh)"},
    };
    EXPECT_EQ(Rows(figures), expected);
}

// With efficiency 1 the batteries deliver the load itself: at L % of the 2000 W, 20 × L W over 40
// batteries, L / 2 W a battery; at end of battery life 1.25 times that. Runtimes are truncated.
TEST_F(RuntimeEnergyTest, CurveAtTheBeginningAndAtTheEndOfBatteryLife) {
    parameters = Request(2000.0f, 70); // 1400 W, the curve's 70 % step
    const TRuntimeEnergy figures = ComputeRuntimeEnergy(Cabinet("0;1|100;1"), parameters, setup.Energy);
    const TRuntimeCurve& curve = figures.Curve;
    EXPECT_TRUE(curve.HasBatteries);
    EXPECT_EQ(curve.MaxManaged, 90);
    const std::vector<TRuntimePoint> expected = {
        {10, -2, -2, false},  // 5 W and 6.25 W: below the table's 15 W, longer than its 90 minutes
        {20, -2, -2, false},  // 10 W, 12.5 W
        {30, 90, 75, false},  // 15 W is the last row; 18.75 W half way from 22.5 W (60 min) to 15 W
        {40, 70, 56, false},  // 20 W: a third of the way from 22.5 W to 15 W; 25 W: 30 + 20 / 22.5 × 30
        {50, 56, 48, false},  // 25 W; 31.25 W: 30 + 13.75 / 22.5 × 30 = 48.3
        {60, 50, 40, false},  // 30 W: 30 + 15 / 22.5 × 30; 37.5 W: 30 + 7.5 / 22.5 × 30
        {70, 43, 31, true},   // 35 W: 43.3; 43.75 W: 31.7
        {80, 36, 27, false},  // 40 W: 36.7; 50 W: 20 + 17.5 / 22.5 × 10 = 27.8
        {90, 30, 25, false},  // 45 W is the 30-minute row; 56.25 W half way from 67.5 W to 45 W
        {100, 27, 22, false}, // 50 W: 27.8; 62.5 W: 22.2
    };
    EXPECT_EQ(curve.Points, expected);
    EXPECT_EQ(EndOfLifeRuntime(Cabinet("0;1|100;1"), parameters), 31);
}

// The requested load between two steps of the curve is a point of its own, in its place by load; what is
// asked is promised, so its runtime is raised to the request as the technical data's is, while the end
// of battery life is not, unless the kits were sized for it.
TEST_F(RuntimeEnergyTest, RequestedPointBetweenTheSteps) {
    struct Case {
        const char* name;
        std::int32_t kits;
        bool sizedForEndOfLife;
        TRuntimePoint requested;
    };
    const Case cases[] = {
        // 1500 W on 40 batteries: 37.5 W, 40 minutes; at end of life 46.875 W: 29.2 minutes.
        {"as sized", 4, false, {75, 40, 29, true}},
        // Only the request holds it up: the end of life reads as it is.
        {"sized for end of life", 4, true, {75, 40, 30, true}},
        // 1500 W on 30 batteries: 50 W, 27.8 minutes, raised to the 30 asked for; 62.5 W: 22.2 minutes.
        {"short of the request", 3, false, {75, 30, 22, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        parameters = Request(2000.0f, 75);
        parameters.SizeForEndOfLife.Value = c.sizedForEndOfLife;
        TUps ups = Cabinet("0;1|100;1");
        ups.InverterCabinet.BatteryKits = Kit(c.kits);
        const TRuntimeEnergy figures = ComputeRuntimeEnergy(ups, parameters, setup.Energy);
        ASSERT_EQ(figures.Curve.Points.size(), 11u);
        EXPECT_EQ(figures.Curve.Points[7], c.requested);
        EXPECT_EQ(figures.Curve.Points[6].LoadPercent, 70.0f);
        EXPECT_EQ(figures.Curve.Points[8].LoadPercent, 80.0f);
        EXPECT_EQ(figures.SizedForEndOfLife, c.sizedForEndOfLife);
    }
}

TEST_F(RuntimeEnergyTest, WithoutBatteriesThereIsNoCurve) {
    TUps ups = Cabinet("0;0.8|50;0.9|100;0.96");
    ups.InverterCabinet.BatteryKits = TBatteryKit();
    const TRuntimeEnergy figures = ComputeRuntimeEnergy(ups, parameters, setup.Energy);
    EXPECT_FALSE(figures.Curve.HasBatteries);
    EXPECT_TRUE(figures.Curve.Points.empty());
    EXPECT_EQ(EndOfLifeRuntime(ups, parameters), -1);
    // The modules still lose what they lose.
    EXPECT_TRUE(figures.Energy.Available);
}

} // namespace
