// A whole search (candidate query, sizing, batteries) on the sample installation and on the synthetic
// installations with 10 and 100 times its range.
#include "base/BuildConstants.h"
#include "core/BillOfMaterials.h"
#include "core/CandidateSearch.h"
#include "core/SelectionEngine.h"
#include "data/DbaseUps.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>

using namespace kvx;

namespace {

struct Installation {
    explicit Installation(const std::string& root) {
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

} // namespace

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
