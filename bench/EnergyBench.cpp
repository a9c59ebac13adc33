// The runtime curve and the energy figures of a sample configuration (6 kVA for 4 hours, single-phase,
// with battery cabinets, the report's sample): every point of the curve at the beginning and at the end
// of battery life, the efficiency, losses, heat and yearly figures, and their rows in the user's
// language. Target: at most 1 ms for the whole set.
//   build/bin/kvx_bench_energy   (QT_QPA_PLATFORM=offscreen without a display)

#include "SampleSearch.h"
#include "core/ResultContext.h"
#include "core/RuntimeEnergy.h"
#include "interface/Engine.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QString>
#include <QWidget>

#include <string>

using namespace kvx;

namespace {

void BM_RuntimeAndEnergyFigures(benchmark::State& state) {
    TSearched& searched = Searched();
    if (!searched.Ready) {
        state.SkipWithError("the sample search did not run");
        return;
    }
    TEngine& engine = searched.Engine;
    const TResultContext context = searched.ResultContext();
    const TUps& ups = engine.Results->front();
    for (auto _ : state) {
        const TRuntimeEnergy figures =
            ComputeRuntimeEnergy(ups, engine.SearchParameters, engine.Setup.Energy);
        TTechnicalDataList rows;
        BuildEnergyData(figures, rows, context);
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(BM_RuntimeAndEnergyFigures)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
