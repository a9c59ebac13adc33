/*
 * Tests for turning search candidates into shown results. The tests check which configurations
 * count as duplicates, how CompareConfigurations ranks them, how PickNextResult chooses the next
 * result from the candidates, and how RankAndPickResults combines removing duplicates, ranking and
 * picking. Each picked result then has its accessories loaded, by filtering the inverter cabinets
 * on the result's cabinet ID. The last tests follow LoadAccessories from an inverter-cabinet row
 * to the accessory lists, and through BuildComponentsList to the bill of materials. Config, Kit
 * and WithBatteryCabinets set only the fields these rules read, and two NullProductData doubles
 * record the calls made to them.
 */
#include "core/Results.h"
#include "core/BillOfMaterials.h"

#include "NullProductData.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

using namespace kvx;

namespace {

// A configuration with the fields the ranking looks at; `name` travels in ModelName, which no rule
// compares, so a test can tell which of two equal configurations survived.
TUps Config(const char* name, std::int32_t family, float price) {
    // Cabinet ID 7 is the one the AccessoryData row answers to. The cabinet has one of four module
    // slots filled, with modules of 1000 W, and technology 5, which the records tests classify as
    // on-line and modular.
    TUps ups;
    ups.ModelName = name;
    ups.InverterCabinet.ID = 7;
    ups.InverterCabinet.Family_ID = family;
    ups.InverterCabinet.Technology_ID = 5;
    ups.InverterCabinet.PM_Installed = 1;
    ups.InverterCabinet.PM_MaxNumber = 4;
    ups.InverterCabinet.PowerModules.ID = 20;
    ups.InverterCabinet.PowerModules.NominalPower_W = 1000;
    ups.RefPrice = price;
    return ups;
}

// Capacity in the tests below works out as quantity times Batteries_Ah, as in 4 × 7.2 = 28.8.
TBatteryKit Kit(std::int32_t id, std::int32_t quantity, float ah) {
    TBatteryKit kit;
    kit.ID = id;
    kit.Quantity = quantity;
    kit.Database.Batteries_Ah = ah;
    kit.Database.MultiplierToKb = 1;
    return kit;
}

// A configuration with two battery-cabinet models outside.
TUps WithBatteryCabinets() {
    // Two inside kits; outside, three battery cabinets split between two parent models, which hold
    // ten kits of 9 Ah.
    TUps ups = Config("first", 1, 100);
    ups.InverterCabinet.BatteryKits = Kit(30, 2, 9);
    ups.BatteryCabinets.TotalQuantity = 3;
    ups.BatteryCabinets.BatteryKits = Kit(30, 10, 9);
    ups.BatteryCabinets.Parents = {{40, 0, 4, 0, 2, 400}, {41, 0, 2, 0, 1, 300}};
    return ups;
}

// Model names in list order, so a test can see which configurations survived and in what order.
std::vector<std::string> Names(const std::vector<TUps>& list) {
    std::vector<std::string> names;
    for (const TUps& ups : list) {
        names.push_back(ups.ModelName);
    }
    return names;
}

// Each case changes a fresh copy named "second". When the two count as duplicates only "first" is
// left, so the earlier entry is always the one kept.
TEST(ResultsDuplicates, WhatMakesTwoConfigurationsEqual) {
    struct Case {
        const char* name;
        std::function<void(TUps&)> change;
        bool duplicate;
    };
    const Case cases[] = {
        {"models generated in the other order",
         [](TUps& u) { std::swap(u.BatteryCabinets.Parents[0], u.BatteryCabinets.Parents[1]); }, true},
        {"figures no rule looks at",
         [](TUps& u) {
             u.RefPrice = 1;
             u.RuntimeData.WithNeededKB = 99;
             u.InverterCabinet.BatteryKits.Quantity = 5;
         },
         true},
        {"other cabinet", [](TUps& u) { u.InverterCabinet.ID = 8; }, false},
        {"other parallel count", [](TUps& u) { u.InverterCabinet.Quantity = 2; }, false},
        {"other module", [](TUps& u) { u.InverterCabinet.PowerModules.ID = 21; }, false},
        {"other module count", [](TUps& u) { u.InverterCabinet.PM_Installed = 2; }, false},
        {"other inside kit", [](TUps& u) { u.InverterCabinet.BatteryKits.ID = 31; }, false},
        {"other cabinet count", [](TUps& u) { u.BatteryCabinets.TotalQuantity = 4; }, false},
        {"other outside kit", [](TUps& u) { u.BatteryCabinets.BatteryKits.ID = 31; }, false},
        {"other outside kit count", [](TUps& u) { u.BatteryCabinets.BatteryKits.Quantity = 12; }, false},
        {"other model quantity", [](TUps& u) { u.BatteryCabinets.Parents[1].Quantity = 2; }, false},
        {"one model less", [](TUps& u) { u.BatteryCabinets.Parents.pop_back(); }, false},
        {"battery cabinets on one side only", [](TUps& u) { u.BatteryCabinets = TBatteryCabinets(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built again for each case, so no change carries over into the next case.
        TUps second = WithBatteryCabinets();
        second.ModelName = "second";
        c.change(second);
        std::vector<TUps> list{WithBatteryCabinets(), second};
        RemoveDuplicateConfigurations(list);
        const std::vector<std::string> expected =
            c.duplicate ? std::vector<std::string>{"first"} : std::vector<std::string>{"first", "second"};
        EXPECT_EQ(Names(list), expected);
    }
}

// Neither configuration has a battery-cabinet count, so the outside kits of one and the parent
// model of the other are ignored, and the two count as equal.
TEST(ResultsDuplicates, OutsideBatteriesCountOnlyWhenThereAreBatteryCabinets) {
    TUps first = Config("first", 1, 100);
    TUps second = Config("second", 1, 100);
    first.BatteryCabinets.BatteryKits = Kit(30, 4, 9);
    second.BatteryCabinets.Parents = {{40, 0, 4, 0, 1, 400}};
    std::vector<TUps> list{first, second};
    RemoveDuplicateConfigurations(list);
    EXPECT_EQ(Names(list), std::vector<std::string>{"first"});
}

// a, b and d are equal, so b and d go; c and its renamed copy e are equal, so e goes. The
// survivors keep their first positions: a, then c.
TEST(ResultsDuplicates, EveryLaterCopyGoesAndOrderIsKept) {
    TUps other = Config("c", 1, 100);
    other.InverterCabinet.ID = 8;
    std::vector<TUps> list{Config("a", 1, 100), Config("b", 1, 100), other, Config("d", 1, 100), other};
    list[4].ModelName = "e";
    RemoveDuplicateConfigurations(list);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"a", "c"}));
}

// A kit with quantity 0 adds nothing. An outside kit with ID -2 is left out, leaving 4 × 7.2 =
// 28.8 from the inside kit.
TEST(ResultsRanking, TotalKitCapacityCountsKitsThatExist) {
    TUps ups = Config("x", 1, 100);
    ups.InverterCabinet.BatteryKits = Kit(30, 4, 7.2f);
    ups.BatteryCabinets.BatteryKits = Kit(31, 10, 9);
    EXPECT_FLOAT_EQ(TotalKitCapacity(ups), 118.8f); // 4 × 7.2 + 10 × 9
    ups.BatteryCabinets.BatteryKits.ID = -2;
    EXPECT_FLOAT_EQ(TotalKitCapacity(ups), 28.8f);
    ups.InverterCabinet.BatteryKits.Quantity = 0;
    EXPECT_FLOAT_EQ(TotalKitCapacity(ups), 0.0f);
}

TEST(ResultsRanking, EqualPricesFallBackToCabinetPowerThenKitCapacityThenTechnology) {
    struct Case {
        const char* name;
        std::function<void(TUps&)> changeB;
        int expected; // Compare(A, B)
    };
    // A negative result means the first argument ranks first. At equal price, the smaller power of
    // one cabinet ranks first, then the smaller total kit capacity, then the lower technology id.
    const Case cases[] = {
        {"all equal", [](TUps&) {}, 0},
        {"cheaper wins whatever the power",
         [](TUps& b) {
             b.RefPrice = 99.5f;
             b.InverterCabinet.PM_Installed = 4;
         },
         1},
        // One cabinet's power: three cabinets of 1000 W rank before one of 1500 W.
        {"power of one cabinet, not of the parallel set",
         [](TUps& b) {
             b.InverterCabinet.Quantity = 1;
             b.InverterCabinet.PowerModules.NominalPower_W = 1500;
         },
         -1},
        {"two modules of 600 W give more than one of 1000 W",
         [](TUps& b) {
             b.InverterCabinet.PM_Installed = 2;
             b.InverterCabinet.PowerModules.NominalPower_W = 600;
         },
         -1},
        {"then the kit capacity", [](TUps& b) { b.BatteryCabinets.BatteryKits = Kit(30, 1, 9); }, -1},
        {"kit capacity ahead of technology",
         [](TUps& b) {
             b.InverterCabinet.BatteryKits = Kit(30, 2, 7);
             b.InverterCabinet.Technology_ID = 9;
         },
         1},
        {"then the technology", [](TUps& b) { b.InverterCabinet.Technology_ID = 3; }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TUps a = Config("a", 1, 100);
        // Three parallel cabinets of 1000 W each, with inside kits of 2 × 7.2 = 14.4 Ah; b starts
        // as an exact copy and each case changes only b.
        a.InverterCabinet.Quantity = 3;
        a.InverterCabinet.BatteryKits = Kit(30, 2, 7.2f);
        TUps b = a;
        c.changeB(b);
        EXPECT_EQ(CompareConfigurations(a, b), c.expected);
        // Swapping the arguments must negate the result, so the ranking is consistent in both
        // directions.
        EXPECT_EQ(CompareConfigurations(b, a), -c.expected);
    }
}

TEST(ResultsPicking, EmptyAndSingleCandidateLists) {
    // With no candidates nothing is picked and the results are left untouched.
    std::vector<TUps> candidates;
    std::vector<TUps> results{Config("r", 1, 1)};
    TSearchParameters parameters;
    EXPECT_FALSE(PickNextResult(candidates, results, parameters));
    EXPECT_EQ(results.size(), 1u);

    // A lone candidate is taken even though its family is shown already and it satisfies nothing strict.
    candidates.push_back(Config("only", 1, 5));
    EXPECT_TRUE(PickNextResult(candidates, results, parameters));
    EXPECT_TRUE(candidates.empty());
    EXPECT_EQ(Names(results), (std::vector<std::string>{"r", "only"}));
}

TEST(ResultsPicking, OrderOfPreference) {
    struct Candidate {
        std::int32_t family;
        std::int32_t modules; // of 4 slots
    };
    struct Case {
        const char* name;
        std::vector<std::int32_t> resultFamilies;
        std::vector<Candidate> candidates;
        bool powerScalability;
        std::int32_t output;
        std::size_t picked;
    };
    // Read together, the cases give this order. A strict candidate comes first, preferring a new
    // family to a shown one; a full cabinet is strict, and under power scalability or output 1
    // every candidate is strict. Without any strict candidate, the first new family is picked,
    // otherwise the first candidate. "picked" is the index into the candidates.
    const Case cases[] = {
        {"new family and full beats an earlier new family", {1}, {{2, 1}, {3, 4}}, false, 2, 1},
        {"a shown family that is full beats a new one that is not", {1}, {{2, 1}, {1, 4}}, false, 2, 1},
        {"more modules than slots is full for a new family", {1}, {{2, 1}, {3, 5}}, false, 2, 1},
        {"but not for a shown family", {1}, {{2, 1}, {1, 5}}, false, 2, 0},
        {"nothing strict: the first new family", {1}, {{1, 1}, {1, 1}, {2, 1}}, false, 2, 2},
        {"nothing strict and nothing new: the first", {1, 2}, {{2, 1}, {1, 1}}, false, 2, 0},
        {"power scalability makes every candidate strict", {1}, {{1, 1}, {2, 1}}, true, 2, 1},
        {"so does single-phase output", {1}, {{1, 1}, {2, 1}}, false, 1, 1},
        {"with no results every family is new", {}, {{1, 1}, {2, 4}}, false, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<TUps> results;
        for (std::int32_t family : c.resultFamilies) {
            results.push_back(Config("result", family, 1));
        }
        std::vector<TUps> candidates;
        for (std::size_t i = 0; i < c.candidates.size(); ++i) {
            TUps ups = Config(std::to_string(i).c_str(), c.candidates[i].family, 10);
            ups.InverterCabinet.PM_Installed = c.candidates[i].modules;
            candidates.push_back(ups);
        }
        TSearchParameters parameters;
        // The bool is stored as the scalability value, and output 2 leaves strictness to how full
        // the cabinet is.
        parameters.Scalability.Power.Value = c.powerScalability;
        parameters.OutputCfg.Value = c.output;

        ASSERT_TRUE(PickNextResult(candidates, results, parameters));
        EXPECT_EQ(results.back().ModelName, std::to_string(c.picked));
        // The picked candidate leaves the candidate list, so each call moves exactly one
        // configuration.
        EXPECT_EQ(candidates.size(), c.candidates.size() - 1);
    }
}

// Records which cabinets had their accessories loaded; offers none.
class CountingData : public test::NullProductData {
public:
    // Filter conditions in call order, one for each result whose accessories were loaded.
    // Returning 0 matches no cabinet, so no accessories load.
    std::vector<std::string> filtered;
    std::int32_t ApplyFilterToInverterCabinets(const std::string&, const std::string& condition) override {
        filtered.push_back(condition);
        return 0;
    }
};

TEST(ResultsPicking, CheapestThenVarietyThenRankingOrder) {
    // Four configurations of family 1 that rank before one of family 2, none strict; given shuffled and
    // with a copy of the cheapest, so that duplicates and sorting both matter.
    const auto make = [] {
        std::vector<TUps> candidates{Config("A3", 1, 300), Config("B", 2, 500), Config("A1", 1, 100),
                                     Config("A4", 1, 400), Config("A2", 1, 200)};
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            // The index becomes the cabinet ID, so only the copy added below duplicates another
            // entry, and each ID shows up as a recorded filter condition.
            candidates[i].InverterCabinet.ID = static_cast<std::int32_t>(i); // none equal to another
        }
        TUps copy = candidates[2];
        copy.ModelName = "A1 again";
        copy.RefPrice = 50; // would rank first if it survived
        candidates.push_back(copy);
        return candidates;
    };
    TSearchParameters parameters;
    parameters.OutputCfg.Value = 2;

    {
        SCOPED_TRACE("normal");
        std::vector<TUps> candidates = make();
        // The stale family-9 result must be gone afterwards, so the call replaces earlier results
        // instead of adding to them.
        std::vector<TUps> results{Config("stale", 9, 1)};
        CountingData data;
        RankAndPickResults(candidates, results, parameters, false, data);
        // A1 comes first as the cheapest once its cheaper copy is dropped as a duplicate. A2
        // follows, then B for a new family, and the list stops at three. The filters record
        // cabinet IDs 2, 4 and 1, which are A1, A2 and B.
        EXPECT_EQ(Names(results), (std::vector<std::string>{"A1", "A2", "B"}));
        EXPECT_TRUE(candidates.empty());
        EXPECT_EQ(data.filtered, (std::vector<std::string>{"2", "4", "1"}));
    }
    {
        SCOPED_TRACE("debug mode");
        std::vector<TUps> candidates = make();
        std::vector<TUps> results;
        CountingData data;
        RankAndPickResults(candidates, results, parameters, true, data);
        // Debug mode keeps every candidate: the same first three, then the rest in ranking order,
        // and accessories load for all five.
        EXPECT_EQ(Names(results), (std::vector<std::string>{"A1", "A2", "B", "A3", "A4"}));
        EXPECT_TRUE(candidates.empty());
        EXPECT_EQ(data.filtered.size(), 5u);
    }
    {
        SCOPED_TRACE("fewer than three");
        std::vector<TUps> candidates{Config("A2", 1, 200), Config("A1", 1, 100)};
        candidates[0].InverterCabinet.ID = 1;
        std::vector<TUps> results;
        CountingData data;
        RankAndPickResults(candidates, results, parameters, false, data);
        EXPECT_EQ(Names(results), (std::vector<std::string>{"A1", "A2"}));
        candidates.clear();
        // An empty candidate list ends with an empty result list, even when results were there
        // before.
        RankAndPickResults(candidates, results, parameters, false, data);
        EXPECT_TRUE(results.empty());
    }
}

// One inverter-cabinet row with accessory columns, and a catalogue that sells everything but item 99.
class AccessoryData : public test::NullProductData {
public:
    // The hardware column gives id;maximum pairs, including one that is not a number, one for item
    // 99 that the catalogue drops, and one with no maximum. The management column holds an empty
    // value, and the services column a single pair.
    AccessoryData() {
        const std::vector<std::string> names{"ID", "HardwareAccessories", "ManagementAccessories",
                                             "ServiceAccessories"};
        row = TRecord(std::make_shared<const TColumns>(names),
                      {TValue{std::int64_t{7}}, TValue{std::string("11;2|12;0|x;3|99;1|13")}, TValue{},
                       TValue{std::string("31;1")}});
    }

    TRecord row;
    std::vector<std::string> filters;
    bool filterOn = false;
    std::vector<TAccessoryType> checked;

    std::int32_t ApplyFilterToInverterCabinets(const std::string& field,
                                               const std::string& condition) override {
        filters.push_back(field + "=" + condition);
        // Only the row's own ID, 7, matches, giving one row; any other condition gives none.
        filterOn = condition == "7";
        return filterOn ? 1 : 0;
    }
    void RemoveFilterFromInverterCabinets() override { filterOn = false; }
    const TRecord& CurrentInverterCabinet() const override { return row; }
    bool GetAccessoryData(TAccessory& data) override {
        data.MnemonicCode = "HW-" + std::to_string(data.ID);
        data.Description = "Card " + std::to_string(data.ID);
        data.Group = 2;
        data.InverterMulti = true;
        return true;
    }
    bool GetServicesData(TAccessory& data) override {
        data.MnemonicCode = "SV-" + std::to_string(data.ID);
        data.Description = "Service " + std::to_string(data.ID);
        data.Group = 4;
        return true;
    }
    // Records each accessory type checked, drops item 99 from the list and reports whether
    // anything is left.
    bool CheckAccessoriesAvailability(TAccessoryArray& list, TAccessoryType type) override {
        checked.push_back(type);
        std::erase_if(list, [](const TAccessory& a) { return a.ID == 99; });
        return !list.empty();
    }
};

TEST(ResultsAccessories, ReadFromTheCabinetAndReducedToTheCatalogue) {
    AccessoryData data;
    TUps ups = Config("x", 1, 100);
    // This earlier management entry must be gone after loading, because the empty column replaces
    // the list.
    ups.Accessories.Management = {TAccessory{}}; // replaced, not added to
    LoadAccessories(ups, data);

    // The fourth value is the group set by the lookup, and the fifth the number after ';' in the
    // column. Item 99 is missing because the catalogue check dropped it.
    const TAccessoryArray hardware{
        {11, "HW-11", "Card 11", 2, 2, true, 0},
        {12, "", "", 0, 0, false, 0}, // maximum 0: kept, but never looked up
        {-1, "", "", 0, 3, false, 0}, // not a number
        {13, "", "", 0, 0, false, 0}, // no maximum
    };
    EXPECT_EQ(ups.Accessories.Hardware, hardware);
    EXPECT_TRUE(ups.Accessories.Management.empty());
    EXPECT_EQ(ups.Accessories.Services, (TAccessoryArray{{31, "SV-31", "Service 31", 4, 1, false, 0}}));
    // The cabinets were filtered once, on ID 7, and the filter was off again afterwards.
    EXPECT_EQ(data.filters, std::vector<std::string>{"ID=7"});
    EXPECT_FALSE(data.filterOn);
    // Availability is checked once per type, in the order hardware, software, services, even for
    // the empty management list.
    EXPECT_EQ(data.checked, (std::vector<TAccessoryType>{acHardware, acSoftware, acServices}));

    // Nothing is chosen yet, so the bill of materials lists no accessory at all.
    TGlobalSetupData setup;
    TSearchParameters parameters;
    const std::string language = "EN";
    TLanguages languages(language);
    const TResultContext context{data, nullptr, setup, parameters, languages};
    TComponentsDataList list;
    BuildComponentsList(ups, list, context);
    for (const TComponentsData& line : list) {
        EXPECT_FALSE(IsAccessoriesGroupItem(line.ItemType) || IsServicesGroupItem(line.ItemType));
    }

    // A chosen quantity is what makes an accessory a line.
    ups.Accessories.Hardware[0].Quantity = 1;
    BuildComponentsList(ups, list, context);
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list.back().ItemType, itHardwareAccessory);
    EXPECT_EQ(list.back().Description, "Card 11");
}

// Cabinet 8 matches no row, so the accessories already there are cleared to their default and the
// filter is still removed.
TEST(ResultsAccessories, UnknownCabinetLeavesNoAccessories) {
    AccessoryData data;
    TUps ups = Config("x", 1, 100);
    ups.InverterCabinet.ID = 8;
    ups.Accessories.Hardware = {{11, "HW-11", "Card 11", 2, 2, true, 1}};
    LoadAccessories(ups, data);
    EXPECT_EQ(ups.Accessories, TAccessories());
    EXPECT_FALSE(data.filterOn);
}

} // namespace
