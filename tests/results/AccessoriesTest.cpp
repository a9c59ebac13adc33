// The accessories and battery chargers dialogs, on configurations of the sample installation and on
// configurations filled by hand.

#include "SampleEngine.h"
#include "core/Batteries.h"
#include "results/CheckGrid.h"
#include "results/dlgAccessories.h"
#include "results/dlgBatteryChargers.h"
#include "wizards/InputBox.h"
#include "wizards/MessageBoxes.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace kvx;
using namespace kvx::testing;

namespace {

// Types the scripted answers into the input boxes (none left: Cancel) and keeps what it was asked.
class TScriptedInput : public TInputBoxPresenter {
public:
    // One question as the box received it: its caption, prompt and starting text.
    struct TQuestion {
        QString Caption;
        QString Prompt;
        QString Text;
    };

    // Installing itself as the presenter for the object's lifetime routes every input box to this
    // script. The destructor puts back whatever presenter was active before.
    TScriptedInput() { previous_ = SetInputBoxPresenter(this); }
    ~TScriptedInput() override { SetInputBoxPresenter(previous_); }
    // Every question is recorded, cancelled ones included, so a test can count how often it was
    // asked. Answers are used in order, and once the list is empty the result is nullopt, which
    // the dialog receives as Cancel.
    std::optional<QString> Present(QWidget*, const QString& caption, const QString& prompt,
                                   const QString& text) override {
        Asked.push_back({caption, prompt, text});
        if (Answers.isEmpty())
            return std::nullopt;
        return Answers.takeFirst();
    }

    QStringList Answers;
    std::vector<TQuestion> Asked;

private:
    TInputBoxPresenter* previous_;
};

// Builds one catalogue entry. By default the quantity is 0 and the maximum is not multiplied by
// the inverter cabinets.
TAccessory Accessory(std::int32_t id, const char* code, const char* description, std::int32_t group,
                     std::int32_t maxQuantity, bool inverterMulti = false, std::int32_t quantity = 0) {
    TAccessory accessory;
    accessory.ID = id;
    accessory.MnemonicCode = code;
    accessory.Description = description;
    accessory.Group = group;
    accessory.MaxQuantity = maxQuantity;
    accessory.InverterMulti = inverterMulti;
    accessory.Quantity = quantity;
    return accessory;
}

// A configuration of `inverters` parallel cabinets with a few accessories of each kind.
TUps HandMadeUps(std::int32_t inverters) {
    // ClearUps gives every field of the configuration a defined starting value before the few that
    // matter here are set.
    TUps ups;
    ClearUps(ups);
    ups.ModelName = "Hand-made";
    ups.InverterCabinet.Quantity = inverters;
    // The network card's maximum of 2 is per inverter cabinet, so three cabinets give 1 to 6. The
    // relay and Modbus cards share group 7 and its maximum of 3. ID 199 has no public code in the
    // catalogue.
    ups.Accessories.Hardware = {
        Accessory(101, "ACC-NMC", "Network card", -1, 2, true),
        Accessory(103, "ACC-RELAY", "Relay card", 7, 3),
        Accessory(104, "ACC-MODBUS", "Modbus card", 7, 3),
        Accessory(199, "ACC-UNKNOWN", "Not in the catalogue", -1, 1),
    };
    // The shutdown software starts at quantity 2, so its row opens checked.
    ups.Accessories.Management = {Accessory(121, "SW-SHUTDOWN", "Shutdown software", -1, 4, false, 2)};
    // The two warranties share group 21, while start-up has group -1 and training group -2.
    ups.Accessories.Services = {
        Accessory(202, "SRV-WTY3", "Warranty 3 years", 21, 1),
        Accessory(203, "SRV-WTY5", "Warranty 5 years", 21, 1),
        Accessory(201, "SRV-STARTUP", "Start-up", -1, 1),
        Accessory(206, "SRV-TRAINING", "Training", -2, 1),
    };
    return ups;
}

// Collects the quantities in list order, so a whole list can be compared with one vector.
std::vector<std::int32_t> Quantities(const TAccessoryArray& list) {
    std::vector<std::int32_t> quantities;
    for (const TAccessory& accessory : list)
        quantities.push_back(accessory.Quantity);
    return quantities;
}

// Reads any role of a model cell as text; display text unless another role is given.
QString Cell(const QAbstractItemView* grid, int row, int column, int role = Qt::DisplayRole) {
    return grid->model()->index(row, column).data(role).toString();
}

// The check mark lives on column 0 of each row.
bool Checked(const QAbstractItemView* grid, int row) {
    return grid->model()->index(row, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked;
}

// The user presses Space on `row`, the description cell being the current one.
void PressSpace(QAbstractItemView* grid, int row) {
    grid->setCurrentIndex(grid->model()->index(row, 2));
    QTest::keyClick(grid, Qt::Key_Space);
}

// Every row's check mark matches its quantity.
bool ChecksMirrorQuantities(const TFrmAccessories& dialog, const TAccessoryArray& list) {
    // Grid rows are expected in list order: row i shows list[i]. Each row's mark must be on
    // exactly when its quantity is positive, and its quantity column must read that number.
    for (std::size_t i = 0; i < list.size(); ++i) {
        const int row = static_cast<int>(i);
        if (Checked(dialog.VstItems(), row) != (list[i].Quantity > 0) ||
            Cell(dialog.VstItems(), row, TFrmAccessories::colQuantity) != QString::number(list[i].Quantity))
            return false;
    }
    return true;
}

} // namespace

// QTest runs the private slots in declaration order. Each X_data slot feeds rows to slot X. The
// sample engine is built once and shared by all of them.
class TAccessoriesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void rowsOfASampleConfiguration_data();
    void rowsOfASampleConfiguration();
    void scrollBarTakesTheFillerColumn();
    void quantityIsAskedUntilValid_data();
    void quantityIsAskedUntilValid();
    void groupSharesItsMaximum_data();
    void groupSharesItsMaximum();
    void servicesOnePerGroup();
    void uncheckingAsksNothing();
    void okWritesCancelKeeps_data();
    void okWritesCancelKeeps();
    void mouseOnTheBox();
    void chargerRows_data();
    void chargerRows();
    void chargerChoice_data();
    void chargerChoice();

private:
    std::unique_ptr<TSampleEngine> sample_;
};

// Each sample test copies the first result, so the search must have found at least one
// configuration.
void TAccessoriesTest::initTestCase() {
    sample_ = std::make_unique<TSampleEngine>();
    QVERIFY(sample_->Started);
    QVERIFY(sample_->Search(3, 30));
    QVERIFY(!sample_->engine.Results->empty());
}

// One row per accessory kind: the expected window title and the item type the dialog reports.
void TAccessoriesTest::rowsOfASampleConfiguration_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("itemType");
    QTest::newRow("hardware") << int(acHardware) << QStringLiteral("Hardware accessories") << 18;
    QTest::newRow("management") << int(acSoftware) << QStringLiteral("Management software") << 19;
    QTest::newRow("services") << int(acServices) << QStringLiteral("Services") << 20;
}

// The test works on a copy of the first result. An unlisted accessory is appended to check that it
// gets an empty code, and the first quantity is set to 1 so the check-mark check sees both states.
void TAccessoriesTest::rowsOfASampleConfiguration() {
    QFETCH(int, type);
    QFETCH(QString, caption);
    QFETCH(int, itemType);
    TUps ups = (*sample_->engine.Results)[0];
    const auto kind = static_cast<TAccessoryType>(type);
    TAccessoryArray& list = kind == acHardware   ? ups.Accessories.Hardware
                            : kind == acSoftware ? ups.Accessories.Management
                                                 : ups.Accessories.Services;
    QVERIFY(!list.empty());
    list.push_back(Accessory(999, "NOT-LISTED", "Not in the catalogue", -1, 1));
    list.front().Quantity = 1;

    TFrmAccessories dialog(*sample_->context, &ups, kind);
    dialog.show();
    QCOMPARE(dialog.windowTitle(), caption);
    QCOMPARE(dialog.ItemType(), itemType);
    const QAbstractItemView* grid = dialog.VstItems();
    QCOMPARE(grid->model()->rowCount(), int(list.size()));
    for (std::size_t i = 0; i < list.size(); ++i) {
        const int row = int(i);
        // The 380 catalogue's public codes are the internal ones behind "IT."; an unknown one has none.
        const QString code = i + 1 == list.size()
                                 ? QString()
                                 : QStringLiteral("IT.") + QString::fromStdString(list[i].MnemonicCode);
        QCOMPARE(Cell(grid, row, TFrmAccessories::colCode), code);
        QCOMPARE(Cell(grid, row, TFrmAccessories::colDescription),
                 QString::fromStdString(list[i].Description));
    }
    QVERIFY(ChecksMirrorQuantities(dialog, list));
    // The grFirstColumn role is set on the code column and not on the description, as the two
    // checks on the first row show.
    QCOMPARE(grid->model()->index(0, TFrmAccessories::colCode).data(grFirstColumn).toBool(), true);
    QCOMPARE(grid->model()->index(0, TFrmAccessories::colDescription).data(grFirstColumn).toBool(), false);

    // The columns take the grid's width; the filler column stands for a scroll bar when one shows.
    const QTreeView* tree = dialog.VstItems();
    // QTRY_VERIFY polls because the columns settle only after the dialog is laid out. The filler
    // column is hidden exactly when there is no vertical scroll bar.
    QTRY_VERIFY(tree->isColumnHidden(TFrmAccessories::colFiller) == !tree->verticalScrollBar()->isVisible());
    const int scrollBar =
        tree->verticalScrollBar()->isVisible() ? tree->columnWidth(TFrmAccessories::colFiller) : 0;
    // Long public codes widen their column at the description's cost.
    const int codeWidth = tree->columnWidth(TFrmAccessories::colCode);
    // The code column is at least 85 pixels wide, and every bold code plus 10 pixels of margin
    // must fit inside it.
    QVERIFY(codeWidth >= 85);
    QFont bold = tree->font();
    bold.setBold(true);
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        QVERIFY(QFontMetrics(bold).horizontalAdvance(Cell(grid, row, TFrmAccessories::colCode)) + 10 <
                codeWidth);
    // Code and description share 85 + 433 = 518 pixels: the description gets what the code column
    // and any scroll bar leave. For example, with a code width of 85 and no bar the description is
    // 433. The header length stays 24 + 85 + 433 + 75 = 617 either way, because the shown filler
    // takes exactly what the description gives up.
    QCOMPARE(tree->columnWidth(TFrmAccessories::colDescription), 85 + 433 - codeWidth - scrollBar);
    QCOMPARE(tree->header()->length(), 24 + 85 + 433 + 75);
}

void TAccessoriesTest::scrollBarTakesTheFillerColumn() {
    // Twenty extra rows are more than the grid can show, so the vertical scroll bar must appear.
    TUps ups = HandMadeUps(1);
    for (int i = 0; i < 20; ++i)
        ups.Accessories.Hardware.push_back(Accessory(300 + i, "X", "More", -1, 1));
    TFrmAccessories dialog(*sample_->context, &ups, acHardware);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QTreeView* tree = dialog.VstItems();
    QTRY_VERIFY(!tree->isColumnHidden(TFrmAccessories::colFiller));
    QVERIFY(tree->verticalScrollBar()->isVisible());
    const int scrollBar = tree->columnWidth(TFrmAccessories::colFiller);
    QVERIFY(scrollBar > 0);
    QCOMPARE(tree->columnWidth(TFrmAccessories::colDescription),
             85 + 433 - tree->columnWidth(TFrmAccessories::colCode) - scrollBar);
    // Nothing is left for a horizontal scroll bar: the last column ends inside the viewport.
    QVERIFY(tree->header()->length() <= tree->viewport()->width() + scrollBar);
}

// Each answer in the script is either refused with a warning or accepted, which ends the asking.
// When the script runs out, the box is cancelled.
void TAccessoriesTest::quantityIsAskedUntilValid_data() {
    QTest::addColumn<QList<QString>>("answers"); // "" ends the script: the box is cancelled
    QTest::addColumn<int>("quantity");
    QTest::addColumn<int>("warnings");
    QTest::newRow("the largest at once") << QList<QString>{"6"} << 6 << 0;
    // The answers "0" (below 1), "7" (above 6) and "abc" (not a number) each cost one warning. "4"
    // is then accepted, giving quantity 4 after four questions and three warnings.
    QTest::newRow("0, too many and a word refused") << QList<QString>{"0", "7", "abc", "4"} << 4 << 3;
    QTest::newRow("cancelled at once") << QList<QString>{} << 0 << 0;
    QTest::newRow("cancelled after a refusal") << QList<QString>{"abc"} << 0 << 1;
}

void TAccessoriesTest::quantityIsAskedUntilValid() {
    QFETCH(QList<QString>, answers);
    QFETCH(int, quantity);
    QFETCH(int, warnings);
    // Two per inverter cabinet, three cabinets: 1 to 6.
    TUps ups = HandMadeUps(3);
    TFrmAccessories dialog(*sample_->context, &ups, acHardware);
    dialog.show();
    TRecordingBoxes boxes;
    TScriptedInput input;
    input.Answers = answers;

    PressSpace(dialog.VstItems(), 0);
    QCOMPARE(dialog.TempAccessories().Hardware[0].Quantity, quantity);
    // An accepted answer ends the asking, so the questions equal the answers. When every answer
    // was refused or there were none, one more question is asked and cancelled, and the quantity
    // stays 0.
    QCOMPARE(int(input.Asked.size()), int(answers.size()) + (quantity == 0 ? 1 : 0));
    for (const TScriptedInput::TQuestion& question : input.Asked) {
        QCOMPARE(question.Caption, QStringLiteral("Network card"));
        QCOMPARE(question.Prompt, QStringLiteral("Quantity (1 to 6):"));
        // The box opens at "1" every time, even after a refused answer.
        QCOMPARE(question.Text, QStringLiteral("1"));
    }
    QCOMPARE(int(boxes.Shown.size()), warnings);
    for (const auto& [kind, text] : boxes.Shown) {
        QCOMPARE(kind, TMessageBoxKind::mbWarning);
        QCOMPARE(text, QStringLiteral("Please enter a value between 1 and 6."));
    }
    QVERIFY(ChecksMirrorQuantities(dialog, dialog.TempAccessories().Hardware));
    // The edits live in the dialog's temporary copy, so the configuration itself still equals a
    // fresh one.
    QCOMPARE(ups, HandMadeUps(3)); // nothing written before OK
}

void TAccessoriesTest::groupSharesItsMaximum_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<bool>("refused");
    QTest::newRow("one left is taken without asking") << QStringLiteral("2") << 1 << false;
    QTest::newRow("none left is refused") << QStringLiteral("3") << 0 << true;
}

// The relay row and the Modbus row share group 7 and its maximum of 3.
void TAccessoriesTest::groupSharesItsMaximum() {
    QFETCH(QString, first);
    QFETCH(int, second);
    QFETCH(bool, refused);
    TUps ups = HandMadeUps(1);
    TFrmAccessories dialog(*sample_->context, &ups, acHardware);
    dialog.show();
    TRecordingBoxes boxes;
    TScriptedInput input;
    input.Answers = {first};
    PressSpace(dialog.VstItems(), 1);
    QCOMPARE(input.Asked.size(), std::size_t{1});
    QCOMPARE(input.Asked[0].Prompt, QStringLiteral("Quantity (1 to 3):"));

    // The Modbus row gets whatever the relay card left. With 3 − 2 = 1 left it is set to 1 without
    // a question; with 3 − 3 = 0 left it stays 0 and a warning is shown.
    PressSpace(dialog.VstItems(), 2);
    QCOMPARE(input.Asked.size(), std::size_t{1});
    QCOMPARE(Quantities(dialog.TempAccessories().Hardware),
             (std::vector<std::int32_t>{0, first.toInt(), second, 0}));
    QCOMPARE(boxes.Shown.size(), std::size_t{refused ? 1u : 0u});
    if (refused) {
        QCOMPARE(boxes.Shown[0].first, TMessageBoxKind::mbWarning);
        QVERIFY(boxes.Shown[0].second.startsWith(QStringLiteral("This accessory cannot be added")));
    }
    QVERIFY(ChecksMirrorQuantities(dialog, dialog.TempAccessories().Hardware));
}

// Each service has a maximum of 1, so a press sets it directly and no question is asked.
void TAccessoriesTest::servicesOnePerGroup() {
    TUps ups = HandMadeUps(2);
    TFrmAccessories dialog(*sample_->context, &ups, acServices);
    dialog.show();
    TRecordingBoxes boxes;
    TScriptedInput input;
    const TAccessoryArray& services = dialog.TempAccessories().Services;
    PressSpace(dialog.VstItems(), 0);
    QCOMPARE(Quantities(services), (std::vector<std::int32_t>{1, 0, 0, 0}));
    // The other warranty of the group replaces the first.
    PressSpace(dialog.VstItems(), 1);
    QCOMPARE(Quantities(services), (std::vector<std::int32_t>{0, 1, 0, 0}));
    // Services without a group go along with everything.
    PressSpace(dialog.VstItems(), 2);
    PressSpace(dialog.VstItems(), 3);
    QCOMPARE(Quantities(services), (std::vector<std::int32_t>{0, 1, 1, 1}));
    QVERIFY(ChecksMirrorQuantities(dialog, services));
    QVERIFY(input.Asked.empty());
    QVERIFY(boxes.Shown.empty());
}

// The software row starts at 2. One press clears it to 0 without a question or a message.
void TAccessoriesTest::uncheckingAsksNothing() {
    TUps ups = HandMadeUps(1);
    TFrmAccessories dialog(*sample_->context, &ups, acSoftware);
    dialog.show();
    TRecordingBoxes boxes;
    TScriptedInput input;
    QVERIFY(Checked(dialog.VstItems(), 0));
    PressSpace(dialog.VstItems(), 0);
    QCOMPARE(dialog.TempAccessories().Management[0].Quantity, 0);
    QVERIFY(!Checked(dialog.VstItems(), 0));
    QVERIFY(input.Asked.empty());
    QVERIFY(boxes.Shown.empty());
}

void TAccessoriesTest::okWritesCancelKeeps_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("written");
    QTest::newRow("OK") << QStringLiteral("ButtonOk") << true;
    QTest::newRow("Cancel") << QStringLiteral("ButtonCancel") << false;
    QTest::newRow("Escape") << QString() << false;
}

// The dialog edits a copy of the configuration. Only OK writes that copy into ups; Cancel and
// Escape leave ups as it was.
void TAccessoriesTest::okWritesCancelKeeps() {
    QFETCH(QString, button);
    QFETCH(bool, written);
    const TUps before = HandMadeUps(1);
    TUps ups = before;
    TFrmAccessories dialog(*sample_->context, &ups, acHardware);
    dialog.show();
    TScriptedInput input;
    input.Answers = {QStringLiteral("2")};
    // Row 0 may hold up to 2 with one cabinet, so it is asked and takes "2". Row 3 has a maximum
    // of 1 and is set to 1 without a question, which leaves the single scripted answer for row 0.
    PressSpace(dialog.VstItems(), 0);
    PressSpace(dialog.VstItems(), 3);
    QCOMPARE(Quantities(dialog.TempAccessories().Hardware), (std::vector<std::int32_t>{2, 0, 0, 1}));
    // An empty button name stands for Escape pressed in the grid.
    if (button.isEmpty())
        QTest::keyClick(dialog.VstItems(), Qt::Key_Escape);
    else
        QTest::mouseClick(dialog.findChild<QPushButton*>(button), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(written ? QDialog::Accepted : QDialog::Rejected));
    TUps expected = before;
    if (written) {
        expected.Accessories.Hardware[0].Quantity = 2;
        expected.Accessories.Hardware[3].Quantity = 1;
    }
    QCOMPARE(ups, expected);
}

// A click on the check box must act like Space, and a click on the description must only select
// the row.
void TAccessoriesTest::mouseOnTheBox() {
    TUps ups = HandMadeUps(1);
    TFrmAccessories dialog(*sample_->context, &ups, acHardware);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTreeView* grid = dialog.VstItems();
    const QRect cell = grid->visualRect(grid->model()->index(3, 0));
    // The point lies a few pixels inside column 0's left edge, on the row's middle line.
    const QPoint box(cell.left() + 5 + 4, cell.center().y());
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, box);
    QCOMPARE(dialog.TempAccessories().Hardware[3].Quantity, 1);
    QVERIFY(Checked(grid, 3));
    // A click elsewhere on the row only selects it.
    const QRect description = grid->visualRect(grid->model()->index(3, TFrmAccessories::colDescription));
    // The second click lands on a row already at 1. The quantity stays 1, showing that the click
    // neither toggled the row nor asked anything.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, description.center());
    QCOMPARE(dialog.TempAccessories().Hardware[3].Quantity, 1);
}

namespace {

// A sample configuration whose cabinet takes up to `extra` chargers of `current` A, with kits enough to
// charge with all of them, on `inverters` parallel cabinets.
TUps ChargerUps(const TUps& sample, std::int32_t inverters) {
    // ExtraChargers.Quantity starts at 0, so no extra charger is counted in yet. The battery kit
    // count is raised to at least 4 and never lowered.
    TUps ups = sample;
    ups.InverterCabinet.Quantity = inverters;
    ups.InverterCabinet.ExtraChargers.ID = 1;
    ups.InverterCabinet.ExtraChargers.NominalCurrent = 1.0f;
    ups.InverterCabinet.ExtraChargers.Quantity = 0;
    ups.InverterCabinet.ExtraCB_MaxNumber = 3;
    ups.InverterCabinet.Technology_ID = 1;
    ups.InverterCabinet.PowerModules.CB_Current = 0.5f;
    ups.InverterCabinet.BatteryKits.Quantity = std::max(ups.InverterCabinet.BatteryKits.Quantity, 4);
    return ups;
}

} // namespace

void TAccessoriesTest::chargerRows_data() {
    QTest::addColumn<int>("inverters");
    QTest::newRow("one cabinet") << 1;
    QTest::newRow("two cabinets") << 2;
}

void TAccessoriesTest::chargerRows() {
    QFETCH(int, inverters);
    // AllowedExtraChargers computes the same choices the dialog should list, so each row can be
    // checked against the list entry at its index.
    TUps ups = ChargerUps((*sample_->engine.Results)[0], inverters);
    TBatteryChargersAllowed allowed;
    AllowedExtraChargers(ups, sample_->engine.SearchParameters, sample_->engine.Languages,
                         sample_->engine.Setup.FormatSettings, allowed);
    QVERIFY2(allowed.size() >= 3, "the fixture should allow a few chargers");

    const TUps before = ups;
    TFrmBatteryChargers dialog(*sample_->context, &ups, 1);
    dialog.show();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Extra battery chargers"));
    const QAbstractItemView* grid = dialog.VstItems();
    QCOMPARE(grid->model()->headerData(TFrmBatteryChargers::colRechargeTime, Qt::Horizontal).toString(),
             QStringLiteral("Recharge time"));
    QCOMPARE(grid->model()->headerData(TFrmBatteryChargers::colCount, Qt::Horizontal).toString(),
             QStringLiteral("Quantity"));
    QCOMPARE(grid->model()->rowCount(), int(allowed.size()));
    for (std::size_t i = 0; i < allowed.size(); ++i) {
        const int row = int(i);
        QCOMPARE(Cell(grid, row, TFrmBatteryChargers::colRechargeTime),
                 QString::fromStdString(allowed[i].Description));
        // The quantity column shows the choice's number times the inverter cabinets; for example,
        // two cabinets with Number 2 read "4".
        QCOMPARE(Cell(grid, row, TFrmBatteryChargers::colCount),
                 QString::number(inverters * allowed[i].Number));
        // The row whose Number equals the 1 passed to the dialog is checked. Every row is a radio
        // item, so exactly one choice stands.
        QCOMPARE(Checked(grid, row), allowed[i].Number == 1);
        QCOMPARE(grid->model()->index(row, 0).data(grCheckKind).toInt(), int(TCheckKind::ckRadio));
    }
    // Opening the dialog makes row 1 current and leaves the configuration unchanged.
    QCOMPARE(grid->currentIndex().row(), 1);
    QCOMPARE(ups, before);
}

void TAccessoriesTest::chargerChoice_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("result");
    QTest::newRow("OK") << QStringLiteral("ButtonOk") << 2;
    QTest::newRow("Cancel") << QStringLiteral("ButtonCancel") << 1;
    QTest::newRow("Escape") << QString() << 1;
}

void TAccessoriesTest::chargerChoice() {
    QFETCH(QString, button);
    QFETCH(int, result);
    TUps ups = ChargerUps((*sample_->engine.Results)[0], 2);
    const TUps before = ups;
    TFrmBatteryChargers dialog(*sample_->context, &ups, 1);
    dialog.show();
    QAbstractItemView* grid = dialog.VstItems();
    // Space on row 2 moves the radio mark there and raises ExtraCbInstalled from the 1 passed in
    // to 2.
    PressSpace(grid, 2);
    QCOMPARE(dialog.ExtraCbInstalled(), 2);
    QVERIFY(!Checked(grid, 1));
    QVERIFY(Checked(grid, 2));
    // Space on the chosen row keeps it chosen.
    PressSpace(grid, 2);
    QVERIFY(Checked(grid, 2));
    if (button.isEmpty())
        QTest::keyClick(grid, Qt::Key_Escape);
    else
        QTest::mouseClick(dialog.findChild<QPushButton*>(button), Qt::LeftButton);
    // OK keeps the chosen 2, while Cancel and Escape report the 1 passed in. The configuration
    // stays unchanged in every case, because only ExtraCbInstalled carries the choice.
    QCOMPARE(dialog.ExtraCbInstalled(), result);
    QCOMPARE(dialog.result(), int(result == 2 ? QDialog::Accepted : QDialog::Rejected));
    QCOMPARE(ups, before);
}

// QTEST_MAIN supplies main, which creates the application and runs the slots. The .moc include
// that follows provides the meta-object this Q_OBJECT class needs.
QTEST_MAIN(TAccessoriesTest)
#include "AccessoriesTest.moc"
