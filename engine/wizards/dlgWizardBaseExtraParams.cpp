/*
 * The extra-parameters dialog of the base selector's wizard. It builds titled sections for
 * families, cabinet, structure, technology, scalability, redundancy, free power margin and
 * miscellaneous options, then loads them from the wizard's TempSearchParameters. OK gathers every
 * control into a scratch copy and checks it with CheckExtraParameterChoices against the records of
 * the checked families and the wizard's ControlParameters. Only when no fault is found are the
 * edited values written back into the wizard's working copy and the dialog accepted. Reset writes
 * to the working copy at once, so cancelling afterwards does not undo it.
 */
#include "dlgWizardBaseExtraParams.h"

#include "MessageBoxes.h"
#include "dlgWizardBase.h"

#include "base/Format.h"
#include "context/EngineContext.h"
#include "core/CandidateSearch.h"
#include "core/SearchParametersCheck.h"
#include "skin/DialogKit.h"
#include "skin/KitFont.h"
#include "skin/MireltaComponents.h"
#include "skin/PanelLayout.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace kvx {
namespace {

constexpr QSize kDialogSize{600, 430};
constexpr int kMargin = 8;
// The family's identifier on its list item.
constexpr int kFamilyIdRole = Qt::UserRole + 1;

// Auto-exclusivity is switched off around setChecked so a checked option can be unchecked
// directly, which Qt otherwise ignores for an exclusive button. Callers set both options of a
// pair, so exactly one ends checked: with InverterCabinetType.Value 2, rack is checked and tower
// unchecked.
void SetRadio(QRadioButton* option, bool checked) {
    option->setAutoExclusive(false);
    option->setChecked(checked);
    option->setAutoExclusive(true);
}

// A check box of an option the product data may not offer: enabled as offered, ticked only when offered
// and wanted.
void LoadOption(QCheckBox* box, const TSearchSubParamBooleanStatus& option) {
    box->setEnabled(option.Editable);
    box->setChecked(option.Editable && option.Value);
}

} // namespace

// The dialog reads and writes the wizard's public TempSearchParameters and ControlParameters
// through wizard_, so the wizard has to live as long as the dialog.
TFrmWizardBaseExtraParams::TFrmWizardBaseExtraParams(TEngineContext& context, TFrmWizardBase& wizard,
                                                     QWidget* parent)
    : QDialog(parent), context_(context), wizard_(wizard) {
    setObjectName(QStringLiteral("TFrmWizardBaseExtraParams"));
    setFont(KitFont(8, false));
    // The size is fixed, so the grid's stretch factors alone decide how the 600-pixel width is
    // shared between the columns.
    setFixedSize(kDialogSize);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowTitle(Tr("IDS_WIZ_BASE_13"));
    BuildControls();
    LoadControls();
}

// Looks up the translated text for a string id in the engine's language tables.
QString TFrmWizardBaseExtraParams::Tr(const char* id) const {
    return QString::fromStdString(context_.Languages.GetTranslation(id));
}

void TFrmWizardBaseExtraParams::BuildControls() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* body = Named(new QWidget(this), "pnlBody");
    SetBackgroundStyle(body);
    auto* grid = new QGridLayout(body);
    grid->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    grid->setSpacing(kMargin);
    layout->addWidget(body, 1);

    // section creates a titled panel on the body. check and radio add a named control to that
    // panel's content layout, so controls stack vertically in creation order.
    const auto section = [&](const char* name, const char* titleId) {
        return Section(body, name, Tr(titleId));
    };
    const auto check = [](TSectionPanelEx* panel, const char* name, const QString& text) {
        auto* box = Named(new QCheckBox(text, panel), name);
        panel->ContentLayout()->addWidget(box);
        return box;
    };
    const auto radio = [](TSectionPanelEx* panel, const char* name, const QString& text) {
        auto* option = Named(new QRadioButton(text, panel), name);
        panel->ContentLayout()->addWidget(option);
        return option;
    };

    pnlFamilies_ = section("pnlFamilies", "IDS_WIZ_BASE_14");
    lstFamilies_ = Named(new QListWidget(pnlFamilies_), "lstFamilies");
    lstFamilies_->setAccessibleName(Tr("IDS_WIZ_BASE_14"));
    // With sorting on, rows follow the names rather than catalogue order. Each item therefore
    // carries its family ID, and OK matches families by name and ID rather than by row.
    lstFamilies_->setSortingEnabled(true);
    pnlFamilies_->ContentLayout()->addWidget(lstFamilies_, 1);
    auto* selection = new QHBoxLayout;
    spdSelectAll_ = Named(new QToolButton(pnlFamilies_), "spdSelectAll");
    spdSelectNone_ = Named(new QToolButton(pnlFamilies_), "spdSelectNone");
    spdSelectAll_->setText(Tr("IDS_WIZ_BASE_15"));
    spdSelectNone_->setText(Tr("IDS_WIZ_BASE_16"));
    for (QToolButton* button : {spdSelectAll_, spdSelectNone_}) {
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::TabFocus);
        button->setAccessibleName(button->text());
        selection->addWidget(button);
    }
    selection->addStretch(1);
    pnlFamilies_->ContentLayout()->addLayout(selection);
    connect(spdSelectAll_, &QToolButton::clicked, this, [this] { SelectFamilies(true); });
    connect(spdSelectNone_, &QToolButton::clicked, this, [this] { SelectFamilies(false); });

    pnlCabinet_ = section("pnlCabinet", "IDS_WIZ_BASE_17");
    optCabinetTower_ = radio(pnlCabinet_, "optCabinetTower", Tr("IDS_CABTYPE_01"));
    optCabinetRack_ = radio(pnlCabinet_, "optCabinetRack", Tr("IDS_CABTYPE_02"));

    pnlStructure_ = section("pnlStructure", "IDS_WIZ_BASE_18");
    chkModular_ = check(pnlStructure_, "chkModular", Tr("IDS_WIZ_BASE_19"));
    chkConventional_ = check(pnlStructure_, "chkConventional", Tr("IDS_WIZ_BASE_20"));

    pnlTechnology_ = section("pnlTechnology", "IDS_WIZ_BASE_22");
    chkOnLine_ = check(pnlTechnology_, "chkOnLine", Tr("IDS_TECHTYPE_02"));
    chkLineInteractive_ = check(pnlTechnology_, "chkLineInteractive", Tr("IDS_TECHTYPE_01"));

    pnlScalability_ = section("pnlScalability", "IDS_WIZ_BASE_23");
    chkPowerScalable_ = check(pnlScalability_, "chkPowerScalable", Tr("IDS_WIZ_BASE_24"));
    chkRuntimeScalable_ = check(pnlScalability_, "chkRuntimeScalable", Tr("IDS_WIZ_BASE_25"));

    pnlRedoundancy_ = section("pnlRedoundancy", "IDS_WIZ_BASE_26");
    optRedoundancyNo_ = radio(pnlRedoundancy_, "optRedoundancyNo", Tr("IDS_COMMON_29"));
    auto* yes = new QHBoxLayout;
    // Yes is built by hand rather than with radio() because it shares a row with the level label
    // and spin box.
    optRedoundancyYes_ = Named(new QRadioButton(Tr("IDS_COMMON_28"), pnlRedoundancy_), "optRedoundancyYes");
    auto* levelLabel = Named(new QLabel(Tr("IDS_WIZ_BASE_27"), pnlRedoundancy_), "lblRedoundancyLevel");
    edtRedoundancyLevel_ = Named(new QSpinBox(pnlRedoundancy_), "edtRedoundancyLevel");
    edtRedoundancyLevel_->setRange(kMinRedundancyLevel, kMaxRedundancyLevel);
    // Wide enough for its digit beside the skin's arrow buttons, so the level shows even when disabled.
    edtRedoundancyLevel_->setFixedWidth(kSpinEditWidth);
    edtRedoundancyLevel_->setAlignment(Qt::AlignRight);
    edtRedoundancyLevel_->setAccessibleName(Tr("IDS_WIZ_BASE_27"));
    levelLabel->setBuddy(edtRedoundancyLevel_);
    yes->addWidget(optRedoundancyYes_);
    yes->addStretch(1);
    yes->addWidget(levelLabel);
    yes->addWidget(edtRedoundancyLevel_);
    pnlRedoundancy_->ContentLayout()->addLayout(yes);
    // The level is editable only while Yes is chosen and Yes itself is enabled. The toggle from
    // SetRadio in LoadControls also lands here, before the editable state for that load is
    // applied.
    connect(optRedoundancyYes_, &QRadioButton::toggled, this, [this](bool yesChosen) {
        edtRedoundancyLevel_->setEnabled(yesChosen && optRedoundancyYes_->isEnabled());
    });

    pnlFreePowerMarginPercent_ = section("pnlFreePowerMarginPercent", "IDS_WIZ_BASE_30");
    auto* margin = new QHBoxLayout;
    auto* marginLabel =
        Named(new QLabel(Tr("IDS_COMMON_19"), pnlFreePowerMarginPercent_), "lblFreePowerMargin");
    edtFreePowerMarginPercent_ = Named(new QSpinBox(pnlFreePowerMarginPercent_), "edtFreePowerMarginPercent");
    edtFreePowerMarginPercent_->setRange(0, kMaxFreePowerMargin);
    edtFreePowerMarginPercent_->setSuffix(QStringLiteral(" %"));
    // The extra 12 pixels make room for the " %" suffix that the redundancy spin box does not
    // have.
    edtFreePowerMarginPercent_->setFixedWidth(kSpinEditWidth + 12);
    edtFreePowerMarginPercent_->setAlignment(Qt::AlignRight);
    edtFreePowerMarginPercent_->setAccessibleName(Tr("IDS_WIZ_BASE_30"));
    marginLabel->setBuddy(edtFreePowerMarginPercent_);
    margin->addWidget(marginLabel);
    margin->addWidget(edtFreePowerMarginPercent_);
    margin->addStretch(1);
    pnlFreePowerMarginPercent_->ContentLayout()->addLayout(margin);
    pnlFreePowerMarginPercent_->ContentLayout()->addStretch(1);

    pnlMiscellaneous_ = section("pnlMiscellaneous", "IDS_WIZ_BASE_31");
    chkLongLifeBatteries_ = check(pnlMiscellaneous_, "chkLongLifeBatteries", Tr("IDS_WIZ_BASE_32"));
    // The text names its "80 %" as the formatter writes a percent sign.
    chkSizeForEndOfLife_ =
        check(pnlMiscellaneous_, "chkSizeForEndOfLife",
              QString::fromStdString(FormatText(context_.Languages.GetTranslation("IDS_ENERGY_23"), {},
                                                context_.Setup.FormatSettings)));
    chkShowPrices_ = check(pnlMiscellaneous_, "chkShowPrices", Tr("IDS_WIZ_BASE_33"));
    // Without a price list the prices stay hidden whatever is chosen, so the box is not offered.
    chkShowPrices_->setVisible(context_.Prices != nullptr);

    // Families span all four rows of column 0. The other sections pair up in columns 1 and 2, and
    // the miscellaneous section spans both in row 3. The 5:4:4 stretch gives the family list the
    // widest column.
    grid->addWidget(pnlFamilies_, 0, 0, 4, 1);
    grid->addWidget(pnlCabinet_, 0, 1);
    grid->addWidget(pnlStructure_, 0, 2);
    grid->addWidget(pnlTechnology_, 1, 1);
    grid->addWidget(pnlScalability_, 1, 2);
    grid->addWidget(pnlRedoundancy_, 2, 1);
    grid->addWidget(pnlFreePowerMarginPercent_, 2, 2);
    grid->addWidget(pnlMiscellaneous_, 3, 1, 1, 2);
    grid->setColumnStretch(0, 5);
    grid->setColumnStretch(1, 4);
    grid->setColumnStretch(2, 4);

    pnlCommands_ = Named(new TCommandPanelEx(this), "pnlCommands");
    layout->addWidget(pnlCommands_);
    LayoutCommandPanel(pnlCommands_, true);
    QPushButton* ok = pnlCommands_->ButtonOk();
    QPushButton* cancel = pnlCommands_->ButtonCancel();
    ok->setText(Tr("IDS_COMMON_20"));
    cancel->setText(Tr("IDS_COMMON_21"));
    ok->setDefault(true);
    btnReset_ = Named(new QPushButton(Tr("IDS_COMMON_22"), pnlCommands_), "btnReset");
    // Reset is placed by hand at the panel's left edge with Cancel's y and size. This relies on
    // LayoutCommandPanel having already positioned Cancel.
    btnReset_->setGeometry(kMargin + 2, cancel->y(), cancel->width(), cancel->height());
    connect(ok, &QPushButton::clicked, this, &TFrmWizardBaseExtraParams::btnOkClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnReset_, &QPushButton::clicked, this, &TFrmWizardBaseExtraParams::btnResetClick);

    // Tab order follows the grid: families first, then the sections of columns 1 and 2 row by row,
    // then the commands. The loop chains each consecutive pair, so 21 widgets take 20 calls.
    QWidget* order[] = {lstFamilies_,
                        spdSelectAll_,
                        spdSelectNone_,
                        optCabinetTower_,
                        optCabinetRack_,
                        chkModular_,
                        chkConventional_,
                        chkOnLine_,
                        chkLineInteractive_,
                        chkPowerScalable_,
                        chkRuntimeScalable_,
                        optRedoundancyNo_,
                        optRedoundancyYes_,
                        edtRedoundancyLevel_,
                        edtFreePowerMarginPercent_,
                        chkLongLifeBatteries_,
                        chkSizeForEndOfLife_,
                        chkShowPrices_,
                        btnReset_,
                        ok,
                        cancel};
    for (std::size_t i = 1; i < std::size(order); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }
}

void TFrmWizardBaseExtraParams::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Focus goes to OK rather than the family list, so a key press does not change a family's
    // check.
    pnlCommands_->ButtonOk()->setFocus();
}

void TFrmWizardBaseExtraParams::LoadControls() {
    const TSearchParameters& p = wizard_.TempSearchParameters;

    // Only editable families are listed. The rest stay in the working copy, and OK leaves their
    // choice as it was.
    lstFamilies_->clear();
    for (const TSearchUpsFamily& family : p.FamiliesList.Items) {
        if (!family.Editable) {
            continue;
        }
        auto* item = new QListWidgetItem(QString::fromStdString(family.Name), lstFamilies_);
        item->setData(kFamilyIdRole, family.ID);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(family.Checked ? Qt::Checked : Qt::Unchecked);
    }
    // The list is usable whenever it has items. The whole section is enabled only when the family
    // list is enabled and there are at least two families, so a single family shows but cannot be
    // unticked.
    lstFamilies_->setEnabled(lstFamilies_->count() > 0);
    pnlFamilies_->setEnabled(p.FamiliesList.Enabled && lstFamilies_->count() > 1);

    // Any value other than 2 loads as tower. OK writes back only 1 or 2, so a stored 0 becomes 1
    // once OK is pressed.
    SetRadio(optCabinetTower_, p.InverterCabinetType.Value != 2);
    SetRadio(optCabinetRack_, p.InverterCabinetType.Value == 2);
    pnlCabinet_->setEnabled(p.InverterCabinetType.Enabled);
    optCabinetTower_->setEnabled(p.InverterCabinetType.Editable);
    optCabinetRack_->setEnabled(p.InverterCabinetType.Editable);

    // The panel's enabled state comes from the section's Enabled flag alone. Each box's own state
    // comes from its option's Editable flag.
    const auto loadPair = [](TSectionPanelEx* panel, bool enabled, QCheckBox* a,
                             const TSearchSubParamBooleanStatus& va, QCheckBox* b,
                             const TSearchSubParamBooleanStatus& vb, bool lockTogether) {
        LoadOption(a, va);
        LoadOption(b, vb);
        // Offering only one of the two leaves nothing to choose.
        if (lockTogether && (!a->isEnabled() || !b->isEnabled())) {
            a->setEnabled(false);
            b->setEnabled(false);
        }
        panel->setEnabled(enabled);
    };
    loadPair(pnlStructure_, p.UpsStructure.Enabled, chkModular_, p.UpsStructure.Modular, chkConventional_,
             p.UpsStructure.Conventional, true);
    loadPair(pnlTechnology_, p.Technology.Enabled, chkOnLine_, p.Technology.OnLine, chkLineInteractive_,
             p.Technology.LineInteractive, true);
    // Power and runtime scalability are not locked together, so either may be offered while the
    // other is not.
    loadPair(pnlScalability_, p.Scalability.Enabled, chkPowerScalable_, p.Scalability.Power,
             chkRuntimeScalable_, p.Scalability.Runtime, false);

    SetRadio(optRedoundancyYes_, p.Redoundancy.Checked);
    SetRadio(optRedoundancyNo_, !p.Redoundancy.Checked);
    edtRedoundancyLevel_->setValue(p.Redoundancy.Level);
    pnlRedoundancy_->setEnabled(p.Redoundancy.Enabled);
    optRedoundancyNo_->setEnabled(p.Redoundancy.Editable);
    optRedoundancyYes_->setEnabled(p.Redoundancy.Editable);
    // Set again explicitly because the toggled handler ran during SetRadio, while the Yes option
    // still had the enabled state of the previous load.
    edtRedoundancyLevel_->setEnabled(p.Redoundancy.Editable && p.Redoundancy.Checked);

    // Without UseBatteries the box is both disabled and unticked, so OK then stores false for
    // long-life batteries.
    chkLongLifeBatteries_->setEnabled(p.ForceLongLifeBatteries.Enabled && p.UseBatteries.Value);
    chkLongLifeBatteries_->setChecked(p.ForceLongLifeBatteries.Value && p.UseBatteries.Value);
    // Customer batteries are not sized by the search, so there is nothing to size for their end of life.
    chkSizeForEndOfLife_->setEnabled(p.SizeForEndOfLife.Enabled && p.UseBatteries.Value);
    chkSizeForEndOfLife_->setChecked(p.SizeForEndOfLife.Value && p.UseBatteries.Value);
    // The box shows the inverse of ForceHiddenPrices; OK inverts it back.
    chkShowPrices_->setChecked(!p.ForceHiddenPrices);
    // QSpinBox clamps the stored margin to 0..kMaxFreePowerMargin, so an out-of-range value
    // reaches OK as the nearest bound.
    edtFreePowerMarginPercent_->setValue(p.FreePowerMargin.Value);
    pnlFreePowerMarginPercent_->setEnabled(p.FreePowerMargin.Enabled);
}

// None unticks every item. All ticks only items flagged enabled, and LoadControls creates every
// item with that flag, so All ticks each one.
void TFrmWizardBaseExtraParams::SelectFamilies(bool all) {
    for (int i = 0; i < lstFamilies_->count(); ++i) {
        QListWidgetItem* item = lstFamilies_->item(i);
        if (!all) {
            item->setCheckState(Qt::Unchecked);
        } else if (item->flags().testFlag(Qt::ItemIsEnabled)) {
            item->setCheckState(Qt::Checked);
        }
    }
}

void TFrmWizardBaseExtraParams::btnResetClick() {
    // Restores the optional parameters on the wizard's working copy itself, then reloads every
    // control from it.
    ResetOptionalSearchParameters(wizard_.TempSearchParameters, true);
    LoadControls();
}

void TFrmWizardBaseExtraParams::btnOkClick() {
    // The choices as they would be stored; families the list does not show count as not chosen.
    TSearchParameters chosen = wizard_.TempSearchParameters;
    std::vector<TFamilyDatabase> checkedFamilies;
    // Each family is looked up by exact name and then by ID among the hits. Two families sharing a
    // name but with IDs 3 and 7 thus map to their own rows. A family with no row, because it is
    // not editable, counts as unchecked here.
    for (TSearchUpsFamily& family : chosen.FamiliesList.Items) {
        const auto items = lstFamilies_->findItems(QString::fromStdString(family.Name), Qt::MatchExactly);
        const auto listed = std::find_if(items.begin(), items.end(), [&](const QListWidgetItem* item) {
            return item->data(kFamilyIdRole).toInt() == family.ID;
        });
        family.Checked = listed != items.end() && (*listed)->checkState() == Qt::Checked;
        TFamilyDatabase data;
        // Records are fetched only for checked families and only when GetFamiliesRecord is set. A
        // failed lookup leaves that family out of checkedFamilies while it stays checked.
        if (family.Checked && context_.GetFamiliesRecord && context_.GetFamiliesRecord(family.ID, data)) {
            checkedFamilies.push_back(data);
        }
    }
    // Tower is stored as 1 and rack as 2.
    chosen.InverterCabinetType.Value = optCabinetRack_->isChecked() ? 2 : 1;
    chosen.UpsStructure.Modular.Value = chkModular_->isChecked();
    chosen.UpsStructure.Conventional.Value = chkConventional_->isChecked();
    chosen.Technology.OnLine.Value = chkOnLine_->isChecked();
    chosen.Technology.LineInteractive.Value = chkLineInteractive_->isChecked();
    chosen.Scalability.Power.Value = chkPowerScalable_->isChecked();
    chosen.Scalability.Runtime.Value = chkRuntimeScalable_->isChecked();
    chosen.Redoundancy.Checked = optRedoundancyYes_->isChecked();
    chosen.Redoundancy.Level = edtRedoundancyLevel_->value();
    chosen.FreePowerMargin.Value = edtFreePowerMarginPercent_->value();
    chosen.ForceLongLifeBatteries.Value = chkLongLifeBatteries_->isChecked();
    chosen.SizeForEndOfLife.Value = chkSizeForEndOfLife_->isChecked();
    chosen.ForceHiddenPrices = !chkShowPrices_->isChecked();

    // The check sees the families as the list shows them, the records of those ticked, and what
    // they offer in ControlParameters. A fault carries its text, message id and field.
    const auto fault = CheckExtraParameterChoices(chosen, checkedFamilies, wizard_.ControlParameters,
                                                  context_.Languages, context_.Setup.FormatSettings);
    if (fault) {
        ShowWarning(this, context_.Languages, {fault->Text, false, {}});
        // After the warning, focus moves to the section to correct. Structure faults and
        // IDS_MESSAGES_16 go to Modular, technology faults to OnLine, and anything else to the
        // family list. Returning keeps the dialog open and the working copy unchanged.
        if (fault->MessageId == "IDS_MESSAGES_16" || fault->Field == kFaultStructure) {
            chkModular_->setFocus();
        } else if (fault->Field == kFaultTechnology) {
            chkOnLine_->setFocus();
        } else {
            lstFamilies_->setFocus();
        }
        return;
    }
    // Families the list does not show keep their choice.
    TSearchParameters& copy = wizard_.TempSearchParameters;
    // chosen was copied from this same copy, so indices line up. Only editable families take the
    // new choice; the others keep theirs instead of the unchecked state given to them in chosen.
    for (std::size_t i = 0; i < copy.FamiliesList.Items.size(); ++i) {
        if (copy.FamiliesList.Items[i].Editable) {
            copy.FamiliesList.Items[i].Checked = chosen.FamiliesList.Items[i].Checked;
        }
    }
    // Only the values this dialog edits are written back. The Enabled and Editable flags and every
    // other parameter of the working copy stay as they were.
    copy.InverterCabinetType.Value = chosen.InverterCabinetType.Value;
    copy.UpsStructure.Modular.Value = chosen.UpsStructure.Modular.Value;
    copy.UpsStructure.Conventional.Value = chosen.UpsStructure.Conventional.Value;
    copy.Technology.OnLine.Value = chosen.Technology.OnLine.Value;
    copy.Technology.LineInteractive.Value = chosen.Technology.LineInteractive.Value;
    copy.Scalability.Power.Value = chosen.Scalability.Power.Value;
    copy.Scalability.Runtime.Value = chosen.Scalability.Runtime.Value;
    copy.Redoundancy.Checked = chosen.Redoundancy.Checked;
    copy.Redoundancy.Level = chosen.Redoundancy.Level;
    copy.FreePowerMargin.Value = chosen.FreePowerMargin.Value;
    copy.ForceLongLifeBatteries.Value = chosen.ForceLongLifeBatteries.Value;
    copy.SizeForEndOfLife.Value = chosen.SizeForEndOfLife.Value;
    copy.ForceHiddenPrices = chosen.ForceHiddenPrices;
    // Accepting comes last, so the dialog ends as accepted only after every value has been stored.
    accept();
}

} // namespace kvx
