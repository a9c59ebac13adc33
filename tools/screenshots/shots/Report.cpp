// The first page of a sample configuration's report, drawn as its PDF is drawn, at screen resolution.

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

namespace {

using namespace kvx;

std::unique_ptr<QWidget> ReportPage(const kvxshots::TContext& shot) {
    auto searched = kvxshots::SearchSample(shot, 6, 240);
    if (!searched)
        return nullptr;
    const TReportContent content = BuildReportContent(*searched->Context, searched->Engine.SearchParameters,
                                                      searched->Engine.Results->front());
    TPreparedReport prepared;
    QString error;
    if (!PrepareReportFromFile(QDir(shot.ProgramFolder).filePath(QStringLiteral("Reports/MainReport.fr3")),
                               content, prepared, &error)) {
        std::fprintf(stderr, "kvxscreenshots: %s\n", qPrintable(error));
        return nullptr;
    }
    constexpr double kDotsPerMm = 96.0 / 25.4;
    QImage page(static_cast<int>(std::lround(prepared.Page.Width * kDotsPerMm)),
                static_cast<int>(std::lround(prepared.Page.Height * kDotsPerMm)), QImage::Format_RGB32);
    page.setDotsPerMeterX(static_cast<int>(std::lround(kDotsPerMm * 1000)));
    page.setDotsPerMeterY(static_cast<int>(std::lround(kDotsPerMm * 1000)));
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        PaintReportPage(painter, prepared, 0);
    }
    auto label = std::make_unique<QLabel>();
    label->setPixmap(QPixmap::fromImage(page));
    label->setFixedSize(page.size());
    kvxshots::Adopt(*label, std::move(searched));
    return label;
}

KVX_SCREENSHOT("report-page1", "The first page of a sample configuration's report, as its PDF draws it",
               ReportPage, {});

} // namespace
