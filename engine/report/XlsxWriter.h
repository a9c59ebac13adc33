#pragma once
// The configuration as a workbook a customer can go on working in: the components list with the offer's
// details on top, quantities and prices as numbers, every amount and total a formula, so that the sheet
// follows an edited quantity; and the order list beside it.

#include "ReportContent.h"
#include "core/Comparison.h"

#include <QString>

#include <optional>
#include <string>

namespace kvx {

// A money or quantity text as shown (digits with the user's thousand and decimal separators, a leading
// minus) as a number; nothing when the text is empty or holds anything else.
std::optional<double> ShownNumber(const std::string& text, const TFormatSettings& formats);

// The number format of the catalogue's currency: the symbol as literal text, then thousands and
// `decimals` decimals ("\"EUR\" #,##0.00").
std::string CurrencyNumberFormat(const QString& symbol, int decimals);

// Writes the workbook, replacing `fileName` only once it is complete (a failure leaves an existing file as
// it was); a folder, a device or a pipe is refused. False with the reason ("<file> cannot be written:
// ...") otherwise. Texts from the databases are always written as texts, never as formulas.
bool WriteOfferWorkbook(const TReportContent& content, const QString& fileName, QString* error = nullptr);

// How the comparison's sheet is named and its prices shown.
struct TComparisonWorkbook {
    QString SheetName; // empty: the table's heading
    QString MoneySymbol;
    int MoneyDecimals = 2;
};

// The comparison on one sheet: the captions down the first column, one column per configuration under its
// title, the rows that differ shaded and the marked cells bold; the price and the number of cabinets as
// numbers, every other value as the text shown. Written as WriteOfferWorkbook writes.
bool WriteComparisonWorkbook(const TComparison& table, const TComparisonWorkbook& look,
                             const QString& fileName, QString* error = nullptr);

} // namespace kvx
