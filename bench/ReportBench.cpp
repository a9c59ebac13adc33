// The report of a sample configuration (6 kVA for 4 hours, single-phase, with battery cabinets): its
// content gathered (components, technical data, layout picture), then prepared from the template and
// written as PDF, and written as RTF (with the template's header drawn as a picture). Target: at most 0.5 s
// for each file. And the layout of a template of many bands kept with their next.
//   build/bin/kvx_bench_report

#include "SampleSearch.h"
#include "report/ReportExport.h"
#include "report/ReportPainter.h"
#include "report/ReportPreparation.h"
#include "results/ReportContentBuilder.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>
#include <string>

using namespace kvx;

namespace {

TReportContent Content(TSearched& searched) {
    return BuildReportContent(*searched.Context, searched.Engine.SearchParameters,
                              searched.Engine.Results->front());
}

QString TemplateFile() {
    return QStringLiteral(KVX_INSTALL_TREE "/program/Reports/MainReport.fr3");
}

void BM_ReportPdf(benchmark::State& state) {
    TSearched& searched = Searched();
    QTemporaryDir folder;
    if (!searched.Ready || !folder.isValid()) {
        state.SkipWithError("the sample search did not run");
        return;
    }
    for (auto _ : state) {
        const TReportContent content = Content(searched);
        TPreparedReport prepared;
        if (!PrepareReportFromFile(TemplateFile(), content, prepared) ||
            !ExportPdf(prepared, content, folder.filePath(QStringLiteral("offer.pdf")))) {
            state.SkipWithError("no PDF");
            break;
        }
    }
}
BENCHMARK(BM_ReportPdf)->Unit(benchmark::kMillisecond);

void BM_ReportRtf(benchmark::State& state) {
    TSearched& searched = Searched();
    QTemporaryDir folder;
    if (!searched.Ready || !folder.isValid()) {
        state.SkipWithError("the sample search did not run");
        return;
    }
    // As the dialog saves it: the template's header is drawn for it as well.
    for (auto _ : state) {
        if (!SaveReportFiles(TemplateFile(), Content(searched), TSaveFormat::sfRtf,
                             folder.filePath(QStringLiteral("offer.rtf")))
                 .Ok) {
            state.SkipWithError("no RTF");
            break;
        }
    }
}
BENCHMARK(BM_ReportRtf)->Unit(benchmark::kMillisecond);

// A template of title bands each kept with the next: every band looks ahead along the whole chain behind
// it before it is placed.
void BM_KeepWithNextBands(benchmark::State& state) {
    QByteArray xml = "<report>";
    for (std::int64_t i = 0; i < state.range(0); ++i)
        xml += "<band name=\"T" + QByteArray::number(i) +
               "\" kind=\"title\" height=\"4\" keepWithNext=\"true\"><text name=\"t\" width=\"50\" "
               "height=\"4\" text=\"Band\"/></band>";
    xml += "</report>";
    TReportTemplate reportTemplate;
    if (!reportTemplate.LoadFromText(xml)) {
        state.SkipWithError("the template does not load");
        return;
    }
    const TReportContent content;
    for (auto _ : state) {
        TPreparedReport prepared;
        if (!PrepareReport(reportTemplate, content, prepared)) {
            state.SkipWithError("no pages");
            break;
        }
        benchmark::DoNotOptimize(prepared.Pages.size());
    }
}
BENCHMARK(BM_KeepWithNextBands)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
