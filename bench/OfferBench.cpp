// Opening an offer of the sample installation (the first result of 6 kVA for 4 hours, single-phase, with
// battery cabinets, saved to a file): the file read and checked, the search run again over every
// configuration, the offer's configuration kept and customised, its lines and differences built. That is
// all the customisation dialog waits for. Target: at most 200 ms.
//   build/bin/kvx_bench_offer   (QT_QPA_PLATFORM=offscreen without a display)

#include "SampleSearch.h"
#include "core/ResultContext.h"
#include "core/SavedOffer.h"
#include "interface/Engine.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>

#include <filesystem>

using namespace kvx;

namespace {

void BM_OpenSavedOffer(benchmark::State& state) {
    TSearched& searched = Searched();
    if (!searched.Ready) {
        state.SkipWithError("the sample search did not run");
        return;
    }
    TEngine& engine = searched.Engine;
    const TResultContext context = searched.ResultContext();
    const TOfferSource source{"2026-12-14T10:00:00", "1.0.0.0", engine.Setup.CatalogueCode, ""};
    const TSavedOffer offer =
        MakeSavedOffer(engine.Results->front(), engine.SearchParameters, ctBase, {}, context, source);
    const std::filesystem::path file =
        std::filesystem::path(QDir::tempPath().toStdString()) / "kvx_bench_offer.kvxoffer";
    if (StoreSavedOffer(file, offer)) {
        state.SkipWithError("the offer cannot be saved");
        return;
    }
    for (auto _ : state) {
        TSavedOffer read;
        TRebuiltOffer rebuilt;
        if (LoadSavedOffer(file, read) ||
            RebuildSavedOffer(read, *engine.Selection, *engine.Results, context, source, rebuilt)) {
            state.SkipWithError("the offer does not open");
            break;
        }
        benchmark::DoNotOptimize(rebuilt.Differences.data());
    }
    std::filesystem::remove(file);
}
BENCHMARK(BM_OpenSavedOffer)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
