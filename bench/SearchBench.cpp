// A whole search (candidate query, sizing, batteries) on the sample installation and on the synthetic
// installations with 10 and 100 times its range; and on the sample with every count of every product row
// at its bound, keeping every configuration as the debug mode (korvexa --all) does. Target for the
// latter: under 2 s.
#include "base/BuildConstants.h"
#include "core/BillOfMaterials.h"
#include "core/CandidateSearch.h"
#include "core/SelectionEngine.h"
#include "data/DbaseUps.h"
#include "data/RowLimits.h"
#include "db/SqlDatabase.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

using namespace kvx;

namespace {

struct Installation {
    explicit Installation(const std::string& root, bool debugMode = false) {
        setup.DebugMode = debugMode;
        setup.LanguageId = "ENG";
        setup.CatalogueCode = "380";
        setup.Database.Ups = {root + "/program/Data/Data.kv4", kDefaultDatabasePassword, false};
        setup.Database.Catalogue = {root + "/settings/Catalogues/380/Catalogue.kv4", "", false};
        if (!languages.LoadLanguageFile(root + "/program/Lang/Languages.xml") || !ups.OpenUpsDatabases()) {
            std::abort();
        }
        InitSearchParameters(parameters, ups);
    }
    TGlobalSetupData setup;
    TLanguages languages{setup.LanguageId};
    TDbaseUps ups{setup, languages};
    TSearchParameters parameters;
    std::vector<TUps> candidates, results;
    TSelectionEngine engine{ups, parameters, setup, languages, nullptr, candidates, results};
};

Installation& Open(const std::string& root) {
    static std::map<std::string, std::unique_ptr<Installation>> open;
    auto& installation = open[root];
    if (!installation) {
        installation = std::make_unique<Installation>(root);
    }
    return *installation;
}

const char* Root(int which) {
    switch (which) {
    case 10:
        return KVX_BUILD_DIR "/synthetic/x10";
    case 100:
        return KVX_BUILD_DIR "/synthetic/x100";
    default:
        return KVX_BUILD_DIR "/install-tree";
    }
}

// Three-phase 40 kVA for 15 minutes with a 20 % margin: many cabinets and battery options qualify.
void ThreePhase40kVA(TSearchParameters& p) {
    p.InputCfg.Value = 2;
    p.OutputCfg.Value = 2;
    p.PowerRequested = {40, 2, true};
    p.RuntimeRequested.Value = 15;
    p.FreePowerMargin.Value = 20;
}

// A copy of the sample installation whose product rows count as much as the bounds let them: every
// count but the fewest modules or kits and the kits installed as standard. With `parallel` every
// inverter cabinet works in parallel up to its bound, each cabinet full of modules; without, none does
// and each takes every module count up to its bound.
std::string InstallationAtTheBounds(bool parallel) {
    namespace fs = std::filesystem;
    const fs::path root =
        fs::temp_directory_path() / (parallel ? "kvx-bench-bounds-parallel" : "kvx-bench-bounds-single");
    fs::remove_all(root);
    fs::create_directories(root / "program");
    fs::create_directories(root / "settings" / "Catalogues");
    const fs::path sample = KVX_BUILD_DIR "/install-tree";
    fs::copy(sample / "program" / "Data", root / "program" / "Data", fs::copy_options::recursive);
    fs::copy(sample / "program" / "Lang", root / "program" / "Lang", fs::copy_options::recursive);
    fs::copy(sample / "settings" / "Catalogues" / "380", root / "settings" / "Catalogues" / "380",
             fs::copy_options::recursive);
    SqlDatabase db;
    if (!db.OpenReadWrite(root / "program" / "Data" / "Data.kv4", kDefaultDatabasePassword)) {
        std::abort();
    }
    for (const char* table :
         {"InverterCabinets", "PowerModules", "BatteryKB", "BatteryCabinets", "Covers",
          "StandardInverterCabinets", "StandardBatteryCabinets", "ModelsForWizardRuntime"}) {
        for (const TRowCountBound& bound : kRowCountBounds) {
            const std::string column = bound.Column;
            if (column.find("Min") != std::string::npos || column == "KB_Installed") {
                continue;
            }
            // A table without the column refuses the statement; that is all it does.
            db.Execute("UPDATE " + std::string(table) + " SET " + column + " = " +
                       std::to_string(bound.Most));
        }
    }
    if (!parallel && !db.Execute("UPDATE InverterCabinets SET Parallel_MaxNumber = 0, PM_Splittable = 1")) {
        std::abort();
    }
    return root.string();
}

} // namespace

// Three-phase 40 kVA for 15 minutes with a 20 % margin (first argument 40), and single-phase 6 kVA for 4
// hours (6), every configuration kept; cabinets in parallel (second argument 1) or not (0).
static void BM_SearchAtTheBounds(benchmark::State& state) {
    static Installation parallel(InstallationAtTheBounds(true), true);
    static Installation single(InstallationAtTheBounds(false), true);
    Installation& installation = state.range(1) == 1 ? parallel : single;
    if (state.range(0) == 40) {
        ThreePhase40kVA(installation.parameters);
    } else {
        installation.parameters.InputCfg.Value = 1;
        installation.parameters.OutputCfg.Value = 1;
        installation.parameters.PowerRequested = {6, 2, true};
        installation.parameters.RuntimeRequested.Value = 240;
        installation.parameters.FreePowerMargin.Value = 0;
    }
    std::int32_t generated = 0;
    for (auto _ : state) {
        installation.engine.SearchConfigurations();
        generated = installation.engine.LastGeneratedCount();
        benchmark::DoNotOptimize(installation.results.data());
    }
    state.counters["evaluated"] = generated;
    state.counters["results"] = static_cast<double>(installation.results.size());
}
BENCHMARK(BM_SearchAtTheBounds)
    ->Args({40, 1})
    ->Args({6, 1})
    ->Args({40, 0})
    ->Args({6, 0})
    ->Unit(benchmark::kMillisecond);

static void BM_SearchConfigurations(benchmark::State& state) {
    Installation& installation = Open(Root(static_cast<int>(state.range(0))));
    ThreePhase40kVA(installation.parameters);
    const TResultContext context{installation.ups, nullptr, installation.setup, installation.parameters,
                                 installation.languages};
    std::int32_t generated = 0;
    for (auto _ : state) {
        installation.engine.SearchConfigurations();
        generated = installation.engine.LastGeneratedCount();
        // The bills of materials of the results, as the preview shows them.
        for (TUps& ups : installation.results) {
            TComponentsDataList components;
            BuildComponentsList(ups, components, context);
            benchmark::DoNotOptimize(components.data());
        }
    }
    state.counters["evaluated"] = generated;
}
BENCHMARK(BM_SearchConfigurations)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
