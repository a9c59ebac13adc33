/*
 * Lists the extra-charger counts a configuration's cabinets allow as radio rows, each with its
 * recharge time and total count. LoadChargers asks AllowedExtraChargers for the list under the
 * given search parameters, and InitRows rebuilds every row from that list and the current count.
 * Choosing a row only stores its count; the configuration is not changed here. OK keeps the chosen
 * count for the caller, and reject puts back the count given at construction.
 */
#include "dlgBatteryChargers.h"

#include "CheckGrid.h"
#include "core/Batteries.h"
#include "skin/DialogKit.h"
#include "skin/EngineForm.h"
#include "skin/InterfaceMetrics.h"
#include "skin/MireltaComponents.h"
#include "skin/PanelLayout.h"
#include "skin/TableDrawing.h"
#include "wizards/WaitCursor.h"

#include <QPushButton>
#include <QShowEvent>
#include <QTimer>

#include <cstdint>

namespace kvx {

namespace {

constexpr int kMargin = 10;
constexpr int kGridWidth = 300;
constexpr int kGridHeight = 202;
constexpr int kCountWidth = 97;
constexpr int kFillerWidth = 10;
constexpr int kHeaderPixelSize = 13;

} // namespace

TFrmBatteryChargers::TFrmBatteryChargers(TEngineContext& context, TUps* upsChargerForm,
                                         std::int32_t extraCbInstalled, QWidget* parent)
    : QDialog(parent), context_(context), upsChargerForm_(upsChargerForm),
      extraCbInstalled_(extraCbInstalled), callersCount_(extraCbInstalled) {
    TEngineWaitCursor wait;
    setObjectName(QStringLiteral("TFrmBatteryChargers"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFont(SmallDialogFont());
    setFixedSize(kClientWidth, kClientHeight);
    setWindowTitle(Tr("IDS_CHARGERS_01"));

    const TInterfaceMetrics& metrics = InterfaceMetrics();
    auto* background = new QWidget(this);
    background->setObjectName(QStringLiteral("pnlBackground"));
    background->setGeometry(0, 0, kClientWidth, kClientHeight - metrics.CommandPanelHeight);
    SetBackgroundStyle(background);

    // Radio rows: a row's check mark stands for choosing that count.
    rows_ = new TCheckRowsModel(TCheckKind::ckRadio,
                                {QString(), Tr("IDS_CHARGERS_02"), Tr("IDS_COMMON_36"), QString()},
                                {Qt::AlignCenter, Qt::AlignCenter, Qt::AlignCenter, Qt::AlignCenter}, this);
    rows_->SetCheckHandler([this](int row, Qt::CheckState state) { VstItemsChecked(row, state); });

    vstItems_ = new TCheckGrid(background);
    vstItems_->setObjectName(QStringLiteral("VstItems"));
    vstItems_->setAccessibleName(windowTitle());
    vstItems_->setGeometry(kMargin, kMargin, kGridWidth, kGridHeight);
    vstItems_->setModel(rows_);
    vstItems_->Install(kHeaderPixelSize, colCount);
    vstItems_->SetColumnWidths({24, 176, kCountWidth, kFillerWidth});

    pnlCommands_ = new TCommandPanelEx(this);
    pnlCommands_->setObjectName(QStringLiteral("pnlCommands"));
    LayoutCommandPanel(pnlCommands_, true);
    QPushButton* ok = pnlCommands_->ButtonOk();
    QPushButton* cancel = pnlCommands_->ButtonCancel();
    ok->setText(Tr("IDS_COMMON_20"));
    cancel->setText(Tr("IDS_COMMON_21"));
    ok->setDefault(true);
    // The chosen count is already in extraCbInstalled_, so OK needs nothing but accept.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &TFrmBatteryChargers::reject);
    setTabOrder(vstItems_, ok);
    setTabOrder(ok, cancel);

    // Starts with the engine's search parameters; SetSearchParameters reloads the list under
    // others.
    LoadChargers(context_.SearchParameters);
    vstItems_->setFocus();
}

QString TFrmBatteryChargers::Tr(const char* id) const {
    return QString::fromStdString(context_.Languages.GetTranslation(id));
}

std::int32_t TFrmBatteryChargers::ExtraCbInstalled() const {
    return extraCbInstalled_;
}

void TFrmBatteryChargers::SetSearchParameters(const TSearchParameters& parameters) {
    LoadChargers(parameters);
}

void TFrmBatteryChargers::LoadChargers(const TSearchParameters& parameters) {
    chargers_.clear();
    // Without a configuration the list stays empty.
    if (upsChargerForm_)
        AllowedExtraChargers(*upsChargerForm_, parameters, context_.Languages, context_.Setup.FormatSettings,
                             chargers_);
    InitRows();
    // The chosen row is the current one, so that the keyboard starts there.
    int current = 0;
    for (std::size_t i = 0; i < chargers_.size(); ++i) {
        if (chargers_[i].Number == extraCbInstalled_)
            current = static_cast<int>(i);
    }
    vstItems_->SetCurrentRow(current);
}

void TFrmBatteryChargers::InitRows() {
    // 64-bit so the cabinet count times the charger count is multiplied without 32-bit overflow;
    // for example, 3 cabinets with 2 chargers each show 6.
    const std::int64_t inverters = upsChargerForm_ ? upsChargerForm_->InverterCabinet.Quantity : 1;
    std::vector<TCheckRow> rows;
    rows.reserve(chargers_.size());
    for (const TBatteryChargerAllowed& charger : chargers_) {
        TCheckRow row;
        // The count over all parallel inverter cabinets.
        row.Texts = {QString(), QString::fromStdString(charger.Description),
                     QString::number(inverters * charger.Number), QString()};
        // Checked are exactly the rows whose count equals the current one.
        row.Checked = charger.Number == extraCbInstalled_;
        rows.push_back(std::move(row));
    }
    rows_->SetRows(std::move(rows));
}

void TFrmBatteryChargers::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    CentreOnMainWindow(this, context_.Host);
    FitCountColumn();
    // Fitted again after the event loop turns, once the grid has decided on its scroll bar.
    QTimer::singleShot(0, this, &TFrmBatteryChargers::FitCountColumn);
}

void TFrmBatteryChargers::FitCountColumn() {
    vstItems_->doItemsLayout();
    FitColumnToScrollBar(vstItems_, colCount, kCountWidth, colFiller);
}

void TFrmBatteryChargers::VstItemsChecked(int row, Qt::CheckState state) {
    // Rows outside the list and unchecks are ignored; only choosing a row counts.
    if (row < 0 || static_cast<std::size_t>(row) >= chargers_.size() || state == Qt::Unchecked)
        return;
    extraCbInstalled_ = chargers_[static_cast<std::size_t>(row)].Number;
    // Rebuilt so that only the chosen row shows checked.
    InitRows();
}

void TFrmBatteryChargers::reject() {
    // Covers Cancel, Escape and the close button alike, since all of them end in reject.
    extraCbInstalled_ = callersCount_;
    QDialog::reject();
}

} // namespace kvx
