/*
 * Writes a comparison table as CSV, XLSX or PDF. SaveComparison chooses the writer from the
 * format, which ComparisonFormatOfFileName can derive from a file's suffix. The CSV goes out as
 * lines of quoted, semicolon-separated fields, and the workbook goes through
 * WriteComparisonWorkbook. For PDF, TComparisonPages measures captions, titles and rows with the
 * painter, splits the columns into page groups with ComparisonPageColumns, shrinks the pictures to
 * one height for all pages and cuts each group's rows into pages. Layout must run before Paint,
 * which reads the pages it made, and the whole PDF is built in memory before it is written as one
 * file.
 */
#include "ComparisonExport.h"

#include "ComponentLists.h"
#include "XlsxWriter.h"
#include "base/Format.h"
#include "platform/OutsideFiles.h"

#include <QBuffer>
#include <QFileInfo>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>

namespace kvx {
namespace {

// The report's PDF grid, so that both files measure alike.
constexpr int kPdfResolution = 720;
// At 720 dots per inch one millimetre is 720 / 25.4, about 28.35 device pixels.
constexpr double kMmPerInch = 25.4;

// Narrower than this, a size or a price wraps into more lines than it has words.
constexpr double kMinColumnMm = 48.0;
// The caption column is as wide as its widest text plus padding, kept between these two widths.
constexpr double kMinCaptionMm = 35.0;
constexpr double kMaxCaptionMm = 65.0;
constexpr double kCellPaddingMm = 1.2;
// The layout pictures take what room the rows leave, between these heights.
constexpr double kMinPictureMm = 15.0;
constexpr double kMaxPictureMm = 35.0;
constexpr double kFontPt = 8.5;
constexpr double kHeadingPt = 14.0;

// Quotes every field and doubles inner quotes. A line break becomes "; " and a carriage return is
// dropped, so each row stays on one line: a"b, a newline and c give "a""b; c".
std::string CsvField(const std::string& value) {
    std::string field = "\"";
    for (const char c : value) {
        if (c == '"') {
            field += "\"\"";
        } else if (c == '\n') {
            field += "; ";
        } else if (c == '\r') {
            continue;
        } else {
            field += c;
        }
    }
    return field + "\"";
}

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// The table laid out on landscape pages at the PDF's resolution: device pixels throughout.
class TComparisonPages {
public:
    // Keeps references to the table, the options and the painter, so all three must outlive the
    // object. The fonts take the options' font family.
    TComparisonPages(const TComparison& table, const TComparisonFileOptions& options, QPainter& painter,
                     const QRectF& content)
        : table_(table), options_(options), painter_(painter), content_(content) {
        font_ = Font(kFontPt, false);
        bold_ = Font(kFontPt, true);
        heading_ = Font(kHeadingPt, true);
    }

    // Converts millimetres to device pixels: Mm(48) is about 1360.6.
    double Mm(double mm) const { return mm * kPdfResolution / kMmPerInch; }

    // Lays out the pages and returns how many there are; Paint draws one.
    int Layout() {
        // The caption column fits the widest bold caption line plus padding on both sides and one
        // spare millimetre, clamped to 35 to 65 mm.
        double caption = Width(bold_, table_.CaptionHeading);
        for (const TComparisonRow& row : table_.Rows)
            caption = std::max(caption, Width(bold_, row.Caption));
        captionWidth_ =
            std::clamp(caption + 2 * Mm(kCellPaddingMm) + Mm(1.0), Mm(kMinCaptionMm), Mm(kMaxCaptionMm));

        // ComparisonPageColumns works in millimetres, so the pixel widths are divided by Mm(1).
        const std::vector<std::vector<std::size_t>> groups = ComparisonPageColumns(
            table_.Columns.size(), captionWidth_ / Mm(1), kMinColumnMm, content_.width() / Mm(1));
        // The pictures shrink, alike on every page, so that the rows fit on one page where they can.
        pictureHeight_ = Mm(kMaxPictureMm);
        // pictureHeight_ only ever falls. Each group clamps it to the room its rows leave, never
        // below the minimum, so the group with the least room sets the height that every page
        // uses.
        for (const std::vector<std::size_t>& columns : groups) {
            const double columnWidth =
                (content_.width() - captionWidth_) / static_cast<double>(columns.size());
            double rows = 0.0;
            for (std::size_t r = 0; r < table_.Rows.size(); ++r)
                rows += RowHeight(r, columns, columnWidth);
            const double titles = TitlesHeight(columns, columnWidth) - pictureHeight_;
            const double room = content_.height() - HeadingHeight() - FooterHeight() - titles - rows;
            pictureHeight_ = std::clamp(room, Mm(kMinPictureMm), pictureHeight_);
        }
        // Layout can run again, because the page list is rebuilt from scratch.
        pages_.clear();
        for (const std::vector<std::size_t>& columns : groups) {
            const double columnWidth =
                (content_.width() - captionWidth_) / static_cast<double>(columns.size());
            // The rows that fit below the heading and the titles, page after page.
            const double top = content_.top() + HeadingHeight() + TitlesHeight(columns, columnWidth);
            const double bottom = content_.bottom() - FooterHeight();
            std::size_t first = 0;
            // The do-while gives each column group at least one page, even when the table has no
            // rows, so the group's titles are still printed.
            do {
                Page page{columns, columnWidth, first, first};
                double y = top;
                while (page.EndRow < table_.Rows.size()) {
                    const double height = RowHeight(page.EndRow, columns, columnWidth);
                    // A row taller than a whole page still gets a page of its own rather than none.
                    if (y + height > bottom && page.EndRow > page.FirstRow)
                        break;
                    y += height;
                    ++page.EndRow;
                }
                pages_.push_back(page);
                first = page.EndRow;
            } while (first < table_.Rows.size());
        }
        return static_cast<int>(pages_.size());
    }

    // The index must be below the count Layout returned. Paint draws the heading, the titles band,
    // the page's rows and the footer, top to bottom, and y advances by the same heights that
    // Layout counted.
    void Paint(int index) {
        const Page& page = pages_[static_cast<std::size_t>(index)];
        double y = content_.top();
        painter_.setFont(heading_);
        painter_.setPen(Qt::black);
        painter_.drawText(QRectF(content_.left(), y, content_.width(), HeadingHeight()),
                          Qt::AlignLeft | Qt::AlignTop, Q(table_.Heading));
        y += HeadingHeight();

        // The titles, with the pictures under them when there are any.
        const double titles = TitlesHeight(page.Columns, page.ColumnWidth);
        // The grey band is filled before the cells, so the text and pictures are drawn on top of
        // it.
        painter_.fillRect(QRectF(content_.left(), y, content_.width(), titles), QColor(0xD8, 0xD8, 0xD8));
        DrawCell(QRectF(content_.left(), y, captionWidth_, titles), table_.CaptionHeading, bold_);
        for (std::size_t i = 0; i < page.Columns.size(); ++i) {
            const QRectF cell(content_.left() + captionWidth_ + i * page.ColumnWidth, y, page.ColumnWidth,
                              titles);
            const TComparisonColumn& column = table_.Columns[page.Columns[i]];
            // The picture starts just under the measured title text. It is scaled to fit the
            // cell's inner width and pictureHeight_ while keeping its shape, and it is centred
            // across the cell.
            const double textHeight = DrawCell(cell, ColumnTitleText(column), bold_);
            const QImage picture = Picture(page.Columns[i]);
            if (!picture.isNull()) {
                const QRectF room(cell.left() + Mm(kCellPaddingMm), cell.top() + textHeight,
                                  cell.width() - 2 * Mm(kCellPaddingMm), pictureHeight_);
                QSizeF size = picture.size();
                size.scale(room.size(), Qt::KeepAspectRatio);
                painter_.drawImage(QRectF(room.left() + (room.width() - size.width()) / 2, room.top(),
                                          size.width(), size.height()),
                                   picture);
            }
        }
        Grid(QRectF(content_.left(), y, content_.width(), titles), page);
        y += titles;

        for (std::size_t r = page.FirstRow; r < page.EndRow; ++r) {
            const TComparisonRow& row = table_.Rows[r];
            const double height = RowHeight(r, page.Columns, page.ColumnWidth);
            // Rows that differ get a light grey background, drawn before their cells.
            if (row.Differs)
                painter_.fillRect(QRectF(content_.left(), y, content_.width(), height),
                                  QColor(0xEE, 0xEE, 0xEE));
            DrawCell(QRectF(content_.left(), y, captionWidth_, height), row.Caption, bold_);
            for (std::size_t i = 0; i < page.Columns.size(); ++i) {
                const std::size_t column = page.Columns[i];
                // A column beyond the row's Marked list counts as unmarked and is drawn in the
                // regular font.
                const bool marked = column < row.Marked.size() && row.Marked[column];
                DrawCell(QRectF(content_.left() + captionWidth_ + i * page.ColumnWidth, y, page.ColumnWidth,
                                height),
                         MarkedValueText(table_, r, column), marked ? bold_ : font_);
            }
            Grid(QRectF(content_.left(), y, content_.width(), height), page);
            y += height;
        }

        painter_.setFont(font_);
        const QRectF footer(content_.left(), content_.bottom() - FooterHeight(), content_.width(),
                            FooterHeight());
        painter_.drawText(footer, Qt::AlignLeft | Qt::AlignBottom, Q(table_.DiffersNote));
        // Without a format from the table, the second of five pages reads "2 / 5". The index is
        // zero-based, hence index + 1.
        const std::string number =
            FormatText(table_.PageFormat.empty() ? std::string("%d / %d") : table_.PageFormat,
                       {index + 1, static_cast<int>(pages_.size())}, TFormatSettings());
        painter_.drawText(footer, Qt::AlignRight | Qt::AlignBottom, Q(number));
    }

private:
    // One page: a column group with its shared column width and the half-open row range from
    // FirstRow to EndRow. A page with FirstRow equal to EndRow has titles but no rows.
    struct Page {
        std::vector<std::size_t> Columns;
        double ColumnWidth = 0.0;
        std::size_t FirstRow = 0;
        std::size_t EndRow = 0; // one past the last
    };

    QFont Font(double points, bool bold) const {
        QFont font(options_.FontFamily);
        font.setPointSizeF(points);
        font.setBold(bold);
        font.setHintingPreference(QFont::PreferNoHinting);
        return font;
    }

    // Measures each line separately in an effectively unbounded rectangle, so the result is the
    // width of the longest unwrapped line.
    double Width(const QFont& font, const std::string& text) const {
        painter_.setFont(font);
        double widest = 0.0;
        for (const QString& line : Q(text).split(QLatin1Char('\n')))
            widest =
                std::max(widest, painter_.boundingRect(QRectF(0, 0, 1e7, 1e7), Qt::AlignLeft, line).width());
        return widest;
    }

    double TextHeight(const QFont& font, const std::string& text, double width) const {
        painter_.setFont(font);
        // Measured a little narrower than drawn: a text that just fits must not wrap on the page unforeseen.
        const double inner = std::max(1.0, width - 2 * Mm(kCellPaddingMm) - Mm(0.5));
        return painter_.boundingRect(QRectF(0, 0, inner, 1e7), Qt::TextWordWrap | Qt::AlignLeft, Q(text))
                   .height() +
               2 * Mm(kCellPaddingMm);
    }

    // Draws the text wrapped into the cell and returns the height it took.
    double DrawCell(const QRectF& cell, const std::string& text, const QFont& font) {
        painter_.setFont(font);
        painter_.setPen(Qt::black);
        // Padding is added on the left, top and right only. The bottom is left open because the
        // measured height already counts the lower padding.
        const QRectF inner = cell.adjusted(Mm(kCellPaddingMm), Mm(kCellPaddingMm), -Mm(kCellPaddingMm), 0);
        painter_.drawText(inner, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, Q(text));
        return TextHeight(font, text, cell.width());
    }

    // Outlines the band and draws one vertical line at the caption's right edge and one after each
    // column but the last, whose right edge is the outline itself.
    void Grid(const QRectF& band, const Page& page) {
        QPen pen(QColor(0x80, 0x80, 0x80));
        pen.setWidthF(Mm(0.2));
        painter_.setPen(pen);
        painter_.setBrush(Qt::NoBrush);
        painter_.drawRect(band);
        double x = band.left() + captionWidth_;
        for (std::size_t i = 0; i < page.Columns.size(); ++i, x += page.ColumnWidth)
            painter_.drawLine(QPointF(x, band.top()), QPointF(x, band.bottom()));
    }

    // A column without a picture in the options gives a null image, which TitlesHeight and Paint
    // treat as no picture.
    QImage Picture(std::size_t column) const {
        return column < options_.Pictures.size() ? options_.Pictures[column] : QImage();
    }

    // An empty heading is measured as a space, so it still takes one line's height. Two
    // millimetres separate the heading from the titles.
    double HeadingHeight() const {
        return TextHeight(heading_, table_.Heading.empty() ? std::string(" ") : table_.Heading,
                          content_.width()) +
               Mm(2.0);
    }

    // The footer is one line of the regular font, measured with a digit.
    double FooterHeight() const { return TextHeight(font_, "0", content_.width()); }

    // The titles band is as tall as the tallest title. When any column of the group has a picture,
    // it adds the picture height and one padding.
    double TitlesHeight(const std::vector<std::size_t>& columns, double columnWidth) const {
        double height = TextHeight(bold_, table_.CaptionHeading, captionWidth_);
        bool pictures = false;
        for (const std::size_t column : columns) {
            height =
                std::max(height, TextHeight(bold_, ColumnTitleText(table_.Columns[column]), columnWidth));
            pictures = pictures || !Picture(column).isNull();
        }
        return height + (pictures ? pictureHeight_ + Mm(kCellPaddingMm) : 0.0);
    }

    // A row is as tall as its tallest cell, with each cell measured in the font it is drawn in.
    double RowHeight(std::size_t r, const std::vector<std::size_t>& columns, double columnWidth) const {
        double height = TextHeight(bold_, table_.Rows[r].Caption, captionWidth_);
        const TComparisonRow& row = table_.Rows[r];
        for (const std::size_t column : columns) {
            const bool marked = column < row.Marked.size() && row.Marked[column];
            height = std::max(
                height, TextHeight(marked ? bold_ : font_, MarkedValueText(table_, r, column), columnWidth));
        }
        return height;
    }

    const TComparison& table_;
    const TComparisonFileOptions& options_;
    QPainter& painter_;
    QRectF content_;
    QFont font_;
    QFont bold_;
    QFont heading_;
    double captionWidth_ = 0.0;
    double pictureHeight_ = 0.0;
    std::vector<Page> pages_;
};

// OutputRefusal is asked first, so nothing is built for a file that cannot be written. Every
// failure fills reason with the file name and returns false.
bool WriteComparisonPdf(const TComparison& table, const TComparisonFileOptions& options,
                        const QString& fileName, QString& reason) {
    if (const QString refusal = OutputRefusal(fileName); !refusal.isEmpty()) {
        reason = QStringLiteral("%1 cannot be written: %2").arg(fileName, refusal);
        return false;
    }
    // Made in memory and written in one step, as the report's PDF is.
    QByteArray pdf;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(kPdfResolution);
        writer.setTitle(Q(table.Heading));
        writer.setCreator(options.Author);
        const TReportPage& paper = options.Page;
        // Landscape: the upright paper turned, its side margins now at the top and bottom.
        const QPageSize size(QSizeF(paper.Height, paper.Width), QPageSize::Millimeter);
        // The page is set to portrait with the swapped sizes and no margins. The paper's margins
        // are applied through content instead.
        writer.setPageLayout(
            QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
        QPainter painter;
        if (!painter.begin(&writer)) {
            reason = QStringLiteral("%1 cannot be made: the PDF cannot be started").arg(fileName);
            return false;
        }
        const double perMm = kPdfResolution / kMmPerInch;
        // On the turned page, the x offset is the top margin and the y offset is the left margin.
        // For example, 210 × 297 mm paper with 10 mm margins gives content of 277 × 190 mm.
        const QRectF content(paper.TopMargin * perMm, paper.LeftMargin * perMm,
                             (paper.Height - paper.TopMargin - paper.BottomMargin) * perMm,
                             (paper.Width - paper.LeftMargin - paper.RightMargin) * perMm);
        TComparisonPages pages(table, options, painter, content);
        const int count = pages.Layout();
        // newPage comes before every page but the first, because the writer already starts on a
        // page.
        for (int i = 0; i < count; ++i) {
            if (i > 0)
                writer.newPage();
            pages.Paint(i);
        }
        if (!painter.end()) {
            reason = QStringLiteral("%1 cannot be made: the PDF cannot be completed").arg(fileName);
            return false;
        }
    }
    QString why;
    if (!WriteWholeFile(fileName, pdf, why)) {
        reason = QStringLiteral("%1 cannot be written: %2").arg(fileName, why);
        return false;
    }
    return true;
}

} // namespace

// A template that fails to load gives a default-constructed page.
TReportPage ComparisonPaper(const QString& templateFile) {
    TReportTemplate report;
    return report.LoadFromFile(templateFile) ? report.Page : TReportPage();
}

// The suffix is compared in lower case, so "Table.PDF" counts as a PDF. An unknown suffix leaves
// format untouched and returns false.
bool ComparisonFormatOfFileName(const QString& fileName, TComparisonFormat& format) {
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QStringLiteral("pdf")) {
        format = TComparisonFormat::cfPdf;
    } else if (suffix == QStringLiteral("xlsx")) {
        format = TComparisonFormat::cfXlsx;
    } else if (suffix == QStringLiteral("csv")) {
        format = TComparisonFormat::cfCsv;
    } else {
        return false;
    }
    return true;
}

// The first line holds the caption heading and the column titles. Each row then gives its caption
// and every column's marked value text, all passed through CsvField.
std::vector<std::string> ComparisonCsvLines(const TComparison& table) {
    std::vector<std::string> lines;
    std::string header = CsvField(table.CaptionHeading);
    for (const TComparisonColumn& column : table.Columns)
        header += ";" + CsvField(ColumnTitleText(column));
    lines.push_back(header);
    for (std::size_t r = 0; r < table.Rows.size(); ++r) {
        std::string line = CsvField(table.Rows[r].Caption);
        for (std::size_t column = 0; column < table.Columns.size(); ++column)
            line += ";" + CsvField(MarkedValueText(table, r, column));
        lines.push_back(line);
    }
    return lines;
}

// Splits the column indices 0 to columns − 1 into consecutive pages. perPage is how many
// minimum-width columns fit beside the caption, at least one, and the page count follows from it.
// The columns are then spread so that page sizes differ by at most one, with the larger pages
// first. With 7 columns, a 40 mm caption, 48 mm columns and 277 mm of content: room is 237,
// perPage is 4, count is 2, and the pages hold 4 and 3 columns. Zero columns give no pages.
std::vector<std::vector<std::size_t>> ComparisonPageColumns(std::size_t columns, double captionWidthMm,
                                                            double columnWidthMm, double contentWidthMm) {
    std::vector<std::vector<std::size_t>> pages;
    if (columns == 0)
        return pages;
    const double room = contentWidthMm - captionWidthMm;
    const std::size_t perPage =
        columnWidthMm > 0.0 && room > 0.0
            ? std::max<std::size_t>(1, static_cast<std::size_t>(std::floor(room / columnWidthMm)))
            : 1;
    // As many pages as needed, the columns shared evenly so that no page carries a lone straggler.
    const std::size_t count = (columns + perPage - 1) / perPage;
    std::size_t next = 0;
    for (std::size_t page = 0; page < count; ++page) {
        // Takes the remaining columns divided by the remaining pages, rounded up.
        const std::size_t take =
            (columns - next) / (count - page) + ((columns - next) % (count - page) > 0 ? 1 : 0);
        std::vector<std::size_t>& onPage = pages.emplace_back();
        for (std::size_t i = 0; i < take; ++i)
            onPage.push_back(next++);
    }
    return pages;
}

// The outcome always carries the file name, and Reason is set only when the writer fails.
TSaveOutcome SaveComparison(const TComparison& table, TComparisonFormat format, const QString& fileName,
                            const TComparisonFileOptions& options) {
    TSaveOutcome outcome;
    outcome.FileName = fileName;
    QString reason;
    switch (format) {
    case TComparisonFormat::cfCsv:
        outcome.Ok = WriteTextLines(ComparisonCsvLines(table), fileName, &reason);
        break;
    case TComparisonFormat::cfXlsx:
        outcome.Ok = WriteComparisonWorkbook(
            table, TComparisonWorkbook{options.SheetName, options.MoneySymbol, options.MoneyDecimals},
            fileName, &reason);
        break;
    case TComparisonFormat::cfPdf:
        outcome.Ok = WriteComparisonPdf(table, options, fileName, reason);
        break;
    }
    if (!outcome.Ok)
        outcome.Reason = reason;
    return outcome;
}

} // namespace kvx
