/*
 * Tests the selection engine over product data served from memory. It covers the SQL the engine
 * builds for candidate inverter cabinets, how many power modules and parallel cabinets it sizes
 * for a request, and the variants and battery options it generates per candidate. It also covers
 * the cap on combinations, what a failed search leaves behind, and the redundancy and
 * power-scalability checks. MemoryProductData answers the engine's data calls from rows and maps,
 * records queries and counts completed configurations. The fixture builds one engine over that
 * data and over its own parameters, candidates and results; the tests change these between calls
 * and read the engine's effect on them.
 */
#include "core/SelectionEngine.h"
#include "base/ItemIds.h"
#include "core/CandidateSearch.h"
#include "core/PowerSizing.h"

#include "NullProductData.h"

#include <gtest/gtest.h>

#include <map>

using namespace kvx;

namespace {

// Candidate rows and a few tables in memory, standing in for the product and catalogue databases.
class MemoryProductData : public test::NullProductData {
public:
    // Candidate rows, addressed by the 1-based record numbers the engine passes in.
    std::vector<TRecord> rows;
    // Power modules by ID; GetPowerModuleData fails for an ID that is not here, and that fails the
    // candidate.
    std::map<std::int32_t, TPowerModules> modules;
    std::map<std::int32_t, std::vector<std::string>> cabinetKits; // battery cabinet -> kit models
    // Battery cabinet ID to structure code; an unknown ID makes GetBatteryCabinetStructure fail.
    std::map<std::int32_t, std::int32_t> cabinetStructure;
    // Every query passed in, kept in order.
    std::vector<std::string> queries;
    // The current record, 1-based and 0 when there is none; CurrentCandidate is valid only after a
    // successful move.
    std::int32_t current = 0;
    // Calls to GetAllDataForNewUps, successful or not, so a test can see how many configurations
    // the engine began before it stopped.
    int completed = 0;
    // Configurations get room for 4 inside kits of one battery that gives 1000 W for 5 minutes: enough
    // for short runtimes of a few kW, never for hours.
    bool withBatteries = false;

    // Builds one record from named fields; the map yields them sorted by name, and names and
    // values are pushed in the same loop, so each value stays under its column.
    static TRecord Row(std::map<std::string, TValue> fields) {
        std::vector<std::string> names;
        std::vector<TValue> values;
        for (auto& [name, value] : fields) {
            names.push_back(name);
            values.push_back(value);
        }
        return TRecord(std::make_shared<const TColumns>(names), values);
    }

    // The query text is only recorded; the answer is always every row, positioned on the first one
    // when there is any.
    std::int32_t ExecuteQueryToCandidates(const std::string& query, bool) override {
        queries.push_back(query);
        current = rows.empty() ? 0 : 1;
        return static_cast<std::int32_t>(rows.size());
    }
    void CloseCandidatesTable() override { current = 0; }
    // A number outside 1..rows.size() fails and leaves the current record unchanged.
    bool MoveToCandidatesRecord(std::int32_t recNum) override {
        if (recNum < 1 || recNum > static_cast<std::int32_t>(rows.size())) {
            return false;
        }
        current = recNum;
        return true;
    }
    const TRecord& CurrentCandidate() const override {
        return rows.at(static_cast<std::size_t>(current - 1));
    }
    bool GetInverterCabinetDataFromCandidates(std::int32_t recNum, TInverterCabinet& data) override {
        if (!MoveToCandidatesRecord(recNum)) {
            return false;
        }
        const TRecord& r = CurrentCandidate();
        data.ID = r.Int("ID");
        data.PowerModules.ID = r.Int("PM_ID");
        data.PM_MaxNumber = r.Int("PM_MaxNumber");
        data.MaxUpsParallel = r.Int("Parallel_MaxNumber");
        return true;
    }
    bool GetCandidatesInverterKbIdList(std::int32_t recNum, std::vector<std::string>& list) override {
        // The KB_ID text is split into entries, "3|-1" into two; an empty result fails.
        list = SplitItemIdEntries(rows.at(static_cast<std::size_t>(recNum - 1)).Text("KB_ID"));
        return !list.empty();
    }
    bool GetCandidatesBatteryCabinetIdList(std::int32_t recNum, std::string& idList) override {
        // The text is handed over as stored ("-1", "21;22" or empty), and the call never fails.
        idList = rows.at(static_cast<std::size_t>(recNum - 1)).Text("BatteryCabinet_ID");
        return true;
    }
    bool GetParentBatteryCabinetDataForCandidates(TBatteryCabinetParent&) override { return true; }
    // completed is counted before any failure, and the call fails when the row or its module is
    // unknown, so every candidate needs its module registered in modules.
    bool GetAllDataForNewUps(TUps& ups, std::int32_t recNum, const TSearchParameters&) override {
        ++completed;
        TInverterCabinet& cabinet = ups.InverterCabinet;
        if (!GetInverterCabinetDataFromCandidates(recNum, cabinet) ||
            !GetPowerModuleData(cabinet.PowerModules)) {
            return false;
        }
        if (withBatteries) {
            cabinet.KB_MaxNumber = 4;
            cabinet.KB_PowerThreshold = 100000;
            cabinet.PowerModules.EfficiencyString = "0;1|100;1";
            cabinet.BatteryKits.Database.BatteriesPerKb = 1;
            cabinet.BatteryKits.Database.Batteries_Ah = 9.0f;
            cabinet.BatteryKits.Database.DischargeString = "5;1000|1200;1";
        }
        return true;
    }
    bool WizardRuntime_FillSearchParameter(std::int32_t, TSearchParameters&) override { return true; }
    // Replaces the whole struct with the stored module, ID included, so any field set before the
    // call is overwritten.
    bool GetPowerModuleData(TPowerModules& data) override {
        const auto it = modules.find(data.ID);
        if (it == modules.end()) {
            return false;
        }
        data = it->second;
        return true;
    }
    // Two families with IDs 1 and 4; the default family clause IN (1,4) below comes from these
    // IDs.
    bool GetFamiliesIdList(TSearchUpsFamilyArray& data) override {
        data = {{1, "Alpha", false, false}, {4, "Gamma", false, false}};
        return true;
    }
    // An unknown cabinet yields an empty list and false.
    bool GetBatteryCabinetKbIdList(std::int32_t id, std::vector<std::string>& list) override {
        const auto it = cabinetKits.find(id);
        list = it == cabinetKits.end() ? std::vector<std::string>() : it->second;
        return !list.empty();
    }
    bool GetBatteryCabinetStructure(std::int32_t id, std::int32_t& structure) override {
        const auto it = cabinetStructure.find(id);
        if (it == cabinetStructure.end()) {
            return false;
        }
        structure = it->second;
        return true;
    }
    float GetBatteryCabinetInternalPrice(std::int32_t) override { return 0.0f; }
    // Written into queries as given, quotes included, in front of ".InverterCabinets DB2".
    std::string CatalogueSchema() const override { return "\"/cat/Catalogue.kv4\""; }
};

// Sets only the ID, both nominal powers and the phase flag; every other field keeps its default.
TPowerModules Module(std::int32_t id, float watts, float va, bool singlePhase) {
    TPowerModules module;
    module.ID = id;
    module.NominalPower_W = watts;
    module.NominalPower_VA = va;
    module.IsSinglePhase = singlePhase;
    return module;
}

class SelectionEngineTest : public ::testing::Test {
protected:
    // InitSearchParameters fills the defaults from data, families 1 and 4 among them; the search
    // is then set to single-phase in and out at 2500 W (units 3).
    SelectionEngineTest() {
        InitSearchParameters(parameters, data);
        parameters.InputCfg.Value = 1;
        parameters.OutputCfg.Value = 1;
        parameters.PowerRequested = {2500, 3, true};
    }

    // Registers module 7, replaces rows with one candidate that uses it, with inside kit "3" and
    // no battery cabinet ("-1"), and reads that candidate's module data through the engine. Each
    // call leaves exactly one candidate, so tests call it again to reset the row.
    TCandidateModules Candidate(float watts, float va, bool singlePhase, std::int32_t minimum,
                                std::int32_t maximum, bool splittable, std::int32_t parallel) {
        data.modules[7] = Module(7, watts, va, singlePhase);
        data.rows = {MemoryProductData::Row({{"ID", std::int64_t{1}},
                                             {"PM_ID", std::int64_t{7}},
                                             {"PM_MinNumber", std::int64_t{minimum}},
                                             {"PM_MaxNumber", std::int64_t{maximum}},
                                             {"PM_Splittable", std::int64_t{splittable}},
                                             {"Parallel_MaxNumber", std::int64_t{parallel}},
                                             {"KB_DifferentAllowed", std::int64_t{0}},
                                             {"KB_ID", std::string("3")},
                                             {"BatteryCabinet_ID", std::string("-1")}})};
        TCandidateModules modules;
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(engine.ReadCandidateModules(1, modules));
        return modules;
    }

    // Members are built in declaration order: engine comes last, so everything it is given already
    // exists, and languages follows setup because it reads setup.LanguageId.
    MemoryProductData data;
    TSearchParameters parameters;
    TGlobalSetupData setup;
    std::vector<TUps> candidates, results;
    TLanguages languages{setup.LanguageId};
    TSelectionEngine engine{data, parameters, setup, languages, nullptr, candidates, results};
};

} // namespace

// Builds where clauses from copies of the fixture's parameters; base is the part they all share:
// the join, the enabled flag, single-phase input and output, and the voltage.
TEST_F(SelectionEngineTest, ClausesOfTheCandidateQuery) {
    struct Case {
        const char* what;
        void (*change)(TSearchParameters&);
        const char* expected;
    };
    const std::string base = "((DB1.ID = DB2.ID) AND (DB2.Enabled = 1)) AND (DB1.InCfg_Single = 1) AND "
                             "(DB1.OutCfg_Single = 1) AND (DB1.InternationalVoltage = 1)";
    // The family clause lists only families that are both checked and editable, and it disappears
    // when there are none; cabinet type 1 admits types 0 and 1, type 2 admits 0 and 2, and type 0
    // adds no clause.
    const Case cases[] = {
        {"defaults: every family, tower, both technologies", [](TSearchParameters&) {},
         " AND (DB1.Family_ID IN (1,4)) AND (DB1.CabinetType_ID IN (0,1))"},
        {"no family checked: no family clause",
         [](TSearchParameters& p) {
             for (auto& f : p.FamiliesList.Items) {
                 f.Checked = false;
             }
         },
         " AND (DB1.CabinetType_ID IN (0,1))"},
        {"checked families that are not editable do not count",
         [](TSearchParameters& p) { p.FamiliesList.Items[0].Editable = false; },
         " AND (DB1.Family_ID IN (4)) AND (DB1.CabinetType_ID IN (0,1))"},
        {"no checked family editable: no family clause",
         [](TSearchParameters& p) {
             p.FamiliesList.Items[0].Editable = false;
             p.FamiliesList.Items[1].Checked = false;
         },
         " AND (DB1.CabinetType_ID IN (0,1))"},
        {"any cabinet type: no clause", [](TSearchParameters& p) { p.InverterCabinetType.Value = 0; },
         " AND (DB1.Family_ID IN (1,4))"},
        {"rack admits types 0 and 2", [](TSearchParameters& p) { p.InverterCabinetType.Value = 2; },
         " AND (DB1.Family_ID IN (1,4)) AND (DB1.CabinetType_ID IN (0,2))"},
        {"line-interactive only, whatever the structure",
         [](TSearchParameters& p) {
             // Line-interactive alone gives Technology_ID IN (1,2) even with the structure
             // narrowed; on-line gives (5,6) for modular only and (3,4,5,6) for both structures.
             p.InverterCabinetType.Value = 0;
             p.Technology.OnLine.Value = false;
             p.UpsStructure.Modular.Value = false;
         },
         " AND (DB1.Family_ID IN (1,4)) AND (DB1.Technology_ID IN (1,2))"},
        {"on-line modular only",
         [](TSearchParameters& p) {
             p.InverterCabinetType.Value = 0;
             p.Technology.LineInteractive.Value = false;
             p.UpsStructure.Conventional.Value = false;
         },
         " AND (DB1.Family_ID IN (1,4)) AND (DB1.Technology_ID IN (5,6))"},
        {"on-line, both structures",
         [](TSearchParameters& p) {
             p.InverterCabinetType.Value = 0;
             p.Technology.LineInteractive.Value = false;
         },
         " AND (DB1.Family_ID IN (1,4)) AND (DB1.Technology_ID IN (3,4,5,6))"},
        {"UL, scalability both ways, customer batteries",
         [](TSearchParameters& p) {
             // The UL clause comes before the family clause; power scalability admits more than
             // one module slot or any parallel count, and runtime scalability admits room beyond
             // the installed kits or more than one battery cabinet.
             p.InverterCabinetType.Value = 0;
             p.UL_Certificate.Value = true;
             p.Scalability.Power.Value = true;
             p.Scalability.Runtime.Value = true;
             p.UseBatteries.Value = false;
         },
         " AND (DB1.UL_Certificate = 1) AND (DB1.Family_ID IN (1,4)) AND ((DB1.PM_MaxNumber > 1) OR "
         "(DB1.Parallel_MaxNumber > 0)) AND ((DB1.KB_MaxNumber > DB1.KB_Installed) OR "
         "(DB1.BatteryCabinet_MaxNumber > 1)) AND (DB1.CustomBatteries = 1)"},
    };
    for (const Case& c : cases) {
        // Each case works on a copy, so the fixture's parameters stay as set for the next case.
        TSearchParameters p = parameters;
        c.change(p);
        EXPECT_EQ(BuildWhereClause(p, 10), base + c.expected) << c.what;
    }

    TSearchParameters p = parameters;
    // Input 2 reads as InCfg_Three, output 3 as OutCfg_ThreeSingle, and voltage 2 as
    // InternationalVoltage = 0.
    p.InputCfg.Value = 2;
    p.OutputCfg.Value = 3;
    p.NominalVoltage.Value = 2;
    EXPECT_EQ(BuildWhereClause(p, 4),
              "((DB1.ID = DB2.ID) AND (DB2.Enabled = 1)) AND (DB1.InCfg_Three = 1) AND "
              "(DB1.OutCfg_ThreeSingle = 1) AND (DB1.InternationalVoltage = 0)");
    p.OutputCfg.Value = 0; // no output clause; input 0 reads as three-phase
    p.InputCfg.Value = 0;
    EXPECT_EQ(PhaseClause(p.InputCfg.Value, p.OutputCfg.Value), "(DB1.InCfg_Three = 1)");

    EXPECT_EQ(SearchConfigurationsQuery(parameters, data).substr(0, 40),
              "SELECT DB1.ID, DB1.Family_ID, DB1.Techno");
    const std::string query = SearchConfigurationsQuery(parameters, data);
    // The schema from CatalogueSchema prefixes the second InverterCabinets table.
    EXPECT_NE(query.find(", DB1.CoversForKB_ID, DB1.RefPrice_380 FROM InverterCabinets DB1, "
                         "\"/cat/Catalogue.kv4\".InverterCabinets DB2 WHERE ("),
              std::string::npos);
    // The where clause is wrapped in one more pair of parentheses, and rows are ordered by
    // RefPrice_380.
    EXPECT_TRUE(query.ends_with("(DB1.CabinetType_ID IN (0,1))) ORDER BY DB1.RefPrice_380")) << query;
    // FamilyCabinetsQuery uses a bare Family_ID clause, and for input 2 and output 2 it reads
    // InCfg_Three and OutCfg_Three.
    EXPECT_EQ(
        FamilyCabinetsQuery(8, 2, 2, data).substr(FamilyCabinetsQuery(8, 2, 2, data).find("WHERE")),
        "WHERE (((DB1.ID = DB2.ID) AND (DB2.Enabled = 1)) AND (Family_ID = 8) AND (DB1.InCfg_Three = 1) AND "
        "(DB1.OutCfg_Three = 1)) ORDER BY DB1.RefPrice_380");
}

// Each case sizes one candidate for one request, then checks the module count and the number of
// cabinets.
TEST_F(SelectionEngineTest, PowerSizing) {
    struct Case {
        const char* what;
        int input, output;
        float power;
        int units, margin;
        float watts, va;
        bool singlePhase;
        int minimum, maximum;
        bool splittable;
        int parallel;
        bool passes;
        int count, cabinets;
    };
    // Worked: 2500 W on 1000 W modules is 2.5, rounded up to 3; a 50 % margin makes 3750 W and 4
    // modules; single-phase modules on three-phase output go in threes, so a minimum of 4 becomes
    // 6; 2 kVA at 1000 VA per module gives 2; 2.5 kW on 900 W modules is 2.78, so 3.
    const Case cases[] = {
        {"2500 W on 1000 W modules", 1, 1, 2500, 3, 0, 1000, 1000, true, 1, 4, true, 0, true, 3, 1},
        {"with a 50 % margin", 1, 1, 2500, 3, 50, 1000, 1000, true, 1, 4, true, 0, true, 4, 1},
        {"single-phase modules, three-phase output", 2, 2, 2500, 3, 0, 1000, 1000, true, 1, 12, true, 0, true,
         3, 1},
        {"... minimum 4 grows in steps of 3", 2, 2, 2500, 3, 0, 1000, 1000, true, 4, 12, true, 0, true, 6, 1},
        {"... minimum 6 taken directly", 2, 2, 2500, 3, 0, 1000, 1000, true, 6, 12, true, 0, true, 6, 1},
        {"not splittable, 2 suffice", 1, 1, 1800, 3, 0, 1000, 1000, true, 2, 4, false, 0, true, 2, 1},
        {"not splittable, 3 needed", 1, 1, 2500, 3, 0, 1000, 1000, true, 2, 4, false, 0, false, 0, 0},
        {"parallel: 5 modules on 4-slot cabinets", 1, 1, 5000, 3, 0, 1000, 1000, true, 1, 4, true, 3, true, 4,
         2},
        {"parallel: 13 modules rejected", 1, 1, 13000, 3, 0, 1000, 1000, true, 1, 4, true, 3, false, 0, 0},
        {"VA through the power factor 0.9", 1, 1, 2, 2, 0, 900, 1000, false, 1, 4, true, 0, true, 2, 1},
        {"kW", 1, 1, 2.5f, 4, 0, 900, 1000, false, 1, 4, true, 0, true, 3, 1},
        {"too much for the frame", 1, 1, 5000, 3, 0, 1000, 1000, true, 1, 4, true, 0, false, 0, 0},
        {"module power 0 is skipped, not looped on", 1, 1, 2500, 3, 0, 0, 1000, true, 1, 4, true, 0, false, 0,
         0},
        {"no slots is skipped", 1, 1, 2500, 3, 0, 1000, 1000, true, 1, 0, true, 2, false, 0, 0},
        {"an absurd request ends quickly", 1, 1, 1e12f, 3, 0, 1000, 1000, true, 1, 4, true, 4, false, 0, 0},
    };
    // 5000 W needs 5 modules, more than one 4-slot cabinet holds, so the test expects 2 cabinets
    // of 4; 13000 W needs 13, more than 3 parallel cabinets of 4 hold, and is refused. A module
    // power of 0, no slots or a 1e12 W request must all fail rather than loop.
    for (const Case& c : cases) {
        parameters.InputCfg.Value = c.input;
        parameters.OutputCfg.Value = c.output;
        parameters.PowerRequested = {c.power, c.units, true};
        parameters.FreePowerMargin.Value = c.margin;
        TCandidateModules m =
            Candidate(c.watts, c.va, c.singlePhase, c.minimum, c.maximum, c.splittable, c.parallel);
        // The parameters are changed in place before each Candidate call, so the engine sizes
        // against the case just set.
        EXPECT_EQ(engine.SizePowerModules(m, -1), c.passes) << c.what;
        // Counts are compared only for a candidate that passes.
        if (c.passes) {
            EXPECT_EQ(m.Count, c.count) << c.what;
            EXPECT_EQ(m.Cabinets, c.cabinets) << c.what;
        }
    }
}

TEST_F(SelectionEngineTest, VariantsForLargerModuleAndParallelCounts) {
    // Regenerates the candidates for record 1 and lists each one as (Quantity, PM_Installed).
    const auto counts = [&](const TCandidateModules& m) {
        candidates.clear();
        engine.GenerateVariants(1, m);
        std::vector<std::pair<int, int>> made;
        for (const TUps& u : candidates) {
            made.emplace_back(u.InverterCabinet.Quantity, u.InverterCabinet.PM_Installed);
        }
        return made;
    };
    TCandidateModules m = Candidate(1000, 1000, true, 1, 4, true, 0);
    ASSERT_TRUE(engine.SizePowerModules(m, -1));
    // One inside kit and only the option without battery cabinets: one configuration per variant.
    EXPECT_EQ(counts(m), (std::vector<std::pair<int, int>>{{1, 3}, {1, 4}}));

    // With a 50 % margin the sizing already needs all 4 slots, so only that variant remains.
    parameters.FreePowerMargin.Value = 50;
    m = Candidate(1000, 1000, true, 1, 4, true, 0);
    ASSERT_TRUE(engine.SizePowerModules(m, -1));
    EXPECT_EQ(counts(m), (std::vector<std::pair<int, int>>{{1, 4}}));

    parameters.FreePowerMargin.Value = 0;
    // 5000 W sizes to 2 cabinets of 4; with up to 3 in parallel, a 3-cabinet variant is added.
    parameters.PowerRequested.Value = 5000;
    m = Candidate(1000, 1000, true, 1, 4, true, 3);
    ASSERT_TRUE(engine.SizePowerModules(m, -1));
    EXPECT_EQ(counts(m), (std::vector<std::pair<int, int>>{{2, 4}, {3, 4}}));
}

// Counts and lists within their bounds can still multiply into a search that runs for minutes: a
// candidate whose variants and battery options combine beyond the budget is damaged data and skipped.
TEST_F(SelectionEngineTest, CandidatesBeyondTheCombinationBudgetAreSkipped) {
    struct Case {
        const char* what;
        std::int64_t kits;
        std::int64_t made;
    };
    const Case cases[] = {
        {"at the budget", 5, kMaxCandidateCombinations},
        {"beyond it", 6, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One parallel variant per cabinet count, each with every inside kit: kits x cabinets.
        const auto parallel = static_cast<std::int32_t>(kMaxCandidateCombinations / 5);
        // Candidate registers module 7; the row is then replaced so it carries this parallel count
        // and kit list.
        TCandidateModules m = Candidate(1000, 1000, true, 1, 4, true, parallel);
        // The same kit is repeated c.kits times, "3|3|3|3|3" for 5, and each entry counts as one
        // option.
        std::string kits = "3";
        for (std::int64_t k = 1; k < c.kits; ++k) {
            kits += "|3";
        }
        data.rows[0] = MemoryProductData::Row({{"ID", std::int64_t{1}},
                                               {"PM_ID", std::int64_t{7}},
                                               {"PM_MinNumber", std::int64_t{1}},
                                               {"PM_MaxNumber", std::int64_t{4}},
                                               {"PM_Splittable", std::int64_t{1}},
                                               {"Parallel_MaxNumber", std::int64_t{parallel}},
                                               {"KB_DifferentAllowed", std::int64_t{1}},
                                               {"KB_ID", kits},
                                               {"BatteryCabinet_ID", std::string("-1")}});
        ASSERT_TRUE(engine.SizePowerModules(m, -1));
        candidates.clear();
        // Reset so the bound below measures only this case's generation.
        data.completed = 0;
        engine.GenerateVariants(1, m);
        EXPECT_EQ(static_cast<std::int64_t>(candidates.size()), c.made);
        EXPECT_LE(data.completed, kMaxCandidateCombinations); // stopped at the budget, not after
    }
}

TEST_F(SelectionEngineTest, BatteryOptionsOfACandidate) {
    Candidate(1000, 1000, true, 1, 4, true, 0);
    // Cabinet 21 takes kits 3 and 5, 22 takes kit 3 and 30 takes kit 9; 21 and 22 share structure
    // 1, and 30 has structure 2.
    data.cabinetKits = {{21, {"3", "5"}}, {22, {"3"}}, {30, {"9"}}};
    data.cabinetStructure = {{21, 1}, {22, 1}, {30, 2}};
    // Lists each configuration made for record 1 as inside kit / battery cabinet list / cabinet
    // kit.
    const auto made = [&](const char* insideKits, const char* options, bool differentAllowed) {
        data.rows[0] = MemoryProductData::Row({{"ID", std::int64_t{1}},
                                               {"PM_ID", std::int64_t{7}},
                                               {"PM_MinNumber", std::int64_t{1}},
                                               {"PM_MaxNumber", std::int64_t{4}},
                                               {"PM_Splittable", std::int64_t{1}},
                                               {"Parallel_MaxNumber", std::int64_t{0}},
                                               {"KB_DifferentAllowed", std::int64_t{differentAllowed}},
                                               {"KB_ID", std::string(insideKits)},
                                               {"BatteryCabinet_ID", std::string(options)}});
        candidates.clear();
        engine.GenerateBatteryOptions(1, 1, 2);
        std::vector<std::string> configurations;
        for (const TUps& u : candidates) {
            configurations.push_back(std::to_string(u.InverterCabinet.BatteryKits.ID) + "/" +
                                     u.BatteryCabinets.IdList + "/" +
                                     std::to_string(u.BatteryCabinets.BatteryKits.ID));
        }
        return configurations;
    };
    using V = std::vector<std::string>;
    // With no battery cabinet ("-1"), the one option keeps the inside kit and has no cabinet kit.
    EXPECT_EQ(made("3", "-1", false), (V{"3/-1/-1"}));
    // Cabinet 21 takes kits 3 and 5: one option each, the copy at the end.
    EXPECT_EQ(made("3", "21;22", false), (V{"3/21;22/3"}));
    // Allowing different kits lets cabinet 21 take kit 5 beside inside kit 3, which gives two
    // options.
    EXPECT_EQ(made("3", "21;22", true), (V{"3/21;22/3", "3/21;22/5"}));
    // A kit inside that the cabinets do not take: only a conventional first model goes without it.
    EXPECT_EQ(made("3", "30", false), (V{"-1/30/9"}));
    // The inside list "3|-1" gives kit 3 with cabinet kit 3, and the empty inside (-1) with either
    // of cabinet 21's kits.
    EXPECT_EQ(made("3|-1", "21", false), (V{"3/21/3", "-1/21/3", "-1/21/5"}));
    // An empty list (no battery cabinet sold at all) is the option without battery cabinets.
    EXPECT_EQ(made("3", "", false), (V{"3/-1/-1"}));
    // A piece that is not a number makes no configuration.
    EXPECT_EQ(made("3", "21|x", false), V{});
}

// The user goes back from a search that found nothing to the results of the last one, customised as they
// were and shown with the parameters they were found with.
TEST_F(SelectionEngineTest, ASearchThatFindsNothingKeepsTheResultsAndTheirParameters) {
    Candidate(1000, 1000, true, 1, 4, true, 0);
    data.withBatteries = true;
    // The first search, on the fixture's parameters, must find results for the cases below to
    // keep.
    ASSERT_TRUE(engine.SearchConfigurations());
    ASSERT_FALSE(results.empty());
    // A customised name shows whether a later search replaced the results.
    results.front().ModelName = "customised";
    const std::vector<TUps> before = results;
    const TSearchParameters searched = parameters;

    struct Case {
        const char* what;
        bool candidates;
        std::int32_t runtime;
        bool narrowed; // the selector's narrowing leaves nothing
    };
    // 1199 minutes is beyond what four kits of 1000 W for 5 minutes can give; the third case
    // empties whatever was found.
    const Case cases[] = {
        {"no candidate cabinet", false, 5, false},
        {"no cabinet holds the kits for the runtime", true, 1199, false},
        {"nothing left after the narrowing", true, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Called in each case to restore the row that the first case clears.
        Candidate(1000, 1000, true, 1, 4, true, 0);
        if (!c.candidates) {
            data.rows.clear();
        }
        TSearchParameters request = parameters;
        request.RuntimeRequested.Value = c.runtime;
        const TResultsNarrowing narrowing = [&c](std::vector<TUps>& found) {
            if (c.narrowed) {
                found.clear();
            }
        };
        // A failed search with a request leaves both the results and the engine's parameters as
        // they were; the request is not stored.
        EXPECT_FALSE(engine.SearchConfigurations(request, narrowing));
        EXPECT_EQ(results, before);
        EXPECT_EQ(parameters, searched);
        // The engine's own parameters searched again, the same.
        if (!c.narrowed) {
            // Searching with the engine's own parameters fails the same way; they are restored
            // afterwards so the next case starts from searched.
            parameters.RuntimeRequested.Value = c.runtime;
            EXPECT_FALSE(engine.SearchConfigurations());
            EXPECT_EQ(results, before);
            parameters = searched;
        }
    }

    // A search that finds something replaces both.
    TSearchParameters request = parameters;
    // A successful search with a request stores the request as the parameters and replaces the
    // customised results.
    request.RuntimeRequested.Value = 6;
    ASSERT_TRUE(engine.SearchConfigurations(request));
    EXPECT_EQ(parameters, request);
    ASSERT_FALSE(results.empty());
    EXPECT_EQ(results.front().ModelName, "");
    EXPECT_EQ(results.front().RuntimeData.CustomRequested, 6);
}

TEST_F(SelectionEngineTest, RedundancyAndPowerScalability) {
    // 3000 W at redundancy level 1, on 1000 W modules with 4 slots per cabinet.
    parameters.PowerRequested = {3000, 3, true};
    parameters.Redoundancy.Level = 1;
    TUps ups;
    ups.InverterCabinet.PowerModules = Module(7, 1000, 1000, true);
    ups.InverterCabinet.PM_MaxNumber = 4;
    // One cabinet: one module step may fail.
    ups.InverterCabinet.PM_Installed = 3;
    // 3 modules minus one leave 2000 W, under 3000, so redundancy fails; 4 minus one leave 3000 W
    // and pass.
    EXPECT_FALSE(engine.CheckRedundancy(ups));
    ups.InverterCabinet.PM_Installed = 4;
    EXPECT_TRUE(engine.CheckRedundancy(ups));
    // With all 4 slots filled the test expects no power scalability; with 3 installed it expects
    // it.
    EXPECT_FALSE(engine.CheckPowerScalability(ups));
    ups.InverterCabinet.PM_Installed = 3;
    EXPECT_TRUE(engine.CheckPowerScalability(ups));
    // Two parallel cabinets: one of them alone must carry the load.
    ups.InverterCabinet.MaxUpsParallel = 3;
    ups.InverterCabinet.Quantity = 2;
    ups.InverterCabinet.PM_Installed = 2;
    // With two cabinets of 2 modules, one cabinet alone gives 2000 W and fails; with 3 modules
    // each it gives 3000 W and passes.
    EXPECT_FALSE(engine.CheckRedundancy(ups));
    ups.InverterCabinet.PM_Installed = 3;
    EXPECT_TRUE(engine.CheckRedundancy(ups));
    EXPECT_TRUE(engine.CheckPowerScalability(ups));
    ups.InverterCabinet.Quantity = 3;
    // At 3 cabinets, equal to MaxUpsParallel, the test expects no power scalability.
    EXPECT_FALSE(engine.CheckPowerScalability(ups));
    // A module power of damaged data: the cabinets' power saturates instead of overflowing.
    ups.InverterCabinet.PowerModules.NominalPower_W = 1e30f;
    // 1e30 W per module still passes at level 1; at level 3 all three cabinets are taken out, so
    // none is left to carry the load.
    EXPECT_TRUE(engine.CheckRedundancy(ups));
    parameters.Redoundancy.Level = 3;
    EXPECT_FALSE(engine.CheckRedundancy(ups)); // no cabinet left
}

// Resets the optional parameters, then checks the runtime, battery-structure and phase helpers
// that turn wizard choices into codes.
TEST(CandidateSearch, ParametersAndChoices) {
    TSearchParameters p;
    p.FamiliesList.Items = {{1, "A", false, false}};
    EnableAllSearchParameters(p);
    p.Redoundancy = {true, 3, true, true};
    p.FamiliesList.Enabled = false;
    p.ForceHiddenPrices = true;
    // With FamiliesList disabled its items are not touched; redundancy, its level and
    // ForceHiddenPrices go back to unchecked, 1 and false.
    EXPECT_FALSE(ResetOptionalSearchParameters(p, true));
    EXPECT_FALSE(p.FamiliesList.Items[0].Checked); // not enabled: left alone
    EXPECT_FALSE(p.Redoundancy.Checked);
    EXPECT_EQ(p.Redoundancy.Level, 1);
    EXPECT_FALSE(p.ForceHiddenPrices);

    std::string language;
    TLanguages languages(language);
    std::vector<std::string> warnings;
    // Collects warnings so the test can count how many refusals were shown.
    const TMessageSink warn = [&](const std::string& text) {
        warnings.push_back(text);
    };
    std::int32_t runtime = -1;
    struct RuntimeCase {
        double hours, minutes;
        bool valid;
        int runtime;
    };
    // Hours and minutes each lose their fraction: 1 h 30.9 min gives 60 + 30 = 90, and 0.9 h with
    // 10 min gives 0 + 10 = 10; 0:4 and 20:1 (1201) fall outside 5..1200 and set the runtime to 0.
    const RuntimeCase runtimes[] = {{0, 4, false, 0},  {0, 5, true, 5},     {20, 0, true, 1200},
                                    {20, 1, false, 0}, {1, 30.9, true, 90}, {0.9, 10, true, 10}};
    for (const RuntimeCase& c : runtimes) {
        EXPECT_EQ(CheckRuntimeMinutes(true, runtime, c.minutes, c.hours, languages, {}, warn), c.valid);
        EXPECT_EQ(runtime, c.runtime);
    }
    // Two refused entries, two warnings.
    EXPECT_EQ(warnings.size(), 2u);
    // Not asked to show, the call still refuses 4 minutes, but it stores them rather than 0 and
    // adds no warning.
    EXPECT_FALSE(CheckRuntimeMinutes(false, runtime, 4, 0, languages, {}, warn));
    EXPECT_EQ(runtime, 4); // not asked to show: the runtime stays
    EXPECT_EQ(warnings.size(), 2u);

    std::int32_t code = -1;
    // Both flags give code 0 and the second alone gives 2; neither flag is refused, with the third
    // warning.
    EXPECT_TRUE(BatteryStructureFromChoice(true, true, code, languages, {}, warn));
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(BatteryStructureFromChoice(false, true, code, languages, {}, warn));
    EXPECT_EQ(code, 2);
    EXPECT_FALSE(BatteryStructureFromChoice(false, false, code, languages, {}, warn));
    EXPECT_EQ(warnings.size(), 3u);
    bool modular = false, conventional = false, single = false, three = false, threeSingle = false;
    // Code 1 sets only the first flag.
    BatteryStructureToChoice(1, modular, conventional);
    EXPECT_TRUE(modular && !conventional);
    // With no choice set, output reads as 3 and input as 2; output code 4, which the parameter
    // check refuses, sets none of the three flags.
    EXPECT_EQ(OutputCfgFromChoice(false, false), 3);
    EXPECT_EQ(InputCfgFromChoice(false), 2);
    OutputCfgToChoice(4, single, three, threeSingle);
    EXPECT_FALSE(single || three || threeSingle);
}
