/*
 * Tests the checks that stand between the search wizard and a search. CheckSearchParameters
 * returns the first fault it finds, as a field path, a message id and a text from the loaded
 * language file, or nothing when the search may run. A TControlParameters built from families adds
 * a power cap, and a family list passed by pointer adds the check of extra choices.
 * CheckRuntimeEntry bounds the hours and minutes edits. CheckExtraParameterChoices refuses options
 * that no given family offers and fills a control with what they do offer. Each table case starts
 * from Valid() and applies one change.
 */
#include "core/SearchParametersCheck.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace kvx;

namespace {

// Every test gets a fresh fixture, so the language file is loaded again and Valid() is rebuilt for
// each one.
class SearchParametersCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Every expected text below comes from this fixture file; a fatal failure here stops the
        // test body, so no case compares against texts that were never loaded.
        ASSERT_TRUE(languages.LoadLanguageFile(std::string(KVX_CORE_FIXTURES) + "/search-check.xml"));
    }

    // A search the wizard lets through: 10 kVA single-phase, 10 minutes at 70 %.
    static TSearchParameters Valid() {
        TSearchParameters p;
        // Code 1 passes for input, output and voltage, while the cases below refuse input 0 and 7,
        // output 4 and voltage 3.
        p.InputCfg.Value = 1;
        p.OutputCfg.Value = 1;
        p.NominalVoltage.Value = 1;
        // The "no family" case has to clear Checked on every item to get a refusal, so these
        // entries leave at least one family chosen.
        p.FamiliesList.Items = {{1, "Ardent", false, true}, {2, "Veltra", true, true}};
        p.Technology.OnLine.Value = true;
        p.Technology.LineInteractive.Value = true;
        // Both structures and both technologies are on, which avoids the conflict IDS_MESSAGES_16
        // reports when only modular and only line-interactive remain.
        p.UpsStructure.Modular.Value = true;
        p.UpsStructure.Conventional.Value = true;
        // Cabinet form 1 passes, as does 0 for any form; 3 is refused, and 2 appears as Rack
        // further down.
        p.InverterCabinetType.Value = 1;
        // The boundary cases below accept redundancy levels 1 to 9 and margins 0 to 100.
        p.Redoundancy.Level = 1;
        p.FreePowerMargin.Value = 0;
        // Read from the refusal texts below, the unit codes are 1 for VA, 2 for kVA, 3 for W and 4
        // for kW; the value must lie between 0.1 and 9999999.
        p.PowerRequested = {10, 2, true};
        p.UseBatteries.Value = true;
        // The runtime must be 5 to 1200 minutes and the load 1 to 100 percent, but the runtime
        // bound is skipped once UseBatteries is cleared (see the customer batteries case).
        p.RuntimeRequested = {10, 70, true};
        p.BatteryCabinetStructure.Value = 0;
        return p;
    }

    // The default, empty TControlParameters sets no family power limit, as the last check of
    // ThePowerStaysWithinTheChosenFamilies confirms, so the table cases meet only the fixed
    // limits.
    std::optional<TSearchParametersFault> Check(const TSearchParameters& p,
                                                const TControlParameters& control = {}) const {
        return CheckSearchParameters(p, control, languages, settings);
    }

    // Declared before languages so it is initialised first: members are built in declaration
    // order, and languages is constructed from it.
    std::string languageId = "EN";
    TLanguages languages{languageId};
    TFormatSettings settings;
};

// Each case changes one field of a valid search and expects either no fault, or the named field,
// the message id and, when given, the text.
TEST_F(SearchParametersCheckTest, EachLimitRefusesWithTheWizardsMessage) {
    struct Case {
        const char* name;
        std::function<void(TSearchParameters&)> change;
        const char* field; // empty: the search may run
        const char* messageId;
        const char* text; // checked when given
    };
    // Bounds come in pairs, one accepted and one refused, so an off-by-one in any limit fails a
    // case: level 9 passes and 10 fails, margin 100 passes and 101 fails.
    const Case cases[] = {
        {"valid", [](TSearchParameters&) {}, "", "", ""},
        {"no input choice", [](TSearchParameters& p) { p.InputCfg.Value = 0; }, "InputCfg.Value",
         "IDS_MESSAGES_15", "Please select an option in \"Input phases\"."},
        {"unknown output code", [](TSearchParameters& p) { p.OutputCfg.Value = 4; }, "OutputCfg.Value",
         "IDS_MESSAGES_15", "Please select an option in \"Output phases\"."},
        {"unknown voltage code", [](TSearchParameters& p) { p.NominalVoltage.Value = 3; },
         "NominalVoltage.Value", "IDS_MESSAGES_15", nullptr},
        {"no family",
         [](TSearchParameters& p) {
             for (TSearchUpsFamily& f : p.FamiliesList.Items) {
                 f.Checked = false;
             }
         },
         "FamiliesList.Items", "IDS_MESSAGES_14", "Please select at least one option in \"UPS families\"."},
        {"no technology",
         [](TSearchParameters& p) {
             p.Technology.OnLine.Value = false;
             p.Technology.LineInteractive.Value = false;
         },
         "Technology", "IDS_MESSAGES_14", "Please select at least one option in \"Technology\"."},
        {"no structure",
         [](TSearchParameters& p) {
             p.UpsStructure.Modular.Value = false;
             p.UpsStructure.Conventional.Value = false;
         },
         "UpsStructure", "IDS_MESSAGES_14", nullptr},
        {"modular line-interactive",
         [](TSearchParameters& p) {
             // Leaving only modular and only line-interactive is a conflict between two choices,
             // reported on Technology with both lines listed.
             p.UpsStructure.Conventional.Value = false;
             p.Technology.OnLine.Value = false;
         },
         "Technology", "IDS_MESSAGES_16",
         "Line-interactive UPS systems are not available with a modular structure:\r\n"
         " - Technology  =  Line-interactive\r\n - Structure  =  Modular"},
        {"modular on-line passes", [](TSearchParameters& p) { p.UpsStructure.Conventional.Value = false; },
         "", "", ""},
        {"any cabinet form passes", [](TSearchParameters& p) { p.InverterCabinetType.Value = 0; }, "", "",
         ""},
        {"unknown cabinet form", [](TSearchParameters& p) { p.InverterCabinetType.Value = 3; },
         "InverterCabinetType.Value", "IDS_MESSAGES_14", nullptr},
        {"redundancy level 0", [](TSearchParameters& p) { p.Redoundancy.Level = 0; }, "Redoundancy.Level",
         "IDS_MESSAGES_09", "Redundancy: Please enter a value between 1 and 9."},
        {"redundancy level 9 passes", [](TSearchParameters& p) { p.Redoundancy.Level = 9; }, "", "", ""},
        {"redundancy level 10", [](TSearchParameters& p) { p.Redoundancy.Level = 10; }, "Redoundancy.Level",
         "IDS_MESSAGES_09", nullptr},
        {"negative margin", [](TSearchParameters& p) { p.FreePowerMargin.Value = -100; },
         "FreePowerMargin.Value", "IDS_MESSAGES_09",
         "Free power margin: Please enter a value between 0 and 100."},
        {"margin 100 passes", [](TSearchParameters& p) { p.FreePowerMargin.Value = 100; }, "", "", ""},
        {"margin 101", [](TSearchParameters& p) { p.FreePowerMargin.Value = 101; }, "FreePowerMargin.Value",
         "IDS_MESSAGES_09", nullptr},
        {"unit code 0", [](TSearchParameters& p) { p.PowerRequested.Units = 0; }, "PowerRequested.Units",
         "IDS_MESSAGES_14", "Please select at least one option in \"Required power\"."},
        {"unit code 99", [](TSearchParameters& p) { p.PowerRequested.Units = 99; }, "PowerRequested.Units",
         "IDS_MESSAGES_14", nullptr},
        {"power 0", [](TSearchParameters& p) { p.PowerRequested.Value = 0; }, "PowerRequested.Value",
         "IDS_MESSAGES_09", "Required power: Please enter a value between 0.1 and 9999999."},
        {"negative power", [](TSearchParameters& p) { p.PowerRequested.Value = -10; }, "PowerRequested.Value",
         "IDS_MESSAGES_09", nullptr},
        {"power beyond the edit",
         [](TSearchParameters& p) {
             // Units 1 is VA, and 10000000 is one above the 9999999 the edit allows.
             p.PowerRequested = {10000000, 1, true};
         },
         "PowerRequested.Value", "IDS_MESSAGES_09", nullptr},
        {"single-phase limit passes",
         [](TSearchParameters& p) {
             // The single-phase limit is inclusive: 40000 VA passes, and 40001 VA in the next case
             // is refused with IDS_MESSAGES_07.
             p.PowerRequested = {40000, 1, true};
         },
         "", "", ""},
        {"single-phase limit in VA",
         [](TSearchParameters& p) {
             p.PowerRequested = {40001, 1, true};
         },
         "PowerRequested.Value", "IDS_MESSAGES_07",
         "With a single-phase input or output the power cannot exceed 40000 VA."},
        {"single-phase limit in kW",
         [](TSearchParameters& p) {
             // 40.5 kW exceeds the single-phase limit, and the text gives the limit in the
             // requested unit, 40 kW rather than 40000 VA.
             p.PowerRequested = {40.5f, 4, true};
         },
         "PowerRequested.Value", "IDS_MESSAGES_07",
         "With a single-phase input or output the power cannot exceed 40 kW."},
        {"three-phase limit",
         [](TSearchParameters& p) {
             // With both input and output three-phase, the limit rises to 120000 W and the message
             // becomes IDS_MESSAGES_08; 120001 W is one over.
             p.InputCfg.Value = 2;
             p.OutputCfg.Value = 2;
             p.PowerRequested = {120001, 3, true};
         },
         "PowerRequested.Value", "IDS_MESSAGES_08",
         "With three-phase input and output the power cannot exceed 120000 W."},
        {"runtime 4 minutes", [](TSearchParameters& p) { p.RuntimeRequested.Value = 4; },
         "RuntimeRequested.Value", "IDS_MESSAGES_02", "The runtime must be between 5 and 1200 minutes."},
        {"runtime 1200 passes", [](TSearchParameters& p) { p.RuntimeRequested.Value = 1200; }, "", "", ""},
        {"runtime 1201", [](TSearchParameters& p) { p.RuntimeRequested.Value = 1201; },
         "RuntimeRequested.Value", "IDS_MESSAGES_02", nullptr},
        {"customer batteries need no runtime",
         [](TSearchParameters& p) {
             // Without the offered batteries the runtime is not checked, so even 0 minutes passes.
             p.UseBatteries.Value = false;
             p.RuntimeRequested.Value = 0;
         },
         "", "", ""},
        {"load 0", [](TSearchParameters& p) { p.RuntimeRequested.PowerPercent = 0; },
         "RuntimeRequested.PowerPercent", "IDS_MESSAGES_09", "Load: Please enter a value between 1 and 100."},
        {"load 101", [](TSearchParameters& p) { p.RuntimeRequested.PowerPercent = 101; },
         "RuntimeRequested.PowerPercent", "IDS_MESSAGES_09", nullptr},
        {"unknown battery-cabinet structure",
         [](TSearchParameters& p) { p.BatteryCabinetStructure.Value = 3; }, "BatteryCabinetStructure.Value",
         "IDS_MESSAGES_14", "Please select at least one option in \"Battery cabinets\"."},
        {"the first fault in the wizard's order",
         [](TSearchParameters& p) {
             // Three faults at once: the input phase is checked before the margin and the load, so
             // only it is reported.
             p.RuntimeRequested.PowerPercent = 0;
             p.FreePowerMargin.Value = -1;
             p.InputCfg.Value = 7;
         },
         "InputCfg.Value", "IDS_MESSAGES_15", nullptr},
    };
    for (const Case& c : cases) {
        // A fresh copy per case keeps one case's change from leaking into the next.
        TSearchParameters p = Valid();
        c.change(p);
        const std::optional<TSearchParametersFault> fault = Check(p);
        if (std::string(c.field).empty()) {
            // The streamed message is evaluated only when the expectation fails, that is when
            // fault holds a value, so the dereference never reads an empty optional.
            EXPECT_FALSE(fault) << c.name << ": " << fault->Text;
            continue;
        }
        // ASSERT returns from the whole test and skips the remaining cases, but it keeps the lines
        // below from reading an empty optional.
        ASSERT_TRUE(fault) << c.name;
        EXPECT_EQ(fault->Field, c.field) << c.name;
        EXPECT_EQ(fault->MessageId, c.messageId) << c.name;
        if (c.text != nullptr) {
            EXPECT_EQ(fault->Text, c.text) << c.name;
        }
    }
}

// Adding two rows merges them: an option counts as offered when either row offers it, and each
// power limit takes the larger value, 1500 VA over 1000 VA and 900 W over 800 W.
TEST_F(SearchParametersCheckTest, ThePowerStaysWithinTheChosenFamilies) {
    TControlParameters control;
    AddFamilyToControlParameters(control,
                                 TFamilyDatabase{0, {false, true}, false, false, false, false, 900, 1500});
    AddFamilyToControlParameters(control,
                                 TFamilyDatabase{0, {true, false}, true, true, false, true, 800, 1000});
    EXPECT_EQ(control.MaxPower_VA, 1500u);
    EXPECT_EQ(control.MaxPower_W, 900u);
    EXPECT_TRUE(control.Technology.OnLine && control.Technology.LineInteractive);
    EXPECT_TRUE(control.Structure.Modular && control.Structure.Conventional);
    EXPECT_TRUE(control.Redoundancy && control.RuntimeScalability);
    EXPECT_FALSE(control.PowerScalability);

    TSearchParameters p = Valid();
    // 1.5 kVA equals the families' 1500 VA and passes; 2 kVA is over it and is refused with
    // IDS_MESSAGES_06, which gives the limit in the request's unit as 1.5 kVA.
    p.PowerRequested = {1.5f, 2, true};
    EXPECT_FALSE(Check(p, control));
    p.PowerRequested = {2, 2, true};
    const auto fault = Check(p, control);
    ASSERT_TRUE(fault);
    EXPECT_EQ(fault->MessageId, "IDS_MESSAGES_06");
    EXPECT_EQ(fault->Text, "The requested power exceeds the maximum of the selected families (1.5 kVA).");
    p.PowerRequested = {901, 3, true}; // watts go against the families' W limit
    ASSERT_TRUE(Check(p, control));
    EXPECT_EQ(Check(p, control)->Text,
              "The requested power exceeds the maximum of the selected families (900 W).");
    EXPECT_FALSE(Check(p, TControlParameters{})) << "no limit until families are chosen";
}

// Hours and minutes are bounded separately, 0 to 20 and 0 to 59; {-1, 90} reports only the hours,
// so hours are checked first.
TEST_F(SearchParametersCheckTest, RuntimeHoursAndMinutesStayInTheirEdits) {
    struct Case {
        double hours, minutes;
        const char* text; // empty: accepted
    };
    const Case cases[] = {
        {0, 5, ""},
        {19, 59, ""},
        {20, 0, ""},
        {1, -30, "Minutes: Please enter a value between 0 and 59."},
        {-1, 90, "Hours: Please enter a value between 0 and 20."},
        {0, 60, "Minutes: Please enter a value between 0 and 59."},
        {21, 0, "Hours: Please enter a value between 0 and 20."},
    };
    for (const Case& c : cases) {
        const auto fault = CheckRuntimeEntry(c.hours, c.minutes, languages, settings);
        // An accepted entry compares as the empty text, so one expectation covers both outcomes.
        EXPECT_EQ(fault ? fault->Text : "", c.text) << c.hours << ":" << c.minutes;
    }
}

} // namespace

namespace {

// Family rows as the families table holds them: cabinet form, technology, modular, redundancy, power and
// runtime scalability.
TFamilyDatabase FamilyRow(std::int32_t form, bool onLine, bool modular, bool redundancy, bool powerScalable,
                          bool runtimeScalable) {
    TFamilyDatabase f;
    f.CabinetType_ID = form;
    f.Technology.OnLine = onLine;
    // Each row offers exactly one technology, because LineInteractive is always the inverse of
    // onLine.
    f.Technology.LineInteractive = !onLine;
    f.Modular = modular;
    f.Redoundancy = redundancy;
    f.PowerScalability = powerScalable;
    f.RuntimeScalability = runtimeScalable;
    // Modular rows allow 120000 VA and 108000 W, the others 3000 VA and 2700 W.
    f.MaxPower_VA = modular ? 120000 : 3000;
    f.MaxPower_W = modular ? 108000 : 2700;
    return f;
}

} // namespace

// CheckExtraParameterChoices compares each wanted option with what the given rows offer and lists
// every unoffered option in one IDS_MESSAGES_05 text, one line each.
TEST_F(SearchParametersCheckTest, ExtraParametersMustBeOfferedByTheCheckedFamilies) {
    // The line-interactive conventional tower offers no extra option, the modular on-line tower
    // offers all of them, and the form-0 on-line row takes any cabinet form.
    const TFamilyDatabase lineInteractiveTower = FamilyRow(1, false, false, false, false, false);
    const TFamilyDatabase modularTower = FamilyRow(1, true, true, true, true, true);
    const TFamilyDatabase anyFormOnLine = FamilyRow(0, true, false, false, false, true);
    struct Case {
        const char* name;
        std::vector<TFamilyDatabase> families;
        std::function<void(TSearchParameters&)> change;
        const char* messageId; // empty: accepted
        const char* text;      // checked when given
    };
    const Case cases[] = {
        {"defaults with every option offered",
         {lineInteractiveTower, modularTower},
         [](TSearchParameters&) {},
         "",
         nullptr},
        {"rack from tower families",
         {lineInteractiveTower},
         [](TSearchParameters& p) { p.InverterCabinetType.Value = 2; },
         "IDS_MESSAGES_05",
         "The selected families do not offer:\r\n - Cabinet type  =  Rack"},
        {"a family of any form takes rack",
         {anyFormOnLine},
         [](TSearchParameters& p) {
             // Narrowed to on-line and conventional, so the single form-0 row offers everything
             // asked; rack passes because form 0 accepts it.
             p.InverterCabinetType.Value = 2;
             p.Technology.LineInteractive.Value = false;
             p.UpsStructure.Modular.Value = false;
         },
         "",
         nullptr},
        {"every option no family offers, one line each",
         {lineInteractiveTower},
         [](TSearchParameters& p) {
             // Every extra option is asked of a row that offers none; the lines follow the order
             // cabinet type, technology, structure, power and runtime scalability, then
             // redundancy.
             p.InverterCabinetType.Value = 2;
             p.Technology.LineInteractive.Value = false;
             p.UpsStructure.Conventional.Value = false;
             p.Scalability.Power.Value = true;
             p.Scalability.Runtime.Value = true;
             p.Redoundancy.Checked = true;
         },
         "IDS_MESSAGES_05",
         "The selected families do not offer:\r\n - Cabinet type  =  Rack\r\n - Technology  =  On-line\r\n"
         " - Structure  =  Modular\r\n - Scalability  =  Power\r\n - Scalability  =  Runtime\r\n"
         " - Redundancy  =  Yes"},
        {"both technologies wanted: no technology conflict",
         {lineInteractiveTower},
         [](TSearchParameters&) {},
         "",
         nullptr},
        {"modular and line-interactive only, families offering both",
         {lineInteractiveTower, modularTower},
         [](TSearchParameters& p) {
             // Together the two rows offer modular and line-interactive, yet the choice conflict
             // IDS_MESSAGES_16 still refuses the search.
             p.Technology.OnLine.Value = false;
             p.UpsStructure.Conventional.Value = false;
         },
         "IDS_MESSAGES_16",
         "Line-interactive UPS systems are not available with a modular structure:\r\n"
         " - Technology  =  Line-interactive\r\n - Structure  =  Modular"},
        {"a missing choice comes before the conflicts",
         {lineInteractiveTower},
         [](TSearchParameters& p) {
             // With no technology at all and an unoffered rack, the missing choice
             // (IDS_MESSAGES_14) is what gets reported.
             p.InverterCabinetType.Value = 2;
             p.Technology.OnLine.Value = false;
             p.Technology.LineInteractive.Value = false;
         },
         "IDS_MESSAGES_14",
         nullptr},
    };
    for (const Case& c : cases) {
        TSearchParameters p = Valid();
        // Clearing this here means redundancy is asked for only where a case sets it.
        p.Redoundancy.Checked = false;
        c.change(p);
        TControlParameters control;
        const auto fault = CheckExtraParameterChoices(p, c.families, control, languages, settings);
        TControlParameters offered;
        for (const TFamilyDatabase& f : c.families) {
            AddFamilyToControlParameters(offered, f);
        }
        // The check fills control with exactly the union that AddFamilyToControlParameters builds
        // from the same rows, whether it accepts or refuses.
        EXPECT_EQ(control, offered) << c.name;
        // An empty message id marks an accepted case; no entry in this table has a null id.
        if (*c.messageId == '\0') {
            EXPECT_FALSE(fault) << c.name << ": " << fault->Text;
            continue;
        }
        ASSERT_TRUE(fault) << c.name;
        EXPECT_EQ(fault->MessageId, c.messageId) << c.name;
        if (c.text != nullptr) {
            EXPECT_EQ(fault->Text, c.text) << c.name;
        }
        // The whole check refuses the same way once it is given the families.
        const auto whole = CheckSearchParameters(p, {}, languages, settings, &c.families);
        ASSERT_TRUE(whole) << c.name;
        EXPECT_EQ(whole->MessageId, c.messageId) << c.name;
    }
}
