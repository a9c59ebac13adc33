/*
 * Draws each skin picture with QPainter on a transparent premultiplied canvas, in logical pixel
 * coordinates that a painter scale of `scale` enlarges, so one set of coordinates serves both 1x
 * and 2x. Check boxes and radio buttons get their border and gradient colours from a Look chosen
 * by mark and state, while the grid sections, arrows and message icons use the named colours
 * directly. Strip joins same-sized frames into one row. The converters then turn an image's alpha
 * into either an opaque image with a grey mask or a magenta key, so callers draw, strip and then
 * convert.
 */
#include "SkinImages.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace kvxskin {

namespace {

// The skin's colours: the brand blue for marks, cool greys for outlines.
const QColor Brand{0x1f, 0x6f, 0xb2};
const QColor BrandHot{0x2a, 0x80, 0xc8};
const QColor BrandPressed{0x17, 0x58, 0x8f};
const QColor BrandDisabled{0xa9, 0xb8, 0xc7};
const QColor Outline{0x87, 0x96, 0xa5};
const QColor OutlineDisabled{0xc5, 0xcc, 0xd3};
const QColor HeaderTop{0xfb, 0xfc, 0xfd};
const QColor HeaderBottom{0xe6, 0xec, 0xf2};
const QColor GridBorder{189, 189, 189};
const QColor HeaderSeparator{0xcf, 0xd6, 0xdd};
const QColor ArrowColour{0x3d, 0x4b, 0x59};
const QColor ArrowDisabled{0xa8, 0xb2, 0xbc};
const QColor WarningAmber{0xe8, 0xa3, 0x17};
const QColor WarningMark{0x3b, 0x2a, 0x05};
const QColor ErrorRed{0xc6, 0x2f, 0x2f};

// Side of the check and radio canvases in logical pixels; at scale 2 they are 32 x 32.
constexpr int IndicatorSize = 16;

// A new QImage has undefined contents, so the fill is what leaves every pixel that is not painted
// later at alpha 0, which the converters below depend on.
QImage Canvas(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Border is the colour of the 1 px outline; Top and Bottom are the two ends of the vertical
// gradient that Fill makes inside the shape.
struct Look {
    QColor Border;
    QColor Top;
    QColor Bottom;
};

// An empty box or ring in its state.
Look ClearLook(State state) {
    // Normal falls to default, as does any value not listed; Hot borrows the brand colour for its
    // border and Disabled the paler outline.
    switch (state) {
    case State::Hot:
        return {Brand, Qt::white, QColor(0xea, 0xf3, 0xfb)};
    case State::Pressed:
        return {BrandPressed, QColor(0xd8, 0xe6, 0xf3), QColor(0xd0, 0xe0, 0xef)};
    case State::Disabled:
        return {OutlineDisabled, QColor(0xf2, 0xf4, 0xf6), QColor(0xee, 0xf1, 0xf4)};
    default:
        return {Outline, Qt::white, QColor(0xf0, 0xf3, 0xf6)};
    }
}

// A ticked box or a chosen radio button: filled with the brand colour.
Look MarkedLook(State state) {
    // Hot, Pressed and Disabled set Top equal to Bottom, so their fill is flat; the border is
    // darker than the fill in every state but Disabled.
    switch (state) {
    case State::Hot:
        return {Brand, BrandHot, BrandHot};
    case State::Pressed:
        return {BrandPressed.darker(115), BrandPressed, BrandPressed};
    case State::Disabled:
        return {BrandDisabled, BrandDisabled, BrandDisabled};
    default:
        return {BrandPressed, Brand, Brand};
    }
}

// Runs from the rectangle's top-left to its bottom-left corner, so the gradient is vertical and
// its two colours fall exactly on the shape's top and bottom edges, whatever its size.
QBrush Fill(const Look& look, const QRectF& r) {
    QLinearGradient gradient(r.topLeft(), r.bottomLeft());
    gradient.setColorAt(0, look.Top);
    gradient.setColorAt(1, look.Bottom);
    return gradient;
}

} // namespace

QImage CheckBox(Mark mark, State state, int scale) {
    QImage image = Canvas(IndicatorSize * scale, IndicatorSize * scale);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    // A 1 px pen centred on a half-pixel edge covers one whole pixel: the edge at 1.5 paints
    // column 1 and the edge at 14.5 column 14, which leaves a 1 px transparent margin inside the
    // 16 px canvas.
    const QRectF box(1.5, 1.5, 13, 13);
    // Ticked and Mixed share the filled look; only Clear keeps the light box.
    const Look look = mark == Mark::Clear ? ClearLook(state) : MarkedLook(state);
    p.setPen(QPen(look.Border, 1));
    p.setBrush(Fill(look, box));
    p.drawRoundedRect(box, 2.5, 2.5);
    // Both marks use the white round-capped pen; clearing the brush keeps drawPath from filling
    // the area the tick encloses.
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    if (mark == Mark::Ticked) {
        QPainterPath tick;
        tick.moveTo(4.5, 8.2);
        tick.lineTo(7.0, 10.7);
        tick.lineTo(11.6, 5.6);
        p.drawPath(tick);
    } else if (mark == Mark::Mixed) {
        // Mixed is a 6 px bar across the middle row; Clear adds nothing to the box.
        p.drawLine(QPointF(5, 8), QPointF(11, 8));
    }
    return image;
}

QImage RadioButton(bool on, State state, int scale) {
    QImage image = Canvas(IndicatorSize * scale, IndicatorSize * scale);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    // Same half-pixel rectangle as the check box, so both indicators have outlines of one size.
    const QRectF ring(1.5, 1.5, 13, 13);
    const Look look = on ? MarkedLook(state) : ClearLook(state);
    p.setPen(QPen(look.Border, 1));
    p.setBrush(Fill(look, ring));
    p.drawEllipse(ring);
    if (on) {
        // The dot has no outline; with radius 2.8 around (8, 8), the centre of the canvas, it is
        // about 5.6 logical pixels wide.
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(8, 8), 2.8, 2.8);
    }
    return image;
}

// The size comes from the first frame alone: three 16 x 16 frames make a 48 x 16 strip, with frame
// i drawn at x = 16 i, so all frames are expected to share that size. No frames give a null image.
QImage Strip(const std::vector<QImage>& frames) {
    if (frames.empty())
        return {};
    const int width = frames.front().width();
    const int height = frames.front().height();
    QImage strip = Canvas(width * static_cast<int>(frames.size()), height);
    QPainter p(&strip);
    for (std::size_t i = 0; i < frames.size(); ++i)
        p.drawImage(static_cast<int>(i) * width, 0, frames[i]);
    return strip;
}

QImage OpaqueForMask(const QImage& image) {
    // The colours of half-covered edge pixels without their coverage; the mask gives it back.
    QImage source = image.convertToFormat(QImage::Format_ARGB32);
    QImage opaque(source.size(), QImage::Format_RGB32);
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x) {
            // After conversion to ARGB32 the colour channels are not scaled by alpha, so forcing
            // alpha to 255 below keeps the colour as it was painted.
            const QRgb pixel = source.pixel(x, y);
            // Fully transparent pixels become white; every other pixel keeps its RGB with alpha
            // set to 255, and a pixel at alpha 128 still shows its full colour here and gets level
            // 128 from MaskOf.
            opaque.setPixel(x, y, qAlpha(pixel) == 0 ? qRgb(255, 255, 255) : (pixel | 0xff000000u));
        }
    }
    return opaque;
}

// The grey level equals alpha: 0 where transparent and 255 where opaque. Made from the same image
// as OpaqueForMask, it restores the coverage that function drops.
QImage MaskOf(const QImage& image) {
    QImage source = image.convertToFormat(QImage::Format_ARGB32);
    QImage mask(source.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x)
            mask.scanLine(y)[x] = static_cast<uchar>(qAlpha(source.pixel(x, y)));
    }
    return mask;
}

QImage MagentaBackground(const QImage& image) {
    // Magenta allows no partial cover: mostly covered pixels take the colour, the others the key.
    QImage source = image.convertToFormat(QImage::Format_ARGB32);
    QImage keyed(source.size(), QImage::Format_RGB32);
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x) {
            const QRgb pixel = source.pixel(x, y);
            // Alpha 128 and above keeps the colour at full opacity, and 127 and below becomes the
            // key (255, 0, 255): an edge pixel at alpha 100 disappears and one at 200 turns solid.
            keyed.setPixel(x, y, qAlpha(pixel) < 128 ? qRgb(255, 0, 255) : (pixel | 0xff000000u));
        }
    }
    return keyed;
}

QImage ColumnHeader(int scale) {
    // 8 x 30, stretched between a 1 px top, right and bottom border.
    QImage image = Canvas(8 * scale, 30 * scale);
    QPainter p(&image);
    // No antialiasing is set and every rectangle lies on whole logical pixels, so at scale 2 the 1
    // px bottom row becomes exactly device rows 58 and 59.
    p.scale(scale, scale);
    QLinearGradient gradient(0, 0, 0, 30);
    gradient.setColorAt(0, HeaderTop);
    gradient.setColorAt(1, HeaderBottom);
    // The gradient fills the whole tile first; the rows and column drawn next overwrite parts of
    // it.
    p.fillRect(QRect(0, 0, 8, 30), gradient);
    p.fillRect(QRect(0, 0, 8, 1), Qt::white);
    // The separator in the last column runs over rows 4 to 25, 4 px short of each end, so it meets
    // neither the top nor the bottom row.
    p.fillRect(QRect(7, 4, 1, 22), HeaderSeparator);
    p.fillRect(QRect(0, 29, 8, 1), GridBorder);
    return image;
}

QImage RowHeader(int scale) {
    QImage image = Canvas(12 * scale, 12 * scale);
    QPainter p(&image);
    p.scale(scale, scale);
    // This gradient runs left to right across the 12 px width, unlike the vertical one of the
    // column header.
    QLinearGradient gradient(0, 0, 12, 0);
    gradient.setColorAt(0, HeaderTop);
    gradient.setColorAt(1, HeaderBottom);
    p.fillRect(QRect(0, 0, 12, 12), gradient);
    p.fillRect(QRect(0, 11, 12, 1), HeaderSeparator);
    // Drawn after the bottom separator, so the border colour takes the shared corner pixel (11,
    // 11).
    p.fillRect(QRect(11, 0, 1, 12), GridBorder);
    return image;
}

QImage Selection(int scale) {
    QImage image = Canvas(8 * scale, 24 * scale);
    QPainter p(&image);
    p.scale(scale, scale);
    QLinearGradient gradient(0, 0, 0, 24);
    // Lighter top and darker bottom colour; rows 0 and 23 are then overwritten with a brighter and
    // a deeper line.
    gradient.setColorAt(0, QColor(0x33, 0x7f, 0xc2));
    gradient.setColorAt(1, QColor(0x27, 0x6c, 0xad));
    p.fillRect(QRect(0, 0, 8, 24), gradient);
    p.fillRect(QRect(0, 0, 8, 1), QColor(0x5a, 0x9b, 0xd3));
    p.fillRect(QRect(0, 23, 8, 1), QColor(0x1d, 0x5a, 0x94));
    return image;
}

QImage Arrow(bool up, bool enabled, int scale) {
    // 10 x 6 canvas, too small for a frame at any scale.
    QImage image = Canvas(10 * scale, 6 * scale);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    p.setPen(QPen(enabled ? ArrowColour : ArrowDisabled, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath chevron;
    // The two chevrons mirror each other about y = 3 (4.8 against 1.2, 1.3 against 4.7), so up and
    // down arrows sit at the same height.
    if (up) {
        chevron.moveTo(1.5, 4.8);
        chevron.lineTo(5, 1.3);
        chevron.lineTo(8.5, 4.8);
    } else {
        chevron.moveTo(1.5, 1.2);
        chevron.lineTo(5, 4.7);
        chevron.lineTo(8.5, 1.2);
    }
    p.drawPath(chevron);
    return image;
}

QImage MessageBoxIcon(MessageIcon icon, int scale) {
    // 32 logical pixels; the disc uses the same half-pixel scheme as the indicators and covers
    // pixels 1 to 30.
    constexpr int size = 32;
    QImage image = Canvas(size * scale, size * scale);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    const QRectF disc(1.5, 1.5, 29, 29);
    // Sets a stroking pen and clears the brush; the lines and paths that follow are drawn with it.
    const auto mark = [&p](const QColor& colour, qreal width) {
        p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
    };
    // A borderless filled circle of radius 2.1, used for the dots of the information, question and
    // warning marks.
    const auto dot = [&p](const QColor& colour, const QPointF& centre) {
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(centre, 2.1, 2.1);
    };
    // Each of the four values has a case; Question shares Information's blue disc and differs only
    // in its mark.
    switch (icon) {
    case MessageIcon::Information:
    case MessageIcon::Question: {
        QLinearGradient fill(disc.topLeft(), disc.bottomLeft());
        fill.setColorAt(0, BrandHot);
        fill.setColorAt(1, BrandPressed);
        p.setPen(QPen(BrandPressed, 1));
        p.setBrush(fill);
        p.drawEllipse(disc);
        mark(Qt::white, 3.4);
        if (icon == MessageIcon::Information) {
            p.drawLine(QPointF(16, 14), QPointF(16, 23.5));
            dot(Qt::white, {16, 8.8});
        } else {
            QPainterPath hook;
            hook.moveTo(11.2, 12);
            // An arc of radius 4.8 around (16, 11.6) starts at its left point and sweeps 235
            // degrees clockwise over the top, ending below the right side near (18.8, 15.5);
            // quadTo then bends down to the stem's end at (16, 19.5), which leaves room for the
            // dot at 24.2.
            hook.arcTo(QRectF(11.2, 6.8, 9.6, 9.6), 180, -235);
            hook.quadTo(16, 17.5, 16, 19.5);
            p.drawPath(hook);
            dot(Qt::white, {16, 24.2});
        }
        break;
    }
    case MessageIcon::Warning: {
        QPainterPath triangle;
        // Apex at (16, 2.5), base from x 2 to 30 at y 28.5; closeSubpath joins the outline back to
        // the apex so the round join applies there too.
        triangle.moveTo(16, 2.5);
        triangle.lineTo(30, 28.5);
        triangle.lineTo(2, 28.5);
        triangle.closeSubpath();
        p.setPen(QPen(WarningAmber.darker(125), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(WarningAmber);
        p.drawPath(triangle);
        mark(WarningMark, 3.2);
        p.drawLine(QPointF(16, 11), QPointF(16, 19));
        dot(WarningMark, {16, 23.6});
        break;
    }
    case MessageIcon::Error: {
        QLinearGradient fill(disc.topLeft(), disc.bottomLeft());
        fill.setColorAt(0, ErrorRed.lighter(115));
        fill.setColorAt(1, ErrorRed.darker(110));
        p.setPen(QPen(ErrorRed.darker(130), 1));
        p.setBrush(fill);
        p.drawEllipse(disc);
        mark(Qt::white, 3.4);
        // The two diagonals cross at the disc's centre (16, 16).
        p.drawLine(QPointF(11, 11), QPointF(21, 21));
        p.drawLine(QPointF(21, 11), QPointF(11, 21));
        break;
    }
    }
    return image;
}

} // namespace kvxskin
