// The customisation dialog on searches of the sample installation: the working copy and what OK and
// Cancel do with it, the components list in its three looks, the option buttons, the thumbnail, the
// runtime and energy page and the grids' copy to the clipboard.

#include "SampleEngine.h"
#include "base/TextUtils.h"
#include "core/Batteries.h"
#include "core/Enumerations.h"
#include "core/MoneyTexts.h"
#include "core/RuntimeEnergy.h"
#include "core/RuntimeEnergyTable.h"
#include "core/TechnicalData.h"
#include "report/ComponentLists.h"
#include "results/CheckGrid.h"
#include "results/CustomizeGrids.h"
#include "results/RuntimeChartView.h"
#include "results/dlgAccessories.h"
#include "results/dlgBatteryChargers.h"
#include "results/dlgCustomizeResult.h"
#include "results/dlgZoom.h"
#include "skin/MireltaComponents.h"
#include "skin/TableDrawing.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

using namespace kvx;
using namespace kvx::testing;

namespace {

// A search whose first configuration can take extra chargers and whose second cannot.
constexpr float kChargersKva = 6;
// Used with kChargersKva in every search that needs entry 0 to take extra chargers and entry 1 to
// take none. optionButtons relies on both entries.
constexpr int kChargersMinutes = 240;

// An open dialog on a results entry and how it ended.
struct TOpenDialog {
    // The QPointer turns null once the dialog deletes itself after closing, so
    // okWritesBackCancelDrops can wait for that with QTRY_VERIFY.
    QPointer<TFrmCustomizeResult> Form;
    // -100 means no closed signal has arrived yet. The tests expect 0 after OK or Enter and 8
    // after Cancel or Escape.
    int ExitValue = -100;
    // Set to true only by the closed-signal handler that Open connects.
    bool Closed = false;
};

// Opens the dialog on results entry `index` with the engine's search parameters (changed by `adjust`)
// and lets it load at its first idle moment.
std::unique_ptr<TOpenDialog> Open(
    TSampleEngine& sample, std::size_t index,
    const std::function<void(TSearchParameters&)>& adjust = [](TSearchParameters&) {}) {
    // Kept on the heap so the raw pointer captured by the closed-signal lambda still points at the
    // same object after the unique_ptr is returned.
    auto open = std::make_unique<TOpenDialog>();
    // Created without a parent. The test holds it only through the QPointer because the form
    // deletes itself after it closes.
    auto* form = new TFrmCustomizeResult(*sample.context);
    open->Form = form;
    // Points the dialog at the engine's own results entry. Tests compare that entry before and
    // after to see what OK and Cancel write back.
    form->SetUpsToCustomize(&(*sample.engine.Results)[index]);
    // A copy, so `adjust` changes only what this dialog sees. The engine's parameters stay as they
    // are for later opens.
    TSearchParameters parameters = sample.engine.SearchParameters;
    adjust(parameters);
    form->SetSearchParameters(parameters);
    // The lambda writes through the raw pointer. The caller must keep the returned unique_ptr
    // alive for as long as the form can still emit closed.
    QObject::connect(form, &TFrmCustomizeResult::closed, [raw = open.get()](int exitValue) {
        raw->ExitValue = exitValue;
        raw->Closed = true;
    });
    // The dialog queues its load for the first idle moment. The single processEvents pass lets
    // that load run, so callers can read rows and buttons right away.
    form->show();
    QCoreApplication::processEvents();
    return open;
}

// Runs `act` on the modal dialog of type TDialog once it is up; a dialog `act` leaves open is cancelled.
template <class TDialog>
void WhenModal(std::function<void(TDialog&)> act, bool* seen = nullptr) {
    // A zero-delay single shot fires the next time an event loop runs. That loop is the modal
    // dialog's own, started by the click that follows, so callers must call WhenModal before
    // clicking.
    QTimer::singleShot(0, [act = std::move(act), seen] {
        // Null when no modal widget is up or the modal widget is of another type. In that case
        // `seen` reports false and `act` never runs.
        auto* dialog = qobject_cast<TDialog*>(QApplication::activeModalWidget());
        if (seen)
            *seen = dialog != nullptr;
        if (!dialog)
            return;
        act(*dialog);
        // Rejecting a dialog that `act` left open ends its modal loop. The click that opened it
        // then returns and the test goes on.
        if (dialog->isVisible())
            dialog->reject();
    });
}

// Presses OK on the dialog's command panel, which these dialogs find by the object name
// pnlCommands.
void ClickOk(QWidget& dialog) {
    Child<TCommandPanelEx>(&dialog, "pnlCommands")->ButtonOk()->click();
}

// Chooses the first service of the configuration in the services dialog.
void ChooseFirstService(TFrmCustomizeResult& form) {
    // Starts false, so a services dialog that never comes up fails the QVERIFY below.
    bool seen = false;
    WhenModal<TFrmAccessories>(
        [](TFrmAccessories& dialog) {
            // Checking row 0, column 0 through the model selects the first service the dialog
            // lists, without any mouse work.
            QAbstractItemModel* rows = dialog.VstItems()->model();
            rows->setData(rows->index(0, 0), Qt::Checked, Qt::CheckStateRole);
            ClickOk(dialog);
        },
        &seen);
    // The click blocks inside the modal loop until the queued act has checked the row and pressed
    // OK.
    Child<QPushButton>(&form, "btnServices")->click();
    // QVERIFY inside a void helper returns only from the helper. A caller goes on after a failure
    // here, although the test is already marked failed.
    QVERIFY(seen);
}

// Row kinds in list order, so tests can count and locate subtotals, separators and totals by
// index.
std::vector<int> ItemTypes(const TVstComponents& rows) {
    std::vector<int> types;
    for (const TVstComponent& row : rows)
        types.push_back(row.ItemType);
    return types;
}

// The name of the picture a button shows, read from its imageName property. optionButtons compares
// it with Img_Add, Img_Ok and Img_No.
QString ImageName(const QPushButton* button) {
    return button->property("imageName").toString();
}

} // namespace

// Qt Test runs each private slot as one test function. A slot with a _data twin runs once for each
// row that twin adds, reading the row with QFETCH.
class TCustomizeTest : public QObject {
    Q_OBJECT

private slots:
    void okWritesBackCancelDrops_data();
    void okWritesBackCancelDrops();
    void componentsListLooks_data();
    void componentsListLooks();
    void emptyGroupsLeaveNoTrace();
    void namedSubtotalsAndGrandTotal();
    void reportTitleAndPriceNote();
    void optionButtons();
    void chargersDialogChangesWorkingCopy();
    void copyPutsActivePageOnClipboard();
    void thumbnailAndZoom();
    void runtimeEnergyPage();
    void runtimeCommandBar();
    void columnsFollowScrollBar();
    void subtotalCaptionCutAtWord();
    void codeColumnFitsTheLongestCode();
    void saveWritesTheChosenFiles_data();
    void saveWritesTheChosenFiles();
    void printUsesTheTemplate();
    void offerNumberIsUsedUpBySavingIt();
};

// Each row gives how the dialog is left and the exit value closed must carry. Enter on the grid
// ends as OK does, and Escape ends as Cancel does.
void TCustomizeTest::okWritesBackCancelDrops_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("exitValue");
    QTest::newRow("OK") << "ok" << 0;
    QTest::newRow("Cancel") << "cancel" << 8;
    QTest::newRow("Escape") << "escape" << 8;
    QTest::newRow("Enter on the grid") << "enter" << 0;
}

// The value of `how` selects between the OK button, the Cancel button and the Return or Escape
// key.
void TCustomizeTest::okWritesBackCancelDrops() {
    QFETCH(QString, how);
    QFETCH(int, exitValue);
    TSampleEngine sample;
    QVERIFY(sample.Started);
    // kChargersKva and kChargersMinutes give entry 0 room for extra chargers, which the second
    // change below needs.
    QVERIFY(sample.Search(kChargersKva, kChargersMinutes));
    // Copied before the dialog opens. This is what Cancel and Escape must leave in the results
    // list.
    const TUps before = (*sample.engine.Results)[0];
    auto open = Open(sample, 0);
    QVERIFY(open->Form);
    TFrmCustomizeResult& form = *open->Form;
    // Loaded at the first idle moment, which also shows the host's container.
    QVERIFY(!form.ComponentRows().empty());
    // After the load has run, the last engine call the sample records must be the pair (0, 1).
    QCOMPARE(TSampleEngine::Calls().back(), std::make_pair(0, 1));

    // Several changes: a service and the most extra chargers allowed.
    ChooseFirstService(form);
    // AllowedExtraChargers lists the charger counts the working copy may take. More than one count
    // is needed so that checking the last row of the chargers dialog changes something.
    TBatteryChargersAllowed allowed;
    AllowedExtraChargers(form.TempUps(), sample.engine.SearchParameters, sample.engine.Languages,
                         sample.engine.Setup.FormatSettings, allowed);
    QVERIFY(allowed.size() > 1);
    // Checks the dialog's last row and confirms it, adding extra chargers to the working copy on
    // top of the service.
    WhenModal<TFrmBatteryChargers>([](TFrmBatteryChargers& dialog) {
        QAbstractItemModel* rows = dialog.VstItems()->model();
        rows->setData(rows->index(rows->rowCount() - 1, 0), Qt::Checked, Qt::CheckStateRole);
        ClickOk(dialog);
    });
    Child<QPushButton>(&form, "btnChargers")->click();
    // Snapshot of the working copy after both changes. This is exactly what OK must write back.
    const TUps changed = form.TempUps();
    // Extra chargers can land on the inverter cabinet or on the battery cabinets, so a change in
    // either one counts.
    QVERIFY(changed.Accessories.Services != before.Accessories.Services);
    QVERIFY(changed.InverterCabinet.ExtraChargers != before.InverterCabinet.ExtraChargers ||
            changed.BatteryCabinets.ExtraChargers != before.BatteryCabinets.ExtraChargers);
    // Nothing reaches the results list before OK.
    QVERIFY((*sample.engine.Results)[0] == before);

    // Each branch closes the dialog before control returns, so Closed and ExitValue can be read
    // right after it.
    if (how == "ok")
        Child<TCommandPanelEx>(&form, "pnlCommands")->ButtonOk()->click();
    else if (how == "cancel")
        Child<TCommandPanelEx>(&form, "pnlCommands")->ButtonCancel()->click();
    else {
        // Shortcuts reach only the active window.
        form.activateWindow();
        // Key events go only to the active window, so the test waits until the form really is
        // active before it sends the key.
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // The key is sent to the components grid, so the grid must not keep Return or Escape from
        // reaching the dialog.
        QTest::keyClick(Child<QTreeView>(&form, "VstComponents"),
                        how == "enter" ? Qt::Key_Return : Qt::Key_Escape);
    }
    QVERIFY(open->Closed);
    QCOMPARE(open->ExitValue, exitValue);
    // An exitValue of 0 means the dialog was accepted: the entry must equal the changed copy. Any
    // other value must leave the copy taken before opening.
    QVERIFY((*sample.engine.Results)[0] == (exitValue == 0 ? changed : before));
    // The form deletes itself only later in the event loop, so QTRY_VERIFY polls until the
    // QPointer clears.
    QTRY_VERIFY(!open->Form); // it deletes itself
}

// Hidden prices win over the divide option: the third row is flat even though divideOption is
// true. descriptionWidth is the pixel width expected for column 1.
void TCustomizeTest::componentsListLooks_data() {
    QTest::addColumn<bool>("divideOption");
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<bool>("divided");
    QTest::addColumn<int>("descriptionWidth");
    QTest::addColumn<bool>("totalPanel");
    QTest::newRow("prices, flat") << false << false << false << 371 << true;
    QTest::newRow("prices, divided by category") << true << false << true << 371 << false;
    QTest::newRow("hidden prices, never divided") << true << true << false << 534 << false;
}

// The list's look depends on two things: the context's divide option and the search's
// ForceHiddenPrices flag.
void TCustomizeTest::componentsListLooks() {
    QFETCH(bool, divideOption);
    QFETCH(bool, hidden);
    QFETCH(bool, divided);
    QFETCH(int, descriptionWidth);
    QFETCH(bool, totalPanel);
    TSampleEngine sample;
    QVERIFY(sample.Started);
    // A 3 kVA, 30-minute search gives a list short enough that the grid needs no scroll bar.
    QVERIFY(sample.Search(3, 30));
    // Set on the shared context before Open, so the dialog's first load already sees it.
    sample.context->DivideItemsListByCategory = divideOption;
    auto open = Open(sample, 0, [hidden](TSearchParameters& p) { p.ForceHiddenPrices = hidden; });
    TFrmCustomizeResult& form = *open->Form;

    auto* grid = Child<QTreeView>(&form, "VstComponents");
    // Columns 3 and 4 hold price and amount, the order the clipboard copy shows. Both are hidden
    // exactly when prices are hidden.
    QCOMPARE(grid->isColumnHidden(3), hidden);
    QCOMPARE(grid->isColumnHidden(4), hidden);
    // Column 5 is the filler that takes the scroll bar's width, as columnsFollowScrollBar checks.
    QVERIFY(grid->isColumnHidden(5)); // a short list needs no scroll bar
    QCOMPARE(grid->columnWidth(1), descriptionWidth);
    // isVisibleTo(&form) judges visibility relative to the form, so the result does not depend on
    // the window being mapped on screen.
    QCOMPARE(Child<QWidget>(&form, "pnlPrice")->isVisibleTo(&form), totalPanel);

    const TVstComponents& rows = form.ComponentRows();
    QVERIFY(!rows.empty());
    // The model shows one line per component row, with no extra header or footer lines.
    QCOMPARE(grid->model()->rowCount(), static_cast<int>(rows.size()));
    const bool hasSubtotal = std::any_of(rows.begin(), rows.end(),
                                         [](const TVstComponent& r) { return r.ItemType == itSubtotal; });
    QCOMPARE(hasSubtotal, divided);
    // Without the total panel the list closes with its grand total.
    QCOMPARE(rows.back().ItemType == itGrandTotal, divided);
    for (const TVstComponent& row : rows) {
        // Only rows whose kind is itInverterCabinet or later are checked. Their price text is
        // empty exactly when prices are hidden.
        if (row.ItemType >= itInverterCabinet)
            QCOMPARE(row.Price.empty(), hidden);
    }
    if (totalPanel) {
        const QString total = Child<QLabel>(&form, "lblTotalPrice")->text();
        QVERIFY(total.size() > 1);
        // More than one character with a trailing space: a figure followed by a space, not the
        // padding alone.
        QVERIFY(total.endsWith(QLatin1Char(' ')));
    }
}

void TCustomizeTest::emptyGroupsLeaveNoTrace() {
    TSampleEngine sample;
    QVERIFY(sample.Started);
    QVERIFY(sample.Search(3, 30));
    // This test relies on the sample context dividing by category by default; componentsListLooks
    // sets that option explicitly instead.
    QVERIFY(sample.context->DivideItemsListByCategory);
    auto open = Open(sample, 0);
    TFrmCustomizeResult& form = *open->Form;
    const auto text = [&](const char* id) {
        return sample.engine.Languages.GetTranslation(id);
    };

    // Nothing chosen yet: the cabinet group, its subtotal and the grand total alone.
    std::vector<int> types = ItemTypes(form.ComponentRows());
    // No separator yet: with a single group there is nothing to separate.
    QCOMPARE(std::count(types.begin(), types.end(), int{itGroupSeparator}), 0);
    QCOMPARE(std::count(types.begin(), types.end(), int{itSubtotal}), 1);
    // Guards the size - 2 index used below.
    QVERIFY(types.size() >= 2);
    QCOMPARE(types[types.size() - 2], int{itSubtotal});
    QCOMPARE(types.back(), int{itGrandTotal});
    // The cabinet subtotal carries its own translated caption, not a generic total label.
    QCOMPARE(form.ComponentRows()[types.size() - 2].Description, text("IDS_RESULTS_56"));
    // Even with a single group, the grand total shows an amount.
    QVERIFY(!form.ComponentRows().back().Amount.empty());

    // A service: its group follows after one separator; the empty accessories group adds nothing.
    ChooseFirstService(form);
    // Read again, because OK in the services dialog rebuilt the list.
    types = ItemTypes(form.ComponentRows());
    QCOMPARE(std::count(types.begin(), types.end(), int{itGroupSeparator}), 1);
    QCOMPARE(std::count(types.begin(), types.end(), int{itSubtotal}), 2);
    // With one service, the last five rows are: cabinet subtotal, separator, service, its
    // subtotal, grand total. For example, n = 12 puts the cabinet subtotal at index 7.
    const std::size_t n = types.size();
    QVERIFY(n >= 5);
    QCOMPARE(types[n - 5], int{itSubtotal});
    QCOMPARE(types[n - 4], int{itGroupSeparator});
    QCOMPARE(types[n - 3], int{itService});
    QCOMPARE(types[n - 2], int{itSubtotal});
    QCOMPARE(types[n - 1], int{itGrandTotal});
    QCOMPARE(form.ComponentRows()[n - 2].Description, text("IDS_RESULTS_58"));
    // The grid's model must follow the rebuilt list row for row.
    QCOMPARE(Child<QTreeView>(&form, "VstComponents")->model()->rowCount(), static_cast<int>(n));
}

// The configuration of the report that showed three rows all called "Total price" and no sum: a three-phase
// 80 kVA with two network cards, a Modbus card and three services.
void TCustomizeTest::namedSubtotalsAndGrandTotal() {
    TSampleEngine sample;
    QVERIFY(sample.Started);
    QVERIFY(sample.Search(80, 15, 2, 2));
    QVERIFY(sample.context->DivideItemsListByCategory);
    // Changed in the results before Open, so the dialog's working copy starts with these
    // quantities.
    TUps& entry = (*sample.engine.Results)[0];
    // Sets the quantity of accessory `id` in `list`. If the id is absent, QVERIFY2 names it and
    // leaves only the lambda, so the totals compare below fails as well.
    const auto choose = [](TAccessoryArray& list, std::int32_t id, std::int32_t quantity) {
        const auto it =
            std::find_if(list.begin(), list.end(), [id](const TAccessory& a) { return a.ID == id; });
        QVERIFY2(it != list.end(), qPrintable(QString::number(id)));
        it->Quantity = quantity;
    };
    choose(entry.Accessories.Hardware, 101, 2); // network card
    choose(entry.Accessories.Hardware, 104, 1); // Modbus card
    // Each of these three services is chosen once.
    for (const std::int32_t service : {201, 203, 204})
        choose(entry.Accessories.Services, service, 1);
    auto open = Open(sample, 0);
    TFrmCustomizeResult& form = *open->Form;
    QCOMPARE(form.TempUps().ModelName, std::string("TESSAR 80 kVA"));
    const TSearchParameters& parameters = sample.engine.SearchParameters;
    // Formats an amount the way the grid does (last argument true), so the strings compare
    // exactly.
    const auto money = [&](double amount) {
        return FormatPrice(sample.engine.Setup, parameters, Currency::FromDouble(amount), true);
    };
    const auto text = [&](const char* id) {
        return sample.engine.Languages.GetTranslation(id);
    };

    // Every total row, as (caption, amount) in list order.
    std::vector<std::pair<std::string, std::string>> totals;
    for (const TVstComponent& row : form.ComponentRows()) {
        if (IsTotalRow(row.ItemType))
            totals.emplace_back(row.Description, row.Amount);
    }
    // Three group subtotals, then the grand total, which is their sum: 42293.14 + 1242.00 +
    // 2097.60 = 45632.74. The grand total's caption is a translation with its colon dropped and
    // trimmed.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {text("IDS_RESULTS_56"), money(42293.14)},
        {text("IDS_RESULTS_57"), money(1242.00)},
        {text("IDS_RESULTS_58"), money(2097.60)},
        {Trim(CaptionWithoutColon(text("IDS_RESULTS_08"))), money(45632.74)},
    };
    QCOMPARE(totals, expected);
    const TVstComponent& grand = form.ComponentRows().back();
    QCOMPARE(int{grand.ItemType}, int{itGrandTotal});

    // The preview of the same configuration shows the same sum.
    TUps copy = form.TempUps();
    // The preview data are built from a copy of the working copy, with a context assembled from
    // the sample's data, prices, setup and languages.
    TDataForPreview preview;
    BuildPreviewData(copy, preview,
                     TResultContext{sample.context->Data, sample.context->Prices, sample.context->Setup,
                                    parameters, sample.context->Languages});
    // The preview's cPrice, formatted the same way, must be the very string the grand total row
    // shows.
    QCOMPARE(FormatPrice(sample.engine.Setup, parameters, preview.cPrice, true), grand.Amount);

    // The grid's last row and the clipboard show it; the total panel stays hidden.
    QVERIFY(!Child<QWidget>(&form, "pnlPrice")->isVisibleTo(&form));
    const QAbstractItemModel* grid = Child<QTreeView>(&form, "VstComponents")->model();
    const int last = grid->rowCount() - 1;
    QCOMPARE(grid->index(last, 1).data().toString().toStdString(), grand.Description);
    QCOMPARE(grid->index(last, 4).data().toString().toStdString(), grand.Amount);
    // Clearing first keeps a copy that puts nothing from passing on old clipboard text.
    QApplication::clipboard()->clear();
    form.findChild<QAction*>(QStringLiteral("mnuPopupVstCopy"))->trigger();
    const QStringList plain =
        QApplication::clipboard()->mimeData()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The last plain-text line is the grand total: empty code, quantity and price fields,
    // separated by tabs.
    QCOMPARE(plain.back(), QString::fromStdString("\t" + grand.Description + "\t\t\t" + grand.Amount));

    // The report and the components list end with it too.
    const TReportContent content = form.ReportContent();
    // The report content carries the same rows. Its total footer is off, because the list already
    // ends with the grand total.
    QVERIFY(content.Components == form.ComponentRows());
    QVERIFY(!content.ShowsTotalFooter());
    // Components CSV lines separate fields with semicolons and quote text. The grand total line
    // keeps empty code, quantity and price fields.
    QCOMPARE(ComponentsCsvLines(content.Components, true).back(),
             ";\"" + grand.Description + "\";;;\"" + grand.Amount + "\"");
}

// The report's title in its language names the PDF's subject and stands over the header picture; the note
// about prices goes with the prices.
void TCustomizeTest::reportTitleAndPriceNote() {
    TSampleEngine sample;
    QVERIFY(sample.Started);
    QVERIFY(sample.Search(3, 30));
    const auto tr = [&](const char* id) {
        return QString::fromStdString(sample.engine.Languages.GetTranslation(id));
    };
    // The same search is opened with prices shown and hidden; only the third note depends on that.
    for (const bool hidden : {false, true}) {
        auto open = Open(sample, 0, [hidden](TSearchParameters& p) { p.ForceHiddenPrices = hidden; });
        // The report content can be read without printing or saving anything.
        const TReportContent content = open->Form->ReportContent();
        QCOMPARE(content.ReportTitle, tr("IDS_RESULTS_59"));
        QCOMPARE(content.Subject, content.ReportTitle);
        QCOMPARE(content.ProductName.toStdString(), sample.engine.Setup.ProductName);
        QCOMPARE(content.Notes[0], tr("IDS_NOTES_02"));
        QCOMPARE(content.Notes[1], tr("IDS_NOTES_03"));
        // With hidden prices the third note is empty but still there, so the notes keep their
        // positions.
        QCOMPARE(content.Notes[2], hidden ? QString() : tr("IDS_NOTES_04"));
        QCOMPARE(content.NoteDataChange, tr("IDS_NOTES_05"));
        // Closes the form before the next round opens another one on the same entry.
        open->Form->close();
    }
}

void TCustomizeTest::optionButtons() {
    // One button check: which results entry, which button, how the entry is changed before
    // opening, and the expected enabled state, picture and tool tip.
    struct Case {
        std::size_t index;
        const char* button;
        std::function<void(TUps&)> prepare;
        bool enabled;
        const char* image;
        const char* toolTipId; // why a button is disabled; nullptr: no tool tip
    };
    // Taken together, the cases show Img_No on a disabled button with nothing to offer, Img_Add
    // when items exist but none is chosen, and Img_Ok once something is chosen.
    const std::vector<Case> cases = {
        {0, "btnManagement", [](TUps& u) { u.Accessories.Management.clear(); }, false, "Img_No", nullptr},
        {0, "btnHardware",
         [](TUps& u) {
             for (auto& a : u.Accessories.Hardware)
                 a.Quantity = 0;
         },
         true, "Img_Add", nullptr},
        {0, "btnServices", [](TUps& u) { u.Accessories.Services.front().Quantity = 1; }, true, "Img_Ok",
         nullptr},
        {0, "btnChargers", [](TUps&) {}, true, "Img_Add", nullptr},
        // Room for chargers, but the batteries take none: the only allowed count is zero.
        {1, "btnChargers", [](TUps&) {}, false, "Img_No", "IDS_CHARGERS_04"},
        // No place for a charger at all.
        {0, "btnChargers",
         [](TUps& u) {
             // Removes both places a charger could go: no room on the inverter cabinet and an ID
             // of -1 on the battery cabinets' charger.
             u.InverterCabinet.ExtraCB_MaxNumber = 0;
             u.BatteryCabinets.ExtraChargers.ID = -1;
         },
         false, "Img_No", "IDS_CHARGERS_03"},
    };
    // Each case gets a fresh engine and search, so one case's prepare cannot carry over into the
    // next.
    for (const Case& c : cases) {
        TSampleEngine sample;
        QVERIFY(sample.Started);
        QVERIFY(sample.Search(kChargersKva, kChargersMinutes));
        // prepare changes the results entry itself, before Open copies it into the dialog.
        c.prepare((*sample.engine.Results)[c.index]);
        auto open = Open(sample, c.index);
        const auto* button = Child<QPushButton>(open->Form.data(), c.button);
        QVERIFY2(button->isEnabled() == c.enabled, c.button);
        QCOMPARE(ImageName(button), QString::fromLatin1(c.image));
        QVERIFY(!button->icon().isNull());
        // An expected tool tip id must translate to non-empty text. Otherwise an untranslated id
        // would compare equal to the empty tool tip of an enabled button.
        const std::string toolTip = c.toolTipId ? sample.engine.Languages.GetTranslation(c.toolTipId) : "";
        QVERIFY2(!c.toolTipId || !toolTip.empty(), c.toolTipId);
        // Cases without an id expect no tool tip at all.
        QVERIFY2(button->toolTip().toStdString() == toolTip,
                 qPrintable(button->toolTip() + " / " + c.button));
        open->Form->close();
    }
}

void TCustomizeTest::chargersDialogChangesWorkingCopy() {
    TSampleEngine sample;
    QVERIFY(sample.Started);
    QVERIFY(sample.Search(kChargersKva, kChargersMinutes));
    auto open = Open(sample, 0);
    TFrmCustomizeResult& form = *open->Form;
    auto* chargers = Child<QPushButton>(&form, "btnChargers");
    // Snapshots of both lists, to show that OK in the chargers dialog rebuilds them.
    const TTechnicalDataList technicalBefore = form.TechDataList();
    const std::size_t rowsBefore = form.ComponentRows().size();

    // Cancel leaves everything as it was.
    std::int32_t offered = -1;
    // Records the count installed when the dialog opens, then checks the last row and still
    // cancels.
    WhenModal<TFrmBatteryChargers>([&offered](TFrmBatteryChargers& dialog) {
        offered = dialog.ExtraCbInstalled();
        QAbstractItemModel* rows = dialog.VstItems()->model();
        rows->setData(rows->index(rows->rowCount() - 1, 0), Qt::Checked, Qt::CheckStateRole);
        Child<TCommandPanelEx>(&dialog, "pnlCommands")->ButtonCancel()->click();
    });
    const TUps unchanged = form.TempUps();
    chargers->click();
    // Entry 0 starts without extra chargers, so the dialog opens at a count of 0.
    QCOMPARE(offered, 0);
    // Cancel discards the row checked inside the dialog.
    QVERIFY(form.TempUps() == unchanged);
    // The picture stays Img_Add because no chargers were chosen.
    QCOMPARE(ImageName(chargers), QStringLiteral("Img_Add"));

    // OK puts the chosen count on the working copy and rebuilds both lists.
    std::int32_t chosen = -1;
    WhenModal<TFrmBatteryChargers>([&chosen](TFrmBatteryChargers& dialog) {
        QAbstractItemModel* rows = dialog.VstItems()->model();
        rows->setData(rows->index(rows->rowCount() - 1, 0), Qt::Checked, Qt::CheckStateRole);
        // Read after the row is checked, so this is the count the dialog hands back on OK.
        chosen = dialog.ExtraCbInstalled();
        ClickOk(dialog);
    });
    chargers->click();
    QVERIFY(chosen > 0);
    TUps expected = unchanged;
    // SetExtraChargers places the count as the dialog should. Comparing both cabinets avoids
    // depending on which one takes it.
    SetExtraChargers(expected, chosen);
    const TUps& now = form.TempUps();
    QCOMPARE(now.InverterCabinet.ExtraChargers.Quantity, expected.InverterCabinet.ExtraChargers.Quantity);
    QCOMPARE(now.BatteryCabinets.ExtraChargers.Quantity, expected.BatteryCabinets.ExtraChargers.Quantity);
    QCOMPARE(ImageName(chargers), QStringLiteral("Img_Ok"));
    // The chargers now add their own line to the components list.
    QVERIFY(form.ComponentRows().size() > rowsBefore); // the chargers' line
    // The technical data change too, for the recharge time.
    QVERIFY(form.TechDataList() != technicalBefore);   // the recharge time
}

void TCustomizeTest::copyPutsActivePageOnClipboard() {
    TSampleEngine sample;
    QVERIFY(sample.Started);
    QVERIFY(sample.Search(3, 30));
    // The flat look keeps subtotal and grand total rows out of the copy, so every list row is one
    // plain-text line after the header.
    sample.context->DivideItemsListByCategory = false;
    auto open = Open(sample, 0);
    TFrmCustomizeResult& form = *open->Form;
    auto* copy = form.findChild<QAction*>(QStringLiteral("mnuPopupVstCopy"));
    QVERIFY(copy);
    // The copy action's caption is translated.
    QCOMPARE(copy->text().toStdString(), sample.engine.Languages.GetTranslation("IDS_RESULTS_47"));
    const auto& languages = sample.engine.Languages;
    const auto tr = [&](const char* id) {
        return QString::fromStdString(languages.GetTranslation(id));
    };

    QApplication::clipboard()->clear();
    copy->trigger();
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    QVERIFY(mime);
    const TVstComponents& rows = form.ComponentRows();
    const QStringList plain = mime->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // A header line plus one line per row; for example, 6 rows give 7 lines.
    QCOMPARE(plain.size(), static_cast<int>(rows.size()) + 1);
    // The header line is the five translated column captions joined by tabs.
    QCOMPARE(plain[0], QStringList({tr("IDS_COMMON_34"), tr("IDS_COMMON_35"), tr("IDS_COMMON_36"),
                                    tr("IDS_COMMON_37"), tr("IDS_COMMON_38")})
                           .join(QLatin1Char('\t')));
    const TVstComponent& first = rows.front();
    QCOMPARE(plain[1], QString::fromStdString(first.ProductCode + "\t" + first.Description + "\t" +
                                              first.Quantity + "\t" + first.Price + "\t" + first.Amount));
    const QString csv = QString::fromUtf8(mime->data(QStringLiteral("text/csv")));
    // CSV lines end in CRLF, so counting "\r\n" counts the header plus the rows.
    QCOMPARE(csv.count(QStringLiteral("\r\n")), static_cast<int>(rows.size()) + 1);
    QVERIFY(csv.contains(QString::fromStdString(first.ProductCode)));
    QVERIFY(mime->hasHtml());
    QVERIFY(mime->html().contains(QStringLiteral("<table")));
    // The HTML table has one <tr> per line, including the header.
    QCOMPARE(mime->html().count(QStringLiteral("<tr>")), static_cast<int>(rows.size()) + 1);
    const QByteArray rtf = mime->data(QStringLiteral("text/rtf"));
    QVERIFY(rtf.startsWith("{\\rtf1"));
    // Each RTF table row ends in \row, so the count matches the plain-text lines.
    QCOMPARE(rtf.count("\\row"), static_cast<int>(rows.size()) + 1);
    // The same RTF bytes are offered under both RTF MIME types.
    QCOMPARE(mime->data(QStringLiteral("application/rtf")), rtf);

    // On the second page the technical data go.
    Child<QTabWidget>(&form, "PageControl")->setCurrentIndex(1);
    copy->trigger();
    const QStringList technical =
        QApplication::clipboard()->mimeData()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Parameter and value columns: one header line plus one line per technical data row.
    QCOMPARE(technical.size(), static_cast<int>(form.TechDataList().size()) + 1);
    QCOMPARE(technical[0], tr("IDS_RESULTS_09") + QLatin1Char('\t') + tr("IDS_RESULTS_10"));
    QCOMPARE(technical[1], QString::fromStdString(form.TechDataList().front().Parameter + "\t" +
                                                  form.TechDataList().front().Value));
}

void TCustomizeTest::thumbnailAndZoom() {
    TSampleEngine sample;
    QVERIFY(sample.Started);
    QVERIFY(sample.Search(3, 30));
    auto open = Open(sample, 0);
    TFrmCustomizeResult& form = *open->Form;
    auto* thumbnail = Child<QLabel>(&form, "imgThumbnail");
    QVERIFY(!thumbnail->pixmap().isNull());
    // The pixmap is scaled to fit inside the label in both directions.
    QVERIFY(thumbnail->pixmap().width() <= thumbnail->width());
    QVERIFY(thumbnail->pixmap().height() <= thumbnail->height());
    // The thumbnail label carries a bitmap cursor of its own.
    QCOMPARE(thumbnail->cursor().shape(), Qt::BitmapCursor);
    // The copied layout bitmap has the size given by the export coordinates.
    QCOMPARE(form.CopyLayoutImageToBitmap().size(), form.ExportImageCoordinates().size());

    // The button and a click on the picture both open the zoom with the model's name and the picture.
    for (int way = 0; way < 2; ++way) {
        QString caption;
        QSize picture;
        bool seen = false;
        // Reads the caption and picture size while the zoom dialog is modal. WhenModal then
        // rejects it, since act leaves it open.
        WhenModal<TFrmZoom>(
            [&](TFrmZoom& zoom) {
                caption = zoom.windowTitle();
                picture = Child<QLabel>(&zoom, "imgZoom")->pixmap().size();
            },
            &seen);
        if (way == 0)
            Child<QPushButton>(&form, "btnZoom")->click();
        else
            QTest::mouseClick(thumbnail, Qt::LeftButton);
        QVERIFY(seen);
        QCOMPARE(caption.toStdString(), form.TempUps().ModelName);
        // The zoom shows the picture at the full export size, not at the thumbnail's size.
        QCOMPARE(picture, form.ExportImageCoordinates().size());
    }
}

void TCustomizeTest::runtimeEnergyPage() {
    TSampleEngine sample;
    QVERIFY(sample.Started);
    QVERIFY(sample.Search(kChargersKva, kChargersMinutes));
    auto open = Open(sample, 0);
    TFrmCustomizeResult& form = *open->Form;
    const auto& languages = sample.engine.Languages;
    auto* pages = Child<QTabWidget>(&form, "PageControl");
    // Three pages: components, technical data, and runtime and energy.
    QCOMPARE(pages->count(), 3);
    QCOMPARE(pages->tabText(2).toStdString(), languages.GetTranslation("IDS_ENERGY_30"));

    // The figures of the working copy, in the chart and row by row in the grid.
    const auto expected = [&] {
        return ComputeRuntimeEnergy(form.TempUps(), sample.engine.SearchParameters,
                                    sample.engine.Setup.Energy);
    };
    QVERIFY(form.RuntimeEnergy() == expected());
    TRuntimeEnergyRows rows;
    const TResultContext context{sample.context->Data, sample.context->Prices, sample.engine.Setup,
                                 sample.engine.SearchParameters, languages};
    BuildRuntimeEnergyRows(expected(), rows, context);
    // The grid rows must match rows built independently from the same figures and context.
    QVERIFY(form.RuntimeEnergyRows() == rows);
    // Two rows stand out: the curve's heading and the requested load's point, which reads as the technical
    // data's runtime.
    std::vector<const TRuntimeEnergyRow*> bold;
    // itSubtotal marks the rows drawn bold; exactly two are expected.
    for (const TRuntimeEnergyRow& row : rows)
        if (row.ItemType == itSubtotal)
            bold.push_back(&row);
    QCOMPARE(bold.size(), std::size_t{2});
    // The second bold row is the requested load's point. Its value must match the runtime row of
    // the technical data.
    const TRuntimeEnergyRow* requested = bold[1];
    const auto runtime =
        std::find_if(form.TechDataList().begin(), form.TechDataList().end(), [&](const TTechnicalData& row) {
            return row.Parameter == languages.GetTranslation("IDS_RESULTS_13");
        });
    QVERIFY(runtime != form.TechDataList().end());
    QCOMPARE(requested->Value, runtime->Value);
    auto* chart = Child<TRuntimeChartView>(&form, "imgRuntimeChart");
    QVERIFY(chart->Content().Curve == expected().Curve);
    // Ctrl+Tab goes on to the page as to the others.
    pages->setCurrentIndex(1);
    // Ctrl+Tab reaches the tab widget only when its window is active and focus lies inside it.
    QApplication::setActiveWindow(&form);
    Child<QTreeView>(&form, "VstTechnicals")->setFocus();
    QTest::keyClick(Child<QTreeView>(&form, "VstTechnicals"), Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(pages->currentIndex(), 2);
    auto* grid = Child<QTreeView>(&form, "VstEnergy");
    // Page switch and layout settle through events, so QTRY polls until both widgets are visible.
    QTRY_VERIFY(grid->isVisible() && chart->isVisible());
    QVERIFY(chart->height() > grid->height());
    const QAbstractItemModel* model = grid->model();
    QCOMPARE(model->rowCount(), static_cast<int>(rows.size()));
    for (int r = 0; r < model->rowCount(); ++r) {
        const TRuntimeEnergyRow& row = rows[static_cast<std::size_t>(r)];
        QCOMPARE(model->index(r, 0).data().toString().toStdString(), row.Parameter);
        QCOMPARE(model->index(r, 1).data().toString().toStdString(), row.Value);
        QCOMPARE(model->index(r, 2).data().toString().toStdString(), row.EndOfLife);
    }

    // The grid copies as the others do; the chart copies and saves as a picture of its own size.
    QCOMPARE(form.ActiveGridTable().Rows.size(), rows.size());
    QCOMPARE(form.ActiveGridTable().Rows.back()[2], rows.back().EndOfLife);
    QApplication::clipboard()->clear();
    form.findChild<QAction*>(QStringLiteral("mnuPopupChartCopy"))->trigger();
    QCOMPARE(QApplication::clipboard()->image().size(),
             QSize(TRuntimeChartView::kPictureWidth, TRuntimeChartView::kPictureHeight));
    // The chosen file and recording boxes are set up before the save action fires. The action's
    // file question and its message are read back from them.
    QTemporaryDir folder;
    TChosenFile file;
    file.Choice.FileName = folder.filePath(QStringLiteral("curve"));
    TRecordingBoxes boxes;
    form.findChild<QAction*>(QStringLiteral("mnuPopupChartSave"))->trigger();
    QCOMPARE(file.Asked.size(), std::size_t{1});
    // The chart save offers exactly two filters.
    QCOMPARE(file.Asked[0].Filters.size(), 2);
    // The proposed name starts with the model name in lower case.
    QVERIFY(file.Asked[0].FileName.startsWith(QString::fromStdString(form.TempUps().ModelName).toLower()));
    // The test chooses the bare name "curve", and the picture must appear as curve.png at the
    // chart's own picture size.
    QCOMPARE(QImage(folder.filePath(QStringLiteral("curve.png"))).size(),
             QSize(TRuntimeChartView::kPictureWidth, TRuntimeChartView::kPictureHeight));
    QCOMPARE(boxes.Shown.size(), std::size_t{1});
    // A successful save reports with one information box.
    QCOMPARE(boxes.Shown[0].first, TMessageBoxKind::mbInformation);
}

void TCustomizeTest::runtimeCommandBar() {
    TSampleEngine sample;
    QVERIFY(sample.Started);
    QVERIFY(sample.Search(3, 30));
    const auto tr = [&](const char* id) {
        return QString::fromStdString(sample.engine.Languages.GetTranslation(id));
    };
    // The base and runtime configuration types give OK and Cancel different captions and give OK a
    // different width.
    for (const TConfigurationType type : {ctBase, ctRuntime}) {
        sample.engine.Setup.ConfigurationType = type;
        auto open = Open(sample, 0);
        auto* commands = Child<TCommandPanelEx>(open->Form.data(), "pnlCommands");
        QPushButton* ok = commands->ButtonOk();
        QPushButton* cancel = commands->ButtonCancel();
        const bool runtime = type == ctRuntime;
        QCOMPARE(ok->text(), tr(runtime ? "IDS_RESULTS_42" : "IDS_COMMON_20"));
        QCOMPARE(cancel->text(), tr(runtime ? "IDS_COMMON_46" : "IDS_COMMON_21"));
        // OK is 250 px wide for the runtime type and 80 px for the base type.
        QCOMPARE(ok->width(), runtime ? 250 : 80);
        // OK grows to the left: in both types its right edge stays 5 px before Cancel.
        QCOMPARE(ok->x() + ok->width(), cancel->x() - 5); // the right edge stays
        // Save and Print stay enabled and share Cancel's row and height.
        for (const char* name : {"btnSave", "btnPrint"}) {
            auto* button = Child<QPushButton>(commands, name);
            QVERIFY(button->isEnabled());
            QCOMPARE(button->y(), cancel->y());
            QCOMPARE(button->height(), cancel->height());
        }
        open->Form->close();
    }
}

void TCustomizeTest::columnsFollowScrollBar() {
    TSampleEngine sample;
    QVERIFY(sample.Started);
    QVERIFY(sample.Search(3, 30));
    auto open = Open(sample, 0);
    TFrmCustomizeResult& form = *open->Form;
    auto* pages = Child<QTabWidget>(&form, "PageControl");
    QCOMPARE(pages->currentIndex(), 0);

    // The short components list has no scroll bar, the technical data and the runtime and energy rows have
    // one; each grid's columns take the room there is and nothing spills past the viewport.
    struct Case {
        const char* grid;
        int page;
        int column;
        int width;
        int filler;
        bool bar;
    };
    for (const Case& c : {Case{"VstComponents", 0, 1, 371, 5, false},
                          Case{"VstTechnicals", 1, 1, 282, 2, true}, Case{"VstEnergy", 2, 2, 229, 3, true}}) {
        pages->setCurrentIndex(c.page);
        auto* grid = Child<QTreeView>(&form, c.grid);
        // The bar's visibility settles after the page switch and layout, so QTRY polls for it.
        QTRY_COMPARE(grid->verticalScrollBar()->isVisible(), c.bar);
        QCOMPARE(grid->isColumnHidden(c.filler), !c.bar);
        // With a bar, the filler's width is counted back in. For example, VstTechnicals' column 1
        // plus filler must give 282, while VstComponents' column 1 alone gives 371.
        const int barWidth = c.bar ? grid->columnWidth(c.filler) : 0;
        QCOMPARE(grid->columnWidth(c.column) + barWidth, c.width);
        // The visible columns before the filler must all fit inside the viewport.
        int shown = 0;
        for (int column = 0; column < c.filler; ++column)
            shown += grid->isColumnHidden(column) ? 0 : grid->columnWidth(column);
        QVERIFY2(shown <= grid->viewport()->width(), c.grid);
    }
}

void TCustomizeTest::subtotalCaptionCutAtWord() {
    // A fixed family and pixel size, so widths depend only on the text being measured.
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(12);
    font.setBold(true);
    const QFontMetrics metrics(font);
    const QString text = QStringLiteral("Total price of the group");
    // The ellipsis is the single character U+2026, and its width counts against the room.
    const QString ellipsis = QStringLiteral("\u2026");
    const auto width = [&](const QString& t) {
        return metrics.horizontalAdvance(t);
    };

    // With room for the whole text, ElideAtWord returns it unchanged.
    QCOMPARE(ElideAtWord(text, metrics, width(text)), text);
    // The exact width of "Total price of the…" keeps all four words.
    QCOMPARE(ElideAtWord(text, metrics, width(QStringLiteral("Total price of the") + ellipsis)),
             QStringLiteral("Total price of the") + ellipsis);
    // Just short of a word boundary: back to the word before.
    QCOMPARE(ElideAtWord(text, metrics, width(QStringLiteral("Total price") + ellipsis) + 3),
             QStringLiteral("Total price") + ellipsis);
    // Not even the first word fits: cut inside it, still within the room.
    const QString cut = ElideAtWord(text, metrics, width(QStringLiteral("Tot") + ellipsis));
    QVERIFY(cut.endsWith(ellipsis));
    QVERIFY(width(cut) <= width(QStringLiteral("Tot") + ellipsis));
}

// Product codes are never cut: the code column widens to its longest code and the description gives up
// that much, so the columns still take the same room.
void TCustomizeTest::codeColumnFitsTheLongestCode() {
    TSampleEngine sample;
    QVERIFY(sample.Started);
    QVERIFY(sample.Search(3, 30));
    auto open = Open(sample, 0);
    TFrmCustomizeResult& form = *open->Form;
    // Choosing a service adds rows, and so more codes to measure.
    ChooseFirstService(form);
    auto* grid = Child<QTreeView>(&form, "VstComponents");
    // Every code is drawn whole, in the font and within the padding its cell is drawn with.
    bool longer = false;
    for (int row = 0; row < grid->model()->rowCount(); ++row) {
        const QModelIndex code = grid->model()->index(row, 0);
        const QString text = code.data().toString();
        // CellFont gives the font each row's code cell is drawn with, which depends on the row and
        // its item type.
        const QFontMetrics metrics(CellFont(grid->font(), row, true, code.data(grItemType).toInt()).Font);
        // 2 * 5 removes 5 px of padding on each side; elidedText returns the text unchanged only
        // if it fits.
        QCOMPARE(metrics.elidedText(text, Qt::ElideRight, grid->columnWidth(0) - 2 * 5), text);
        // Records whether any code plus its padding needs more than 80 px.
        longer = longer || metrics.horizontalAdvance(text) + 2 * 5 > 80;
    }
    QVERIFY2(longer, "the sample needs a code longer than the column was made for");
    QVERIFY(grid->columnWidth(0) > 80);
    // Column 0 widens only by what column 1 gives up: the two still sum to 80 + 371 = 451.
    QCOMPARE(grid->columnWidth(0) + grid->columnWidth(1), 80 + 371);
    // The user may still widen a column to read it.
    QCOMPARE(grid->header()->sectionResizeMode(0), QHeaderView::Interactive);
}

void TCustomizeTest::saveWritesTheChosenFiles_data() {
    // The filter's extension replaces the chosen one. For example, "offer.txt" with filter 1 is
    // written as offer.pdf, and "all" writes four files but reports offer.csv.
    QTest::addColumn<int>("filter"); // the save dialog's filter, 0-based
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QStringList>("written");
    QTest::addColumn<QString>("reported"); // empty: the save fails
    QTest::newRow("RTF") << 0 << "offer" << QStringList{"offer.rtf"} << "offer.rtf";
    QTest::newRow("PDF") << 1 << "offer.txt" << QStringList{"offer.pdf"} << "offer.pdf";
    QTest::newRow("components list") << 2 << "offer.csv" << QStringList{"offer.csv"} << "offer.csv";
    QTest::newRow("spreadsheet") << 3 << "offer" << QStringList{"offer.xlsx"} << "offer.xlsx";
    QTest::newRow("all") << 4 << "offer.xyz"
                         << QStringList{"offer.pdf", "offer.rtf", "offer.xlsx", "offer.csv"} << "offer.csv";
    // The test never creates the subfolder "missing" inside the temporary folder, so the PDF
    // cannot be written there.
    QTest::newRow("unwritable folder") << 1 << "missing/offer.pdf" << QStringList{} << "";
}

void TCustomizeTest::saveWritesTheChosenFiles() {
    QFETCH(int, filter);
    QFETCH(QString, chosen);
    QFETCH(QStringList, written);
    QFETCH(QString, reported);
    TSampleEngine sample;
    QVERIFY(sample.Started);
    QVERIFY(sample.Search(kChargersKva, kChargersMinutes));
    auto open = Open(sample, 0);
    TFrmCustomizeResult& form = *open->Form;
    QTemporaryDir folder;
    TChosenFile file;
    file.Choice.FileName = folder.filePath(chosen);
    file.FilterIndex = filter;
    TRecordingBoxes boxes;
    // Remembered so the failing case can show that the last save path is left alone.
    const std::string before = sample.engine.Setup.LastConfigSavePath;
    Child<QPushButton>(&form, "btnSave")->click();

    // The dialog offers the model's name in the folder of the last save, with the five choices; only a
    // folder that took the files becomes the next one.
    QCOMPARE(file.Asked.size(), std::size_t{1});
    // One question, offering five filters, with the model's name as the proposed file name.
    QCOMPARE(file.Asked[0].Filters.size(), 5);
    QCOMPARE(file.Asked[0].FileName, QString::fromStdString(form.TempUps().ModelName));
    // A failed save leaves LastConfigSavePath as it was. A successful one moves it to the chosen
    // file's folder.
    if (reported.isEmpty())
        QCOMPARE(sample.engine.Setup.LastConfigSavePath, before);
    else
        QCOMPARE(QDir(QString::fromStdString(sample.engine.Setup.LastConfigSavePath)),
                 QDir(QFileInfo(file.Choice.FileName).absolutePath()));
    // Each expected file must exist and be non-empty.
    for (const QString& name : written)
        QVERIFY2(QFileInfo(folder.filePath(name)).size() > 0, qPrintable(name));
    // Exactly one message box: an error for a failed save, or an information box otherwise.
    QCOMPARE(boxes.Shown.size(), std::size_t{1});
    if (reported.isEmpty()) {
        QCOMPARE(boxes.Shown[0].first, TMessageBoxKind::mbError);
        // The error names the file it could not write.
        QVERIFY(boxes.Shown[0].second.contains(QStringLiteral("offer.pdf")));
    } else {
        QCOMPARE(boxes.Shown[0].first, TMessageBoxKind::mbInformation);
        // The information box shows the reported path with native separators.
        QVERIFY2(boxes.Shown[0].second.contains(QDir::toNativeSeparators(folder.filePath(reported))),
                 qPrintable(boxes.Shown[0].second));
    }
}

// The offer's number is only proposed when the dialog opens; saving under it uses it up, once, and the file
// name and the report carry it.
void TCustomizeTest::offerNumberIsUsedUpBySavingIt() {
    TSampleEngine sample;
    QVERIFY(sample.Started);
    // {yyyy} in the prefix becomes the current year, and 41 is padded to four digits, giving
    // KX-<year>-0041.
    sample.engine.Setup.Offer = {"KX-{yyyy}-", 41, "Ada Rossi", "", ""};
    int advanced = 0;
    // The counter stub counts its calls and returns 77 as the next number.
    sample.context->AdvanceOfferCounter = [&advanced] {
        ++advanced;
        return std::int64_t{77};
    };
    QVERIFY(sample.Search(kChargersKva, kChargersMinutes));
    auto open = Open(sample, 0);
    TFrmCustomizeResult& form = *open->Form;
    // The expected proposal, built from the current year the same way.
    const QString number = QStringLiteral("KX-%1-0041").arg(QDate::currentDate().year());
    QCOMPARE(QString::fromStdString(form.Offer().OfferNumber), number);
    QCOMPARE(form.Offer().Engineer, std::string("Ada Rossi"));
    // Opening the dialog proposes the number without taking it from the counter.
    QCOMPARE(advanced, 0);

    TOfferDetails details = form.Offer();
    details.Customer = "Acme Hospital";
    // SetOffer replaces the details, and the report's offer lines carry the customer as a labelled
    // line.
    form.SetOffer(details);
    const TReportContent content = form.ReportContent();
    QVERIFY(std::find(content.OfferLines.begin(), content.OfferLines.end(),
                      TOfferHeaderLine{"Customer", "Acme Hospital"}) != content.OfferLines.end());

    QTemporaryDir folder;
    TChosenFile file;
    file.Choice.FileName = folder.filePath(QStringLiteral("offer.csv"));
    // Filter 2 writes the components list as CSV.
    file.FilterIndex = 2;
    TRecordingBoxes boxes;
    QPushButton* save = Child<QPushButton>(&form, "btnSave");
    save->click();
    QCOMPARE(file.Asked.size(), std::size_t{1});
    // The proposed file name is the offer number, a space, then the model name.
    QCOMPARE(file.Asked[0].FileName,
             number + QLatin1Char(' ') + QString::fromStdString(form.TempUps().ModelName));
    // The first save under the proposed number advances the counter once, and the counter's return
    // becomes the next number in the setup.
    QCOMPARE(advanced, 1);
    QCOMPARE(sample.engine.Setup.Offer.NextNumber, std::int64_t{77});

    // Saved again, the same offer no longer holds the proposed number; a failed save uses nothing either.
    save->click();
    QCOMPARE(advanced, 1);
    details = form.Offer();
    // The offer takes the number the counter handed out; even so, the failing save below must not
    // advance the counter.
    details.OfferNumber = QStringLiteral("KX-%1-0077").arg(QDate::currentDate().year()).toStdString();
    form.SetOffer(details);
    // A subfolder that was never created makes this save fail.
    file.Choice.FileName = folder.filePath(QStringLiteral("missing/offer.csv"));
    save->click();
    QCOMPARE(advanced, 1);
}

void TCustomizeTest::printUsesTheTemplate() {
    TSampleEngine sample;
    QVERIFY(sample.Started);
    QVERIFY(sample.Search(kChargersKva, kChargersMinutes));
    auto open = Open(sample, 0);
    TFrmCustomizeResult& form = *open->Form;
    QTemporaryDir folder;
    const QString output = folder.filePath(QStringLiteral("printed.pdf"));
    QPrinter printer;
    // PDF output lets the page count be read back from the printed file.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(output);
    TRecordingBoxes boxes;

    // The range 2 to 2 prints the second of the report's two pages alone.
    form.PrintTo(printer, 2, 2);
    // A successful print shows no message box.
    QVERIFY(boxes.Shown.empty());
    QProcess info;
    // Relies on the external pdfinfo tool; if it cannot start, waitForFinished returns false and
    // the test fails.
    info.start(QStringLiteral("pdfinfo"), {output});
    QVERIFY(info.waitForFinished());
    QVERIFY2(QString::fromUtf8(info.readAllStandardOutput())
                 .contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))),
             "one page");

    // Without its template there is no report, and the user is told so.
    const std::string root = std::exchange(sample.engine.Setup.RootPath, folder.path().toStdString() + "/");
    form.PrintTo(printer, 0, 0);
    // Restored right after the print, so later reads of the setup see the real root.
    sample.engine.Setup.RootPath = root;
    QCOMPARE(boxes.Shown.size(), std::size_t{1});
    QCOMPARE(boxes.Shown[0].first, TMessageBoxKind::mbError);
    QCOMPARE(boxes.Shown[0].second,
             QString::fromStdString(sample.engine.Languages.GetTranslation("IDS_MESSAGES_17")));
}

// QTEST_MAIN creates the application object the widgets and clipboard need, then runs every test
// slot of TCustomizeTest.
QTEST_MAIN(TCustomizeTest)
#include "CustomizeTest.moc"
