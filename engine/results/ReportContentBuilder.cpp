/*
 * Fills a TReportContent with everything a configuration's report shows: translated captions, the
 * header and layout pictures, the component rows with their total, the datasheet, the runtime
 * chart and energy rows, and the notes. The three-argument BuildReportContent computes the rows,
 * datasheet, layout picture and runtime figures from the engine context and the configuration. It
 * then hands them to the longer overload, which only copies and translates. AddOfferDetails works
 * on a content that is already built and adds the offer header lines to it.
 */
#include "ReportContentBuilder.h"

#include "CabinetLayout.h"
#include "core/BillOfMaterials.h"
#include "core/MoneyTexts.h"
#include "core/ResultContext.h"
#include "core/RuntimeEnergy.h"
#include "core/RuntimeEnergyTable.h"
#include "core/TechnicalData.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kvx {

namespace {

// Looks up a text id in the context's current language and trims the surrounding whitespace, so no
// caption carries stray spaces or line breaks from its translation.
QString Translation(const TEngineContext& context, const char* id) {
    return QString::fromStdString(context.Languages.GetTranslation(id)).trimmed();
}

} // namespace

TReportContent BuildReportContent(TEngineContext& context, const TSearchParameters& parameters,
                                  const TUps& ups, const TVstComponents& rows, Currency total,
                                  const TTechnicalDataList& datasheet, const QImage& layout,
                                  const TRuntimeChartContent& chart,
                                  const TRuntimeEnergyRows& runtimeEnergy) {
    TReportContent content;
    // The model name serves both as the document title and as the shown model name. Likewise, the
    // product name serves as both author and product, and the report title as subject.
    content.ModelName = QString::fromStdString(ups.ModelName).trimmed();
    content.Title = content.ModelName;
    content.Author = QString::fromStdString(context.Setup.ProductName).trimmed();
    content.ProductName = content.Author;
    content.ReportTitle = Translation(context, "IDS_RESULTS_59");
    content.Subject = content.ReportTitle;

    std::vector<std::uint8_t> header;
    // The header picture is optional. It is loaded, as PNG bytes, only when a provider is set,
    // reports success and returns some bytes; otherwise HeaderImage stays a null image.
    if (context.GetReportHeaderImage && context.GetReportHeaderImage(header) && !header.empty())
        content.HeaderImage.loadFromData(header.data(), static_cast<int>(header.size()), "PNG");
    content.LayoutImage = layout;

    content.ItemsSectionTitle = Translation(context, "IDS_RESULTS_06");
    const char* columns[] = {"IDS_COMMON_34", "IDS_COMMON_35", "IDS_COMMON_36", "IDS_COMMON_37",
                             "IDS_COMMON_38"};
    // The loop runs over ItemColumns' size, so the columns array must hold at least that many ids;
    // five are given here.
    for (std::size_t i = 0; i < content.ItemColumns.size(); ++i)
        content.ItemColumns[i] = Translation(context, columns[i]);
    content.Components = rows;
    // This flag decides whether the total appears and, further down, whether the third note stays.
    // Without prices, TotalCaption and TotalValue stay empty.
    content.PricesVisible = PricesVisible(context.Setup, parameters);
    content.DividedByCategory = context.DivideItemsListByCategory;
    if (content.PricesVisible) {
        content.TotalCaption = Translation(context, "IDS_RESULTS_08");
        content.TotalValue =
            QString::fromStdString(FormatPrice(context.Setup, parameters, total, true)).trimmed();
    }

    content.DatasheetSectionTitle = Translation(context, "IDS_RESULTS_07");
    content.Datasheet = datasheet;

    content.RuntimeEnergySectionTitle = Translation(context, "IDS_ENERGY_30");
    content.RuntimeChart = chart;
    content.RuntimeEnergy = runtimeEnergy;

    content.NoteSectionTitle = Translation(context, "IDS_NOTES_01");
    const char* notes[] = {"IDS_NOTES_02", "IDS_NOTES_03", "IDS_NOTES_04"};
    // The same size rule as for the columns applies: Notes is filled from three ids, and index 2
    // may be cleared just below.
    for (std::size_t i = 0; i < content.Notes.size(); ++i)
        content.Notes[i] = Translation(context, notes[i]);
    // The third note explains the prices; a report without them has nothing for it to explain.
    if (!content.PricesVisible)
        content.Notes[2].clear();
    content.NoteDataChange = Translation(context, "IDS_NOTES_05");

    content.Formats = context.Setup.FormatSettings;
    content.MoneySymbol = QString::fromStdString(context.Setup.MoneySymbol).trimmed();
    content.MoneyDecimals = MoneyDecimals(context.Setup);
    content.ComponentsSheetName = Translation(context, "IDS_OFFER_14");
    content.OrderSheetName = Translation(context, "IDS_OFFER_15");
    return content;
}

void AddOfferDetails(TReportContent& content, const TEngineContext& context, const TOfferDetails& details) {
    // The offer labels stay untrimmed standard strings, unlike the trimmed QString captions above.
    const auto text = [&context](const char* id) {
        return context.Languages.GetTranslation(id);
    };
    // The ids must be listed in the member order of TOfferHeaderLabels, since aggregate
    // initialisation fills its members in sequence.
    const TOfferHeaderLabels labels{text("IDS_OFFER_03"), text("IDS_OFFER_04"), text("IDS_OFFER_05"),
                                    text("IDS_OFFER_06"), text("IDS_OFFER_07"), text("IDS_OFFER_08"),
                                    text("IDS_OFFER_09"), text("IDS_OFFER_10"), text("IDS_OFFER_11"),
                                    text("IDS_OFFER_12")};
    content.OfferLines = OfferHeaderLines(details, labels, context.Setup.FormatSettings);
}

TReportContent BuildReportContent(TEngineContext& context, const TSearchParameters& parameters, TUps& ups) {
    // Bundles the data, prices, setup, parameters and languages that the row, datasheet and energy
    // builders all read.
    const TResultContext results{context.Data, context.Prices, context.Setup, parameters, context.Languages};
    // Subtotals per category only where the dialog shows them: with prices.
    const bool divided = context.DivideItemsListByCategory && PricesVisible(context.Setup, parameters);
    TVstComponents rows;
    // Fills rows and returns the total that the report shows; it receives the negation of divided.
    const Currency total = BuildComponentRows(ups, rows, !divided, results);
    TTechnicalDataList datasheet;
    BuildTechnicalData(ups, datasheet, results);
    // The layout is gathered from the data and parameters, then composed with the inverter cabinet
    // quantity. CopyLayoutImageToBitmap below turns it into the QImage that the report holds.
    const TComposedLayout layout = ComposeCabinetLayout(
        GatherCabinetLayout(context.Data, parameters, context.Languages, ups), ups.InverterCabinet.Quantity);
    // The runtime figures are computed once and feed both the energy rows and the chart, so the
    // two are built from the same numbers.
    const TRuntimeEnergy figures = ComputeRuntimeEnergy(ups, parameters, context.Setup.Energy);
    TRuntimeEnergyRows runtimeEnergy;
    BuildRuntimeEnergyRows(figures, runtimeEnergy, results);
    return BuildReportContent(
        context, parameters, ups, rows, total, datasheet, CopyLayoutImageToBitmap(layout),
        RuntimeChartContent(figures, context.Languages, context.Setup.FormatSettings), runtimeEnergy);
}

} // namespace kvx
