#include "core/TechnicalData.h"
#include "core/ProductData.h"
#include "core/ResultContext.h"
#include "lang/Languages.h"

#include "NullProductData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kvx {
// Readable failures for whole lists.
void PrintTo(const TTechnicalData& row, std::ostream* out) {
    *out << "(\"" << row.Parameter << "\", \"" << row.Value << "\")";
}
} // namespace kvx

using namespace kvx;

namespace {

constexpr std::int32_t kTower = 1;
constexpr std::int32_t kRack = 2;

constexpr std::int32_t kCabinetId = 10;
constexpr std::int32_t kModuleId = 12;
constexpr std::int32_t kKitId = 21;
constexpr std::int32_t kSmallBatteryCabinetId = 31; // 4 kit slots
constexpr std::int32_t kLargeBatteryCabinetId = 32; // 6 kit slots
constexpr std::int32_t kChargerId = 41;

// W one battery delivers: at 1350 W over 10 batteries per kit, 3 kits (45 W) last 30 minutes, 6 kits
// (22.5 W) an hour and 9 kits (15 W) 90 minutes, the table's longest time.
constexpr const char* kDischargeTable = "10;135|20;67.5|30;45|60;22.5|90;15";

TDataForResults Item(std::int32_t id, std::uint8_t type, const char* code, float weight,
                     const char* dimensions = "") {
    TDataForResults item;
    item.ID = id;
    item.ItemType = type;
    item.MnemonicCode = code;
    item.Description = code;
    item.Weight = weight;
    item.Dimensions = dimensions;
    return item;
}

// Display data of the items the configurations use. The cabinets answer per cabinet type, so a lookup
// for the wrong type finds the tower figures instead of the rack ones.
class ResultsData : public test::NullProductData {
public:
    using Key = std::pair<std::int32_t, std::int32_t>; // item, cabinet type
    std::map<Key, TDataForResults> inverterCabinets;
    std::map<Key, TDataForResults> batteryCabinets;
    std::map<std::int32_t, TDataForResults> modules;
    std::map<std::int32_t, TDataForResults> kits;
    std::map<std::int32_t, TDataForResults> chargers;
    std::map<std::string, std::string> publicCodes;

    bool GetInverterCabinetDataForResults(std::int32_t id, std::int32_t type, TDataForResults& r) override {
        return Find(inverterCabinets, Key{id, type}, r);
    }
    bool GetBatteryCabinetDataForResults(std::int32_t id, std::int32_t type, TDataForResults& r) override {
        return Find(batteryCabinets, Key{id, type}, r);
    }
    bool GetPowerModuleDataForResults(std::int32_t id, TDataForResults& r) override {
        return Find(modules, id, r);
    }
    bool GetKbDataForResults(std::int32_t id, TDataForResults& r) override { return Find(kits, id, r); }
    bool GetBatteryChargerDataForResults(std::int32_t id, TDataForResults& r) override {
        return Find(chargers, id, r);
    }
    bool GetItemCatalogueData(const std::string& internalCode, std::string& publicCode) override {
        const auto it = publicCodes.find(internalCode);
        publicCode = it == publicCodes.end() ? std::string() : it->second;
        return it != publicCodes.end();
    }

private:
    template <typename Map, typename K>
    static bool Find(const Map& map, const K& key, TDataForResults& record) {
        const auto it = map.find(key);
        record = it == map.end() ? TDataForResults() : it->second;
        return it != map.end();
    }
};

class PriceList : public IPriceData {
public:
    std::map<std::string, Currency, std::less<>> prices;
    bool GetPublicPrice(std::string_view publicCode, Currency& price) override {
        const auto it = prices.find(publicCode);
        price = it == prices.end() ? Currency() : it->second;
        return it != prices.end();
    }
};

TBatteryKit Kit(std::int32_t quantity) {
    TBatteryKit kit;
    kit.ID = kKitId;
    kit.Database.Batteries_ID = 100;
    kit.Database.BatteriesPerKb = 10;
    kit.Database.Batteries_Ah = 9.0f;
    kit.Database.MultiplierToKb = 2;
    kit.Database.DischargeString = kDischargeTable;
    kit.Database.Modular = true;
    kit.Quantity = quantity;
    return kit;
}

TBatteryCabinetParent BatteryCabinetModel(std::int32_t id, std::int32_t quantity, std::int32_t minimum = 1) {
    TBatteryCabinetParent model;
    model.ID = id;
    model.KB_MinNumber = minimum;
    model.KB_MaxNumber = id == kLargeBatteryCabinetId ? 6 : 4;
    model.ExtraCB_MaxNumber = 1;
    model.Quantity = quantity;
    return model;
}

// Two parallel cabinets with 2 of 4 modules of 1500 VA / 1350 W each and 3 kits inside, which is their
// minimum. At the search's 3600 W each cabinet carries 1800 W (66.666 % of its 2700 W); the runtime is
// asked for at 75 %, so the batteries deliver 1350 W (the modules lose nothing). Charging: 2 × 5 A.
TUps InsideKitsOnly() {
    TUps ups;
    TInverterCabinet& cabinet = ups.InverterCabinet;
    cabinet.ID = kCabinetId;
    cabinet.Family_ID = 1;
    cabinet.Technology_ID = 5;
    cabinet.PM_Installed = 2;
    cabinet.PM_MaxNumber = 4;
    cabinet.KB_MaxNumber = 3;
    cabinet.MaxBatteryCabinet = 3;
    cabinet.MaxUpsParallel = 4;
    cabinet.Quantity = 2;
    cabinet.PowerModules.ID = kModuleId;
    cabinet.PowerModules.NominalPower_VA = 1500.0f;
    cabinet.PowerModules.NominalPower_W = 1350.0f;
    cabinet.PowerModules.EfficiencyString = "0;1|100;1";
    cabinet.PowerModules.CB_Current = 5.0f;
    cabinet.BatteryKits = Kit(3);
    cabinet.ExtraChargers.ID = kChargerId;
    cabinet.ExtraChargers.NominalCurrent = 8.0f;
    ups.RuntimeData.IsMinimumKB = true;
    ups.RuntimeData.CustomRequested = 30;
    return ups;
}

// The same cabinets with 6 more kits of the same kind in two modular battery cabinets of 4 slots (the last
// one holding 2) and one 8 A charger there: 9 kits last 90 minutes, 8 kits 82.5. The charger fills the
// first cabinet's charger slot together with 4 kits; the second cabinet holds the other 2 kits.
TUps WithBatteryCabinets() {
    TUps ups = InsideKitsOnly();
    ups.RuntimeData.IsMinimumKB = false;
    TBatteryCabinets& cabinets = ups.BatteryCabinets;
    cabinets.Structure = 1;
    cabinets.KB_InLastCabinet = 2;
    cabinets.BatteryKits = Kit(6);
    cabinets.Parents = {BatteryCabinetModel(kSmallBatteryCabinetId, 2)};
    cabinets.ExtraChargers.ID = kChargerId;
    cabinets.ExtraChargers.NominalCurrent = 8.0f;
    cabinets.ExtraChargers.Quantity = 1;
    cabinets.TotalQuantity = 2;
    return ups;
}

TSearchParameters SearchParameters() {
    TSearchParameters parameters;
    parameters.InputCfg.Value = 2;
    parameters.OutputCfg.Value = 3;
    parameters.NominalVoltage.Value = 1;
    parameters.PowerRequested.Value = 3600.0f;
    parameters.PowerRequested.Units = 3;
    parameters.RuntimeRequested.Value = 30;
    parameters.RuntimeRequested.PowerPercent = 75;
    parameters.FreePowerMargin.Value = 10;
    parameters.InverterCabinetType.Value = kRack;
    return parameters;
}

std::vector<std::string> ParameterNames(const TTechnicalDataList& list) {
    std::vector<std::string> names;
    for (const TTechnicalData& row : list) {
        names.push_back(row.Parameter);
    }
    return names;
}

// The values of every row with this parameter, in order.
std::vector<std::string> Values(const TTechnicalDataList& list, const std::string& parameter) {
    std::vector<std::string> values;
    for (const TTechnicalData& row : list) {
        if (row.Parameter == parameter) {
            values.push_back(row.Value);
        }
    }
    return values;
}

std::string Value(const TTechnicalDataList& list, const std::string& parameter) {
    const std::vector<std::string> values = Values(list, parameter);
    return values.size() == 1 ? values.front() : "<" + std::to_string(values.size()) + " rows>";
}

// The rows from the UPS weight on: weights and dimensions.
TTechnicalDataList WeightAndDimensionRows(const TTechnicalDataList& list) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].Parameter == "UPS weight" || list[i].Parameter == "Total weight") {
            return TTechnicalDataList(list.begin() + static_cast<std::ptrdiff_t>(i), list.end());
        }
    }
    return {};
}

class TechnicalDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(languages.LoadLanguageFile(std::string(KVX_CORE_FIXTURES) + "/technical.xml"));
        data.inverterCabinets[{kCabinetId, kRack}] =
            Item(kCabinetId, itInverterCabinet, "CAB-10", 52.5f, "D10 rack");
        data.inverterCabinets[{kCabinetId, kTower}] =
            Item(kCabinetId, itInverterCabinet, "CAB-10", 999.0f, "D10 tower");
        data.batteryCabinets[{kSmallBatteryCabinetId, kRack}] =
            Item(kSmallBatteryCabinetId, itBatteryCabinet, "BC-31", 80.0f, "D31 rack");
        data.batteryCabinets[{kSmallBatteryCabinetId, kTower}] =
            Item(kSmallBatteryCabinetId, itBatteryCabinet, "BC-31", 888.0f, "D31 tower");
        data.batteryCabinets[{kLargeBatteryCabinetId, kRack}] =
            Item(kLargeBatteryCabinetId, itBatteryCabinet, "BC-32", 95.0f, "D32 rack");
        data.modules[kModuleId] = Item(kModuleId, itPowerModule, "PM-12", 6.25f);
        // One kit row: a kit of two rows weighs 12.4 kg.
        data.kits[kKitId] = Item(kKitId, itBatteryKit, "KB-21", 6.2f);
        data.chargers[kChargerId] = Item(kChargerId, itBatteryCharger, "CB-41", 3.5f);
    }

    TResultContext Context() { return TResultContext{data, prices, setup, parameters, languages}; }

    TTechnicalDataList Technical(TUps& ups) {
        TTechnicalDataList list{{"stale", "row"}};
        BuildTechnicalData(ups, list, Context());
        return list;
    }

    TDataForPreview Preview(TUps& ups) {
        TDataForPreview preview;
        preview.sRuntime = "stale";
        preview.cPrice = Currency::FromInt(99);
        BuildPreviewData(ups, preview, Context());
        return preview;
    }

    std::string languageId = "EN";
    TLanguages languages{languageId};
    ResultsData data;
    PriceList priceList;
    IPriceData* prices = &priceList;
    TGlobalSetupData setup;
    TSearchParameters parameters = SearchParameters();
};

TEST_F(TechnicalDataTest, ConfigurationWithBatteryCabinetsHasEveryRowInOrder) {
    TUps ups = WithBatteryCabinets();
    ups.RuntimeData.WithNeededKB = 5;
    ups.RuntimeData.WithoutOneKB = 4;
    ups.RuntimeData.RechargeTime = 1;

    const TTechnicalDataList expected = {
        {"Input phases", "three"},
        {"Output phases", "three in, single out"},
        {"Input voltage", "400 V"},
        {"Output voltage", "230 V from 400 V"},
        {"Nominal power", "6 kVA  /  5.4 kW"},
        {"Load", "66.7 %"},
        {"Power margin", "10 %"},
        {"Runtime load", "2700 W at 75% of request"},
        {"Runtime", "1 h 30 min"},
        // 1350 W × 1.25 over 90 batteries: 18.75 W each, a quarter of the way from 22.5 W (60 min) to 15 W
        // (90 min).
        {"Runtime at end of life", "1 h 15 min"},
        {"Runtime with 1 kit less", "1 h 22 min"},
        {"Kits in last cabinet", "2 of 4"},
        // 9 kits of 9 Ah charged with 2 × 5 A + 8 A: 2 A a kit, 4.5 h, plus a tenth.
        {"Recharge time", "4 h 57 min"},
        {"Power expansion", "up to 6 kVA / 5.4 kW"},
        {"Parallel expansion", "up to 4 in parallel"},
        {"More battery cabinets", "yes"},
        // 52.5 + 2 × 6.25 + 3 × 12.4
        {"UPS weight", "2 x 102.2 kg"},
        // 80 + 4 × 12.4 + 3.5, then 80 + 2 × 12.4
        {"Battery cabinet weight", "2 x 133.1 kg"},
        {"Battery cabinet weight", "2 x 104.8 kg"},
        {"UPS dimensions", "2 x D10 rack"},
        {"Battery cabinet dimensions", "4 x D31 rack"},
    };
    EXPECT_EQ(Technical(ups), expected);
    EXPECT_EQ(ups.RuntimeData.WithNeededKB, 90);
    EXPECT_EQ(ups.RuntimeData.MaxManaged, 90);
    EXPECT_EQ(ups.RuntimeData.WithoutOneKB, 82);
    EXPECT_EQ(ups.RuntimeData.RechargeTime, 297);
}

TEST_F(TechnicalDataTest, ConfigurationWithoutBatteryCabinetsShowsTotalWeightOnly) {
    TUps ups = InsideKitsOnly();
    ups.InverterCabinet.ExtraChargers.Quantity = 1;

    const TTechnicalDataList expected = {
        {"Input phases", "three"},
        {"Output phases", "three in, single out"},
        {"Input voltage", "400 V"},
        {"Output voltage", "230 V from 400 V"},
        {"Nominal power", "6 kVA  /  5.4 kW"},
        {"Load", "66.7 %"},
        {"Power margin", "10 %"},
        {"Runtime load", "2700 W at 75% of request"},
        {"Runtime", "30 min"},
        // 1350 W × 1.25 over 30 batteries: 56.25 W each, half way from 67.5 W (20 min) to 45 W (30 min).
        {"Runtime at end of life", "25 min"},
        // 3 kits charged with 2 × 5 A + 8 A: 6 A a kit, 1.5 h, plus a tenth.
        {"Recharge time", "1 h 39 min"},
        {"Power expansion", "up to 6 kVA / 5.4 kW"},
        {"Parallel expansion", "up to 4 in parallel"},
        {"More battery cabinets", "yes"},
        // 2 × (52.5 + 2 × 6.25 + 3 × 12.4 + 3.5)
        {"Total weight", "211.4 kg"},
        {"UPS dimensions", "2 x D10 rack"},
    };
    EXPECT_EQ(Technical(ups), expected);
    EXPECT_EQ(ups.RuntimeData.WithoutOneKB, -1);
    EXPECT_EQ(ups.RuntimeData.RechargeTime, 99);
}

TEST(PhaseAndVoltageTexts, EveryCodeInBothVoltageFamilies) {
    std::string languageId = "EN";
    TLanguages languages{languageId};
    ASSERT_TRUE(languages.LoadLanguageFile(std::string(KVX_CORE_FIXTURES) + "/technical.xml"));
    const TFormatSettings settings;

    struct PhaseCase {
        std::int32_t code;
        const char* expected;
    };
    const PhaseCase phases[] = {
        {0, "three / single"}, {1, "single"}, {2, "three"}, {3, "three in, single out"}, {4, ""}, {-1, ""},
    };
    for (const PhaseCase& c : phases) {
        EXPECT_EQ(PhaseText(c.code, languages, settings), c.expected) << "code " << c.code;
    }

    struct VoltageCase {
        std::int32_t code;
        bool northAmerican;
        const char* expected;
    };
    const VoltageCase voltages[] = {
        {0, false, "400 V  /  230 V"},
        {0, true, "208 V  /  120 V"},
        {1, false, "230 V"},
        {1, true, "120 V"},
        {2, false, "400 V"},
        {2, true, "208 V"},
        {3, false, "230 V from 400 V"},
        {3, true, "120 V from 208 V"},
        {4, false, ""},
        {4, true, ""},
    };
    for (const VoltageCase& c : voltages) {
        EXPECT_EQ(VoltageText(c.code, c.northAmerican, languages, settings), c.expected)
            << "code " << c.code << (c.northAmerican ? " (North American)" : "");
    }
}

TEST_F(TechnicalDataTest, SinglePhaseInThreePhaseOutOnNorthAmericanVoltage) {
    parameters.InputCfg.Value = 1;
    parameters.OutputCfg.Value = 2;
    parameters.NominalVoltage.Value = 2;
    TUps ups = InsideKitsOnly();
    const TTechnicalDataList list = Technical(ups);
    const TTechnicalDataList head(list.begin(), list.begin() + 4);
    const TTechnicalDataList expected = {
        {"Input phases", "single"},
        {"Output phases", "three"},
        {"Input voltage", "120 V"},
        {"Output voltage", "208 V"},
    };
    EXPECT_EQ(head, expected);
}

TEST_F(TechnicalDataTest, LoadShowsOneDecimalInTheListAndRoundsInThePreview) {
    struct Case {
        float requestW;
        float previewPercent;
        const char* text;
    };
    // One cabinet with one 1000 W module: the request in W over 10 is the load in percent.
    const Case cases[] = {
        {666.66f, 66.7f, "66.7 %"},
        {500.4f, 50.0f, "50.0 %"},
        {250.0f, 25.0f, "25 %"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        parameters.PowerRequested.Value = c.requestW;
        TUps ups = InsideKitsOnly();
        ups.InverterCabinet.Quantity = 1;
        ups.InverterCabinet.PM_Installed = 1;
        ups.InverterCabinet.PowerModules.NominalPower_VA = 1000.0f;
        ups.InverterCabinet.PowerModules.NominalPower_W = 1000.0f;
        EXPECT_EQ(Value(Technical(ups), "Load"), c.text);
        EXPECT_FLOAT_EQ(Preview(ups).iUsagePercent, c.previewPercent);
    }
}

TEST_F(TechnicalDataTest, NominalPowerOfAllParallelCabinets) {
    struct Case {
        std::int32_t modules;
        float moduleVA;
        float moduleW;
        std::int32_t parallel;
        const char* expected;
    };
    const Case cases[] = {
        // 4 × 1500 VA and 4 × 1350 W
        {2, 1500.0f, 1350.0f, 2, "6 kVA  /  5.4 kW"},
        // One cabinet stays below 1000 VA and 1000 W, so the total keeps the small units.
        {1, 600.0f, 540.0f, 2, "1200 VA  /  1080 W"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        TUps ups = InsideKitsOnly();
        ups.InverterCabinet.PM_Installed = c.modules;
        ups.InverterCabinet.PowerModules.NominalPower_VA = c.moduleVA;
        ups.InverterCabinet.PowerModules.NominalPower_W = c.moduleW;
        ups.InverterCabinet.Quantity = c.parallel;
        EXPECT_EQ(Value(Technical(ups), "Nominal power"), c.expected);
        EXPECT_EQ(Preview(ups).sNominalPower, c.expected);
    }
}

TEST_F(TechnicalDataTest, RuntimeLoadAndMarginBySelectorAndUnit) {
    struct Case {
        TConfigurationType selector;
        std::int32_t units;
        float value;
        std::int32_t percent;
        const char* decimalSeparator;
        const char* expected;
    };
    // The cabinets have 2 × 1350 W installed each.
    const Case cases[] = {
        {ctBase, 3, 3600.0f, 75, ".", "2700 W at 75% of request"},
        {ctAdvanced, 2, 6.6f, 70, ",", "4,62 kVA at 70% of request"},
        // Money figures keep four decimals: 407.40711...
        {ctModular, 1, 1234.567f, 33, ".", "407.4071 VA at 33% of request"},
        {ctBase, 4, 5.0f, 100, ".", "5 kW at 100% of request"},
        {ctBase, 0, 40.0f, 50, ".", "20 % at 50% of request"},
        {ctBase, 7, 100.0f, 50, ".", "50  at 50% of request"},
        {ctRuntime, 4, 5.0f, 100, ".", "5 kW at 100% of request"},
        // The runtime selector's W: the whole watts and their share of one cabinet's 2700 W.
        {ctRuntime, 0, 1234.7f, 80, ".", "1234 W = 45.7% of installed"},
        {ctRuntime, 0, 1234.7f, 80, ",", "1234 W = 45,7% of installed"},
        {ctRuntime, 0, 2700.0f, 80, ".", "2700 W = 100% of installed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        setup.ConfigurationType = c.selector;
        setup.FormatSettings.DecimalSeparator = c.decimalSeparator;
        parameters.PowerRequested.Units = c.units;
        parameters.PowerRequested.Value = c.value;
        parameters.RuntimeRequested.PowerPercent = c.percent;
        TUps ups = InsideKitsOnly();
        const TTechnicalDataList list = Technical(ups);
        EXPECT_EQ(Value(list, "Runtime load"), c.expected);
        // The runtime selector asks for no power margin.
        EXPECT_EQ(Values(list, "Power margin").size(), c.selector == ctRuntime ? 0u : 1u);
    }
}

TEST_F(TechnicalDataTest, RuntimeWithOneKitLessAndLastCabinet) {
    struct Case {
        const char* name;
        bool minimum;
        std::int32_t structure;
        std::int32_t inLastCabinet;
        std::vector<TBatteryCabinetParent> models;
        TTechnicalDataList expected; // the rows between the end-of-life runtime and the recharge time
    };
    const Case cases[] = {
        {"minimum kit count", true, 1, 2, {BatteryCabinetModel(kSmallBatteryCabinetId, 2)}, {}},
        {"modular",
         false,
         1,
         2,
         {BatteryCabinetModel(kSmallBatteryCabinetId, 2)},
         {{"Runtime with 1 kit less", "1 h 22 min"}, {"Kits in last cabinet", "2 of 4"}}},
        {"modular, slots of the last model",
         false,
         1,
         3,
         {BatteryCabinetModel(kLargeBatteryCabinetId, 1), BatteryCabinetModel(kSmallBatteryCabinetId, 1)},
         {{"Runtime with 1 kit less", "1 h 22 min"}, {"Kits in last cabinet", "3 of 4"}}},
        {"modular, nothing counted in the last cabinet",
         false,
         1,
         0,
         {BatteryCabinetModel(kSmallBatteryCabinetId, 2)},
         {{"Runtime with 1 kit less", "1 h 22 min"}}},
        // The last cabinet keeps 1 of its 2 kits, at least its minimum.
        {"conventional",
         false,
         2,
         2,
         {BatteryCabinetModel(kSmallBatteryCabinetId, 2)},
         {{"Runtime with 1 cabinet less", "1 h 22 min"}}},
        // The last cabinet and its 2 kits less: 3 inside and 4 outside give 19.3 W a battery, 72.9 minutes.
        {"conventional, the last cabinet at its minimum",
         false,
         2,
         2,
         {BatteryCabinetModel(kSmallBatteryCabinetId, 2, 2)},
         {{"Runtime with 1 cabinet less", "1 h 12 min"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TUps ups = WithBatteryCabinets();
        ups.RuntimeData.IsMinimumKB = c.minimum;
        ups.BatteryCabinets.Structure = c.structure;
        ups.BatteryCabinets.KB_InLastCabinet = c.inLastCabinet;
        ups.BatteryCabinets.Parents = c.models;
        const TTechnicalDataList list = Technical(ups);
        const std::vector<std::string> names = ParameterNames(list);
        const auto runtime = std::find(names.begin(), names.end(), "Runtime at end of life");
        const auto recharge = std::find(names.begin(), names.end(), "Recharge time");
        ASSERT_TRUE(runtime != names.end() && recharge != names.end() && runtime < recharge);
        const TTechnicalDataList between(list.begin() + (runtime - names.begin()) + 1,
                                         list.begin() + (recharge - names.begin()));
        EXPECT_EQ(between, c.expected);
    }
}

// The runtime at end of battery life reads as the runtime does, right after it: the kits then give the
// load's power 1.25 times over, 1687.5 W for the cabinets' 1350 W (truncated like the runtime). Sizing for
// the end of life is said in a row of its own when the search sized the kits.
TEST_F(TechnicalDataTest, EndOfLifeRowsFollowTheRuntime) {
    struct Case {
        const char* name;
        std::int32_t kits; // inside, of 10 batteries each; 0: no kit at all
        const char* efficiency;
        bool sizedForEndOfLife;
        bool useBatteries;
        TTechnicalDataList expected; // the rows from the runtime to the recharge time
    };
    const Case cases[] = {
        // 45 W a battery: 30 min; at end of life 56.25 W, half way from 67.5 W (20 min) to 45 W (30 min).
        {"as sized",
         3,
         "0;1|100;1",
         false,
         true,
         {{"Runtime", "30 min"}, {"Runtime at end of life", "25 min"}}},
        // 33.75 W a battery: half way from 45 W (30 min) to 22.5 W (60 min); at end of life 42.1875 W, an
        // eighth of the way: 33.75 min.
        {"sized for end of life",
         4,
         "0;1|100;1",
         true,
         true,
         {{"Runtime", "45 min"},
          {"Runtime at end of life", "33 min"},
          {"Sized for", "end of life (80 % capacity)"}}},
        // Customer batteries are not sized: the option says nothing about them.
        {"customer batteries",
         4,
         "0;1|100;1",
         true,
         false,
         {{"Runtime", "45 min"}, {"Runtime at end of life", "33 min"}}},
        // 90 % efficient modules draw 1500 W: 50 W a battery, 27.8 min, raised to the 30 asked for; at end
        // of life 62.5 W, 22.2 min, which nothing raises.
        {"losses in the modules",
         3,
         "0;0.9|100;0.9",
         false,
         true,
         {{"Runtime", "30 min"}, {"Runtime at end of life", "22 min"}}},
        // 135 W a battery is the table's 10 minutes; 168.75 W lies beyond its first row.
        {"too much load at end of life",
         1,
         "0;1|100;1",
         false,
         true,
         {{"Runtime", "30 min"}, {"Runtime at end of life", "not computable"}}},
        // 7.5 W and 9.375 W a battery both last longer than the table's 90 minutes.
        {"beyond the table",
         18,
         "0;1|100;1",
         false,
         true,
         {{"Runtime", "over 1 h 30 min"}, {"Runtime at end of life", "over 1 h 30 min"}}},
        {"no kit",
         0,
         "0;1|100;1",
         false,
         true,
         {{"Runtime", "not computable"}, {"Runtime at end of life", "not available"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TUps ups = InsideKitsOnly();
        ups.InverterCabinet.BatteryKits = c.kits > 0 ? Kit(c.kits) : TBatteryKit();
        ups.InverterCabinet.PowerModules.EfficiencyString = c.efficiency;
        parameters.SizeForEndOfLife.Value = c.sizedForEndOfLife;
        parameters.UseBatteries.Value = c.useBatteries;
        const TTechnicalDataList list = Technical(ups);
        const std::vector<std::string> names = ParameterNames(list);
        const auto runtime = std::find(names.begin(), names.end(), "Runtime");
        const auto recharge = std::find(names.begin(), names.end(), "Recharge time");
        ASSERT_TRUE(runtime != names.end() && recharge != names.end() && runtime < recharge);
        EXPECT_EQ(TTechnicalDataList(list.begin() + (runtime - names.begin()),
                                     list.begin() + (recharge - names.begin())),
                  c.expected);
    }
}

// Without a kit left there is no runtime to compute; it is not a load the kits cannot carry.
TEST_F(TechnicalDataTest, RuntimeWithOneKitLessWhenNoKitWouldBeLeft) {
    TUps ups = WithBatteryCabinets();
    ups.InverterCabinet.BatteryKits = TBatteryKit();
    ups.BatteryCabinets.Structure = 2;
    ups.BatteryCabinets.BatteryKits = Kit(2);
    ups.BatteryCabinets.Parents = {BatteryCabinetModel(kSmallBatteryCabinetId, 1, 2)};
    ups.BatteryCabinets.TotalQuantity = 1;
    EXPECT_EQ(Value(Technical(ups), "Runtime with 1 cabinet less"), "not available");
    EXPECT_EQ(ups.RuntimeData.WithoutOneKB, -1);

    // Above its minimum the cabinet gives up one kit: 1350 W on the 10 batteries left, 10 minutes.
    ups.BatteryCabinets.Parents = {BatteryCabinetModel(kSmallBatteryCabinetId, 1, 1)};
    EXPECT_EQ(Value(Technical(ups), "Runtime with 1 cabinet less"), "10 min");
}

TEST_F(TechnicalDataTest, RechargeTimeForms) {
    struct Case {
        float moduleCurrent;
        std::int32_t extraChargers;
        std::int32_t minutes;
        const char* text;
    };
    // 3 kits of 9 Ah, 2 modules; an extra charger gives 8 A.
    const Case cases[] = {
        {5.0f, 0, 178, "2 h 58 min"}, // 10 A: 2.7 h + a tenth
        {5.0f, 1, 99, "1 h 39 min"},  // 18 A: 1.5 h + a tenth
        {20.0f, 0, 45, "45 min"},     // 40 A: 0.675 h + a tenth = 44.55 min
        {7.425f, 0, 120, "2 h"},      // 14.85 A: 1.818 h + a tenth
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TUps ups = InsideKitsOnly();
        ups.InverterCabinet.PowerModules.CB_Current = c.moduleCurrent;
        ups.InverterCabinet.ExtraChargers.Quantity = c.extraChargers;
        EXPECT_EQ(Value(Technical(ups), "Recharge time"), c.text);
        EXPECT_EQ(ups.RuntimeData.RechargeTime, c.minutes);
    }
}

TEST_F(TechnicalDataTest, ExpansionRowsBothWays) {
    struct Case {
        const char* name;
        std::int32_t modules;
        std::int32_t slots;
        float moduleVA;
        float moduleW;
        std::int32_t parallel;
        std::int32_t maxParallel;
        std::int32_t maxBatteryCabinets; // the configuration has 2
        const char* power;
        const char* parallelText;
        const char* batteryCabinets;
    };
    const Case cases[] = {
        {"room everywhere", 2, 4, 1500.0f, 1350.0f, 2, 4, 3, "up to 6 kVA / 5.4 kW", "up to 4 in parallel",
         "yes"},
        {"fractional kilo units", 2, 3, 1500.0f, 1350.0f, 2, 3, 3, "up to 4.5 kVA / 4.05 kW",
         "up to 3 in parallel", "yes"},
        // Always in kilo units, even below 1000.
        {"small modules", 1, 2, 300.0f, 270.0f, 1, 2, 3, "up to 0.6 kVA / 0.54 kW", "up to 2 in parallel",
         "yes"},
        {"full", 4, 4, 1500.0f, 1350.0f, 2, 2, 2, "no", "no", "no"},
        {"no parallel operation", 4, 4, 1500.0f, 1350.0f, 1, 0, 1, "no", "no", "no"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TUps ups = WithBatteryCabinets();
        TInverterCabinet& cabinet = ups.InverterCabinet;
        cabinet.PM_Installed = c.modules;
        cabinet.PM_MaxNumber = c.slots;
        cabinet.PowerModules.NominalPower_VA = c.moduleVA;
        cabinet.PowerModules.NominalPower_W = c.moduleW;
        cabinet.Quantity = c.parallel;
        cabinet.MaxUpsParallel = c.maxParallel;
        cabinet.MaxBatteryCabinet = c.maxBatteryCabinets;
        const TTechnicalDataList list = Technical(ups);
        EXPECT_EQ(Value(list, "Power expansion"), c.power);
        EXPECT_EQ(Value(list, "Parallel expansion"), c.parallelText);
        EXPECT_EQ(Value(list, "More battery cabinets"), c.batteryCabinets);
    }
}

TEST_F(TechnicalDataTest, TotalWeightIsRoundedBeforeTheParallelCabinetsCount) {
    struct Case {
        float moduleWeight;
        std::int32_t insideChargers;
        const char* decimalSeparator;
        const char* expected;
    };
    // 52.5 kg cabinet, 2 modules, 3 kits of 12.4 kg, a 3.5 kg charger; 2 cabinets in parallel.
    const Case cases[] = {
        {6.25f, 1, ".", "211.4 kg"},                              // 105.7
        {6.26f, 1, ".", "211.4 kg"},                              // 105.72 shows as 105.7
        {6.25f, 1, ",", "211,4 kg"}, {6.25f, 0, ".", "204.4 kg"}, // 102.2
        {6.4f, 1, ".", "212 kg"},                                 // 106.0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        data.modules[kModuleId].Weight = c.moduleWeight;
        setup.FormatSettings.DecimalSeparator = c.decimalSeparator;
        TUps ups = InsideKitsOnly();
        ups.InverterCabinet.ExtraChargers.Quantity = c.insideChargers;
        const TTechnicalDataList rows = WeightAndDimensionRows(Technical(ups));
        const TTechnicalDataList expected = {{"Total weight", c.expected},
                                             {"UPS dimensions", "2 x D10 rack"}};
        EXPECT_EQ(rows, expected);
    }
}

TEST_F(TechnicalDataTest, WeightsAndDimensionsOfOneBatteryCabinetGroup) {
    TUps ups = WithBatteryCabinets();
    // 8 kits fill both cabinets; no chargers.
    ups.BatteryCabinets.BatteryKits.Quantity = 8;
    ups.BatteryCabinets.KB_InLastCabinet = 4;
    ups.BatteryCabinets.ExtraChargers.Quantity = 0;
    const TTechnicalDataList expected = {
        {"UPS weight", "2 x 102.2 kg"},
        {"Battery cabinet weight", "4 x 129.6 kg"}, // (2 × 80 + 8 × 12.4) / 2
        {"UPS dimensions", "2 x D10 rack"},
        {"Battery cabinet dimensions", "4 x D31 rack"},
    };
    EXPECT_EQ(WeightAndDimensionRows(Technical(ups)), expected);
}

TEST_F(TechnicalDataTest, DimensionsMergeTheGroupsOfOneModel) {
    TUps ups = WithBatteryCabinets();
    // 12 kits: the 6-slot cabinet is full, then one full and one half-full 4-slot cabinet.
    ups.BatteryCabinets.BatteryKits.Quantity = 12;
    ups.BatteryCabinets.Parents = {BatteryCabinetModel(kLargeBatteryCabinetId, 1),
                                   BatteryCabinetModel(kSmallBatteryCabinetId, 2)};
    ups.BatteryCabinets.TotalQuantity = 3;
    ups.BatteryCabinets.ExtraChargers.Quantity = 0;
    const TTechnicalDataList expected = {
        {"UPS weight", "2 x 102.2 kg"},
        {"Battery cabinet weight", "2 x 169.4 kg"}, // 95 + 6 × 12.4
        {"Battery cabinet weight", "2 x 129.6 kg"}, // 80 + 4 × 12.4
        {"Battery cabinet weight", "2 x 104.8 kg"}, // 80 + 2 × 12.4
        {"UPS dimensions", "2 x D10 rack"},
        {"Battery cabinet dimensions", "2 x D32 rack"},
        {"Battery cabinet dimensions", "4 x D31 rack"},
    };
    EXPECT_EQ(WeightAndDimensionRows(Technical(ups)), expected);
}

// A search for either cabinet form shows each cabinet's tower size, or its rack size when it has no tower
// form.
TEST_F(TechnicalDataTest, AnyCabinetFormShowsTowerOrTheOnlyForm) {
    TUps ups = WithBatteryCabinets();
    ups.BatteryCabinets.BatteryKits.Quantity = 12;
    ups.BatteryCabinets.Parents = {BatteryCabinetModel(kLargeBatteryCabinetId, 1),
                                   BatteryCabinetModel(kSmallBatteryCabinetId, 2)};
    ups.BatteryCabinets.TotalQuantity = 3;
    ups.BatteryCabinets.ExtraChargers.Quantity = 0;
    parameters.InverterCabinetType.Value = 0;
    const TTechnicalDataList list = Technical(ups);
    EXPECT_EQ(Values(list, "UPS dimensions"), std::vector<std::string>{"2 x D10 tower"});
    EXPECT_EQ(Values(list, "Battery cabinet dimensions"),
              (std::vector<std::string>{"2 x D32 rack", "4 x D31 tower"}));
}

// The product data write sizes with the English letters; each language has its own.
TEST_F(TechnicalDataTest, DimensionsTakeTheLettersOfTheLanguage) {
    struct Case {
        const char* written;
        const char* shown;
    };
    const Case cases[] = {
        {"W 600 × D 950 × H 2000 mm", "L 600 × P 950 × H 2000 mm"},
        {"  W 88 x D 480 X H 438 mm ", "L 88 × P 480 × H 438 mm"},
        {"W 1,200 × D 1.000 × H 2000", "L 1,200 × P 1.000 × H 2000"},
        // Anything else is shown as written.
        {"600 × 950 × 2000 mm", "600 × 950 × 2000 mm"},
        {"D 950 × W 600 × H 2000 mm", "D 950 × W 600 × H 2000 mm"},
        {"D10 rack", "D10 rack"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LocalDimensions(c.written, languages, setup.FormatSettings), c.shown) << c.written;
    }
    std::string otherLanguage = "XX";
    const TLanguages without{otherLanguage};
    EXPECT_EQ(LocalDimensions("W 600 × D 950 × H 2000 mm", without, setup.FormatSettings),
              "W 600 × D 950 × H 2000 mm");

    // Both the UPS and the battery cabinets' sizes in the technical data.
    data.inverterCabinets[{kCabinetId, kRack}].Dimensions = "W 440 × D 600 × H 130 mm";
    data.batteryCabinets[{kSmallBatteryCabinetId, kRack}].Dimensions = "W 600 × D 800 × H 1600 mm";
    TUps ups = WithBatteryCabinets();
    const TTechnicalDataList list = Technical(ups);
    EXPECT_EQ(Value(list, "UPS dimensions"), "2 x L 440 × P 600 × H 130 mm");
    EXPECT_EQ(Value(list, "Battery cabinet dimensions"), "4 x L 600 × P 800 × H 1600 mm");
}

TEST_F(TechnicalDataTest, PreviewTechnologyAndStructure) {
    struct Case {
        std::int32_t technology;
        const char* technologyText;
        const char* structure;
    };
    const Case cases[] = {
        {1, "Line-interactive", "Conventional"},
        {2, "Line-interactive", "Conventional"},
        {3, "On-line", "Conventional"},
        {4, "On-line", "Conventional"},
        {5, "On-line", "Modular"},
        {6, "On-line", "Modular"},
        {0, "", ""},
        {7, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.technology);
        TUps ups = InsideKitsOnly();
        ups.InverterCabinet.Technology_ID = c.technology;
        const TDataForPreview preview = Preview(ups);
        EXPECT_EQ(preview.sTechnology, c.technologyText);
        EXPECT_EQ(preview.sStructure, c.structure);
    }
}

TEST_F(TechnicalDataTest, PreviewOfConfigurationWithBatteryCabinets) {
    data.publicCodes = {
        {"CAB-10", "P-CAB"}, {"PM-12", "P-PM"}, {"BC-31", "P-BC"}, {"KB-21", "P-KB"}, {"CB-41", "P-CB"}};
    priceList.prices = {{"P-CAB", Currency::FromRaw(10005000)}, // 1000.50
                        {"P-PM", Currency::FromRaw(2502500)},   // 250.25
                        {"P-BC", Currency::FromRaw(4001000)},   // 400.10
                        {"P-KB", Currency::FromRaw(499900)},    // 49.99
                        {"P-CB", Currency::FromRaw(1200500)}};  // 120.05
    setup.Database.Pricelist.IsValid = true;
    TUps ups = WithBatteryCabinets();
    ups.RuntimeData.WithNeededKB = 5;

    const TDataForPreview preview = Preview(ups);
    EXPECT_EQ(preview.sTechnology, "On-line");
    EXPECT_EQ(preview.sStructure, "Modular");
    EXPECT_EQ(preview.sNominalPower, "6 kVA  /  5.4 kW");
    EXPECT_FLOAT_EQ(preview.iUsagePercent, 66.7f);
    EXPECT_EQ(preview.sRuntime, "1h30");
    EXPECT_EQ(ups.RuntimeData.WithNeededKB, 90);
    // 2 cabinets, 4 modules, 4 battery cabinets, (3 + 6) × 2 kits of 2 rows, 2 chargers:
    // 2001 + 1001 + 1600.4 + 1799.64 + 240.1
    EXPECT_EQ(preview.cPrice, Currency::FromRaw(66421400));
}

TEST_F(TechnicalDataTest, PreviewWithoutPriceListCostsNothing) {
    data.publicCodes = {{"CAB-10", "P-CAB"}};
    priceList.prices = {{"P-CAB", Currency::FromRaw(10005000)}};
    setup.Database.Pricelist.IsValid = true;
    prices = nullptr;
    TUps ups = InsideKitsOnly();
    const TDataForPreview preview = Preview(ups);
    EXPECT_EQ(preview.cPrice, Currency());
    EXPECT_EQ(preview.sRuntime, "30 min");
}

} // namespace

// The cabinets as a whole: every cabinet of every UPS in parallel counted, the weights the rows show summed,
// and the floor they cover from sizes in mm; a size in other units or none at all gives no floor rather
// than a wrong one.
TEST_F(TechnicalDataTest, CabinetTotalsCountWeighAndMeasureEveryCabinet) {
    TUps alone = InsideKitsOnly();
    const TCabinetTotals inside = CabinetTotals(alone, Context());
    EXPECT_EQ(inside.Cabinets, 2);
    EXPECT_EQ(TotalWeightText(inside.WeightKg, Context()), Value(Technical(alone), "Total weight"));

    struct Case {
        const char* cabinet;
        const char* small;
        const char* large;
        std::optional<double> footprint; // m²
    };
    const Case cases[] = {
        // 2 × 0.264 + 2 × 0.8 + 4 × 0.48
        {"W 440 × D 600 × H 130 mm", "W 600 × D 800 × H 1600 mm", "W 800x D 1000 x H 2000 mm", 4.048},
        {"W 440.5 × D 600 × H 130 mm", "W 600 × D 800 × H 1600 mm", "W 800 × D 1000 × H 2000 mm", 4.0486},
        {"W 440 × D 600 × H 130 mm", "W 60 × D 80 × H 160 cm", "W 800 × D 1000 × H 2000 mm", std::nullopt},
        {"W 440 × D 600 × H 130 mm", "", "W 800 × D 1000 × H 2000 mm", std::nullopt},
        {"W 440,5 × D 600 × H 130 mm", "W 600 × D 800 × H 1600 mm", "W 800 × D 1000 × H 2000 mm",
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cabinet) + " / " + c.small + " / " + c.large);
        data.inverterCabinets[{kCabinetId, kRack}].Dimensions = c.cabinet;
        data.batteryCabinets[{kSmallBatteryCabinetId, kRack}].Dimensions = c.small;
        data.batteryCabinets[{kLargeBatteryCabinetId, kRack}].Dimensions = c.large;
        TUps ups = WithBatteryCabinets();
        ups.BatteryCabinets.BatteryKits.Quantity = 12;
        ups.BatteryCabinets.Parents = {BatteryCabinetModel(kLargeBatteryCabinetId, 1),
                                       BatteryCabinetModel(kSmallBatteryCabinetId, 2)};
        ups.BatteryCabinets.TotalQuantity = 3;
        ups.BatteryCabinets.ExtraChargers.Quantity = 0;
        const TCabinetTotals totals = CabinetTotals(ups, Context());
        EXPECT_EQ(totals.Cabinets, 8);
        EXPECT_NEAR(totals.WeightKg, 2 * 102.2 + 2 * 169.4 + 2 * 129.6 + 2 * 104.8, 1e-3);
        ASSERT_EQ(totals.FootprintM2.has_value(), c.footprint.has_value());
        if (c.footprint) {
            EXPECT_NEAR(*totals.FootprintM2, *c.footprint, 1e-9);
        }
    }
}
