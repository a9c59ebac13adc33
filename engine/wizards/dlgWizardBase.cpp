/*
 * Builds an embeddable two-page wizard that edits a working copy of the search parameters. Page 0
 * asks for input and output phases and the nominal voltage; page 1 asks for power, runtime and
 * battery cabinets. After construction a zero-delay timer runs InitializeWizard, which copies
 * context_.SearchParameters into TempSearchParameters, loads and enables the controls and picks
 * the opening page. Next on page 0 writes the phase and voltage choices and runs
 * UpdateSearchAvailability before moving on. Next on page 1 writes the rest, runs
 * CheckSearchParameters and then context_.Selection.SearchConfigurations. Back, Cancel, a finished
 * search and an error from the extra-parameters dialog all go through Finish, which stores the
 * exit value for closeEvent to emit in closed.
 */
#include "dlgWizardBase.h"

#include "MessageBoxes.h"
#include "WaitCursor.h"
#include "WizardStepBand.h"
#include "dlgWizardBaseExtraParams.h"

#include "base/Format.h"
#include "base/NumberTexts.h"
#include "base/TextUtils.h"
#include "context/EngineContext.h"
#include "core/CandidateSearch.h"
#include "lang/TranslatedTexts.h"
#include "skin/DialogKit.h"
#include "skin/KitFont.h"
#include "skin/MireltaComponents.h"
#include "skin/PanelLayout.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <exception>

namespace kvx {
namespace {

// Starting size only; the layouts may still enlarge the widget.
constexpr QSize kWizardSize{560, 330};
constexpr int kPageMargin = 10;
// Spacing between the section panels of a page.
constexpr int kPanelGap = 8;
// Where the runtime values start when the standard-batteries box stands left of them.
constexpr int kRuntimeValuesLeft = 220;

// A panel and every control on it.
void EnablePanel(QWidget* panel, bool enabled) {
    // Qt disables children with their parent, but re-enabling the parent leaves children that were
    // disabled on their own still disabled, as EnableControls relies on for the USA voltage
    // option.
    panel->setEnabled(enabled);
}

} // namespace

TFrmWizardBase::TFrmWizardBase(TEngineContext& context, QWidget* parent)
    : QWidget(parent), context_(context) {
    setObjectName(QStringLiteral("TFrmWizardBase"));
    // Closing schedules deletion, so the closed signal is where the host hears the outcome.
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(KitFont(8, false));
    resize(kWizardSize);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    pnlStepBand_ = new TWizardStepBand(this);
    layout->addWidget(pnlStepBand_);
    pgcWizard_ = Named(new QStackedWidget(this), "pgcWizard");
    SetBackgroundStyle(pgcWizard_);
    auto* first = Named(new QWidget(pgcWizard_), "PageInOut");
    auto* second = Named(new QWidget(pgcWizard_), "PagePowerRuntime");
    // Stack order gives index 0 to phases and voltage and index 1 to power and runtime, the
    // numbers ShowPage and CurrentPage use.
    pgcWizard_->addWidget(first);
    pgcWizard_->addWidget(second);
    layout->addWidget(pgcWizard_, 1);
    BuildFirstPage(first);
    BuildSecondPage(second);
    BuildCommands();
    layout->addWidget(pnlCommands_);
    // Must follow BuildSecondPage, since it reaches into the runtime row built there.
    ApplyStandardBatteriesLayout();

    setWindowTitle(Tr("IDS_WIZ_BASE_01"));
    NextCaption = Tr("IDS_COMMON_24");
    FinishCaption = Tr("IDS_COMMON_25");
    // Gives the step band and buttons a state before InitializeWizard runs; InitializeWizard may
    // switch to page 1.
    ShowPage(0);

    // The wizard fills itself at the first idle moment after it was created, then lets the host show its
    // container. It cannot wait for its own show event: while it is built the host hides the container,
    // so an embedded wizard is not shown before the host hears from it.
    QTimer::singleShot(0, this, [this] {
        // Keeps InitializeWizard to a single run.
        if (initialised_) {
            return;
        }
        initialised_ = true;
        InitializeWizard();
        // Called only when the host supplied a Display callback.
        if (context_.Host.Display) {
            context_.Host.Display(0, 1);
        }
    });
}

QString TFrmWizardBase::Tr(const char* id) const {
    return QString::fromStdString(context_.Languages.GetTranslation(id));
}

void TFrmWizardBase::BuildFirstPage(QWidget* page) {
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(kPageMargin, kPageMargin, kPageMargin, kPageMargin);
    layout->setSpacing(kPanelGap);

    pnlInput_ = Section(page, "pnlInput");
    pnlInput_->SetTitle(Tr("IDS_WIZ_BASE_02"));
    // The input options share pnlInput_ as parent and the output options share pnlOutput_, so each
    // group is exclusive on its own.
    optInSinglePhase_ = Named(new QRadioButton(Tr("IDS_COMMON_02"), pnlInput_), "optInSinglePhase");
    optInThreePhase_ = Named(new QRadioButton(Tr("IDS_COMMON_03"), pnlInput_), "optInThreePhase");
    pnlInput_->ContentLayout()->addWidget(optInSinglePhase_);
    pnlInput_->ContentLayout()->addWidget(optInThreePhase_);
    pnlInput_->ContentLayout()->addStretch(1);

    pnlOutput_ = Section(page, "pnlOutput");
    pnlOutput_->SetTitle(Tr("IDS_WIZ_BASE_03"));
    optOutSinglePhase_ = Named(new QRadioButton(Tr("IDS_COMMON_02"), pnlOutput_), "optOutSinglePhase");
    optOutThreePhase_ = Named(new QRadioButton(Tr("IDS_COMMON_03"), pnlOutput_), "optOutThreePhase");
    optOutThreeSinglePhase_ =
        Named(new QRadioButton(Tr("IDS_COMMON_04"), pnlOutput_), "optOutThreeSinglePhase");
    for (QRadioButton* option : {optOutSinglePhase_, optOutThreePhase_, optOutThreeSinglePhase_}) {
        pnlOutput_->ContentLayout()->addWidget(option);
    }

    pnlVoltage_ = Section(page, "pnlVoltage");
    pnlVoltage_->SetTitle(Tr("IDS_WIZ_BASE_04"));
    opt_VoltageInternational_ = Named(
        new QRadioButton(Tr("IDS_COMMON_11") + QStringLiteral("  /  ") + Tr("IDS_COMMON_09"), pnlVoltage_),
        "opt_VoltageInternational");
    opt_VoltageUsa_ = Named(
        new QRadioButton(Tr("IDS_COMMON_16") + QStringLiteral("  /  ") + Tr("IDS_COMMON_14"), pnlVoltage_),
        "opt_VoltageUsa");
    chkCertificate_UL_ = Named(new QCheckBox(Tr("IDS_WIZ_BASE_05"), pnlVoltage_), "chkCertificate_UL");
    pnlVoltage_->ContentLayout()->addWidget(opt_VoltageInternational_);
    pnlVoltage_->ContentLayout()->addWidget(opt_VoltageUsa_);
    pnlVoltage_->ContentLayout()->addWidget(chkCertificate_UL_);

    auto* phases = new QHBoxLayout;
    phases->setSpacing(kPanelGap);
    phases->addWidget(pnlInput_, 1);
    phases->addWidget(pnlOutput_, 1);
    layout->addLayout(phases);
    layout->addWidget(pnlVoltage_);
    layout->addStretch(1);

    // Any click on page 0 marks the phase and voltage setup as changed; NextOnFirstPage then
    // resets the optional search parameters once.
    const auto touched = [this] {
        bInOutCfgChanged = true;
    };
    for (QAbstractButton* control : std::initializer_list<QAbstractButton*>{
             optInSinglePhase_, optInThreePhase_, optOutSinglePhase_, optOutThreePhase_,
             optOutThreeSinglePhase_, opt_VoltageInternational_, opt_VoltageUsa_, chkCertificate_UL_}) {
        connect(control, &QAbstractButton::clicked, this, touched);
    }
    // The two voltage options are exclusive, so toggled fires on every switch either way and keeps
    // the UL box's visibility in step.
    connect(opt_VoltageInternational_, &QRadioButton::toggled, this, [this] { UpdateUlCheckBox(); });
    connect(chkCertificate_UL_, &QCheckBox::clicked, this,
            [this](bool checked) { TempSearchParameters.UL_Certificate.Value = checked; });
}

void TFrmWizardBase::BuildSecondPage(QWidget* page) {
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(kPageMargin, kPageMargin, kPageMargin, kPageMargin);
    layout->setSpacing(kPanelGap);

    pnlPower_ = Section(page, "pnlPower");
    pnlPower_->SetTitle(Tr("IDS_WIZ_BASE_06"));
    auto* power = new QHBoxLayout;
    lblPowerValue_ = Named(new QLabel(Tr("IDS_COMMON_19"), pnlPower_), "lblPowerValue");
    edtPowerValue_ = SpinEdit(pnlPower_, "edtPowerValue", 1, static_cast<int>(kMaxPowerValue));
    // As wide as the skin makes an edit that shows all seven digits of the largest power.
    edtPowerValue_->ensurePolished();
    edtPowerValue_->setFixedWidth(std::max(kSpinEditWidth + 20, edtPowerValue_->sizeHint().width()));
    edtPowerValue_->setAccessibleName(Tr("IDS_WIZ_BASE_06"));
    lblPowerValue_->setBuddy(edtPowerValue_);
    opt_VA_ = Named(new QRadioButton(Tr("IDS_COMMON_05"), pnlPower_), "opt_VA");
    opt_kVA_ = Named(new QRadioButton(Tr("IDS_COMMON_06"), pnlPower_), "opt_kVA");
    opt_W_ = Named(new QRadioButton(Tr("IDS_COMMON_07"), pnlPower_), "opt_W");
    opt_kW_ = Named(new QRadioButton(Tr("IDS_COMMON_08"), pnlPower_), "opt_kW");
    power->addWidget(lblPowerValue_);
    power->addWidget(edtPowerValue_);
    power->addSpacing(12);
    for (QRadioButton* unit : {opt_VA_, opt_kVA_, opt_W_, opt_kW_}) {
        power->addWidget(unit);
        // Together with the value signal below, any unit or power change refreshes the load
        // percentage label.
        connect(unit, &QRadioButton::toggled, this, [this] { UpdatePercentAtPower(); });
    }
    power->addStretch(1);
    pnlPower_->ContentLayout()->addLayout(power);
    connect(edtPowerValue_, &QSpinBox::valueChanged, this, [this] { UpdatePercentAtPower(); });

    pnlRuntime_ = Section(page, "pnlRuntime");
    pnlRuntime_->SetTitle(Tr("IDS_WIZ_BASE_07"));
    auto* runtime = new QHBoxLayout;
    runtime->setContentsMargins(0, 0, 0, 0);
    chkRuntimeStandardBatteries_ =
        Named(new QCheckBox(Tr("IDS_WIZ_BASE_21"), pnlRuntime_), "chkRuntimeStandardBatteries");
    pnlRuntimeValues_ = Named(new QWidget(pnlRuntime_), "pnlRuntimeValues");
    auto* values = new QVBoxLayout(pnlRuntimeValues_);
    values->setContentsMargins(0, 0, 0, 0);
    auto* time = new QHBoxLayout;
    lblRuntimeHours_ = Named(new QLabel(Tr("IDS_WIZ_BASE_08"), pnlRuntimeValues_), "lblRuntimeHours");
    // Hours range from 0 to kMaxRuntimeHours and minutes from 0 to kMaxRuntimeMinutesField; the
    // starting 5 minutes and 70 percent are replaced by LoadControls.
    edtRuntimeHours_ = SpinEdit(pnlRuntimeValues_, "edtRuntimeHours", 0, kMaxRuntimeHours);
    edtRuntimeHours_->setAccessibleName(Tr("IDS_WIZ_BASE_08"));
    lblRuntimeSep_ = Named(new QLabel(QStringLiteral(":"), pnlRuntimeValues_), "lblRuntimeSep");
    edtRuntimeMinutes_ = SpinEdit(pnlRuntimeValues_, "edtRuntimeMinutes", 0, kMaxRuntimeMinutesField);
    edtRuntimeMinutes_->setAccessibleName(Tr("IDS_WIZ_BASE_09"));
    edtRuntimeMinutes_->setValue(5);
    lblRuntimeMinutes_ = Named(new QLabel(Tr("IDS_WIZ_BASE_09"), pnlRuntimeValues_), "lblRuntimeMinutes");
    lblRuntimeHours_->setBuddy(edtRuntimeHours_);
    lblRuntimeMinutes_->setBuddy(edtRuntimeMinutes_);
    time->addWidget(lblRuntimeHours_);
    time->addWidget(edtRuntimeHours_);
    time->addWidget(lblRuntimeSep_);
    time->addWidget(edtRuntimeMinutes_);
    time->addWidget(lblRuntimeMinutes_);
    time->addStretch(1);
    auto* load = new QHBoxLayout;
    lblRuntimePowerPercent_ =
        Named(new QLabel(Tr("IDS_WIZ_BASE_10"), pnlRuntimeValues_), "lblRuntimePowerPercent");
    edtRuntimePowerPercent_ =
        SpinEdit(pnlRuntimeValues_, "edtRuntimePowerPercent", kMinLoadPercent, kMaxLoadPercent);
    edtRuntimePowerPercent_->setValue(70);
    edtRuntimePowerPercent_->setAccessibleName(Tr("IDS_WIZ_BASE_28"));
    lblRuntimePowerPercent_->setBuddy(edtRuntimePowerPercent_);
    lblRuntimePercentAtPower_ = Named(new QLabel(pnlRuntimeValues_), "lblRuntimePercentAtPower");
    load->addWidget(lblRuntimePowerPercent_);
    load->addWidget(edtRuntimePowerPercent_);
    load->addWidget(lblRuntimePercentAtPower_);
    load->addStretch(1);
    values->addLayout(time);
    values->addLayout(load);
    runtime->addWidget(chkRuntimeStandardBatteries_, 0, Qt::AlignTop);
    runtime->addWidget(pnlRuntimeValues_);
    pnlRuntime_->ContentLayout()->addLayout(runtime);
    // toggled also fires for setChecked in LoadControls, but only when the state changes, so
    // InitializeWizard calls the rule again itself.
    connect(chkRuntimeStandardBatteries_, &QCheckBox::toggled, this,
            [this] { ApplyStandardBatteriesRule(); });

    pnlBatteryCabinets_ = Section(page, "pnlBatteryCabinets");
    pnlBatteryCabinets_->SetTitle(Tr("IDS_WIZ_BASE_12"));
    auto* cabinets = new QHBoxLayout;
    chkBattCabModular_ =
        Named(new QCheckBox(Tr("IDS_WIZ_BASE_19"), pnlBatteryCabinets_), "chkBattCabModular");
    chkBattCabConventional_ =
        Named(new QCheckBox(Tr("IDS_WIZ_BASE_20"), pnlBatteryCabinets_), "chkBattCabConventional");
    cabinets->addWidget(chkBattCabModular_);
    cabinets->addSpacing(24);
    cabinets->addWidget(chkBattCabConventional_);
    cabinets->addStretch(1);
    pnlBatteryCabinets_->ContentLayout()->addLayout(cabinets);

    layout->addWidget(pnlPower_);
    layout->addWidget(pnlRuntime_);
    layout->addWidget(pnlBatteryCabinets_);
    layout->addStretch(1);
}

void TFrmWizardBase::BuildCommands() {
    pnlCommands_ = Named(new TWizardCommandPanelEx(this), "pnlCommands");
    LayoutWizardCommandPanel(pnlCommands_);
    QPushButton* cancel = pnlCommands_->ButtonCancel();
    btnExtraParams_ = Named(new QPushButton(Tr("IDS_COMMON_26"), pnlCommands_), "btnExtraParams");
    btnExtraParams_->adjustSize();
    // Placed by absolute geometry at the left margin, on the row and at the height of the cancel
    // button that LayoutWizardCommandPanel has positioned, and at least 120 pixels wide.
    btnExtraParams_->setGeometry(kPageMargin, cancel->y(), std::max(btnExtraParams_->width(), 120),
                                 cancel->height());
    pnlCommands_->ButtonBack()->setText(Tr("IDS_COMMON_23"));
    cancel->setText(Tr("IDS_COMMON_21"));
    connect(pnlCommands_->ButtonBack(), &QPushButton::clicked, this, &TFrmWizardBase::ButtonBackClick);
    connect(pnlCommands_->ButtonNext(), &QPushButton::clicked, this, &TFrmWizardBase::ButtonNextClick);
    connect(cancel, &QPushButton::clicked, this, &TFrmWizardBase::ButtonCancelClick);
    connect(btnExtraParams_, &QPushButton::clicked, this, &TFrmWizardBase::btnExtraParamsClick);
    // An embedded form has no default button of its own: Enter goes on, Esc leaves.
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
        auto* next = new QShortcut(key, this);
        // Active only while the focus is inside this wizard, so the host's other widgets keep
        // their own Enter and Esc.
        next->setContext(Qt::WidgetWithChildrenShortcut);
        connect(next, &QShortcut::activated, this, [this] {
            // A command button with the focus answers Enter itself, as in a dialog.
            auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
            if (focused != nullptr && isAncestorOf(focused)) {
                focused->click();
            } else if (pnlCommands_->ButtonNext()->isEnabled()) {
                pnlCommands_->ButtonNext()->click();
            }
        });
    }
    auto* cancelKey = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    cancelKey->setContext(Qt::WidgetWithChildrenShortcut);
    // Esc goes through ButtonCancelClick, so it finishes with kExitCancelled.
    connect(cancelKey, &QShortcut::activated, cancel, &QPushButton::click);
    setTabOrder(btnExtraParams_, pnlCommands_->ButtonBack());
    setTabOrder(pnlCommands_->ButtonBack(), pnlCommands_->ButtonNext());
    setTabOrder(pnlCommands_->ButtonNext(), cancel);
}

void TFrmWizardBase::ApplyStandardBatteriesLayout() {
    // Item 0 of the panel's content layout is the runtime row that BuildSecondPage added there.
    auto* runtime = static_cast<QHBoxLayout*>(pnlRuntime_->ContentLayout()->itemAt(0)->layout());
    if (context_.AllowCustomBatteries) {
        chkRuntimeStandardBatteries_->setVisible(true);
        const int left = pnlRuntime_->ContentLayout()->contentsMargins().left();
        // Fixes the checkbox width so the values start kRuntimeValuesLeft from the panel's edge;
        // for example, with a left margin of 9 and a spacing of 6 the width is 220 - 9 - 6 = 205.
        chkRuntimeStandardBatteries_->setFixedWidth(kRuntimeValuesLeft - left - runtime->spacing());
        runtime->addStretch(1);
    } else {
        chkRuntimeStandardBatteries_->setVisible(false);
        // Without custom batteries the checkbox leaves the row, and stretches on both sides centre
        // the runtime values.
        runtime->removeWidget(chkRuntimeStandardBatteries_);
        runtime->insertStretch(0, 1);
        runtime->addStretch(1);
    }
}

bool TFrmWizardBase::IsAdvancedSelector() const {
    return context_.Setup.ConfigurationType == ctAdvanced;
}

int TFrmWizardBase::CurrentPage() const {
    return pgcWizard_->currentIndex();
}

void TFrmWizardBase::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Runs on every show event, spontaneous ones included.
    bInOutCfgChanged = false;
}

void TFrmWizardBase::InitializeWizard() {
    bInOutCfgChanged = false;
    CopySearchParameters(context_.SearchParameters, TempSearchParameters);
    // When the catalogue offers no US voltage, nominal voltage is forced to 1, which LoadControls
    // shows as the international option.
    usVoltageOffered_ = CatalogueOffersUsVoltage(context_.Data);
    if (!usVoltageOffered_) {
        TempSearchParameters.NominalVoltage.Value = 1;
    }
    // The advanced selector's power comes from its device list, which a later selector brings.
    if (!context_.Setup.NewConfiguration) {
        UpdateSearchAvailability(TempSearchParameters, context_.Data);
    }
    LoadControls();
    EnableControls();
    ApplyStandardBatteriesRule();
    // A new configuration or the advanced selector opens on page 0; otherwise the wizard goes
    // straight to page 1 with the stored parameters.
    ShowPage(context_.Setup.NewConfiguration || IsAdvancedSelector() ? 0 : 1);
    if (CurrentPage() == 0) {
        FocusFirstPage();
    }
}

void TFrmWizardBase::LoadControls() {
    TSearchParameters& p = TempSearchParameters;
    bool single = false;
    bool three = false;
    bool threeSingle = false;
    // When the stored value sets neither flag, both input options stay unchecked.
    InputCfgToChoice(p.InputCfg.Value, single, three);
    // Radio buttons of one panel are exclusive, so "none chosen" needs the exclusivity lifted.
    const auto set = [](QRadioButton* option, bool checked) {
        option->setAutoExclusive(false);
        option->setChecked(checked);
        option->setAutoExclusive(true);
    };
    set(optInSinglePhase_, single);
    set(optInThreePhase_, three);
    OutputCfgToChoice(p.OutputCfg.Value, single, three, threeSingle);
    set(optOutSinglePhase_, single);
    set(optOutThreePhase_, three);
    set(optOutThreeSinglePhase_, threeSingle);
    set(opt_VoltageInternational_, p.NominalVoltage.Value != 2);
    set(opt_VoltageUsa_, p.NominalVoltage.Value == 2);
    // Runs after the voltage options are set, so the UL box's visibility follows them.
    UpdateUlCheckBox();

    // Rounds to the nearest integer (1499.5 becomes 1500); the spin box then clamps the value into
    // 1 to kMaxPowerValue.
    edtPowerValue_->setValue(static_cast<int>(std::lround(p.PowerRequested.Value)));
    set(opt_VA_, p.PowerRequested.Units == 1);
    set(opt_kVA_, p.PowerRequested.Units == 2);
    set(opt_W_, p.PowerRequested.Units == 3);
    set(opt_kW_, p.PowerRequested.Units == 4);
    if (!context_.AllowCustomBatteries) {
        p.UseBatteries.Value = true;
    }
    chkRuntimeStandardBatteries_->setChecked(p.UseBatteries.Value);
    // Splits the stored minutes, so 95 shows as 1 hour and 35 minutes.
    edtRuntimeHours_->setValue(p.RuntimeRequested.Value / 60);
    edtRuntimeMinutes_->setValue(p.RuntimeRequested.Value % 60);
    edtRuntimePowerPercent_->setValue(p.RuntimeRequested.PowerPercent);
    bool modular = false;
    bool conventional = false;
    BatteryStructureToChoice(p.BatteryCabinetStructure.Value, modular, conventional);
    chkBattCabModular_->setChecked(modular);
    chkBattCabConventional_->setChecked(conventional);
    UpdatePercentAtPower();
}

void TFrmWizardBase::EnableControls() {
    const TSearchParameters& p = TempSearchParameters;
    EnablePanel(pnlInput_, p.InputCfg.Enabled);
    EnablePanel(pnlOutput_, p.OutputCfg.Enabled);
    EnablePanel(pnlVoltage_, p.NominalVoltage.Enabled);
    // Enabled separately after its panel, so the USA option stays off when the catalogue does not
    // offer it.
    opt_VoltageUsa_->setEnabled(p.NominalVoltage.Enabled && usVoltageOffered_);
    chkCertificate_UL_->setEnabled(p.UL_Certificate.Enabled);
    // In the advanced selector the power panel stays disabled, since the power comes from the
    // device list.
    EnablePanel(pnlPower_, p.PowerRequested.Enabled && !IsAdvancedSelector());
    // Runtime needs both the runtime and the batteries parameters enabled.
    EnablePanel(pnlRuntime_, p.RuntimeRequested.Enabled && p.UseBatteries.Enabled);
    EnablePanel(pnlBatteryCabinets_, p.BatteryCabinetStructure.Enabled);
}

void TFrmWizardBase::ApplyStandardBatteriesRule() {
    // Only the percentage edit stays enabled either way; its label switches text instead.
    const bool standard = chkRuntimeStandardBatteries_->isChecked();
    TempSearchParameters.UseBatteries.Value = standard;
    for (QWidget* control : std::initializer_list<QWidget*>{
             edtRuntimeHours_, edtRuntimeMinutes_, lblRuntimeSep_, lblRuntimeHours_, lblRuntimeMinutes_,
             chkBattCabModular_, chkBattCabConventional_}) {
        control->setEnabled(standard);
    }
    lblRuntimePowerPercent_->setText(Tr(standard ? "IDS_WIZ_BASE_10" : "IDS_WIZ_BASE_28"));
}

void TFrmWizardBase::ShowPage(int page) {
    pgcWizard_->setCurrentIndex(page);
    // In the advanced selector the device list was the first step.
    const int stepsBefore = IsAdvancedSelector() ? 1 : 0;
    // For example, page 1 in the advanced selector is step 3 of 3, and page 0 elsewhere is step 1
    // of 2.
    pnlStepBand_->SetHeading(WizardStepHeading(context_.Languages, context_.Setup.FormatSettings,
                                               stepsBefore + page + 1, stepsBefore + 2,
                                               Tr(page == 0 ? "IDS_WIZ_BASE_34" : "IDS_WIZ_BASE_35")));
    QPushButton* next = pnlCommands_->ButtonNext();
    if (page == 0) {
        btnExtraParams_->setVisible(false);
        // Back on page 0 exists only in the advanced selector, where it returns to the device
        // list.
        pnlCommands_->ButtonBack()->setVisible(IsAdvancedSelector());
        next->setText(NextCaption);
    } else {
        btnExtraParams_->setVisible(true);
        pnlCommands_->ButtonBack()->setVisible(true);
        next->setText(FinishCaption);
        // The advanced selector's power is fixed: a selection in it would look like an invitation to type.
        if (edtPowerValue_->isEnabled()) {
            edtPowerValue_->setFocus();
            edtPowerValue_->selectAll();
        }
    }
}

void TFrmWizardBase::FocusFirstPage() {
    // Focuses the checked input option, or single phase when three phase is not checked; falls
    // back to Next when the panel or option is disabled.
    QRadioButton* input = optInThreePhase_->isChecked() ? optInThreePhase_ : optInSinglePhase_;
    if (pnlInput_->isEnabled() && input->isEnabled()) {
        input->setFocus();
    } else {
        pnlCommands_->ButtonNext()->setFocus();
    }
}

void TFrmWizardBase::UpdateUlCheckBox() {
    const bool usa = opt_VoltageUsa_->isChecked();
    // While hidden, the box keeps its tick, but NextOnFirstPage clears the UL parameter whenever
    // international is chosen.
    chkCertificate_UL_->setVisible(usa);
    if (usa) {
        chkCertificate_UL_->setChecked(TempSearchParameters.UL_Certificate.Value);
    }
}

// Maps VA, kVA, W and kW to 1 to 4, the same codes LoadControls reads; 0 means no unit is chosen.
std::int32_t TFrmWizardBase::ChosenUnit() const {
    if (opt_VA_->isChecked()) {
        return 1;
    }
    if (opt_kVA_->isChecked()) {
        return 2;
    }
    if (opt_W_->isChecked()) {
        return 3;
    }
    return opt_kW_->isChecked() ? 4 : 0;
}

// Formats IDS_WIZ_BASE_11 with the integer power and the unit's text as its two arguments.
void TFrmWizardBase::UpdatePercentAtPower() {
    const std::string text =
        FormatText(context_.Languages.GetTranslation("IDS_WIZ_BASE_11"),
                   {std::to_string(edtPowerValue_->value()), PowerUnitText(ChosenUnit(), context_.Languages)},
                   context_.Setup.FormatSettings);
    lblRuntimePercentAtPower_->setText(QString::fromStdString(text));
}

// Formats IDS_MESSAGES_15 with the panel's trimmed title as the name of the missing choice.
std::string TFrmWizardBase::MissingChoice(const TSectionPanelEx* panel) const {
    return FormatText(context_.Languages.GetTranslation("IDS_MESSAGES_15"),
                      {Trim(panel->Title().toStdString())}, context_.Setup.FormatSettings);
}

void TFrmWizardBase::ButtonBackClick() {
    if (CurrentPage() == 1) {
        ShowPage(0);
        FocusFirstPage();
    } else if (IsAdvancedSelector()) {
        Finish(kExitBackToDevices);
    }
}

void TFrmWizardBase::ButtonNextClick() {
    if (CurrentPage() == 0) {
        NextOnFirstPage();
    } else {
        NextOnSecondPage();
    }
}

void TFrmWizardBase::ButtonCancelClick() {
    Finish(kExitCancelled);
}

bool TFrmWizardBase::NextOnFirstPage() {
    TSearchParameters& p = TempSearchParameters;
    // The reset comes before validation, so even a Next that then fails clears the optional
    // parameters and the flag.
    if (bInOutCfgChanged) {
        ResetOptionalSearchParameters(p, false);
        bInOutCfgChanged = false;
    }
    if (!optInSinglePhase_->isChecked() && !optInThreePhase_->isChecked()) {
        ShowWarning(this, context_.Languages, {MissingChoice(pnlInput_), false, {}});
        optInSinglePhase_->setFocus();
        return false;
    }
    if (!optOutSinglePhase_->isChecked() && !optOutThreePhase_->isChecked() &&
        !optOutThreeSinglePhase_->isChecked()) {
        ShowWarning(this, context_.Languages, {MissingChoice(pnlOutput_), false, {}});
        optOutSinglePhase_->setFocus();
        return false;
    }
    // Only input single phase is tested: validation above has ensured that one of the two options
    // is checked.
    p.InputCfg.Value = InputCfgFromChoice(optInSinglePhase_->isChecked());
    // When neither single nor three phase is checked, the third output option is the one chosen.
    p.OutputCfg.Value = OutputCfgFromChoice(optOutSinglePhase_->isChecked(), optOutThreePhase_->isChecked());
    if (opt_VoltageInternational_->isChecked()) {
        p.NominalVoltage.Value = 1;
        // International voltage always clears the UL requirement.
        p.UL_Certificate.Value = false;
    } else {
        p.NominalVoltage.Value = 2;
    }
    std::int32_t found = 0;
    {
        // The braces hold the wait cursor only for the availability search.
        TEngineWaitCursor wait;
        found = UpdateSearchAvailability(p, context_.Data);
    }
    // With no matches the wizard stays on page 0.
    if (found == 0) {
        ShowWarning(this, context_.Languages, {"IDS_MESSAGES_03", true, {}});
        return false;
    }
    ShowPage(1);
    return true;
}

bool TFrmWizardBase::NextOnSecondPage() {
    TSearchParameters& p = TempSearchParameters;
    // An emptied edit still reports its last value; searching with it would answer a question not asked.
    if (edtPowerValue_->isEnabled() && edtPowerValue_->cleanText().trimmed().isEmpty()) {
        const TFormatSettings& settings = context_.Setup.FormatSettings;
        // Builds a range message from the edit's minimum and maximum, formatted with the current
        // number settings.
        const std::string range = FormatText(context_.Languages.GetTranslation("IDS_MESSAGES_09"),
                                             {NumberToText(edtPowerValue_->minimum(), settings),
                                              NumberToText(edtPowerValue_->maximum(), settings)},
                                             settings);
        ShowWarning(this, context_.Languages,
                    {Trim(pnlPower_->Title().toStdString()) + ": " + range, false, {}});
        edtPowerValue_->setFocus();
        return false;
    }
    p.PowerRequested.Value = static_cast<float>(edtPowerValue_->value());
    p.PowerRequested.Units = ChosenUnit();
    // Runtime is written only with standard batteries; the total that CheckRuntimeMinutes computes
    // from minutes and hours replaces the stored one.
    if (p.UseBatteries.Value) {
        std::int32_t runtime = 0;
        CheckRuntimeMinutes(false, runtime, edtRuntimeMinutes_->value(), edtRuntimeHours_->value(),
                            context_.Languages, context_.Setup.FormatSettings, {});
        p.RuntimeRequested.Value = runtime;
    }
    p.RuntimeRequested.PowerPercent = edtRuntimePowerPercent_->value();
    const bool cabinetChosen = chkBattCabModular_->isChecked() || chkBattCabConventional_->isChecked();
    // The cabinet structure is written only when a box is ticked; the case with no box ticked is
    // reported after the general check.
    if (cabinetChosen) {
        BatteryStructureFromChoice(chkBattCabModular_->isChecked(), chkBattCabConventional_->isChecked(),
                                   p.BatteryCabinetStructure.Value, context_.Languages,
                                   context_.Setup.FormatSettings, {});
    }
    // The one check of the parameters the command line runs too, in the order the pages ask for them.
    if (const auto fault =
            CheckSearchParameters(p, ControlParameters, context_.Languages, context_.Setup.FormatSettings)) {
        // This message is shown as an error, clears the requested runtime and sends the focus to
        // the minutes; every other fault is a warning.
        if (fault->MessageId == "IDS_MESSAGES_02") {
            p.RuntimeRequested.Value = 0;
            ShowError(this, context_.Languages, {fault->Text, false, {}});
            edtRuntimeMinutes_->setFocus();
        } else {
            ShowWarning(this, context_.Languages, {fault->Text, false, {}});
            // rfind at position 0 tests whether the field name starts with PowerRequested.
            if (fault->Field.rfind("PowerRequested", 0) == 0) {
                edtPowerValue_->setFocus();
                edtPowerValue_->selectAll();
            } else if (fault->Field == "RuntimeRequested.PowerPercent") {
                edtRuntimePowerPercent_->setFocus();
            }
        }
        return false;
    }
    if (!cabinetChosen) {
        std::string message;
        // Called with no choice only to obtain its message through the callback.
        BatteryStructureFromChoice(false, false, p.BatteryCabinetStructure.Value, context_.Languages,
                                   context_.Setup.FormatSettings,
                                   [&](const std::string& text) { message = text; });
        ShowWarning(this, context_.Languages, {message, false, {}});
        chkBattCabModular_->setFocus();
        return false;
    }
    bool found = false;
    {
        TEngineWaitCursor wait;
        found = context_.Selection.SearchConfigurations(p);
    }
    // With no configurations found, the wizard stays open on page 1.
    if (!found) {
        ShowWarning(this, context_.Languages, {"IDS_MESSAGES_03", true, {}});
        return false;
    }
    Finish(kExitFinished);
    return true;
}

void TFrmWizardBase::btnExtraParamsClick() {
    try {
        // The dialog works on this wizard and is parented to its top-level window; a
        // std::exception leaving it finishes the wizard with kExitError.
        TFrmWizardBaseExtraParams dialog(context_, *this, window());
        dialog.exec();
    } catch (const std::exception&) {
        Finish(kExitError);
    }
}

void TFrmWizardBase::Finish(int exitValue) {
    // Stored for closeEvent, which sends it out through closed.
    ExitValue_ = exitValue;
    close();
}

void TFrmWizardBase::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    // closed is emitted only when the close was not refused.
    if (event->isAccepted()) {
        emit closed(ExitValue_);
    }
}

} // namespace kvx
