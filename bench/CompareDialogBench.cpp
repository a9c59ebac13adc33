// Opening the comparison of three configurations of the report's sample search (6 kVA for 4 hours,
// single-phase, with battery cabinets): the table built from the configurations' own figures, their layout
// pictures composed, the dialog created and its first paint at the designed size. Target: at most 100 ms.
//   build/bin/kvx_bench_comparedlg   (QT_QPA_PLATFORM=offscreen without a display)

#include "SampleSearch.h"
#include "results/dlgCompareResults.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>

#include <cstddef>
#include <vector>

using namespace kvx;

namespace {

void BM_OpenComparisonOfThree(benchmark::State& state) {
    TSearched& searched = Searched();
    if (!searched.Ready || searched.Context->Results.size() < 3) {
        state.SkipWithError("the sample search found fewer than three configurations");
        return;
    }
    QWidget window;
    window.resize(TFrmCompareResults::kClientWidth, TFrmCompareResults::kClientHeight);
    window.show();
    QApplication::processEvents();
    const std::vector<std::size_t> three{0, 1, 2};
    for (auto _ : state) {
        auto* compare = new TFrmCompareResults(*searched.Context, three, &window);
        compare->show();
        compare->repaint();

        state.PauseTiming();
        delete compare;
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenComparisonOfThree)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
