// The result preview and the flow of the engine's dialogs, on searches of the sample installation.

#include "SampleEngine.h"
#include "base/BuildConstants.h"
#include "core/Batteries.h"
#include "core/CandidateSearch.h"
#include "core/PreviewRules.h"
#include "core/TechnicalData.h"
#include "interface/Engine.h"
#include "interface/Selectors.h"
#include "results/FramePreview.h"
#include "results/ResultsFlow.h"
#include "results/dlgAllResults.h"
#include "results/dlgCustomizeResult.h"
#include "results/dlgPreviewResults.h"
#include "skin/EngineForm.h"
#include "skin/FrameBar.h"
#include "wizards/MessageBoxes.h"
#include "wizards/dlgWizardBase.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <numeric>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace kvx;
using namespace kvx::testing;

namespace {

// A search wizard as the flow sees one: it ends with an exit value and deletes itself.
class TStandInWizard : public QWidget {
    Q_OBJECT

public:
    // Stands in for a wizard returned by the flow's factory. The object name lets
    // flowAroundCustomisation identify it, and WA_DeleteOnClose makes close() schedule its
    // deletion, so a finished wizard lingers until events run.
    explicit TStandInWizard(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("TStandInWizard"));
        setAttribute(Qt::WA_DeleteOnClose);
    }
    // Stores the exit value before closing, because closeEvent reports whatever exitValue_ holds
    // at that moment.
    void Finish(int exitValue) {
        exitValue_ = exitValue;
        close();
    }

signals:
    void closed(int exitValue);

protected:
    // The base handler accepts the close; the signal is emitted afterwards while the widget still
    // exists, since the deletion waits for the event loop.
    void closeEvent(QCloseEvent* event) override {
        QWidget::closeEvent(event);
        emit closed(exitValue_);
    }

private:
    // A close that did not go through Finish reports 8, the same value the tests pass to Finish to
    // cancel back to the results.
    int exitValue_ = 8;
};

} // namespace

// The slots run one after another as separate tests, and each builds its own TSampleEngine, so
// none depends on another's results.
class TPreviewTest : public QObject {
    Q_OBJECT

private slots:
    void panelsSpreadEvenly_data();
    void panelsSpreadEvenly();
    void lowerToMinimumAndReset();
    void lookAlikesSayWhatSetsThemApart();
    void oneKitLessIsWhatASearchOffers_data();
    void oneKitLessIsWhatASearchOffers();
    void extraChargersAskBeforeLowering_data();
    void extraChargersAskBeforeLowering();
    void hiddenPricesHideBothPriceLines_data();
    void hiddenPricesHideBothPriceLines();
    void debugCaptionAndDisplay();
    void flow();
    void flowAroundCustomisation_data();
    void flowAroundCustomisation();
    void flowOfTheAdvancedAndRuntimeSelectors();
    void flowDeletesOpenDialogs();
    void failedSearchKeepsTheResults();
};

// Left edges in the preview for one to three configurations. Three keep the designed places 10,
// 316 and 622, one sits at the middle place 316, and two are spread out at 112 and 520.
void TPreviewTest::panelsSpreadEvenly_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("lefts");
    QTest::newRow("one, centred") << 1 << QList<int>{316};
    QTest::newRow("two") << 2 << QList<int>{112, 520};
    QTest::newRow("three, designed places") << 3 << QList<int>{10, 316, 622};
}

void TPreviewTest::panelsSpreadEvenly() {
    QFETCH(int, count);
    QFETCH(QList<int>, lefts);
    TSampleEngine sample;
    QVERIFY(sample.Started);
    QVERIFY(sample.Search(3, 10));
    QCOMPARE(sample.engine.Results->size(), std::size_t{3});
    // Cutting the result list to `count` before the preview is built makes it show that many
    // configurations. All three panels still exist, and the ones past `count` must be hidden.
    sample.engine.Results->resize(static_cast<std::size_t>(count));

    TFrmPreviewResults preview(*sample.context);
    for (int i = 0; i < 3; ++i) {
        TFrmPreview* panel = preview.Panel(i);
        QCOMPARE(panel->isVisibleTo(&preview), i < count);
        if (i < count) {
            QCOMPARE(panel->x(), lefts[i]);
            QCOMPARE(panel->y(), 10);
            QCOMPARE(Child<QLabel>(panel, "Header")->text().toStdString(),
                     (*sample.engine.Results)[i].ModelName);
        }
    }
    // One configuration leaves nothing to compare; the comparison takes the ones shown.
    QCOMPARE(Child<QPushButton>(&preview, "btnCompare")->isVisibleTo(&preview), count > 1);
    // For count 2, iota fills {0, 1}: the preview reports the indices of the panels shown, in
    // order.
    std::vector<std::size_t> shown(static_cast<std::size_t>(count));
    std::iota(shown.begin(), shown.end(), std::size_t{0});
    QCOMPARE(preview.ShownIndices(), shown);
}

void TPreviewTest::lookAlikesSayWhatSetsThemApart() {
    // 40 kVA for 30 minutes: two frames of one model, the second with long-life drawers too.
    TSampleEngine sample;
    QVERIFY(sample.Started);
    QVERIFY(sample.Search(40, 30));
    TFrmPreviewResults preview(*sample.context);
    // A panel whose distinction label is hidden counts as an empty string, which the third panel
    // must give.
    QStringList names, distinctions;
    for (int i = 0; i < 3; ++i) {
        TFrmPreview* panel = preview.Panel(i);
        names << Child<QLabel>(panel, "Header")->text();
        auto* distinction = Child<QLabel>(panel, "lblDistinction");
        distinctions << (distinction->isVisibleTo(panel) ? distinction->text() : QString());
    }
    QCOMPARE(names[0], names[1]);
    QVERIFY(names[2] != names[0]);
    QCOMPARE(distinctions,
             (QStringList{"Standard batteries", "Long-life batteries + Standard batteries", ""}));
    // The second panel's header tooltip carries its distinction too.
    QVERIFY(Child<QLabel>(preview.Panel(1), "Header")->toolTip().contains(distinctions[1]));
}

void TPreviewTest::lowerToMinimumAndReset() {
    TSampleEngine sample;
    QVERIFY(sample.Started);
    QVERIFY(sample.Search(3, 30));
    TFrmPreviewResults preview(*sample.context);
    TFrmPreview* panel = preview.Panel(0);
    auto* lower = Child<QPushButton>(panel, "btnRuntimeLower");
    auto* reset = Child<QPushButton>(panel, "btnReset");
    auto* runtime = Child<QLabel>(panel, "lblRuntime");
    // Remembered so the test can check that Reset restores the label's original text.
    const QString requested = runtime->text();
    QVERIFY(lower->isEnabled());
    QVERIFY(!reset->isEnabled());

    // Each step shows the runtime the lower line announced, until the kits are at their minimum.
    int steps = 0;
    // Capped at 50 clicks, so a Lower button that never disables fails the test instead of looping
    // forever. Before each click the announced lower runtime is read; after it, the requested
    // runtime must equal it and Reset must be enabled.
    while (lower->isEnabled() && steps < 50) {
        const std::int32_t announced = (*sample.engine.Results)[0].RuntimeData.WithoutOneKB;
        QTest::mouseClick(lower, Qt::LeftButton);
        ++steps;
        QCOMPARE((*sample.engine.Results)[0].RuntimeData.CustomRequested, announced);
        QVERIFY(reset->isEnabled());
    }
    // There must be at least one step, and the loop must end because the button disabled rather
    // than because of the cap. The lower line's runtime and price then read "Not available " with
    // the trailing space every value label here has.
    QVERIFY(steps > 0 && steps < 50);
    QCOMPARE(Child<QLabel>(panel, "lblRuntimeLower")->text(), QStringLiteral("Not available "));
    QCOMPARE(Child<QLabel>(panel, "lblPriceRuntimeLower")->text(), QStringLiteral("Not available "));
    QVERIFY(runtime->text() != requested);

    // Reset enables Lower again, restores the label and sets the requested runtime back to the 30
    // minutes searched.
    QTest::mouseClick(reset, Qt::LeftButton);
    QVERIFY(!reset->isEnabled());
    QVERIFY(lower->isEnabled());
    QCOMPARE(runtime->text(), requested);
    QCOMPARE((*sample.engine.Results)[0].RuntimeData.CustomRequested, 30);
}

// `phases` goes to Search as its fourth argument, and `lower` is the text expected on the lower
// runtime label, without its trailing space.
void TPreviewTest::oneKitLessIsWhatASearchOffers_data() {
    QTest::addColumn<int>("phases");
    QTest::addColumn<float>("va");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<QString>("lower");
    // A conventional cabinet of 2 to 4 kits holding 3, and 1 kit inside: 3 kits last 3 h.
    QTest::newRow("900 VA for 4 h") << 1 << 900.0f << 240 << QStringLiteral("3 h");
    // The only battery cabinet, holding 2 kits with a minimum of 1.
    QTest::newRow("40 kVA three-phase for 3 h") << 2 << 40000.0f << 180 << QStringLiteral("1 h 21 min");
}

// The lower line's runtime and price, and what Reduce makes of the configuration, are those of the same
// UPS found by a search for that runtime.
void TPreviewTest::oneKitLessIsWhatASearchOffers() {
    QFETCH(int, phases);
    QFETCH(float, va);
    QFETCH(int, minutes);
    QFETCH(QString, lower);
    // Debug mode keeps every configuration a search finds, not only the three best.
    TSampleEngine sample(true);
    QVERIFY(sample.Started);
    QVERIFY(sample.Search(va, minutes, 1, phases));
    std::vector<TUps>& results = *sample.engine.Results;
    // Both rows expect Structure 2 for the first result and a configuration with one kit less;
    // `left` gives that configuration's kit counts inside and outside.
    QCOMPARE(results[0].BatteryCabinets.Structure, 2);
    const std::optional<TKitsLeft> left = KitsWithOneKitLess(results[0]);
    QVERIFY(left);

    QString lowerPrice;
    std::int32_t announced = 0;
    {
        TFrmPreviewResults preview(*sample.context);
        TFrmPreview* panel = preview.Panel(0);
        announced = results[0].RuntimeData.WithoutOneKB;
        QCOMPARE(Child<QLabel>(panel, "lblRuntimeLower")->text(), lower + QLatin1Char(' '));
        lowerPrice = Child<QLabel>(panel, "lblPriceRuntimeLower")->text();
        // Clicking Lower applies the configuration with one kit less; the main price label must
        // then show what the lower line showed before the click.
        QTest::mouseClick(Child<QPushButton>(panel, "btnRuntimeLower"), Qt::LeftButton);
        QCOMPARE(Child<QLabel>(panel, "lblPrice")->text(), lowerPrice);
    }
    // A copy kept apart from the list that the search below runs over.
    const TUps reduced = results[0];
    // The click made the announced lower runtime the configuration's own and left the kit counts
    // that KitsWithOneKitLess gave.
    QCOMPARE(reduced.RuntimeData.WithNeededKB, announced);
    QCOMPARE(reduced.InverterCabinet.BatteryKits.Quantity, static_cast<std::int32_t>(left->Inside));
    QCOMPARE(reduced.BatteryCabinets.BatteryKits.Quantity, static_cast<std::int32_t>(left->Outside));

    // Searches again with the announced runtime as the requested minutes, and the same power,
    // count argument and phases.
    QVERIFY(sample.Search(va, announced, 1, phases));
    // The same cabinets, modules, kit models and battery-cabinet option.
    const auto same = std::find_if(results.begin(), results.end(), [&reduced](const TUps& ups) {
        const TInverterCabinet& a = ups.InverterCabinet;
        const TInverterCabinet& b = reduced.InverterCabinet;
        return a.ID == b.ID && a.Quantity == b.Quantity && a.PM_Installed == b.PM_Installed &&
               a.BatteryKits.ID == b.BatteryKits.ID &&
               ups.BatteryCabinets.BatteryKits.ID == reduced.BatteryCabinets.BatteryKits.ID &&
               ups.BatteryCabinets.IdList == reduced.BatteryCabinets.IdList;
    });
    QVERIFY(same != results.end());
    QCOMPARE(same->InverterCabinet.BatteryKits.Quantity, reduced.InverterCabinet.BatteryKits.Quantity);
    QCOMPARE(same->BatteryCabinets.BatteryKits.Quantity, reduced.BatteryCabinets.BatteryKits.Quantity);
    QCOMPARE(same->BatteryCabinets.TotalQuantity, reduced.BatteryCabinets.TotalQuantity);
    QCOMPARE(same->RefPrice, reduced.RefPrice);
    // `found` is a copy because BuildPreviewData takes a non-const reference. Its price, formatted
    // with a trailing space, must equal the lower line's price read before the click.
    const TResultContext context{sample.context->Data, sample.context->Prices, sample.engine.Setup,
                                 sample.engine.SearchParameters, sample.engine.Languages};
    TUps found = *same;
    TDataForPreview data;
    BuildPreviewData(found, data, context);
    QCOMPARE(QString::fromStdString(FormatMoney(sample.engine.Setup, data.cPrice)) + QLatin1Char(' '),
             lowerPrice);
}

void TPreviewTest::extraChargersAskBeforeLowering_data() {
    QTest::addColumn<bool>("answer");
    QTest::newRow("declined") << false;
    QTest::newRow("confirmed") << true;
}

void TPreviewTest::extraChargersAskBeforeLowering() {
    QFETCH(bool, answer);
    TSampleEngine sample;
    QVERIFY(sample.Started);
    QVERIFY(sample.Search(3, 30));
    TUps& ups = (*sample.engine.Results)[0];
    // Gives the first configuration an extra charger before the preview reads it, which makes
    // Lower ask before it acts.
    ups.InverterCabinet.ExtraChargers.Quantity = 1;
    TFrmPreviewResults preview(*sample.context);
    // Copied after the preview is built, so a declined question must leave the whole configuration
    // equal to this copy.
    const TUps before = ups;
    TRecordingBoxes boxes;
    boxes.Answer = answer;
    QTest::mouseClick(Child<QPushButton>(preview.Panel(0), "btnRuntimeLower"), Qt::LeftButton);
    // Exactly one warning question whose text starts as expected. Confirming applies the lower
    // runtime; declining changes nothing.
    QCOMPARE(boxes.Shown.size(), std::size_t{1});
    QCOMPARE(boxes.Shown[0].first, TMessageBoxKind::mbWarningQuestion);
    QVERIFY(boxes.Shown[0].second.startsWith(QStringLiteral("Reducing the runtime")));
    if (answer)
        QCOMPARE(ups.RuntimeData.CustomRequested, before.RuntimeData.WithoutOneKB);
    else
        QVERIFY(ups == before);
}

void TPreviewTest::hiddenPricesHideBothPriceLines_data() {
    QTest::addColumn<bool>("hidden");
    QTest::newRow("shown") << false;
    QTest::newRow("hidden by the search") << true;
}

void TPreviewTest::hiddenPricesHideBothPriceLines() {
    QFETCH(bool, hidden);
    TSampleEngine sample;
    QVERIFY(sample.Started);
    QVERIFY(sample.Search(3, 30));
    // The first configuration can be lowered, so the lower price line exists and its hiding can be
    // checked.
    QVERIFY(CanLowerRuntime((*sample.engine.Results)[0]));
    sample.engine.SearchParameters.ForceHiddenPrices = hidden;
    // Built after ForceHiddenPrices is set. All four price labels, caption and value for both the
    // main and the lower line, must follow that setting.
    TFrmPreviewResults preview(*sample.context);
    for (const char* name : {"lblTxtPrice", "lblPrice", "lblTxtPriceRuntimeLower", "lblPriceRuntimeLower"})
        QCOMPARE(Child<QLabel>(preview.Panel(0), name)->isVisibleTo(&preview), !hidden);
    if (!hidden) {
        // The lower line costs what the configuration with one kit less costs.
        TUps& ups = (*sample.engine.Results)[0];
        const TResultContext result{sample.context->Data, sample.context->Prices, sample.engine.Setup,
                                    sample.engine.SearchParameters, sample.engine.Languages};
        // PriceWithOneKitLess computes the lower price on its own. It must be positive, match the
        // label with its trailing space and differ from the main price.
        const Currency lowerPrice = PriceWithOneKitLess(ups, result);
        QVERIFY(lowerPrice.ToDouble() > 0);
        QCOMPARE(Child<QLabel>(preview.Panel(0), "lblPriceRuntimeLower")->text(),
                 QString::fromStdString(FormatMoney(sample.engine.Setup, lowerPrice)) + QLatin1Char(' '));
        QVERIFY(Child<QLabel>(preview.Panel(0), "lblPriceRuntimeLower")->text() !=
                Child<QLabel>(preview.Panel(0), "lblPrice")->text());
    }
}

void TPreviewTest::debugCaptionAndDisplay() {
    TSampleEngine sample(true);
    QVERIFY(sample.Started);
    QVERIFY(sample.Search(3, 10));
    // Parented to the container; `alive` shows when closing the preview deletes it.
    auto* preview = new TFrmPreviewResults(*sample.context, &sample.container);
    QPointer<TFrmPreviewResults> alive(preview);
    sample.window.show();
    // Made active so that QApplication::focusWidget reports the preview's focus.
    QApplication::setActiveWindow(&sample.window);
    QVERIFY(preview->windowTitle() == QStringLiteral("Proposed solutions"));
    // First the plain title, then, once QTRY_VERIFY has let events run, the debug timing suffix
    // ending in " mS)".
    QTRY_VERIFY(preview->windowTitle().startsWith(QStringLiteral("Proposed solutions  (about ")));
    QVERIFY(preview->windowTitle().endsWith(QStringLiteral(" mS)")));
    QCOMPARE(TSampleEngine::Calls(), (std::vector<std::pair<int, int>>{{0, 1}}));
    // The first configuration's button has the focus; Tab goes on to the next panel's buttons.
    QCOMPARE(QApplication::focusWidget(), preview->Panel(0)->SelectButton());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(preview->Panel(1)->isAncestorOf(QApplication::focusWidget()));
    // Escape closes the preview. Its deletion is deferred, so QTRY_VERIFY processes events until
    // the pointer goes null.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(alive.isNull());
}

void TPreviewTest::flow() {
    TSampleEngine sample;
    QVERIFY(sample.Started);
    QVERIFY(sample.Search(3, 30));
    TEngineContext& context = *sample.context;
    int wizards = 0;
    TResultsFlow flow(context, [&wizards](TEngineContext& c, TResultsFlow::TWizardStep) -> QWidget* {
        ++wizards;
        auto* wizard = new TStandInWizard(c.Host.Container);
        return wizard;
    });
    // Both helpers return null when the current dialog is of the other kind, so each check also
    // tells which dialog the flow shows.
    const auto wizard = [&flow] {
        return qobject_cast<TStandInWizard*>(flow.CurrentDialog());
    };
    const auto preview = [&flow] {
        return qobject_cast<TFrmPreviewResults*>(flow.CurrentDialog());
    };

    // Set so the test can see a change of parameters clear it.
    sample.engine.Setup.NewConfiguration = true;
    QVERIFY(flow.Start());
    QVERIFY(wizard());
    // Exit value 0 finishes the wizard, and the flow then shows the preview in the container.
    wizard()->Finish(0);
    QVERIFY(preview());
    QCOMPARE(preview()->parentWidget(), &sample.container);
    QVERIFY(Child<QPushButton>(preview(), "btnChangeParams")->isVisibleTo(preview()));

    // Change parameters: the wizard again, told that the selection goes on.
    QTest::mouseClick(Child<QPushButton>(preview(), "btnChangeParams"), Qt::LeftButton);
    QVERIFY(wizard());
    QCOMPARE(wizards, 2);
    QVERIFY(!sample.engine.Setup.NewConfiguration);
    // Cancelling that wizard goes back to the results, which the preview shows as the list holds them.
    QVERIFY(ChangeRuntime((*sample.engine.Results)[0], TRuntimeChange::rcLower,
                          sample.engine.SearchParameters, *sample.engine.Ups));
    wizard()->Finish(8);
    QVERIFY(preview());
    QVERIFY(Child<QPushButton>(preview()->Panel(0), "btnReset")->isEnabled());
    QVERIFY(!Child<QPushButton>(preview()->Panel(1), "btnReset")->isEnabled());

    // Select (Enter on a panel's button) opens that configuration for customisation; Cancel comes back to a
    // new preview.
    TSampleEngine::Calls().clear();
    // `first` is the preview that Select leaves; Cancel in the customisation must build a
    // different one.
    QPointer<QWidget> first(preview());
    QTest::keyClick(Child<QPushButton>(preview()->Panel(1), "btnSelect"), Qt::Key_Return);
    auto* customize = qobject_cast<TFrmCustomizeResult*>(flow.CurrentDialog());
    QVERIFY(customize);
    QCOMPARE(customize->UpsToCustomize(), &(*sample.engine.Results)[1]);
    QTest::mouseClick(Child<QPushButton>(customize, "ButtonCancel"), Qt::LeftButton);
    QVERIFY(preview());
    QVERIFY(preview() != first.data());

    // Close leaves the engine; the closed dialogs are gone once the events ran.
    QTest::mouseClick(Child<QPushButton>(preview(), "ButtonCancel"), Qt::LeftButton);
    // Close leaves no current dialog and ends with the call {1, 0}. The first preview goes only
    // once events have run, and no preview is left in the container.
    QVERIFY(!flow.CurrentDialog());
    QCOMPARE(TSampleEngine::Calls().back(), (std::pair<int, int>{1, 0}));
    QTRY_VERIFY(first.isNull());
    QVERIFY(sample.container.findChildren<TFrmPreviewResults*>().isEmpty());
}

// `type` holds the TConfigurationType as an int and is cast back in the test.
void TPreviewTest::flowAroundCustomisation_data() {
    QTest::addColumn<bool>("debugMode");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("next"); // the dialog after the customisation; empty: the host's welcome view
    QTest::newRow("base, OK: preview") << false << int(ctBase) << true << "TFrmPreviewResults";
    QTest::newRow("base, Cancel: preview") << false << int(ctBase) << false << "TFrmPreviewResults";
    QTest::newRow("debug base, OK: browser") << true << int(ctBase) << true << "TFrmAllResults";
    QTest::newRow("debug base, Cancel: browser") << true << int(ctBase) << false << "TFrmAllResults";
    QTest::newRow("runtime, OK: wizard") << false << int(ctRuntime) << true << "TStandInWizard";
    QTest::newRow("runtime, Cancel: welcome") << false << int(ctRuntime) << false << "";
    QTest::newRow("debug runtime, OK: wizard") << true << int(ctRuntime) << true << "TStandInWizard";
}

void TPreviewTest::flowAroundCustomisation() {
    QFETCH(bool, debugMode);
    QFETCH(int, type);
    QFETCH(bool, ok);
    QFETCH(QString, next);
    TSampleEngine sample(debugMode);
    QVERIFY(sample.Started);
    QVERIFY(sample.Search(3, 30));
    TEngineContext& context = *sample.context;
    TResultsFlow flow(context, [](TEngineContext& c, TResultsFlow::TWizardStep) -> QWidget* {
        return new TStandInWizard(c.Host.Container);
    });
    QVERIFY(flow.Start());
    // The first wizard's exit value 0 runs the search.
    qobject_cast<TStandInWizard*>(flow.CurrentDialog())->Finish(0);

    // The search ends in the browser in debug mode and in the preview otherwise; both select the second
    // configuration.
    std::vector<TUps>& results = *sample.engine.Results;
    QVERIFY(results.size() > 1);
    if (debugMode) {
        auto* browser = qobject_cast<TFrmAllResults*>(flow.CurrentDialog());
        QVERIFY(browser);
        // The second frame is opened first so that its Select button can be clicked.
        browser->FrameBar()->SetOpen(1, true);
        QTest::mouseClick(Child<QPushButton>(browser->FrameBar()->Frame(1), "btnSelect"), Qt::LeftButton);
    } else {
        auto* preview = qobject_cast<TFrmPreviewResults*>(flow.CurrentDialog());
        QVERIFY(preview);
        QTest::mouseClick(Child<QPushButton>(preview->Panel(1), "btnSelect"), Qt::LeftButton);
    }
    auto* customize = qobject_cast<TFrmCustomizeResult*>(flow.CurrentDialog());
    QVERIFY(customize);
    QCOMPARE(customize->UpsToCustomize(), &results[1]);
    // Waits until the customisation has filled its component rows before OK or Cancel is clicked.
    QTRY_VERIFY(!customize->ComponentRows().empty());

    // The configuration type only matters from here on: it decides where the customisation leads.
    sample.engine.Setup.ConfigurationType = static_cast<TConfigurationType>(type);
    // NewConfiguration is set to true and the calls are cleared, so the checks below see only what
    // OK or Cancel changed.
    sample.engine.Setup.NewConfiguration = true;
    TSampleEngine::Calls().clear();
    QTest::mouseClick(Child<QPushButton>(customize, ok ? "ButtonOk" : "ButtonCancel"), Qt::LeftButton);
    QWidget* shown = flow.CurrentDialog();
    // An empty `next` means the flow ends: there is no current dialog and the last call is {1, 0}.
    if (next.isEmpty()) {
        QVERIFY(!shown);
        QCOMPARE(TSampleEngine::Calls().back(), (std::pair<int, int>{1, 0}));
        return;
    }
    QVERIFY(shown);
    QCOMPARE(shown->objectName(), next);
    QCOMPARE(shown->parentWidget(), &sample.container);
    // Only the runtime selector's OK goes on with the same configuration.
    QCOMPARE(sample.engine.Setup.NewConfiguration, !(type == ctRuntime && ok));
}

void TPreviewTest::flowOfTheAdvancedAndRuntimeSelectors() {
    TSampleEngine sample;
    QVERIFY(sample.Started);
    QVERIFY(sample.Search(3, 30));
    TEngineContext& context = *sample.context;
    std::vector<TResultsFlow::TWizardStep> asked;
    // Records each step the flow asks for, in order.
    TResultsFlow flow(context, [&asked](TEngineContext& c, TResultsFlow::TWizardStep step) -> QWidget* {
        asked.push_back(step);
        return new TStandInWizard(c.Host.Container);
    });
    const auto finish = [&flow](int exitValue) {
        qobject_cast<TStandInWizard*>(flow.CurrentDialog())->Finish(exitValue);
    };
    using S = TResultsFlow::TWizardStep;

    // Advanced: the device list leads to the search wizard, whose Back on its first page returns to it.
    sample.engine.Setup.ConfigurationType = ctAdvanced;
    sample.engine.Setup.NewConfiguration = true;
    QVERIFY(flow.Start());
    // Exit 0 from the device list asks for the search wizard. Exit -5 from the search wizard
    // returns to the device list, and exit 0 twice more reaches the search and then the preview.
    finish(0);
    finish(-5);
    finish(0);
    QCOMPARE(asked, (std::vector<S>{S::wsFirst, S::wsSearch, S::wsFirst, S::wsSearch}));
    finish(0);
    QVERIFY(qobject_cast<TFrmPreviewResults*>(flow.CurrentDialog()));
    // Changing the parameters starts again at the device list; cancelling it returns to the results.
    QTest::mouseClick(Child<QPushButton>(flow.CurrentDialog(), "btnChangeParams"), Qt::LeftButton);
    QCOMPARE(asked.back(), S::wsFirst);
    // Exit 8 cancels the device list and returns to a preview.
    finish(8);
    QVERIFY(qobject_cast<TFrmPreviewResults*>(flow.CurrentDialog()));

    // Runtime: the search's one configuration goes straight to its customisation.
    sample.engine.Setup.ConfigurationType = ctRuntime;
    // No preview comes in between; the customisation opens on the first result.
    QTest::mouseClick(Child<QPushButton>(flow.CurrentDialog(), "btnChangeParams"), Qt::LeftButton);
    finish(0);
    auto* customize = qobject_cast<TFrmCustomizeResult*>(flow.CurrentDialog());
    QVERIFY(customize);
    QCOMPARE(customize->UpsToCustomize(), &sample.engine.Results->front());
}

void TPreviewTest::flowDeletesOpenDialogs() {
    TSampleEngine sample;
    QVERIFY(sample.Started);
    QVERIFY(sample.Search(3, 10));
    QPointer<QWidget> open;
    QPointer<QWidget> closing;
    {
        // The flow lives only in this block, so the checks after it see the effect of its
        // destruction without any events having run.
        TResultsFlow flow(*sample.context, [](TEngineContext& c, TResultsFlow::TWizardStep) -> QWidget* {
            return new TStandInWizard(c.Host.Container);
        });
        QVERIFY(flow.Start());
        // `closing` is the wizard being finished, whose deletion WA_DeleteOnClose defers; `open`
        // is the preview shown after it.
        closing = flow.CurrentDialog();
        static_cast<TStandInWizard*>(flow.CurrentDialog())->Finish(0);
        open = flow.CurrentDialog();
        QVERIFY(open && closing);
    }
    // Neither the open preview nor the wizard waiting for its deferred deletion is left.
    QVERIFY(open.isNull());
    QVERIFY(closing.isNull());
}

// The path through the real base wizard: a change of parameters whose search finds nothing, then
// Cancel, comes back to the results as they were, customisations included.
void TPreviewTest::failedSearchKeepsTheResults() {
    TSampleEngine sample;
    QVERIFY(sample.Started);
    TRecordingBoxes boxes;
    sample.engine.Setup.ConfigurationType = ctBase;
    sample.engine.Setup.NewConfiguration = true;
    sample.engine.Setup.ShowWizard = true;
    // Fills in search parameters for the real wizard, since no search ran before Start.
    InitSearchParameters(sample.engine.SearchParameters, *sample.engine.Ups);
    // For every step, the factory builds the real base wizard in the host.
    TResultsFlow flow(*sample.context, [](TEngineContext& c, TResultsFlow::TWizardStep) -> QWidget* {
        TFrmWizardBase* wizard = nullptr;
        return CreateEngineForm(wizard, c.Host, true, false, c, nullptr);
    });
    const auto wizard = [&flow] {
        return qobject_cast<TFrmWizardBase*>(flow.CurrentDialog());
    };
    const auto preview = [&flow] {
        return qobject_cast<TFrmPreviewResults*>(flow.CurrentDialog());
    };
    // QAbstractButton::click emits the button's signals as a user's click would, option buttons
    // included.
    const auto click = [&flow](const char* name) {
        Child<QAbstractButton>(flow.CurrentDialog(), name)->click();
    };
    const auto runtime = [&flow](int hours, int minutes) {
        Child<QSpinBox>(flow.CurrentDialog(), "edtRuntimeHours")->setValue(hours);
        Child<QSpinBox>(flow.CurrentDialog(), "edtRuntimeMinutes")->setValue(minutes);
    };
    sample.window.show();
    QVERIFY(flow.Start());
    QVERIFY(wizard());
    // Lets the wizard finish setting up before its options are clicked.
    QApplication::processEvents();
    click("optInSinglePhase");
    click("optOutSinglePhase");
    // Single phase in and out, then Next to the second page, where 10 kVA and 20 minutes are
    // entered and Next runs the search.
    click("ButtonNext");
    QCOMPARE(wizard()->CurrentPage(), 1);
    Child<QSpinBox>(wizard(), "edtPowerValue")->setValue(10);
    click("opt_kVA");
    runtime(0, 20);
    click("ButtonNext");
    QVERIFY(preview());

    // Customised: the second configuration one kit lower, the first with an accessory.
    std::vector<TUps>& results = *sample.engine.Results;
    QCOMPARE(results.size(), std::size_t{3});
    // Lowering the second configuration drops its requested runtime below the 20 minutes searched.
    // The first configuration gets one of its hardware accessories, which must exist.
    QTest::mouseClick(Child<QPushButton>(preview()->Panel(1), "btnRuntimeLower"), Qt::LeftButton);
    QVERIFY(results[1].RuntimeData.CustomRequested < 20);
    QVERIFY(!results[0].Accessories.Hardware.empty());
    results[0].Accessories.Hardware[0].Quantity = 1;
    // Snapshots of the customised results and of the parameters that found them.
    const std::vector<TUps> before = results;
    const TSearchParameters searched = sample.engine.SearchParameters;

    click("btnChangeParams");
    QVERIFY(wizard());
    QApplication::processEvents();
    // A change of parameters reopens the wizard on its second page.
    QCOMPARE(wizard()->CurrentPage(), 1);
    // 19 h 59 min is a runtime for which the sample search finds nothing. Next then shows exactly
    // one box with the IDS_MESSAGES_03 text and stays in the wizard, leaving results and
    // parameters untouched.
    runtime(19, 59);
    boxes.Shown.clear();
    click("ButtonNext");
    QCOMPARE(boxes.Shown.size(), std::size_t{1});
    QCOMPARE(boxes.Shown[0].second.toStdString(), sample.engine.Languages.GetTranslation("IDS_MESSAGES_03"));
    QVERIFY(wizard());
    QVERIFY(results == before);
    QVERIFY(sample.engine.SearchParameters == searched);

    // Cancel returns to a preview of the unchanged results: all three panels shown, and Reset
    // enabled only where the runtime was lowered, not where an accessory was added.
    click("ButtonCancel");
    QVERIFY(preview());
    QVERIFY(results == before);
    for (int i = 0; i < 3; ++i)
        QVERIFY(preview()->Panel(i)->isVisibleTo(preview()));
    QVERIFY(!Child<QPushButton>(preview()->Panel(0), "btnReset")->isEnabled());
    QVERIFY(Child<QPushButton>(preview()->Panel(1), "btnReset")->isEnabled());
}

// QTEST_MAIN supplies a main that creates a QApplication and runs every slot; the .moc include is
// needed for the Q_OBJECT classes declared in this .cpp file.
QTEST_MAIN(TPreviewTest)
#include "PreviewTest.moc"
