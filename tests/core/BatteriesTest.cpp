/*
 * Exercises the battery sizing, runtime, recharge, charger, price and text-formatting functions of
 * a UPS configuration with table-driven Google Test cases. Each test builds a fresh TUps from
 * Configuration() and the builders below, changes only what a case needs, calls the function under
 * test and reads back the fields it writes. The expected numbers are traced from the discharge
 * tables declared at the top. FakeProductData stands in for the product databases, answering
 * battery-cabinet model lookups and counting price requests. BatteryTextsTest loads its own
 * translation file before each test, and ResizeBatteriesTest sizes a 10-kit configuration in SetUp
 * so each resize starts from a known state.
 */
#include "core/Batteries.h"
#include "core/ConfigurationPrice.h"
#include "core/ProductData.h"
#include "core/RuntimeEnergy.h"
#include "core/RuntimeTexts.h"
#include "lang/Languages.h"

#include "NullProductData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace kvx;

namespace {

// Battery-cabinet models and their prices; nothing else of the databases is needed here.
class FakeProductData : public test::NullProductData {
public:
    // Cabinet models the lookups know, keyed by model ID. Left empty, every price reads 0 and
    // every candidate lookup fails; tests fill it when sizing has to compare cabinet prices or
    // read a model's slots back.
    std::map<std::int32_t, TBatteryCabinetParent> models;
    // Number of price requests made through this object; the DistributeBatteryCabinets test
    // compares it with 0 to tell whether a choice between models needed prices at all.
    int priceLookups = 0;

    // Counts the call before the search, so a request for an unknown ID still shows in
    // priceLookups, then returns the stored RefPrice, or 0 when the ID is not in models.
    float GetBatteryCabinetInternalPrice(std::int32_t id) override {
        ++priceLookups;
        const auto it = models.find(id);
        return it == models.end() ? 0.0f : it->second.RefPrice;
    }
    // Copies only the kit minimum and maximum, the extra-charger slots and the price of the stored
    // model into the caller's parent, keeping its ID and Quantity; an unknown ID returns false and
    // leaves parent untouched.
    bool GetParentBatteryCabinetDataForCandidates(TBatteryCabinetParent& parent) override {
        const auto it = models.find(parent.ID);
        if (it == models.end()) {
            return false;
        }
        parent.KB_MinNumber = it->second.KB_MinNumber;
        parent.KB_MaxNumber = it->second.KB_MaxNumber;
        parent.ExtraCB_MaxNumber = it->second.ExtraCB_MaxNumber;
        parent.RefPrice = it->second.RefPrice;
        return true;
    }
};

// W one battery delivers: 120 W for 5 minutes, 80 W for 10, 50 W for 20.
constexpr const char* kSmallTable = "5;120|10;80|20;50";
// With one battery per kit this table makes the kit count plain: at 10 minutes one kit per 100 W.
constexpr const char* kCountTable = "5;200|10;100|20;50";
// Two kit kinds with a 60-minute row, for mixed runtimes: the first gives 20 W at 60 minutes, the second 10
// W.
constexpr const char* kMixedTableA = "10;80|60;20|120;10";
// Both mixed tables share the 10, 60 and 120 minute rows, and at 60 minutes a battery of table A
// gives twice the W of one of table B (20 against 10); the two-kind runtime cases rely on that
// ratio to count B kits as A kits.
constexpr const char* kMixedTableB = "10;30|60;10|120;5";
// The published 12 V 7.8 Ah high-load table.
constexpr const char* kPublishedHighLoad = "3;530|5;410|10;270|15;195|20;159|30;112|45;82.1|60;65.7|90;45.2|"
                                           "120;34.9|180;26|240;20|300;16.5|360;13.3|600;8.79|1200;4.76";

// Kit database with battery ID 100 and one price row per kit (MultiplierToKb 1), modular so kits
// need not fill the cabinet; perKit and the table set how many kits a load needs, and
// roundThreshold is the fraction of a kit above which a count rounds up.
TBatteryKitDatabase KitData(const char* table, std::int32_t perKit, float ah = 9.0f,
                            float roundThreshold = 0.0f) {
    TBatteryKitDatabase data;
    data.Batteries_ID = 100;
    data.BatteriesPerKb = perKit;
    data.Batteries_Ah = ah;
    data.MultiplierToKb = 1;
    data.DischargeString = table;
    data.RoundThreshold = roundThreshold;
    data.Modular = true;
    return data;
}

// Wraps KitData in a kit priced 100 per kit, the figure the price checks of the sizing tests add
// up; quantity 0 leaves the count to the sizing, and the tests pass a negative id to mean there is
// no such kit.
TBatteryKit Kit(std::int32_t id, const char* table, std::int32_t perKit, float ah = 9.0f,
                std::int32_t quantity = 0) {
    TBatteryKit kit;
    kit.ID = id;
    kit.Database = KitData(table, perKit, ah);
    kit.Quantity = quantity;
    kit.RefPrice = 100.0f;
    return kit;
}

// A battery-cabinet model holding minKits to maxKits kits; quantity is how many such cabinets are
// used and price its reference price, both left at 0 unless a test compares prices or reads a
// finished configuration.
TBatteryCabinetParent Model(std::int32_t id, std::int32_t minKits, std::int32_t maxKits,
                            std::int32_t quantity = 0, float price = 0.0f) {
    TBatteryCabinetParent model;
    model.ID = id;
    model.KB_MinNumber = minKits;
    model.KB_MaxNumber = maxKits;
    model.Quantity = quantity;
    model.RefPrice = price;
    return model;
}

// Two 1000 W modules with a flat efficiency of 1, so the batteries deliver exactly the requested W; a
// power threshold that asks for one kit only; room for 4 kits and 4 battery cabinets.
TUps Configuration() {
    TUps ups;
    TInverterCabinet& cabinet = ups.InverterCabinet;
    cabinet.ID = 1;
    cabinet.Family_ID = 1;
    cabinet.Technology_ID = 3;
    // Two of four module slots are used; with a one-slot module cover this leaves the two module
    // covers the sizing tests expect.
    cabinet.PM_Installed = 2;
    cabinet.PM_MaxNumber = 4;
    cabinet.KB_MaxNumber = 4;
    // With 2 × 1000 VA installed, a threshold of 2000 asks for one 9 Ah string, so the power
    // minimum stays below the runtime need unless a case lowers the threshold.
    cabinet.KB_PowerThreshold = 2000;
    cabinet.MaxBatteryCabinet = 4;
    cabinet.RefPrice = 1000.0f;
    cabinet.PowerModules.ID = 2;
    cabinet.PowerModules.NominalPower_W = 1000.0f;
    cabinet.PowerModules.NominalPower_VA = 1000.0f;
    // Efficiency 1 at 0 % and at 100 % load, so BatteryPower returns the requested W unchanged for
    // any load within the installed power.
    cabinet.PowerModules.EfficiencyString = "0;1|100;1";
    cabinet.PowerModules.CB_Current = 2.0f;
    cabinet.PowerModules.RefPrice = 500.0f;
    // The runtime the sizing aims for; the cases that raise it to 30 expect failure because
    // kSmallTable ends at 20 minutes.
    ups.RuntimeData.CustomRequested = 10;
    return ups;
}

// A request of watts at 10 minutes. percent is the share of the load the runtime must carry:
// ChooseDischargeDiagram and BatteryPower apply it, UsagePercent does not, as the 4000 W at 50 %
// case reads a usage of 100 but a medium-load table.
TSearchParameters Request(float watts, std::int32_t percent = 100) {
    TSearchParameters parameters;
    parameters.PowerRequested.Value = watts;
    // Units 3 is read as plain W: 400 of 4000 W installed gives a usage of 10; the kW and VA cases
    // switch it to 4 and 1.
    parameters.PowerRequested.Units = 3;
    parameters.RuntimeRequested.Value = 10;
    parameters.RuntimeRequested.PowerPercent = percent;
    return parameters;
}

// Replaces the battery-cabinet models and their structure; the cases use 1 for modular and 2 for
// conventional cabinets, and conventional ones report KB_InLastCabinet as 0.
void WithCabinets(TUps& ups, std::int32_t structure, TBatteryCabinetParents models) {
    ups.BatteryCabinets.Structure = structure;
    ups.BatteryCabinets.Parents = std::move(models);
}

// Lists each model left in Parents as (ID, Quantity) in stored order, so comparisons check which
// models won, how many of each and their order.
std::vector<std::pair<std::int32_t, std::int32_t>> ModelsUsed(const TUps& ups) {
    std::vector<std::pair<std::int32_t, std::int32_t>> used;
    for (const TBatteryCabinetParent& model : ups.BatteryCabinets.Parents) {
        used.emplace_back(model.ID, model.Quantity);
    }
    return used;
}

using Models = std::vector<std::pair<std::int32_t, std::int32_t>>;

// ------------------------------------------------------------------ load, power and minimum kits

TEST(Batteries, DischargeDiagramAndUsageFollowTheLoad) {
    // One row per load: whether the thresholds follow the load, module count and W, cabinets in
    // parallel, the requested value with its units and runtime share, and the expected discharge
    // table and usage percent.
    struct Case {
        const char* name;
        bool autoThresholds;
        std::int32_t modules;
        float moduleW;
        std::int32_t parallel;
        float value;
        std::int32_t units;
        std::int32_t percent;
        TDischargeDiagramType diagram;
        float usage;
    };
    // Installed: modules × moduleW per cabinet; VA requests go through the module's W/VA (800/1000).
    const Case cases[] = {
        {"fixed table whatever the load", false, 4, 1000, 1, 400, 3, 100, ddHighLoad, 10},
        {"66 % is still medium", true, 4, 1000, 1, 2640, 3, 100, ddMediumLoad, 66},
        {"67 % is high", true, 4, 1000, 1, 2680, 3, 100, ddHighLoad, 67},
        {"33 % is still low", true, 4, 1000, 1, 1320, 3, 100, ddLowLoad, 33},
        {"34 % is medium", true, 4, 1000, 1, 1360, 3, 100, ddMediumLoad, 34},
        {"runtime share halves the load", true, 4, 1000, 1, 4000, 3, 50, ddMediumLoad, 100},
        {"parallel cabinets share the request", true, 4, 1000, 2, 8000, 3, 100, ddHighLoad, 100},
        {"kW", true, 4, 1000, 1, 1, 4, 100, ddLowLoad, 25},
        {"VA through the power factor", true, 4, 800, 1, 3000, 1, 100, ddHighLoad, 75},
        {"no installed power counts as full", true, 0, 1000, 1, 400, 3, 100, ddHighLoad, 0},
    };
    for (const Case& c : cases) {
        TUps ups = Configuration();
        ups.InverterCabinet.KB_AutoThresholds = c.autoThresholds;
        ups.InverterCabinet.PM_Installed = c.modules;
        ups.InverterCabinet.PowerModules.NominalPower_W = c.moduleW;
        // Quantity is the number of inverter cabinets in parallel; 8000 W over 2 cabinets is 4000
        // W each, 100 % of one cabinet's 4000 W.
        ups.InverterCabinet.Quantity = c.parallel;
        TSearchParameters parameters = Request(c.value, c.percent);
        parameters.PowerRequested.Units = c.units;
        // The boundaries sit at a third and two thirds of the installed power: 2640 of 4000 W is
        // 66 % and stays medium, 2680 is 67 % and goes high; 1320 is 33 % and stays low. Through
        // VA, 3000 × 800 / 1000 = 2400 W of 3200 W installed is 75 %.
        EXPECT_EQ(ChooseDischargeDiagram(ups, parameters), c.diagram) << c.name;
        EXPECT_FLOAT_EQ(UsagePercent(ups, parameters), c.usage) << c.name;
    }
}

// BatteryPower divides the W the batteries must deliver, the request times its runtime share, by
// the module efficiency at that share of the installed power, interpolated between rows. A load
// past 100 % reads the 100 % row, while a load below the first row, a table ending below the load,
// an empty table or zero efficiency all give kNoBatteryPower. First row: 400 of 4000 W is 10 %,
// efficiency 0.8, so 500 W.
TEST(Batteries, BatteryPowerDividesByTheEfficiencyAtTheLoad) {
    struct Case {
        const char* name;
        const char* efficiency;
        float watts;
        std::int32_t percent;
        float expected;
    };
    // Four 1000 W modules. 2000 W at 50 % is 1000 W, a 25 % load: efficiency 0.9 − 25/40 × 0.1 = 0.8375.
    const Case cases[] = {
        {"interpolated efficiency", "10;0.8|50;0.9|100;0.95", 2000, 50, 1000 / 0.8375f},
        {"full load", "10;0.8|50;0.9|100;0.95", 4000, 100, 4000 / 0.95f},
        {"overload reads the 100 % row", "10;0.8|50;0.9|100;0.95", 6000, 100, 6000 / 0.95f},
        {"first row", "10;0.8|50;0.9|100;0.95", 400, 100, 500},
        {"no efficiency table", "", 2000, 100, kNoBatteryPower},
        {"load below the table", "30;0.9|100;0.95", 400, 100, kNoBatteryPower},
        {"load beyond the table", "10;0.9|50;0.95", 4000, 100, kNoBatteryPower},
        {"zero efficiency", "0;0|100;0", 2000, 100, kNoBatteryPower},
    };
    for (const Case& c : cases) {
        TUps ups = Configuration();
        ups.InverterCabinet.PM_Installed = 4;
        ups.InverterCabinet.PowerModules.EfficiencyString = c.efficiency;
        // The expected values are float divisions, so a tolerance of 0.01 W absorbs rounding such
        // as 1000 / 0.8375.
        EXPECT_NEAR(BatteryPower(ups, Request(c.watts, c.percent)), c.expected, 0.01) << c.name;
    }
}

// MinimumKitsForPower returns the fewest kits whose strings carry the installed VA over the
// threshold, raised to KB_Installed, or -1 when the threshold or the capacity is not positive or
// the count is too large to be real data. Example: 4000 / 1500 = 2.67 strings; three 9 Ah kits are
// 3 strings, enough, two are only 2.
TEST(Batteries, MinimumKitsForPower) {
    struct Case {
        std::int32_t threshold;
        float ah;
        std::int32_t installed;
        std::int32_t expected;
    };
    // 4 modules of 1000 VA: the strings must carry 4000 VA / threshold, one string per 9 Ah (rounded up).
    const Case cases[] = {
        {1000, 9, 0, 4},    // ceil(k) ≥ 4
        {1000, 12, 0, 3},   // ceil(3 × 12 / 9) = 4; two kits give ceil(2.67) = 3
        {1000, 40, 0, 1},   // one 40 Ah kit counts as five strings
        {1000, 40, 3, 3},   // but the cabinet must hold 3
        {1500, 9, 0, 3},    // need 2.67 strings
        {1500, 12, 0, 2},   // ceil(2.67) = 3 ≥ 2.67
        {0, 9, 0, -1},      // no threshold: the loop would never end
        {-500, 9, 0, -1},   //
        {1000, 0, 0, -1},   // no capacity: no kit count ever carries the load
        {1000, -9, 0, -1},  //
        {1, 0.001f, 0, -1}, // millions of kits: broken data
    };
    for (const Case& c : cases) {
        TUps ups = Configuration();
        ups.InverterCabinet.PM_Installed = 4;
        ups.InverterCabinet.KB_PowerThreshold = c.threshold;
        // KB_Installed is a floor on the result: the 40 Ah case needs one kit for power yet
        // returns the 3 the cabinet must hold.
        ups.InverterCabinet.KB_Installed = c.installed;
        EXPECT_EQ(MinimumKitsForPower(ups, c.ah), c.expected)
            << c.threshold << " " << c.ah << " " << c.installed;
    }
}

// ------------------------------------------------------------------ kits for a runtime

TEST(Batteries, KitsForRuntime) {
    struct Case {
        const char* name;
        TBatteryKitDatabase kit;
        std::int32_t runtime;
        float power;
        std::int32_t expected;
    };
    // kSmallTable with 10 batteries a kit: at 10 minutes a kit carries 800 W, so 2000 W is 25
    // batteries, 2.5 kits, rounded up to 3.
    const TBatteryKitDatabase small = KitData(kSmallTable, 10);
    // With a round threshold the battery count is first cut to whole batteries and divided into
    // 20-battery kits; a fraction above 0.2 rounds up, one at or below rounds down. Example: 6370
    // W at 100 W is 63.7 batteries, cut to 63, 3.15 kits, so 3; 1950 W gives 19 batteries, 0.95 of
    // a kit, so 1.
    const TBatteryKitDatabase threshold = KitData("10;100|20;50", 20, 9, 0.2f);
    // 0.25 is held exactly as a float, so 65 batteries (3.25 kits) meet the threshold exactly and
    // round down to 3, where a threshold of 0.2 rounds them up.
    const TBatteryKitDatabase quarter = KitData("10;100|20;50", 20, 9, 0.25f); // exact in binary
    // The published table with 40 batteries a kit; 40 kW at its first row, 530 W a battery, is
    // 75.5 batteries, 1.89 kits, so 2.
    const TBatteryKitDatabase published = KitData(kPublishedHighLoad, 40, 7.8f);
    const Case cases[] = {
        {"2000 W / 80 W = 25 batteries, 2.5 kits", small, 10, 2000, 3},
        {"interpolated 65 W: exactly 2 kits", small, 15, 1300, 2},
        {"first row", small, 5, 1200, 1},
        {"below the table", small, 4, 1000, -1},
        {"beyond the table", small, 25, 1000, -1},
        {"no load still takes one kit", small, 10, 0, 1},
        {"part of a kit", small, 10, 100, 1},
        {"63.7 batteries: fraction 0.15 rounds down", threshold, 10, 6370, 3},
        {"65 batteries: fraction 0.25 rounds up", threshold, 10, 6500, 4},
        {"64 batteries: fraction equal to the threshold rounds down", threshold, 10, 6400, 3},
        {"65 batteries: fraction 0.25 equal to the threshold rounds down", quarter, 10, 6500, 3},
        {"66 batteries: fraction 0.3 above it rounds up", quarter, 10, 6600, 4},
        {"19.5 batteries: whole batteries only, 0.95 rounds up", threshold, 10, 1950, 1},
        {"3.9 batteries round down to none, then one kit", threshold, 10, 390, 1},
        // 40 batteries per kit, 40 kW.
        {"published, first row: 530 W", published, 3, 40000, 2},      // 75.5 batteries
        {"published, 7 min: 354 W", published, 7, 40000, 3},          // 270 + 3/5 × 140; 113 batteries
        {"published, 10 min: 270 W", published, 10, 40000, 4},        // 148.1 batteries
        {"published, 25 min: 135.5 W", published, 25, 40000, 8},      // 112 + 5/10 × 47; 295.2 batteries
        {"published, decimals: 82.1 W", published, 45, 40000, 13},    // 487.2 batteries
        {"published, last row: 4.76 W", published, 1200, 40000, 211}, // 8403.4 batteries
        {"published, below 3 min", published, 2, 40000, -1},
        {"published, beyond 1200 min", published, 1201, 40000, -1},
    };
    // Runtimes outside the table's minute range return -1, 0 W still returns one kit, and without
    // a round threshold any positive remainder adds a kit.
    for (const Case& c : cases) {
        EXPECT_EQ(KitsForRuntime(c.kit, c.runtime, c.power), c.expected) << c.name;
    }
}

// KitsForRuntime returns -1 instead of a count for data it cannot use: no batteries per kit,
// minutes that do not rise or W that do not fall, a piece that is not a number, an empty table,
// kNoBatteryPower or infinite power, or a count too large to be real (2000 W over 0.001 W a
// battery is 2 000 000 batteries).
TEST(Batteries, KitsForRuntimeRefusesDataItCannotUse) {
    struct Case {
        const char* name;
        TBatteryKitDatabase kit;
        float power;
    };
    const Case cases[] = {
        {"no batteries per kit", KitData(kSmallTable, 0), 2000},
        {"W rising with the minutes", KitData("5;80|10;120|20;150", 10), 2000},
        {"minutes falling", KitData("20;120|10;80|5;50", 10), 2000},
        {"a piece that does not read", KitData("5;120|10;abc|20;50", 10), 2000},
        {"no table", KitData("", 10), 2000},
        {"no usable power", KitData(kSmallTable, 10), kNoBatteryPower},
        {"infinite power", KitData(kSmallTable, 10), std::numeric_limits<float>::infinity()},
        {"an absurd number of kits", KitData("5;0.002|10;0.001|20;0.0005", 10), 2000}, // 200000 kits
    };
    for (const Case& c : cases) {
        // Every case asks for 10 minutes, a row of each table here, so only the bad data can cause
        // the refusal.
        EXPECT_EQ(KitsForRuntime(c.kit, 10, c.power), -1) << c.name;
    }
}

// CabinetKitsWhenInternalFull sizes the outside kits once the two inside kits are in place,
// covering what they leave with outside batteries read from the outside table. Example at 15
// minutes: 2600 / 10 = 260, the inside table reads 65 W, two kits take 130, the outside table
// reads 32.5 W, and 130 / 32.5 = 4 kits.
TEST(Batteries, CabinetKitsWhenInternalFull) {
    struct Case {
        const char* name;
        const char* outsideTable;
        std::int32_t perKitInside;
        std::int32_t runtime;
        float power;
        std::int32_t expected;
    };
    // Two inside kits of 10 batteries; outside kits deliver half the inside W per battery.
    // Leftover = W / 10 − 2 × inside W; outside kits = leftover / outside W, rounded up.
    const char* outside = "5;60|10;40|20;25";
    const Case cases[] = {
        {"260 − 160 = 100 over 40 W", outside, 10, 10, 2600, 3},
        {"exactly 2", outside, 10, 10, 2400, 2},
        {"20 minutes: 200 − 100 over 25 W", outside, 10, 20, 2000, 4},
        {"both interpolated: 260 − 130 over 32.5 W", outside, 10, 15, 2600, 4},
        {"beyond both tables", outside, 10, 25, 2600, -1},
        {"below both tables", outside, 10, 4, 2600, -1},
        {"outside table does not reach", "5;60|10;40", 10, 15, 2600, -1},
        {"outside table unusable", "5;40|10;60|20;80", 10, 10, 2600, -1},
        {"no batteries per inside kit", outside, 0, 10, 2600, -1},
    };
    for (const Case& c : cases) {
        // Two inside kits of kSmallTable whose batteries per kit vary by case; the case with 0
        // batteries per kit expects -1.
        TBatteryKit inside = Kit(7, kSmallTable, c.perKitInside, 9, 2);
        EXPECT_EQ(CabinetKitsWhenInternalFull(inside, KitData(c.outsideTable, 10), c.runtime, c.power),
                  c.expected)
            << c.name;
    }
}

// ------------------------------------------------------------------ sizing

// 2000 W for 10 minutes at 80 W per battery: 25 batteries, 3 kits of 10.
TEST(Batteries, SizeBatteriesInsideTheCabinet) {
    // slots is the kit room inside the cabinet, threshold sets the power minimum and installed the
    // kits the cabinet must hold; each case checks the kit count, the power-minimum flag and the
    // kit covers for the slots left free.
    struct Case {
        const char* name;
        bool modular;
        std::int32_t slots;
        std::int32_t threshold; // 2000 VA installed: 2000 → 1 kit, 1000 → 2, 700 → 3, 500 → 4
        std::int32_t installed;
        std::int32_t expectedKits;
        bool expectedMinimum;
        std::int32_t expectedKitCovers; // two slots per cover
    };
    const Case cases[] = {
        {"runtime sets the count", true, 4, 1000, 0, 3, false, 1},
        {"power minimum above the runtime need", true, 4, 500, 0, 4, true, 0},
        {"exact fit, power asks for fewer", true, 3, 1000, 0, 3, false, 0},
        {"exact fit, power asks for the same", true, 3, 700, 0, 3, true, 0},
        {"non-modular kits fill the cabinet", false, 4, 1000, 0, 4, true, 0},
        {"non-modular exact fit", false, 3, 1000, 0, 3, false, 0},
        {"kits the cabinet must hold", true, 4, 2000, 4, 4, true, 0},
        {"power minimum with spare slots", true, 6, 500, 0, 4, true, 1},
    };
    for (const Case& c : cases) {
        TUps ups = Configuration();
        TInverterCabinet& cabinet = ups.InverterCabinet;
        cabinet.BatteryKits = Kit(7, kSmallTable, 10);
        cabinet.BatteryKits.Database.Modular = c.modular;
        cabinet.KB_MaxNumber = c.slots;
        cabinet.KB_PowerThreshold = c.threshold;
        cabinet.KB_Installed = c.installed;
        // Covers are {ID, slots per cover, Quantity, price}: 4 slots with 3 kits leave one slot
        // free, closed by one two-slot cover; Quantity starts at 0 and is written by the sizing.
        cabinet.KB_Covers = {30, 2, 0, 10.0f};
        cabinet.PM_Covers = {31, 1, 0, 20.0f};
        ups.BatteryCabinets.BatteryKits = Kit(8, kSmallTable, 10);
        WithCabinets(ups, 1, {Model(50, 1, 4)});
        // A splitter kind is present, yet every case keeps all kits inside, so the splitter count
        // must stay 0.
        ups.Splitters = {70, 1, 0, 5.0f};
        FakeProductData data;

        ASSERT_TRUE(SizeBatteries(ups, Request(2000), data)) << c.name;
        EXPECT_EQ(cabinet.BatteryKits.Quantity, c.expectedKits) << c.name;
        // IsMinimumKB is expected set when the power minimum or KB_Installed reaches the final
        // count, even when it equals the runtime need (threshold 700, 3 kits), and when a
        // non-modular cabinet is filled past that need; a non-modular exact fit leaves it false.
        EXPECT_EQ(ups.RuntimeData.IsMinimumKB, c.expectedMinimum) << c.name;
        EXPECT_EQ(cabinet.KB_Covers.Quantity, c.expectedKitCovers) << c.name;
        EXPECT_EQ(cabinet.PM_Covers.Quantity, 2) << c.name;
        EXPECT_EQ(ups.BatteryCabinets.BatteryKits.Quantity, 0) << c.name;
        EXPECT_EQ(ups.BatteryCabinets.TotalQuantity, 0) << c.name;
        EXPECT_EQ(ups.Splitters.Quantity, 0) << c.name;
    }
}

// With room for 2 kits inside, SizeBatteries fills the cabinet first and puts the rest into 4-kit
// modular cabinets, with one cover per free slot. Example: 6000 W is 75 batteries, 8 kits; 6 go
// outside as 4 + 2, leaving 2 slots to cover.
TEST(Batteries, SizeBatteriesFillsTheCabinetThenBatteryCabinets) {
    struct Case {
        const char* name;
        float watts;
        std::int32_t outsideKit; // 7: the inside kind; 8: half the W per battery
        std::int32_t expectedOutside;
        std::int32_t expectedCabinets;
        std::int32_t expectedInLast;
        std::int32_t expectedCovers; // one cover per free slot
    };
    // Room for 2 kits inside; 4-kit modular cabinets with a minimum of 1.
    const Case cases[] = {
        {"3 kits: 1 outside", 2000, 7, 1, 1, 1, 3},
        {"8 kits (75 batteries): 6 outside in 2 cabinets", 6000, 7, 6, 2, 2, 2},
        {"another kind: (260 − 160) / 40 = 2.5", 2600, 8, 3, 1, 3, 1},
        {"another kind: (600 − 160) / 40 = 11", 6000, 8, 11, 3, 3, 1},
    };
    for (const Case& c : cases) {
        TUps ups = Configuration();
        ups.InverterCabinet.KB_MaxNumber = 2;
        ups.InverterCabinet.BatteryKits = Kit(7, kSmallTable, 10);
        // Kind 7 outside is the inside kit itself, so the outside count is the total less 2; kind
        // 8 gives half the W a battery, so its count follows the leftover arithmetic of
        // CabinetKitsWhenInternalFull.
        ups.BatteryCabinets.BatteryKits =
            c.outsideKit == 7 ? Kit(7, kSmallTable, 10) : Kit(8, "5;60|10;40|20;25", 10);
        ups.BatteryCabinets.Covers = {32, 1, 0, 3.0f};
        WithCabinets(ups, 1, {Model(50, 1, 4)});
        FakeProductData data;

        ASSERT_TRUE(SizeBatteries(ups, Request(c.watts), data)) << c.name;
        EXPECT_EQ(ups.InverterCabinet.BatteryKits.Quantity, 2) << c.name;
        EXPECT_EQ(ups.BatteryCabinets.BatteryKits.Quantity, c.expectedOutside) << c.name;
        EXPECT_EQ(ups.BatteryCabinets.TotalQuantity, c.expectedCabinets) << c.name;
        EXPECT_EQ(ups.BatteryCabinets.KB_InLastCabinet, c.expectedInLast) << c.name;
        EXPECT_EQ(ups.BatteryCabinets.Covers.Quantity, c.expectedCovers) << c.name;
        EXPECT_FALSE(ups.RuntimeData.IsMinimumKB) << c.name;
    }
}

// No kits inside; one battery per kit, so at 10 minutes the outside kit count is W / 100.
TEST(Batteries, LastBatteryCabinetGetsItsMinimum) {
    struct Case {
        const char* name;
        std::int32_t structure;
        std::int32_t minKits;
        float watts;
        std::int32_t expectedKits;
        std::int32_t expectedCabinets;
        std::int32_t expectedInLast;
    };
    const Case cases[] = {
        {"modular: 6 kits, 2 in the last of two", 1, 1, 600, 6, 2, 2},
        {"modular: last cabinet raised to its minimum", 1, 3, 500, 7, 2, 3},
        {"modular: one full cabinet", 1, 1, 400, 4, 1, 4},
        {"conventional: 6 kits become 8", 2, 4, 600, 8, 2, 0},
        {"conventional: 8 kits stay", 2, 4, 800, 8, 2, 0},
        {"conventional: last cabinet gets its 2", 2, 2, 500, 6, 2, 0},
        {"conventional: one cabinet", 2, 4, 400, 4, 1, 0},
        {"conventional: the last cabinet needs 3, more than its minimum", 2, 2, 700, 7, 2, 0},
        {"conventional: one cabinet above its minimum", 2, 2, 300, 3, 1, 0},
    };
    for (const Case& c : cases) {
        TUps ups = Configuration();
        // One battery per kit of kCountTable, 100 W a kit at 10 minutes. Modular, minimum 3: 500 W
        // is 5 kits, 4 + 1, the last raised to 3, so 7 kits. Conventional, minimum 4: 600 W is 6
        // kits, becoming two cabinets of 4, 8 kits.
        ups.BatteryCabinets.BatteryKits = Kit(8, kCountTable, 1);
        WithCabinets(ups, c.structure, {Model(50, c.minKits, 4)});
        FakeProductData data;

        ASSERT_TRUE(SizeBatteries(ups, Request(c.watts), data)) << c.name;
        EXPECT_EQ(ups.InverterCabinet.BatteryKits.Quantity, 0) << c.name;
        EXPECT_EQ(ups.BatteryCabinets.BatteryKits.Quantity, c.expectedKits) << c.name;
        EXPECT_EQ(ups.BatteryCabinets.TotalQuantity, c.expectedCabinets) << c.name;
        EXPECT_EQ(ups.BatteryCabinets.KB_InLastCabinet, c.expectedInLast) << c.name;
    }
}

// 1000 W at 10 minutes is 10 kits; in both structures the cheapest mix must win and the kit count
// stays 10, while KB_InLastCabinet is only reported for modular cabinets.
TEST(Batteries, SizeBatteriesMixesModelsAndCountsFromTheSmallestUsed) {
    // 10 kits over 4-kit (100) and 6-kit (130) cabinets: 300, 230, 260; one of each wins. The last model
    // used is the 4-kit one: 10 − 6 = 4 kits in it, whatever the structure (a conventional cabinet keeps
    // all 10 kits although its minimum is 1).
    for (const std::int32_t structure : {1, 2}) {
        TUps ups = Configuration();
        ups.BatteryCabinets.BatteryKits = Kit(8, kCountTable, 1);
        WithCabinets(ups, structure, {Model(40, 1, 4, 0, 100), Model(60, 1, 6, 0, 130)});
        ups.Splitters = {70, 1, 0, 5.0f};
        FakeProductData data;
        // Prices are known only through data.models; without them every price reads 0 and no mix
        // can beat another on price.
        data.models = {{40, Model(40, 1, 4, 0, 100)}, {60, Model(60, 1, 6, 0, 130)}};

        ASSERT_TRUE(SizeBatteries(ups, Request(1000), data)) << structure;
        EXPECT_EQ(ModelsUsed(ups), (Models{{60, 1}, {40, 1}})) << structure;
        EXPECT_EQ(ups.BatteryCabinets.TotalQuantity, 2) << structure;
        EXPECT_EQ(ups.BatteryCabinets.KB_InLastCabinet, structure == 1 ? 4 : 0) << structure;
        EXPECT_EQ(ups.BatteryCabinets.BatteryKits.Quantity, 10) << structure;
        // Splitter rule 1 gives one splitter per battery cabinet plus one: 2 cabinets, 3
        // splitters.
        EXPECT_EQ(ups.Splitters.Quantity, 3) << structure;
    }
}

// DistributeBatteryCabinets picks the models for a kit count and writes each model's Quantity and
// the cabinet total. Prices are expected to be requested only when two or more usable models must
// be weighed; one usable model, 12 kits filling two 6-kit cabinets exactly, or no kits are settled
// without them.
TEST(Batteries, DistributeBatteryCabinets) {
    struct Case {
        const char* name;
        TBatteryCabinetParents models;
        std::int32_t kits;
        Models expected;
        bool priced;
    };
    const TBatteryCabinetParent two = Model(20, 1, 2, 0, 50);
    const TBatteryCabinetParent four = Model(40, 1, 4, 0, 100);
    const TBatteryCabinetParent six = Model(60, 1, 6, 0, 130);
    const TBatteryCabinetParent cheapFour = Model(40, 1, 4, 0, 60);
    const TBatteryCabinetParent cheapSix = Model(60, 1, 6, 0, 90);
    const Case cases[] = {
        {"12 kits: two 6-kit cabinets, nothing priced", {four, six}, 12, {{60, 2}}, false},
        {"order of the models does not matter", {six, four}, 12, {{60, 2}}, false},
        {"one model takes what it needs", {four}, 10, {{40, 3}}, false},
        {"10 kits: 6 + 4 at 230 beats 300 and 260", {four, six}, 10, {{60, 1}, {40, 1}}, true},
        {"10 kits: three cheap 4-kit cabinets at 180", {cheapFour, six}, 10, {{40, 3}}, true},
        {"10 kits: two cheap 6-kit cabinets at 180", {four, cheapSix}, 10, {{60, 2}}, true},
        // 7 kits at 50 (2), 100 (4), 100 (6): 4×2 = 200; 4 + 2×2 = 200; 2×4 = 200; 6 + 2 = 150;
        // 6 + 2 + 4 = 250; 2×6 = 200.
        {"three models", {two, four, Model(60, 1, 6, 0, 100)}, 7, {{60, 1}, {20, 1}}, true},
        {"a model without slots is ignored", {Model(5, 0, 0, 0, 1), four}, 6, {{40, 2}}, false},
        {"no kits", {four, six}, 0, {{60, 0}}, false},
    };
    for (const Case& c : cases) {
        TUps ups = Configuration();
        ups.BatteryCabinets.Parents = c.models;
        FakeProductData data;
        // The models in the configuration are mirrored into data, so every price request finds its
        // model.
        for (const TBatteryCabinetParent& model : c.models) {
            data.models[model.ID] = model;
        }
        DistributeBatteryCabinets(ups, c.kits, data);
        EXPECT_EQ(ModelsUsed(ups), c.expected) << c.name;
        // The cabinet total must equal the sum of the expected quantities, 0 when no kit is
        // placed.
        std::int32_t total = 0;
        for (const auto& used : c.expected) {
            total += used.second;
        }
        EXPECT_EQ(ups.BatteryCabinets.TotalQuantity, total) << c.name;
        EXPECT_EQ(data.priceLookups > 0, c.priced) << c.name;
    }
}

// Sized for the end of battery life, the kits carry a quarter more power for the requested runtime, so that
// it still holds when they have aged to 80 % of their capacity; off, the count is the one the load asks.
TEST(Batteries, SizingForTheEndOfLifeCarriesAQuarterMorePower) {
    struct Case {
        const char* name;
        float watts;
        std::int32_t slots; // kits inside the cabinet; more go into 4-kit modular cabinets
        bool endOfLife;     // the option chosen
        bool customer;      // customer batteries: the option is not theirs
        bool sized;
        std::int32_t inside;
        std::int32_t outside;
    };
    // 80 W a battery for 10 minutes, 10 batteries a kit.
    const Case cases[] = {
        {"2000 W: 25 batteries", 2000, 4, false, false, true, 3, 0},
        {"2500 W: 31.25 batteries", 2000, 4, true, false, true, 4, 0},
        {"customer batteries, 2000 W: 25 batteries", 2000, 4, true, true, true, 3, 0},
        {"6000 W: 75 batteries", 6000, 2, false, false, true, 2, 6},
        {"7500 W: 93.75 batteries", 6000, 2, true, false, true, 2, 8},
        // 4 kits fit inside, 5 do not and there is no battery cabinet.
        {"3200 W: 40 batteries", 3200, 4, false, false, true, 4, 0},
        {"4000 W: 50 batteries", 3200, 4, true, false, false, 0, 0},
        // A quarter more than the largest float is no power to size for.
        {"beyond any float", 3.0e38f, 4, true, false, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TUps ups = Configuration();
        ups.InverterCabinet.KB_MaxNumber = c.slots;
        ups.InverterCabinet.BatteryKits = Kit(7, kSmallTable, 10);
        ups.BatteryCabinets.BatteryKits = Kit(7, kSmallTable, 10);
        if (c.slots < 4) {
            WithCabinets(ups, 1, {Model(50, 1, 4)});
        }
        TSearchParameters parameters = Request(c.watts);
        // UseBatteries false marks customer batteries; SizesForEndOfLife must be true only when
        // the option is chosen on the product's own batteries.
        parameters.UseBatteries.Value = !c.customer;
        parameters.SizeForEndOfLife.Value = c.endOfLife;
        EXPECT_EQ(SizesForEndOfLife(parameters), c.endOfLife && !c.customer);
        FakeProductData data;
        // Sized for end of life, 2000 W is counted as 2500 W, 31.25 batteries, 4 kits; 3200 W
        // becomes 4000 W, 50 batteries, 5 kits, which do not fit the 4 slots with no battery
        // cabinet, so the call fails. 3.0e38 cannot be raised at all and also fails.
        ASSERT_EQ(SizeBatteries(ups, parameters, data), c.sized);
        if (!c.sized) {
            continue;
        }
        EXPECT_EQ(ups.InverterCabinet.BatteryKits.Quantity, c.inside);
        EXPECT_EQ(ups.BatteryCabinets.BatteryKits.Quantity, c.outside);
        // The runtime itself stays the one at the beginning of life; the kits at end of life (a quarter
        // more W on each battery) still reach the request only when sized for it.
        const float kits = static_cast<float>(c.inside + c.outside);
        std::int32_t maxManaged = 0;
        std::int32_t runtime = 0;
        // The runtime is computed unclamped and truncated, so a runtime just short of 10 minutes
        // cannot pass as 10.
        RuntimeFromTable(10, ups.InverterCabinet.BatteryKits.Database, false, maxManaged, runtime, true, kits,
                         c.watts);
        EXPECT_GE(runtime, 10);
        // With the load raised by kAgeingFactor, the kits reach 10 minutes only where they were
        // sized for it: 3 kits at 2500 W are 83.3 W a battery, 9.6 minutes, while 4 kits give 62.5
        // W, 15.8 minutes.
        RuntimeFromTable(10, ups.InverterCabinet.BatteryKits.Database, false, maxManaged, runtime, true, kits,
                         c.watts * kAgeingFactor);
        EXPECT_EQ(runtime >= 10, SizesForEndOfLife(parameters));
    }
}

// Each case changes one thing in a sizing that succeeds (6000 W: 2 kits inside, 6 in two modular
// cabinets, at most 2 connectable) and expects SizeBatteries to return false, except the three
// control cases that expect true.
TEST(Batteries, SizeBatteriesRefusesWhatItCannotSize) {
    struct Case {
        const char* name;
        std::function<void(TUps&, TSearchParameters&)> change;
        bool expected;
    };
    // Base: 6000 W for 10 minutes is 8 kits; 2 inside, 6 in two modular 4-kit cabinets (at most 2).
    const Case cases[] = {
        {"base", [](TUps&, TSearchParameters&) {}, true},
        {"no kit anywhere",
         [](TUps& u, TSearchParameters&) {
             // Negative IDs on both kits leave no kind to size.
             u.InverterCabinet.BatteryKits.ID = -1;
             u.BatteryCabinets.BatteryKits.ID = -2;
         },
         false},
        {"long life wanted, inside kit is not",
         [](TUps&, TSearchParameters& p) { p.ForceLongLifeBatteries.Value = true; }, false},
        {"long life wanted and given",
         [](TUps& u, TSearchParameters& p) {
             p.ForceLongLifeBatteries.Value = true;
             u.InverterCabinet.BatteryKits.Database.LongLife = true;
         },
         true},
        {"long life wanted, outside kit is not",
         [](TUps& u, TSearchParameters& p) {
             p.ForceLongLifeBatteries.Value = true;
             // With no inside kit, the outside kit must itself be long-life; it is not, so the
             // sizing fails.
             u.InverterCabinet.BatteryKits.ID = -1;
         },
         false},
        {"runtime beyond the table", [](TUps& u, TSearchParameters&) { u.RuntimeData.CustomRequested = 30; },
         false},
        {"kits outside but no cabinet model",
         [](TUps& u, TSearchParameters&) { u.BatteryCabinets.Parents.clear(); }, false},
        {"only the option without cabinets",
         [](TUps& u, TSearchParameters&) { u.BatteryCabinets.Parents = {Model(-1, 0, 0)}; }, false},
        {"outside kind with an unusable table",
         [](TUps& u, TSearchParameters&) { u.BatteryCabinets.BatteryKits = Kit(8, "5;40|10;60|20;80", 10); },
         false},
        {"more cabinets than the cabinet can connect",
         [](TUps& u, TSearchParameters&) { u.InverterCabinet.MaxBatteryCabinet = 1; }, false},
        {"conventional cabinets wanted",
         [](TUps&, TSearchParameters& p) { p.BatteryCabinetStructure.Value = 2; }, false},
        {"modular cabinets wanted", [](TUps&, TSearchParameters& p) { p.BatteryCabinetStructure.Value = 1; },
         true},
        {"no power threshold", [](TUps& u, TSearchParameters&) { u.InverterCabinet.KB_PowerThreshold = 0; },
         false},
        {"negative power threshold",
         [](TUps& u, TSearchParameters&) { u.InverterCabinet.KB_PowerThreshold = -1; }, false},
        {"no battery capacity",
         [](TUps& u, TSearchParameters&) { u.InverterCabinet.BatteryKits.Database.Batteries_Ah = 0; }, false},
        {"no batteries per kit",
         [](TUps& u, TSearchParameters&) { u.InverterCabinet.BatteryKits.Database.BatteriesPerKb = 0; },
         false},
        {"discharge W rising",
         [](TUps& u, TSearchParameters&) {
             u.InverterCabinet.BatteryKits.Database.DischargeString = "5;50|10;80";
         },
         false},
        {"no efficiency table",
         [](TUps& u, TSearchParameters&) { u.InverterCabinet.PowerModules.EfficiencyString.clear(); }, false},
        {"efficiency table ends below the load",
         [](TUps& u, TSearchParameters&) {
             u.InverterCabinet.PowerModules.EfficiencyString = "10;0.9|50;0.95";
         },
         false},
        {"cabinet model without slots",
         [](TUps& u, TSearchParameters&) {
             // A second model without slots makes the sizing refuse, although the first model
             // could take the kits.
             u.BatteryCabinets.Parents = {Model(50, 1, 4), Model(51, 0, 0)};
         },
         false},
        {"module cover for no slot",
         [](TUps& u, TSearchParameters&) {
             // Two of four module slots stay free and a cover of 0 slots closes none, the same
             // case CountCovers refuses.
             u.InverterCabinet.PM_Covers = {31, 0, 0, 1.0f};
         },
         false},
        {"negative kit slots", [](TUps& u, TSearchParameters&) { u.InverterCabinet.KB_MaxNumber = -1; },
         false},
        {"tens of thousands of kits",
         [](TUps& u, TSearchParameters&) {
             // 6000 W at 0.01 W a battery is 600 000 batteries, 60 000 kits of 10.
             u.InverterCabinet.BatteryKits.Database.DischargeString = "5;0.02|10;0.01|20;0.005";
         },
         false},
    };
    for (const Case& c : cases) {
        TUps ups = Configuration();
        ups.InverterCabinet.KB_MaxNumber = 2;
        ups.InverterCabinet.MaxBatteryCabinet = 2;
        ups.InverterCabinet.BatteryKits = Kit(7, kSmallTable, 10);
        ups.BatteryCabinets.BatteryKits = Kit(7, kSmallTable, 10);
        WithCabinets(ups, 1, {Model(50, 1, 4)});
        TSearchParameters parameters = Request(6000);
        // The change runs on both the configuration and the request before sizing, so a case may
        // alter either.
        c.change(ups, parameters);
        FakeProductData data;
        EXPECT_EQ(SizeBatteries(ups, parameters, data), c.expected) << c.name;
    }
}

// With runtime scalability asked, the sizing must leave room for one more kit: a free slot in the
// last modular cabinet, a cabinet that can still be connected, or a free inside slot. Conventional
// cabinets with a minimum of 4 take the 6 outside kits as 8 in 2 cabinets, both allowed ones, so
// the request fails.
TEST(Batteries, RuntimeScalabilityNeedsRoomForMoreKits) {
    struct Case {
        const char* name;
        std::function<void(TUps&)> change;
        bool expected;
    };
    // Base: 6000 W, 2 kits inside (full), 6 in two modular cabinets of 4 (at most 2): the last has room.
    const Case cases[] = {
        {"room in the last modular cabinet", [](TUps&) {}, true},
        {"conventional cabinets all connected", [](TUps& u) { WithCabinets(u, 2, {Model(50, 4, 4)}); },
         false},
        {"conventional, another cabinet can be connected",
         [](TUps& u) {
             WithCabinets(u, 2, {Model(50, 4, 4)});
             u.InverterCabinet.MaxBatteryCabinet = 3;
         },
         true},
        {"inside only, room for another kit",
         [](TUps& u) {
             u.InverterCabinet.KB_MaxNumber = 10;
             u.BatteryCabinets.Parents.clear();
         },
         true},
        {"non-modular inside kits fill the cabinet, no cabinets",
         [](TUps& u) {
             u.InverterCabinet.KB_MaxNumber = 10;
             u.InverterCabinet.BatteryKits.Database.Modular = false;
             u.BatteryCabinets.Parents.clear();
         },
         false},
        {"non-modular inside kits fill the cabinet, cabinets can follow",
         [](TUps& u) {
             u.InverterCabinet.KB_MaxNumber = 10;
             u.InverterCabinet.BatteryKits.Database.Modular = false;
         },
         true},
    };
    for (const Case& c : cases) {
        TUps ups = Configuration();
        ups.InverterCabinet.KB_MaxNumber = 2;
        ups.InverterCabinet.MaxBatteryCabinet = 2;
        ups.InverterCabinet.BatteryKits = Kit(7, kSmallTable, 10);
        ups.BatteryCabinets.BatteryKits = Kit(7, kSmallTable, 10);
        WithCabinets(ups, 1, {Model(50, 1, 4)});
        c.change(ups);
        TSearchParameters parameters = Request(6000);
        parameters.Scalability.Runtime.Value = true;
        FakeProductData data;
        EXPECT_EQ(SizeBatteries(ups, parameters, data), c.expected) << c.name;
    }
}

// Rule 1 adds one splitter to the one per battery cabinet, rule 0 does not; no splitter kind or no
// battery cabinet gives 0. 1000 W is 12.5 batteries, 2 kits, which fit inside.
TEST(Batteries, SplittersFollowTheBatteryCabinets) {
    struct Case {
        const char* name;
        std::int32_t splitterId;
        std::int32_t rules;
        float watts;
        std::int32_t expected;
    };
    // Room for 2 kits inside; 6000 W needs 2 more cabinets, 1000 W none.
    const Case cases[] = {
        {"two cabinets plus one", 70, 1, 6000, 3},
        {"two cabinets, no extra", 70, 0, 6000, 2},
        {"no splitter kind", -1, 1, 6000, 0},
        {"kits inside only", 70, 1, 1000, 0},
    };
    for (const Case& c : cases) {
        TUps ups = Configuration();
        ups.InverterCabinet.KB_MaxNumber = 2;
        ups.InverterCabinet.BatteryKits = Kit(7, kSmallTable, 10);
        ups.BatteryCabinets.BatteryKits = Kit(7, kSmallTable, 10);
        WithCabinets(ups, 1, {Model(50, 1, 4)});
        // Splitters are {ID, rule, Quantity, price}; Quantity is written by the sizing.
        ups.Splitters = {c.splitterId, c.rules, 0, 5.0f};
        FakeProductData data;
        ASSERT_TRUE(SizeBatteries(ups, Request(c.watts), data)) << c.name;
        EXPECT_EQ(ups.Splitters.Quantity, c.expected) << c.name;
    }
}

// CountCovers sets the quantity to the free slots over the slots per cover, rounded up (7 free, 3
// per cover gives 3), or 0 when nothing is free or the ID is negative; it returns false only when
// slots are free and a cover closes none.
TEST(Batteries, CountCovers) {
    struct Case {
        std::int32_t slots;
        std::int32_t used;
        std::int32_t id;
        std::int32_t perKit;
        bool ok;
        std::int32_t expected;
    };
    const Case cases[] = {
        {4, 1, 30, 2, true, 2},  // 3 free slots, two per cover
        {8, 1, 30, 3, true, 3},  //
        {4, 4, 30, 2, true, 0},  // nothing free
        {4, 5, 30, 1, true, 0},  // overfull never gives negative covers
        {4, 1, -1, 2, true, 0},  // no cover kind
        {4, 1, -2, 2, true, 0},  //
        {4, 1, 30, 0, false, 0}, // a cover for no slot cannot cover anything
        {4, 4, 30, 0, true, 0},  // ...but is harmless when nothing needs covering
    };
    for (const Case& c : cases) {
        // Quantity starts at 99 so each case shows it is overwritten, also on failure.
        TCovers covers{c.id, c.perKit, 99, 1.0f};
        EXPECT_EQ(CountCovers(c.slots, c.used, covers), c.ok) << c.slots << " " << c.used << " " << c.perKit;
        EXPECT_EQ(covers.Quantity, c.expected) << c.slots << " " << c.used << " " << c.perKit;
    }
}

// ------------------------------------------------------------------ price

TEST(Batteries, KitPrice) {
    // KitPrice is quantity × MultiplierToKb × RefPrice, and 0 for a negative ID whatever the
    // quantity.
    struct Case {
        std::int32_t id;
        std::int32_t quantity;
        std::int32_t multiplier;
        float expected;
    };
    const Case cases[] = {
        {7, 3, 2, 63.0f}, // 3 kits of two rows at 10.5
        {7, 1, 1, 10.5f}, {7, 0, 2, 0.0f}, {-1, 3, 2, 0.0f}, {-2, 3, 2, 0.0f},
    };
    for (const Case& c : cases) {
        TBatteryKit kit = Kit(c.id, kSmallTable, 10, 9, c.quantity);
        kit.Database.MultiplierToKb = c.multiplier;
        kit.RefPrice = 10.5f;
        EXPECT_FLOAT_EQ(KitPrice(kit), c.expected) << c.id << " " << c.quantity;
    }
}

// ConfigurationPrice adds modules, inverter cabinet, inside kits and covers, adds outside kits,
// used cabinet models, their covers and splitters only while TotalQuantity is above 0, and doubles
// the sum when two inverter cabinets run in parallel.
TEST(Batteries, ConfigurationPriceCountsBatteryCabinetsOnlyWhenThereAreSome) {
    TUps ups = Configuration();
    TInverterCabinet& cabinet = ups.InverterCabinet;
    cabinet.PM_Installed = 3;                             // 3 × 500
    cabinet.BatteryKits = Kit(7, kSmallTable, 10, 9, 2);  // 2 × 100
    cabinet.PM_Covers = {31, 1, 1, 20.0f};                // 20
    cabinet.KB_Covers = {30, 2, 2, 10.0f};                // 20
    cabinet.ExtraChargers = {80, 5.0f, false, 2, 400.0f}; // not part of the reference price
    TBatteryCabinets& outside = ups.BatteryCabinets;
    outside.BatteryKits = Kit(8, kSmallTable, 10, 9, 5); // 5 × 2 × 50
    outside.BatteryKits.Database.MultiplierToKb = 2;
    outside.BatteryKits.RefPrice = 50.0f;
    // The model with ID -1 has quantity 4 at 1000 yet adds nothing: 300 + 200 = 500 is all the
    // cabinets add.
    outside.Parents = {Model(60, 1, 6, 1, 300), Model(40, 1, 4, 1, 200), Model(-1, 0, 0, 4, 1000)};
    outside.Covers = {32, 1, 3, 5.0f};                    // 15
    outside.ExtraChargers = {81, 8.0f, false, 1, 400.0f}; // not part of the reference price
    ups.Splitters = {70, 1, 3, 7.0f};                     // 21
    outside.TotalQuantity = 2;
    // 200 + 1500 + 1000 + 20 + 20 = 2740; with cabinets + 500 + 500 + 15 + 21 = 3776.
    EXPECT_FLOAT_EQ(ConfigurationPrice(ups), 3776.0f);
    cabinet.Quantity = 2;
    EXPECT_FLOAT_EQ(ConfigurationPrice(ups), 7552.0f);
    // No battery cabinets: 2740 × 2 = 5480; the outside kits, models, covers and splitters drop
    // out although their quantities stay set.
    outside.TotalQuantity = 0;
    EXPECT_FLOAT_EQ(ConfigurationPrice(ups), 5480.0f);
    // A negative module-cover ID and no kit covers take 20 + 20 off each cabinet: 2700 × 2 = 5400.
    cabinet.PM_Covers.ID = -1;
    cabinet.KB_Covers.Quantity = 0;
    EXPECT_FLOAT_EQ(ConfigurationPrice(ups), 5400.0f);
}

TEST(Batteries, SizeBatteriesEndsWithThePrice) {
    // 3 kits inside (300), two modules (1000), the cabinet (1000), 2 module covers (40), 1 kit cover (10).
    TUps ups = Configuration();
    ups.InverterCabinet.BatteryKits = Kit(7, kSmallTable, 10);
    ups.InverterCabinet.KB_Covers = {30, 2, 0, 10.0f};
    ups.InverterCabinet.PM_Covers = {31, 1, 0, 20.0f};
    FakeProductData data;
    // SizeBatteries writes RefPrice itself; the 2 module covers close the 2 free of 4 module slots
    // and one kit cover the slot 3 kits leave of 4.
    ASSERT_TRUE(SizeBatteries(ups, Request(2000), data));
    EXPECT_FLOAT_EQ(ups.RefPrice, 2350.0f);
}

// ------------------------------------------------------------------ runtime

TEST(Batteries, RuntimeFromTable) {
    // RuntimeFromTable writes the runtime and the table's last minute (maxManaged) through its
    // reference arguments; the load per battery is power over kits × batteries per kit,
    // interpolated between the rows around it. Example: 2 kits of 10 at 2000 W are 100 W a
    // battery, between 120 W at 5 and 80 W at 10 minutes, so 7.5: 7 truncated, 8 rounded to even.
    struct Case {
        const char* name;
        TBatteryKitDatabase kit;
        std::int32_t requested;
        bool clamp;
        bool truncate;
        float kits;
        float power;
        std::int32_t expectedRuntime;
        std::int32_t expectedMax;
    };
    const TBatteryKitDatabase small = KitData(kSmallTable, 10);
    const TBatteryKitDatabase threshold = KitData(kSmallTable, 20, 9, 0.2f);
    const TBatteryKitDatabase published = KitData(kPublishedHighLoad, 40, 7.8f);
    // Runtime -1 means not computable (load above the first row, no kits, no power, bad table) and
    // -2 beyond the last row. With clamp on, the 9.6 and 18.9 minute results are reported as the
    // 10 and 20 asked for, while longer runtimes stay as computed; maxManaged is -1 only for a
    // table that cannot be read.
    const Case cases[] = {
        {"100 W per battery: 7.5 min truncated", small, 0, false, true, 2, 2000, 7, 20},
        {"7.5 min rounded to even", small, 0, false, false, 2, 2000, 8, 20},
        {"110 W: 6.25 min rounded", small, 0, false, false, 2, 2200, 6, 20},
        {"9.6 min is reported as the 10 asked for", small, 10, true, true, 2, 1664, 10, 20},
        {"9.6 min without clamping", small, 10, false, true, 2, 1664, 9, 20},
        {"longer than asked stays", small, 5, true, true, 2, 2000, 7, 20},
        {"load above the table is not clamped", small, 10, true, true, 1, 2000, -1, 20},
        {"longer than the table", small, 10, true, true, 4, 1000, -2, 20},
        {"no kits", small, 10, true, true, 0, 2000, -1, 20},
        {"no usable power", small, 10, true, true, 2, kNoBatteryPower, -1, 20},
        {"no table", KitData("", 10), 10, true, true, 2, 2000, -1, -1},
        {"unusable table", KitData("5;50|10;80|20;120", 10), 10, true, true, 2, 2000, -1, -1},
        {"threshold: ceiling(3.2 × 20) = 64 batteries", threshold, 0, false, true, 3, 6400, 7, 20},
        {"threshold with equivalent kits: 54 batteries", threshold, 0, false, true, 2.5f, 5400, 7, 20},
        // 40 batteries per kit at 20 kW. 4 kits: 125 W, 30 − 13/47 × 10 = 27.2 min.
        {"published, 4 kits", published, 25, true, true, 4, 20000, 27, 1200},
        // 3 kits: 166.7 W, 20 − 7.67/36 × 5 = 18.9 min.
        {"published, 3 kits", published, 0, false, true, 3, 20000, 18, 1200},
        {"published, 3 kits clamped", published, 20, true, true, 3, 20000, 20, 1200},
        // 100 kits: 5 W, 1200 − 0.24/4.03 × 600 = 1164.3 min.
        {"published, light load", published, 0, false, true, 100, 20000, 1164, 1200},
        {"published, beyond 1200 min", published, 0, false, true, 200, 20000, -2, 1200},
        {"published, above 530 W", published, 0, false, true, 0.5f, 20000, -1, 1200},
    };
    for (const Case& c : cases) {
        std::int32_t maxManaged = 0;
        std::int32_t runtime = 0;
        // Both outputs start at 0, so a case whose result the function left unwritten would fail.
        RuntimeFromTable(c.requested, c.kit, c.clamp, maxManaged, runtime, c.truncate, c.kits, c.power);
        EXPECT_EQ(runtime, c.expectedRuntime) << c.name;
        EXPECT_EQ(maxManaged, c.expectedMax) << c.name;
    }
}

// PowerAt60Minutes reads the W of the row at exactly 60 minutes and returns 0 for a table without
// one, an empty string included; the two-kind runtime cases give -1 without such a row.
TEST(Batteries, PowerAt60Minutes) {
    EXPECT_FLOAT_EQ(PowerAt60Minutes(kMixedTableA), 20.0f);
    EXPECT_FLOAT_EQ(PowerAt60Minutes(kPublishedHighLoad), 65.7f);
    EXPECT_FLOAT_EQ(PowerAt60Minutes("45;30|90;15"), 0.0f); // only an exact 60 counts
    EXPECT_FLOAT_EQ(PowerAt60Minutes(""), 0.0f);
}

// One battery per kit at 400 W: N kits run 2→5, 3→8, 4→10, 5→14, 6→16, 7→18, 8→20 minutes (truncated).
TEST(Batteries, ComputeRuntimePicksTheKits) {
    struct Case {
        const char* name;
        TBatteryKit inside;
        TBatteryKit outside;
        float watts;
        std::int32_t requested;
        std::int32_t expectedRuntime;
        std::int32_t expectedMax;
    };
    // With one kind inside and out all kits count together: 5 kits at 400 W are 80 W a battery, 10
    // + 20/50 × 10 = 14 minutes, truncated. With two kinds the kits are counted in the larger
    // battery by their 60-minute W, the result is rounded rather than truncated, and both mixed
    // tables end at 120.
    const Case cases[] = {
        {"same kind inside and out: 2 + 3", Kit(7, kCountTable, 1, 9, 2), Kit(7, kCountTable, 1, 9, 3), 400,
         5, 14, 20},
        {"outside only", Kit(-1, "", 0), Kit(8, kCountTable, 1, 9, 4), 400, 5, 10, 20},
        {"inside only", Kit(7, kCountTable, 1, 9, 3), Kit(-1, "", 0), 400, 5, 8, 20},
        {"another kind outside, but none fitted", Kit(7, kCountTable, 1, 9, 3),
         Kit(8, kMixedTableB, 10, 7, 0), 400, 5, 8, 20},
        {"9.6 min is reported as the 10 asked for", Kit(7, kSmallTable, 10, 9, 2),
         Kit(7, kSmallTable, 10, 9, 0), 1664, 10, 10, 20},
        // (2 × 20 + 4 × 10) / 20 = 4 kits of the larger battery: 35 W, 60 − 15/60 × 50 = 47.5, rounded to 48.
        {"two kinds, the inside battery larger", Kit(7, kMixedTableA, 10, 9, 2),
         Kit(8, kMixedTableB, 10, 7, 4), 1400, 10, 48, 120},
        {"two kinds, the outside battery larger", Kit(7, kMixedTableB, 10, 7, 4),
         Kit(8, kMixedTableA, 10, 9, 2), 1400, 10, 48, 120},
        {"two kinds, no 60-minute row", Kit(7, "10;80|50;20|120;10", 10, 9, 2),
         Kit(8, kMixedTableB, 10, 7, 4), 1400, 10, -1, 120},
    };
    for (const Case& c : cases) {
        TUps ups = Configuration();
        ups.InverterCabinet.BatteryKits = c.inside;
        ups.BatteryCabinets.BatteryKits = c.outside;
        ups.RuntimeData.CustomRequested = c.requested;
        // ComputeRuntime reads the kit quantities already set and writes WithNeededKB and
        // MaxManaged.
        ComputeRuntime(ups, Request(c.watts));
        EXPECT_EQ(ups.RuntimeData.WithNeededKB, c.expectedRuntime) << c.name;
        EXPECT_EQ(ups.RuntimeData.MaxManaged, c.expectedMax) << c.name;
    }
}

// RuntimeWithoutOneKit writes WithoutOneKB, the runtime after removing one kit, or the whole last
// cabinet with its kits when one kit less would leave it below its minimum. It gives -1 when the
// count is a power minimum, when fewer than two kits exist or when no battery remains. Example:
// conventional cabinets of 2, 2 inside and 4 outside: the last cabinet goes, 4 kits at 400 W, 100
// W each, 10 minutes.
TEST(Batteries, RuntimeWithoutOneKit) {
    struct Case {
        const char* name;
        TBatteryKit inside;
        TBatteryKit outside;
        std::int32_t structure;
        TBatteryCabinetParents models;
        std::int32_t totalCabinets;
        float watts;
        std::int32_t requested;
        bool minimum;
        std::int32_t expected;
    };
    const TBatteryKit none = Kit(-1, "", 0);
    const auto count = [](std::int32_t id, std::int32_t quantity) {
        return Kit(id, kCountTable, 1, 9, quantity);
    };
    const auto mixedA = [](std::int32_t quantity) {
        return Kit(7, kMixedTableA, 10, 9, quantity);
    };
    const auto mixedB = [](std::int32_t quantity) {
        return Kit(8, kMixedTableB, 10, 7, quantity);
    };
    const Case cases[] = {
        {"kit count is a minimum", count(7, 2), count(7, 3), 1, {Model(50, 1, 4, 1)}, 1, 400, 5, true, -1},
        {"fewer than two kits", count(7, 1), count(7, 0), 1, {}, 0, 400, 5, false, -1},
        {"same kind, modular: 5 − 1",
         count(7, 2),
         count(7, 3),
         1,
         {Model(50, 1, 4, 1)},
         1,
         400,
         5,
         false,
         10},
        {"same kind, conventional: 6 − 2",
         count(7, 2),
         count(7, 4),
         2,
         {Model(50, 2, 2, 2)},
         2,
         400,
         5,
         false,
         10},
        // 150 W on the one inside kit: 7.5 minutes.
        {"same kind, conventional, the only cabinet removed: the inside kit alone",
         count(7, 1),
         count(7, 2),
         2,
         {Model(50, 2, 4, 1)},
         1,
         150,
         30,
         false,
         7},
        // The last cabinet got 2 of its 4 kits: 8 − 2 = 6 kits, 66.7 W each, 16.7 minutes.
        {"same kind, conventional, a part-filled last cabinet removed",
         count(7, 2),
         count(7, 6),
         2,
         {Model(50, 2, 4, 2)},
         2,
         400,
         30,
         false,
         16},
        // 7 kits: 57.1 W each, 18.6 minutes (6 kits would give 16).
        {"same kind, conventional, the last cabinet above its minimum: one kit less",
         count(7, 2),
         count(7, 6),
         2,
         {Model(50, 1, 4, 2)},
         2,
         400,
         30,
         false,
         18},
        // A modular cabinet below its minimum is not sold either: 8 − 2 kits.
        {"same kind, modular, a last cabinet at its minimum of 2 goes with its kits",
         count(7, 2),
         count(7, 6),
         1,
         {Model(50, 2, 4, 2)},
         2,
         400,
         30,
         false,
         16},
        {"same kind, all inside: 4 − 1", count(7, 4), count(7, 0), 1, {}, 0, 400, 5, false, 8},
        {"outside only, modular: 5 − 1", none, count(8, 5), 1, {Model(50, 1, 4, 2)}, 2, 400, 5, false, 10},
        {"outside only, conventional, one cabinet",
         none,
         count(8, 4),
         2,
         {Model(50, 4, 4, 1)},
         1,
         400,
         5,
         false,
         -1},
        // One of the two kits: 200 W, 5 minutes.
        {"outside only, conventional, the only cabinet above its minimum",
         none,
         count(8, 2),
         2,
         {Model(50, 1, 2, 1)},
         1,
         200,
         5,
         false,
         5},
        {"outside only, conventional: 6 − 2",
         none,
         count(8, 6),
         2,
         {Model(50, 2, 2, 3)},
         3,
         400,
         5,
         false,
         10},
        {"inside only: 3 − 1", count(7, 3), none, 1, {}, 0, 400, 5, false, 5},
        {"inside only, one kit: no batteries left", count(7, 1), none, 1, {}, 0, 400, 5, false, -1},
        // (2 × 20 + 3 × 10) / 20 = 3.5 kits: 40 W, 60 − 20/60 × 50 = 43.3.
        {"two kinds, modular", mixedA(2), mixedB(4), 1, {Model(50, 1, 4, 1)}, 1, 1400, 45, false, 43},
        {"two kinds still reaching the request",
         mixedA(2),
         mixedB(4),
         1,
         {Model(50, 1, 4, 1)},
         1,
         1400,
         40,
         false,
         39},
        // Inside kits alone: 70 W, 60 − 50/60 × 50 = 18.3.
        {"two kinds, conventional, one cabinet",
         mixedA(2),
         mixedB(4),
         2,
         {Model(50, 4, 4, 1)},
         1,
         1400,
         45,
         false,
         18},
        // 3 of the 4 outside kits: (2 × 20 + 3 × 10) / 20 = 3.5 kits, 43.3 minutes.
        {"two kinds, conventional, one cabinet above its minimum",
         mixedA(2),
         mixedB(4),
         2,
         {Model(50, 1, 4, 1)},
         1,
         1400,
         45,
         false,
         43},
        // The battery cabinets' kind is not used: 2 of the 3 inside kits, 70 W, 18.3 minutes.
        {"two kinds, inside kits only", mixedA(3), mixedB(0), 1, {}, 0, 1400, 45, false, 18},
        // (2 × 20 + 2 × 10) / 20 = 3 kits: 46.7 W, 60 − 26.7/60 × 50 = 37.8.
        {"two kinds, conventional: 4 − 2",
         mixedA(2),
         mixedB(4),
         2,
         {Model(50, 2, 2, 2)},
         2,
         1400,
         45,
         false,
         37},
    };
    for (const Case& c : cases) {
        TUps ups = Configuration();
        ups.InverterCabinet.BatteryKits = c.inside;
        ups.BatteryCabinets.BatteryKits = c.outside;
        WithCabinets(ups, c.structure, c.models);
        ups.BatteryCabinets.TotalQuantity = c.totalCabinets;
        ups.RuntimeData.IsMinimumKB = c.minimum;
        // Preset to 99 so every case, -1 included, shows the field is written.
        ups.RuntimeData.WithoutOneKB = 99;
        RuntimeWithoutOneKit(ups, c.requested, c.watts);
        EXPECT_EQ(ups.RuntimeData.WithoutOneKB, c.expected) << c.name;
    }
}

// KitsWithOneKitLess returns the inside and outside counts left after the same removal, or nothing
// when no battery would remain; every case uses conventional cabinets and reads how kits sit in
// them from the model list.
TEST(Batteries, KitsWithOneKitLess) {
    struct Case {
        const char* name;
        std::int32_t inside;
        std::int32_t outside;
        TBatteryCabinetParents models;
        std::optional<std::pair<std::int64_t, std::int64_t>> expected; // inside, outside
    };
    using Left = std::pair<std::int64_t, std::int64_t>;
    const Case cases[] = {
        {"a kit from the last cabinet above its minimum", 2, 6, {Model(50, 1, 4, 2)}, Left{2, 5}},
        {"the last cabinet at its minimum goes with its kits", 2, 6, {Model(50, 2, 4, 2)}, Left{2, 4}},
        // The larger model comes first and is filled first: the last cabinet holds 3 of its 4.
        {"the last cabinet of a mix", 0, 9, {Model(60, 2, 6, 1), Model(50, 2, 4, 1)}, Left{0, 8}},
        {"the last cabinet of a mix at its minimum",
         0,
         8,
         {Model(60, 2, 6, 1), Model(50, 2, 4, 1)},
         Left{0, 6}},
        {"a last cabinet the others leave empty", 0, 6, {Model(60, 1, 6, 1), Model(50, 1, 4, 1)}, Left{0, 5}},
        {"the only cabinet at its minimum leaves the inside kits", 3, 2, {Model(50, 2, 4, 1)}, Left{3, 0}},
        {"the only cabinet at its minimum and no inside kit: nothing left",
         0,
         2,
         {Model(50, 2, 4, 1)},
         std::nullopt},
        {"inside kits only", 3, 0, {}, Left{2, 0}},
        {"one inside kit: nothing left", 1, 0, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TUps ups = Configuration();
        // Kind 7 on kCountTable on both sides, so a removed kit is the same battery wherever it
        // sits; a count of 0 is given as the negative-ID kit.
        ups.InverterCabinet.BatteryKits = c.inside > 0 ? Kit(7, kCountTable, 1, 9, c.inside) : Kit(-1, "", 0);
        ups.BatteryCabinets.BatteryKits =
            c.outside > 0 ? Kit(7, kCountTable, 1, 9, c.outside) : Kit(-1, "", 0);
        WithCabinets(ups, 2, c.models);
        const std::optional<TKitsLeft> left = KitsWithOneKitLess(ups);
        ASSERT_EQ(left.has_value(), c.expected.has_value());
        if (left) {
            EXPECT_EQ(Left(left->Inside, left->Outside), *c.expected);
        }
    }
}

// ------------------------------------------------------------------ charging

TEST(Batteries, RechargeTime) {
    // RechargeTime returns minutes. The modules' current plus the extra current is shared over all
    // kits; with C4 limiting the current per kit is capped at a quarter of the smaller capacity in
    // use. Example: 2 × 2 + 8 = 12 A over 4 kits is 3 A, capped at 7 / 4 = 1.75 A: 9 / 1.75 × 1.1
    // = 5.66 h, 339 minutes. An outside kind with no kits leaves the 297 of inside only.
    struct Case {
        const char* name;
        bool limitedToC4;
        float extra;
        std::int32_t outsideId;
        std::int32_t outsideKits;
        float moduleCurrent;
        std::int32_t expected;
    };
    // Two modules of 2 A; 2 inside kits of 9 Ah, outside kits of 7 Ah. Hours = 9 Ah / A per kit, plus a
    // tenth.
    const Case cases[] = {
        {"4 A over 4 kits: 9 h", false, 0, 8, 2, 2, 594},
        {"a quarter of 7 Ah does not limit 1 A", true, 0, 8, 2, 2, 594},
        {"12 A over 4 kits: 3 h", false, 8, 8, 2, 2, 198},
        {"3 A limited to 1.75 A: 5.14 h", true, 8, 8, 2, 2, 339},
        {"inside kits only: 2 A each, 4.5 h", false, 0, -1, 0, 2, 297},
        {"outside kind without kits", true, 0, 8, 0, 2, 297},
        {"inside only, 4 A limited to 2.25 A: 4 h", true, 4, -1, 0, 2, 264},
        {"no charging current", false, 0, 8, 2, 0, 0},
        {"4 A over 7 kits: 15.75 h, 1039.5 min to even", false, 0, 8, 5, 2, 1040},
    };
    for (const Case& c : cases) {
        TUps ups = Configuration();
        ups.InverterCabinet.PowerModules.CB_LimitedToC4 = c.limitedToC4;
        ups.InverterCabinet.PowerModules.CB_Current = c.moduleCurrent;
        ups.InverterCabinet.BatteryKits = Kit(7, kSmallTable, 10, 9, 2);
        ups.BatteryCabinets.BatteryKits = Kit(c.outsideId, kSmallTable, 10, 7, c.outsideKits);
        EXPECT_EQ(RechargeTime(ups, c.extra), c.expected) << c.name;
    }
    TUps noKits = Configuration();
    // The default configuration has no kits, so even 4 A of extra current gives 0 minutes.
    EXPECT_EQ(RechargeTime(noKits, 4), 0);
}

// ExtraChargerCurrent sums nominal current × quantity on each side whose charger ID is not
// negative: 2 × 5 + 1 × 8 = 18 A.
TEST(Batteries, ExtraChargerCurrent) {
    struct Case {
        std::int32_t insideId;
        std::int32_t insideQuantity;
        std::int32_t outsideId;
        std::int32_t outsideQuantity;
        float expected;
    };
    const Case cases[] = {
        {80, 2, 81, 1, 18}, // 2 × 5 A + 1 × 8 A
        {80, 0, 81, 1, 8},
        {80, 2, -1, 1, 10},
        {-2, 2, 81, 0, 0},
    };
    for (const Case& c : cases) {
        TUps ups = Configuration();
        ups.InverterCabinet.ExtraChargers = {c.insideId, 5.0f, false, c.insideQuantity, 1.0f};
        ups.BatteryCabinets.ExtraChargers = {c.outsideId, 8.0f, false, c.outsideQuantity, 1.0f};
        EXPECT_FLOAT_EQ(ExtraChargerCurrent(ups), c.expected) << c.insideQuantity << " " << c.outsideId;
    }
}

// MaxExtraChargersInCabinet returns ExtraCB_MaxNumber, except that a technology 5 cabinet shares
// those slots with its modules: 6 slots less 4 modules leave 2, never fewer than 0, and none when
// power scalability keeps them for modules; no charger kind gives 0.
TEST(Batteries, MaxExtraChargersInCabinet) {
    struct Case {
        const char* name;
        std::int32_t technology;
        std::int32_t chargerId;
        std::int32_t maxChargers;
        bool powerScalability;
        std::int32_t expected;
    };
    // Four modules installed.
    const Case cases[] = {
        {"conventional cabinet", 3, 80, 3, false, 3},
        {"modular cabinet shares its slots", 5, 80, 6, false, 2},
        {"modular cabinet keeps its slots for modules", 5, 80, 6, true, 0},
        {"modular cabinet with no slot left", 5, 80, 3, false, 0},
        {"only technology 5 shares slots", 6, 80, 6, false, 6},
        {"no charger kind", 3, -1, 3, false, 0},
        {"no charger slot", 3, 80, 0, false, 0},
    };
    for (const Case& c : cases) {
        TUps ups = Configuration();
        ups.InverterCabinet.Technology_ID = c.technology;
        ups.InverterCabinet.PM_Installed = 4;
        ups.InverterCabinet.ExtraChargers.ID = c.chargerId;
        ups.InverterCabinet.ExtraCB_MaxNumber = c.maxChargers;
        TSearchParameters parameters = Request(1000);
        parameters.Scalability.Power.Value = c.powerScalability;
        EXPECT_EQ(MaxExtraChargersInCabinet(ups, parameters), c.expected) << c.name;
    }
}

// Texts of their own, so a swapped identifier shows.
class BatteryTextsTest : public ::testing::Test {
protected:
    // Writes a translation file holding only the texts the runtime formatting reads and loads it;
    // the file name carries the suite and test name, so each test writes its own file.
    void SetUp() override {
        const std::string file =
            ::testing::TempDir() + "batteries_languages_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name()) + "." +
            ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".xml";
        std::ofstream out(file);
        out << R"(<?xml version="1.0" encoding="UTF-8"?>
<LST_TRANSLATIONS>
  <TRANSLATION translation_ids="IDS_COMMON_27"><LST_VALUES><VALUE value_language="EN" value_string="Not computable"/></LST_VALUES></TRANSLATION>
  <TRANSLATION translation_ids="IDS_COMMON_39"><LST_VALUES><VALUE value_language="EN" value_string="%d min"/></LST_VALUES></TRANSLATION>
  <TRANSLATION translation_ids="IDS_COMMON_40"><LST_VALUES><VALUE value_language="EN" value_string="%d h"/></LST_VALUES></TRANSLATION>
  <TRANSLATION translation_ids="IDS_COMMON_41"><LST_VALUES><VALUE value_language="EN" value_string="%dh%d"/></LST_VALUES></TRANSLATION>
  <TRANSLATION translation_ids="IDS_COMMON_47"><LST_VALUES><VALUE value_language="EN" value_string="%d h %d min"/></LST_VALUES></TRANSLATION>
  <TRANSLATION translation_ids="IDS_RESULTS_12"><LST_VALUES><VALUE value_language="EN" value_string="More than %s"/></LST_VALUES></TRANSLATION>
</LST_TRANSLATIONS>
)";
        out.close();
        // An ASSERT in SetUp stops the test before its body runs with no texts loaded.
        ASSERT_TRUE(languages.LoadLanguageFile(file));
    }

    // Declared before languages, so it is already constructed when languages is built from it.
    std::string languageId = "EN";
    TLanguages languages{languageId};
    TFormatSettings settings;
};

// FormatRuntime gives the not-computable text for -1 and 'More than' the formatted maximum for -2;
// otherwise it matches FormatDuration, which writes minutes under an hour, whole hours alone, or
// hours and minutes in the long or short form as the flag asks.
TEST_F(BatteryTextsTest, FormatDurationAndRuntime) {
    struct Case {
        std::int32_t runtime;
        std::int32_t max;
        bool form;
        const char* expected;
    };
    const Case cases[] = {
        {45, 1200, true, "45 min"},
        {0, 1200, true, "0 min"},
        {60, 1200, true, "1 h"},
        {1200, 1200, false, "20 h"},
        {125, 1200, true, "2 h 5 min"},
        {125, 1200, false, "2h5"},
        {-1, 1200, true, "Not computable"},
        {-2, 1200, true, "More than 20 h"},
        {-2, 90, false, "More than 1h30"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatRuntime(c.runtime, c.max, c.form, languages, settings), c.expected) << c.runtime;
        if (c.runtime >= 0) {
            EXPECT_EQ(FormatDuration(c.runtime, c.form, languages, settings), c.expected) << c.runtime;
        }
    }
}

// Two modules of 2 A charge 4 A; 4 inside kits of 9 Ah hold 36 Ah, a quarter of it 9 A.
TEST_F(BatteryTextsTest, AllowedExtraChargers) {
    // AllowedExtraChargers rebuilds the list with one entry per charger count from 0, with its
    // recharge text, while the total current stays at or below a quarter of the kits' Ah, and
    // returns the last count listed; modules already above a quarter leave the list empty and
    // return 0. Inside slots come first, then one slot per battery cabinet.
    struct Case {
        const char* name;
        std::function<void(TUps&)> change;
        std::vector<TBatteryChargerAllowed> expected;
        std::int32_t expectedLast;
    };
    const Case cases[] = {
        // 4 A: 9 h + a tenth = 594 min; one 4 A charger: 8 A, 2 A per kit, 297 min; two would charge 12 A.
        {"inside chargers up to a quarter of the capacity",
         [](TUps&) {},
         {{0, "9 h 54 min"}, {1, "4 h 57 min"}},
         1},
        {"modules alone exactly at a quarter",
         [](TUps& u) { u.InverterCabinet.PowerModules.CB_Current = 4.5f; },
         {{0, "4 h 24 min"}},
         0},
        {"modules alone above a quarter",
         [](TUps& u) { u.InverterCabinet.PowerModules.CB_Current = 5; },
         {},
         0},
        // 1 A chargers: 4, 5, 6, 7 A all fit; the cabinet takes 3.
        {"limited by the charger slots",
         [](TUps& u) { u.InverterCabinet.ExtraChargers.NominalCurrent = 1; },
         {{0, "9 h 54 min"}, {1, "7 h 55 min"}, {2, "6 h 36 min"}, {3, "5 h 39 min"}},
         3},
        // No slot inside (technology 5, 2 slots, 2 modules): 2 cabinets take one 2 A charger each.
        {"chargers go to the battery cabinets",
         [](TUps& u) {
             u.InverterCabinet.Technology_ID = 5;
             u.InverterCabinet.ExtraCB_MaxNumber = 2;
             // Two cabinets of one charger slot each give two places; their 2 A chargers make 6 A
             // and 8 A, both within 9 A: 6 A is 1.5 A a kit, 9 / 1.5 × 1.1 = 6.6 h.
             u.BatteryCabinets.Parents = {Model(50, 1, 4, 2)};
             u.BatteryCabinets.Parents[0].ExtraCB_MaxNumber = 1;
             u.BatteryCabinets.ExtraChargers = {81, 2.0f, false, 0, 1.0f};
         },
         {{0, "9 h 54 min"}, {1, "6 h 36 min"}, {2, "4 h 57 min"}},
         2},
        {"a charger without current adds nothing",
         [](TUps& u) { u.InverterCabinet.ExtraChargers.NominalCurrent = 0; },
         {{0, "9 h 54 min"}},
         0},
    };
    for (const Case& c : cases) {
        TUps ups = Configuration();
        ups.InverterCabinet.BatteryKits = Kit(7, kSmallTable, 10, 9, 4);
        ups.InverterCabinet.ExtraChargers = {80, 4.0f, false, 0, 1.0f};
        ups.InverterCabinet.ExtraCB_MaxNumber = 3;
        c.change(ups);
        // Starts with a stale entry so each case shows the list is cleared, also when nothing is
        // allowed.
        TBatteryChargersAllowed list{{9, "old"}};
        EXPECT_EQ(AllowedExtraChargers(ups, Request(1000), languages, settings, list), c.expectedLast)
            << c.name;
        EXPECT_EQ(list, c.expected) << c.name;
    }
}

// SetExtraChargers puts a positive count into the battery cabinets when they have a charger kind
// and returns true, otherwise into the inverter cabinet and returns false; the other side keeps
// its quantity of 1, and a count of 0 or below clears both and returns false.
TEST(Batteries, SetExtraChargers) {
    struct Case {
        const char* name;
        std::int32_t outsideId;
        std::int32_t count;
        bool expected;
        std::int32_t expectedInside;
        std::int32_t expectedOutside;
    };
    const Case cases[] = {
        {"into the battery cabinets", 81, 2, true, 1, 2},
        {"into the inverter cabinet", -1, 2, false, 2, 1},
        {"none removes both", 81, 0, false, 0, 0},
        {"a negative count removes both", -1, -3, false, 0, 0},
    };
    for (const Case& c : cases) {
        TUps ups = Configuration();
        ups.InverterCabinet.ExtraChargers = {80, 4.0f, false, 1, 1.0f};
        ups.BatteryCabinets.ExtraChargers = {c.outsideId, 2.0f, false, 1, 1.0f};
        EXPECT_EQ(SetExtraChargers(ups, c.count), c.expected) << c.name;
        EXPECT_EQ(ups.InverterCabinet.ExtraChargers.Quantity, c.expectedInside) << c.name;
        EXPECT_EQ(ups.BatteryCabinets.ExtraChargers.Quantity, c.expectedOutside) << c.name;
    }
}

// ------------------------------------------------------------------ resizing

// One battery per kit outside, at 10 minutes one kit per 100 W; 4-kit (100) and 6-kit (130) modular models.
class ResizeBatteriesTest : public ::testing::Test {
protected:
    // Sizes 1000 W at 10 minutes, 10 kits in one 6-kit and one 4-kit cabinet, then sets a name, a
    // standard, chargers, a runtime and a recharge time that a resize must clear.
    void SetUp() override {
        data.models = {{40, Model(40, 1, 4, 0, 100)}, {60, Model(60, 1, 6, 0, 130)}};
        ups = Configuration();
        ups.BatteryCabinets.BatteryKits = Kit(8, kCountTable, 1);
        // IdList names the models a resize may choose from again, looked up in data by ID; a piece
        // that is not a number or IDs unknown to data make ResizeBatteries refuse.
        ups.BatteryCabinets.IdList = "40;60";
        // Parents are copied from data.models with Quantity 0, so the counts checked next are
        // written by the sizing.
        WithCabinets(ups, 1, {data.models[40], data.models[60]});
        // parameters is a member initialized when the fixture is built, before SetUp, so it
        // already holds the 1000 W request.
        ASSERT_TRUE(SizeBatteries(ups, parameters, data));
        ASSERT_EQ(ModelsUsed(ups), (Models{{60, 1}, {40, 1}})); // 10 kits
        ups.ModelName = "Title";
        ups.Standard = {5, true};
        ups.BatteryCabinets.ExtraChargers = {81, 2.0f, false, 2, 1.0f};
        ups.RuntimeData.WithNeededKB = 10;
        ups.RuntimeData.RechargeTime = 300;
    }

    FakeProductData data;
    TSearchParameters parameters = Request(1000);
    TUps ups;
};

TEST_F(ResizeBatteriesTest, SizesAgainFromTheListedModels) {
    // 5 minutes at 1000 W: 200 W per battery, 5 kits; the models dropped by the first sizing come back and a
    // single 6-kit cabinet (130) beats two 4-kit ones (200) and 6 + 4 (230).
    ups.RuntimeData.CustomRequested = 5;
    // true resizes only a count that is not a power minimum; the SetUp sizing left IsMinimumKB
    // false.
    ASSERT_TRUE(ResizeBatteries(ups, parameters, true, data));
    EXPECT_EQ(ups.BatteryCabinets.BatteryKits.Quantity, 5);
    // Only model 60 remains: the resize drops the models it does not use, as the first sizing
    // dropped none it needed.
    EXPECT_EQ(ModelsUsed(ups), (Models{{60, 1}}));
    EXPECT_EQ(ups.BatteryCabinets.Parents[0].KB_MaxNumber, 6);
    EXPECT_EQ(ups.BatteryCabinets.KB_InLastCabinet, 5);
    EXPECT_EQ(ups.RuntimeData.CustomRequested, 5);
    // A resize clears the name, standard, charger quantity, runtime, recharge time and
    // power-minimum flag set before, while the requested runtime of 5 stays.
    EXPECT_TRUE(ups.ModelName.empty());
    EXPECT_EQ(ups.Standard, TStandardUps());
    EXPECT_EQ(ups.BatteryCabinets.ExtraChargers.Quantity, 0);
    EXPECT_EQ(ups.RuntimeData.WithNeededKB, 0);
    EXPECT_EQ(ups.RuntimeData.RechargeTime, 0);
    EXPECT_FALSE(ups.RuntimeData.IsMinimumKB);
    // Two modules (1000), the cabinet (1000), five kits (500), one 6-kit cabinet (130).
    EXPECT_FLOAT_EQ(ups.RefPrice, 2630.0f);
}

TEST_F(ResizeBatteriesTest, LeavesTheConfigurationAloneWhenItCannot) {
    struct Case {
        const char* name;
        std::function<void(TUps&)> change;
        bool onlyIfNotMinimum;
    };
    const Case cases[] = {
        {"runtime beyond the table", [](TUps& u) { u.RuntimeData.CustomRequested = 30; }, false},
        {"already at the minimum", [](TUps& u) { u.RuntimeData.IsMinimumKB = true; }, true},
        {"model list that does not read", [](TUps& u) { u.BatteryCabinets.IdList = "40;x"; }, false},
        {"models unknown to the data", [](TUps& u) { u.BatteryCabinets.IdList = "41;61"; }, false},
    };
    for (const Case& c : cases) {
        // A copy per case keeps the fixture's sized configuration unchanged for the next case.
        TUps changed = ups;
        c.change(changed);
        const TUps before = changed;
        EXPECT_FALSE(ResizeBatteries(changed, parameters, c.onlyIfNotMinimum, data)) << c.name;
        // A refused resize must leave every field as it was, compared with TUps equality.
        EXPECT_EQ(changed, before) << c.name;
    }
}

TEST_F(ResizeBatteriesTest, AMinimumIsResizedWhenAsked) {
    ups.RuntimeData.IsMinimumKB = true;
    // 20 minutes: 50 W per battery, 20 kits. 5×4 = 500; 6 + 4×4 = 530; 2×6 + 2×4 = 460; 3×6 + 4 = 490;
    // 4×6 = 520.
    ups.RuntimeData.CustomRequested = 20;
    // false resizes even a count marked as a power minimum.
    ASSERT_TRUE(ResizeBatteries(ups, parameters, false, data));
    EXPECT_EQ(ups.BatteryCabinets.BatteryKits.Quantity, 20);
    EXPECT_EQ(ModelsUsed(ups), (Models{{60, 2}, {40, 2}}));
}

} // namespace
