/*
 * Turns a TComparison into command-line output and into saved files. WriteComparison picks one of
 * three forms: an aligned text table built by WriteText, CSV lines from ComparisonCsvLines ended
 * with CRLF, or one JSON object built by ComparisonJson. SaveComparisonFile first fills
 * TComparisonFileOptions from the installation setup: the page from the report template under the
 * root path, the author, the money symbol and decimals, and, for PDF, one cabinet layout picture
 * per compared configuration. It then hands the table to SaveComparison and returns that call's
 * outcome.
 */
#include "CompareOutput.h"

#include "RecordJson.h"
#include "core/MoneyTexts.h"
#include "results/CabinetLayout.h"

#include <QDir>
#include <QString>

#include <algorithm>
#include <iomanip>
#include <vector>

namespace kvx {
namespace {

// Gives each row kind's enumerator name without its prefix, as the JSON's Kind field writes it; a
// value outside the switch gives an empty string.
const char* KindName(TComparisonRowKind kind) {
    switch (kind) {
    case TComparisonRowKind::crModel:
        return "Model";
    case TComparisonRowKind::crTechnology:
        return "Technology";
    case TComparisonRowKind::crStructure:
        return "Structure";
    case TComparisonRowKind::crNominalPower:
        return "NominalPower";
    case TComparisonRowKind::crLoadLevel:
        return "LoadLevel";
    case TComparisonRowKind::crRuntime:
        return "Runtime";
    case TComparisonRowKind::crRuntimeOneKitLess:
        return "RuntimeOneKitLess";
    case TComparisonRowKind::crRechargeTime:
        return "RechargeTime";
    case TComparisonRowKind::crRuntimeEndOfLife:
        return "RuntimeEndOfLife";
    case TComparisonRowKind::crEfficiency:
        return "Efficiency";
    case TComparisonRowKind::crHeat:
        return "Heat";
    case TComparisonRowKind::crYearlyCost:
        return "YearlyCost";
    case TComparisonRowKind::crTotalWeight:
        return "TotalWeight";
    case TComparisonRowKind::crUpsDimensions:
        return "UpsDimensions";
    case TComparisonRowKind::crBatteryCabinetDimensions:
        return "BatteryCabinetDimensions";
    case TComparisonRowKind::crFootprint:
        return "Footprint";
    case TComparisonRowKind::crPowerExpandability:
        return "PowerExpandability";
    case TComparisonRowKind::crParallelExpandability:
        return "ParallelExpandability";
    case TComparisonRowKind::crBatteryExpandability:
        return "BatteryExpandability";
    case TComparisonRowKind::crCabinets:
        return "Cabinets";
    case TComparisonRowKind::crPrice:
        return "Price";
    }
    return "";
}

// Characters as a terminal counts them, near enough: UTF-8 continuation bytes take no room.
std::size_t Columns(const std::string& text) {
    // Masking the top two bits picks out the 10xxxxxx continuation bytes: "é" is two bytes and
    // counts as one.
    return static_cast<std::size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Always returns at least one line. Empty text gives one empty line, a trailing newline gives a
// trailing empty one, and "a\nb" gives "a" and "b".
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    lines.push_back(text.substr(start));
    return lines;
}

// Each table row is printed as many lines as its tallest cell, with shorter cells padded with
// empty text, so multi-line values stay in their columns.
void WriteText(std::ostream& out, const TComparison& table) {
    // Every cell as its lines: the captions' column first, then one per configuration.
    std::vector<std::vector<std::vector<std::string>>> cells;
    std::vector<std::string> header{table.CaptionHeading};
    for (const TComparisonColumn& column : table.Columns)
        header.push_back(ColumnTitleText(column));
    const auto cellsOf = [](const std::vector<std::string>& texts) {
        std::vector<std::vector<std::string>> row;
        for (const std::string& text : texts)
            row.push_back(SplitLines(text));
        return row;
    };
    cells.push_back(cellsOf(header));
    for (std::size_t r = 0; r < table.Rows.size(); ++r) {
        std::vector<std::string> texts{table.Rows[r].Caption};
        for (std::size_t column = 0; column < table.Columns.size(); ++column)
            texts.push_back(MarkedValueText(table, r, column));
        cells.push_back(cellsOf(texts));
    }
    // Widths follow the header's size, which fits every row because each row is a caption plus one
    // value per column. A column's width is its longest line in any row.
    std::vector<std::size_t> widths(header.size(), 0);
    for (const auto& row : cells)
        for (std::size_t column = 0; column < row.size(); ++column)
            for (const std::string& line : row[column])
                widths[column] = std::max(widths[column], Columns(line));

    out << table.Heading << "\n\n";
    for (std::size_t r = 0; r < cells.size(); ++r) {
        const auto& row = cells[r];
        std::size_t lines = 0;
        for (const auto& cell : row)
            lines = std::max(lines, cell.size());
        // Row 0 of cells is the header, so table row r - 1 decides the mark, and only its first
        // printed line gets it.
        const bool differs = r > 0 && table.Rows[r - 1].Differs;
        for (std::size_t line = 0; line < lines; ++line) {
            out << (differs && line == 0 ? "* " : "  ");
            for (std::size_t column = 0; column < row.size(); ++column) {
                const std::string text = line < row[column].size() ? row[column][line] : std::string();
                out << text;
                if (column + 1 < row.size())
                    out << std::string(widths[column] - Columns(text) + 3, ' ');
            }
            out << "\n";
        }
    }
}

// Columns are numbered from 1 as Result. Numbers and Marked are written as long as Values, so a
// missing or empty number becomes null and a mark past its vector's end becomes false.
TJson ComparisonJson(const TComparison& table) {
    TJson columns = TJson::array();
    for (std::size_t i = 0; i < table.Columns.size(); ++i) {
        columns.push_back({{"Result", i + 1},
                           {"Title", table.Columns[i].Title},
                           {"Distinction", table.Columns[i].Distinction}});
    }
    TJson rows = TJson::array();
    for (const TComparisonRow& row : table.Rows) {
        TJson values = TJson::array();
        TJson numbers = TJson::array();
        TJson marked = TJson::array();
        for (std::size_t i = 0; i < row.Values.size(); ++i) {
            values.push_back(row.Values[i]);
            numbers.push_back(i < row.Numbers.size() && row.Numbers[i] ? TJson(*row.Numbers[i])
                                                                       : TJson(nullptr));
            marked.push_back(i < row.Marked.size() && row.Marked[i]);
        }
        rows.push_back({{"Kind", KindName(row.Kind)},
                        {"Caption", row.Caption},
                        {"Values", values},
                        {"Numbers", numbers},
                        {"Differs", row.Differs},
                        {"Marked", marked},
                        {"Mark", row.Mark}});
    }
    return TJson{{"Heading", table.Heading}, {"Columns", columns}, {"Rows", rows}};
}

} // namespace

// CSV lines end in CRLF whatever the platform; JSON is one text followed by a newline.
void WriteComparison(std::ostream& out, TOutputFormat format, const TComparison& table) {
    switch (format) {
    case TOutputFormat::Text:
        WriteText(out, table);
        break;
    case TOutputFormat::Csv:
        for (const std::string& line : ComparisonCsvLines(table))
            out << line << "\r\n";
        break;
    case TOutputFormat::Json:
        out << JsonText(ComparisonJson(table)) << "\n";
        break;
    }
}

TSaveOutcome SaveComparisonFile(const TComparison& table, const std::vector<TUps>& compared,
                                TComparisonFormat format, const QString& fileName,
                                const TResultContext& context) {
    const TGlobalSetupData& setup = context.Setup;
    TComparisonFileOptions options;
    // Layout pictures are composed only for PDF, one per compared configuration in their order,
    // each drawn for its inverter cabinet quantity.
    if (format == TComparisonFormat::cfPdf) {
        for (const TUps& ups : compared) {
            options.Pictures.push_back(CopyLayoutImageToBitmap(ComposeCabinetLayout(
                GatherCabinetLayout(context.Data, context.Parameters, context.Languages, ups),
                ups.InverterCabinet.Quantity)));
        }
    }
    // The page comes from the report template under the installation's root path.
    options.Page = ComparisonPaper(
        QDir(QString::fromStdString(setup.RootPath)).filePath(QStringLiteral("Reports/MainReport.fr3")));
    // The author is the product name trimmed of surrounding whitespace.
    options.Author = QString::fromStdString(setup.ProductName).trimmed();
    options.MoneySymbol = QString::fromStdString(setup.MoneySymbol);
    options.MoneyDecimals = MoneyDecimals(setup);
    return SaveComparison(table, format, fileName, options);
}

} // namespace kvx
