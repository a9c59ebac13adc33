// The results browser on debug-mode searches of the sample installation.

#include "SampleEngine.h"
#include "core/BillOfMaterials.h"
#include "core/MoneyTexts.h"
#include "core/SummaryRules.h"
#include "results/dlgAllResults.h"
#include "results/uFrameSummary.h"
#include "skin/FrameBar.h"
#include "skin/Mnemonics.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

using namespace kvx;
using namespace kvx::testing;

namespace {

// Opens the title at index through the bar, then fetches its frame. qobject_cast yields null if
// that frame is not a TFrameSummary, which is why callers check the result with QVERIFY before
// using it.
TFrameSummary* OpenSummary(TFrmAllResults& browser, int index) {
    browser.FrameBar()->SetOpen(index, true);
    return qobject_cast<TFrameSummary*>(browser.FrameBar()->Frame(index));
}

// Gathers the sample's data, prices, setup, search parameters and languages into one
// TResultContext. The tests can then compute expected titles and component lists with the core
// helpers and compare them with what the browser shows.
TResultContext ResultContext(TSampleEngine& sample) {
    return {sample.context->Data, sample.context->Prices, sample.engine.Setup, sample.engine.SearchParameters,
            sample.engine.Languages};
}

} // namespace

// Each private slot is a Qt Test function run by QTEST_MAIN. A slot ending in _data supplies the
// rows for the slot of the same name. Every test builds its own TSampleEngine and runs its own
// search, so no state carries over between tests.
class TAllResultsTest : public QObject {
    Q_OBJECT

private slots:
    void titlesAndCount();
    void oneConfigurationOneTitle();
    void reopeningKeepsTheFrame();
    void pricesFollowThePriceListOnly_data();
    void pricesFollowThePriceListOnly();
    void showOnlyOpened();
    void emptyComponentsList();
    void exitValues_data();
    void exitValues();
    void captionPutBackAndHostShown();
    void ticksEnableCompare_data();
    void ticksEnableCompare();
};

// Checks that the browser has one title per result and a header with the count. Each title must
// match GetConfigurationTitle, with a suffix for custom ones. No title is open and no frame exists
// until a title is opened.
void TAllResultsTest::titlesAndCount() {
    TSampleEngine sample(true);
    QVERIFY(sample.Started);
    QVERIFY(sample.Search(3, 30));
    const auto& results = *sample.engine.Results;
    // Debug mode keeps every candidate behind the picks.
    QVERIFY(results.size() > 3);
    auto* browser = new TFrmAllResults(*sample.context, &sample.container);
    TFrameBar* bar = browser->FrameBar();
    QCOMPARE(bar->Count(), static_cast<int>(results.size()));
    QCOMPARE(Child<QLabel>(Child<QWidget>(browser, "pnlData"), "Header")->text(),
             QStringLiteral(" Configurations found: %1").arg(results.size()));
    // The titles are list items: they keep their text when the window's letters are chosen.
    AssignMnemonics(browser->window());
    int custom = 0;
    for (int i = 0; i < bar->Count(); ++i) {
        bool standard = true;
        std::string title;
        GetConfigurationTitle(results[static_cast<std::size_t>(i)], standard, title, ResultContext(sample));
        // The title helper clears standard for a custom configuration; those titles must end in
        // two spaces and "[custom]".
        custom += standard ? 0 : 1;
        QCOMPARE(bar->Title(i)->text(),
                 QString::fromStdString(title) + (standard ? QString() : QStringLiteral("  [custom]")));
        QVERIFY(!bar->IsOpen(i));
        // A null frame here shows that frames are built only when their title is first opened.
        QVERIFY(!bar->Frame(i));
    }
    // Requiring both kinds means the sample exercises the suffix branch and the plain branch
    // alike.
    QVERIFY(custom > 0 && custom < bar->Count());
}

// Cutting the result list to one entry before the browser is built shows that the browser reads
// the list at construction. The header keeps the same wording for a single result.
void TAllResultsTest::oneConfigurationOneTitle() {
    TSampleEngine sample(true);
    QVERIFY(sample.Started);
    QVERIFY(sample.Search(3, 30));
    sample.engine.Results->resize(1);
    auto* browser = new TFrmAllResults(*sample.context, &sample.container);
    QCOMPARE(browser->FrameBar()->Count(), 1);
    QCOMPARE(Child<QLabel>(Child<QWidget>(browser, "pnlData"), "Header")->text(),
             QStringLiteral(" Configurations found: 1"));
}

// Opens result 1 and checks that its summary and Select button both carry index 1 as Tag. It then
// closes and reopens the title and checks that the same frame comes back untouched.
void TAllResultsTest::reopeningKeepsTheFrame() {
    TSampleEngine sample(true);
    QVERIFY(sample.Started);
    QVERIFY(sample.Search(3, 30));
    auto* browser = new TFrmAllResults(*sample.context, &sample.container);
    TFrameSummary* summary = OpenSummary(*browser, 1);
    QVERIFY(summary);
    QCOMPARE(summary->Tag, 1);
    QCOMPARE(summary->SelectButton()->property("Tag").toInt(), 1);
    AssignMnemonics(browser->window()); // as the launcher's window does
    // MnemonicFree strips the mnemonic marker, so the check holds whichever letter AssignMnemonics
    // picked.
    QCOMPARE(MnemonicFree(summary->SelectButton()->text()), QStringLiteral("Select"));
    auto* runtime = Child<QLabel>(summary, "lblRuntimeValue");
    const QString shown = runtime->text();
    QVERIFY(!shown.isEmpty());

    // Opening computed the runtime into the results list; reopening computes nothing again.
    TUps& ups = (*sample.engine.Results)[1];
    // An arbitrary value written into the list after opening. Had reopening recomputed the
    // runtime, it would overwrite this value and could change the label.
    ups.RuntimeData.WithNeededKB = 12345;
    browser->FrameBar()->SetOpen(1, false);
    QVERIFY(!summary->isVisibleTo(browser));
    browser->FrameBar()->SetOpen(1, true);
    QCOMPARE(browser->FrameBar()->Frame(1), summary);
    QVERIFY(summary->isVisibleTo(browser));
    QCOMPARE(runtime->text(), shown);
    QCOMPARE(ups.RuntimeData.WithNeededKB, 12345);
    // Exactly one summary among the browser's children shows that reopening built no second frame.
    QCOMPARE(browser->findChildren<TFrameSummary*>().size(), 1);
}

// The second row forces hidden prices in the search parameters, yet expects prices shown.
// Visibility must follow only the price list's IsValid flag.
void TAllResultsTest::pricesFollowThePriceListOnly_data() {
    QTest::addColumn<bool>("priceListValid");
    QTest::addColumn<bool>("searchHidesPrices");
    QTest::newRow("valid") << true << false;
    QTest::newRow("valid, search hides prices") << true << true;
    QTest::newRow("invalid") << false << false;
}

void TAllResultsTest::pricesFollowThePriceListOnly() {
    QFETCH(bool, priceListValid);
    QFETCH(bool, searchHidesPrices);
    TSampleEngine sample(true);
    QVERIFY(sample.Started);
    QVERIFY(sample.Search(3, 30));
    sample.engine.Setup.Database.Pricelist.IsValid = priceListValid;
    sample.engine.SearchParameters.ForceHiddenPrices = searchHidesPrices;
    auto* browser = new TFrmAllResults(*sample.context, &sample.container);
    for (int i = 0; i < browser->FrameBar()->Count(); ++i) {
        TFrameSummary* summary = OpenSummary(*browser, i);
        QVERIFY(summary);
        auto* price = Child<QLabel>(summary, "lblPriceValue");
        // Both the caption and the value label must be visible exactly when the price list is
        // valid.
        QCOMPARE(Child<QLabel>(summary, "lblPriceParam")->isVisibleTo(browser), priceListValid);
        QCOMPARE(price->isVisibleTo(browser), priceListValid);
        if (!priceListValid)
            continue;
        QCOMPARE(Child<QLabel>(summary, "lblPriceParam")->text(), QStringLiteral("Total price:"));
        TComponentsDataList components;
        // Rebuilds the components list from the same result, so the expected total and rows come
        // from the same data the frame was filled from.
        BuildComponentsList((*sample.engine.Results)[static_cast<std::size_t>(i)], components,
                            ResultContext(sample));
        const Currency total = ComponentsTotal(components);
        // A positive total keeps the money comparison from passing trivially on zero.
        QVERIFY(total > Currency());
        QCOMPARE(price->text(), QString::fromStdString(FormatMoney(sample.engine.Setup, total)));
        // One row per line of the components list.
        auto* list = Child<QTreeWidget>(summary, "ListView");
        QCOMPARE(list->topLevelItemCount(), static_cast<int>(components.size()));
        QCOMPARE(list->topLevelItem(0)->text(0), QString::fromStdString(components[0].ProductCode));
        QCOMPARE(list->topLevelItem(0)->text(2), QString::number(components[0].Quantity));
        // The list height depends only on the row count. The frame must be that height plus 55
        // plus 5; for example, a list 100 pixels high gives a frame of 160.
        const int height = SummaryListHeight(static_cast<int>(components.size()), 16);
        QCOMPARE(list->height(), height);
        QCOMPARE(summary->height(), 55 + height + 5);
    }
}

// Toggles "Show only expanded items" and checks which titles stay visible. Open titles and their
// frames remain, with closed ones removed from the layout. Clearing the box restores every title
// without changing any open state.
void TAllResultsTest::showOnlyOpened() {
    TSampleEngine sample(true);
    QVERIFY(sample.Started);
    QVERIFY(sample.Search(3, 30));
    auto* browser = new TFrmAllResults(*sample.context, &sample.container);
    TFrameBar* bar = browser->FrameBar();
    auto* only = Child<QCheckBox>(browser, "chkShowOnlyOpened");
    AssignMnemonics(browser->window()); // as the launcher's window does
    QCOMPARE(MnemonicFree(only->text()), QStringLiteral("Show only expanded items"));
    // The titles shown, as the widgets say and as the bar says.
    const auto visibleTitles = [bar, browser] {
        std::vector<int> visible;
        for (int i = 0; i < bar->Count(); ++i) {
            if (bar->Title(i)->isVisibleTo(browser) != bar->IsTitleVisible(i))
                return std::vector<int>{-1};
            if (bar->IsTitleVisible(i))
                visible.push_back(i);
        }
        return visible;
    };
    std::vector<int> all(static_cast<std::size_t>(bar->Count()));
    for (int i = 0; i < bar->Count(); ++i)
        all[static_cast<std::size_t>(i)] = i;

    // None open: every title goes; clearing brings them all back.
    QTest::mouseClick(only, Qt::LeftButton);
    QVERIFY(visibleTitles().empty());
    QTest::mouseClick(only, Qt::LeftButton);
    QCOMPARE(visibleTitles(), all);

    // Open ones stay, their frames with them; a title opened and closed again goes.
    bar->SetOpen(0, true);
    bar->SetOpen(2, true);
    bar->SetOpen(1, true);
    // Title 1 has been opened and closed again; the filter must still treat it as closed.
    bar->SetOpen(1, false);
    QTest::mouseClick(only, Qt::LeftButton);
    QCOMPARE(visibleTitles(), (std::vector<int>{0, 2}));
    QVERIFY(bar->Frame(2)->isVisibleTo(browser));
    // Title 2 starts right below frame 0, so the hidden title 1 leaves no gap.
    QCOMPARE(bar->Frame(0)->geometry().bottom() + 1, bar->Title(2)->y());
    QTest::mouseClick(only, Qt::LeftButton);
    QCOMPARE(visibleTitles(), all);
    // Toggling the filter twice must leave the open states exactly as they were set.
    QVERIFY(bar->IsOpen(0) && bar->IsOpen(2) && !bar->IsOpen(1));
}

// Fills a standalone summary with an empty list. The list keeps a height of 4, so the frame is 55
// + 4 + 5 = 64. The price shows formatted zero and stays visible.
void TAllResultsTest::emptyComponentsList() {
    TSampleEngine sample(true);
    QVERIFY(sample.Started);
    QVERIFY(sample.Search(3, 30));
    // The bill of materials always has the cabinet; an empty list comes only from damaged data.
    TFrameSummary summary(*sample.context);
    summary.Fill(0, {});
    auto* list = Child<QTreeWidget>(&summary, "ListView");
    QCOMPARE(list->topLevelItemCount(), 0);
    QCOMPARE(list->height(), 4);
    QCOMPARE(summary.height(), 55 + 4 + 5);
    QCOMPARE(Child<QLabel>(&summary, "lblPriceValue")->text(),
             QString::fromStdString(FormatMoney(sample.engine.Setup, Currency())));
    QVERIFY(Child<QLabel>(&summary, "lblPriceValue")->isVisibleTo(&summary));
}

// Select closes with -2 and leaves index 2 selected. Change parameters closes with -1. Cancel and
// Escape both close with 8.
void TAllResultsTest::exitValues_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("exitValue");
    QTest::addColumn<int>("selectedIndex");
    QTest::newRow("select") << "select" << -2 << 2;
    QTest::newRow("change parameters") << "ButtonOk" << -1 << -1;
    QTest::newRow("cancel") << "ButtonCancel" << 8 << -1;
    QTest::newRow("escape") << "escape" << 8 << -1;
}

void TAllResultsTest::exitValues() {
    QFETCH(QString, action);
    QFETCH(int, exitValue);
    QFETCH(int, selectedIndex);
    TSampleEngine sample(true);
    QVERIFY(sample.Started);
    QVERIFY(sample.Search(3, 30));
    sample.engine.Setup.NewConfiguration = true;
    auto* browser = new TFrmAllResults(*sample.context, &sample.container);
    QPointer<TFrmAllResults> alive(browser);
    QSignalSpy closed(browser, &TFrmAllResults::closed);
    sample.window.show();
    QApplication::setActiveWindow(&sample.window);
    // Activation is asynchronous, so the test waits until the first title holds the focus before
    // sending keys.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(browser->FrameBar()->Title(0)));

    if (action == QLatin1String("select")) {
        // From the keyboard: Enter opens the title, Tab leads into its frame, Enter selects.
        QWidget* title = browser->FrameBar()->Title(2);
        title->setFocus();
        QTest::keyClick(title, Qt::Key_Return);
        QVERIFY(browser->FrameBar()->IsOpen(2));
        QTest::keyClick(title, Qt::Key_Tab);
        auto* summary = qobject_cast<TFrameSummary*>(browser->FrameBar()->Frame(2));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(summary->SelectButton()));
        QTest::keyClick(summary->SelectButton(), Qt::Key_Return);
    } else if (action == QLatin1String("escape")) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    } else {
        // The row's action string doubles as the object name of the button to click.
        QTest::mouseClick(Child<QPushButton>(browser, action.toLatin1().constData()), Qt::LeftButton);
    }
    QCOMPARE(closed.size(), 1);
    QCOMPARE(closed[0][0].toInt(), exitValue);
    if (selectedIndex >= 0)
        QCOMPARE(browser->SelectedIndex(), selectedIndex);
    QCOMPARE(sample.engine.Setup.NewConfiguration, exitValue != -1);
    QTRY_VERIFY(alive.isNull());
}

// The host window's caption is set before the browser is built and changed again while it is open.
// Cancel must put back the caption from construction time.
void TAllResultsTest::captionPutBackAndHostShown() {
    TSampleEngine sample(true);
    QVERIFY(sample.Started);
    QVERIFY(sample.Search(3, 30));
    sample.window.setWindowTitle(QStringLiteral("Mirelta"));
    auto* browser = new TFrmAllResults(*sample.context, &sample.container);
    sample.window.show();
    // Waits until the sample engine has recorded exactly the one expected call pair.
    QTRY_COMPARE(TSampleEngine::Calls(), (std::vector<std::pair<int, int>>{{0, 1}}));
    auto* ok = Child<QPushButton>(browser, "ButtonOk");
    auto* cancel = Child<QPushButton>(browser, "ButtonCancel");
    QCOMPARE(ok->width(), 250);
    // Cancel starts 5 pixels to the right of the 250-pixel-wide OK button.
    QCOMPARE(ok->geometry().right() + 1 + 5, cancel->x());
    AssignMnemonics(browser->window()); // as the launcher's window does
    QCOMPARE(MnemonicFree(ok->text()), QStringLiteral("Change parameters"));
    QCOMPARE(MnemonicFree(cancel->text()), QStringLiteral("Cancel"));

    sample.window.setWindowTitle(QStringLiteral("Something else"));
    QTest::mouseClick(cancel, Qt::LeftButton);
    QCOMPARE(sample.window.windowTitle(), QStringLiteral("Mirelta"));
}

// A negative entry unticks that index, so 0 can never be taken back. Compare is enabled only for
// two to six ticks; for example, ticking 1, 2, 3 and removing 2 leaves two ticks, which enables
// it.
void TAllResultsTest::ticksEnableCompare_data() {
    QTest::addColumn<QList<int>>("ticked");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("none") << QList<int>{} << false;
    QTest::newRow("one") << QList<int>{2} << false;
    QTest::newRow("two") << QList<int>{0, 2} << true;
    QTest::newRow("six") << QList<int>{0, 1, 2, 3, 4, 5} << true;
    QTest::newRow("seven") << QList<int>{0, 1, 2, 3, 4, 5, 6} << false;
    QTest::newRow("three, one taken back") << QList<int>{1, 2, 3, -2} << true;
    QTest::newRow("two, one taken back") << QList<int>{1, 2, -2} << false;
}

void TAllResultsTest::ticksEnableCompare() {
    QFETCH(QList<int>, ticked);
    QFETCH(bool, enabled);
    TSampleEngine sample(true);
    QVERIFY(sample.Started);
    QVERIFY(sample.Search(3, 30));
    // The "seven" row needs at least seven ticks to click.
    QVERIFY(sample.engine.Results->size() >= 7);
    auto* browser = new TFrmAllResults(*sample.context, &sample.container);
    // Sizing and waiting for exposure ensures the layout is done before the geometry checks.
    sample.window.resize(800, 600);
    sample.container.resize(800, 600);
    sample.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sample.window));
    auto* compare = Child<QPushButton>(browser, "btnCompare");
    // Compare sits on the command bar between the switch and Change parameters.
    const QRect ok = Child<QPushButton>(browser, "ButtonOk")->geometry();
    QVERIFY(compare->isVisible());
    QVERIFY(compare->geometry().right() < ok.left() && compare->y() == ok.y());
    QVERIFY(compare->x() > Child<QCheckBox>(browser, "chkShowOnlyOpened")->geometry().right());
    // A tick sits on its title's right end and reads by itself; clicking it does not open the title.
    QCheckBox* first = browser->Tick(0);
    QVERIFY(first && first->isVisible());
    const QWidget* title = browser->FrameBar()->Title(0);
    // The tick is a sibling of the title, inside its rectangle and in its right half, with its own
    // accessible name.
    QCOMPARE(first->parentWidget(), title->parentWidget());
    QVERIFY(title->geometry().contains(first->geometry()));
    QVERIFY(first->x() > title->x() + title->width() / 2);
    QVERIFY(!first->accessibleName().isEmpty());

    std::vector<std::size_t> expected;
    for (const int index : ticked) {
        // A negative index takes the tick of that configuration back.
        QTest::mouseClick(browser->Tick(std::abs(index)), Qt::LeftButton);
        if (index >= 0)
            expected.push_back(static_cast<std::size_t>(index));
        else
            expected.erase(std::find(expected.begin(), expected.end(), static_cast<std::size_t>(-index)));
    }
    // Even after ticking title 0, the title must still be closed.
    QVERIFY(!browser->FrameBar()->IsOpen(0));
    QCOMPARE(browser->TickedIndices(), expected);
    QCOMPARE(compare->isEnabled(), enabled);
    // A disabled Compare says what it waits for.
    QCOMPARE(compare->toolTip().isEmpty(), enabled);

    // Created after the ticks, so only the Compare click is recorded. value(0) yields an empty
    // entry when nothing was emitted.
    QSignalSpy closed(browser, &TFrmAllResults::closed);
    QTest::mouseClick(compare, Qt::LeftButton);
    if (enabled)
        QCOMPARE(closed.value(0).value(0).toInt(), static_cast<int>(TFrmAllResults::evCompare));
    else
        QVERIFY(closed.isEmpty());
}

// Creates the QApplication and runs every test slot. The .moc include is needed because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(TAllResultsTest)
#include "AllResultsTest.moc"
