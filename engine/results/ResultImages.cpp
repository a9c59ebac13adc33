/*
 * Draws the option-button state pictures and the magnifier cursor with QPainter instead of loading
 * image files. ResultImagePixmap builds a stroke path on a 24-unit grid for each state and passes
 * it, with that state's colour, to Disc. Disc paints a filled circle with the path in white at a
 * given device pixel ratio. ResultImageName gives the matching names, and MagnifyCursor paints a
 * 32-pixel glass.
 */
#include "ResultImages.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>

namespace kvx {

namespace {

// The skin's greys and brand blue, and a green that sits with them.
const QColor kNotAvailable(143, 154, 165);
const QColor kChosen(46, 139, 87);
const QColor kAddable(31, 111, 178);
const QColor kLensFrame(27, 39, 51);

// Example with ratio 1.5: the pixmap is drawn at 72 pixels (24 × 3) and scaled to 36. It is then
// tagged with ratio 1.5, so it lays out as 24 logical pixels.
QPixmap Disc(const QColor& colour, const QPainterPath& symbol, qreal ratio) {
    // Drawn at twice the size in device pixels and scaled down once, so that the strokes stay smooth at any
    // ratio.
    const qreal scale = 2 * ratio;
    const int size = qRound(ResultImageSize * scale);
    const int shown = qRound(ResultImageSize * ratio);
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    // The circle is inset by one unit on each side so that its antialiased edge is not cut off by
    // the pixmap border.
    painter.drawEllipse(QRectF(1, 1, ResultImageSize - 2, ResultImageSize - 2));
    // The width of 2.6 is in grid units, so the pen scales with the painter just as the paths do.
    painter.setPen(QPen(Qt::white, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(symbol);
    painter.end();
    QPixmap scaled = pixmap.scaled(shown, shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(ratio);
    return scaled;
}

} // namespace

QString ResultImageName(TResultImage image) {
    switch (image) {
    case TResultImage::riOk:
        return QStringLiteral("Img_Ok");
    case TResultImage::riAdd:
        return QStringLiteral("Img_Add");
    // Any value other than riOk and riAdd gets the "no" name. The pixmap switch below falls back
    // the same way, so names and pictures stay paired.
    default:
        return QStringLiteral("Img_No");
    }
}

QPixmap ResultImagePixmap(TResultImage image, qreal ratio) {
    QPainterPath symbol;
    switch (image) {
    case TResultImage::riOk:
        symbol.moveTo(7, 12.5);
        symbol.lineTo(10.5, 16);
        symbol.lineTo(17, 8.5);
        return Disc(kChosen, symbol, ratio);
    case TResultImage::riAdd:
        symbol.moveTo(12, 7);
        symbol.lineTo(12, 17);
        symbol.moveTo(7, 12);
        symbol.lineTo(17, 12);
        return Disc(kAddable, symbol, ratio);
    default:
        symbol.moveTo(8.5, 8.5);
        symbol.lineTo(15.5, 15.5);
        symbol.moveTo(15.5, 8.5);
        symbol.lineTo(8.5, 15.5);
        return Disc(kNotAvailable, symbol, ratio);
    }
}

QCursor MagnifyCursor() {
    constexpr int size = 32;
    const QPointF centre(12, 12);
    constexpr double radius = 8;
    // Drawn at 32 pixels with no device pixel ratio; the handle's end at (27,27) lies inside the
    // pixmap.
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // A white rim around every stroke keeps the glass visible on dark pictures as on white ones.
    const auto strokes = [&](const QColor& colour, double extra) {
        painter.setPen(QPen(colour, 2.0 + extra, Qt::SolidLine, Qt::RoundCap));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(centre, radius, radius);
        painter.setPen(QPen(colour, 4.0 + extra, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(18, 18), QPointF(27, 27));
    };
    // The order matters: first the wider white strokes, then the translucent white lens, then the
    // dark strokes on top, so the white shows only as a rim.
    strokes(Qt::white, 2.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 160));
    painter.drawEllipse(centre, radius, radius);
    strokes(kLensFrame, 0.0);
    painter.setPen(QPen(kLensFrame, 1.6, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(8.5, 12), QPointF(15.5, 12));
    painter.drawLine(QPointF(12, 8.5), QPointF(12, 15.5));
    painter.end();
    // The hot spot is (12,12), the centre of the lens.
    return QCursor(pixmap, static_cast<int>(centre.x()), static_cast<int>(centre.y()));
}

} // namespace kvx
