// The grid's 21 check images read from a skin's GLOBALINFO images: frames by state, centring,
// transparency from a mask or magenta, and what a grid gets with and without a skin.

#include "TestSupport.h"

#include "skin/SkinnedGrid.h"
#include "skin/TableDrawing.h"

#include <QPainter>
#include <QStandardItemModel>
#include <QTreeView>

#include <array>
#include <optional>

using namespace kvx;

namespace {

class CheckImagesTest : public SkinTestBase {};

// Frame `frame` of the image of kind `kind` is painted in its own colour.
QColor FrameColour(int kind, int frame) {
    return QColor(40 * kind + 20, 60 * frame + 30, 200);
}

QImage Frames(int kind, int frames, QSize size) {
    QImage image(size.width() * frames, size.height(), QImage::Format_RGB32);
    QPainter painter(&image);
    for (int frame = 0; frame < frames; ++frame)
        painter.fillRect(QRect(frame * size.width(), 0, size.width(), size.height()),
                         FrameColour(kind, frame));
    return image;
}

// Radio off: 1 frame 10 x 10 with a magenta corner; radio on: 2 frames 12 x 14 whose first column the mask
// hides; box clear: 3 frames 16 x 12 on magenta; box ticked: 3 frames 16 x 16, mask all white; the mixed
// box is missing.
class CheckFixture : public FixtureSkin {
public:
    CheckFixture()
        : FixtureSkin("[Skin]\nStyleSheet=Fixture.qss\n[GLOBALINFO]\n"
                      "RADIOUNCHECKED=radio-off.png\n"
                      "RADIOCHECKED=radio-on.png, 2, radio-on-mask.png\n"
                      "BOXUNCHECKED=box-clear.png, 3\n"
                      "BOXCHECKED=box-ticked.png, 3, box-ticked-mask.png\n") {
        QImage radioOff = Frames(0, 1, {10, 10});
        radioOff.setPixel(0, 0, qRgb(255, 0, 255));
        Save("radio-off.png", radioOff);
        Save("radio-on.png", Frames(1, 2, {12, 14}));
        QImage mask(24, 14, QImage::Format_Grayscale8);
        mask.fill(Qt::white);
        for (int y = 0; y < 14; ++y) {
            mask.setPixel(0, y, 0);
            mask.setPixel(12, y, 0);
        }
        Save("radio-on-mask.png", mask);
        Save("box-clear.png", Frames(2, 3, {16, 12}));
        Save("box-ticked.png", Frames(3, 3, {16, 16}));
        Save("box-ticked-mask.png", Solid(Qt::white, 48, 16));
    }
};

TEST_F(CheckImagesTest, SkinImagesBecomeThe21ImagesInTheGridsOrder) {
    CheckFixture fixture;
    const auto skin = fixture.Load();
    ASSERT_NE(skin, nullptr);
    TCheckImageList list;
    list.BuildFromSkin(*skin);
    ASSERT_EQ(list.Images().size(), 21u);
    EXPECT_EQ(list.Size(), QSize(16, 16));

    const QImage& empty = list.Images()[0];
    EXPECT_EQ(empty.size(), QSize(16, 16));
    EXPECT_EQ(qAlpha(empty.pixel(8, 8)), 0);

    // Frames of the states normal, hot, pressed, disabled by frame count; nullopt: kind missing.
    const std::array<std::optional<std::array<int, 4>>, 5> frames = {{
        std::array<int, 4>{0, 0, 0, 0}, // 1 frame
        std::array<int, 4>{0, 1, 1, 0}, // 2 frames
        std::array<int, 4>{0, 1, 2, 0}, // 3 frames
        std::array<int, 4>{0, 1, 2, 0},
        std::nullopt,
    }};
    for (int kind = 0; kind < 5; ++kind) {
        for (int state = 0; state < 4; ++state) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << " state " << state);
            const int index = TCheckImageList::IndexOf(static_cast<TCheckImageKind>(kind),
                                                       static_cast<TCheckImageState>(state));
            EXPECT_EQ(index, 1 + 4 * kind + state);
            const QImage& image = list.Images()[index];
            if (!frames[kind]) {
                EXPECT_TRUE(image.isNull());
                continue;
            }
            ASSERT_EQ(image.size(), QSize(16, 16));
            EXPECT_EQ(QColor(image.pixel(8, 8)), FrameColour(kind, (*frames[kind])[state]));
        }
    }

    // Centred, with magenta and masked pixels transparent.
    const QImage radioOff = list.Image(TCheckImageKind::ciRadioOff, TCheckImageState::csNormal);
    EXPECT_EQ(qAlpha(radioOff.pixel(2, 8)), 0);   // outside the 10 x 10 frame at (3, 3)
    EXPECT_EQ(qAlpha(radioOff.pixel(3, 3)), 0);   // the magenta pixel
    EXPECT_EQ(qAlpha(radioOff.pixel(4, 3)), 255); // its neighbour
    const QImage radioOn = list.Image(TCheckImageKind::ciRadioOn, TCheckImageState::csHot);
    EXPECT_EQ(qAlpha(radioOn.pixel(2, 8)), 0); // masked column of the 12 x 14 frame at (2, 1)
    EXPECT_EQ(qAlpha(radioOn.pixel(3, 8)), 255);
    EXPECT_EQ(qAlpha(radioOn.pixel(8, 0)), 0);
    const QImage boxClear = list.Image(TCheckImageKind::ciBoxClear, TCheckImageState::csPressed);
    EXPECT_EQ(qAlpha(boxClear.pixel(8, 1)), 0); // above the 16 x 12 frame at (0, 2)
    EXPECT_EQ(qAlpha(boxClear.pixel(8, 2)), 255);
}

TEST_F(CheckImagesTest, GridsUseSkinImagesOnlyWithAnActiveSkin) {
    QTreeView grid;
    TSkinnedItemDelegate* delegate = InstallSkinnedGrid(&grid);
    TCheckImageList list;

    SetSkinnedCheckImages(&grid, list);
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_TRUE(delegate->CheckImages().IsEmpty());

    CheckFixture fixture;
    ASSERT_TRUE(ActivateSkin(fixture.Load()));
    SetSkinnedCheckImages(&grid, list);
    EXPECT_EQ(list.Images().size(), 21u);
    EXPECT_EQ(delegate->CheckImages().Images().size(), 21u);

    DeactivateSkin();
    SetSkinnedCheckImages(&grid, list);
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_TRUE(delegate->CheckImages().IsEmpty());

    // A skin without any of the images leaves the grid to the style as well.
    FixtureSkin bare("[Skin]\nStyleSheet=Fixture.qss\n");
    ASSERT_TRUE(ActivateSkin(bare.Load()));
    SetSkinnedCheckImages(&grid, list);
    EXPECT_TRUE(delegate->CheckImages().IsEmpty());
}

} // namespace

namespace {

// `frames` frames of 16 x 16 at `scale`, each a checkerboard of single device pixels in the frame's colour
// and white: no enlarged 1x frame can look like it.
QImage Checkered(int kind, int frames, int scale) {
    const int side = 16 * scale;
    QImage image(side * frames, side, QImage::Format_RGB32);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, (x + y) % 2 ? QColor(Qt::white).rgb() : FrameColour(kind, x / side).rgb());
    }
    return image;
}

// What the grid's delegate paints for a ticked check cell of 60 x 24 on a device of `ratio`.
QImage PaintTickedCell(const TSkinnedItemDelegate& delegate, int ratio) {
    QStandardItemModel model(1, 1);
    auto* item = new QStandardItem;
    item->setCheckable(true);
    item->setCheckState(Qt::Checked);
    model.setItem(0, 0, item);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 60, 24);
    option.state = QStyle::State_Enabled;
    option.features = QStyleOptionViewItem::HasCheckIndicator;
    option.checkState = Qt::Checked;

    QImage canvas(option.rect.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(ratio);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    delegate.paint(&painter, option, model.index(0, 0));
    return canvas;
}

} // namespace

// A ticked box painted on a device of ratio 2 shows the skin's twice-dense frame pixel for pixel, where
// the 1x frame enlarged would show one colour; on a 1x device it is the 1x frame. The box keeps its
// place and size in device-independent pixels.
TEST_F(CheckImagesTest, DenseDevicesGetTheTwiceDenseFramesOfTheSameSize) {
    FixtureSkin fixture("[Skin]\nStyleSheet=Fixture.qss\n[GLOBALINFO]\nBOXCHECKED=box.png, 3\n"
                        "RADIOCHECKED=radio.png, 1\nRADIOUNCHECKED=radio-off.png, 2, radio-off-mask.png\n");
    fixture.Save("box.png", Frames(3, 3, {16, 16}));
    fixture.Save("box@2x.png", Checkered(3, 3, 2));
    fixture.Save("radio.png", Frames(1, 1, {16, 16})); // at 1x only
    // Two frames whose dense mask hides the first and last device pixel column of each.
    fixture.Save("radio-off.png", Frames(0, 2, {16, 16}));
    fixture.Save("radio-off-mask.png", Solid(Qt::white, 32, 16));
    fixture.Save("radio-off@2x.png", Frames(0, 2, {32, 32}));
    QImage denseMask(64, 32, QImage::Format_Grayscale8);
    denseMask.fill(Qt::white);
    for (int y = 0; y < 32; ++y) {
        for (const int x : {0, 31, 32, 63})
            denseMask.setPixel(x, y, 0);
    }
    fixture.Save("radio-off-mask@2x.png", denseMask);
    ASSERT_TRUE(ActivateSkin(fixture.Load()));
    QTreeView grid;
    TSkinnedItemDelegate* delegate = InstallSkinnedGrid(&grid);
    TCheckImageList list;
    SetSkinnedCheckImages(&grid, list);
    ASSERT_EQ(list.DenseImages().size(), 21u);
    EXPECT_EQ(list.Size(), QSize(16, 16));
    // A kind without a dense picture is its 1x frame enlarged, in the same place.
    const QImage radio = list.Image(TCheckImageKind::ciRadioOn, TCheckImageState::csNormal, 2);
    EXPECT_EQ(radio.deviceIndependentSize(), QSizeF(16, 16));
    EXPECT_EQ(QColor(radio.pixel(16, 16)), FrameColour(1, 0));
    for (const TCheckImageState state : {TCheckImageState::csNormal, TCheckImageState::csHot}) {
        const QImage masked = list.Image(TCheckImageKind::ciRadioOff, state, 2);
        const int frame = state == TCheckImageState::csHot ? 1 : 0;
        for (const int y : {0, 16, 31}) {
            EXPECT_EQ(qAlpha(masked.pixel(0, y)), 0);
            EXPECT_EQ(QColor(masked.pixel(1, y)), FrameColour(0, frame));
            EXPECT_EQ(QColor(masked.pixel(30, y)), FrameColour(0, frame));
            EXPECT_EQ(qAlpha(masked.pixel(31, y)), 0);
        }
    }

    // The box lies after the cell's padding of 5, centred in its height: at (5, 4) in either density.
    const QPoint box(5, 4);
    const QImage frame = ActiveSkin()->GlobalImage("BOXCHECKED")->Frame(0, 2);
    const QImage dense = PaintTickedCell(*delegate, 2);
    int differences = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x)
            differences += dense.pixel(box.x() * 2 + x, box.y() * 2 + y) != frame.pixel(x, y);
    }
    EXPECT_EQ(differences, 0);
    const QImage plain = PaintTickedCell(*delegate, 1);
    for (const QPoint& corner : {box, box + QPoint(1, 0), box + QPoint(15, 15)})
        EXPECT_EQ(QColor(plain.pixel(corner)), FrameColour(3, 0));
    EXPECT_NE(QColor(plain.pixel(box - QPoint(1, 0))), FrameColour(3, 0));
}
