// The comparison of the sample search's three configurations (6 kVA for 4 hours, single-phase, with
// battery cabinets): every configuration completed as the preview completes it, its technical data and
// energy figures, and the table with its marks. Target: at most 100 ms, the comparison dialog opening.
// Also the table saved as a landscape PDF, for the dialog's save.
//   build/bin/kvx_bench_compare   (QT_QPA_PLATFORM=offscreen without a display)

#include "SampleSearch.h"
#include "core/Comparison.h"
#include "core/ResultContext.h"
#include "interface/Engine.h"
#include "report/ComparisonExport.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <vector>

using namespace kvx;

namespace {

std::vector<TUps> Shown(const TEngine& engine) {
    const std::vector<TUps>& found = *engine.Results;
    return std::vector<TUps>(found.begin(), found.begin() + std::min<std::ptrdiff_t>(3, std::ssize(found)));
}

void BM_CompareThreeConfigurations(benchmark::State& state) {
    TSearched& searched = Searched();
    if (!searched.Ready) {
        state.SkipWithError("the sample search did not run");
        return;
    }
    TEngine& engine = searched.Engine;
    const TResultContext context = searched.ResultContext();
    const std::vector<TUps> shown = Shown(engine);
    for (auto _ : state) {
        TComparison table;
        if (!BuildComparison(shown, table, context)) {
            state.SkipWithError("the search found fewer than two configurations");
            return;
        }
        benchmark::DoNotOptimize(table.Rows.data());
    }
}
BENCHMARK(BM_CompareThreeConfigurations)->Unit(benchmark::kMillisecond);

void BM_SaveComparisonAsPdf(benchmark::State& state) {
    TSearched& searched = Searched();
    if (!searched.Ready) {
        state.SkipWithError("the sample search did not run");
        return;
    }
    TEngine& engine = searched.Engine;
    const TResultContext context = searched.ResultContext();
    TComparison table;
    if (!BuildComparison(Shown(engine), table, context)) {
        state.SkipWithError("the search found fewer than two configurations");
        return;
    }
    const QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("comparison.pdf"));
    for (auto _ : state) {
        const TSaveOutcome outcome = SaveComparison(table, TComparisonFormat::cfPdf, file);
        if (!outcome.Ok) {
            state.SkipWithError("the PDF could not be written");
            return;
        }
    }
}
BENCHMARK(BM_SaveComparisonAsPdf)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
