#pragma once
// The comparison of configurations saved as a file: a landscape PDF over as many pages as its columns need,
// a workbook with the table on one sheet, or a semicolon-separated list. The comparison dialog and the
// command-line tool both save through SaveComparison, so every file looks the same wherever it was made.

#include "ReportExport.h"
#include "ReportTemplate.h"
#include "core/Comparison.h"

#include <QImage>
#include <QString>

#include <string>
#include <vector>

namespace kvx {

enum class TComparisonFormat { cfPdf, cfXlsx, cfCsv };

struct TComparisonFileOptions {
    // The report's paper and margins as the template gives them, upright; the comparison turns them to
    // landscape.
    TReportPage Page;
    QString FontFamily = QStringLiteral("Liberation Sans"); // the report template's
    QString Author; // the product name, for the PDF's document information
    // The workbook's currency format for the price row.
    QString MoneySymbol;
    int MoneyDecimals = 2;
    QString SheetName; // empty: the table's heading, cut to what a sheet name may hold
    // One picture per column heading it on paper (the cabinet layout); a null picture or none at all leaves
    // the heading without.
    std::vector<QImage> Pictures;
};

// The report template's paper and margins (upright), for TComparisonFileOptions::Page; A4 with the default
// margins when the template cannot be read.
TReportPage ComparisonPaper(const QString& templateFile);

// The format a file's extension stands for (".pdf", ".xlsx", ".csv", without regard to case); false for
// any other.
bool ComparisonFormatOfFileName(const QString& fileName, TComparisonFormat& format);

// The CSV lines: a header line (the captions' heading, then every column's title), then one line per row,
// each field quoted (quotes inside doubled) and separated by ";"; empty fields keep their separator so the
// columns stay aligned. A value of several lines keeps them apart with "; " on one line.
std::vector<std::string> ComparisonCsvLines(const TComparison& table);

// How the columns share the landscape pages: the columns of each page, in order. Every page repeats the
// captions; a page holds as many columns as fit beside them, at least one.
std::vector<std::vector<std::size_t>> ComparisonPageColumns(std::size_t columns, double captionWidthMm,
                                                            double columnWidthMm, double contentWidthMm);

// Writes `table` to `fileName`, replacing it only once the whole file is made: a failure leaves an
// existing file as it was and no partial file behind; a folder, a device or a pipe is refused.
TSaveOutcome SaveComparison(const TComparison& table, TComparisonFormat format, const QString& fileName,
                            const TComparisonFileOptions& options = {});

} // namespace kvx
