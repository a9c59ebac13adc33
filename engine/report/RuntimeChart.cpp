/*
 * Turns a configuration's runtime figures into chart content and paints that content into any
 * rectangle. RuntimeChartContent copies the curve and its scale and fetches the translated titles.
 * DrawRuntimeChart derives one size unit from the rectangle and lays out the plot area around the
 * tick labels and titles. It then draws the grid, axes, requested-load marker, both curves and the
 * legend in that order, so each layer lies over the earlier ones. RuntimeChartImage runs the same
 * drawing into a white bitmap. Once the painter state is saved, it is restored on every exit.
 */
#include "RuntimeChart.h"

#include "base/Format.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace kvx {

namespace {

// Grey tones for the axes, grid lines, texts and the requested-load marker; the two curve colours
// come from the header.
const QColor kAxisColour(0x33, 0x3d, 0x47);
const QColor kGridColour(0xd5, 0xdb, 0xe1);
const QColor kTextColour(0x1f, 0x29, 0x33);
const QColor kRequestedColour(0x61, 0x6e, 0x7c);

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

// The pixel size is rounded and kept at least 1, so a tiny rectangle still yields a usable font.
// Hinting is turned off so glyph shapes follow the requested size rather than the device's pixel
// grid.
QFont ChartFont(double pixels, bool bold = false) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixels))));
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// Flat caps end each segment and dash exactly at its points instead of running past them by half
// the pen width.
QPen LinePen(const QColor& colour, double width, Qt::PenStyle style) {
    QPen pen(colour);
    pen.setWidthF(width);
    pen.setStyle(style);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// The pieces of a line between the points that cannot be drawn.
std::vector<std::vector<QPointF>> Pieces(const TRuntimeCurve& curve, bool endOfLife,
                                         const std::function<QPointF(double, double)>& place,
                                         std::vector<QPointF>& beyond) {
    // Starts with one open piece. A point that is not drawn, or whose load is not finite, closes
    // the current piece only when it holds points, so a run of such points leaves one gap. For
    // points drawn, drawn, skipped, drawn the result is {{p0, p1}, {p3}}, and a trailing empty
    // piece can remain. Drawn points flagged Beyond are also collected in `beyond` for the ">"
    // marks.
    std::vector<std::vector<QPointF>> pieces(1);
    for (const TRuntimePoint& point : curve.Points) {
        const TChartRuntime shown =
            ChartRuntime(endOfLife ? point.MinutesEndOfLife : point.Minutes, curve.MaxManaged);
        if (!shown.Drawn || !std::isfinite(point.LoadPercent)) {
            if (!pieces.back().empty())
                pieces.emplace_back();
            continue;
        }
        const QPointF at = place(point.LoadPercent, shown.Minutes);
        pieces.back().push_back(at);
        if (shown.Beyond)
            beyond.push_back(at);
    }
    return pieces;
}

void DrawLine(QPainter& painter, const TRuntimeChartContent& content, bool endOfLife, double unit,
              const std::function<QPointF(double, double)>& place, const QFont& markFont) {
    const QColor colour = endOfLife ? kEndOfLifeLineColour : kRuntimeLineColour;
    std::vector<QPointF> beyond;
    const auto pieces = Pieces(content.Curve, endOfLife, place, beyond);
    painter.setPen(LinePen(colour, unit * 0.55, endOfLife ? Qt::DashLine : Qt::SolidLine));
    painter.setBrush(Qt::NoBrush);
    // A piece of one point has no segment to draw, but it still gets its mark below.
    for (const auto& piece : pieces)
        if (piece.size() > 1)
            painter.drawPolyline(piece.data(), static_cast<int>(piece.size()));
    // Round marks on the runtime, square ones at end of life: the points read apart without colour too.
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    // Marks are sized from the unit like everything else: a radius of 0.9 units, so a square mark
    // is 1.8 units wide.
    const double r = unit * 0.9;
    for (const auto& piece : pieces) {
        for (const QPointF& p : piece) {
            if (endOfLife)
                painter.drawRect(QRectF(p.x() - r, p.y() - r, 2 * r, 2 * r));
            else
                painter.drawEllipse(p, r, r);
        }
    }
    // A runtime beyond the discharge table is at least the table's longest time.
    painter.setFont(markFont);
    painter.setPen(colour);
    const QFontMetricsF metrics(markFont, painter.device());
    for (const QPointF& p : beyond) {
        const QString mark = QStringLiteral(">");
        const double w = metrics.horizontalAdvance(mark);
        // The ">" sits 1.2 units above its point, right of an end-of-life mark and left of a
        // runtime mark, so both marks at one load stay readable.
        const double dx = endOfLife ? unit * 1.2 : -unit * 1.2 - w;
        painter.drawText(QPointF(p.x() + dx, p.y() - unit * 1.2), mark);
    }
}

} // namespace

// Each title goes through FormatText without arguments, and the runtime axis title follows the
// unit the scale chose. If several points are marked as requested, the label of the last one is
// kept.
TRuntimeChartContent RuntimeChartContent(const TRuntimeEnergy& figures, const TLanguages& languages,
                                         const TFormatSettings& settings) {
    TRuntimeChartContent content;
    content.Curve = figures.Curve;
    content.Scale = RuntimeChartScale(figures.Curve, settings);
    // The titles may carry "%%" for their percent sign.
    const auto text = [&](const char* id) {
        return Text(FormatText(languages.GetTranslation(id), {}, settings));
    };
    content.LoadAxisTitle = text("IDS_ENERGY_31");
    content.RuntimeAxisTitle =
        text(content.Scale.Unit == TRuntimeUnit::ruHours ? "IDS_ENERGY_33" : "IDS_ENERGY_32");
    content.RuntimeLegend = text("IDS_ENERGY_34");
    content.EndOfLifeLegend = text("IDS_ENERGY_35");
    content.NotAvailable = text("IDS_COMMON_48");
    for (const TRuntimePoint& point : figures.Curve.Points) {
        if (point.Requested)
            content.RequestedLabel =
                Text(FormatText(languages.GetTranslation("IDS_ENERGY_36"),
                                {LoadPercentText(point.LoadPercent, languages, settings)}, settings));
    }
    return content;
}

void DrawRuntimeChart(QPainter& painter, const QRectF& rect, const TRuntimeChartContent& content) {
    // A box from a damaged template may be of any size; one beyond any page or screen is not drawn.
    constexpr double kLargest = 1e6;
    if (!rect.isValid() || !(rect.width() < kLargest && rect.height() < kLargest) ||
        !std::isfinite(rect.left()) || !std::isfinite(rect.top()))
        return;
    // The state saved here is restored on every later return, including the early ones after the
    // layout check and the no-battery text, so callers get their clip, pen and font back.
    painter.save();
    painter.setClipRect(rect);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.fillRect(rect, Qt::white);

    // Everything is measured in a unit from the rectangle, so that the chart looks the same at any size;
    // a very wide rectangle does not make the texts taller than its height allows.
    const double unit = std::min(rect.height(), rect.width() * 0.6) / 100.0;
    const QFont labelFont = ChartFont(unit * 4.4);
    const QFont titleFont = ChartFont(unit * 4.6, true);
    const QFontMetricsF label(labelFont, painter.device());
    const QFontMetricsF title(titleFont, painter.device());
    const double margin = unit * 2.5;
    const double gap = unit * 1.5;
    const TRuntimeChartScale& scale = content.Scale;

    // The left margin must hold the widest time label, so that label is measured before the plot
    // is placed.
    double tickWidth = 0.0;
    for (const TAxisTick& tick : scale.TimeTicks)
        tickWidth = std::max(tickWidth, label.horizontalAdvance(Text(tick.Label)));
    const double legendHeight = label.height();
    // Left: margin, the rotated title's height, a gap, the widest time label and a gap. Top:
    // margin, the legend row and two gaps. Right: margin and two average characters, so the last
    // load label centred on the edge fits. Bottom: margin, title, gap, load labels and gap.
    QRectF plot = rect.adjusted(margin + title.height() + gap + tickWidth + gap,
                                margin + legendHeight + gap * 2, -margin - label.averageCharWidth() * 2,
                                -(margin + title.height() + gap + label.height() + gap));
    // When the texts leave no more than one unit of width or height for the plot, only the white
    // ground is drawn.
    if (plot.width() <= unit || plot.height() <= unit) {
        painter.restore();
        return;
    }
    // A zero or negative top would divide by zero or flip the axis, so 1 minute and 100 % are used
    // instead.
    const double topMinutes = scale.TopMinutes > 0.0 ? scale.TopMinutes : 1.0;
    const double loadTop = scale.LoadTop > 0.0 ? scale.LoadTop : 100.0;
    // Maps a load and a runtime to plot coordinates, clamping both to the axis ranges so a value
    // past the scale sits on the plot's edge; with loadTop 100, a load of 50 lands halfway across.
    const auto place = [&](double load, double minutes) {
        return QPointF(plot.left() + plot.width() * std::clamp(load / loadTop, 0.0, 1.0),
                       plot.bottom() - plot.height() * std::clamp(minutes / topMinutes, 0.0, 1.0));
    };

    // Grid and tick labels.
    painter.setFont(labelFont);
    // Grid lines stay at least half a pixel wide so they do not vanish in small pictures.
    const double hair = std::max(unit * 0.15, 0.5);
    for (const TAxisTick& tick : scale.TimeTicks) {
        const double y = place(0, tick.Value).y();
        painter.setPen(LinePen(kGridColour, hair, Qt::SolidLine));
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        painter.setPen(kTextColour);
        painter.drawText(
            QRectF(plot.left() - gap - tickWidth, y - label.height() / 2, tickWidth, label.height()),
            Qt::AlignRight | Qt::AlignVCenter, Text(tick.Label));
    }
    for (const TAxisTick& tick : scale.LoadTicks) {
        const double x = place(tick.Value, 0).x();
        painter.setPen(LinePen(kGridColour, hair, Qt::SolidLine));
        painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        painter.setPen(kTextColour);
        const double w = label.horizontalAdvance(Text(tick.Label));
        // Each load label gets a box twice its width centred on its grid line, so the text is
        // centred under the line.
        painter.drawText(QRectF(x - w, plot.bottom() + gap, 2 * w, label.height()), Qt::AlignCenter,
                         Text(tick.Label));
    }
    painter.setPen(LinePen(kAxisColour, unit * 0.3, Qt::SolidLine));
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
    painter.drawLine(plot.bottomLeft(), plot.topLeft());

    // Axis titles: the load's under the axis, the runtime's turned up the left side.
    painter.setFont(titleFont);
    painter.setPen(kTextColour);
    painter.drawText(
        QRectF(plot.left(), rect.bottom() - margin - title.height(), plot.width(), title.height()),
        Qt::AlignCenter, content.LoadAxisTitle);
    painter.save();
    // After moving to the left margin at the plot's middle and turning by -90 degrees, a box from
    // -height/2 to +height/2 spans the plot's height, and the title reads from bottom to top.
    painter.translate(rect.left() + margin, plot.center().y());
    painter.rotate(-90);
    painter.drawText(QRectF(-plot.height() / 2, 0, plot.height(), title.height()), Qt::AlignCenter,
                     content.RuntimeAxisTitle);
    painter.restore();

    // Without batteries, the grid, axes and titles remain, and the text takes the place of the
    // requested marker, the curves and the legend. The restore here undoes the save made on entry.
    if (!content.Curve.HasBatteries) {
        painter.setFont(ChartFont(unit * 5.0, true));
        painter.setPen(kRequestedColour);
        painter.drawText(plot, Qt::AlignCenter, content.NotAvailable);
        painter.restore();
        return;
    }

    // The requested load: a dotted upright line with its label at the top, on the side with room.
    for (const TRuntimePoint& point : content.Curve.Points) {
        if (!point.Requested || !std::isfinite(point.LoadPercent))
            continue;
        const double x = place(point.LoadPercent, 0).x();
        painter.setPen(LinePen(kRequestedColour, unit * 0.35, Qt::DashDotLine));
        painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        painter.setFont(labelFont);
        painter.setPen(kRequestedColour);
        const double w = label.horizontalAdvance(content.RequestedLabel);
        // The label goes to the right of the line when it fits inside the plot, and to its left
        // otherwise.
        const bool right = x + gap + w <= plot.right();
        painter.drawText(QRectF(right ? x + gap : x - gap - w, plot.top() + gap / 2, w, label.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, content.RequestedLabel);
    }

    const QFont markFont = ChartFont(unit * 4.2, true);
    // The end-of-life line is drawn first, so the runtime line and its marks lie over it where the
    // two meet.
    DrawLine(painter, content, true, unit, place, markFont);
    DrawLine(painter, content, false, unit, place, markFont);

    // The legend above the plot, at its right: a sample of each line with its name.
    painter.setFont(labelFont);
    // The legend is built right to left from the plot's right edge. Each entry places its name,
    // then a gap and an 8-unit sample line before it, and three gaps separate the entries, so the
    // end-of-life entry ends up rightmost.
    const double sample = unit * 8.0;
    const double y = rect.top() + margin + legendHeight / 2;
    double x = plot.right();
    for (const bool endOfLife : {true, false}) {
        const QString& name = endOfLife ? content.EndOfLifeLegend : content.RuntimeLegend;
        const double w = label.horizontalAdvance(name);
        x -= w;
        painter.setPen(kTextColour);
        painter.drawText(QRectF(x, y - legendHeight / 2, w, legendHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         name);
        x -= gap + sample;
        const QColor colour = endOfLife ? kEndOfLifeLineColour : kRuntimeLineColour;
        painter.setPen(LinePen(colour, unit * 0.55, endOfLife ? Qt::DashLine : Qt::SolidLine));
        painter.drawLine(QPointF(x, y), QPointF(x + sample, y));
        x -= gap * 3;
    }
    painter.restore();
}

// An empty size yields a null image rather than a painter on nothing. Painting is ended before the
// image is returned, so every stroke is in it.
QImage RuntimeChartImage(const TRuntimeChartContent& content, const QSize& size) {
    if (size.isEmpty())
        return {};
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    DrawRuntimeChart(painter, QRectF(QPointF(0, 0), QSizeF(size)), content);
    painter.end();
    return image;
}

} // namespace kvx
