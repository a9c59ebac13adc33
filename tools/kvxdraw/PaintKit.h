#pragma once

// Small drawing helpers shared by the cabinet and branding pictures.

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QRectF>
#include <QString>

namespace kvxdraw {

// The brand's blues: accent lines, logo mark, header rule.
inline const QColor BrandBlue{0x1f, 0x6f, 0xb2};
inline const QColor BrandBlueDark{0x12, 0x3c, 0x6e};
inline const QColor BrandBlueLight{0x8f, 0xd3, 0xff};

// One named family so that the same list draws the same glyphs wherever the fonts are the Debian ones.
QFont PictureFont(int pixelSize, bool bold);

// The largest font (up to maxPixelSize) whose rendering of `text` fits into `box`.
QFont FitFont(const QString& text, const QSizeF& box, bool bold, int maxPixelSize);

// A rectangle with rounded corners filled with a top-to-bottom gradient and a one pixel border.
void FillRoundedVertical(QPainter& p, const QRectF& r, qreal radius, const QColor& top, const QColor& bottom,
                         const QColor& border);

// A rectangle with rounded corners filled with a left-to-right gradient and a one pixel border.
void FillRoundedHorizontal(QPainter& p, const QRectF& r, qreal radius, const QColor& left,
                           const QColor& right, const QColor& border);

// A soft elliptic shadow on the floor below a cabinet or a mark.
void DrawFloorShadow(QPainter& p, const QRectF& ellipse, int alpha);

// The brand mark (a rounded blue square with a stylised K) filling `square`.
void DrawBrandMark(QPainter& p, const QRectF& square);

} // namespace kvxdraw
