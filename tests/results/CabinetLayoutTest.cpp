// The cabinet layout picture (geometry on pictures of chosen sizes, gathering from product data) and the
// zoom dialog that shows, copies and saves it.

#include "results/CabinetLayout.h"
#include "NullProductData.h"
#include "SampleEngine.h"
#include "platform/Folders.h"
#include "results/SaveFileDialog.h"
#include "results/dlgZoom.h"
#include "skin/KitFont.h"
#include "skin/MireltaComponents.h"
#include "skin/Mnemonics.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFontMetrics>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

using namespace kvx;
using namespace kvx::testing;

namespace {

// Distinct solid colours, so each picture can be found in the layout.
const QList<QColor> kColours{QColor(200, 40, 40), QColor(40, 160, 40), QColor(40, 40, 200),
                             QColor(160, 120, 20)};

// Format_RGB32 stores every pixel opaque, so a pixel read back from the layout compares equal to
// the colour's rgb() when the picture is drawn unscaled.
QImage SolidPicture(QSize size, const QColor& colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Entry i takes colour i modulo four, so with up to four sizes each picture has its own colour.
// Only entry 0 gets the inverter count in its caption; the others carry a count of one.
std::vector<TCabinetLayout> Entries(const QList<QSize>& sizes, int inverterQuantity) {
    std::vector<TCabinetLayout> entries;
    for (int i = 0; i < sizes.size(); ++i) {
        TCabinetLayout entry;
        entry.Image.Bitmap = SolidPicture(sizes[i], kColours[i % kColours.size()]);
        entry.Description.Text =
            i == 0 ? QStringLiteral("UPS: %1").arg(inverterQuantity) : QStringLiteral("Battery cabinets: 1");
        entries.push_back(std::move(entry));
    }
    return entries;
}

// The height of a caption as the layout measures it.
int CaptionHeight() {
    // 3780 dots per metre is 96 dots per inch, so the metrics come from an image of that
    // resolution and not from the screen the test runs on.
    QImage image(10, 10, QImage::Format_RGB32);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    return QFontMetrics(KitFont(9, true), &image).height();
}

// The rectangle of the pixels of `image` inside `area` that are not white; empty when there are none.
QRect InkBox(const QImage& image, const QRect& area) {
    // The box grows by the union of single-pixel rectangles. Clipping `area` to the image first
    // keeps pixel() within bounds when a caption box reaches past the copy's edge.
    QRect box;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                box |= QRect(x, y, 1, 1);
    return box;
}

// The picture is encoded to memory so the fake data can return it as a stream. Only its size
// survives the lossy encoding, and only the size is checked.
QByteArray Jpeg(QSize size) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    SolidPicture(size, Qt::darkGray).save(&buffer, "JPEG");
    return bytes;
}

// Slice pictures for chosen cabinets; every other lookup finds nothing.
class TPictureData : public kvx::test::NullProductData {
public:
    // The column name and the flag are ignored; the lookup is by table and identifier. A miss
    // returns false and leaves `bytes` untouched. A hit copies the encoded bytes unchanged.
    bool GetImageAsStream(const std::string& table, const std::string&, std::int32_t id, bool,
                          std::vector<std::uint8_t>& bytes) override {
        const auto found = pictures.find({table, id});
        if (found == pictures.end())
            return false;
        bytes.assign(found->second.begin(), found->second.end());
        return true;
    }
    // Keyed by table name and identifier, so the same number can stand for different cabinets in
    // different tables.
    std::map<std::pair<std::string, std::int32_t>, QByteArray> pictures;
};

// Sets the folder the save dialog starts in, and puts the engine's back afterwards.
class TSetupSavePath {
public:
    // std::exchange installs the new folder and keeps the old one in a single step. The destructor
    // writes the old one back, so the shared engine's setup is restored even when a failed
    // QCOMPARE returns early from the test.
    TSetupSavePath(TGlobalSetupData& setup, std::string folder)
        : setup_(setup), old_(std::exchange(setup.LastPictureSavePath, std::move(folder))) {}
    ~TSetupSavePath() { setup_.LastPictureSavePath = old_; }

private:
    TGlobalSetupData& setup_;
    std::string old_;
};

} // namespace

using TRects = QList<QRect>;
using TPoints = QList<QPoint>;
using TParents = QList<QPair<int, int>>; // identifier, quantity

// QTest runs the private slots in declaration order, and each `_data` slot feeds rows to the slot
// of the same name without the suffix.
class TCabinetLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void composition_data();
    void composition();
    void thumbnailHasNoCaptionsAndCopyHasThem();
    void nothingToCompose();
    void gather_data();
    void gather();
    void zoomLayoutAndKeyboard();
    void zoomSave_data();
    void zoomSave();
    void zoomSaveFailsOnAnUnwritableFolder();
    void zoomSaveCancelled();
    void zoomCopy();
    void showZoomIsModalWithoutHourglass();

private:
    // A single engine serves every slot here, so any change a test makes to its setup must be
    // undone, which TSetupSavePath does.
    std::unique_ptr<TSampleEngine> sample_;
};

// Built once before the first test; if it does not start, QVERIFY fails the whole case.
void TCabinetLayoutTest::initTestCase() {
    sample_ = std::make_unique<TSampleEngine>();
    QVERIFY(sample_->Started);
}

void TCabinetLayoutTest::composition_data() {
    QTest::addColumn<QList<QSize>>("sizes");
    QTest::addColumn<int>("inverterQuantity");
    QTest::addColumn<TPoints>("positions");
    QTest::addColumn<TPoints>("captions"); // where each caption's centring box starts
    QTest::addColumn<QList<bool>>("captioned");
    QTest::addColumn<QRect>("drawnPart");

    // The canvas is 710 by 432. The single tower at 160 by 340 sits at x = (710 − 160) / 2 = 275
    // and y = (432 − 340) / 2 = 46, with its caption 10 px below at 396. Its caption has no text,
    // so no caption height enters the vertical centring. For 161 by 341, the halves 274.5 and 45.5
    // are truncated to 274 and 45.
    const int ch = CaptionHeight();
    {
        // Centred, the count of a lone cabinet left out, 5 px around it.
        QTest::newRow("single tower")
            << QList<QSize>{{160, 340}} << 1 << TPoints{{275, 46}} << TPoints{{275, 396}}
            << QList<bool>{false} << QRect(270, 41, 170, 350);
    }
    {
        // Halves drop their remainder.
        QTest::newRow("single tower, odd sizes")
            << QList<QSize>{{161, 341}} << 1 << TPoints{{274, 45}} << TPoints{{274, 396}}
            << QList<bool>{false} << QRect(269, 40, 171, 351);
    }
    {
        // The content height is picture plus 10 px gap plus caption, and the block is centred
        // vertically. With a caption 16 px high, for example, top = (432 − 326) / 2 = 53.
        const int top = (432 - (300 + ch + 10)) / 2;
        // Quantity 2 gives the inverter caption text, so the drawn part adds the caption and its
        // gap to the picture, plus 5 px on each side: width 140 + 10 and height 300 + ch + 20.
        QTest::newRow("two parallel towers")
            << QList<QSize>{{140, 300}} << 2 << TPoints{{285, top}} << TPoints{{285, top + 310}}
            << QList<bool>{true} << QRect(280, top - 5, 150, 300 + ch + 10 + 10);
    }
    {
        // Bottoms aligned, 44 px apart, every caption 10 px under the common bottom line.
        const int top = (432 - (380 + ch + 10)) / 2;
        // The tallest picture (380) fixes the common bottom line. Each picture's top is that line
        // minus its own height, so the 260 px one starts 120 px lower than the 380 px one.
        const int baseline = top + 380;
        // The widths 160 + 44 + 260 + 44 + 120 total 628, so the left edge is (710 − 628) / 2 =
        // 41. The next pictures start at 41 + 204 = 245 and 245 + 304 = 549. The drawn part is 628
        // + 10 = 638 wide.
        QTest::newRow("tower with two battery kinds")
            << QList<QSize>{{160, 340}, {260, 380}, {120, 260}} << 1
            << TPoints{{41, baseline - 340}, {245, baseline - 380}, {549, baseline - 260}}
            << TPoints{{41, baseline + 10}, {245, baseline + 10}, {549, baseline + 10}}
            << QList<bool>{true, true, true} << QRect(36, top - 5, 638, 380 + ch + 10 + 10);
    }
    {
        // Wider than the picture: the left edge is halved toward zero, not downwards.
        const int top = (432 - (390 + ch + 10)) / 2;
        // The row is 320 + 44 + 321 + 44 + 320 = 1049 wide. (710 − 1049) / 2 = −169.5 truncates to
        // −169 (floor would give −170). The next starts at −169 + 364 = 195 and then 195 + 365 =
        // 560.
        QTest::newRow("towers wider than the picture")
            << QList<QSize>{{320, 390}, {321, 390}, {320, 390}} << 1
            << TPoints{{-169, top}, {195, top}, {560, top}}
            << TPoints{{-169, top + 400}, {195, top + 400}, {560, top + 400}} << QList<bool>{true, true, true}
            << QRect(-174, top - 5, 1059, 390 + ch + 10 + 10);
    }
    {
        // Stacked 48 px apart, each centred, captions 5 px under each picture.
        const int h = 90 + 130 + 48 + 90 + 48 + ch + 5;
        // Stacked tops are top, top + 90 + 48 = top + 138 and top + 138 + 130 + 48 = top + 316.
        // Captions sit 5 px under each picture (top + 95, + 273, + 411). Only the last caption
        // adds to `h`, so each earlier caption fits inside the 48 px gap.
        const int top = (432 - h) / 2;
        // Each rack is centred on its own width: (710 − 440) / 2 = 135 and (710 − 300) / 2 = 205.
        // The drawn part is as wide as the widest plus 10.
        QTest::newRow("rack with two battery kinds")
            << QList<QSize>{{440, 90}, {440, 130}, {300, 90}} << 1
            << TPoints{{135, top}, {135, top + 138}, {205, top + 316}}
            << TPoints{{135, top + 95}, {135, top + 273}, {205, top + 411}} << QList<bool>{true, true, true}
            << QRect(130, top - 5, 450, h + 10);
    }
    {
        // A lone rack picture with its caption 5 px below. With quantity 2 the caption has text,
        // so its height is counted.
        const int h = 60 + ch + 5;
        // In the taller stack below, 200 + 48 + 200 already exceeds 432 once the caption is added.
        // The second caption lands at 453, below the canvas, and the drawn part is clamped to −5 …
        // 437.
        QTest::newRow("two parallel racks") << QList<QSize>{{440, 60}} << 2 << TPoints{{135, (432 - h) / 2}}
                                            << TPoints{{135, (432 - h) / 2 + 65}} << QList<bool>{true}
                                            << QRect(130, (432 - h) / 2 - 5, 450, h + 10);
    }
    {
        // Taller than the picture: it starts at the top and the drawn part is the picture's height.
        QTest::newRow("rack stack taller than the picture")
            << QList<QSize>{{440, 200}, {400, 200}} << 1 << TPoints{{135, 0}, {155, 248}}
            << TPoints{{135, 205}, {155, 453}} << QList<bool>{true, true} << QRect(130, -5, 450, 442);
    }
}

void TCabinetLayoutTest::composition() {
    QFETCH(QList<QSize>, sizes);
    QFETCH(int, inverterQuantity);
    QFETCH(TPoints, positions);
    QFETCH(TPoints, captions);
    QFETCH(QList<bool>, captioned);
    QFETCH(QRect, drawnPart);

    // The layout is composed from freshly built entries, with the same inverter quantity passed
    // both into the captions and to the composer.
    const TComposedLayout layout = ComposeCabinetLayout(Entries(sizes, inverterQuantity), inverterQuantity);
    // The canvas keeps this fixed size whatever the entries are; overflowing layouts are clipped
    // rather than enlarged.
    QCOMPARE(layout.LayoutImage.size(), QSize(710, 432));
    QCOMPARE(layout.ExportImageCoordinates, drawnPart);
    // One layout entry per input, in input order, so index i lines up with sizes[i] and
    // kColours[i].
    QCOMPARE(layout.Entries.size(), static_cast<std::size_t>(sizes.size()));
    for (int i = 0; i < sizes.size(); ++i) {
        const TCabinetLayout& entry = layout.Entries[static_cast<std::size_t>(i)];
        QCOMPARE(QPoint(entry.Image.Coordinates.X, entry.Image.Coordinates.Y), positions[i]);
        QCOMPARE(QPoint(entry.Description.Coordinates.X, entry.Description.Coordinates.Y), captions[i]);
        QCOMPARE(entry.ImageWidth, sizes[i].width());
        QCOMPARE(entry.ImageHeight, sizes[i].height());
        // A caption counts as shown when its text is not empty. A lone inverter cabinet of
        // quantity 1 is the row where it is empty.
        QCOMPARE(!entry.Description.Text.isEmpty(), captioned[i]);
        // Drawn at its own size: its corners have its colour, the pixel left of it is background.
        const QRect drawn = QRect(positions[i], sizes[i]) & layout.LayoutImage.rect();
        const QRgb colour = kColours[i].rgb();
        QCOMPARE(layout.LayoutImage.pixel(drawn.topLeft()), colour);
        QCOMPARE(layout.LayoutImage.pixel(drawn.bottomRight()), colour);
        // Skipped when the picture touches or crosses the left edge, as in the wider-than-picture
        // row at −169, since there is no pixel to its left on the canvas.
        if (drawn.left() > 0)
            QCOMPARE(layout.LayoutImage.pixel(drawn.left() - 1, drawn.top()), qRgb(255, 255, 255));
    }
    // The copy is the drawn part; where that reaches beyond the picture it is white.
    const QImage copy = CopyLayoutImageToBitmap(layout);
    // Both the copy and the thumbnail have the drawn part's size, including the parts that fall
    // off the canvas.
    QCOMPARE(copy.size(), drawnPart.size());
    QCOMPARE(layout.Thumbnail.size(), drawnPart.size());
    // Only the taller stack has a drawn part starting at −5, so its top row of the copy lies above
    // the canvas and must be background.
    if (drawnPart.top() < 0)
        QCOMPARE(copy.pixel(copy.width() / 2, 0), qRgb(255, 255, 255));
    // Shifting by the drawn part's origin maps canvas coordinates into copy coordinates. For
    // example, canvas x 130 becomes copy x 0 when the drawn part starts at 130.
    const QRect inside = drawnPart & layout.LayoutImage.rect();
    // The overlap must match the canvas pixel for pixel, so the copy is a crop and never a
    // rescale.
    QCOMPARE(copy.copy(inside.translated(-drawnPart.topLeft())), layout.LayoutImage.copy(inside));
}

void TCabinetLayoutTest::thumbnailHasNoCaptionsAndCopyHasThem() {
    const QList<QSize> sizes{{140, 300}, {120, 260}};
    // Quantity 2 gives the first caption its text, so both entries have captions to look for.
    const TComposedLayout layout = ComposeCabinetLayout(Entries(sizes, 2), 2);
    const QImage copy = CopyLayoutImageToBitmap(layout);
    const QPoint origin = layout.ExportImageCoordinates.topLeft();
    for (std::size_t i = 0; i < layout.Entries.size(); ++i) {
        const TCabinetLayout& entry = layout.Entries[i];
        // The box spans the caption line and is widened by 20 px on each side of the picture. Text
        // wider than its picture is still caught. The box is then moved into export coordinates.
        const QRect box = QRect(entry.Description.Coordinates.X - 20, entry.Description.Coordinates.Y,
                                entry.ImageWidth + 40, CaptionHeight())
                              .translated(-origin);
        // No ink in the thumbnail's caption area means the thumbnail is drawn without captions.
        QVERIFY(InkBox(layout.Thumbnail, box).isEmpty());
        const QRect ink = InkBox(copy, box);
        QVERIFY(!ink.isEmpty());
        // Centred under its picture.
        const int pictureCentre = entry.Image.Coordinates.X - origin.x() + entry.ImageWidth / 2;
        QVERIFY2(qAbs(ink.center().x() - pictureCentre) <= 2,
                 qPrintable(QStringLiteral("caption %1 centred at %2, picture at %3")
                                .arg(i)
                                .arg(ink.center().x())
                                .arg(pictureCentre)));
    }
    // Above the captions both are the same.
    const int captionTop = layout.Entries.front().Description.Coordinates.Y - origin.y();
    // The first entry's caption top is the shared one, because tower captions all sit on the
    // common bottom line. Every row above it must match between thumbnail and copy.
    QCOMPARE(layout.Thumbnail.copy(0, 0, copy.width(), captionTop),
             copy.copy(0, 0, copy.width(), captionTop));
}

void TCabinetLayoutTest::nothingToCompose() {
    // With no entries, the canvas is still made at full size, but nothing counts as drawn.
    const TComposedLayout layout = ComposeCabinetLayout({}, 1);
    QCOMPARE(layout.LayoutImage.size(), QSize(710, 432));
    QVERIFY(layout.ExportImageCoordinates.isEmpty());
    // An empty drawn part gives a null copy, not a zero-sized or blank image.
    QVERIFY(CopyLayoutImageToBitmap(layout).isNull());

    // An inverter cabinet without a picture keeps its place and leaves an empty margin.
    std::vector<TCabinetLayout> entries(1);
    entries[0].Description.Text = QStringLiteral("UPS: 1");
    const TComposedLayout empty = ComposeCabinetLayout(std::move(entries), 1);
    // A picture of size 0 is centred at (355, 216). Only the 5 px margin around it remains, giving
    // 350, 211 and 10 by 10. The lone cabinet's caption is left out.
    QCOMPARE(empty.ExportImageCoordinates, QRect(350, 211, 10, 10));
}

// Each row lists battery parents as identifier and quantity. The inverter caption always reads 3
// because gather() sets that quantity.
void TCabinetLayoutTest::gather_data() {
    QTest::addColumn<TParents>("parents");
    QTest::addColumn<int>("totalQuantity");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QList<QSize>>("sizes");

    const QSize inverter(160, 340);
    QTest::newRow("no battery cabinets")
        << TParents{{5, 1}} << 0 << QStringList{"UPS: 3"} << QList<QSize>{inverter};
    // Identifier 7 appears first with 1 + 2 = 3, then 5 with 2. The pictures follow the same
    // order: 7 is 120 by 260 and 5 is 260 by 380.
    QTest::newRow("repeated identifiers summed in order of first appearance")
        << TParents{{7, 1}, {5, 2}, {7, 2}} << 5
        << QStringList{"UPS: 3", "Battery cabinets: 3", "Battery cabinets: 2"}
        << QList<QSize>{inverter, {120, 260}, {260, 380}};
    // Identifier 9 has no picture in the fake data, so its entry is dropped even though its
    // quantity is 4.
    QTest::newRow("a kind without picture left out")
        << TParents{{9, 4}, {5, 1}} << 5 << QStringList{"UPS: 3", "Battery cabinets: 1"}
        << QList<QSize>{inverter, {260, 380}};
    // Negative identifiers and a zero quantity each drop their parent. Only 7 with quantity 1
    // remains.
    QTest::newRow("no identifier or no quantity ignored")
        << TParents{{-1, 2}, {-2, 1}, {5, 0}, {7, 1}} << 1 << QStringList{"UPS: 3", "Battery cabinets: 1"}
        << QList<QSize>{inverter, {120, 260}};
}

void TCabinetLayoutTest::gather() {
    QFETCH(TParents, parents);
    QFETCH(int, totalQuantity);
    QFETCH(QStringList, captions);
    QFETCH(QList<QSize>, sizes);

    TPictureData data;
    // The table names must match those used by the gathering code, because the fake data looks
    // them up by exact string.
    data.pictures[{"InverterCabinets", 11}] = Jpeg({160, 340});
    data.pictures[{"BatteryCabinets", 5}] = Jpeg({260, 380});
    data.pictures[{"BatteryCabinets", 7}] = Jpeg({120, 260});
    TUps ups;
    ups.InverterCabinet.ID = 11;
    ups.InverterCabinet.Quantity = 3;
    ups.BatteryCabinets.TotalQuantity = totalQuantity;
    for (const auto& [id, quantity] : parents) {
        TBatteryCabinetParent parent;
        parent.ID = id;
        parent.Quantity = quantity;
        ups.BatteryCabinets.Parents.push_back(parent);
    }
    // The language and search settings come from the shared sample engine. Picture bytes come only
    // from the fake data.
    const std::vector<TCabinetLayout> entries =
        GatherCabinetLayout(data, sample_->engine.SearchParameters, sample_->engine.Languages, ups);
    QStringList gotCaptions;
    QList<QSize> gotSizes;
    for (const TCabinetLayout& entry : entries) {
        gotCaptions << entry.Description.Text;
        // The bitmap's size shows that the stored bytes were decoded as an image.
        gotSizes << entry.Image.Bitmap.size();
    }
    QCOMPARE(gotCaptions, captions);
    QCOMPARE(gotSizes, sizes);

    // Without a picture the inverter cabinet still comes first.
    data.pictures.erase({"InverterCabinets", 11});
    const std::vector<TCabinetLayout> withoutInverter =
        GatherCabinetLayout(data, sample_->engine.SearchParameters, sample_->engine.Languages, ups);
    QCOMPARE(withoutInverter.size(), entries.size());
    QVERIFY(withoutInverter.front().Image.Bitmap.isNull());
    QCOMPARE(withoutInverter.front().Description.Text, captions.front());
}

void TCabinetLayoutTest::zoomLayoutAndKeyboard() {
    // The picture is smaller than the dialog, so the checks below can tell the label keeps it at
    // its own size.
    TFrmZoom zoom(*sample_->context, QStringLiteral("OL 3 kVA"), SolidPicture({300, 200}, Qt::red));
    zoom.show();
    QVERIFY(QTest::qWaitForWindowActive(&zoom));
    QCOMPARE(zoom.size(), QSize(730, 547));
    QCOMPARE(zoom.windowTitle(), QStringLiteral("OL 3 kVA"));
    const auto* panel = Child<TCommandPanelEx>(&zoom, "pnlCommands");
    QVERIFY(panel);
    // Only Close shows on the command panel; the hidden OK must not take part in the tab order
    // checked below.
    QVERIFY(!panel->ButtonOk()->isVisible());
    QVERIFY(panel->ButtonCancel()->isVisible());
    QCOMPARE(MnemonicFree(panel->ButtonCancel()->text()), QStringLiteral("Close"));
    QCOMPARE(Child<QPushButton>(&zoom, "btnSave")->geometry(), QRect(10, 9, 90, 30));
    QCOMPARE(Child<QPushButton>(&zoom, "btnCopy")->geometry(), QRect(105, 9, 90, 30));
    QCOMPARE(MnemonicFree(Child<QPushButton>(&zoom, "btnSave")->text()), QStringLiteral("Save"));
    QCOMPARE(MnemonicFree(Child<QPushButton>(&zoom, "btnCopy")->text()), QStringLiteral("Copy"));
    QCOMPARE(Child<QLabel>(&zoom, "imgZoom")->pixmap().size(), QSize(300, 200));
    // Close has focus at start, so Escape or Enter closes the dialog without a save.
    QCOMPARE(zoom.focusWidget(), panel->ButtonCancel());

    // Tab runs over Save and Copy back to Close; Escape closes.
    QTest::keyClick(zoom.focusWidget(), Qt::Key_Tab);
    QCOMPARE(zoom.focusWidget(), Child<QPushButton>(&zoom, "btnSave"));
    QTest::keyClick(zoom.focusWidget(), Qt::Key_Tab);
    QCOMPARE(zoom.focusWidget(), Child<QPushButton>(&zoom, "btnCopy"));
    QTest::keyClick(zoom.focusWidget(), Qt::Key_Tab);
    QCOMPARE(zoom.focusWidget(), panel->ButtonCancel());
    // Escape leaves the dialog hidden with a Rejected result.
    QTest::keyClick(zoom.focusWidget(), Qt::Key_Escape);
    QVERIFY(!zoom.isVisible());
    QCOMPARE(zoom.result(), int(QDialog::Rejected));
}

void TCabinetLayoutTest::zoomSave_data() {
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved");
    QTest::addColumn<QByteArray>("format");

    // Filter 0 is PNG and filter 1 is BMP. Whatever extension is typed, the saved file takes the
    // chosen filter's extension.
    QTest::newRow("png by default") << 0 << "layout.png"
                                    << "layout.png" << QByteArray("png");
    QTest::newRow("png without extension") << 0 << "layout"
                                           << "layout.png" << QByteArray("png");
    QTest::newRow("bitmap filter") << 1 << "layout.png"
                                   << "layout.bmp" << QByteArray("bmp");
    QTest::newRow("extension follows the filter") << 0 << "layout.bmp"
                                                  << "layout.png" << QByteArray("png");
}

void TCabinetLayoutTest::zoomSave() {
    QFETCH(int, filter);
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    QFETCH(QByteArray, format);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // A remembered folder that does not exist. The request's folder below must then fall back
    // rather than use it.
    TSetupSavePath restore(sample_->engine.Setup, "/nowhere/pictures/");
    // Both must outlive the click: the test reads afterwards which file request was made and which
    // message boxes were shown.
    TRecordingBoxes boxes;
    TChosenFile chosen;
    chosen.Choice.FileName = folder.filePath(typed);
    chosen.FilterIndex = filter;

    TFrmZoom zoom(*sample_->context, QStringLiteral("OL 1/3 \"kVA\""), SolidPicture({321, 207}, Qt::blue));
    zoom.show();
    // The click runs the whole save synchronously, so every check below can follow it directly.
    QTest::mouseClick(Child<QPushButton>(&zoom, "btnSave"), Qt::LeftButton);

    QCOMPARE(chosen.Asked.size(), std::size_t{1});
    const TSaveFileRequest& request = chosen.Asked.front();
    // A remembered folder that is gone gives way to the documents folder (or home), not the program's.
    QCOMPARE(request.Folder.toStdString(), FirstExistingFolder({DocumentsFolder()}));
    // The title "OL 1/3 "kVA"" becomes lower case, with the slash and both quotes each replaced by
    // an underscore and ".png" appended: "ol 1_3 _kva_.png".
    QCOMPARE(request.FileName, QStringLiteral("ol 1_3 _kva_.png"));
    QCOMPARE(request.Filters.size(), 2);
    QVERIFY(request.Filters[0].contains(QStringLiteral("*.png")));
    QCOMPARE(request.Filters[1], QStringLiteral("Bitmap image (*.bmp)"));

    const QString file = folder.filePath(saved);
    QImageReader reader(file);
    QCOMPARE(reader.format(), format);
    // The saved file has the picture's own size, so the save writes it unscaled.
    QCOMPARE(reader.size(), QSize(321, 207));
    // On success, the folder of the saved file becomes the remembered one, with a trailing slash.
    QCOMPARE(QString::fromStdString(sample_->engine.Setup.LastPictureSavePath), folder.path() + "/");
    QCOMPARE(boxes.Shown.size(), std::size_t{1});
    QCOMPARE(boxes.Shown.front().first, TMessageBoxKind::mbInformation);
    QCOMPARE(boxes.Shown.front().second, QStringLiteral("The file \"%1\" has been saved.").arg(file));
    // After saving, focus goes back to Close.
    QCOMPARE(zoom.focusWidget(), Child<TCommandPanelEx>(&zoom, "pnlCommands")->ButtonCancel());
}

void TCabinetLayoutTest::zoomSaveFailsOnAnUnwritableFolder() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    TSetupSavePath restore(sample_->engine.Setup, "/before/");
    TRecordingBoxes boxes;
    TChosenFile chosen;
    // The subfolder "missing" is never created, so the write must fail.
    const QString file = folder.filePath(QStringLiteral("missing/layout.png"));
    chosen.Choice.FileName = file;

    TFrmZoom zoom(*sample_->context, QStringLiteral("OL 3 kVA"), SolidPicture({100, 80}, Qt::blue));
    zoom.show();
    QTest::mouseClick(Child<QPushButton>(&zoom, "btnSave"), Qt::LeftButton);

    QVERIFY(!QFileInfo::exists(file));
    // A failed save must not change the remembered folder.
    QCOMPARE(sample_->engine.Setup.LastPictureSavePath, std::string("/before/"));
    QCOMPARE(boxes.Shown.size(), std::size_t{1});
    QCOMPARE(boxes.Shown.front().first, TMessageBoxKind::mbError);
    QCOMPARE(boxes.Shown.front().second, QStringLiteral("The file \"%1\" could not be saved.").arg(file));
}

void TCabinetLayoutTest::zoomSaveCancelled() {
    TRecordingBoxes boxes;
    // The dialog was still asked once, but a cancel shows no message and keeps the zoom open.
    TChosenFile chosen; // no file: the dialog is cancelled
    TFrmZoom zoom(*sample_->context, QStringLiteral("OL 3 kVA"), SolidPicture({100, 80}, Qt::blue));
    zoom.show();
    QTest::mouseClick(Child<QPushButton>(&zoom, "btnSave"), Qt::LeftButton);
    QCOMPARE(chosen.Asked.size(), std::size_t{1});
    QVERIFY(boxes.Shown.empty());
    QVERIFY(zoom.isVisible());
}

void TCabinetLayoutTest::zoomCopy() {
    // Clearing first means a picture left on the clipboard by an earlier run cannot satisfy the
    // checks.
    QGuiApplication::clipboard()->clear();
    TFrmZoom zoom(*sample_->context, QStringLiteral("OL 3 kVA"), SolidPicture({123, 45}, Qt::green));
    zoom.show();
    QTest::mouseClick(Child<QPushButton>(&zoom, "btnCopy"), Qt::LeftButton);
    const QImage copied = QGuiApplication::clipboard()->image();
    QCOMPARE(copied.size(), QSize(123, 45));
    // A pixel inside the 123 by 45 picture confirms its content as well as its size.
    QCOMPARE(copied.pixel(60, 20), QColor(Qt::green).rgb());
    QCOMPARE(zoom.focusWidget(), Child<TCommandPanelEx>(&zoom, "pnlCommands")->ButtonCancel());
}

void TCabinetLayoutTest::showZoomIsModalWithoutHourglass() {
    QWidget owner;
    owner.show();
    QString title;
    QSize pictureSize;
    // Starting as true makes the test fail if the timer never finds the modal dialog.
    bool hourglass = true;
    // ShowZoom does not return until the dialog closes. The zero timer fires inside its modal
    // loop, reads the dialog, and rejects it so ShowZoom can return.
    QTimer::singleShot(0, [&] {
        auto* zoom = qobject_cast<TFrmZoom*>(QApplication::activeModalWidget());
        if (!zoom)
            return;
        title = zoom->windowTitle();
        pictureSize = zoom->Picture().size();
        hourglass = QApplication::overrideCursor() != nullptr;
        zoom->reject();
    });
    ShowZoom(*sample_->context, QStringLiteral("OL 6 kVA"), SolidPicture({50, 60}, Qt::red), &owner);
    QCOMPARE(title, QStringLiteral("OL 6 kVA"));
    QCOMPARE(pictureSize, QSize(50, 60));
    QVERIFY(!hourglass);
}

QTEST_MAIN(TCabinetLayoutTest)
#include "CabinetLayoutTest.moc"
