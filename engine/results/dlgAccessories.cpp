/*
 * Shows one of a configuration's three accessory lists in a check grid and lets the user edit it.
 * The constructor copies all the configuration's accessory lists and picks the one for the
 * dialog's kind. It looks up each accessory's public code, sizes the code and description columns,
 * and fills the rows. Every check click goes through VstItemsChecked, which applies the accessory
 * rules, may ask for a quantity, and then rebuilds all rows from the copy, so the grid keeps no
 * state of its own. OK writes the copy back into the configuration; Cancel only rejects, leaving
 * the configuration as it was.
 */
#include "dlgAccessories.h"

#include "CheckGrid.h"
#include "base/Format.h"
#include "core/AccessoryRules.h"
#include "core/BillOfMaterials.h"
#include "core/ResultContext.h"
#include "skin/DialogKit.h"
#include "skin/EngineForm.h"
#include "skin/InterfaceMetrics.h"
#include "skin/MireltaComponents.h"
#include "skin/PanelLayout.h"
#include "skin/TableDrawing.h"
#include "wizards/InputBox.h"
#include "wizards/MessageBoxes.h"
#include "wizards/WaitCursor.h"

#include <QFontMetrics>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>

#include <algorithm>
#include <optional>
#include <string>

namespace kvx {

namespace {

constexpr int kMargin = 10;
constexpr int kGridWidth = 620;
constexpr int kGridHeight = 298;
// The code and description columns share 85 + 433 = 518 px; a wider code column is paid for by the
// description, which never drops below kMinDescriptionWidth.
constexpr int kCodeWidth = 85;
constexpr int kDescriptionWidth = 433;
constexpr int kMinDescriptionWidth = 250;
// The cell's padding on both sides and its right-hand line.
constexpr int kCodeSlack = 2 * 5 + 1;
constexpr int kFillerWidth = 10;
constexpr int kHeaderPixelSize = 12;

} // namespace

TFrmAccessories::TFrmAccessories(TEngineContext& context, TUps* aUps, TAccessoryType accessoryType,
                                 QWidget* parent)
    : QDialog(parent), context_(context), aUps_(aUps), accessoryType_(accessoryType) {
    // Held for the whole constructor; the cursor goes back when it leaves scope.
    TEngineWaitCursor wait;
    setObjectName(QStringLiteral("TFrmAccessories"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFont(SmallDialogFont());
    setFixedSize(kClientWidth, kClientHeight);

    const TInterfaceMetrics& metrics = InterfaceMetrics();
    auto* background = new QWidget(this);
    background->setObjectName(QStringLiteral("pnlBackground"));
    background->setGeometry(0, 0, kClientWidth, kClientHeight - metrics.CommandPanelHeight);
    SetBackgroundStyle(background);

    // Five columns in the order of the Column enum: check, code, description, quantity and an
    // untitled filler.
    rows_ = new TCheckRowsModel(
        TCheckKind::ckBox,
        {QString(), Tr("IDS_COMMON_34"), Tr("IDS_COMMON_35"), Tr("IDS_COMMON_36"), QString()},
        {Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignLeft | Qt::AlignVCenter,
         Qt::AlignCenter, Qt::AlignLeft | Qt::AlignVCenter},
        this);
    rows_->SetFirstTextColumn(colCode);
    // The only path by which a click on a check mark reaches the edited copy.
    rows_->SetCheckHandler([this](int row, Qt::CheckState state) { VstItemsChecked(row, state); });

    vstItems_ = new TCheckGrid(background);
    vstItems_->setObjectName(QStringLiteral("VstItems"));
    vstItems_->setGeometry(kMargin, kMargin, kGridWidth, kGridHeight);
    vstItems_->setModel(rows_);
    vstItems_->Install(kHeaderPixelSize, colQuantity);

    pnlCommands_ = new TCommandPanelEx(this);
    pnlCommands_->setObjectName(QStringLiteral("pnlCommands"));
    LayoutCommandPanel(pnlCommands_, true);
    QPushButton* ok = pnlCommands_->ButtonOk();
    QPushButton* cancel = pnlCommands_->ButtonCancel();
    ok->setText(Tr("IDS_COMMON_20"));
    cancel->setText(Tr("IDS_COMMON_21"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &TFrmAccessories::btnOkClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    setTabOrder(vstItems_, ok);
    setTabOrder(ok, cancel);

    // The copy of all three lists; only the one of this dialog's kind is shown and edited.
    if (aUps_)
        tempAccessories_ = aUps_->Accessories;
    // The hardware caption is the default; the other two kinds replace it in the switch.
    const char* captionId = "IDS_ACCESSORIES_03";
    switch (accessoryType_) {
    case acHardware:
        itemType_ = itHardwareAccessory;
        break;
    case acSoftware:
        itemType_ = itManagementAccessory;
        captionId = "IDS_ACCESSORIES_04";
        break;
    case acServices:
        itemType_ = itService;
        captionId = "IDS_ACCESSORIES_05";
        break;
    }
    setWindowTitle(Tr(captionId));
    rows_->SetItemType(itemType_);
    vstItems_->setAccessibleName(windowTitle());

    const TResultContext result{context_.Data, context_.Prices, context_.Setup, context_.SearchParameters,
                                context_.Languages};
    // codes_ is filled in the list's order, so codes_[i] belongs to row i; the price is fetched
    // alongside but not kept.
    for (const TAccessory& accessory : CurrentList()) {
        std::string code;
        Currency price;
        GetItemPrice(accessory.MnemonicCode, code, price, result);
        codes_.push_back(std::move(code));
    }
    // Public codes longer than the code column was made for take their room from the description.
    QFont codeFont = vstItems_->font();
    codeFont.setBold(true);
    const QFontMetrics codeMetrics(codeFont);
    // Example: if the widest bold code measures 150 px, 150 + 11 = 161 beats 85, and the
    // description gets 433 - (161 - 85) = 357 px.
    int codeWidth = kCodeWidth;
    for (const std::string& code : codes_)
        codeWidth =
            std::max(codeWidth, codeMetrics.horizontalAdvance(QString::fromStdString(code)) + kCodeSlack);
    // The cap is 85 + 433 - 250 = 268 px, which leaves the description exactly its 250 px minimum.
    codeWidth = std::min(codeWidth, kCodeWidth + kDescriptionWidth - kMinDescriptionWidth);
    descriptionWidth_ = kDescriptionWidth - (codeWidth - kCodeWidth);
    vstItems_->SetColumnWidths({24, codeWidth, descriptionWidth_, 75, kFillerWidth});

    InitRows();
    // The keyboard starts on the first row.
    vstItems_->SetCurrentRow(0);
    vstItems_->setFocus();
}

QString TFrmAccessories::Tr(const char* id) const {
    return QString::fromStdString(context_.Languages.GetTranslation(id));
}

// Returns a reference into the copy, never into *aUps_; hardware is also the fallback for any
// value the switch does not name.
TAccessoryArray& TFrmAccessories::CurrentList() {
    switch (accessoryType_) {
    case acSoftware:
        return tempAccessories_.Management;
    case acServices:
        return tempAccessories_.Services;
    case acHardware:
        break;
    }
    return tempAccessories_.Hardware;
}

void TFrmAccessories::InitRows() {
    const TAccessoryArray& list = CurrentList();
    std::vector<TCheckRow> rows;
    rows.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        const TAccessory& accessory = list[i];
        TCheckRow row;
        // The code cell stays empty for a row that codes_ has no entry for.
        row.Texts = {QString(), i < codes_.size() ? QString::fromStdString(codes_[i]) : QString(),
                     QString::fromStdString(accessory.Description), QString::number(accessory.Quantity),
                     QString()};
        // A row is checked exactly when its quantity is positive, so rebuilding the rows after any
        // change keeps marks and quantities in step.
        row.Checked = accessory.Quantity > 0;
        rows.push_back(std::move(row));
    }
    rows_->SetRows(std::move(rows));
}

void TFrmAccessories::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Show events the window system sends, such as on restoring from minimised, leave the position
    // and columns alone.
    if (event->spontaneous())
        return;
    CentreOnMainWindow(this, context_.Host);
    // Fitted once now and once after the event loop turns, when the scroll bar has been decided.
    FitDescriptionColumn();
    // The grid decides on its scroll bar once its rows are laid out.
    QTimer::singleShot(0, this, &TFrmAccessories::FitDescriptionColumn);
}

void TFrmAccessories::FitDescriptionColumn() {
    vstItems_->doItemsLayout();
    FitColumnToScrollBar(vstItems_, colDescription, descriptionWidth_, colFiller);
}

void TFrmAccessories::VstItemsChecked(int row, Qt::CheckState state) {
    TAccessoryArray& list = CurrentList();
    if (row < 0 || static_cast<std::size_t>(row) >= list.size())
        return;
    const auto index = static_cast<std::size_t>(row);
    // `checking` is true when the row currently shows unchecked, so the click asks to check it; a
    // state equal to the one already shown is ignored.
    const bool checking = list[index].Quantity <= 0;
    if (checking != (state != Qt::Unchecked))
        return; // the row already shows that state
    // Without a configuration, one inverter cabinet is assumed.
    const std::int32_t inverters = aUps_ ? aUps_->InverterCabinet.Quantity : 1;
    // Only checking is subject to the rules; the warning names the accessory, and the rows are not
    // rebuilt.
    if (checking && !CanCheckAccessory(list, index, accessoryType_, inverters)) {
        ShowWarning(this, context_.Languages, {"IDS_MESSAGES_10", true, list[index].Description});
        return;
    }
    // When the rules leave the quantity open, the user picks it, up to `available`; cancelling
    // that box keeps what ToggleAccessory set.
    const TCheckChange change = ToggleAccessory(list, index, accessoryType_, inverters);
    if (change.Outcome == TCheckOutcome::coAskQuantity)
        AskQuantity(list[index], change.Available);
    // Rebuilt after every accepted change, which also shows any other entry the rules changed.
    InitRows();
}

void TFrmAccessories::AskQuantity(TAccessory& accessory, std::int32_t available) {
    const TFormatSettings& settings = context_.Setup.FormatSettings;
    const std::string availableText = std::to_string(available);
    const QString caption = QString::fromStdString(accessory.Description);
    // The prompt and the refusal are formatted once, before the loop; the refusal states the range
    // 1 to `available`.
    const QString prompt = QString::fromStdString(
        FormatText(context_.Languages.GetTranslation("IDS_COMMON_42"), {availableText}, settings));
    const std::string refusal =
        FormatText(context_.Languages.GetTranslation("IDS_MESSAGES_09"), {"1", availableText}, settings);
    for (;;) {
        // Offers 1 as the default; an empty optional means the box was cancelled.
        const std::optional<QString> entry = InputBox(this, caption, prompt, QStringLiteral("1"));
        if (!entry)
            return;
        // Only an entry ReadQuantityEntry accepts ends the loop; any other entry brings the
        // warning and then the box again.
        if (const std::optional<std::int32_t> quantity = ReadQuantityEntry(entry->toStdString(), available)) {
            accessory.Quantity = *quantity;
            return;
        }
        ShowWarning(this, context_.Languages, {refusal, false, accessory.Description});
    }
}

void TFrmAccessories::btnOkClick() {
    // All three lists are written back, not only the one shown; without a configuration OK only
    // accepts.
    if (aUps_)
        aUps_->Accessories = tempAccessories_;
    accept();
}

} // namespace kvx
