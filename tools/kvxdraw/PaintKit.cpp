/*
 * Paints the shared pieces of the pictures onto a caller's QPainter: fonts of one family,
 * gradient-filled rounded boxes, a floor shadow and the brand mark. FitFont builds on PictureFont
 * by measuring candidate sizes made with it. The two fill helpers leave the painter's pen and
 * brush changed, while DrawFloorShadow and DrawBrandMark save and restore the painter state around
 * their work.
 */
#include "PaintKit.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>

#include <algorithm>

namespace kvxdraw {

QFont PictureFont(int pixelSize, bool bold) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    // Clamped to at least one pixel, because setPixelSize needs a positive value.
    font.setPixelSize(std::max(1, pixelSize));
    font.setBold(bold);
    return font;
}

QFont FitFont(const QString& text, const QSizeF& box, bool bold, int maxPixelSize) {
    // Starts at the smaller of maxPixelSize and the box height, never below 6. It steps down one
    // pixel until the text's advance fits the width and its cap height fits 80% of the height. At
    // 6 the loop stops, and that size is returned even if the text still overflows. For a
    // 30-pixel-high box and maxPixelSize 40, the first try is 30.
    int pixels = std::max(6, std::min(maxPixelSize, static_cast<int>(box.height())));
    for (; pixels > 6; --pixels) {
        const QFontMetricsF metrics(PictureFont(pixels, bold));
        if (metrics.horizontalAdvance(text) <= box.width() && metrics.capHeight() <= box.height() * 0.8) {
            break;
        }
    }
    return PictureFont(pixels, bold);
}

void FillRoundedVertical(QPainter& p, const QRectF& r, qreal radius, const QColor& top, const QColor& bottom,
                         const QColor& border) {
    QLinearGradient gradient(r.topLeft(), r.bottomLeft());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    // An invalid colour, such as a default-constructed QColor, means no border at all.
    p.setPen(border.isValid() ? QPen(border, 1) : QPen(Qt::NoPen));
    p.setBrush(gradient);
    p.drawRoundedRect(r, radius, radius);
}

void FillRoundedHorizontal(QPainter& p, const QRectF& r, qreal radius, const QColor& left,
                           const QColor& right, const QColor& border) {
    QLinearGradient gradient(r.topLeft(), r.topRight());
    gradient.setColorAt(0, left);
    gradient.setColorAt(1, right);
    p.setPen(border.isValid() ? QPen(border, 1) : QPen(Qt::NoPen));
    p.setBrush(gradient);
    p.drawRoundedRect(r, radius, radius);
}

void DrawFloorShadow(QPainter& p, const QRectF& ellipse, int alpha) {
    QRadialGradient gradient(ellipse.center(), ellipse.width() / 2);
    gradient.setColorAt(0, QColor(0, 0, 0, alpha));
    // With alpha 90 the shadow is 90 at the centre, 30 at seven tenths of the radius and clear at
    // the rim.
    gradient.setColorAt(0.7, QColor(0, 0, 0, alpha / 3));
    gradient.setColorAt(1, QColor(0, 0, 0, 0));
    p.save();
    // The gradient is round; squeezing the painter turns it into the flat ellipse of a floor shadow.
    p.translate(ellipse.center());
    // Scaling about the centre keeps the squeezed circle centred, and its radius of width/2
    // becomes height/2 vertically.
    p.scale(1, ellipse.height() / ellipse.width());
    p.translate(-ellipse.center());
    p.setPen(Qt::NoPen);
    p.setBrush(gradient);
    p.drawEllipse(ellipse.center(), ellipse.width() / 2, ellipse.width() / 2);
    p.restore();
}

void DrawBrandMark(QPainter& p, const QRectF& square) {
    // Only the width is read, so a non-square rect still gets a square mark of that width; every
    // point below is a fraction of that side, mapped by at.
    const qreal s = square.width();
    auto at = [&](qreal x, qreal y) {
        return QPointF(square.left() + x * s, square.top() + y * s);
    };

    p.save();
    QLinearGradient body(square.topLeft(), square.bottomRight());
    body.setColorAt(0, QColor(0x3a, 0x9b, 0xe8));
    body.setColorAt(0.55, BrandBlue);
    body.setColorAt(1, BrandBlueDark);
    p.setPen(Qt::NoPen);
    p.setBrush(body);
    QPainterPath outline;
    outline.addRoundedRect(square, s * 0.22, s * 0.22);
    p.drawPath(outline);

    // A soft sheen over the upper half keeps the flat square from looking like a plain swatch.
    p.setClipPath(outline);
    QLinearGradient sheen(at(0, 0), at(0, 0.55));
    sheen.setColorAt(0, QColor(255, 255, 255, 70));
    sheen.setColorAt(1, QColor(255, 255, 255, 0));
    p.setBrush(sheen);
    p.drawEllipse(QRectF(at(-0.3, -0.55), QSizeF(s * 1.6, s * 1.05)));
    p.setClipping(false);

    // The K: a white stem, a white upper arm and a light-blue lower arm, the current flowing out.
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(at(0.24, 0.22), QSizeF(s * 0.14, s * 0.56)), s * 0.03, s * 0.03);
    p.drawPolygon(QPolygonF({at(0.42, 0.47), at(0.64, 0.22), at(0.80, 0.22), at(0.54, 0.52)}));
    p.setBrush(BrandBlueLight);
    p.drawPolygon(QPolygonF({at(0.46, 0.56), at(0.56, 0.46), at(0.80, 0.78), at(0.64, 0.78)}));
    p.restore();
}

} // namespace kvxdraw
