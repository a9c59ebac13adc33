/*
 * Tests the code that turns a configured UPS (TUps) into display texts, a bill of materials and
 * priced grid rows, using a small product range, price list and English texts. WithLanguages loads
 * the texts before each test. The BillOfMaterials fixture joins BomData, BomPrices, the global
 * setup and the search parameters into a TResultContext for the functions under test. Helpers such
 * as Cabinet, Kit30 and AddBatteryCabinets build the UPS for each case. The Describe overloads
 * flatten results into one string per line, so each expectation is a plain vector comparison.
 */
#include "core/BillOfMaterials.h"
#include "core/DisplayFormats.h"
#include "core/TechnicalData.h"

#include "base/Format.h"

#include "NullProductData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

using namespace kvx;

namespace {

// English texts for the unit names and total labels that the expected strings below contain, such
// as "kVA" and "Total UPS".
constexpr const char* kLanguageFile = R"(<?xml version="1.0" encoding="UTF-8"?>
<LST_TRANSLATIONS>
  <TRANSLATION translation_ids="IDS_COMMON_05"><LST_VALUES><VALUE value_language="EN" value_string="VA"/></LST_VALUES></TRANSLATION>
  <TRANSLATION translation_ids="IDS_COMMON_06"><LST_VALUES><VALUE value_language="EN" value_string="kVA"/></LST_VALUES></TRANSLATION>
  <TRANSLATION translation_ids="IDS_COMMON_07"><LST_VALUES><VALUE value_language="EN" value_string="W"/></LST_VALUES></TRANSLATION>
  <TRANSLATION translation_ids="IDS_COMMON_08"><LST_VALUES><VALUE value_language="EN" value_string="kW"/></LST_VALUES></TRANSLATION>
  <TRANSLATION translation_ids="IDS_RESULTS_08"><LST_VALUES><VALUE value_language="EN" value_string="Total price:"/></LST_VALUES></TRANSLATION>
  <TRANSLATION translation_ids="IDS_RESULTS_56"><LST_VALUES><VALUE value_language="EN" value_string="Total UPS"/></LST_VALUES></TRANSLATION>
  <TRANSLATION translation_ids="IDS_RESULTS_57"><LST_VALUES><VALUE value_language="EN" value_string="Total accessories:"/></LST_VALUES></TRANSLATION>
  <TRANSLATION translation_ids="IDS_RESULTS_58"><LST_VALUES><VALUE value_language="EN" value_string="Total services"/></LST_VALUES></TRANSLATION>
</LST_TRANSLATIONS>
)";

// Loads the few texts these tests need once per test.
class WithLanguages : public ::testing::Test {
protected:
    // The file name joins the suite and test names, so each test writes and loads its own file
    // under the gtest temporary directory.
    void SetUp() override {
        const std::string file =
            ::testing::TempDir() + "bill_of_materials_languages_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name()) + "." +
            ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".xml";
        // The temporary ofstream is destroyed at the end of this statement, which flushes and
        // closes the file before LoadLanguageFile opens it.
        std::ofstream(file) << kLanguageFile;
        // A fatal assertion in SetUp ends the test here, so no test body runs without its texts
        // loaded.
        ASSERT_TRUE(languages.LoadLanguageFile(file));
    }

    // Members are initialised in declaration order, so languageId must stay above languages, which
    // is constructed from it.
    std::string languageId = "EN";
    TLanguages languages{languageId};
    // Default settings with a point as decimal separator; cases that need a comma build their own
    // TFormatSettings.
    TFormatSettings settings;
};

// ---------------------------------------------------------------------------------------- number formats

using ResultNumberFormats = WithLanguages;

// RoundForDisplay keeps one decimal. FormatPercent writes that decimal unless the input itself is
// whole: 50.04 rounds to 50.0 yet prints "50.0", while 50.0 prints "50".
TEST_F(ResultNumberFormats, RoundForDisplayAndPercent) {
    struct Case {
        float value;
        float rounded;
        const char* percent;
    };
    // 12.25 is exact in binary and goes down to 12.2, while 12.35 goes up to 12.4, so an exact
    // half goes to the even digit.
    const Case cases[] = {
        {66.666f, 66.7f, "66.7"},
        {50.04f, 50.0f, "50.0"},
        {50.0f, 50.0f, "50"},
        {12.25f, 12.2f, "12.2"},
        {12.35f, 12.4f, "12.4"}, // halves are judged as written, not on the float
                                 // just below 12.35
        {0.0f, 0.0f, "0"},
        {-3.5f, -3.5f, "-3.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(RoundForDisplay(c.value), c.rounded);
        EXPECT_EQ(FormatPercent(c.value, settings), c.percent);
    }
    TFormatSettings comma;
    comma.DecimalSeparator = ",";
    // Only the separator changes: 66.666 still rounds to 66.7 and is written "66,7".
    EXPECT_EQ(FormatPercent(66.666f, comma), "66,7");
}

// The power is count times perUnit, in W when isW is set and in VA otherwise. With kilo set it is
// divided by 1000 and written with at most two decimals, trailing zeros trimmed.
TEST_F(ResultNumberFormats, PowerValues) {
    struct Case {
        bool isW;
        bool whole;
        bool kilo;
        double count;
        float perUnit;
        const char* expected;
    };
    // Worked cases: 4 × 1350 = 5400 W gives "5.4 kW". 3 × 333.33 = 999.99 stays in W, or becomes
    // "1000 VA" when whole. 3 × 1250 = 3750 VA in kilo becomes 3.75 and, as a whole number, "4
    // kVA".
    const Case cases[] = {
        {false, false, true, 4, 1500, "6 kVA"},       {true, false, true, 4, 1350, "5.4 kW"},
        {true, false, true, 1, 1250, "1.25 kW"},      {false, false, true, 1, 1234.567f, "1.23 kVA"},
        {true, false, true, 1, 1005, "1 kW"}, // 1.005 is a half: to the even 1.00, written shortest
        {true, false, false, 3, 333.33f, "999.99 W"}, {false, true, false, 3, 333.33f, "1000 VA"},
        {false, true, true, 3, 1250, "4 kVA"}, // 3.75 as a whole number
        {false, false, false, 0, 1500, "0 VA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(FormatPowerValue(c.isW, c.whole, c.kilo, c.count, c.perUnit, languages, settings),
                  c.expected);
    }
    TFormatSettings comma;
    comma.DecimalSeparator = ",";
    // With a comma separator the same 5400 W prints "5,4 kW".
    EXPECT_EQ(FormatPowerValue(true, false, true, 4, 1350, languages, comma), "5,4 kW");
}

// The unit is chosen from one cabinet's figures, modules × VA and modules × W. The printed value
// covers all parallel cabinets: 2 modules × 1500 VA × 2 cabinets = 6000 VA, shown as "6 kVA".
TEST_F(ResultNumberFormats, NominalPowerOfAllParallelCabinets) {
    struct Case {
        std::int32_t modules;
        std::int32_t parallel;
        float va;
        float w;
        const char* vaText;
        const char* wText;
    };
    const Case cases[] = {
        {2, 2, 1500, 1350, "6 kVA", "5.4 kW"},
        // One cabinet stays below 1000 in both, so the units stay plain even though the set is larger.
        {1, 2, 800, 720, "1600 VA", "1440 W"},
        // One figure reaching 1000 moves both to kilo units.
        {1, 1, 900, 1000, "0.9 kVA", "1 kW"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vaText);
        TUps ups;
        ups.InverterCabinet.PM_Installed = c.modules;
        ups.InverterCabinet.Quantity = c.parallel;
        ups.InverterCabinet.PowerModules.NominalPower_VA = c.va;
        ups.InverterCabinet.PowerModules.NominalPower_W = c.w;
        // Both outputs start as "old", so the expectations show that FormatNominalPower overwrites
        // them rather than appending.
        std::string vaText = "old";
        std::string wText = "old";
        FormatNominalPower(ups, vaText, wText, languages, settings);
        EXPECT_EQ(vaText, c.vaText);
        EXPECT_EQ(wText, c.wText);
    }
}

// From 1000 VA upward the value is shown in kVA with two decimals, kept unless the value is whole:
// 4500 gives "4.50 kVA" but 6000 gives "6 kVA". Below 1000, a value that is not whole also gets
// two decimals, as 999.5 gives "999.50 VA".
TEST_F(ResultNumberFormats, ApparentPower) {
    struct Case {
        double va;
        const char* expected;
    };
    const Case cases[] = {
        {6000, "6 kVA"}, {4500, "4.50 kVA"},   {3660, "3.66 kVA"}, {1000, "1 kVA"},
        {667, "667 VA"}, {999.5, "999.50 VA"}, {0, "0 VA"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatApparentPower(c.va, languages, settings), c.expected) << c.va;
    }
    TFormatSettings comma;
    comma.DecimalSeparator = ",";
    EXPECT_EQ(FormatApparentPower(4500, languages, comma), "4,50 kVA");
}

// FillDescription puts the number in place of "%s", with at most four decimals and trailing zeros
// dropped. 1.00004 rounds to 1.0000 and is written "1". A description without "%s" comes back
// unchanged.
TEST(BillOfMaterialsTexts, FillDescription) {
    TFormatSettings comma;
    comma.DecimalSeparator = ",";
    struct Case {
        const char* description;
        double number;
        const char* expected;
    };
    const Case cases[] = {
        {"Battery kit %s Ah", 7.2, "Battery kit 7,2 Ah"},
        {"UPS %s VA", 3660, "UPS 3660 VA"},
        {"%s", 1.23456, "1,2346"}, // four decimals at most
        {"%s", 1.00004, "1"},
        {"No number here", 5, "No number here"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FillDescription(c.description, c.number, comma), c.expected) << c.description;
    }
}

// ---------------------------------------------------------------------------------------- product data

enum class Table {
    // Each enumerator names one lookup table; BomData keys its items by table and id together.
    Cabinet,
    StandardCabinet,
    BatteryCabinet,
    StandardBatteryCabinet,
    Module,
    Kit,
    Charger,
    Splitter,
    Cover
};

// A small product range: cabinet 1 (6 module slots) of the family "Veltra", module 20 (1220 VA), kits
// 30 (9 Ah, two rows a kit) and 31 (7.2 Ah), battery cabinet 40, charger 50, splitter 60, covers 70 and
// 71 (the latter unknown to the catalogue), and the standard models the tests add.
class BomData : public test::NullProductData {
public:
    // Every item is stored under its table. Then every code in the list gets a public code in the
    // catalogue, including the accessory codes HW-80, SW-85 and SV-90, which have no item. CV-71
    // is left out of the list, so it has no public code.
    BomData() {
        Item(Table::Cabinet, 1, itInverterCabinet, "IC-1", "Cabinet for %s modules");
        Item(Table::StandardCabinet, 101, itInverterCabinet, "STD-101", "Veltra family UPS");
        Item(Table::StandardCabinet, 102, itInverterCabinet, "STD-102", "Ready UPS %s VA");
        Item(Table::StandardCabinet, 103, itInverterCabinet, "STD-103", "Small UPS %s VA");
        Item(Table::Module, 20, itPowerModule, "PM-20", "Power module %s kVA");
        Item(Table::Kit, 30, itBatteryKit, "KB-30", "Battery kit %s Ah");
        Item(Table::Kit, 31, itBatteryKit, "KB-31", "Battery kit %s Ah");
        Item(Table::BatteryCabinet, 40, itBatteryCabinet, "BC-40", "Battery cabinet");
        Item(Table::StandardBatteryCabinet, 400, itBatteryCabinet, "SBC-400", "Battery cabinet with kits");
        Item(Table::StandardBatteryCabinet, 401, itBatteryCabinet, "SBC-401", "Battery cabinet with charger");
        Item(Table::Charger, 50, itBatteryCharger, "CH-50", "Charger %s A");
        Item(Table::Splitter, 60, itSplitter, "SP-60", "Splitter");
        Item(Table::Cover, 70, itCover, "CV-70", "Module slot cover");
        Item(Table::Cover, 71, itCover, "CV-71", "Kit slot cover");
        for (const char* code :
             {"IC-1", "STD-101", "STD-102", "STD-103", "PM-20", "KB-30", "KB-31", "BC-40", "SBC-400",
              "SBC-401", "CH-50", "SP-60", "CV-70", "HW-80", "SW-85", "SV-90"}) {
            std::string publicCode = "P-" + std::string(code);
            // The hyphen after index 2 is removed: "IC-1" becomes "P-IC-1" and then "P-IC1",
            // matching the keys in BomPrices.
            publicCode.erase(publicCode.find('-', 2), 1);
            catalogue[code] = publicCode;
        }
        // Rows 101 and 102 share the cabinet and module count and differ in their kit figure and
        // last flag. This lets IdentifyStandardModel cases show that the kit count picks a row and
        // that the first row wins otherwise. Row 103 has kit id -1 and zero kits.
        standardCabinets = {
            {101, 1, 3, 30, 2, true},
            {102, 1, 3, 30, 4, false},
            {103, 1, 2, -1, 0, false},
        };
    }

    // Keyed by table and id, so the same id may be used in several tables without the entries
    // meeting.
    std::map<std::pair<Table, std::int32_t>, TDataForResults> items;
    std::map<std::string, std::string> catalogue;
    std::vector<TStandardInverterCabinetRow> standardCabinets;
    std::vector<TStandardBatteryCabinetRow> standardBatteryCabinets;
    // Collects the type argument of every inverter and battery cabinet lookup. ComponentsLists
    // checks that each one equals the rack form set in the fixture's parameters.
    std::vector<std::int32_t> cabinetTypesAsked;

    // operator[] creates the entry when it is missing, so calling Item again for the same key
    // overwrites it.
    void Item(Table table, std::int32_t id, TItemType type, const char* code, const char* description) {
        TDataForResults& item = items[{table, id}];
        item.ID = id;
        item.ItemType = type;
        item.MnemonicCode = code;
        item.Description = description;
    }

    const std::vector<TStandardInverterCabinetRow>& StandardInverterCabinets() override {
        return standardCabinets;
    }
    const std::vector<TStandardBatteryCabinetRow>& StandardBatteryCabinets() override {
        return standardBatteryCabinets;
    }
    // The type is recorded before the lookup, so lookups that find nothing are counted too.
    bool GetInverterCabinetDataForResults(std::int32_t id, std::int32_t type, TDataForResults& r) override {
        cabinetTypesAsked.push_back(type);
        return Find(Table::Cabinet, id, r);
    }
    bool GetStandardInverterCabinetDataForResults(std::int32_t id, TDataForResults& r) override {
        return Find(Table::StandardCabinet, id, r);
    }
    bool GetBatteryCabinetDataForResults(std::int32_t id, std::int32_t type, TDataForResults& r) override {
        cabinetTypesAsked.push_back(type);
        return Find(Table::BatteryCabinet, id, r);
    }
    bool GetStandardBatteryCabinetDataForResults(std::int32_t id, TDataForResults& r) override {
        return Find(Table::StandardBatteryCabinet, id, r);
    }
    bool GetPowerModuleDataForResults(std::int32_t id, TDataForResults& r) override {
        return Find(Table::Module, id, r);
    }
    bool GetKbDataForResults(std::int32_t id, TDataForResults& r) override { return Find(Table::Kit, id, r); }
    bool GetBatteryChargerDataForResults(std::int32_t id, TDataForResults& r) override {
        return Find(Table::Charger, id, r);
    }
    bool GetSplitterDataForResults(std::int32_t id, TDataForResults& r) override {
        return Find(Table::Splitter, id, r);
    }
    bool GetCoverDataForResults(std::int32_t id, TDataForResults& r) override {
        return Find(Table::Cover, id, r);
    }
    // On a miss the public code is cleared, which is why ItemPrices expects "" for CV-71.
    bool GetItemCatalogueData(const std::string& internalCode, std::string& publicCode) override {
        const auto found = catalogue.find(internalCode);
        publicCode = found == catalogue.end() ? "" : found->second;
        return found != catalogue.end();
    }
    // Only family 3 has a name. Cabinet() sets Family_ID 3, and the expected titles show the name
    // upper-cased as "VELTRA".
    std::string GetFamilyName(std::int32_t familyId) override { return familyId == 3 ? "Veltra" : ""; }

private:
    // The record is reset to a default one on a miss, so nothing from an earlier lookup is left in
    // the caller's record.
    bool Find(Table table, std::int32_t id, TDataForResults& record) const {
        const auto found = items.find({table, id});
        record = found == items.end() ? TDataForResults() : found->second;
        return found != items.end();
    }
};

class BomPrices : public IPriceData {
public:
    // std::less<> makes the map transparent, so GetPublicPrice can look up a string_view without
    // building a std::string. P-STD103 and P-CV71 have no price here.
    std::map<std::string, Currency, std::less<>> prices{
        {"P-IC1", Currency::FromInt(1000)},      {"P-STD101", Currency::FromInt(2400)},
        {"P-STD102", Currency::FromInt(2500)},   {"P-PM20", Currency::FromDouble(300.5)},
        {"P-KB30", Currency::FromDouble(80.25)}, {"P-KB31", Currency::FromInt(60)},
        {"P-BC40", Currency::FromInt(400)},      {"P-SBC400", Currency::FromInt(900)},
        {"P-CH50", Currency::FromInt(150)},      {"P-SP60", Currency::FromInt(45)},
        {"P-CV70", Currency::FromInt(10)},       {"P-HW80", Currency::FromDouble(99.99)},
        {"P-SW85", Currency::FromDouble(49.5)},  {"P-SV90", Currency::FromInt(250)},
    };
    // A miss sets price to a default Currency, which the tests treat as zero.
    bool GetPublicPrice(std::string_view publicCode, Currency& price) override {
        const auto found = prices.find(publicCode);
        price = found == prices.end() ? Currency() : found->second;
        return found != prices.end();
    }
};

// Kit 30 has 9 Ah and MultiplierToKb 2. In the component lists each kit of this model counts
// twice, as in 4 kits × 2 cabinets × 2 = 16.
TBatteryKit Kit30(std::int32_t quantity) {
    TBatteryKit kit;
    kit.ID = 30;
    kit.Quantity = quantity;
    kit.Database.Batteries_Ah = 9;
    kit.Database.MultiplierToKb = 2;
    return kit;
}

// Kit 31 has 7.2 Ah and multiplier 1, so its lines count one per kit.
TBatteryKit Kit31(std::int32_t quantity) {
    TBatteryKit kit;
    kit.ID = 31;
    kit.Quantity = quantity;
    kit.Database.Batteries_Ah = 7.2f;
    kit.Database.MultiplierToKb = 1;
    return kit;
}

// NominalCurrent 5 fills the "%s" of "Charger %s A".
TExtraBatteryCharger Charger50(std::int32_t quantity) {
    TExtraBatteryCharger charger;
    charger.ID = 50;
    charger.NominalCurrent = 5;
    charger.Quantity = quantity;
    return charger;
}

// Cabinet 1 with `modules` modules of 1220 VA and `parallel` cabinets, nothing else.
TUps Cabinet(std::int32_t modules, std::int32_t parallel) {
    // PM_MaxNumber 6 fills the cabinet description "Cabinet for %s modules". 1220 VA per module
    // gives 4 × 1220 = 4880 VA, the "4.88 kVA" in the titles.
    TUps ups;
    ups.InverterCabinet.ID = 1;
    ups.InverterCabinet.Family_ID = 3;
    ups.InverterCabinet.PM_Installed = modules;
    ups.InverterCabinet.PM_MaxNumber = 6;
    ups.InverterCabinet.Quantity = parallel;
    ups.InverterCabinet.PowerModules.ID = 20;
    ups.InverterCabinet.PowerModules.NominalPower_VA = 1220;
    ups.InverterCabinet.PowerModules.NominalPower_W = 1100;
    return ups;
}

// Adds `cabinets` battery cabinets of model 40 (4 kit slots, `chargerSlots` charger slots each).
void AddBatteryCabinets(TUps& ups, std::int32_t cabinets, std::int32_t chargerSlots, TBatteryKit kits) {
    // The Parents row follows the order BatteryCabinetGroups uses: model id, 0, kit slots, charger
    // slots, cabinets and reference price.
    ups.BatteryCabinets.TotalQuantity = cabinets;
    ups.BatteryCabinets.Parents = {{40, 0, 4, chargerSlots, cabinets, 400}};
    ups.BatteryCabinets.BatteryKits = kits;
}

// One line per text, so that a failure shows the whole list readably.
std::vector<std::string> Describe(const TComponentsDataList& list) {
    std::vector<std::string> lines;
    for (const TComponentsData& line : list) {
        std::ostringstream text;
        // ItemType is printed as a number, the price in its shortest form with default settings,
        // and lines that are not standard end with " custom".
        text << int(line.ItemType) << "/" << line.ID << " " << line.ProductCode << " \"" << line.Description
             << "\" x" << line.Quantity << " @" << ShortestCurrencyText(line.Price, TFormatSettings())
             << (line.Standard ? "" : " custom");
        lines.push_back(text.str());
    }
    return lines;
}

// Shows model id, cabinets, kits and chargers, and marks standard groups with " std".
std::string Describe(const TBatteryCabinetsGroup& g) {
    std::ostringstream text;
    text << g.ID << ": " << g.Quantity << " cab, " << g.KB_Quantity << " kits, " << g.CB_Quantity << " ch"
         << (g.IsStandard ? " std" : "");
    return text.str();
}

std::vector<std::string> Describe(const TBatteryCabinetsGroupArray& groups) {
    std::vector<std::string> texts;
    for (const TBatteryCabinetsGroup& g : groups) {
        texts.push_back(Describe(g));
    }
    return texts;
}

class BillOfMaterials : public WithLanguages {
protected:
    // A valid price list is the default; tests that need none change setup themselves.
    // InverterCabinetType 2 is the rack form that every cabinet lookup must receive.
    BillOfMaterials() {
        setup.Database.Pricelist.IsValid = true;
        setup.MoneySymbol = "€";
        setup.MoneyFormat = "%.2n";
        parameters.InverterCabinetType.Value = 2;
    }
    // The context is rebuilt on each call from the fixture's members, so changes a test makes to
    // setup or parameters reach the next Context().
    TResultContext Context() { return TResultContext{data, &prices, setup, parameters, languages}; }

    BomData data;
    BomPrices prices;
    TGlobalSetupData setup;
    TSearchParameters parameters;
};

// ---------------------------------------------------------------------------------------- standard models

TEST_F(BillOfMaterials, IdentifyStandardModel) {
    struct Case {
        const char* name;
        std::int32_t modules;
        std::int32_t kit;
        std::int32_t kits;
        std::int32_t standard;
        bool useFamily;
        bool kitMatch;
    };
    // With 3 modules, kit 30 and 4 kits, row 102 matches fully. With 2 kits, rows 101 and 102 both
    // have 3 modules and 101 comes first. With 6 kits no row matches the kits, so the first row
    // with 3 modules is taken and kitMatch is false. With 4 modules no row matches at all.
    const Case cases[] = {
        {"cabinet, modules and kits", 3, 30, 4, 102, false, true},
        {"the first row wins", 3, 30, 2, 101, true, true},
        {"kits of no row: the first row with the modules", 3, 30, 6, 101, true, false},
        {"a model without kits", 2, -1, 0, 103, false, true},
        {"kits that model has not", 2, 30, 4, 103, false, false},
        {"no model with these modules", 4, 30, 4, 55, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TUps ups = Cabinet(c.modules, 1);
        ups.InverterCabinet.BatteryKits.ID = c.kit;
        ups.InverterCabinet.BatteryKits.Quantity = c.kits;
        // Preset to 55 so the last case can show that Standard is left as it was when no row has
        // the module count.
        ups.Standard = {55, true}; // left alone without a match
        // Preset to the opposite of the expected value, so each case shows that kitMatch is
        // written.
        bool kitMatch = !c.kitMatch;
        IdentifyStandardModel(ups, kitMatch, data);
        EXPECT_EQ(ups.Standard.InverterCabinet_ID, c.standard);
        EXPECT_EQ(ups.Standard.UseFamilyAsTitle, c.useFamily);
        EXPECT_EQ(kitMatch, c.kitMatch);
    }
}

TEST_F(BillOfMaterials, ConfigurationTitles) {
    struct Case {
        const char* name;
        std::int32_t modules;
        float moduleVA;
        std::int32_t kits;
        bool isStandard;
        const char* title;
    };
    // Titles use one cabinet's power even with 2 in parallel. 3 × 1220 = 3660 fills row 102's own
    // "Ready UPS %s VA". Row 101 asks for the family name plus power, "VELTRA 3.66 kVA". 4 × 166.6
    // = 666.4 VA is rounded up to 667.
    const Case cases[] = {
        {"standard model with a name of its own", 3, 1220, 4, true, "Ready UPS 3660 VA"},
        {"standard model titled by its family", 3, 1220, 2, true, "VELTRA 3.66 kVA"},
        {"no standard model", 4, 1220, 4, false, "VELTRA 4.88 kVA"},
        {"one cabinet's power rounded up", 4, 166.6f, 0, false, "VELTRA 667 VA"}, // 666.4 VA
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TUps ups = Cabinet(c.modules, 2);
        ups.InverterCabinet.PowerModules.NominalPower_VA = c.moduleVA;
        ups.InverterCabinet.BatteryKits = Kit30(c.kits);
        // The copy lets the test check that GetConfigurationTitle leaves the UPS unchanged.
        const TUps before = ups;
        bool isStandard = !c.isStandard;
        std::string title;
        GetConfigurationTitle(ups, isStandard, title, Context());
        EXPECT_EQ(isStandard, c.isStandard);
        EXPECT_EQ(title, c.title);
        EXPECT_EQ(ups, before);

        // The bill of materials gives the configuration the same title.
        TComponentsDataList list;
        // BuildComponentsList stores the title in ups.ModelName, and it must equal the one
        // GetConfigurationTitle returned.
        BuildComponentsList(ups, list, Context());
        EXPECT_EQ(ups.ModelName, c.title);
    }
}

// ---------------------------------------------------------------------------------------- battery cabinets

TEST(BillOfMaterialsGroups, BatteryCabinetGroups) {
    struct Model {
        std::int32_t id;
        std::int32_t kitSlots;
        std::int32_t chargerSlots;
        std::int32_t cabinets;
    };
    struct Case {
        const char* name;
        std::vector<Model> models;
        std::int32_t kits;
        std::int32_t chargers;
        std::vector<std::string> expected;
    };
    // Kits fill cabinets in order: 10 kits in three cabinets of 4 slots give two full cabinets
    // with 8 kits and one with 2. Chargers fill their slots the same way: 3 chargers with 2 slots
    // per cabinet give 2, 1 and 0. Cabinets with equal contents stay in one group.
    const Case cases[] = {
        {"kits fill every cabinet", {{40, 4, 0, 3}}, 12, 0, {"40: 3 cab, 12 kits, 0 ch"}},
        {"the cabinet short of kits is a group of its own",
         {{40, 4, 0, 3}},
         10,
         0,
         {"40: 2 cab, 8 kits, 0 ch", "40: 1 cab, 2 kits, 0 ch"}},
        {"chargers fill whole cabinets, the rest one by one",
         {{40, 4, 2, 3}},
         12,
         3,
         {"40: 1 cab, 4 kits, 2 ch", "40: 1 cab, 4 kits, 1 ch", "40: 1 cab, 4 kits, 0 ch"}},
        {"a cabinet given up for want of kits gives up its chargers too",
         {{40, 4, 1, 3}},
         10,
         3,
         {"40: 2 cab, 8 kits, 2 ch", "40: 1 cab, 2 kits, 1 ch"}},
        {"chargers without slots are ignored", {{40, 4, 0, 2}}, 8, 3, {"40: 2 cab, 8 kits, 0 ch"}},
        {"cabinets left without kits are dropped",
         {{40, 4, 0, 1}, {41, 2, 0, 2}},
         6,
         0,
         {"40: 1 cab, 4 kits, 0 ch", "41: 1 cab, 2 kits, 0 ch"}},
        {"unless they are the only group", {{40, 4, 0, 2}}, 0, 0, {"40: 2 cab, 0 kits, 0 ch"}},
        {"a model with no cabinets gives no group",
         {{40, 4, 0, 0}, {41, 2, 0, 1}},
         2,
         0,
         {"41: 1 cab, 2 kits, 0 ch"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TUps ups;
        ups.BatteryCabinets.BatteryKits.Quantity = c.kits;
        ups.BatteryCabinets.ExtraChargers.Quantity = c.chargers;
        for (const Model& m : c.models) {
            ups.BatteryCabinets.Parents.push_back(
                {m.id, 0, m.kitSlots, m.chargerSlots, m.cabinets, 100.0f + m.id});
        }
        // The array starts with one default entry, so the expectations show that
        // BuildBatteryCabinetGroups replaces its contents.
        TBatteryCabinetsGroupArray groups{TBatteryCabinetsGroup{}};
        BuildBatteryCabinetGroups(ups, groups);
        EXPECT_EQ(Describe(groups), c.expected);
        for (const TBatteryCabinetsGroup& g : groups) {
            EXPECT_FALSE(g.IsStandard);
            // Each group keeps its model's kit slots as KB_Max and the model's price as RefPrice,
            // which is 100 + id in these cases.
            EXPECT_EQ(g.KB_Max, g.ID == 40 ? 4 : 2);
            EXPECT_EQ(g.RefPrice, 100.0f + g.ID);
        }
    }
}

TEST_F(BillOfMaterials, StandardBatteryCabinets) {
    // Both rows are for cabinet model 40 with 4 kits of model 30 each. Row 400 has no charger (id
    // -1) and row 401 holds one charger of model 50.
    data.standardBatteryCabinets = {
        {400, 40, 30, 4, -1, 0}, // four kits, no charger
        {401, 40, 30, 4, 50, 1}, // four kits and one charger
    };
    struct Case {
        const char* name;
        std::int32_t kit;
        std::int32_t charger;
        std::vector<TBatteryCabinetsGroup> groups; // ID, chargers, kit slots, kits, cabinets
        std::vector<std::string> expected;
    };
    // Kits and chargers are judged per cabinet. 8 kits in 2 cabinets is 4 each, so it matches. 2
    // chargers in 2 cabinets is one each, so row 401 takes them inside. 4 chargers is two each,
    // more than 401 holds, so row 400 is used and the chargers stay in the group. A charger of
    // another model, or 6 kits in 2 cabinets, prevents row 401 or any standard row.
    const Case cases[] = {
        {"without chargers", 30, 50, {{40, 0, 4, 8, 2}}, {"400: 2 cab, 8 kits, 0 ch std"}},
        {"the chargers come inside", 30, 50, {{40, 2, 4, 8, 2}}, {"401: 2 cab, 8 kits, 0 ch std"}},
        {"more chargers than the model holds: the plain one, chargers apart",
         30,
         50,
         {{40, 4, 4, 8, 2}},
         {"400: 2 cab, 8 kits, 4 ch std"}},
        {"another charger: the plain one, chargers apart",
         30,
         51,
         {{40, 2, 4, 8, 2}},
         {"400: 2 cab, 8 kits, 2 ch std"}},
        {"other kits per cabinet", 30, 50, {{40, 0, 4, 6, 2}}, {"40: 2 cab, 6 kits, 0 ch"}},
        {"another kit", 31, 50, {{40, 0, 4, 8, 2}}, {"40: 2 cab, 8 kits, 0 ch"}},
        {"each group on its own",
         30,
         50,
         {{40, 2, 4, 4, 1}, {40, 1, 4, 4, 1}, {40, 0, 4, 4, 1}},
         {"400: 1 cab, 4 kits, 2 ch std", "401: 1 cab, 4 kits, 0 ch std", "400: 1 cab, 4 kits, 0 ch std"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TUps ups;
        ups.BatteryCabinets.BatteryKits.ID = c.kit;
        ups.BatteryCabinets.ExtraChargers.ID = c.charger;
        // The groups are copied, because MatchStandardBatteryCabinets changes them in place.
        TBatteryCabinetsGroupArray groups = c.groups;
        MatchStandardBatteryCabinets(ups, groups, data);
        EXPECT_EQ(Describe(groups), c.expected);
    }
}

// ---------------------------------------------------------------------------------------- components list

TEST_F(BillOfMaterials, ComponentsLists) {
    struct Case {
        const char* name;
        TUps ups;
        std::vector<TStandardBatteryCabinetRow> standardBatteryCabinets;
        std::vector<std::string> expected;
        const char* title;
    };
    std::vector<Case> cases;
    {
        // Standard 102 is left over from a count of 3 modules. With 4 modules no row matches, so
        // the cabinet is listed as custom. Parts scale with the 2 parallel cabinets: 1 charger
        // gives x2 and the kit-slot cover count 2 gives x4. CV-71 has no public code and so no
        // price.
        TUps ups = Cabinet(4, 2);
        ups.Standard = {102, false}; // from an earlier module count
        ups.InverterCabinet.BatteryKits = Kit30(4);
        ups.InverterCabinet.ExtraChargers = Charger50(1);
        ups.InverterCabinet.PM_Covers = {70, 1, 1, 0};
        ups.InverterCabinet.KB_Covers = {71, 1, 2, 0};
        cases.push_back(
            {"cabinet with modules, kits, charger and covers",
             ups,
             {},
             {
                 "10/1 P-IC1 \"Cabinet for 6 modules\" x2 @1000 custom",
                 "12/20 P-PM20 \"Power module 1.3 kVA\" x8 @300.5", // 1.22 kVA rounded up
                 "13/30 P-KB30 \"Battery kit 9 Ah\" x16 @80.25",    // 4 kits × 2 cabinets × 2 rows
                 "14/50 P-CH50 \"Charger 5 A\" x2 @150", "16/70 P-CV70 \"Module slot cover\" x2 @10",
                 "16/71  \"Kit slot cover\" x4 @0", // unknown to the catalogue
             },
             "VELTRA 4.88 kVA"});
    }
    {
        // Row 102 matches cabinet, modules and 4 kits, so its kits come inside the model and the
        // only line is the standard model, twice.
        TUps ups = Cabinet(3, 2);
        ups.InverterCabinet.BatteryKits = Kit30(4);
        cases.push_back({"standard model with its kits: no kit line",
                         ups,
                         {},
                         {"10/102 P-STD102 \"Ready UPS 3660 VA\" x2 @2500"},
                         "Ready UPS 3660 VA"});
    }
    {
        // 6 kits match no row, so row 101 is taken for the cabinet and the kits appear apart: 6
        // kits × 2 = 12.
        TUps ups = Cabinet(3, 1);
        ups.InverterCabinet.BatteryKits = Kit30(6);
        cases.push_back({"standard model with other kits: the kits apart",
                         ups,
                         {},
                         {
                             "10/101 P-STD101 \"Veltra family UPS\" x1 @2400",
                             "13/30 P-KB30 \"Battery kit 9 Ah\" x12 @80.25",
                         },
                         "VELTRA 3.66 kVA"});
    }
    {
        // Kits of one model inside the cabinet and in the battery cabinets share a line. That line
        // is placed before the battery cabinets.
        TUps ups = Cabinet(4, 1);
        ups.InverterCabinet.BatteryKits = Kit30(2);
        AddBatteryCabinets(ups, 3, 0, Kit30(12));
        cases.push_back({"one kit model inside and out: the kits before the battery cabinets",
                         ups,
                         {},
                         {
                             "10/1 P-IC1 \"Cabinet for 6 modules\" x1 @1000 custom",
                             "12/20 P-PM20 \"Power module 1.3 kVA\" x4 @300.5",
                             "13/30 P-KB30 \"Battery kit 9 Ah\" x28 @80.25", // (2 + 12) × 2 rows
                             "11/40 P-BC40 \"Battery cabinet\" x3 @400 custom",
                         },
                         "VELTRA 4.88 kVA"});
    }
    {
        // Kit 31 inside gives 2 × 2 cabinets = 4. Kit 30 outside gives 8 × 2 × 2 = 32. Battery
        // cabinets, chargers and the splitter are also doubled by the 2 parallel cabinets. Covers
        // of model 71 inside (1) and out (3) join into one line of 4 × 2 = 8.
        TUps ups = Cabinet(4, 2);
        ups.InverterCabinet.BatteryKits = Kit31(2);
        AddBatteryCabinets(ups, 2, 1, Kit30(8));
        ups.BatteryCabinets.ExtraChargers = Charger50(2);
        ups.Splitters = {60, 0, 1, 0};
        ups.InverterCabinet.KB_Covers = {71, 1, 1, 0};
        ups.BatteryCabinets.Covers = {71, 1, 3, 0};
        cases.push_back(
            {"two kit models, chargers and splitter in parallel cabinets",
             ups,
             {},
             {
                 "10/1 P-IC1 \"Cabinet for 6 modules\" x2 @1000 custom",
                 "12/20 P-PM20 \"Power module 1.3 kVA\" x8 @300.5",
                 "13/31 P-KB31 \"Battery kit 7.2 Ah\" x4 @60", "13/30 P-KB30 \"Battery kit 9 Ah\" x32 @80.25",
                 "11/40 P-BC40 \"Battery cabinet\" x4 @400 custom", "14/50 P-CH50 \"Charger 5 A\" x4 @150",
                 "15/60 P-SP60 \"Splitter\" x2 @45",
                 "16/71  \"Kit slot cover\" x8 @0", // one cover model for slots inside and out
             },
             "VELTRA 4.88 kVA"});
    }
    {
        // Of 10 kits in 3 cabinets, two full cabinets match row 400 and carry 8 kits. The other 2
        // kits, × 2 = 4, and the third cabinet, as a custom BC-40, are listed apart.
        TUps ups = Cabinet(4, 1);
        AddBatteryCabinets(ups, 3, 0, Kit30(10));
        cases.push_back({"full cabinets are standard, their kits come with them",
                         ups,
                         {{400, 40, 30, 4, -1, 0}},
                         {
                             "10/1 P-IC1 \"Cabinet for 6 modules\" x1 @1000 custom",
                             "12/20 P-PM20 \"Power module 1.3 kVA\" x4 @300.5",
                             "11/400 P-SBC400 \"Battery cabinet with kits\" x2 @900",
                             "13/30 P-KB30 \"Battery kit 9 Ah\" x4 @80.25",
                             "11/40 P-BC40 \"Battery cabinet\" x1 @400 custom",
                         },
                         "VELTRA 4.88 kVA"});
    }
    {
        // The groups come out as 2, 1 and 0 chargers, as in BatteryCabinetGroups. No standard rows
        // are given, so all the cabinets are of model 40 and form one line of 3.
        TUps ups = Cabinet(4, 1);
        AddBatteryCabinets(ups, 3, 2, Kit30(12));
        ups.BatteryCabinets.ExtraChargers = Charger50(3);
        cases.push_back({"groups of one model are one line",
                         ups,
                         {},
                         {
                             "10/1 P-IC1 \"Cabinet for 6 modules\" x1 @1000 custom",
                             "12/20 P-PM20 \"Power module 1.3 kVA\" x4 @300.5",
                             "13/30 P-KB30 \"Battery kit 9 Ah\" x24 @80.25",
                             "11/40 P-BC40 \"Battery cabinet\" x3 @400 custom",
                             "14/50 P-CH50 \"Charger 5 A\" x3 @150",
                         },
                         "VELTRA 4.88 kVA"});
    }

    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // data belongs to the fixture and is shared by all cases, so each case sets its own
        // standard battery cabinet rows.
        data.standardBatteryCabinets = c.standardBatteryCabinets;
        // The list starts with one default line, so the expectations show that BuildComponentsList
        // replaces it.
        TComponentsDataList list{TComponentsData{}};
        BuildComponentsList(c.ups, list, Context());
        EXPECT_EQ(Describe(list), c.expected);
        EXPECT_EQ(c.ups.ModelName, c.title);
    }
    // Cabinets and battery cabinets are looked up in the rack form the search asked for.
    EXPECT_EQ(std::count(data.cabinetTypesAsked.begin(), data.cabinetTypesAsked.end(), 2),
              static_cast<long>(data.cabinetTypesAsked.size()));
}

// With 4 modules, no row fits, and the old standard 102 is reset to a default TStandardUps. Going
// back to 3 modules and 4 kits of model 30 matches row 102 again.
TEST_F(BillOfMaterials, StaleStandardModelIsForgotten) {
    TUps ups = Cabinet(4, 1);
    ups.Standard = {102, false};
    TComponentsDataList list;
    BuildComponentsList(ups, list, Context());
    EXPECT_EQ(ups.Standard, TStandardUps());
    ups.InverterCabinet.PM_Installed = 3;
    ups.InverterCabinet.BatteryKits = Kit30(4);
    BuildComponentsList(ups, list, Context());
    EXPECT_EQ(ups.Standard, (TStandardUps{102, false}));
}

// ---------------------------------------------------------------------------------------- prices and rows

TEST_F(BillOfMaterials, ItemPrices) {
    struct Case {
        const char* code;
        bool valid;
        bool withPrices;
        const char* publicCode;
        double price;
    };
    // GetItemPrice finds the public code whenever the catalogue knows the item, even when the
    // price list is not valid or absent. It fills in a price only when the price list is valid,
    // present and has that code.
    const Case cases[] = {
        {"IC-1", true, true, "P-IC1", 1000},    {"CV-71", true, true, "", 0}, // not in the catalogue
        {"STD-103", true, true, "P-STD103", 0},                               // not in the price list
        {"IC-1", false, true, "P-IC1", 0},  // a price list that is not valid
        {"IC-1", false, false, "P-IC1", 0}, // none at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " " << c.valid << c.withPrices);
        setup.Database.Pricelist.IsValid = c.valid;
        const TResultContext context{data, c.withPrices ? &prices : nullptr, setup, parameters, languages};
        // Both outputs are preset, so every case shows that they are overwritten, with "" and zero
        // on a miss.
        std::string publicCode = "old";
        Currency price = Currency::FromInt(7);
        GetItemPrice(c.code, publicCode, price, context);
        EXPECT_EQ(publicCode, c.publicCode);
        EXPECT_EQ(price, Currency::FromDouble(c.price));
    }
}

// Cabinet with four modules, two network cards, one software licence and one service.
TUps WithAccessories() {
    TUps ups = Cabinet(4, 1);
    // The relay card has 0 in its last field and gets no row in the expected output, while the
    // network card's 2 gives "x2".
    ups.Accessories.Hardware = {{80, "HW-80", "Network card", 1, 4, false, 2},
                                {81, "HW-81", "Relay card", 1, 2, false, 0}};
    ups.Accessories.Management = {{85, "SW-85", "Shutdown software", 3, 1, false, 1}};
    ups.Accessories.Services = {{90, "SV-90", "Start-up service", 5, 1, false, 1}};
    return ups;
}

std::vector<std::string> Describe(const TVstComponents& rows) {
    std::vector<std::string> texts;
    for (const TVstComponent& row : rows) {
        // Quantity, Price and Amount are already formatted text in the row, so they are joined as
        // they are.
        texts.push_back(std::to_string(row.ItemType) + "|" + row.ProductCode + "|" + row.Description + "|" +
                        row.Quantity + "|" + row.Price + "|" + row.Amount);
    }
    return texts;
}

// In grouped mode, rows of item type 2 hold a group subtotal, type 1 an empty separator and type 3
// the grand total. Subtotals carry the money symbol set in the fixture.
TEST_F(BillOfMaterials, GridRowsGroupedAndFlat) {
    TUps ups = WithAccessories();
    // The rows start with one default entry, so the expectations show that BuildComponentRows
    // replaces them.
    TVstComponents rows{TVstComponent{}};
    const Currency grouped = BuildComponentRows(ups, rows, false, Context());
    // UPS 1000 + 4 × 300.5 = 2202; accessories 2 × 99.99 + 49.5 = 249.48; services 250. Each subtotal
    // names its group (a trailing colon dropped); the grand total closes the list.
    EXPECT_EQ(Describe(rows), (std::vector<std::string>{
                                  "10|P-IC1|Cabinet for 6 modules|1|1,000.00|1,000.00",
                                  "12|P-PM20|Power module 1.3 kVA|4|300.50|1,202.00",
                                  "2||Total UPS|||€  2,202.00",
                                  "1|||||",
                                  "18|P-HW80|Network card|2|99.99|199.98",
                                  "19|P-SW85|Shutdown software|1|49.50|49.50",
                                  "2||Total accessories|||€  249.48",
                                  "1|||||",
                                  "20|P-SV90|Start-up service|1|250.00|250.00",
                                  "2||Total services|||€  250.00",
                                  "3||Total price|||€  2,701.48",
                              }));
    // The raw value 27014800 equals 2,701.48, the sum 2202 + 249.48 + 250 of the three subtotals.
    EXPECT_EQ(grouped, Currency::FromRaw(27014800));

    // The preview's price is the same sum.
    TDataForPreview preview;
    BuildPreviewData(ups, preview, Context());
    EXPECT_EQ(preview.cPrice, grouped);

    // In flat mode only item rows are written, with no subtotals, separators or total. The
    // returned sum stays the same.
    const Currency flat = BuildComponentRows(ups, rows, true, Context());
    EXPECT_EQ(Describe(rows), (std::vector<std::string>{
                                  "10|P-IC1|Cabinet for 6 modules|1|1,000.00|1,000.00",
                                  "12|P-PM20|Power module 1.3 kVA|4|300.50|1,202.00",
                                  "18|P-HW80|Network card|2|99.99|199.98",
                                  "19|P-SW85|Shutdown software|1|49.50|49.50",
                                  "20|P-SV90|Start-up service|1|250.00|250.00",
                              }));
    EXPECT_EQ(flat, Currency::FromRaw(27014800));
}

// With no accessories or services, neither their subtotals nor a separator row appear. The UPS
// subtotal and the grand total still do.
TEST_F(BillOfMaterials, GridRowsWithoutAccessoriesHaveNoSeparator) {
    TUps ups = Cabinet(4, 1);
    TVstComponents rows;
    const Currency total = BuildComponentRows(ups, rows, false, Context());
    EXPECT_EQ(Describe(rows), (std::vector<std::string>{
                                  "10|P-IC1|Cabinet for 6 modules|1|1,000.00|1,000.00",
                                  "12|P-PM20|Power module 1.3 kVA|4|300.50|1,202.00",
                                  "2||Total UPS|||€  2,202.00",
                                  "3||Total price|||€  2,202.00",
                              }));
    EXPECT_EQ(total, Currency::FromInt(2202));
}

// Without a usable price list, list lines carry zero prices and the total is zero. With prices
// hidden by the search, the lines keep their prices and the total is kept. In all three cases the
// grid shows no money texts, and product codes are always filled.
TEST_F(BillOfMaterials, WithoutVisiblePricesMoneyTextsAreEmpty) {
    struct Case {
        const char* name;
        bool valid;
        bool withPrices;
        bool hidden;
        bool pricesKept;
    };
    const Case cases[] = {
        {"no price list", false, false, false, false},
        {"a price list that is not valid", false, true, false, false},
        {"prices hidden by the search", true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setup.Database.Pricelist.IsValid = c.valid;
        // parameters belongs to the fixture and keeps its value between cases, so each case sets
        // ForceHiddenPrices itself.
        parameters.ForceHiddenPrices = c.hidden;
        const TResultContext context{data, c.withPrices ? &prices : nullptr, setup, parameters, languages};
        TUps ups = WithAccessories();

        TComponentsDataList list;
        BuildComponentsList(ups, list, context);
        // Five lines: cabinet, module, network card, software and service.
        ASSERT_EQ(list.size(), 5u);
        for (const TComponentsData& line : list) {
            EXPECT_EQ(line.Price != Currency(), c.pricesKept) << line.Description;
            EXPECT_FALSE(line.ProductCode.empty());
        }

        TVstComponents rows;
        const Currency total = BuildComponentRows(ups, rows, false, context);
        // Eleven rows, the same grouped layout as GridRowsGroupedAndFlat, with the UPS subtotal at
        // index 2 and the grand total at index 10.
        ASSERT_EQ(rows.size(), 11u);
        for (const TVstComponent& row : rows) {
            EXPECT_EQ(row.Price, "");
            EXPECT_EQ(row.Amount, "");
        }
        EXPECT_EQ(rows[2].Description, "Total UPS");
        EXPECT_EQ(rows[10].Description, "Total price");
        EXPECT_EQ(total, c.pricesKept ? Currency::FromRaw(27014800) : Currency());
    }
}

} // namespace
