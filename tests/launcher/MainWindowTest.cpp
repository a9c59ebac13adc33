// The main window: its title, its entries and their hovering, the views the engine switches between,
// the country table, and the window on the real engine and sample installation.

#include "MainWindowTest.h"
#include "LauncherTestSupport.h"

#include "Countries.h"
#include "PictureLabel.h"
#include "dlgMain.h"
#include "ini/IniFile.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEnterEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <set>

using namespace kvx;
using namespace kvx::test;

namespace {

// findChild searches all descendants recursively and returns the first widget with that object
// name, or nullptr when there is none.
QWidget* Part(QWidget& window, const char* name) {
    return window.findChild<QWidget*>(QString::fromLatin1(name));
}

// The real engine on the sample installation, with a settings file of its own.
class TSampleSettings {
public:
    // Copies the sample settings into the temporary directory, so Set never touches the sample the
    // build produced. QTemporaryDir removes the copy when this object is destroyed.
    TSampleSettings() { fs::copy(KVX_INSTALL_TREE "/settings", Folder(), fs::copy_options::recursive); }
    // dir_ is constructed before the constructor body runs, so the path is valid inside it.
    fs::path Folder() const { return fs::path(dir_.path().toStdString()) / "settings"; }
    // QVERIFY here returns from Set only. The failure is still recorded, but the calling test goes
    // on.
    void Set(const char* section, const char* key, const char* value) const {
        TIniFile ini;
        QVERIFY(ini.Load((Folder() / "Mirelta.ini").string()));
        ini.Set(section, key, value);
        QVERIFY(ini.Save((Folder() / "Mirelta.ini").string()));
    }
    // Unlike TInstallation::Environment, UpdateFoldersBase keeps its default, and the settings
    // folder gets a trailing slash.
    TLauncherEnvironment Environment() const {
        TLauncherEnvironment environment;
        environment.ProgramFolder = KVX_INSTALL_TREE "/program/";
        environment.SettingsFolder = Folder().string() + "/";
        environment.ExecutableFile = KVX_INSTALL_TREE "/program/Mirelta";
        return environment;
    }

private:
    QTemporaryDir dir_;
};

} // namespace

// The expected title is the branding, two spaces and "[Catalogue : NAME]". The label turns into
// "Catalogo" for ITA, the name is empty for a code missing from the country table, and "  [DEBUG
// MODE]" is appended when bDebugMode is 1.
void TMainWindowTest::title_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("debug");
    QTest::addColumn<QString>("title");

    const QString branding = QStringLiteral("Arvenor Test Testvexa 3.7");
    QTest::newRow("catalogue 380") << "ENG"
                                   << "380"
                                   << "0" << branding + "  [Catalogue : ITALY]";
    QTest::newRow("Italian") << "ITA"
                             << "380"
                             << "0" << branding + "  [Catalogo : ITALY]";
    QTest::newRow("code not in the table") << "ENG"
                                           << "999"
                                           << "0" << branding + "  [Catalogue : ]";
    QTest::newRow("debug mode") << "ENG"
                                << "380"
                                << "1" << branding + "  [Catalogue : ITALY]  [DEBUG MODE]";
}

// Each row builds its own installation, so one row's ini changes never reach the next.
void TMainWindowTest::title() {
    QFETCH(QString, language);
    QFETCH(QString, code);
    QFETCH(QString, debug);
    QFETCH(QString, title);

    // SetIni rewrites the copied ini before the window exists, because the window reads it in its
    // constructor.
    TInstallation installation("sample");
    installation.SetIni("Language", "iLangId", language.toStdString());
    installation.SetIni("Catalogue", "sCode", code.toStdString());
    installation.SetIni("Misc", "bDebugMode", debug.toStdString());
    TRecordingPresenter presenter;
    TFrmMireltaMain window(installation.Environment(), presenter);
    // The title carries the catalogue name only when the engine came up, so readiness is checked
    // first.
    QVERIFY(window.IsEngineReady());
    QCOMPARE(window.windowTitle(), title);
    // The product name in the title panel keeps a leading space.
    QCOMPARE(static_cast<QLabel*>(Part(window, "pnlTitle"))->text(), QStringLiteral(" Testvexa"));
    const auto* logo = static_cast<QLabel*>(Part(window, "imgLogo"));
    QVERIFY(!logo->isHidden());
    // 8 x 4 is the pixel size of the sample fixture's logo.
    QCOMPARE(logo->pixmap().size(), QSize(8, 4));
    // The debug switch also offers the selectors that are hidden otherwise.
    for (const char* entry : {"lblUpsSelectorAdvanced", "lblUpsSelectorModular", "lblUpsSelectorRuntime"})
        QCOMPARE(!window.findChild<TEntryLabel*>(QString::fromLatin1(entry))->isHidden(), debug == "1");
}

// Main entries grow from 16 to 18 points when hovered and the smaller ones from 12 to 14. The
// three selectors expected hidden are the ones the title test shows only with bDebugMode 1.
void TMainWindowTest::entries_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("hoverSize");

    QTest::newRow("base selector") << "lblUpsSelectorBase" << true << "UPS selection" << 16 << 18;
    QTest::newRow("open saved offer") << "lblOpenOffer" << true << "Open saved offer" << 16 << 18;
    QTest::newRow("setup") << "lblSetup" << true << "Settings" << 12 << 14;
    QTest::newRow("about") << "lblAbout" << true << "About" << 12 << 14;
    QTest::newRow("advanced selector") << "lblUpsSelectorAdvanced" << false << "By devices" << 16 << 18;
    QTest::newRow("modular selector") << "lblUpsSelectorModular" << false << "Modular" << 16 << 18;
    QTest::newRow("runtime selector") << "lblUpsSelectorRuntime" << false << "By runtime" << 16 << 18;
}

// Hover is driven by sending Enter and Leave events straight to the label, so no real mouse or
// shown window is needed.
void TMainWindowTest::entries() {
    QFETCH(QString, entry);
    QFETCH(bool, visible);
    QFETCH(QString, caption);
    QFETCH(int, size);
    QFETCH(int, hoverSize);

    TInstallation installation("sample");
    TRecordingPresenter presenter;
    TFrmMireltaMain window(installation.Environment(), presenter);
    // The lookup is recursive through the whole window.
    auto* label = window.findChild<TEntryLabel*>(entry);
    QVERIFY(label != nullptr);
    QCOMPARE(!label->isHidden(), visible);
    QCOMPARE(label->text(), caption);
    QCOMPARE(label->font().pointSize(), size);
    QVERIFY(!label->font().bold());

    // The three positions are local, scene and global. sendEvent delivers synchronously, so the
    // label has already reacted by the next line.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(label, &enter);
    QCOMPARE(label->text(), caption.toUpper());
    QCOMPARE(label->font().pointSize(), hoverSize);
    QVERIFY(label->font().bold());

    // Leave is a plain QEvent with no position.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(label, &leave);
    // Checks that the mixed-case caption comes back from its source rather than from lowering the
    // hovered text; e.g. "Open saved offer" would not survive upper-casing and lowering.
    QCOMPARE(label->text(), caption); // from the language file, not the upper-case text lowered
    QCOMPARE(label->font().pointSize(), size);
    QVERIFY(!label->font().bold());

    // A disabled entry does not react.
    label->setEnabled(false);
    // The same Enter event is sent again after disabling; the caption must stay as it is.
    QCoreApplication::sendEvent(label, &enter);
    QCOMPARE(label->text(), caption);
}

// The screen names are those the skip message in fitsTheScreen refers to. "Wide" leaves room for
// the designed 1015 x 667 size and "Small" does not.
void TMainWindowTest::fitsTheScreen_data() {
    QTest::addColumn<QString>("screen");
    QTest::addColumn<bool>("designedSize");
    QTest::newRow("room for the designed size") << QStringLiteral("Wide") << true;
    QTest::newRow("too small a screen") << QStringLiteral("Small") << false;
}

void TMainWindowTest::fitsTheScreen() {
    QFETCH(QString, screen);
    QFETCH(bool, designedSize);
    const QList<QScreen*> screens = QGuiApplication::screens();
    const auto found = std::find_if(screens.begin(), screens.end(),
                                    [&screen](const QScreen* s) { return s->name() == screen; });
    // On a display without these screen names the test is skipped rather than failed.
    if (found == screens.end())
        QSKIP("the test runs with the screens of fixtures/Screens.json");
    // availableGeometry leaves out the screen's reserved areas, so the whole frame must fit the
    // usable part.
    const QRect area = (*found)->availableGeometry();

    TInstallation installation("sample");
    TRecordingPresenter presenter;
    TFrmMireltaMain window(installation.Environment(), presenter);
    // Fitting happens before show, so the first exposure already has the final geometry.
    window.FitToScreen(*found);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Title band, logo and the right and bottom edges all on the screen.
    QVERIFY2(area.contains(window.frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                   .arg(window.x())
                                                                   .arg(window.y())
                                                                   .arg(window.width())
                                                                   .arg(window.height())));
    const QSize designed(1015, 667);
    if (designedSize) {
        QCOMPARE(window.size(), designed);
        QCOMPARE(window.minimumSize(), designed);
        // With room to spare, the window is centred: its frame centre equals the available area's
        // centre.
        QCOMPARE(window.frameGeometry().center(), area.center());
    } else {
        // On a small screen the window takes exactly the available size, and its minimum must not
        // exceed it.
        QCOMPARE(window.size(), area.size());
        QVERIFY(window.minimumWidth() <= area.width() && window.minimumHeight() <= area.height());
    }
    QWidget* title = Part(window, "pnlBackTitle");
    // mapToGlobal gives the title band's screen position, so it can be checked against the area in
    // screen coordinates.
    QVERIFY(area.contains(QRect(title->mapToGlobal(QPoint()), title->size())));
    // The forms' area, scrolled where a form needs more room than the screen has, reaches the bottom.
    QWidget* container = Part(window, "scrContainer");
    // QRect::bottom() is top + height - 1, so the container ends on the window's last pixel row;
    // e.g. for a height of 667 its bottom is 666.
    QCOMPARE(container->geometry().bottom(), window.height() - 1);
}

// An entry placed near the panel's right edge is shortened there, hovered or not, and shows whole in its
// tool tip; with room enough it shows whole again.
void TMainWindowTest::entryTooLongForItsRoom() {
    const QString caption = QStringLiteral("Selection by connected devices");
    QWidget panel;
    // The panel is 300 wide and the label sits at x 150, leaving it 150 pixels: too few for the
    // caption.
    panel.resize(300, 100);
    // The label takes its text from the lambda, so every redraw starts from the whole caption.
    TEntryLabel label(
        TEntryLabel::TKind::ekMain, nullptr, [caption] { return caption; }, &panel);
    label.move(150, 10);
    panel.show();
    // U+2026 is the horizontal ellipsis that marks a shortened text.
    QVERIFY(label.text().endsWith(QChar(0x2026)));
    // right() < width means the label ends inside the panel.
    QVERIFY(label.geometry().right() < panel.width());
    QCOMPARE(label.toolTip(), caption);
    // The accessible name keeps the whole caption even while the visible text is cut.
    QCOMPARE(label.accessibleName(), caption);

    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(&label, &enter);
    QVERIFY(label.text().endsWith(QChar(0x2026)));
    // When hovered, the text is both upper-cased and shortened; its start "SEL" shows the
    // upper-casing happened first.
    QVERIFY(label.text().startsWith(QStringLiteral("SEL")));
    QVERIFY(label.geometry().right() < panel.width());
    QCOMPARE(label.toolTip(), caption);

    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&label, &leave);
    // Widening to 600 and moving to x 10 leaves 590 pixels. The label must show whole again from
    // these geometry changes alone, with no further event.
    panel.resize(600, 100);
    label.move(10, 10);
    QCOMPARE(label.text(), caption);
    // The tool tip is used only while the text is cut, so it is cleared again.
    QVERIFY(label.toolTip().isEmpty());
}

// The two flags go to the display callback. The first governs the welcome view and the logo, the
// second the forms' container, and each acts independently, as the "both" row shows.
void TMainWindowTest::displayCallback_data() {
    QTest::addColumn<int>("welcome");
    QTest::addColumn<int>("container");
    QTest::newRow("building a dialog") << 0 << 0;
    QTest::newRow("dialog ready") << 0 << 1;
    QTest::newRow("engine left") << 1 << 0;
    QTest::newRow("both") << 1 << 1;
}

void TMainWindowTest::displayCallback() {
    QFETCH(int, welcome);
    QFETCH(int, container);

    TInstallation installation("sample");
    TRecordingPresenter presenter;
    TFrmMireltaMain window(installation.Environment(), presenter);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Before any callback, the window starts on the welcome view with the container hidden.
    QVERIFY(Part(window, "pnlContainer")->isHidden()); // the welcome view shows first
    QVERIFY(!Part(window, "pnlWelcome")->isHidden());

    // EngineState is not null here because the window's constructor already loaded the test
    // engine.
    installation.EngineState()->Callback(welcome, container);
    // isVisible, unlike isHidden, also needs every ancestor shown, which holds because the window
    // is exposed.
    QCOMPARE(Part(window, "pnlWelcome")->isVisible(), welcome != 0);
    QCOMPARE(Part(window, "imgLogo")->isVisible(), welcome != 0);
    QCOMPARE(Part(window, "pnlContainer")->isVisible(), container != 0);
}

// Once a form closes, the first entry has the focus again and Enter opens it.
void TMainWindowTest::welcomeTakesTheKeyboardBack() {
    TInstallation installation("sample");
    TRecordingPresenter presenter;
    TFrmMireltaMain window(installation.Environment(), presenter);
    window.show();
    // Keyboard focus only goes to widgets of the active window, so the window is made active
    // before focus is checked.
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto* first = window.findChild<TEntryLabel*>(QStringLiteral("lblUpsSelectorBase"));
    // (4, 4) lies inside the label, so the click lands on it.
    QTest::mouseClick(first, Qt::LeftButton, {}, QPoint(4, 4));
    QCOMPARE(installation.EngineState()->BaseSelectorCalls, 1);
    // Stands in for a form holding the focus at the moment it closes.
    Part(window, "pnlContainer")->setFocus(); // the form had it

    // Welcome on and container off, as when a form closes.
    installation.EngineState()->Callback(1, 0);
    // QTRY_COMPARE keeps processing events until the focus arrives or the default timeout passes,
    // so a focus change queued for later is caught.
    QTRY_COMPARE(QApplication::focusWidget(), first);
    // Return is sent to whatever has the focus, which by now is the first entry.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(installation.EngineState()->BaseSelectorCalls, 2);
}

void TMainWindowTest::baseSelector() {
    TInstallation installation("sample");
    TRecordingPresenter presenter;
    TFrmMireltaMain window(installation.Environment(), presenter);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* label = window.findChild<TEntryLabel*>(QStringLiteral("lblUpsSelectorBase"));
    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(4, 4));
    QCOMPARE(installation.EngineState()->BaseSelectorCalls, 1);
    // The test engine places its dialog at once.
    QVERIFY(Part(window, "pnlContainer")->isVisible());
    // Checked straight after the click, with no waiting, because the test engine places its dialog
    // at once.
    QVERIFY(!Part(window, "pnlWelcome")->isVisible());

    // The keyboard reaches the entries as well.
    installation.EngineState()->Callback(1, 0);
    // Focus is set by hand; the Return key must then start the same selector as the click did.
    label->setFocus();
    QTest::keyClick(label, Qt::Key_Return);
    QCOMPARE(installation.EngineState()->BaseSelectorCalls, 2);
}

// "1" and "0" are written to bAutoCheck; checks is how many times the update check must run.
void TMainWindowTest::idleHandler_data() {
    QTest::addColumn<QString>("autoCheck");
    QTest::addColumn<int>("checks");
    QTest::newRow("automatic checks on") << "1" << 1;
    QTest::newRow("automatic checks off") << "0" << 0;
}

void TMainWindowTest::idleHandler() {
    QFETCH(QString, autoCheck);
    QFETCH(int, checks);

    TInstallation installation("sample");
    installation.SetIni("Updates", "bAutoCheck", autoCheck.toStdString());
    TRecordingPresenter presenter;
    TFrmMireltaMain window(installation.Environment(), presenter);
    int ran = 0;
    // Replaces the update check with a counter.
    window.SetUpdateCheck([&ran] { ++ran; });
    QCOMPARE(ran, 0); // not before the window is on screen
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The check runs only after the window is on screen, from the event loop, so it is awaited
    // with QTRY.
    QTRY_COMPARE(ran, checks);
    // Once per run, however often the window is shown.
    window.hide();
    window.show();
    // The short wait lets any check queued by the second show run before the count is compared.
    QTest::qWait(20);
    QCOMPARE(ran, checks);
}

void TMainWindowTest::countryTable() {
    // The codes in table order, as the setup dialog and the catalogue folders use them.
    const QString order = QStringLiteral(
        "004 248 008 012 016 020 024 660 010 028 032 051 533 036 040 031 044 048 050 052 112 056 084 204 060 "
        "064 068 535 070 072 074 076 086 096 100 854 108 116 120 124 132 136 140 148 152 156 162 166 170 174 "
        "178 180 184 188 384 191 192 531 196 203 208 262 212 214 218 818 222 226 232 233 231 238 234 242 246 "
        "250 254 258 260 270 266 216 268 288 292 300 308 304 312 316 320 831 324 624 328 332 334 336 340 344 "
        "348 352 356 360 368 364 372 833 376 380 388 392 832 400 398 404 296 408 410 414 417 418 428 422 426 "
        "430 434 438 440 442 446 807 450 454 458 462 466 470 584 474 478 480 175 484 583 492 496 498 499 500 "
        "504 508 104 516 520 524 528 540 554 558 562 566 570 574 580 578 512 275 585 586 591 598 600 604 608 "
        "612 616 620 630 634 638 000 642 643 646 652 654 659 662 663 666 670 882 674 678 682 686 688 690 694 "
        "702 534 703 705 090 706 710 239 724 144 736 740 744 748 752 756 760 158 762 834 764 626 768 772 776 "
        "780 788 792 795 796 798 800 804 784 826 840 581 858 860 548 704 862 092 850 876 732 887 894 716");
    // codes keeps table order for the string comparison. names is a set, so a size of 249 proves
    // no name occurs twice.
    QStringList codes;
    std::set<std::string> names;
    for (const TAvailableCountries& country : CountryTable()) {
        codes << QString::fromLatin1(country.IdRef);
        names.insert(country.Desc);
    }
    QCOMPARE(codes.size(), 249);
    QCOMPARE(codes.join(QLatin1Char(' ')), order);
    // Combined with the 249 codes, equal counts mean every entry has a distinct name.
    QCOMPARE(names.size(), std::size_t(249));

    // The last two pairs expect an empty name: "276" appears nowhere in the table, and "38" is
    // only two digits.
    const std::pair<const char*, const char*> named[] = {
        {"216", "Germany"},
        {"000", "Rest of the World"},
        {"250", "France and countries with French standard"},
        {"826", "United Kingdom and countries with UK standard"},
        {"643", "Russia"},
        {"535", "Bonaire, Saint Eustatius and Saba"},
        {"068", "Bolivia"},
        {"862", "Venezuela"},
        {"380", "Italy"},
        {"276", ""},
        {"38", ""},
    };
    // Each pair is checked both ways. For a non-empty name, GetCountryCode must give back the
    // code, e.g. "Italy" gives "380". For an empty name, `found` must keep "unchanged", because
    // *name is then the terminating zero.
    for (const auto& [code, name] : named) {
        QCOMPARE(GetCountryName(code), std::string(name));
        std::string found = "unchanged";
        GetCountryCode(name, found);
        QCOMPARE(found, std::string(*name ? code : "unchanged"));
    }
}

// Uses the install tree where it lies, without copying, so this test must leave those files as
// they are.
void TMainWindowTest::sampleInstallation() {
    // The real engine on the sample installation, read where the build put it and changed nowhere.
    TLauncherEnvironment environment;
    environment.ProgramFolder = KVX_INSTALL_TREE "/program/";
    environment.SettingsFolder = KVX_INSTALL_TREE "/settings/";
    environment.ExecutableFile = KVX_INSTALL_TREE "/program/Mirelta";
    TRecordingPresenter presenter;
    TFrmMireltaMain window(environment, presenter);
    // When the engine is not ready, the text of the first recorded message becomes the failure
    // message.
    QVERIFY2(window.IsEngineReady(),
             presenter.Messages.empty() ? "" : qPrintable(presenter.Messages[0].Text));
    QCOMPARE(window.windowTitle(), QStringLiteral("Arvenor Power Systems Korvexa 4.2  [Catalogue : ITALY]"));
    QCOMPARE(static_cast<QLabel*>(Part(window, "pnlTitle"))->text(), QStringLiteral(" Korvexa"));
    // The sample logo is drawn at twice the density: shown at its listed 320 x 80, with all its pixels.
    const auto* logo = static_cast<TPictureLabel*>(Part(window, "imgLogo"));
    // The widget is 320 x 80 device-independent pixels, while PictureFor(2) and the pixmap hold
    // the full 640 x 160 pixels, since the sample logo is at density 2.
    QCOMPARE(logo->size(), QSize(320, 80));
    QCOMPARE(logo->PictureFor(2).size(), QSize(640, 160));
    QCOMPARE(logo->pixmap().size(), QSize(640, 160));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // No message box may come up even after the window is shown.
    QVERIFY(presenter.Messages.empty());
}

// Dots per metre stand for dpi through 39.37 inches a metre, e.g. 7560 / 39.37 is about 192.
// Density stays 1 up to 120 dpi, is 2 at 192 and 3 at 288, and the last row gives 4 although it is
// about 2540 dpi.
void TMainWindowTest::logoPicture_data() {
    QTest::addColumn<int>("dotsPerMeter");
    QTest::addColumn<int>("density");

    QTest::newRow("72 dpi, as without a resolution") << 2835 << 1;
    QTest::newRow("96 dpi") << 3780 << 1;
    QTest::newRow("120 dpi") << 4724 << 1;
    QTest::newRow("192 dpi") << 7560 << 2;
    QTest::newRow("288 dpi") << 11339 << 3;
    QTest::newRow("far too dense") << 100000 << 4;
}

void TMainWindowTest::logoPicture() {
    QFETCH(int, dotsPerMeter);
    QFETCH(int, density);

    // 24 x 12 pixels in single-pixel stripes, which no enlarged smaller picture can give.
    QImage picture(24, 12, QImage::Format_ARGB32_Premultiplied);
    // Even columns are blue and odd ones white. Enlarging any smaller picture would repeat
    // columns, so an exact match proves the pixels are the original ones.
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, x % 2 ? qRgb(255, 255, 255) : qRgb(20, 60, 200));
    }
    // Both axes carry the same resolution.
    picture.setDotsPerMeterX(dotsPerMeter);
    picture.setDotsPerMeterY(dotsPerMeter);
    QCOMPARE(PictureDensity(picture), density);

    TPictureLabel label;
    label.SetPicture(picture);
    // An integer division of the 24 x 12 pixels, e.g. density 2 gives 12 x 6, density 3 gives 8 x
    // 4 and density 4 gives 6 x 3.
    const QSize shown = picture.size() / density;
    QCOMPARE(label.PictureSize(), shown);
    QCOMPARE(label.size(), shown);
    // deviceIndependentSize is the pixel size divided by the pixmap's device pixel ratio.
    QCOMPARE(label.pixmap().deviceIndependentSize(), QSizeF(shown));
    // On every device the same place, filled with as many pixels as the device has; where that is the
    // picture's own density, they are its pixels unchanged.
    for (const int ratio : {1, 2, 3}) {
        // Each ratio fills the same shown area with shown times ratio pixels, e.g. at density 2
        // and ratio 3 that is 36 x 18.
        const QPixmap drawn = label.PictureFor(ratio);
        QCOMPARE(drawn.deviceIndependentSize(), QSizeF(shown));
        QCOMPARE(drawn.size(), shown * ratio);
        if (ratio == density) {
            // The format is matched and the ratio reset to 1 to match the source image, so the
            // comparison comes down to size and pixels.
            QImage pixels = drawn.toImage().convertToFormat(picture.format());
            pixels.setDevicePixelRatio(1);
            QCOMPARE(pixels, picture);
        }
    }

    // An empty picture leaves nothing to draw at any ratio.
    label.SetPicture(QImage());
    QVERIFY(label.PictureFor(2).isNull());
}

// Like sampleInstallation, it runs on the install tree in place.
void TMainWindowTest::baseSelection() {
    // A whole base selection with the real engine on the sample installation.
    TLauncherEnvironment environment;
    environment.ProgramFolder = KVX_INSTALL_TREE "/program/";
    environment.SettingsFolder = KVX_INSTALL_TREE "/settings/";
    environment.ExecutableFile = KVX_INSTALL_TREE "/program/Mirelta";
    TRecordingPresenter presenter;
    TFrmMireltaMain window(environment, presenter);
    QVERIFY(window.IsEngineReady());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QWidget* welcome = Part(window, "pnlWelcome");
    QWidget* container = Part(window, "pnlContainer");
    // Returns nullptr once the named form has left the container, so the QTRY conditions below can
    // wait for one form to replace another.
    const auto dialog = [container](const char* name) {
        return Part(*container, name);
    };
    // QVERIFY2 inside the lambda returns from the lambda only. A missing or disabled button is
    // recorded as a failure, but the test body goes on.
    const auto click = [](QWidget* parent, const char* name) {
        auto* button = parent->findChild<QPushButton*>(QString::fromLatin1(name));
        QVERIFY2(button && button->isVisible() && button->isEnabled(), name);
        QTest::mouseClick(button, Qt::LeftButton);
    };
    // The object name of the wizard's current page in its pgcWizard stack.
    const auto page = [](QWidget* wizard) {
        return wizard->findChild<QStackedWidget*>(QStringLiteral("pgcWizard"))->currentWidget()->objectName();
    };

    // The action is triggered directly rather than through its entry label.
    window.findChild<QAction*>(QStringLiteral("actUpsSelectorBase"))->trigger();
    // Forms appear through the event loop, so their arrival is awaited rather than checked at
    // once.
    QTRY_VERIFY(dialog("TFrmWizardBase") && container->isVisible() && !welcome->isVisible());
    QWidget* wizard = dialog("TFrmWizardBase");
    QCOMPARE(page(wizard), QStringLiteral("PageInOut"));
    for (const char* phase : {"optInSinglePhase", "optOutSinglePhase"})
        wizard->findChild<QRadioButton*>(QString::fromLatin1(phase))->setChecked(true);
    click(wizard, "ButtonNext");
    QCOMPARE(page(wizard), QStringLiteral("PagePowerRuntime"));
    // Power 3 in kVA and 12 minutes; the same three values are checked after coming back to this
    // page.
    wizard->findChild<QSpinBox*>(QStringLiteral("edtPowerValue"))->setValue(3);
    wizard->findChild<QRadioButton*>(QStringLiteral("opt_kVA"))->setChecked(true);
    wizard->findChild<QSpinBox*>(QStringLiteral("edtRuntimeMinutes"))->setValue(12);
    click(wizard, "ButtonNext");

    // The preview replaces the wizard in the container: the wizard must be gone, not merely
    // hidden.
    QTRY_VERIFY(dialog("TFrmPreviewResults") && !dialog("TFrmWizardBase"));
    QWidget* preview = dialog("TFrmPreviewResults");
    QTRY_VERIFY(preview->isVisible() && container->isVisible() && !welcome->isVisible());
    for (const char* panel : {"frmPanelSolution_1", "frmPanelSolution_2", "frmPanelSolution_3"})
        QVERIFY2(Part(*preview, panel)->isVisible(), panel);

    // Customise the second configuration: one more service, OK, and the new preview shows its new price.
    const auto price = [&dialog] {
        // The preview is looked up again on each call, because customising builds a new one and an
        // earlier pointer would be stale.
        QWidget* panel = Part(*dialog("TFrmPreviewResults"), "frmPanelSolution_2");
        return panel->findChild<QLabel*>(QStringLiteral("lblPrice"))->text();
    };
    const QString priceBefore = price();
    // Select on the second configuration opens its customisation in place of the preview.
    click(Part(*preview, "frmPanelSolution_2"), "btnSelect");
    QTRY_VERIFY(dialog("TFrmCustomizeResult") && !dialog("TFrmPreviewResults"));
    QWidget* customize = dialog("TFrmCustomizeResult");
    // The services button may become enabled only after the form has loaded, so it is awaited.
    QTRY_VERIFY(customize->findChild<QPushButton*>(QStringLiteral("btnServices"))->isEnabled());
    bool serviceChosen = false;
    // The services dialog is modal: it is worked once it is up.
    QTimer::singleShot(0, [&serviceChosen] {
        QWidget* services = QApplication::activeModalWidget();
        if (!services || services->objectName() != QStringLiteral("TFrmAccessories"))
            return;
        QAbstractItemModel* rows =
            services->findChild<QAbstractItemView*>(QStringLiteral("VstItems"))->model();
        // Ticks the first row through the model's check state.
        serviceChosen = rows->setData(rows->index(0, 0), Qt::Checked, Qt::CheckStateRole);
        services->findChild<QPushButton*>(QStringLiteral("ButtonOk"))->click();
    });
    // The click returns only after the modal services dialog has closed.
    click(customize, "btnServices");
    QVERIFY(serviceChosen);
    click(customize, "ButtonOk");
    QTRY_VERIFY(dialog("TFrmPreviewResults") && !dialog("TFrmCustomizeResult"));
    // Customising built a new preview, so the pointer is fetched again.
    preview = dialog("TFrmPreviewResults");
    QTRY_VERIFY(preview->isVisible());
    // On failure, the price now shown is printed.
    QVERIFY2(price() != priceBefore, qPrintable(price()));

    // Back to the wizard's second page with the values kept.
    click(preview, "btnChangeParams");
    // Change parameters swaps the preview back for the wizard.
    QTRY_VERIFY(dialog("TFrmWizardBase") && !dialog("TFrmPreviewResults"));
    wizard = dialog("TFrmWizardBase");
    // QTRY because the wizard may switch to its page only after it appears.
    QTRY_COMPARE(page(wizard), QStringLiteral("PagePowerRuntime"));
    QCOMPARE(wizard->findChild<QSpinBox*>(QStringLiteral("edtPowerValue"))->value(), 3);
    QVERIFY(wizard->findChild<QRadioButton*>(QStringLiteral("opt_kVA"))->isChecked());
    QCOMPARE(wizard->findChild<QSpinBox*>(QStringLiteral("edtRuntimeMinutes"))->value(), 12);

    // Cancel returns to the results; closing them shows the welcome view again.
    click(wizard, "ButtonCancel");
    // Cancel in the wizard brings the results back rather than the welcome view.
    QTRY_VERIFY(dialog("TFrmPreviewResults") && !dialog("TFrmWizardBase"));
    click(dialog("TFrmPreviewResults"), "ButtonCancel");
    QTRY_VERIFY(welcome->isVisible() && !container->isVisible());
    // The results form must be destroyed, not only hidden.
    QTRY_VERIFY(!dialog("TFrmPreviewResults"));
    QVERIFY(presenter.Messages.empty());
}

void TMainWindowTest::otherSelectors() {
    // The advanced, modular and runtime selectors from the launcher, offered with the debug switch.
    TSampleSettings settings;
    // With the debug switch on, the three extra selectors are offered, as the title test shows.
    settings.Set("Misc", "bDebugMode", "1");
    TRecordingPresenter presenter;
    TFrmMireltaMain window(settings.Environment(), presenter);
    QVERIFY(window.IsEngineReady());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QWidget* welcome = Part(window, "pnlWelcome");
    QWidget* container = Part(window, "pnlContainer");
    const auto dialog = [container](const char* name) {
        return Part(*container, name);
    };
    const auto click = [](QWidget* parent, const char* name) {
        // QAbstractButton also covers radio buttons, so the options below can be clicked with the
        // same helper.
        auto* button = parent->findChild<QAbstractButton*>(QString::fromLatin1(name));
        QVERIFY2(button && button->isVisible() && button->isEnabled(), name);
        QTest::mouseClick(button, Qt::LeftButton);
    };
    // An index of -1 picks the last entry. setCurrentIndex alone does not emit activated, which Qt
    // raises only for user choices, so it is emitted by hand for forms that react to it.
    const auto choose = [](QWidget* parent, const char* name, int index) {
        auto* list = parent->findChild<QComboBox*>(QString::fromLatin1(name));
        QVERIFY2(list && index < list->count(), name);
        const int chosen = index < 0 ? list->count() - 1 : index;
        list->setCurrentIndex(chosen);
        emit list->activated(chosen);
    };
    // Collects the headers of the visible solution panels only; hidden ones are skipped.
    const auto previewTitles = [&dialog] {
        QStringList titles;
        for (const char* name : {"frmPanelSolution_1", "frmPanelSolution_2", "frmPanelSolution_3"}) {
            QWidget* panel = Part(*dialog("TFrmPreviewResults"), name);
            if (panel->isVisible())
                titles << panel->findChild<QLabel*>(QStringLiteral("Header"))->text();
        }
        return titles;
    };
    // Cancel on the results must bring back the welcome view and hide the container.
    const auto backToWelcome = [&] {
        click(dialog("TFrmPreviewResults"), "ButtonCancel");
        QTRY_VERIFY(welcome->isVisible() && !container->isVisible());
    };

    // Advanced: two servers of one model make the load; the search wizard takes their power, locked.
    window.findChild<QAction*>(QStringLiteral("actUpsSelectorAdvanced"))->trigger();
    QTRY_VERIFY(dialog("TFrmWizardAdvanced") && container->isVisible() && !welcome->isVisible());
    QWidget* devices = dialog("TFrmWizardAdvanced");
    // OK stays disabled until a device has been added.
    QVERIFY(!devices->findChild<QPushButton*>(QStringLiteral("ButtonOk"))->isEnabled());
    bool added = false;
    // Runs inside the modal device dialog's event loop. Because the click on btnAdd returns only
    // after that dialog closes, the final Next must close it.
    QTimer::singleShot(0, [&] {
        QWidget* device = QApplication::activeModalWidget();
        if (!device || device->objectName() != QStringLiteral("TFrmWizardAdvancedDevice"))
            return;
        device->findChild<QRadioButton*>(QStringLiteral("optServer"))->click();
        device->findChild<QPushButton*>(QStringLiteral("ButtonNext"))->click();
        choose(device, "cmbBrandStandard", 0);
        choose(device, "cmbModelStandard", 0);
        device->findChild<QSpinBox*>(QStringLiteral("spnQtyStandard"))->setValue(2);
        device->findChild<QPushButton*>(QStringLiteral("ButtonNext"))->click();
        added = true;
    });
    click(devices, "btnAdd");
    QVERIFY(added);
    // OK becomes enabled once the device list is no longer empty.
    QTRY_VERIFY(devices->findChild<QPushButton*>(QStringLiteral("ButtonOk"))->isEnabled());
    click(devices, "ButtonOk");
    QTRY_VERIFY(dialog("TFrmWizardBase") && !dialog("TFrmWizardAdvanced"));
    QWidget* wizard = dialog("TFrmWizardBase");
    click(wizard, "optInSinglePhase");
    click(wizard, "optOutSinglePhase");
    click(wizard, "ButtonNext");
    auto* power = wizard->findChild<QSpinBox*>(QStringLiteral("edtPowerValue"));
    // The power comes from the devices: the field is locked, greater than zero and in watts.
    QVERIFY(!power->isEnabled());
    QVERIFY(power->value() > 0);
    QVERIFY(wizard->findChild<QRadioButton*>(QStringLiteral("opt_W"))->isChecked());
    click(wizard, "ButtonNext");
    QTRY_VERIFY(dialog("TFrmPreviewResults") && !dialog("TFrmWizardBase"));
    QTRY_VERIFY(dialog("TFrmPreviewResults")->isVisible());
    QVERIFY(!previewTitles().isEmpty());
    backToWelcome();

    // Modular: the larger frame of the three-phase family; every configuration found is in that frame.
    window.findChild<QAction*>(QStringLiteral("actUpsSelectorModular"))->trigger();
    QTRY_VERIFY(dialog("TFrmWizardModular") && container->isVisible());
    wizard = dialog("TFrmWizardModular");
    click(wizard, "optCorvane");
    click(wizard, "ButtonNext");
    click(wizard, "optInputThree");
    click(wizard, "optOutputThreeThree");
    click(wizard, "ButtonNext");
    // -1 takes the last expandability entry.
    choose(wizard, "cmbExpandibility", -1);
    click(wizard, "opt_KVA");
    // 40 with kVA chosen.
    wizard->findChild<QSpinBox*>(QStringLiteral("spnPower"))->setValue(40);
    // Three Next clicks lead through the remaining pages to the search.
    click(wizard, "ButtonNext");
    click(wizard, "ButtonNext");
    click(wizard, "ButtonNext");
    QTRY_VERIFY(dialog("TFrmPreviewResults") && !dialog("TFrmWizardModular"));
    QTRY_VERIFY(dialog("TFrmPreviewResults")->isVisible());
    // Every visible configuration must be in the same frame, CORVANE 120 kVA.
    const QStringList titles = previewTitles();
    QVERIFY(!titles.isEmpty());
    for (const QString& title : titles)
        QCOMPARE(title, QStringLiteral("CORVANE 120 kVA"));
    backToWelcome();

    // Runtime: a model at half its power goes straight to its customisation; Cancel leaves.
    window.findChild<QAction*>(QStringLiteral("actUpsSelectorRuntime"))->trigger();
    QTRY_VERIFY(dialog("TFrmWizardRuntime") && container->isVisible());
    wizard = dialog("TFrmWizardRuntime");
    auto* families = wizard->findChild<QComboBox*>(QStringLiteral("cmbFamily"));
    // findText gives -1 when no entry matches, which choose would turn into the last family. The
    // header check further down would then fail.
    choose(wizard, "cmbFamily", families->findText(QStringLiteral("Veltra")));
    choose(wizard, "cmbModel", 0);
    // optPercent makes the power value a share of the model's power, here 50.
    click(wizard, "optPercent");
    wizard->findChild<QSpinBox*>(QStringLiteral("spnPower"))->setValue(50);
    wizard->findChild<QSpinBox*>(QStringLiteral("spnMinutes"))->setValue(10);
    click(wizard, "ButtonOk");
    // The runtime selector skips the preview and goes straight to customisation.
    QTRY_VERIFY(dialog("TFrmCustomizeResult") && !dialog("TFrmWizardRuntime"));
    QTRY_VERIFY(dialog("TFrmCustomizeResult")->isVisible());
    QVERIFY(dialog("TFrmCustomizeResult")
                ->findChild<QLabel*>(QStringLiteral("Header"))
                ->text()
                .startsWith(QStringLiteral("Veltra")));
    click(dialog("TFrmCustomizeResult"), "ButtonCancel");
    QTRY_VERIFY(welcome->isVisible() && !container->isVisible());
    // On failure, the first recorded message's text is printed.
    QVERIFY2(presenter.Messages.empty(),
             presenter.Messages.empty() ? "" : qPrintable(presenter.Messages[0].Text));
}
