// Reading and activating skins: the shipped skin, missing and broken ones, and the metrics that follow.

#include "TestSupport.h"

#include "SpecialFiles.h"

#include "skin/InterfaceMetrics.h"
#include "skin/KitFont.h"
#include "skin/TableDrawing.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QRegularExpression>
#include <QStyle>

#include <optional>

using namespace kvx;

namespace {

// Adds nothing to SkinTestBase; each test loads or activates the skins it needs.
class SkinTest : public SkinTestBase {};

TEST_F(SkinTest, TheShippedSkinIsCompleteAndActivates) {
    const auto skin = TSkin::Load(KVX_SAMPLE_SKIN);
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->Name(), "Arvenor");
    for (const char* section : {SkinSections::ColumnHeader, SkinSections::RowHeader, SkinSections::Selection})
        EXPECT_TRUE(skin->HasSection(section)) << section;
    for (const char* image : {"RADIOUNCHECKED", "RADIOCHECKED", "BOXUNCHECKED", "BOXCHECKED", "BOXGRAYED",
                              "MSGINFORMATION", "MSGQUESTION", "MSGWARNING", "MSGERROR"})
        EXPECT_NE(skin->GlobalImage(image), nullptr) << image;
    // Every image the style sheet names is there.
    EXPECT_FALSE(skin->StyleSheet().contains("@SKIN@"));
    // Captures only the double-quoted url("...") form; the shipped sheet is checked for that form
    // alone.
    const QRegularExpression url(R"re(url\("([^"]+)"\))re");
    int urls = 0;
    for (const auto& match : url.globalMatch(skin->StyleSheet())) {
        ++urls;
        EXPECT_TRUE(QFileInfo::exists(match.captured(1))) << match.captured(1).toStdString();
    }
    // Requiring more than 20 matches keeps the existence check from passing on a sheet with no
    // urls at all.
    EXPECT_GT(urls, 20);

    ASSERT_TRUE(SelectSkin(KVX_PROGRAM_DIR));
    ASSERT_NE(ActiveSkin(), nullptr);
    // Selecting from the program folder installs the active skin's sheet, once placeholders are
    // expanded, as the application's style sheet.
    EXPECT_EQ(TestApplication().styleSheet(), ActiveSkin()->StyleSheet());
}

// What the toolkit builds itself (message and input boxes, menus) shows the kit's font under the skin and
// the platform's again without it; message boxes show the skin's pictures, sharp at any scale.
TEST_F(SkinTest, TheToolkitsOwnWindowsTakeTheSkinsFontAndPictures) {
    const QFont original = QApplication::font();
    // If the platform font already had the kit's family, the skinned and unskinned checks below
    // could not be told apart.
    ASSERT_NE(original.family(), KitFont(8, false).family()) << "the test cannot tell the fonts apart";
    // Showing and processing events lets the style polish the window and its children before their
    // fonts are read.
    const auto fontsOf = [](QWidget& window) {
        window.show();
        QApplication::processEvents();
        std::vector<QFont> fonts{window.font()};
        for (const QWidget* child : window.findChildren<QWidget*>())
            fonts.push_back(child->font());
        window.hide();
        return fonts;
    };
    const auto expectFont = [&](const QFont& expected, const char* what) {
        // Fresh windows are built on each call, so they are polished under whatever skin state is
        // current.
        QMessageBox box(QMessageBox::Warning, "Caption", "A text to read");
        QInputDialog input;
        input.setLabelText("A prompt");
        QMenu menu;
        menu.addAction("An entry");
        for (QWidget* window : std::initializer_list<QWidget*>{&box, &input, &menu}) {
            for (const QFont& font : fontsOf(*window)) {
                EXPECT_EQ(font.family(), expected.family())
                    << what << " " << window->metaObject()->className();
                EXPECT_EQ(font.pointSize(), expected.pointSize()) << what;
            }
        }
    };

    ASSERT_TRUE(SelectSkin(KVX_PROGRAM_DIR));
    expectFont(KitFont(8, false), "skinned");
    const struct {
        QMessageBox::Icon Icon;
        const char* Picture;
    } icons[] = {{QMessageBox::Information, SkinSections::MessageInformation},
                 {QMessageBox::Question, SkinSections::MessageQuestion},
                 {QMessageBox::Warning, SkinSections::MessageWarning},
                 {QMessageBox::Critical, SkinSections::MessageError}};
    for (const auto& icon : icons) {
        QMessageBox box(icon.Icon, "Caption", "Text");
        // Replaces the box's standard icon with the skin's picture for that icon kind, as the
        // table above pairs them.
        SetSkinMessageIcon(box);
        const TSkinImage* picture = ActiveSkin()->GlobalImage(icon.Picture);
        ASSERT_NE(picture, nullptr) << icon.Picture;
        const QPixmap shown = box.iconPixmap();
        // The shown pixmap is the skin picture's first frame, unchanged.
        EXPECT_EQ(shown.toImage(), picture->Frame(0)) << icon.Picture;
        // Drawn at twice the size it is shown at.
        EXPECT_EQ(shown.deviceIndependentSize().toSize(), QSize(32, 32)) << icon.Picture;
        // A 32 x 32 logical size at ratio 2 means 64 x 64 device pixels, kept sharp on dense
        // screens.
        EXPECT_EQ(shown.devicePixelRatio(), 2.0) << icon.Picture;
    }

    DeactivateSkin();
    // Deactivating restores the application font exactly as it was before the skin.
    EXPECT_EQ(QApplication::font(), original);
    expectFont(original, "unskinned");
    QMessageBox box(QMessageBox::Warning, "Caption", "Text");
    // The cache key identifies the pixmap; if it is unchanged, SetSkinMessageIcon left the
    // standard icon in place with no skin active.
    const qint64 standard = box.iconPixmap().cacheKey();
    SetSkinMessageIcon(box);
    EXPECT_EQ(box.iconPixmap().cacheKey(), standard);
}

TEST_F(SkinTest, AMissingOrBrokenSkinLeavesTheProgramUnskinned) {
    struct Case {
        const char* name;
        QString index;
        QString styleSheet;
    };
    const std::vector<Case> cases = {
        {"no index", QString(), "QWidget { }"},
        {"no style sheet named", "[Skin]\nEditFontColour=#102030\n", "QWidget { }"},
        {"style sheet missing", "[Skin]\nStyleSheet=Gone.qss\n", "QWidget { }"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The index must be written before it can be removed, so an empty string is written for
        // the no-index case first.
        FixtureSkin fixture(c.index.isNull() ? QString("") : c.index, c.styleSheet);
        if (c.index.isNull())
            QFile::remove(QDir(fixture.Folder()).filePath("Skin.ini"));
        QString error;
        // Every broken skin both fails to load and reports why through the error string.
        EXPECT_EQ(TSkin::Load(fixture.Folder(), &error), nullptr);
        EXPECT_FALSE(error.isEmpty());
    }

    // A program folder without Skins/: nothing active, nothing applied, and a skin active before goes.
    FixtureSkin good("[Skin]\nStyleSheet=Fixture.qss\n");
    ASSERT_TRUE(ActivateSkin(good.Load()));
    QTemporaryDir emptyProgram;
    // A folder with no skins makes SelectSkin fail and also drop the skin activated just before.
    EXPECT_FALSE(SelectSkin(emptyProgram.path()));
    EXPECT_EQ(ActiveSkin(), nullptr);
    EXPECT_TRUE(TestApplication().styleSheet().isEmpty());
    // With no skin, the highlight font colour falls back to white.
    EXPECT_EQ(HighlightFontColour(), QColor(Qt::white));
}

TEST_F(SkinTest, UnreadableImagesAreLeftOutOfAnOtherwiseGoodSkin) {
    FixtureSkin fixture(
        "[Skin]\nStyleSheet=Fixture.qss\n"
        "[Sections]\nCOLHEADER_FOR_TABLE=missing.png, 1, 1, 1, 1\nSELECTION_FOR_TABLE=sel.png\n"
        "[GLOBALINFO]\nBOXCHECKED=broken.png, 2\nBOXUNCHECKED=box.png, 1, small-mask.png\n"
        "RADIOCHECKED=radio.png, 1\n");
    fixture.Write("broken.png", "not a picture");
    fixture.Save("sel.png", Solid(Qt::blue));
    fixture.Save("box.png", Solid(Qt::green, 16, 16));
    fixture.Save("small-mask.png", Solid(Qt::white, 8, 8));
    fixture.Save("radio.png", Solid(Qt::red, 16, 16));
    const auto skin = fixture.Load();
    ASSERT_NE(skin, nullptr);
    EXPECT_FALSE(skin->HasSection("COLHEADER_FOR_TABLE"));
    // Section names are looked up regardless of case: the entry written in capitals is found in
    // lower case.
    EXPECT_TRUE(skin->HasSection("selection_for_table"));
    EXPECT_EQ(skin->GlobalImage("BOXCHECKED"), nullptr);
    EXPECT_EQ(skin->GlobalImage("BOXUNCHECKED"), nullptr); // its mask does not fit
    EXPECT_NE(skin->GlobalImage("RADIOCHECKED"), nullptr);
}

// Pipes and devices in a skin's place are never opened for reading: a skin whose index or style sheet is
// one cannot be activated, and an image that is one is left out, as a broken image is; the style sheet
// names such an image nowhere, since the toolkit would read it whenever it paints, nor one whose
// twice-dense picture is one, since the toolkit would read that on a dense screen.
TEST_F(SkinTest, PipesAndDevicesInASkinAreLeftOutUnread) {
    // QFile::encodeName gives the path in the platform's file-name encoding, which std::filesystem
    // needs for non-ASCII folders.
    const auto fsPath = [](const QString& file) {
        return std::filesystem::path(QFile::encodeName(file).toStdString());
    };
    std::vector<std::filesystem::path> pipes;
    // Each pipe is remembered so the watchdog can tell whether any was opened.
    const auto makePipe = [&](const FixtureSkin& skin, const QString& name) {
        pipes.push_back(fsPath(QDir(skin.Folder()).filePath(name)));
        return kvx::test::MakeFifo(pipes.back());
    };

    FixtureSkin pipedIndex("");
    // The fixture writes an index, which is removed and replaced by a pipe of the same name.
    QFile::remove(QDir(pipedIndex.Folder()).filePath("Skin.ini"));
    ASSERT_TRUE(makePipe(pipedIndex, "Skin.ini"));
    FixtureSkin pipedSheet("[Skin]\nStyleSheet=Piped.qss\n");
    ASSERT_TRUE(makePipe(pipedSheet, "Piped.qss"));
    FixtureSkin deviceSheet("[Skin]\nStyleSheet=Device.qss\n");
    ASSERT_TRUE(kvx::test::MakeDevice(fsPath(QDir(deviceSheet.Folder()).filePath("Device.qss")),
                                      kvx::test::TDevice::Null));

    // The sheet names its images in three ways: double quotes, single quotes and no quotes, so
    // each form is checked.
    FixtureSkin images("[Skin]\nStyleSheet=Fixture.qss\n"
                       "[Sections]\nSELECTION_FOR_TABLE=selection.png\nCOLHEADER_FOR_TABLE=header.png\n"
                       "ROWHEADER_FOR_TABLE=row.png\n"
                       "[GLOBALINFO]\nBOXCHECKED=box.png, 1\nRADIOCHECKED=radio.png, 1, radio-mask.png\n",
                       "QComboBox::down-arrow { image: url(\"@SKIN@/arrow.png\"); }\n"
                       "QCheckBox::indicator { image: url('@SKIN@/tick.png'); }\n"
                       "QSpinBox::up-arrow { image: url(@SKIN@/up.png); }\n"
                       "QRadioButton::indicator { image: url(@SKIN@/dot.png); }\n");
    ASSERT_TRUE(makePipe(images, "selection.png"));
    ASSERT_TRUE(makePipe(images, "box.png"));
    ASSERT_TRUE(makePipe(images, "radio-mask.png"));
    ASSERT_TRUE(makePipe(images, "arrow.png"));
    ASSERT_TRUE(kvx::test::MakeDevice(fsPath(QDir(images.Folder()).filePath("header.png")),
                                      kvx::test::TDevice::Zero));
    ASSERT_TRUE(
        kvx::test::MakeDevice(fsPath(QDir(images.Folder()).filePath("up.png")), kvx::test::TDevice::Zero));
    // A good picture whose twice-dense file is a pipe: the section still loads, as checked below.
    images.Save("row.png", Solid(Qt::blue));
    // Good pictures with a pipe as their twice-dense picture.
    ASSERT_TRUE(makePipe(images, "row@2x.png"));
    images.Save("dot.png", Solid(Qt::green, 16, 16));
    ASSERT_TRUE(makePipe(images, "dot@2x.png"));
    // A good check image with a piped mask: the whole RADIOCHECKED entry is dropped.
    images.Save("radio.png", Solid(Qt::red, 16, 16));
    images.Save("tick.png", Solid(Qt::green, 16, 16));
    // Made after every pipe exists and before any load, so it covers every read attempt below.
    const kvx::test::TFifoWatchdog watchdog(pipes);

    for (const FixtureSkin* broken : {&pipedIndex, &pipedSheet, &deviceSheet}) {
        QString error;
        EXPECT_EQ(TSkin::Load(broken->Folder(), &error), nullptr) << broken->Folder().toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
    const auto skin = images.Load();
    ASSERT_NE(skin, nullptr);
    EXPECT_FALSE(skin->HasSection("SELECTION_FOR_TABLE"));
    EXPECT_FALSE(skin->HasSection("COLHEADER_FOR_TABLE"));
    EXPECT_TRUE(skin->HasSection("ROWHEADER_FOR_TABLE"));
    EXPECT_EQ(skin->GlobalImage("BOXCHECKED"), nullptr);
    EXPECT_EQ(skin->GlobalImage("RADIOCHECKED"), nullptr);
    const QString sheet = skin->StyleSheet();
    EXPECT_FALSE(sheet.contains("arrow.png")) << sheet.toStdString();
    EXPECT_FALSE(sheet.contains("up.png")) << sheet.toStdString();
    // A rule whose image is a pipe or a device keeps its selector, with its image replaced by
    // none.
    EXPECT_TRUE(sheet.contains("QComboBox::down-arrow { image: none; }")) << sheet.toStdString();
    EXPECT_TRUE(sheet.contains("QRadioButton::indicator { image: none; }")) << sheet.toStdString();
    // A sound image stays named, with the placeholder expanded to the skin's folder.
    EXPECT_TRUE(sheet.contains(QDir(images.Folder()).filePath("tick.png"))) << sheet.toStdString();
    EXPECT_FALSE(watchdog.Fired()) << "a pipe of the skin was opened for reading";
}

TEST_F(SkinTest, MetricsAndHighlightFollowTheActiveSkin) {
    // With no skin active, the metrics take their built-in colours.
    ApplyInterfaceMetrics();
    EXPECT_EQ(InterfaceMetrics().OtherColumnsColour, QColor(Qt::black));
    EXPECT_EQ(InterfaceMetrics().CellFillOdd, QColor(231, 239, 245));
    EXPECT_EQ(InterfaceMetrics().GridLineColour(0), QColor(231, 239, 245));
    EXPECT_EQ(InterfaceMetrics().GridLineColour(1), QColor(Qt::white));

    FixtureSkin fixture(
        "[Skin]\nStyleSheet=Fixture.qss\nEditFontColour=#102030\nHighlightFontColour=#fedcba\n"
        "[Palette]\nButton=#abcdef\n");
    ASSERT_TRUE(ActivateSkin(fixture.Load()));
    ApplyInterfaceMetrics();
    // The index's EditFontColour becomes the metrics' OtherColumnsColour once they are applied
    // again.
    EXPECT_EQ(InterfaceMetrics().OtherColumnsColour, QColor(0x10, 0x20, 0x30));
    EXPECT_EQ(HighlightFontColour(), QColor(0xfe, 0xdc, 0xba));
    // Entries under [Palette] go into the application's palette.
    EXPECT_EQ(QApplication::palette().color(QPalette::Button), QColor(0xab, 0xcd, 0xef));

    DeactivateSkin();
    ApplyInterfaceMetrics();
    EXPECT_EQ(InterfaceMetrics().OtherColumnsColour, QColor(Qt::black));
    // Deactivating takes the skin's palette colour away again.
    EXPECT_NE(QApplication::palette().color(QPalette::Button), QColor(0xab, 0xcd, 0xef));
}

TEST_F(SkinTest, AnotherCopyOfTheKitSeesTheSkinThroughTheApplication) {
    // The engine links its own copy of the kit; all it shares with the launcher's is the QApplication.
    FixtureSkin fixture("[Skin]\nStyleSheet=Fixture.qss\nHighlightFontColour=#123456\n");
    // Setting only this application property, with no ActivateSkin call, is enough for ActiveSkin
    // to find the skin.
    TestApplication().setProperty("kvxActiveSkinFolder", fixture.Folder());
    ASSERT_NE(ActiveSkin(), nullptr);
    EXPECT_EQ(HighlightFontColour(), QColor(0x12, 0x34, 0x56));
    TestApplication().setProperty("kvxActiveSkinFolder", QString());
    EXPECT_EQ(ActiveSkin(), nullptr);
}

} // namespace

namespace {

// A section of `size` x `size` device pixels: an outer ring in `outer`, the next in `inner`, the rest in
// `centre`. At 1x the section's border of one pixel is the outer ring alone.
QImage Ringed(int size, const QColor& outer, const QColor& inner, const QColor& centre) {
    QImage image(size, size, QImage::Format_RGB32);
    // Filling the whole image with the outer colour and then two inset rectangles leaves 1 px
    // rings: at size 8, a blue ring, a yellow ring and a 4 x 4 centre; at size 4, the centre
    // rectangle is 0 x 0 and the inner colour fills the middle 2 x 2.
    image.fill(outer);
    QPainter painter(&image);
    painter.fillRect(QRect(1, 1, size - 2, size - 2), inner);
    painter.fillRect(QRect(2, 2, size - 4, size - 4), centre);
    return image;
}

// What the section paints into a 10 x 10 rectangle on a device of `ratio`.
QImage PaintedSection(const TSkin& skin, int ratio) {
    QImage canvas(10 * ratio, 10 * ratio, QImage::Format_ARGB32_Premultiplied);
    // The ratio makes the painter work in 10 x 10 logical units over 10 x ratio device pixels, as
    // on a dense screen.
    canvas.setDevicePixelRatio(ratio);
    // A transparent start means any pixel the section fails to paint shows up as a mismatch.
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    // PaintSection reports whether it found and painted the named section.
    EXPECT_TRUE(skin.PaintSection(painter, "SELECTION_FOR_TABLE", QRect(0, 0, 10, 10)));
    return canvas;
}

} // namespace

// The 1x section is red with a blue border of one pixel; the dense one has the blue border two device
// pixels wide, its inner half yellow, and a green middle: only the dense picture can give yellow.
TEST_F(SkinTest, DenseDevicesGetTheTwiceDenseSectionWithTheSameBorders) {
    FixtureSkin fixture(
        "[Skin]\nStyleSheet=Fixture.qss\n[Sections]\nSELECTION_FOR_TABLE=sel.png, 1, 1, 1, 1\n");
    fixture.Save("sel.png", Ringed(4, Qt::blue, Qt::red, Qt::red));
    fixture.Save("sel@2x.png", Ringed(8, Qt::blue, Qt::yellow, Qt::green));
    const auto skin = fixture.Load();
    ASSERT_NE(skin, nullptr);

    // At ratio 2 the canvas is 20 x 20 device pixels: the 1 logical pixel border becomes device
    // pixels 0-1 and 18-19, taken from the dense picture's blue and yellow rings; 2-17 are its
    // stretched green middle.
    const QImage dense = PaintedSection(*skin, 2);
    for (const auto& [x, colour] : std::vector<std::pair<int, QColor>>{{0, Qt::blue},
                                                                       {1, Qt::yellow},
                                                                       {2, Qt::green},
                                                                       {10, Qt::green},
                                                                       {17, Qt::green},
                                                                       {18, Qt::yellow},
                                                                       {19, Qt::blue}}) {
        SCOPED_TRACE(x);
        EXPECT_EQ(QColor(dense.pixel(x, x)), colour);
        // Along the middle row, the border pixels have the same colours as on the diagonal.
        EXPECT_EQ(QColor(dense.pixel(x, 10)), x == 10 ? Qt::green : colour);
    }

    const QImage plain = PaintedSection(*skin, 1);
    // At 1x the border is the blue outer ring and the interior is the red picture stretched; pixel
    // 9 is the right border.
    EXPECT_EQ(QColor(plain.pixel(0, 5)), QColor(Qt::blue));
    EXPECT_EQ(QColor(plain.pixel(1, 5)), QColor(Qt::red));
    EXPECT_EQ(QColor(plain.pixel(9, 5)), QColor(Qt::blue));
}

// A twice-dense picture that cannot serve is left out, as other damage of a skin is: the 1x one is then
// painted on every device, and a check image keeps its 1x frames.
TEST_F(SkinTest, AFaultyTwiceDensePictureIsLeftOut) {
    struct Case {
        const char* name;
        QByteArray section2x;               // empty: no file
        std::optional<QSize> box2x, mask2x; // nullopt: no file
        bool boxNotAPicture = false;
    };
    // Encodes an image as PNG bytes in memory, so a case can carry a 2x file's contents directly.
    const auto png = [](const QImage& image) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    };
    const std::vector<Case> cases = {
        {"none", {}, std::nullopt, std::nullopt},
        {"damaged", "not a picture", std::nullopt, std::nullopt, true},
        {"same size as 1x", png(Solid(Qt::green, 4, 4)), QSize(32, 16), QSize(32, 16)},
        {"three times the size", png(Solid(Qt::green, 12, 12)), QSize(96, 48), QSize(96, 48)},
        {"dense mask missing", {}, QSize(64, 32), std::nullopt},
        {"dense mask mis-sized", {}, QSize(64, 32), QSize(32, 16)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FixtureSkin fixture("[Skin]\nStyleSheet=Fixture.qss\n[Sections]\nSELECTION_FOR_TABLE=sel.png\n"
                            "[GLOBALINFO]\nRADIOCHECKED=radio.png, 2, radio-mask.png\n");
        fixture.Save("sel.png", Solid(Qt::red, 4, 4));
        // Two frames across 32 x 16 give 16 x 16 frames; a sound dense picture would be 64 x 32.
        fixture.Save("radio.png", Solid(Qt::red, 32, 16));
        fixture.Save("radio-mask.png", Solid(Qt::white, 32, 16));
        if (!c.section2x.isEmpty())
            fixture.Write("sel@2x.png", c.section2x);
        if (c.boxNotAPicture)
            fixture.Write("radio@2x.png", "not a picture");
        if (c.box2x)
            fixture.Save("radio@2x.png", Solid(Qt::green, c.box2x->width(), c.box2x->height()));
        if (c.mask2x)
            fixture.Save("radio-mask@2x.png", Solid(Qt::white, c.mask2x->width(), c.mask2x->height()));
        const auto skin = fixture.Load();
        ASSERT_NE(skin, nullptr);

        // Every 2x section candidate is green, so red at the centre shows the 1x picture was
        // painted at ratio 2.
        EXPECT_EQ(QColor(PaintedSection(*skin, 2).pixel(10, 10)), QColor(Qt::red));
        const TSkinImage* radio = skin->GlobalImage("RADIOCHECKED");
        ASSERT_NE(radio, nullptr);
        EXPECT_TRUE(radio->Image2x.isNull());
        EXPECT_EQ(radio->FrameSize(), QSize(16, 16));
        // Asking for frame 1 at ratio 2 still yields the 16 x 16 1x frame once the dense picture
        // is left out.
        const QImage frame = radio->Frame(1, 2);
        EXPECT_EQ(frame.size(), QSize(16, 16));
        EXPECT_EQ(QColor(frame.pixel(8, 8)), QColor(Qt::red));
    }
}

TEST_F(SkinTest, TheShippedSkinHasEveryPictureAtTwiceTheDensity) {
    const auto skin = TSkin::Load(KVX_SAMPLE_SKIN);
    ASSERT_NE(skin, nullptr);
    for (const char* name : {"RADIOUNCHECKED", "RADIOCHECKED", "BOXUNCHECKED", "BOXCHECKED", "BOXGRAYED"}) {
        SCOPED_TRACE(name);
        const TSkinImage* image = skin->GlobalImage(name);
        ASSERT_NE(image, nullptr);
        // The shipped check images each have a dense picture exactly twice the 1x size.
        EXPECT_EQ(image->Image2x.size(), image->Image.size() * 2);
        EXPECT_EQ(image->FrameSize(), QSize(16, 16));
        // At ratio 2, Frame returns 32 x 32 device pixels tagged with ratio 2, so it draws in 16 x
        // 16 logical units.
        const QImage frame = image->Frame(0, 2);
        EXPECT_EQ(frame.size(), QSize(32, 32));
        EXPECT_EQ(frame.devicePixelRatio(), 2);
        EXPECT_EQ(frame.deviceIndependentSize(), QSizeF(16, 16));
    }
}
