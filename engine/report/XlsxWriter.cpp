/*
 * Writes the offer and the comparison table as Excel workbooks through libxlsxwriter.
 * WriteOfferWorkbook and WriteComparisonWorkbook each hand a filling function to
 * WriteWorkbookFile. That function builds the workbook in a temporary folder, closes it, then
 * reads the bytes back and writes them to the target. TWorkbookWriter creates its cell formats
 * once and fills the components and order-list sheets; quantities and prices whose shown text
 * parses become numbers and sum formulas, and the rest stays text. CellText and SheetName keep
 * texts within what a workbook holds, and TColumnWidths sizes each column from the texts written.
 */
#include "XlsxWriter.h"

#include "platform/OutsideFiles.h"

#include <QFile>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <algorithm>
#include <charconv>
#include <functional>
#include <vector>

namespace kvx {

namespace {

// The longest text a cell holds.
constexpr std::size_t kMaxCellBytes = 32767;
// Column widths in characters: wide enough for a heading, never wider than a screen.
constexpr double kMinColumnWidth = 8.0;
constexpr double kMaxColumnWidth = 80.0;
// The largest row number marks "no row yet", since real rows start at 0.
constexpr lxw_row_t kNoRow = static_cast<lxw_row_t>(-1);

// Any item type from itInverterCabinet to itService inclusive, by the numeric order of these
// types, counts as a component row.
bool IsComponentRow(std::uint8_t itemType) {
    return itemType >= itInverterCabinet && itemType <= itService;
}

// Valid UTF-8 without control characters (line breaks excepted), at most kMaxCellBytes long: the workbook's
// XML cannot hold the rest, and a damaged text in the database must not cost the whole file.
std::string CellText(const QString& text) {
    // Each control character other than the line break, and DEL, becomes a blank, so the number of
    // characters stays the same.
    QString clean;
    clean.reserve(text.size());
    for (const QChar c : text)
        clean += (c.unicode() < 0x20 && c != QLatin1Char('\n')) || c.unicode() == 0x7F ? QLatin1Char(' ') : c;
    std::string bytes = clean.toStdString();
    // The cut walks back over UTF-8 continuation bytes to the start of a character, so no
    // character is split. If byte 32767 is the second byte of a two-byte character, the text keeps
    // 32766 bytes.
    if (bytes.size() > kMaxCellBytes) {
        std::size_t cut = kMaxCellBytes;
        while (cut > 0 && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80)
            --cut;
        bytes.resize(cut);
    }
    return bytes;
}

std::string CellText(const std::string& text) {
    return CellText(QString::fromStdString(text));
}

// A sheet name may not hold []:*?/\ nor be longer than 31 characters or empty.
std::string SheetName(const QString& wanted, const char* fallback) {
    // Control and forbidden characters are dropped, not replaced. The name is cut to 31 characters
    // and trimmed again, and if it then starts or ends with an apostrophe, every apostrophe is
    // removed. An empty result takes the fallback.
    QString name;
    for (const QChar c : wanted.trimmed()) {
        if (c.unicode() >= 0x20 && !QStringLiteral("[]:*?/\\").contains(c))
            name += c;
    }
    name = name.left(31).trimmed();
    if (name.startsWith(QLatin1Char('\'')) || name.endsWith(QLatin1Char('\'')))
        name.remove(QLatin1Char('\''));
    return name.isEmpty() ? fallback : name.toStdString();
}

// The width in characters of the widest line of each column.
class TColumnWidths {
public:
    // The table grows on demand at the 8-character minimum. Each line of a multi-line text counts
    // on its own, at 1.1 times its length plus 2, capped at 80, so a 20-character line asks for
    // 24.
    void Fit(lxw_col_t column, const std::string& text) {
        if (widths_.size() <= column)
            widths_.resize(column + 1, kMinColumnWidth);
        const QString value = QString::fromStdString(text);
        for (const QString& line : value.split(QLatin1Char('\n')))
            widths_[column] = std::max(widths_[column], std::min(kMaxColumnWidth, line.size() * 1.1 + 2));
    }
    // Meant to run once after a sheet's cells are written, so each column gets its final widest
    // value.
    void Apply(lxw_worksheet* sheet) const {
        for (std::size_t column = 0; column < widths_.size(); ++column)
            worksheet_set_column(sheet, static_cast<lxw_col_t>(column), static_cast<lxw_col_t>(column),
                                 widths_[column], nullptr);
    }

private:
    std::vector<double> widths_;
};

// Row and column are 0-based, as the library numbers them: row 4, column 2 gives "C5". The column
// is a single letter.
std::string CellName(lxw_row_t row, lxw_col_t column) {
    return std::string(1, static_cast<char>('A' + column)) + std::to_string(row + 1);
}

class TWorkbookWriter {
public:
    // All five formats are added to the book here, before any sheet is written; both money formats
    // carry the pattern from CurrencyNumberFormat.
    TWorkbookWriter(const TReportContent& content, lxw_workbook* book) : content_(content), book_(book) {
        bold_ = workbook_add_format(book_);
        format_set_bold(bold_);
        boldRight_ = workbook_add_format(book_);
        format_set_bold(boldRight_);
        format_set_align(boldRight_, LXW_ALIGN_RIGHT);
        wrapped_ = workbook_add_format(book_);
        format_set_text_wrap(wrapped_);
        format_set_align(wrapped_, LXW_ALIGN_VERTICAL_TOP);
        money_ = workbook_add_format(book_);
        const std::string pattern = CurrencyNumberFormat(content_.MoneySymbol, content_.MoneyDecimals);
        format_set_num_format(money_, pattern.c_str());
        boldMoney_ = workbook_add_format(book_);
        format_set_num_format(boldMoney_, pattern.c_str());
        format_set_bold(boldMoney_);
    }

    // From the top: one row per offer header line, with the label bold and the value wrapped when
    // it holds line breaks, then a blank row if there were any. Next come the column headings with
    // the panes frozen below them, then the items. With prices there are five columns (code,
    // description, quantity, price, amount); without them only the first three.
    void Components(lxw_worksheet* sheet) {
        TColumnWidths widths;
        lxw_row_t row = 0;
        for (const TOfferHeaderLine& line : content_.OfferLines) {
            Text(sheet, widths, row, 0, line.Label, bold_);
            Text(sheet, widths, row, 1, line.Value,
                 line.Value.find('\n') != std::string::npos ? wrapped_ : nullptr);
            ++row;
        }
        if (row > 0)
            ++row;

        const bool prices = content_.PricesVisible;
        const lxw_col_t columns = prices ? 5 : 3;
        // Figures' headings stand over the figures, on the right.
        for (lxw_col_t column = 0; column < columns; ++column)
            Text(sheet, widths, row, column, CellText(content_.ItemColumns[column]),
                 column >= 2 ? boldRight_ : bold_);
        worksheet_freeze_panes(sheet, row + 1, 0);
        ++row;

        // These rows feed the sum formulas: groupStart opens at the first item after a subtotal,
        // and firstItem and lastItem span every item written.
        std::vector<std::string> subtotals;
        lxw_row_t groupStart = kNoRow;
        lxw_row_t firstItem = kNoRow;
        lxw_row_t lastItem = 0;
        bool grandTotalWritten = false;
        for (const TVstComponent& item : content_.Components) {
            if (IsComponentRow(item.ItemType)) {
                Text(sheet, widths, row, 0, CellText(item.ProductCode), nullptr);
                Text(sheet, widths, row, 1, CellText(item.Description), nullptr);
                const std::optional<double> quantity = ShownNumber(item.Quantity, content_.Formats);
                if (quantity)
                    worksheet_write_number(sheet, row, 2, *quantity, nullptr);
                else
                    Text(sheet, widths, row, 2, CellText(item.Quantity), nullptr);
                if (prices) {
                    const std::optional<double> price = ShownNumber(item.Price, content_.Formats);
                    if (price) {
                        worksheet_write_number(sheet, row, 3, *price, money_);
                        // The amount is a live formula such as "=C7*D7", stored with its computed
                        // value so a viewer that does not recalculate still shows it. A quantity
                        // written as text counts as 0 in that value.
                        const std::string formula = "=" + CellName(row, 2) + "*" + CellName(row, 3);
                        worksheet_write_formula_num(sheet, row, 4, formula.c_str(), money_,
                                                    quantity.value_or(0.0) * *price);
                    } else {
                        Text(sheet, widths, row, 3, CellText(item.Price), nullptr);
                    }
                    // Price and amount columns are sized from the shown texts plus the currency
                    // symbol, since number cells are not measured.
                    widths.Fit(3, item.Price + " " + content_.MoneySymbol.toStdString());
                    widths.Fit(4, item.Amount + " " + content_.MoneySymbol.toStdString());
                }
                groupStart = groupStart == kNoRow ? row : groupStart;
                firstItem = firstItem == kNoRow ? row : firstItem;
                lastItem = row;
                ++row;
            } else if (item.ItemType == itSubtotal && prices) {
                Text(sheet, widths, row, 1, CellText(item.Description), bold_);
                // The subtotal sums the amount column from the group's first item to the last item
                // so far; a subtotal with no item since the previous one writes "=0".
                const std::string sum = groupStart != kNoRow ? "=SUM(" + CellName(groupStart, 4) + ":" +
                                                                   CellName(lastItem, 4) + ")"
                                                             : std::string("=0");
                worksheet_write_formula_num(sheet, row, 4, sum.c_str(), boldMoney_,
                                            ShownNumber(item.Amount, content_.Formats).value_or(0.0));
                // The subtotal cells are kept so the grand total can add them instead of counting
                // the items twice.
                subtotals.push_back(CellName(row, 4));
                groupStart = kNoRow;
                ++row;
            } else if (item.ItemType == itGrandTotal && prices) {
                GrandTotal(sheet, widths, row, item.Description, item.Amount, subtotals, firstItem, lastItem);
                grandTotalWritten = true;
                ++row;
            } else if (item.ItemType == itGroupSeparator && row > 0) {
                ++row; // an empty row between the categories, as the list shows them
            }
        }
        if (prices && !grandTotalWritten && firstItem != kNoRow) {
            // The undivided list's total stands in the report's footer, not in its rows.
            GrandTotal(sheet, widths, row, content_.TotalCaption.toStdString(), {}, subtotals, firstItem,
                       lastItem);
        }
        widths.Apply(sheet);
        // Printed, the list keeps its amounts on the page of its descriptions.
        worksheet_fit_to_pages(sheet, 1, 0);
    }

    // Two columns, headed by the first and third item column titles, with one row per component
    // row. A row whose code ends up empty still gets its quantity.
    void OrderList(lxw_worksheet* sheet) {
        TColumnWidths widths;
        lxw_row_t row = 0;
        Text(sheet, widths, row, 0, CellText(content_.ItemColumns[0]), bold_);
        Text(sheet, widths, row, 1, CellText(content_.ItemColumns[2]), boldRight_);
        worksheet_freeze_panes(sheet, 1, 0);
        ++row;
        for (const TVstComponent& item : content_.Components) {
            if (!IsComponentRow(item.ItemType))
                continue;
            // The order code as the text list writes it: "QX-" and the code without blanks.
            std::string code;
            // For example, "AB 12" is written as "QX-AB12".
            for (const char c : CellText(item.ProductCode)) {
                if (c != ' ' && c != '\n')
                    code += c;
            }
            if (!code.empty())
                Text(sheet, widths, row, 0, "QX-" + code, nullptr);
            if (const std::optional<double> quantity = ShownNumber(item.Quantity, content_.Formats))
                worksheet_write_number(sheet, row, 1, *quantity, nullptr);
            else
                Text(sheet, widths, row, 1, CellText(item.Quantity), nullptr);
            ++row;
        }
        widths.Apply(sheet);
    }

private:
    // Always a shared string: a text such as "=cmd|..." stays a text and is never evaluated.
    void Text(lxw_worksheet* sheet, TColumnWidths& widths, lxw_row_t row, lxw_col_t column,
              const std::string& text, lxw_format* format) {
        // An empty text leaves the cell blank and does not widen its column.
        if (text.empty())
            return;
        worksheet_write_string(sheet, row, column, text.c_str(), format);
        widths.Fit(column, text);
    }

    void GrandTotal(lxw_worksheet* sheet, TColumnWidths& widths, lxw_row_t row, const std::string& caption,
                    const std::string& shown, const std::vector<std::string>& subtotals, lxw_row_t firstItem,
                    lxw_row_t lastItem) {
        // The formula adds the kept subtotal cells when there are any; otherwise it sums the whole
        // item range, or is "=0" without items. Its stored value is the shown amount parsed, else
        // the report's total value parsed, else 0.
        Text(sheet, widths, row, 1, CellText(caption), bold_);
        std::string sum;
        if (!subtotals.empty()) {
            for (const std::string& cell : subtotals)
                sum += (sum.empty() ? "=SUM(" : ",") + cell;
            sum += ")";
        } else if (firstItem != kNoRow) {
            sum = "=SUM(" + CellName(firstItem, 4) + ":" + CellName(lastItem, 4) + ")";
        } else {
            sum = "=0";
        }
        const double value =
            ShownNumber(shown, content_.Formats)
                .value_or(ShownNumber(content_.TotalValue.toStdString(), content_.Formats).value_or(0.0));
        worksheet_write_formula_num(sheet, row, 4, sum.c_str(), boldMoney_, value);
    }

    const TReportContent& content_;
    lxw_workbook* book_;
    lxw_format* bold_ = nullptr;
    lxw_format* boldRight_ = nullptr;
    lxw_format* wrapped_ = nullptr;
    lxw_format* money_ = nullptr;
    lxw_format* boldMoney_ = nullptr;
};

} // namespace

// The text after the last blank is rebuilt as a plain number: digits and a leading minus are kept,
// the decimal separator becomes '.', and the thousand separator is dropped. Any other character
// yields nothing. With "." and ",", "EUR  1,234.00" gives 1234, while "12 %" gives nothing because
// "%" is left. An empty text or a lone "-" has no digits and also gives nothing. The decimal
// separator is tested first, so it wins when both separators are equal.
std::optional<double> ShownNumber(const std::string& text, const TFormatSettings& formats) {
    std::string number;
    bool digits = false;
    std::size_t i = 0;
    // A total is shown with its symbol in front ("EUR  1,234.00"); only what follows the last blank counts.
    const std::size_t blank = text.find_last_of(' ');
    const std::string_view value =
        blank == std::string::npos ? std::string_view(text) : std::string_view(text).substr(blank + 1);
    for (; i < value.size(); ++i) {
        const char c = value[i];
        if (c >= '0' && c <= '9') {
            number += c;
            digits = true;
        } else if (c == '-' && number.empty()) {
            number += c;
        } else if (!formats.DecimalSeparator.empty() &&
                   value.substr(i, formats.DecimalSeparator.size()) == formats.DecimalSeparator) {
            number += '.';
            i += formats.DecimalSeparator.size() - 1;
        } else if (!formats.ThousandSeparator.empty() &&
                   value.substr(i, formats.ThousandSeparator.size()) == formats.ThousandSeparator) {
            i += formats.ThousandSeparator.size() - 1;
        } else {
            return std::nullopt;
        }
    }
    double result = 0.0;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), result);
    if (!digits || ec != std::errc() || end != number.data() + number.size())
        return std::nullopt;
    return result;
}

// "EUR" with 2 decimals gives the pattern "EUR" #,##0.00, with the symbol in double quotes. A
// double quote inside the symbol becomes an apostrophe so it cannot end the quoted part. Decimals
// are held to 0..4, so 6 gives four zeros. Without a symbol the pattern starts at #,##0.
std::string CurrencyNumberFormat(const QString& symbol, int decimals) {
    std::string pattern;
    const std::string text = CellText(symbol.trimmed());
    if (!text.empty()) {
        pattern = "\"";
        for (const char c : text)
            pattern += c == '"' ? '\'' : c;
        pattern += "\" ";
    }
    pattern += "#,##0";
    const int shown = std::clamp(decimals, 0, 4);
    if (shown > 0)
        pattern += "." + std::string(static_cast<std::size_t>(shown), '0');
    return pattern;
}

namespace {

// The library writes only to a file of its own naming; the workbook is made in a private folder and then
// put in place whole by the same rules as every other output. `fill` adds the sheets; false when one could
// not be added.
bool WriteWorkbookFile(const QString& fileName, QString* error,
                       const std::function<bool(lxw_workbook*)>& fill) {
    const auto fail = [&](const QString& reason) {
        if (error)
            *error = QStringLiteral("%1 cannot be written: %2").arg(fileName, reason);
        return false;
    };
    // The target is checked before any work is done.
    if (const QString refusal = OutputRefusal(fileName); !refusal.isEmpty())
        return fail(refusal);
    // The folder and everything in it is removed when it goes out of scope, on every return from
    // here on.
    const QTemporaryDir folder;
    if (!folder.isValid())
        return fail(folder.errorString());
    const QString work = folder.filePath(QStringLiteral("book.xlsx"));
    const QByteArray workName = QFile::encodeName(work);
    // The library's temporary files go into the same private folder. options.tmpdir points into
    // tempFolder, which lives until this function returns.
    lxw_workbook_options options{};
    options.constant_memory = LXW_FALSE;
    const QByteArray tempFolder = QFile::encodeName(folder.path());
    options.tmpdir = const_cast<char*>(tempFolder.constData());
    lxw_workbook* book = workbook_new_opt(workName.constData(), &options);
    if (!book)
        return fail(QStringLiteral("the workbook cannot be started"));
    // workbook_close runs even when filling failed, because closing is what frees the workbook.
    const bool filled = fill(book);
    const lxw_error closed = workbook_close(book);
    if (!filled || closed != LXW_NO_ERROR)
        return fail(QString::fromUtf8(lxw_strerror(closed)));

    QByteArray bytes;
    QFile written(work);
    if (!written.open(QIODevice::ReadOnly))
        return fail(written.errorString());
    bytes = written.readAll();
    QString reason;
    // The finished bytes go to the target through WriteWholeFile, and its reason is passed on when
    // that fails.
    if (!WriteWholeFile(fileName, bytes, reason))
        return fail(reason);
    return true;
}

} // namespace

// The order sheet's name is kept distinct from the components sheet's regardless of case, so two
// sheets both named "Liste" become "Liste" and "Liste 2". Each sheet that could be added is
// filled, but the result is false if either is missing.
bool WriteOfferWorkbook(const TReportContent& content, const QString& fileName, QString* error) {
    return WriteWorkbookFile(fileName, error, [&](lxw_workbook* book) {
        TWorkbookWriter writer(content, book);
        lxw_worksheet* components =
            workbook_add_worksheet(book, SheetName(content.ComponentsSheetName, "Components").c_str());
        std::string orderName = SheetName(content.OrderSheetName, "Order list");
        if (QString::fromStdString(orderName).compare(
                QString::fromStdString(SheetName(content.ComponentsSheetName, "Components")),
                Qt::CaseInsensitive) == 0)
            orderName += " 2";
        lxw_worksheet* order = workbook_add_worksheet(book, orderName.substr(0, 31).c_str());
        if (components)
            writer.Components(components);
        if (order)
            writer.OrderList(order);
        return components && order;
    });
}

bool WriteComparisonWorkbook(const TComparison& table, const TComparisonWorkbook& look,
                             const QString& fileName, QString* error) {
    return WriteWorkbookFile(fileName, error, [&](lxw_workbook* book) {
        // An empty sheet name in the look falls back to the table's heading, and SheetName falls
        // back further to "Comparison".
        const QString wanted =
            look.SheetName.isEmpty() ? QString::fromStdString(table.Heading) : look.SheetName;
        lxw_worksheet* sheet = workbook_add_worksheet(book, SheetName(wanted, "Comparison").c_str());
        if (!sheet)
            return false;
        lxw_format* heading = workbook_add_format(book);
        format_set_bold(heading);
        format_set_font_size(heading, 14);
        lxw_format* header = workbook_add_format(book);
        format_set_bold(header);
        format_set_text_wrap(header);
        format_set_align(header, LXW_ALIGN_VERTICAL_TOP);
        format_set_bottom(header, LXW_BORDER_THIN);
        const auto cellFormat = [&](bool bold, bool shaded, bool money) {
            lxw_format* format = workbook_add_format(book);
            format_set_text_wrap(format);
            format_set_align(format, LXW_ALIGN_VERTICAL_TOP);
            if (bold)
                format_set_bold(format);
            // The rows that differ are set off as the dialog sets them off.
            if (shaded) {
                format_set_pattern(format, LXW_PATTERN_SOLID);
                format_set_bg_color(format, 0xE8E8E8);
            }
            if (money)
                format_set_num_format(format,
                                      CurrencyNumberFormat(look.MoneySymbol, look.MoneyDecimals).c_str());
            return format;
        };
        // [bold][shaded][money]
        lxw_format* formats[2][2][2];
        // All eight combinations are created once and then picked per cell, rather than adding a
        // format for every cell.
        for (int bold = 0; bold < 2; ++bold)
            for (int shaded = 0; shaded < 2; ++shaded)
                for (int money = 0; money < 2; ++money)
                    formats[bold][shaded][money] = cellFormat(bold != 0, shaded != 0, money != 0);

        TColumnWidths widths;
        const auto text = [&](lxw_row_t row, lxw_col_t column, const std::string& value, lxw_format* format) {
            const std::string cell = CellText(value);
            if (cell.empty())
                return;
            worksheet_write_string(sheet, row, column, cell.c_str(), format);
            widths.Fit(column, cell);
        };
        lxw_row_t row = 0;
        // The heading goes in row 0 and row 1 stays empty; the column titles go in row 2, each
        // with its distinction on a second line.
        text(row, 0, table.Heading, heading);
        row += 2;
        text(row, 0, table.CaptionHeading, header);
        for (std::size_t column = 0; column < table.Columns.size(); ++column) {
            const TComparisonColumn& title = table.Columns[column];
            const std::string shown =
                title.Distinction.empty() ? title.Title : title.Title + "\n" + title.Distinction;
            text(row, static_cast<lxw_col_t>(column + 1), shown, header);
        }
        // Freezing below the titles and right of column A keeps both the titles and the row
        // captions in view while scrolling.
        worksheet_freeze_panes(sheet, row + 1, 1);
        ++row;
        for (std::size_t r = 0; r < table.Rows.size(); ++r) {
            const TComparisonRow& cells = table.Rows[r];
            const bool shaded = cells.Differs;
            // Captions always use the bold variants; values are bold only when marked, and only
            // price rows get the money format.
            text(row, 0, cells.Caption, formats[1][shaded][0]);
            for (std::size_t column = 0; column < cells.Values.size(); ++column) {
                const lxw_col_t at = static_cast<lxw_col_t>(column + 1);
                const bool marked = column < cells.Marked.size() && cells.Marked[column];
                const std::optional<double> number =
                    column < cells.Numbers.size() ? cells.Numbers[column] : std::nullopt;
                if (number) {
                    const bool money = cells.Kind == TComparisonRowKind::crPrice;
                    worksheet_write_number(sheet, row, at, *number, formats[marked][shaded][money]);
                    // The column is sized from the text the dialog shows for this value, since the
                    // number cell itself is not measured.
                    widths.Fit(at, MarkedValueText(table, r, column));
                    // A number cell cannot carry the mark's words; a note beside it does.
                    if (marked && !CellText(cells.Mark).empty())
                        worksheet_write_comment(sheet, row, at, CellText(cells.Mark).c_str());
                } else {
                    text(row, at, MarkedValueText(table, r, column), formats[marked][shaded][0]);
                }
            }
            ++row;
        }
        widths.Apply(sheet);
        // The sheet prints in landscape, one page wide, with the caption column repeated on every
        // page.
        worksheet_set_landscape(sheet);
        worksheet_fit_to_pages(sheet, 1, 0);
        worksheet_repeat_columns(sheet, 0, 0);
        return true;
    });
}

} // namespace kvx
