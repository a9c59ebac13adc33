// The report template with any content: loading refuses what it cannot use with a reason, and a loaded
// template is filled, laid out and drawn without fault into a bounded number of pages.

#include "FuzzSupport.h"

#include "core/Enumerations.h"
#include "report/ReportPainter.h"
#include "report/ReportPreparation.h"
#include "report/ReportTemplate.h"

#include <QGuiApplication>
#include <QPainter>

#include <cmath>
#include <memory>

using namespace kvx;
using namespace kvx::fuzz;

namespace {

QImage Filled(int width, int height, QColor colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

TVstComponent Row(std::uint8_t type, std::string code, std::string description, std::string quantity,
                  std::string price, std::string amount) {
    return {type,
            std::move(code),
            std::move(description),
            std::move(quantity),
            std::move(price),
            std::move(amount)};
}

// A configuration as the customisation dialog gives it: every kind of row, a text that wraps, pictures.
TReportContent Content(bool prices) {
    TReportContent content;
    content.Title = content.ModelName = QStringLiteral("Corvane 40 kVA");
    content.Author = QStringLiteral("Korvexa");
    content.Subject = QStringLiteral("Offer");
    content.HeaderImage = Filled(60, 9, QColor(20, 60, 110));
    content.LayoutImage = Filled(32, 24, QColor(200, 120, 40));
    content.ItemsSectionTitle = QStringLiteral("Components");
    content.ItemColumns = {QStringLiteral("Code"), QStringLiteral("Description"), QStringLiteral("Qty"),
                           QStringLiteral("Price"), QStringLiteral("Amount")};
    content.PricesVisible = prices;
    content.Components = {
        Row(itInverterCabinet, "CV 40",
            "Inverter cabinet 40 kVA with a description long enough to wrap "
            "over more than one line of the components table",
            "1", "12,500.00", "12,500.00"),
        Row(itSubtotal, "", "Subtotal", "", "", "12,500.00"),
        Row(itGroupSeparator, "", "", "", "", ""),
        Row(itService, "SRV 1", "Start-up 2 × 8 h", "1", "900.00", "900.00"),
    };
    content.TotalCaption = QStringLiteral("Total");
    content.TotalValue = QStringLiteral("13,400.00");
    content.DatasheetSectionTitle = QStringLiteral("Technical data");
    content.Datasheet = {{"Power", "40 kVA / 40 kW"}, {"Runtime", "12 min"}};
    content.RuntimeEnergySectionTitle = QStringLiteral("Runtime and energy");
    // Every kind of point: computed, beyond the table (-2) and not computable (-1).
    TRuntimeCurve& curve = content.RuntimeChart.Curve;
    curve.HasBatteries = true;
    curve.MaxManaged = 480;
    curve.Points = {{10, -2, 400, false}, {40, 95, 70, true}, {70, 30, -1, false}, {100, -1, -1, false}};
    content.RuntimeChart.Scale.TopMinutes = 480;
    content.RuntimeChart.Scale.TimeTicks = {{0, "0"}, {240, "4"}, {480, "8"}};
    content.RuntimeChart.Scale.LoadTicks = {{0, "0"}, {50, "50"}, {100, "100"}};
    content.RuntimeChart.RequestedLabel = QStringLiteral("Requested load: 40 %");
    content.RuntimeEnergy = {{"Efficiency", "95.1 %", "", itNone},
                             {"Load", "Runtime", "Runtime at end of battery life", itSubtotal},
                             {"40 %", "1 h 35 min", "1 h 10 min", itSubtotal}};
    content.NoteSectionTitle = QStringLiteral("Notes");
    content.Notes = {QStringLiteral("Prices without VAT."), QStringLiteral("Delivery 6 weeks."), QString()};
    content.NoteDataChange = QStringLiteral("Data may change.");
    return content;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Text is measured with the toolkit's fonts; no display is used.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const TReportContent contents[] = {Content(true), Content(false)};
    // A refused template leaves the one loaded before as it was.
    static const TReportTemplate before = [] {
        TReportTemplate loaded;
        Check(loaded.LoadFromText(R"(<report><band name="Before" kind="summary" height="5"/></report>)"),
              "the template loaded first is refused");
        return loaded;
    }();
    const QByteArray xml(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    TReportTemplate reportTemplate = before;
    QString error;
    if (!reportTemplate.LoadFromText(xml, &error)) {
        Check(!error.isEmpty(), "a refused template gives no reason");
        Check(reportTemplate.Bands.size() == 1 && reportTemplate.Bands[0].Name == QLatin1String("Before"),
              "a refused template changed the one loaded before");
        return 0;
    }
    Check(!reportTemplate.Bands.empty(), "a template without bands was loaded");

    for (const TReportContent& content : contents) {
        TPreparedReport prepared;
        if (!PrepareReport(reportTemplate, content, prepared, &error))
            continue;
        // Each page starts with a band that did not fit on the one before, and each band is placed once
        // per row at most (a repeated header with it).
        const std::size_t rows =
            content.Components.size() + content.Datasheet.size() + content.RuntimeEnergy.size() + 2;
        Check(prepared.Pages.size() <= 2 * reportTemplate.Bands.size() * rows + 1,
              "the report has too many pages", std::to_string(prepared.Pages.size()));
        for (const TPreparedPage& page : prepared.Pages) {
            for (const TPreparedItem& item : page.Items) {
                Check(std::isfinite(item.Rect.x()) && std::isfinite(item.Rect.y()) &&
                          std::isfinite(item.Rect.width()) && std::isfinite(item.Rect.height()),
                      "an object was placed at no finite position", item.ObjectName.toStdString());
            }
        }
        // Drawn small: hostile sizes reach the painter as they would the PDF writer.
        QImage surface(60, 85, QImage::Format_RGB32);
        surface.setDotsPerMeterX(300);
        surface.setDotsPerMeterY(300);
        QPainter painter(&surface);
        PaintReportPage(painter, prepared, 0);
    }
    return 0;
}
