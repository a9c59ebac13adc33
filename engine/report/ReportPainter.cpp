/*
 * Draws a prepared report's items (texts, pictures, lines and charts), laid out in millimetres,
 * onto any paint device by scaling them with that device's logical resolution. The same painting
 * feeds PDF export, printing and a raster of the first page's header. ExportPdf builds the whole
 * document in memory, appends an incremental update carrying author and subject, and only then
 * writes the file in one step. PrintReport picks pages through PagesToPrint, whose page numbers
 * start at 1, while PaintReportPage takes indices that start at 0.
 */
#include "ReportPainter.h"

#include "RuntimeChart.h"
#include "platform/OutsideFiles.h"

#include <QBuffer>
#include <QDateTime>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace kvx {

namespace {

constexpr double kMmPerInch = 25.4;
constexpr double kPointsPerInch = 72.0;
// Resolution of the PDF's coordinate grid; the same as the one texts are measured at.
constexpr int kPdfResolution = 720;

void SetError(QString* error, const QString& text) {
    if (error)
        *error = text;
}

// Converts millimetre geometry to device pixels; X and Y differ on devices with unequal
// resolutions, and Pt scales point-sized pen widths. At 720 dpi, X = 720 / 25.4 ≈ 28.35 and Pt =
// 720 / 72 = 10.
struct TDeviceScale {
    double X = 1.0; // device pixels per mm
    double Y = 1.0;
    double Pt = 1.0; // device pixels per point
    QRectF Rect(const QRectF& mm) const {
        return QRectF(mm.left() * X, mm.top() * Y, mm.width() * X, mm.height() * Y);
    }
    QPointF Point(const QPointF& mm) const { return QPointF(mm.x() * X, mm.y() * Y); }
};

QFont ItemFont(const TPreparedItem& item) {
    QFont font(item.FontFamily);
    font.setPointSizeF(item.FontSize);
    font.setBold(item.Bold);
    font.setItalic(item.Italic);
    // Without hinting, glyphs keep their outline widths instead of being fitted to each device's
    // pixel grid.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

void PaintFrame(QPainter& painter, const TPreparedItem& item, const QRectF& r, const TDeviceScale& scale) {
    if (!item.Frame.Any())
        return;
    QPen pen(item.Frame.Color);
    // The width is in points; anything thinner, zero included, is raised to 0.1 pt so that a
    // requested edge stays visible. At 720 dpi, a 0.5 pt frame becomes a 5-pixel pen.
    pen.setWidthF(std::max(0.1, item.Frame.Width) * scale.Pt);
    // Flat caps end each edge exactly at the corner instead of running half a pen width past it.
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    if (item.Frame.Top)
        painter.drawLine(r.topLeft(), r.topRight());
    if (item.Frame.Bottom)
        painter.drawLine(r.bottomLeft(), r.bottomRight());
    if (item.Frame.Left)
        painter.drawLine(r.topLeft(), r.bottomLeft());
    if (item.Frame.Right)
        painter.drawLine(r.topRight(), r.bottomRight());
}

void PaintText(QPainter& painter, const TPreparedItem& item, const TDeviceScale& scale) {
    const QRectF r = scale.Rect(item.Rect);
    if (item.Fill.isValid())
        painter.fillRect(r, item.Fill);
    if (!item.Text.isEmpty()) {
        painter.setFont(ItemFont(item));
        painter.setPen(item.Color);
        // Padding narrows only the left and right sides; vertical placement is left to the
        // alignment flags.
        const QRectF inner = r.adjusted(item.Padding * scale.X, 0, -item.Padding * scale.X, 0);
        int flags = static_cast<int>(item.Alignment);
        // The alignment bits are combined with either wrapping or single-line mode, and
        // single-line mode treats line breaks as spaces.
        flags |= item.WordWrap ? Qt::TextWordWrap : Qt::TextSingleLine;
        painter.drawText(inner, flags, item.Text);
    }
    // Drawn after the fill and the text, so the edges lie on top.
    PaintFrame(painter, item, r, scale);
}

void PaintPicture(QPainter& painter, const TPreparedItem& item, const TDeviceScale& scale) {
    if (item.Picture.isNull() || item.Rect.width() <= 0.0 || item.Rect.height() <= 0.0)
        return;
    const QRectF box = scale.Rect(item.Rect);
    // The picture is fitted inside the box with its aspect ratio kept: a 400×200 picture in a
    // 100×100 box becomes 100×50. Horizontal alignment shares the leftover width, and vertically
    // the picture stays at the box's top.
    QSizeF size = QSizeF(item.Picture.size()).scaled(box.size(), Qt::KeepAspectRatio);
    double left = box.left();
    if (item.Alignment & Qt::AlignHCenter)
        left += (box.width() - size.width()) / 2.0;
    else if (item.Alignment & Qt::AlignRight)
        left += box.width() - size.width();
    painter.drawImage(QRectF(QPointF(left, box.top()), size), item.Picture);
}

void PaintLine(QPainter& painter, const TPreparedItem& item, const TDeviceScale& scale) {
    QPen pen(item.Color);
    pen.setWidthF(std::max(0.1, item.LineWidth) * scale.Pt);
    painter.setPen(pen);
    painter.drawLine(scale.Point(item.Line.p1()), scale.Point(item.Line.p2()));
}

// Drawn as vector graphics, so that the chart prints as sharp as the text around it.
void PaintChart(QPainter& painter, const TPreparedItem& item, const TDeviceScale& scale) {
    if (!item.Chart || item.Rect.width() <= 0.0 || item.Rect.height() <= 0.0)
        return;
    DrawRuntimeChart(painter, scale.Rect(item.Rect), *item.Chart);
}

void PaintItems(QPainter& painter, const std::vector<TPreparedItem>& items, const TDeviceScale& scale,
                bool pageHeaderOnly) {
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.setRenderHint(QPainter::LosslessImageRendering, true);
    for (const TPreparedItem& item : items) {
        // With pageHeaderOnly set, only items marked as page header are drawn; RenderPageHeader
        // relies on this.
        if (pageHeaderOnly && !item.PageHeader)
            continue;
        switch (item.Kind) {
        case TReportObjectKind::Text:
            PaintText(painter, item, scale);
            break;
        case TReportObjectKind::Picture:
            PaintPicture(painter, item, scale);
            break;
        case TReportObjectKind::Line:
            PaintLine(painter, item, scale);
            break;
        case TReportObjectKind::Chart:
            PaintChart(painter, item, scale);
            break;
        }
    }
}

// A PDF text string in UTF-16 with its byte order mark, so that every language survives.
QByteArray PdfText(const QString& text) {
    // Each UTF-16 code unit becomes four upper-case hex digits after the FEFF mark, so surrogate
    // pairs pass through intact. "Aé" gives <FEFF004100E9>.
    QByteArray hex = "<FEFF";
    for (const QChar c : text)
        hex += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return hex + ">";
}

// Qt's PDF writer sets title and creator only; author and subject come in an appended update of the
// document that replaces its document information (an incremental update, which every reader follows).
bool AddDocumentInformation(QByteArray& pdf, const TReportContent& content, QString& error) {
    const qsizetype startxref = pdf.lastIndexOf("startxref");
    const qsizetype trailer = pdf.lastIndexOf("trailer");
    // Only the last trailer and startxref are used, and the trailer must come before startxref as
    // the file's final section requires.
    if (startxref < 0 || trailer < 0 || trailer > startxref) {
        error = QStringLiteral("the PDF has no trailer");
        return false;
    }
    // Size, Root and the previous cross-reference offset are read from the final section alone.
    const QString tail = QString::fromLatin1(pdf.mid(trailer, pdf.size() - trailer));
    const QRegularExpressionMatch size = QRegularExpression(QStringLiteral("/Size\\s+(\\d+)")).match(tail);
    const QRegularExpressionMatch root =
        QRegularExpression(QStringLiteral("/Root\\s+(\\d+\\s+\\d+\\s+R)")).match(tail);
    const QRegularExpressionMatch previous =
        QRegularExpression(QStringLiteral("startxref\\s+(\\d+)")).match(tail);
    if (!size.hasMatch() || !root.hasMatch() || !previous.hasMatch()) {
        error = QStringLiteral("the PDF trailer is not readable");
        return false;
    }
    // The new information dictionary takes the old Size as its object number, which is the first
    // unused one: with /Size 25 it becomes object 25, and the new Size is 26.
    const qint64 object = size.captured(1).toLongLong();

    QByteArray update;
    // The object starts on a line of its own, and this newline is counted before its offset is
    // taken.
    if (!pdf.endsWith('\n'))
        update += '\n';
    const qint64 objectOffset = pdf.size() + update.size();
    update += QByteArray::number(object) + " 0 obj\n<<\n";
    update += "/Title " + PdfText(content.Title) + "\n";
    update += "/Author " + PdfText(content.Author) + "\n";
    update += "/Subject " + PdfText(content.Subject) + "\n";
    update += "/Creator " + PdfText(content.Author) + "\n";
    update += "/Producer " + PdfText(QStringLiteral("Qt ") + QString::fromLatin1(qVersion())) + "\n";
    update += "/CreationDate (D:" +
              QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() +
              "Z)\n>>\nendobj\n";
    const qint64 xrefOffset = pdf.size() + update.size();
    // A cross-reference subsection with one entry for the new object: a 10-digit byte offset,
    // generation 00000 and "n", ended by CR LF so that the entry is 20 bytes long.
    update += "xref\n" + QByteArray::number(object) + " 1\n";
    update += QByteArray::number(objectOffset).rightJustified(10, '0') + " 00000 n\r\n";
    // The new trailer keeps the old Root, points Info at the new object and chains to the earlier
    // cross-reference through Prev, so every older object stays reachable.
    update += "trailer\n<< /Size " + QByteArray::number(object + 1) + " /Root " +
              root.captured(1).toLatin1() + " /Info " + QByteArray::number(object) + " 0 R /Prev " +
              previous.captured(1).toLatin1() + " >>\n";
    update += "startxref\n" + QByteArray::number(xrefOffset) + "\n%%EOF\n";
    pdf += update;
    return true;
}

} // namespace

void PaintReportPage(QPainter& painter, const TPreparedReport& report, int pageIndex) {
    // An index outside the pages draws nothing.
    if (pageIndex < 0 || static_cast<std::size_t>(pageIndex) >= report.Pages.size())
        return;
    const QPaintDevice* device = painter.device();
    TDeviceScale scale;
    // The scale comes from the device's logical resolution, so one millimetre layout fits a PDF, a
    // printer or an image alike.
    scale.X = device->logicalDpiX() / kMmPerInch;
    scale.Y = device->logicalDpiY() / kMmPerInch;
    scale.Pt = device->logicalDpiY() / kPointsPerInch;
    // Save and restore keep the caller's pen, font and render hints unchanged.
    painter.save();
    PaintItems(painter, report.Pages[static_cast<std::size_t>(pageIndex)].Items, scale, false);
    painter.restore();
}

QImage RenderPageHeader(const TPreparedReport& report, int dotsPerInch) {
    if (report.Pages.empty() || dotsPerInch <= 0)
        return {};
    QRectF area;
    // The header area is the union of the bounds of every header item on the first page, with
    // lines contributing the box between their endpoints; without header items it stays empty and
    // a null image results.
    for (const TPreparedItem& item : report.Pages.front().Items) {
        if (!item.PageHeader)
            continue;
        area |= item.Kind == TReportObjectKind::Line ? QRectF(item.Line.p1(), item.Line.p2()).normalized()
                                                     : item.Rect;
    }
    if (area.width() <= 0.0 || area.height() <= 0.0)
        return {};
    const double dotsPerMm = dotsPerInch / kMmPerInch;
    // Sizes are rounded up so that a partial pixel is kept: a 190×30 mm area at 300 dpi (about
    // 11.81 dots per mm) gives 2245×355 pixels.
    QImage image(static_cast<int>(std::ceil(area.width() * dotsPerMm)),
                 static_cast<int>(std::ceil(area.height() * dotsPerMm)), QImage::Format_RGB32);
    // The resolution is stored in dots per metre so the picture keeps its physical size when
    // placed; 11.811 dots per mm gives 11811.
    image.setDotsPerMeterX(static_cast<int>(dotsPerMm * 1000.0 + 0.5));
    image.setDotsPerMeterY(static_cast<int>(dotsPerMm * 1000.0 + 0.5));
    // An RGB32 image has no alpha channel and starts uninitialised, so it is filled with white
    // first.
    image.fill(Qt::white);
    TDeviceScale scale;
    scale.X = scale.Y = dotsPerMm;
    scale.Pt = dotsPerInch / kPointsPerInch;
    QPainter painter(&image);
    // Moves the area's top-left corner to the image origin.
    painter.translate(-area.left() * dotsPerMm, -area.top() * dotsPerMm);
    PaintItems(painter, report.Pages.front().Items, scale, true);
    painter.end();
    return image;
}

bool ExportPdf(const TPreparedReport& report, const TReportContent& content, const QString& fileName,
               QString* error) {
    // Made in memory and written in one checked step: the file name may stand for anything, and the
    // document is read back to complete it, which only the bytes we made can be trusted for.
    QByteArray pdf;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(kPdfResolution);
        writer.setTitle(content.Title);
        writer.setCreator(content.Author);
        // Page size comes from the prepared report, portrait and without margins, so item
        // coordinates count from the paper's corner.
        const QPageSize pageSize(QSizeF(report.Page.Width, report.Page.Height), QPageSize::Millimeter);
        writer.setPageLayout(
            QPageLayout(pageSize, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
        QPainter painter;
        if (!painter.begin(&writer)) {
            SetError(error, QStringLiteral("%1 cannot be made: the PDF cannot be started").arg(fileName));
            return false;
        }
        for (std::size_t i = 0; i < report.Pages.size(); ++i) {
            if (i > 0)
                writer.newPage();
            PaintReportPage(painter, report, static_cast<int>(i));
        }
        // end() completes the PDF in the buffer; the writer and buffer go out of scope before the
        // bytes are read back.
        if (!painter.end()) {
            SetError(error, QStringLiteral("%1 cannot be made: the PDF cannot be completed").arg(fileName));
            return false;
        }
    }
    QString reason;
    // The document information is added before anything is written, so an unreadable result never
    // reaches the target.
    if (!AddDocumentInformation(pdf, content, reason)) {
        SetError(error, QStringLiteral("%1 cannot be completed: %2").arg(fileName, reason));
        return false;
    }
    if (!WriteWholeFile(fileName, pdf, reason)) {
        SetError(error, QStringLiteral("%1 cannot be written: %2").arg(fileName, reason));
        return false;
    }
    return true;
}

std::vector<int> PagesToPrint(int pageCount, int fromPage, int toPage) {
    std::vector<int> pages;
    // A range counts only when both ends are at least 1. A range whose end is not after its start
    // selects every other page: the odd pages when it starts at 1, the even ones otherwise. Every
    // other case prints all pages. With 5 pages, 3 to 3 gives 2 and 4, and 2 to 4 gives 1 to 5.
    const bool rangeChosen = fromPage >= 1 && toPage >= 1;
    int first = 1;
    int step = 1;
    if (rangeChosen && toPage <= fromPage) {
        first = fromPage == 1 ? 1 : 2;
        step = 2;
    }
    for (int page = first; page <= pageCount; page += step)
        pages.push_back(page);
    return pages;
}

bool PrintReport(const TPreparedReport& report, QPrinter& printer, int fromPage, int toPage) {
    const std::vector<int> pages = PagesToPrint(static_cast<int>(report.Pages.size()), fromPage, toPage);
    // Having no page to print counts as success.
    if (pages.empty())
        return true;
    // Pages are placed from the paper's corner, as in the PDF.
    printer.setFullPage(true);
    const QPageSize pageSize(QSizeF(report.Page.Width, report.Page.Height), QPageSize::Millimeter);
    printer.setPageSize(pageSize);
    printer.setPageOrientation(QPageLayout::Portrait);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        // A failed newPage closes the painter and reports failure.
        if (i > 0 && !printer.newPage()) {
            painter.end();
            return false;
        }
        // Page numbers start at 1, while PaintReportPage takes an index that starts at 0.
        PaintReportPage(painter, report, pages[i] - 1);
    }
    return painter.end();
}

} // namespace kvx
