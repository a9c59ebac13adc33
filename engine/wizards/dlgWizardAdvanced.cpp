/*
 * Builds the advanced wizard's device page: a step band, a grid over the shared device list with
 * Add, Edit, Delete and Clear, and an OK/Cancel panel. The grid fills at the first idle moment
 * through InitializeWizard. Each command edits SelectedDevices, then rebuilds the grid with
 * FillGrid and reapplies enabled states and focus with UpdateButtons and FocusGrid. Every exit
 * goes through Finish, which stores the exit value and closes; closeEvent then empties a cancelled
 * new selection and emits closed.
 */
#include "dlgWizardAdvanced.h"

#include "MessageBoxes.h"
#include "WizardStepBand.h"

#include "context/EngineContext.h"
#include "core/DeviceRules.h"
#include "skin/DialogKit.h"
#include "skin/KitFont.h"
#include "skin/MireltaComponents.h"
#include "skin/PanelLayout.h"
#include "skin/SkinnedGrid.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <utility>

namespace kvx {
namespace {

// The window's starting size; its width is also the least width FillGrid uses when limiting the
// category and brand columns.
constexpr QSize kWizardSize{660, 330};
constexpr int kPageMargin = 10;
constexpr int kCategoryWidth = 105;
constexpr int kBrandWidth = 101;

// Grid columns in order; colEmpty is kept zero wide, and colCount is the number of columns.
enum TColumn { colCategory, colBrand, colModel, colQuantity, colEmpty, colCount };

} // namespace

TFrmWizardAdvanced::TFrmWizardAdvanced(TEngineContext& context, TDeviceLookup lookup,
                                       TDeviceArray& selectedDevices, QWidget* parent)
    : QWidget(parent), context_(context), lookup_(std::move(lookup)), SelectedDevices(selectedDevices) {
    setObjectName(QStringLiteral("TFrmWizardAdvanced"));
    // The window deletes itself after it closes, so owners learn the outcome from the closed
    // signal, which closeEvent emits first.
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(KitFont(8, false));
    setWindowTitle(Tr("IDS_WIZ_ADVANCED_01"));
    resize(kWizardSize);
    // A long list of devices is easier to check the more of it shows.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The device list is the first of three steps; the base wizard's two pages follow.
    auto* band = new TWizardStepBand(this);
    band->SetHeading(WizardStepHeading(context_.Languages, context_.Setup.FormatSettings, 1, 3,
                                       Tr("IDS_WIZ_ADVANCED_13")));
    layout->addWidget(band);
    auto* page = Named(new QWidget(this), "pgDevices");
    SetBackgroundStyle(page);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(kPageMargin, kPageMargin, kPageMargin, kPageMargin);
    pnlDevices_ = Named(new TSectionPanelEx(page), "pnlDevices");
    pnlDevices_->SetTitle(Tr("IDS_WIZ_ADVANCED_13"));
    pageLayout->addWidget(pnlDevices_);
    // BuildGrid and BuildButtons both fill pnlDevices_'s content layout, so the panel must exist
    // first; their order puts the grid above the buttons.
    BuildGrid();
    BuildButtons();
    layout->addWidget(page, 1);
    BuildCommands();
    layout->addWidget(pnlCommands_);

    // Runs on the event loop's next turn, so the grid fills after the window is shown.
    // initialised_ skips this when InitializeWizard was already called directly.
    QTimer::singleShot(0, this, [this] {
        if (!initialised_) {
            InitializeWizard();
            if (context_.Host.Display) {
                context_.Host.Display(0, 1);
            }
        }
    });
}

QString TFrmWizardAdvanced::Tr(const char* id) const {
    return QString::fromStdString(context_.Languages.GetTranslation(id));
}

void TFrmWizardAdvanced::BuildGrid() {
    auto* stack = new QGridLayout;
    lblNoDevices_ = Named(new QLabel(Tr("IDS_WIZ_ADVANCED_18"), pnlDevices_), "lblNoDevices");
    lblNoDevices_->setAlignment(Qt::AlignCenter);
    lblNoDevices_->setWordWrap(true);
    VstData_ = Named(new QTreeWidget(pnlDevices_), "VstData");
    InstallSkinnedGrid(VstData_);
    VstData_->setRootIsDecorated(false);
    VstData_->setColumnCount(colCount);
    VstData_->setHeaderLabels({Tr("IDS_WIZ_ADVANCED_02"),
                               Tr("IDS_WIZ_ADVANCED_03"),
                               Tr("IDS_WIZ_ADVANCED_04"),
                               Tr("IDS_COMMON_36"),
                               {}});
    QHeaderView* header = VstData_->header();
    // Only the model column stretches and the last section does not, so colEmpty stays at width 0
    // and the fixed columns keep their widths.
    header->setStretchLastSection(false);
    header->setSectionsMovable(false);
    header->resizeSection(colCategory, kCategoryWidth);
    header->resizeSection(colBrand, kBrandWidth);
    header->resizeSection(colModel, 331);
    header->setSectionResizeMode(colModel, QHeaderView::Stretch);
    header->resizeSection(colQuantity, 80);
    header->resizeSection(colEmpty, 0);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    VstData_->headerItem()->setTextAlignment(colQuantity, Qt::AlignCenter);
    // A double click runs EditClick on the current row; a change of current row re-enables or
    // disables Edit and Delete.
    connect(VstData_, &QTreeWidget::itemDoubleClicked, this, [this] { EditClick(); });
    connect(VstData_, &QTreeWidget::currentItemChanged, this, [this] { UpdateButtons(); });
    // The label lies behind the grid and shows when the grid is hidden.
    stack->addWidget(lblNoDevices_, 0, 0);
    stack->addWidget(VstData_, 0, 0);
    pnlDevices_->ContentLayout()->addLayout(stack, 1);
}

void TFrmWizardAdvanced::BuildButtons() {
    auto* buttons = new QHBoxLayout;
    // Makes a named push button on the devices panel with translated text, connects it to a member
    // command and adds it to the row.
    const auto button = [this, buttons](const char* name, const char* text,
                                        void (TFrmWizardAdvanced::*run)()) {
        auto* pushButton = Named(new QPushButton(Tr(text), pnlDevices_), name);
        connect(pushButton, &QPushButton::clicked, this, run);
        buttons->addWidget(pushButton);
        return pushButton;
    };
    btnAdd_ = button("btnAdd", "IDS_WIZ_ADVANCED_14", &TFrmWizardAdvanced::AddClick);
    btnEdit_ = button("btnEdit", "IDS_WIZ_ADVANCED_15", &TFrmWizardAdvanced::EditClick);
    btnDelete_ = button("btnDelete", "IDS_WIZ_ADVANCED_16", &TFrmWizardAdvanced::DeleteClick);
    btnClear_ = button("btnClear", "IDS_WIZ_ADVANCED_17", &TFrmWizardAdvanced::ClearClick);
    buttons->addStretch(1);
    pnlDevices_->ContentLayout()->addLayout(buttons);
}

void TFrmWizardAdvanced::BuildCommands() {
    pnlCommands_ = Named(new TCommandPanelEx(this), "pnlCommands");
    LayoutCommandPanel(pnlCommands_, false);
    pnlCommands_->ButtonOk()->setText(Tr("IDS_COMMON_24"));
    pnlCommands_->ButtonCancel()->setText(Tr("IDS_COMMON_21"));
    connect(pnlCommands_->ButtonOk(), &QPushButton::clicked, this, &TFrmWizardAdvanced::OkClick);
    // Cancel goes through Finish with the cancelled exit value.
    connect(pnlCommands_->ButtonCancel(), &QPushButton::clicked, this, [this] { Finish(kExitCancelled); });
    // An embedded form has no default button of its own: Enter goes on, Esc leaves.
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
        auto* next = new QShortcut(key, this);
        next->setContext(Qt::WidgetWithChildrenShortcut);
        connect(next, &QShortcut::activated, this, [this] {
            // Enter clicks the focused push button when it lies inside this window. Otherwise it
            // clicks OK, but only while OK is enabled, so a list without usable power does not go
            // on.
            auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
            if (focused != nullptr && isAncestorOf(focused)) {
                focused->click();
            } else if (pnlCommands_->ButtonOk()->isEnabled()) {
                pnlCommands_->ButtonOk()->click();
            }
        });
    }
    auto* cancelKey = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    cancelKey->setContext(Qt::WidgetWithChildrenShortcut);
    connect(cancelKey, &QShortcut::activated, pnlCommands_->ButtonCancel(), &QPushButton::click);
}

void TFrmWizardAdvanced::InitializeWizard() {
    // Set before filling so the pending deferred call skips; a later call just refills and
    // refocuses.
    initialised_ = true;
    FillGrid();
    UpdateButtons();
    FocusGrid();
}

void TFrmWizardAdvanced::FillGrid() {
    // Read before clear() drops the current item, so the selection can be restored afterwards.
    const int focused = FocusedRow();
    VstData_->clear();
    for (const TDeviceItem& device : SelectedDevices) {
        auto* row = new QTreeWidgetItem(VstData_);
        row->setText(colCategory, Tr(DeviceCategoryTextId(device.Category).data()));
        row->setText(colBrand, QString::fromStdString(device.Brand));
        row->setText(colModel, QString::fromStdString(device.Model));
        row->setText(colQuantity, QString::number(device.Quantity));
        row->setTextAlignment(colQuantity, Qt::AlignCenter);
        // What a narrow column shortens can still be read whole.
        for (int column : {colCategory, colBrand, colModel}) {
            row->setToolTip(column, row->text(column));
        }
    }
    // Category and brand columns widen to their longest text, up to a share that leaves the model its room.
    const int widest = std::max(kWizardSize.width(), width()) * 3 / 10;
    QHeaderView* header = VstData_->header();
    QStyleOptionViewItem option;
    option.initFrom(VstData_);
    option.font = VstData_->font();
    for (const auto& [column, least] :
         {std::pair{colCategory, kCategoryWidth}, std::pair{colBrand, kBrandWidth}}) {
        int wanted = least;
        for (int row = 0; row < VstData_->topLevelItemCount(); ++row) {
            const QModelIndex cell = VstData_->model()->index(row, column);
            // A pixel to spare: the elision measures a little wider than the text's advance.
            wanted = std::max(wanted, VstData_->itemDelegate()->sizeHint(option, cell).width() + 2);
        }
        header->resizeSection(column, std::max(least, std::min(wanted, widest)));
    }
    const int rows = VstData_->topLevelItemCount();
    // The earlier current row is restored, clamped to the last row: deleting row 4 of 5 leaves 4
    // rows and makes row 3 current. With no earlier current row, none is set.
    if (rows > 0 && focused >= 0) {
        VstData_->setCurrentItem(VstData_->topLevelItem(std::min(focused, rows - 1)));
    }
}

int TFrmWizardAdvanced::FocusedRow() const {
    QTreeWidgetItem* current = VstData_->currentItem();
    return current == nullptr ? -1 : VstData_->indexOfTopLevelItem(current);
}

void TFrmWizardAdvanced::UpdateButtons() {
    // Either the grid or the empty label shows, never both. Edit and Delete need a current row,
    // Clear needs any device, and OK needs a list that DevicesPowerUsable accepts.
    const bool any = !SelectedDevices.empty();
    VstData_->setVisible(any);
    lblNoDevices_->setVisible(!any);
    const bool focused = any && FocusedRow() >= 0;
    btnEdit_->setEnabled(focused);
    btnDelete_->setEnabled(focused);
    btnClear_->setEnabled(any);
    pnlCommands_->ButtonOk()->setEnabled(DevicesPowerUsable(SelectedDevices));
}

void TFrmWizardAdvanced::FocusGrid() {
    // A hidden grid, as with an empty list, cannot take focus, so Add gets it.
    if (VstData_->isVisible() && VstData_->isEnabled()) {
        VstData_->setFocus();
    } else {
        btnAdd_->setFocus();
    }
}

// Runs the device dialog modally over the top-level window; an edit starts from `device`. `device`
// is overwritten, and true returned, only when the dialog is accepted.
bool TFrmWizardAdvanced::RunDeviceDialog(TDeviceItem& device, bool add) {
    try {
        TFrmWizardAdvancedDevice dialog(context_, lookup_, window());
        dialog.AddDevice = add;
        if (!add) {
            dialog.TheDevice = device;
        }
        if (dialog.exec() != QDialog::Accepted) {
            return false;
        }
        device = dialog.TheDevice;
        return true;
    } catch (const std::exception&) {
        Finish(ExitValue_);
        return false;
    }
}

void TFrmWizardAdvanced::AddClick() {
    TDeviceItem device;
    if (RunDeviceDialog(device, true)) {
        SelectedDevices.push_back(device);
        FillGrid();
        VstData_->setCurrentItem(VstData_->topLevelItem(VstData_->topLevelItemCount() - 1));
    }
    UpdateButtons();
    FocusGrid();
}

void TFrmWizardAdvanced::EditClick() {
    const int row = FocusedRow();
    // Does nothing without a current row or when the row lies beyond the list.
    if (row < 0 || static_cast<std::size_t>(row) >= SelectedDevices.size()) {
        return;
    }
    // Edits a copy, so a cancelled dialog leaves the stored device as it was; on accept,
    // ApplyDeviceEdit gets the stored item and the edited copy.
    TDeviceItem edited = SelectedDevices[static_cast<std::size_t>(row)];
    if (RunDeviceDialog(edited, false)) {
        ApplyDeviceEdit(SelectedDevices[static_cast<std::size_t>(row)], edited);
        FillGrid();
    }
    UpdateButtons();
    FocusGrid();
}

void TFrmWizardAdvanced::DeleteClick() {
    const int row = FocusedRow();
    if (row >= 0 && static_cast<std::size_t>(row) < SelectedDevices.size()) {
        // FillGrid then keeps the current row at the same index, clamped to the shortened list.
        SelectedDevices.erase(SelectedDevices.begin() + row);
        FillGrid();
    }
    UpdateButtons();
    FocusGrid();
}

void TFrmWizardAdvanced::ClearClick() {
    if (!SelectedDevices.empty() &&
        ConfirmQuestion(this, context_.Languages, {"IDS_MESSAGES_20", true, {}})) {
        SelectedDevices.clear();
        FillGrid();
    }
    UpdateButtons();
    FocusGrid();
}

void TFrmWizardAdvanced::OkClick() {
    // This is the same test that enables OK; an unusable list leaves the window open and
    // unchanged.
    if (!DevicesPowerUsable(SelectedDevices)) {
        return;
    }
    // The base wizard shows this figure with its power locked.
    context_.SearchParameters.PowerRequested.Value = static_cast<float>(DevicesPower_W(SelectedDevices));
    context_.SearchParameters.PowerRequested.Units = 3; // W
    Finish(kExitNext);
}

void TFrmWizardAdvanced::Finish(int exitValue) {
    ExitValue_ = exitValue;
    close();
}

void TFrmWizardAdvanced::closeEvent(QCloseEvent* event) {
    // Only an accepted close clears devices or emits closed.
    QWidget::closeEvent(event);
    if (!event->isAccepted()) {
        return;
    }
    // Only a cancelled new configuration empties the shared list; cancelling with an existing
    // configuration keeps its devices.
    if (ExitValue_ == kExitCancelled && context_.Setup.NewConfiguration) {
        SelectedDevices.clear();
    }
    // Emitted before the self-deletion that WA_DeleteOnClose triggers.
    emit closed(ExitValue_);
}

} // namespace kvx
