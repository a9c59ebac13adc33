// Lookups the selection engine makes thousands of times per search, on the sample installation.
#include "base/BuildConstants.h"
#include "data/DbaseUps.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

using namespace kvx;

namespace {

// Opens the sample's product and catalogue databases and its language file once, and aborts if any
// of them fails. The member order matters: setup is declared first so it exists when languages and
// ups are built from it.
struct SampleDatabase {
    SampleDatabase() {
        setup.LanguageId = "ENG";
        setup.CatalogueCode = "380";
        setup.Database.Ups = {KVX_INSTALL_TREE "/program/Data/Data.kv4", kDefaultDatabasePassword, false};
        setup.Database.Catalogue = {KVX_INSTALL_TREE "/settings/Catalogues/380/Catalogue.kv4", "", false};
        if (!languages.LoadLanguageFile(KVX_INSTALL_TREE "/program/Lang/Languages.xml") ||
            !ups.OpenUpsDatabases()) {
            std::abort();
        }
    }
    TGlobalSetupData setup;
    TLanguages languages{setup.LanguageId};
    TDbaseUps ups{setup, languages};
};

SampleDatabase& Sample() {
    // Built on the first call, before any timed loop, and shared by every benchmark in the binary.
    static SampleDatabase sample;
    return sample;
}

} // namespace

// A different identifier every time, so the "already there" shortcut never helps.
static void BM_LookupById(benchmark::State& state) {
    TDbaseUps& ups = Sample().ups;
    std::int32_t id = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ups.MoveToInverterCabinetsRecord(id));
        // This cycles through 1 to 56: 56 % 56 + 1 is 1, and 55 % 56 + 1 is 56.
        id = id % 56 + 1;
    }
}
BENCHMARK(BM_LookupById);

static void BM_PowerModuleData(benchmark::State& state) {
    TDbaseUps& ups = Sample().ups;
    TPowerModules module;
    std::int32_t id = 1;
    for (auto _ : state) {
        module.ID = id;
        benchmark::DoNotOptimize(ups.GetPowerModuleData(module));
        // This cycles through 1 to 38, reusing one module record and changing only its ID.
        id = id % 38 + 1;
    }
}
BENCHMARK(BM_PowerModuleData);

static void BM_TranslatedDescription(benchmark::State& state) {
    TDbaseUps& ups = Sample().ups;
    TDataForResults record;
    std::int32_t id = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ups.GetInverterCabinetDataForResults(id, 1, record));
        id = id % 56 + 1;
    }
}
BENCHMARK(BM_TranslatedDescription);
