#pragma once
// What a configuration's report shows, gathered once from the customisation dialog's state. The printed
// and PDF layout and the RTF writer are all fed from this one record, so every output tells the same.

#include "RuntimeChart.h"
#include "base/FormatSettings.h"
#include "core/DisplayRecords.h"
#include "core/OfferDetails.h"
#include "core/RuntimeEnergyTable.h"

#include <QImage>
#include <QString>

#include <array>
#include <vector>

namespace kvx {

struct TReportContent {
    // Document information.
    QString Title;   // the model name
    QString Author;  // the product name of the branding record
    QString Subject; // the report's title

    // The page header: a picture without words, and over it the product name and the report's title in the
    // report's language.
    QImage HeaderImage; // null when the product database has none
    QString ProductName;
    QString ReportTitle;
    QString ModelName;  // trimmed
    QImage LayoutImage; // the drawn part of the cabinet layout, with captions

    // The components section: its caption, the grid's column headers (code, description, quantity, price,
    // amount) and its display rows in display order, separator (item type 1) and subtotal (2) rows included.
    QString ItemsSectionTitle;
    std::array<QString, 5> ItemColumns;
    TVstComponents Components;
    bool PricesVisible = true;
    // Subtotals per category instead of one total.
    bool DividedByCategory = false;
    QString TotalCaption; // with prices only
    QString TotalValue;   // trimmed

    // The technical data section.
    QString DatasheetSectionTitle;
    TTechnicalDataList Datasheet;

    // The runtime and energy section: the chart and the figures' rows; without rows it is left out.
    QString RuntimeEnergySectionTitle;
    TRuntimeChartContent RuntimeChart;
    TRuntimeEnergyRows RuntimeEnergy;

    // The notes; an empty one is left out (the note about prices, when there are none).
    QString NoteSectionTitle;
    std::array<QString, 3> Notes;
    QString NoteDataChange;

    // The offer's header block on the first page and on top of the spreadsheet; empty: no block at all.
    std::vector<TOfferHeaderLine> OfferLines;
    // The spreadsheet turns the shown money texts back into numbers and shows them in the catalogue's
    // currency format; its two sheets' names.
    TFormatSettings Formats;
    QString MoneySymbol;
    int MoneyDecimals = 2;
    QString ComponentsSheetName;
    QString OrderSheetName;

    // The footer total shows only with prices and without subtotals.
    bool ShowsTotalFooter() const { return PricesVisible && !DividedByCategory; }
};

} // namespace kvx
