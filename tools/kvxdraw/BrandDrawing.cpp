#include "BrandDrawing.h"

#include "PaintKit.h"

#include <QFontMetricsF>
#include <QLinearGradient>

#include <algorithm>
#include <cmath>

namespace kvxdraw {
namespace {

const QString ProductName = QStringLiteral("Korvexa");

QImage NewImage(const QSize& size, bool transparent) {
    QImage image(size, transparent ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    image.fill(transparent ? Qt::transparent : Qt::white);
    return image;
}

void Prepare(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
}

// The word, its left edge at `left`, vertically centred on `centreY`, at most `maxWidth` wide.
void DrawProductName(QPainter& p, qreal left, qreal centreY, qreal maxWidth, qreal maxHeight) {
    const QFont font = FitFont(ProductName, QSizeF(maxWidth, maxHeight), true, static_cast<int>(maxHeight));
    const QFontMetricsF metrics(font);
    p.setFont(font);
    p.setPen(BrandBlueDark);
    p.drawText(QPointF(left, std::round(centreY + metrics.capHeight() / 2)), ProductName);
}

} // namespace

QImage DrawMainLogo(const QSize& size) {
    QImage image = NewImage(size, true);
    QPainter p(&image);
    Prepare(p);
    const qreal h = size.height();
    const qreal margin = std::round(h * 0.1);
    const qreal side = h - 2 * margin;
    DrawBrandMark(p, QRectF(margin, margin, side, side));
    const qreal textLeft = margin + side + std::round(h * 0.18);
    DrawProductName(p, textLeft, h / 2, size.width() - textLeft - margin, h * 0.62);
    p.end();
    return image;
}

QImage DrawInfoLogo(const QSize& size) {
    QImage image = NewImage(size, true);
    QPainter p(&image);
    Prepare(p);
    const qreal side = std::min(size.width(), size.height()) * 0.86;
    const QRectF mark((size.width() - side) / 2, (size.height() - side) / 2 - side * 0.03, side, side);
    DrawFloorShadow(
        p, QRectF(mark.left() + side * 0.08, mark.bottom() - side * 0.05, side * 0.84, side * 0.12), 60);
    DrawBrandMark(p, mark);
    p.end();
    return image;
}

QImage DrawReportHeader(const QSize& size) {
    QImage image = NewImage(size, false);
    QPainter p(&image);
    Prepare(p);
    const qreal w = size.width();
    const qreal h = size.height();

    // A band that fades from a pale brand tint on the right into the white page on the left.
    QLinearGradient band(QPointF(0, 0), QPointF(w, 0));
    band.setColorAt(0, Qt::white);
    band.setColorAt(0.45, Qt::white);
    band.setColorAt(1, QColor(0xe3, 0xee, 0xf8));
    p.fillRect(QRectF(0, 0, w, h), band);
    const qreal barHeight = std::max<qreal>(3, std::round(h * 0.04));
    QLinearGradient bar(QPointF(0, 0), QPointF(w, 0));
    bar.setColorAt(0, BrandBlueDark);
    bar.setColorAt(1, BrandBlue);
    p.fillRect(QRectF(0, h - barHeight, w, barHeight), bar);

    // Thin diagonal strokes on the tinted end, a quiet echo of the mark's arms.
    p.setPen(QPen(QColor(0x1f, 0x6f, 0xb2, 40), std::max<qreal>(2, h * 0.02)));
    for (int i = 0; i < 6; ++i) {
        const qreal x = w - h * 1.4 + i * h * 0.22;
        p.drawLine(QPointF(x, h - barHeight), QPointF(x + h * 0.55, 0));
    }

    const qreal margin = std::round(h * 0.16);
    const qreal side = std::round(h * 0.6);
    const qreal markTop = std::round((h - barHeight - side) / 2);
    DrawBrandMark(p, QRectF(margin, markTop, side, side));

    // The product name goes above the rule and the report's title below it: the report writes both as
    // text in its own language, so the picture carries no words.
    const qreal textLeft = margin + side + std::round(h * 0.2);
    const qreal ruleY = std::round(markTop + side * 0.62);
    p.fillRect(QRectF(textLeft, ruleY, w - textLeft - margin, std::max<qreal>(1, std::round(h * 0.01))),
               BrandBlue);
    p.end();
    return image;
}

} // namespace kvxdraw
