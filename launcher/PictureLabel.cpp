/*
 * Shows a picture at the size its resolution implies and paints it for the current screen's device
 * pixel ratio. SetPicture stores the image, drops the cached pixmap and resizes the label.
 * paintEvent aligns PictureSize() inside the contents rectangle and draws PictureFor(), which
 * rescales only when the pixel size or ratio changed since the last paint.
 */
#include "PictureLabel.h"

#include <QPainter>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace kvx {

namespace {

// About 3779.5 dots per meter, the resolution of density 1.
constexpr double kDotsPerMeterAt96Dpi = 96 / 0.0254;

} // namespace

int PictureDensity(const QImage& picture) {
    const int dotsPerMeter = std::min(picture.dotsPerMeterX(), picture.dotsPerMeterY());
    // 192 dpi is about 7559 dots per meter, which gives 2.0 and so 2; a missing resolution of 0
    // clamps up to 1.
    return std::clamp(static_cast<int>(std::lround(dotsPerMeter / kDotsPerMeterAt96Dpi)), 1, 4);
}

TPictureLabel::TPictureLabel(QWidget* parent) : QLabel(parent) {}

void TPictureLabel::SetPicture(const QImage& picture) {
    picture_ = picture;
    drawn_ = QPixmap();
    QPixmap pixmap = QPixmap::fromImage(picture);
    pixmap.setDevicePixelRatio(PictureDensity(picture));
    setPixmap(pixmap);
    resize(PictureSize());
}

QSize TPictureLabel::PictureSize() const {
    return picture_.isNull() ? QSize() : picture_.size() / PictureDensity(picture_);
}

QPixmap TPictureLabel::PictureFor(qreal devicePixelRatio) const {
    if (picture_.isNull())
        return {};
    // A 200×100 picture of density 2 shows at 100×50; on a 1.5 screen that needs 150×75 pixels and
    // is smoothly scaled, while on a 2.0 screen 200×100 matches and is used as it is.
    const QSize pixels = (QSizeF(PictureSize()) * devicePixelRatio).toSize();
    if (drawn_.size() != pixels || drawn_.devicePixelRatio() != devicePixelRatio) {
        drawn_ = QPixmap::fromImage(picture_.size() == pixels ? picture_
                                                              : picture_.scaled(pixels, Qt::IgnoreAspectRatio,
                                                                                Qt::SmoothTransformation));
        drawn_.setDevicePixelRatio(devicePixelRatio);
    }
    return drawn_;
}

void TPictureLabel::paintEvent(QPaintEvent* event) {
    if (picture_.isNull()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    const QRect place = QStyle::alignedRect(layoutDirection(), alignment(), PictureSize(), contentsRect());
    painter.drawPixmap(place.topLeft(), PictureFor(devicePixelRatioF()));
}

} // namespace kvx
