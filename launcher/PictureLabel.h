#pragma once
// A label that shows a picture at the size its resolution gives it and draws it for the screen it is on.
// A picture says that it is drawn at twice the density by its resolution (192 dpi instead of 96): it is
// then shown at half its pixel size, with all of its pixels on a screen of twice the density and smoothly
// reduced on others, where enlarging a 96-dpi picture would blur it.

#include <QImage>
#include <QLabel>
#include <QPixmap>

namespace kvx {

// The picture's pixels per device-independent pixel, from its resolution: 1 for 96 dpi, for a resolution
// under 144 dpi or none at all, 2 for 192 dpi, and so on up to 4.
int PictureDensity(const QImage& picture);

class TPictureLabel : public QLabel {
    Q_OBJECT

public:
    explicit TPictureLabel(QWidget* parent = nullptr);

    // Shows `picture` (null: none) and takes its shown size. pixmap() is then the picture with its
    // density as the device pixel ratio.
    void SetPicture(const QImage& picture);
    // The size the picture is shown at, in device-independent pixels.
    QSize PictureSize() const;
    // The picture as it is painted on a device of `devicePixelRatio`: PictureSize() in device-independent
    // pixels, all of them its own; null without a picture.
    QPixmap PictureFor(qreal devicePixelRatio) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture_;
    mutable QPixmap drawn_; // the picture for the device last painted on
};

} // namespace kvx
