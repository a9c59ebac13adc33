// Pages of a sample configuration's report, drawn as its PDF is drawn, at screen resolution: with an
// accessory and a service chosen, so that the components list shows its subtotals and grand total.

#include "ScreenshotRegistry.h"
#include "SearchedEngine.h"

#include "report/ReportPainter.h"
#include "report/ReportPreparation.h"
#include "results/ReportContentBuilder.h"

#include <QDir>
#include <QLabel>
#include <QPainter>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

namespace {

using namespace kvx;

std::unique_ptr<QWidget> ReportPage(const kvxshots::TContext& shot, const std::u16string& language,
                                    int pageIndex) {
    // This searches 6 kVA for 240 minutes in the requested language, with debug mode off. The
    // first result is the configuration whose report is drawn.
    auto searched = kvxshots::SearchSample(shot, 6, 240, false, language);
    if (!searched)
        return nullptr;
    TUps& ups = searched->Engine.Results->front();
    // Setting one unit of the first hardware accessory and of the first service, when there are
    // any, puts both into the content built next.
    if (!ups.Accessories.Hardware.empty())
        ups.Accessories.Hardware.front().Quantity = 1;
    if (!ups.Accessories.Services.empty())
        ups.Accessories.Services.front().Quantity = 1;
    const TReportContent content =
        BuildReportContent(*searched->Context, searched->Engine.SearchParameters, ups);
    TPreparedReport prepared;
    QString error;
    if (!PrepareReportFromFile(QDir(shot.ProgramFolder).filePath(QStringLiteral("Reports/MainReport.fr3")),
                               content, prepared, &error)) {
        std::fprintf(stderr, "kvxscreenshots: %s\n", qPrintable(error));
        return nullptr;
    }
    // A negative index stands for the page the runtime chart is on.
    for (std::size_t p = 0; pageIndex < 0 && p < prepared.Pages.size(); ++p)
        for (const TPreparedItem& item : prepared.Pages[p].Items)
            if (item.Kind == TReportObjectKind::Chart)
                pageIndex = static_cast<int>(p);
    if (pageIndex < 0 || pageIndex >= static_cast<int>(prepared.Pages.size())) {
        // The message counts pages from one: index 0 prints as page 1, and an unresolved -1 as
        // page 0.
        std::fprintf(stderr, "kvxscreenshots: the report has no page %d\n", pageIndex + 1);
        return nullptr;
    }
    // 96 dots per inch is about 3.78 dots per millimetre. For example, a page 210 mm wide becomes
    // lround(793.7) = 794 pixels, and the density becomes lround(3779.5) = 3780 dots per metre.
    constexpr double kDotsPerMm = 96.0 / 25.4;
    QImage page(static_cast<int>(std::lround(prepared.Page.Width * kDotsPerMm)),
                static_cast<int>(std::lround(prepared.Page.Height * kDotsPerMm)), QImage::Format_RGB32);
    page.setDotsPerMeterX(static_cast<int>(std::lround(kDotsPerMm * 1000)));
    page.setDotsPerMeterY(static_cast<int>(std::lround(kDotsPerMm * 1000)));
    // A freshly made QImage holds no defined pixels, so it is filled white before the report is
    // painted on it.
    page.fill(Qt::white);
    {
        // The painter lives in its own block so it is destroyed, ending all drawing, before the
        // image is turned into a pixmap.
        QPainter painter(&page);
        PaintReportPage(painter, prepared, pageIndex);
    }
    auto label = std::make_unique<QLabel>();
    label->setPixmap(QPixmap::fromImage(page));
    label->setFixedSize(page.size());
    kvxshots::Adopt(*label, std::move(searched));
    return label;
}

KVX_SCREENSHOT("report-page1", "The first page of a sample configuration's report, as its PDF draws it",
               [](const kvxshots::TContext& shot) { return ReportPage(shot, u"ENG", 0); }, {});
KVX_SCREENSHOT("report-page1-french", "The first page of the same report in French",
               [](const kvxshots::TContext& shot) { return ReportPage(shot, u"FRA", 0); }, {});
KVX_SCREENSHOT("report-page2-french", "The second page of the same report in French: the technical data",
               [](const kvxshots::TContext& shot) { return ReportPage(shot, u"FRA", 1); }, {});
KVX_SCREENSHOT("report-runtime-energy", "The page of the same report with the runtime chart and figures",
               [](const kvxshots::TContext& shot) { return ReportPage(shot, u"ENG", -1); }, {});

} // namespace
