// The engine's forms embedded in the host's container as the main window changes size: at the smallest
// window and at a large one every control lies inside its parent and shows, the forms that can use the
// room grow and the small wizards keep their size.

#include "SampleEngine.h"
#include "data/DbaseDevices.h"
#include "results/ResultImages.h"
#include "results/dlgAllResults.h"
#include "results/dlgCompareResults.h"
#include "results/dlgCustomizeResult.h"
#include "results/dlgPreviewResults.h"
#include "skin/EngineForm.h"
#include "wizards/dlgWizardAdvanced.h"
#include "wizards/dlgWizardBase.h"
#include "wizards/dlgWizardModular.h"
#include "wizards/dlgWizardRuntime.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <functional>
#include <map>

using namespace kvx;
using namespace kvx::testing;

namespace {

// The container below the main window's title band at the window's minimum size, and at 1920 x 1200.
constexpr QSize kSmallest(1015, 608);
// Both sizes serve as the opened and the resized size in formsFollowTheContainer, which compares
// `resized` with kLarge to choose its size checks.
constexpr QSize kLarge(1920, 1141);

// Holds values that some factories hand to the forms they build. The test creates it before the
// form and deletes the form before it goes out of scope, so the form never outlives what it was
// given.
struct TFormState {
    TRuntimeWizardChoice RuntimeChoice;
    TDeviceArray Devices;
};

using TFormFactory = std::function<QWidget*(TSampleEngine&, TFormState&)>;

// Maps each form name from the data rows to a factory that builds and shows that form in the
// sample's host. The map is a function-local static, built once on first use and shared by every
// row. `at` throws std::out_of_range for a name not listed here, so the data rows and this map
// must spell each form the same way.
const std::map<QString, TFormFactory>& Forms() {
    static const std::map<QString, TFormFactory> forms{
        {QStringLiteral("TFrmWizardBase"),
         [](TSampleEngine& sample, TFormState&) -> QWidget* {
             TFrmWizardBase* form = nullptr;
             return CreateEngineForm(form, sample.context->Host, true, false, *sample.context, nullptr);
         }},
        {QStringLiteral("TFrmWizardModular"),
         [](TSampleEngine& sample, TFormState&) -> QWidget* {
             TFrmWizardModular* form = nullptr;
             return CreateEngineForm(form, sample.context->Host, true, false, *sample.context, nullptr);
         }},
        {QStringLiteral("TFrmWizardRuntime"),
         [](TSampleEngine& sample, TFormState& state) -> QWidget* {
             TFrmWizardRuntime* form = nullptr;
             return CreateEngineForm(form, sample.context->Host, true, false, *sample.context,
                                     RuntimeModelData(*sample.engine.Ups), state.RuntimeChoice, nullptr);
         }},
        {QStringLiteral("TFrmWizardAdvanced"),
         [](TSampleEngine& sample, TFormState& state) -> QWidget* {
             // The lookup's lambdas capture the engine's device database by reference, so `sample`
             // must stay alive for as long as the form can call them.
             TDbaseDevices& devices = *sample.engine.Devices;
             TDeviceLookup lookup{
                 [&devices](TDeviceCategory category, std::vector<std::string>& brands) {
                     return devices.GetBrandsList(category, brands);
                 },
                 [&devices](TDeviceCategory category, std::string_view brand, TDeviceArray& list) {
                     return devices.GetDevicesListByBrand(category, brand, list);
                 }};
             TFrmWizardAdvanced* form = nullptr;
             return CreateEngineForm(form, sample.context->Host, true, false, *sample.context, lookup,
                                     state.Devices, nullptr);
         }},
        {QStringLiteral("TFrmPreviewResults"),
         [](TSampleEngine& sample, TFormState&) -> QWidget* {
             TFrmPreviewResults* form = nullptr;
             return CreateEngineForm(form, sample.context->Host, true, false, *sample.context, nullptr);
         }},
        {QStringLiteral("TFrmAllResults"),
         [](TSampleEngine& sample, TFormState&) -> QWidget* {
             TFrmAllResults* form = nullptr;
             return CreateEngineForm(form, sample.context->Host, true, false, *sample.context, nullptr);
         }},
        {QStringLiteral("TFrmCustomizeResult"),
         [](TSampleEngine& sample, TFormState&) -> QWidget* {
             TFrmCustomizeResult* form = nullptr;
             // Unlike the other factories, this one passes false as the third argument, ignores
             // the returned widget and works on `form`, which the call must have set. The form is
             // shown only after it has its result and its search parameters.
             CreateEngineForm(form, sample.context->Host, false, false, *sample.context, nullptr);
             // `front()` needs at least one result, which the test's Search before any factory
             // call provides.
             form->SetUpsToCustomize(&sample.engine.Results->front());
             form->SetSearchParameters(sample.engine.SearchParameters);
             form->show();
             return form;
         }},
        {QStringLiteral("TFrmCompareResults"),
         [](TSampleEngine& sample, TFormState&) -> QWidget* {
             TFrmCompareResults* form = nullptr;
             // Compares the results at indices 0, 1 and 2, so the search before it must have found
             // at least three.
             return CreateEngineForm(form, sample.context->Host, true, false, *sample.context,
                                     std::vector<std::size_t>{0, 1, 2}, nullptr);
         }},
    };
    return forms;
}

// Widgets whose place is not their parent's rectangle: what a scroll area scrolls may be larger than it.
bool Scrolled(const QWidget* widget) {
    // For a scroll area's content widget, the parent is the area's viewport and the grandparent is
    // the area, so this returns true. A control whose grandparent is an ordinary widget, or a
    // widget without a parent, gives false.
    const QWidget* parent = widget->parentWidget();
    const QWidget* area = parent ? parent->parentWidget() : nullptr;
    const auto* scroll = qobject_cast<const QAbstractScrollArea*>(area);
    return scroll && scroll->viewport() == parent;
}

// The visible controls of `form` that stick out of their parent, by name.
QStringList OutOfPlace(const QWidget* form) {
    // findChildren searches recursively, so nested controls are checked too, each against its own
    // parent's rectangle rather than the form's.
    QStringList outside;
    for (const QWidget* child : form->findChildren<QWidget*>()) {
        // Controls hidden within the form, top-level windows owned by it and scrolled content are
        // not judged by their position.
        if (!child->isVisibleTo(form) || child->isWindow() || Scrolled(child))
            continue;
        // QRect::contains with a rectangle is true only if the whole child fits, edges included: a
        // child at x 900 and 80 wide fits a parent 980 wide but not one 979 wide. Each failure is
        // described by name, parent, position, size and parent size.
        if (!child->parentWidget()->rect().contains(child->geometry()))
            outside << QStringLiteral("%1 in %2: %3,%4 %5x%6 in %7x%8")
                           .arg(child->objectName(), child->parentWidget()->objectName())
                           .arg(child->x())
                           .arg(child->y())
                           .arg(child->width())
                           .arg(child->height())
                           .arg(child->parentWidget()->width())
                           .arg(child->parentWidget()->height());
    }
    return outside;
}

} // namespace

// Each private slot is a test run by QTEST_MAIN; a slot ending in _data supplies the rows for the
// test of the same name, which reads them with QFETCH.
class TFormResizeTest : public QObject {
    Q_OBJECT

private slots:
    void formsFollowTheContainer_data();
    void formsFollowTheContainer();
    void geometryInTheContainer_data();
    void geometryInTheContainer();
    void smallWindowScrollsToTheForm();
    void optionPicturesForTheScreen_data();
    void optionPicturesForTheScreen();
};

// Every form in the list gets two rows, one shrinking from kLarge to kSmallest and one growing the
// other way, so eight forms give sixteen rows. `grows` marks the forms expected to take extra
// room; the three wizards marked false must keep their size.
void TFormResizeTest::formsFollowTheContainer_data() {
    QTest::addColumn<QString>("form");
    QTest::addColumn<bool>("grows");
    // Each form is opened at one size and the window then resized to the other, the way a user changes
    // the window while the form is open.
    QTest::addColumn<QSize>("opened");
    QTest::addColumn<QSize>("resized");
    const std::pair<const char*, bool> forms[] = {
        {"TFrmWizardBase", false},     {"TFrmWizardModular", false}, {"TFrmWizardRuntime", false},
        {"TFrmWizardAdvanced", true},  {"TFrmPreviewResults", true}, {"TFrmAllResults", true},
        {"TFrmCustomizeResult", true}, {"TFrmCompareResults", true},
    };
    for (const auto& [form, grows] : forms) {
        QTest::addRow("%s shrunk to the smallest window", form)
            << QString::fromLatin1(form) << grows << kLarge << kSmallest;
        QTest::addRow("%s grown to 1920 x 1200", form)
            << QString::fromLatin1(form) << grows << kSmallest << kLarge;
    }
}

void TFormResizeTest::formsFollowTheContainer() {
    QFETCH(QString, form);
    QFETCH(bool, grows);
    QFETCH(QSize, opened);
    QFETCH(QSize, resized);

    // A fresh sample engine for each row, so no form or result carries over between rows; its
    // search runs before any factory call and gives the forms their results.
    TSampleEngine sample;
    QVERIFY(sample.Started);
    TRecordingBoxes boxes;
    QVERIFY(sample.Search(3, 10));
    // Window and container are set to the same size here and again after the resize; the form is
    // measured only against the container.
    sample.window.resize(opened);
    sample.container.resize(opened);
    sample.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sample.window));

    TFormState state;
    // A QPointer turns null if the form is deleted, so the checks after the resize can tell a form
    // that closed itself from one that is still shown.
    QPointer<QWidget> shown = Forms().at(form)(sample, state);
    QVERIFY(shown);
    // Lets the pending show and layout events run, so `designed` is the size the form settled at
    // when opened rather than its size before embedding.
    QCoreApplication::processEvents();
    const QSize designed = shown->size();
    // The room the opening window offered, less the margin on each side: when opened at kSmallest,
    // 1015 wide less twice EngineFormMargin.
    const QSize atOpening = opened - QSize(2 * EngineFormMargin, 2 * EngineFormMargin);

    sample.window.resize(resized);
    sample.container.resize(resized);
    QCoreApplication::processEvents();
    QVERIFY(shown);

    // The whole form must lie inside the container; on failure the message gives its geometry.
    QVERIFY2(sample.container.rect().contains(shown->geometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                                 .arg(shown->x())
                                                                                 .arg(shown->y())
                                                                                 .arg(shown->width())
                                                                                 .arg(shown->height())));
    const QStringList outside = OutOfPlace(shown);
    QVERIFY2(outside.isEmpty(), qPrintable(outside.join(QStringLiteral("; "))));
    // Centred across the container.
    QVERIFY(qAbs(shown->geometry().center().x() - sample.container.rect().center().x()) <= 1);

    // At kLarge, growing forms must be wider than when they opened small, and the others must keep
    // exactly their opened size.
    if (resized == kLarge) {
        if (grows)
            QVERIFY(shown->width() > designed.width());
        else
            QCOMPARE(shown->size(), designed);
    } else if (grows) {
        // Back to what the smallest window offers, not the size it had in the large one.
        QVERIFY(shown->width() < atOpening.width());
    }
    // The test owns the form, and deleting it here removes it while `sample` and its host still
    // exist. If the QPointer went null, this deletes nullptr, which does nothing.
    delete shown;
}

// Checks EngineFormGeometry alone, without any widgets. Worked rows: 200 x 100 in 600 x 400 gives
// x (600 - 200) / 2 = 200 and y 150 + 4 = 154. A growing form in 1900 x 1100 gets 1880 x 1080 at
// 10, 10 + 4. Capped at 1000 x 600 it sits at 450, 250 + 4.
void TFormResizeTest::geometryInTheContainer_data() {
    QTest::addColumn<QSize>("container");
    QTest::addColumn<QSize>("designed");
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<QSize>("maximum");
    QTest::addColumn<bool>("grows");
    QTest::addColumn<QRect>("expected");
    // QWIDGETSIZE_MAX in both directions stands for no maximum; the rows pass QSize() where a form
    // has no minimum of its own.
    const QSize none(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // 4 px below the middle with the default metrics.
    QTest::newRow("small form centred")
        << QSize(600, 400) << QSize(200, 100) << QSize() << none << false << QRect(200, 154, 200, 100);
    QTest::newRow("small form keeps its size in a large container")
        << QSize(1900, 1100) << QSize(200, 100) << QSize() << none << false << QRect(850, 504, 200, 100);
    QTest::newRow("growing form takes the room less the margins")
        << QSize(1900, 1100) << QSize(200, 100) << QSize() << none << true << QRect(10, 14, 1880, 1080);
    QTest::newRow("growing form stops at its maximum")
        << QSize(1900, 1100) << QSize(200, 100) << QSize() << QSize(1000, 600) << true
        << QRect(450, 254, 1000, 600);
    // The room of 280 x 180 is below the designed height of 190, so the form keeps 280 x 190 at x
    // 10 and y (200 - 190) / 2 + 4 = 9.
    QTest::newRow("growing form never below its designed size")
        << QSize(300, 200) << QSize(280, 190) << QSize() << none << true << QRect(10, 9, 280, 190);
    // The minimum of 150 x 180 outweighs the designed 120 x 100: x (600 - 150) / 2 = 225 and y
    // (400 - 180) / 2 + 4 = 114.
    QTest::newRow("controls needing more room than designed")
        << QSize(600, 400) << QSize(120, 100) << QSize(150, 180) << none << false
        << QRect(225, 114, 150, 180);
    // A form larger than its container is placed at 0, 0 at its designed size instead of being
    // centred into negative coordinates.
    QTest::newRow("container smaller than the form keeps its top left corner")
        << QSize(300, 200) << QSize(400, 300) << QSize() << none << false << QRect(0, 0, 400, 300);
}

void TFormResizeTest::geometryInTheContainer() {
    QFETCH(QSize, container);
    QFETCH(QSize, designed);
    QFETCH(QSize, minimum);
    QFETCH(QSize, maximum);
    QFETCH(bool, grows);
    QFETCH(QRect, expected);
    // The same policy applies horizontally and vertically: Expanding for growing forms, Preferred
    // for the rest.
    const QSizePolicy::Policy policy = grows ? QSizePolicy::Expanding : QSizePolicy::Preferred;
    QCOMPARE(EngineFormGeometry(container, designed, minimum, maximum, QSizePolicy(policy, policy)),
             expected);
}

// On a screen too small for a form (a large scale factor), the container keeps the form's size inside the
// host's scroll area, so its far controls can be scrolled to instead of lying beyond the window's edge; once
// the form is gone, the container may shrink again.
void TFormResizeTest::smallWindowScrollsToTheForm() {
    // widgetResizable makes the area size the container to its viewport, so only a minimum size
    // set on the container can make it larger than the viewport and the area scroll.
    QScrollArea area;
    area.setWidgetResizable(true);
    auto* container = new QWidget;
    area.setWidget(container);
    area.resize(700, 400);
    area.show();

    // The form, at 995 x 588, is larger than the 700 x 400 area. Its OK button lies at the far
    // corner (right edge 980, bottom 575), out of view until scrolled to.
    auto* form = new QWidget;
    form->resize(995, 588);
    auto* ok = new QPushButton(QStringLiteral("OK"), form);
    ok->setGeometry(900, 550, 80, 25);
    EmbedEngineForm(form, TEngineHost{container, {}}, true, false);
    QCoreApplication::processEvents();

    // The container must be at least the form's size and hold its whole geometry, and so give both
    // scroll bars a range.
    QVERIFY(container->width() >= form->width() && container->height() >= form->height());
    QVERIFY(container->rect().contains(form->geometry()));
    QVERIFY(area.horizontalScrollBar()->maximum() > 0 && area.verticalScrollBar()->maximum() > 0);
    area.ensureWidgetVisible(ok);
    // After ensureWidgetVisible, OK's rectangle mapped into viewport coordinates must fit wholly
    // inside the viewport.
    QVERIFY(area.viewport()->rect().contains(QRect(ok->mapTo(area.viewport(), QPoint()), ok->size())));

    // Deleting the form must release the container. QTRY_COMPARE processes events until the
    // container's minimum size drops to 0 x 0 and its size matches the viewport again, or until it
    // times out.
    delete form;
    QTRY_COMPARE(container->minimumSize(), QSize(0, 0));
    QTRY_COMPARE(container->size(), area.viewport()->size());
}

// Three device pixel ratios, including the fractional 1.5.
void TFormResizeTest::optionPicturesForTheScreen_data() {
    QTest::addColumn<qreal>("ratio");
    QTest::newRow("ordinary screen") << 1.0;
    QTest::newRow("one and a half") << 1.5;
    QTest::newRow("double density") << 2.0;
}

// The option pictures have a device pixel for every pixel of the screen, rather than being blown up.
void TFormResizeTest::optionPicturesForTheScreen() {
    QFETCH(qreal, ratio);
    // Each of the three option pictures is checked at the row's ratio.
    for (const TResultImage image : {TResultImage::riNo, TResultImage::riOk, TResultImage::riAdd}) {
        const QPixmap picture = ResultImagePixmap(image, ratio);
        // The pixmap reports ResultImageSize in device-independent pixels whatever the ratio,
        // while its pixel width scales with the ratio; qRound matches the fractional product at
        // 1.5.
        QCOMPARE(picture.deviceIndependentSize(), QSizeF(ResultImageSize, ResultImageSize));
        QCOMPARE(picture.width(), qRound(ResultImageSize * ratio));
        // Drawn, not empty: the centre has the disc's colour.
        QVERIFY(qAlpha(picture.toImage().pixel(picture.width() / 2, picture.height() / 4)) > 0);
    }
}

// QTEST_MAIN supplies a main that creates a QApplication and runs the slots. The .moc include is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TFormResizeTest)
#include "FormResizeTest.moc"
