/*
 * Runs the modular selector's wizard as six stacked pages under a step band, with a command panel
 * of Back, Next and Cancel. State shared across pages lives in the controls themselves and in
 * UpsList_, which BuildFrameList fills from the chosen family and phases. FillRedundancyLists and
 * FinishSearch read the frame by its line in that list, so the frame list has to be built before
 * either of them. Setup waits for the first turn of the event loop: the engine's parameters fill
 * the controls and, for a returning user, RestoreLastChoices tries to choose again the family,
 * frame and redundancy of the first result. FinishSearch builds a narrowed copy of the parameters
 * and searches, and closing reports ExitValue_ through `closed`.
 */
#include "dlgWizardModular.h"

#include "MessageBoxes.h"
#include "WaitCursor.h"
#include "WizardStepBand.h"

#include "base/Format.h"
#include "base/TextUtils.h"
#include "context/EngineContext.h"
#include "core/CandidateSearch.h"
#include "core/ModularRules.h"
#include "core/SearchParametersCheck.h"
#include "skin/DialogKit.h"
#include "skin/KitFont.h"
#include "skin/MireltaComponents.h"
#include "skin/PanelLayout.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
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
#include <iterator>

namespace kvx {
namespace {

constexpr QSize kWizardSize{560, 330};
constexpr int kPageMargin = 10;
constexpr int kPanelGap = 8;

// Appends the page to the stack, so its index is the number of pages added before it. The TPage
// values used as stack indices depend on this order.
QWidget* Page(QStackedWidget* book, const char* name) {
    auto* page = Named(new QWidget(book), name);
    book->addWidget(page);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(kPageMargin, kPageMargin, kPageMargin, kPageMargin);
    layout->setSpacing(kPanelGap);
    return page;
}

// The cast holds only for pages made by Page, which gives each page a QVBoxLayout.
void AddToPage(QWidget* page, QWidget* panel) {
    auto* layout = static_cast<QVBoxLayout*>(page->layout());
    layout->addWidget(panel);
}

// The stretch keeps the panels at the top of the page, so it has to be added after the page's last
// panel.
void EndPage(QWidget* page) {
    static_cast<QVBoxLayout*>(page->layout())->addStretch(1);
}

// The level a redundancy list shows: its index, "N+<index>".
std::int32_t Level(const QComboBox* list) {
    // currentIndex is -1 for an empty list or one with no line chosen, and that reads as level 0,
    // no redundancy.
    return std::max(list->currentIndex(), 0);
}

} // namespace

TFrmWizardModular::TFrmWizardModular(TEngineContext& context, QWidget* parent)
    : QWidget(parent), context_(context) {
    setObjectName(QStringLiteral("TFrmWizardModular"));
    // After an accepted close, Qt deletes the widget, so `closed` is the last thing a listener
    // gets from it.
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
    layout->addWidget(pgcWizard_, 1);
    // These calls must keep the order of TPage (family 0 through backup time 5), because ShowPage
    // and CurrentPage use the enum values as stack indices.
    BuildFamilyPage(Page(pgcWizard_, "SelectFamily"));
    BuildInOutPage(Page(pgcWizard_, "InOutCfg"));
    BuildPowerPage(Page(pgcWizard_, "Power"));
    BuildPhaseRedundancyPage(Page(pgcWizard_, "PhaseRedundancy"));
    BuildSystemRedundancyPage(Page(pgcWizard_, "SystemRedundancy"));
    BuildBackupTimePage(Page(pgcWizard_, "BackupTime"));
    BuildCommands();
    layout->addWidget(pnlCommands_);

    setWindowTitle(Tr("IDS_WIZ_MODULAR_01"));
    NextCaption = Tr("IDS_COMMON_24");
    FinishCaption = Tr("IDS_COMMON_25");
    // A first page is shown at once; InitializeWizard may switch to the last page when it runs.
    ShowPage(pgFamily);

    // As the base wizard: the host keeps its container hidden until it hears from the wizard.
    QTimer::singleShot(0, this, [this] {
        if (initialised_) {
            return;
        }
        initialised_ = true;
        InitializeWizard();
        // The host callback is optional; without it setup still happens.
        if (context_.Host.Display) {
            context_.Host.Display(0, 1);
        }
    });
}

QString TFrmWizardModular::Tr(const char* id) const {
    return QString::fromStdString(context_.Languages.GetTranslation(id));
}

void TFrmWizardModular::BuildFamilyPage(QWidget* page) {
    pnlFamily_ = Section(page, "pnlFamily", Tr("IDS_WIZ_MODULAR_02"));
    // The four buttons keep the order of kModularFamilyIds, because ChosenFamily and
    // RestoreLastChoices map a button's position to that table.
    optCorvane_ = Named(new QRadioButton(QStringLiteral("Corvane"), pnlFamily_), "optCorvane");
    optCorvane_HE_ = Named(new QRadioButton(QStringLiteral("Corvane HE"), pnlFamily_), "optCorvane_HE");
    optStellix_ = Named(new QRadioButton(QStringLiteral("Stellix"), pnlFamily_), "optStellix");
    optStellix_HE_ = Named(new QRadioButton(QStringLiteral("Stellix HE"), pnlFamily_), "optStellix_HE");
    for (QRadioButton* option : {optCorvane_, optCorvane_HE_, optStellix_, optStellix_HE_}) {
        pnlFamily_->ContentLayout()->addWidget(option);
    }
    AddToPage(page, pnlFamily_);
    EndPage(page);
}

void TFrmWizardModular::BuildInOutPage(QWidget* page) {
    pnlInput_ = Section(page, "pnlInput", Tr("IDS_WIZ_BASE_02"));
    optInputThree_ = Named(new QRadioButton(Tr("IDS_COMMON_03"), pnlInput_), "optInputThree");
    optInputSingle_ = Named(new QRadioButton(Tr("IDS_COMMON_02"), pnlInput_), "optInputSingle");
    pnlInput_->ContentLayout()->addWidget(optInputThree_);
    pnlInput_->ContentLayout()->addWidget(optInputSingle_);
    pnlInput_->ContentLayout()->addStretch(1);
    pnlOutput_ = Section(page, "pnlOutput", Tr("IDS_WIZ_BASE_03"));
    optOutputThreeThree_ = Named(new QRadioButton(Tr("IDS_COMMON_03"), pnlOutput_), "optOutputThreeThree");
    optOutputThreeSingle_ = Named(new QRadioButton(Tr("IDS_COMMON_04"), pnlOutput_), "optOutputThreeSingle");
    optOutputSingle_ = Named(new QRadioButton(Tr("IDS_COMMON_02"), pnlOutput_), "optOutputSingle");
    for (QRadioButton* option : {optOutputThreeThree_, optOutputThreeSingle_, optOutputSingle_}) {
        pnlOutput_->ContentLayout()->addWidget(option);
    }
    auto* phases = new QHBoxLayout;
    phases->setSpacing(kPanelGap);
    phases->addWidget(pnlInput_, 1);
    phases->addWidget(pnlOutput_, 1);
    // The input and output panels share one row at equal stretch. It is a layout and not a widget,
    // so it goes in through the page's layout instead of AddToPage.
    static_cast<QVBoxLayout*>(page->layout())->addLayout(phases);
    EndPage(page);
}

void TFrmWizardModular::BuildPowerPage(QWidget* page) {
    auto* frames = Section(page, "pnlExpandibility", Tr("IDS_WIZ_MODULAR_03"));
    cmbExpandibility_ = Named(new QComboBox(frames), "cmbExpandibility");
    cmbExpandibility_->setAccessibleName(Tr("IDS_WIZ_MODULAR_03"));
    frames->ContentLayout()->addWidget(cmbExpandibility_);
    AddToPage(page, frames);

    auto* power = Section(page, "pnlPower", Tr("IDS_WIZ_BASE_06"));
    auto* row = new QHBoxLayout;
    auto* label = Named(new QLabel(Tr("IDS_COMMON_19"), power), "lblPower");
    spnPower_ = SpinEdit(power, "spnPower", 1, static_cast<int>(kMaxPowerValue));
    // As wide as the skin makes an edit that shows all seven digits of the largest power.
    spnPower_->ensurePolished();
    // The edit is never narrower than the stock spin-edit width plus 20 pixels, even when the
    // style's hint is smaller.
    spnPower_->setFixedWidth(std::max(kSpinEditWidth + 20, spnPower_->sizeHint().width()));
    spnPower_->setAccessibleName(Tr("IDS_WIZ_BASE_06"));
    label->setBuddy(spnPower_);
    opt_VA_ = Named(new QRadioButton(Tr("IDS_COMMON_05"), power), "opt_VA");
    opt_KVA_ = Named(new QRadioButton(Tr("IDS_COMMON_06"), power), "opt_KVA");
    opt_W_ = Named(new QRadioButton(Tr("IDS_COMMON_07"), power), "opt_W");
    opt_KW_ = Named(new QRadioButton(Tr("IDS_COMMON_08"), power), "opt_KW");
    row->addWidget(label);
    row->addWidget(spnPower_);
    row->addSpacing(12);
    for (QRadioButton* unit : {opt_VA_, opt_KVA_, opt_W_, opt_KW_}) {
        row->addWidget(unit);
    }
    row->addStretch(1);
    power->ContentLayout()->addLayout(row);
    AddToPage(page, power);
    EndPage(page);
}

void TFrmWizardModular::BuildPhaseRedundancyPage(QWidget* page) {
    auto* panel = Section(page, "pnlPhaseRedundancy", Tr("IDS_WIZ_MODULAR_04"));
    auto* form = new QFormLayout;
    // Each list uses the same translated text as its row label and its accessible name.
    const auto list = [&](const char* name, const char* label) {
        auto* combo = Named(new QComboBox(panel), name);
        combo->setAccessibleName(Tr(label));
        form->addRow(Tr(label), combo);
        return combo;
    };
    cmbPhase_L1_ = list("cmbPhase_L1", "IDS_WIZ_MODULAR_06");
    cmbPhase_L2_ = list("cmbPhase_L2", "IDS_WIZ_MODULAR_07");
    cmbPhase_L3_ = list("cmbPhase_L3", "IDS_WIZ_MODULAR_08");
    panel->ContentLayout()->addLayout(form);
    AddToPage(page, panel);
    EndPage(page);
}

void TFrmWizardModular::BuildSystemRedundancyPage(QWidget* page) {
    auto* panel = Section(page, "pnlSystemRedundancy", Tr("IDS_WIZ_MODULAR_05"));
    cmbSystem_ = Named(new QComboBox(panel), "cmbSystem");
    cmbSystem_->setAccessibleName(Tr("IDS_WIZ_MODULAR_05"));
    panel->ContentLayout()->addWidget(cmbSystem_);
    AddToPage(page, panel);
    EndPage(page);
}

void TFrmWizardModular::BuildBackupTimePage(QWidget* page) {
    auto* runtime = Section(page, "pnlRuntime", Tr("IDS_WIZ_BASE_07"));
    auto* time = new QHBoxLayout;
    auto* hours = Named(new QLabel(Tr("IDS_WIZ_BASE_08"), runtime), "lblHours");
    spnHours_ = SpinEdit(runtime, "spnHours", 0, kMaxRuntimeHours);
    spnHours_->setAccessibleName(Tr("IDS_WIZ_BASE_08"));
    auto* minutes = Named(new QLabel(Tr("IDS_WIZ_BASE_09"), runtime), "lblMinutes");
    spnMinutes_ = SpinEdit(runtime, "spnMinutes", 0, 59);
    // This 5-minute default and the 70% load below hold only until InitializeWizard runs. It
    // always overwrites the minutes, but it keeps 70% when the stored percent is below
    // kMinLoadPercent.
    spnMinutes_->setValue(5);
    spnMinutes_->setAccessibleName(Tr("IDS_WIZ_BASE_09"));
    hours->setBuddy(spnHours_);
    minutes->setBuddy(spnMinutes_);
    time->addWidget(hours);
    time->addWidget(spnHours_);
    time->addWidget(Named(new QLabel(QStringLiteral(":"), runtime), "lblRuntimeSep"));
    time->addWidget(spnMinutes_);
    time->addWidget(minutes);
    time->addStretch(1);
    auto* load = new QHBoxLayout;
    auto* at = Named(new QLabel(Tr("IDS_WIZ_BASE_10"), runtime), "lblRuntimeAt");
    spnPowerPercent_ = SpinEdit(runtime, "spnPowerPercent", kMinLoadPercent, kMaxLoadPercent);
    spnPowerPercent_->setValue(70);
    spnPowerPercent_->setAccessibleName(Tr("IDS_WIZ_BASE_10"));
    at->setBuddy(spnPowerPercent_);
    load->addWidget(at);
    load->addWidget(spnPowerPercent_);
    load->addWidget(Named(new QLabel(QStringLiteral("%"), runtime), "lblRuntimePercent"));
    load->addStretch(1);
    runtime->ContentLayout()->addLayout(time);
    runtime->ContentLayout()->addLayout(load);
    AddToPage(page, runtime);

    auto* cabinets = Section(page, "pnlBatteryCabinets", Tr("IDS_WIZ_BASE_12"));
    auto* row = new QHBoxLayout;
    optModular_ = Named(new QRadioButton(Tr("IDS_WIZ_BASE_19"), cabinets), "optModular");
    optConventional_ = Named(new QRadioButton(Tr("IDS_WIZ_BASE_20"), cabinets), "optConventional");
    row->addWidget(optModular_);
    row->addSpacing(24);
    row->addWidget(optConventional_);
    row->addStretch(1);
    cabinets->ContentLayout()->addLayout(row);
    AddToPage(page, cabinets);
    EndPage(page);
}

void TFrmWizardModular::BuildCommands() {
    pnlCommands_ = Named(new TWizardCommandPanelEx(this), "pnlCommands");
    LayoutWizardCommandPanel(pnlCommands_);
    QPushButton* cancel = pnlCommands_->ButtonCancel();
    pnlCommands_->ButtonBack()->setText(Tr("IDS_COMMON_23"));
    cancel->setText(Tr("IDS_COMMON_21"));
    connect(pnlCommands_->ButtonBack(), &QPushButton::clicked, this, &TFrmWizardModular::ButtonBackClick);
    connect(pnlCommands_->ButtonNext(), &QPushButton::clicked, this, &TFrmWizardModular::ButtonNextClick);
    connect(cancel, &QPushButton::clicked, this, &TFrmWizardModular::ButtonCancelClick);
    // An embedded form has no default button of its own: Enter goes on, Esc leaves.
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
        auto* next = new QShortcut(key, this);
        // With this context the keys act only while focus is inside the wizard, so they do not
        // take Enter and Esc from the rest of the host.
        next->setContext(Qt::WidgetWithChildrenShortcut);
        connect(next, &QShortcut::activated, this, [this] {
            // Enter on a focused Back or Cancel presses that button; anywhere else it presses
            // Next, but only while Next is enabled.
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
    connect(cancelKey, &QShortcut::activated, cancel, &QPushButton::click);
    setTabOrder(pnlCommands_->ButtonBack(), pnlCommands_->ButtonNext());
    setTabOrder(pnlCommands_->ButtonNext(), cancel);
}

int TFrmWizardModular::CurrentPage() const {
    return pgcWizard_->currentIndex();
}

std::int32_t TFrmWizardModular::ChosenFamily() const {
    // Returns the table entry at the position of the first checked button. Nothing in
    // InitializeWizard checks a family, so a new configuration reads -1 until the user picks one.
    const QRadioButton* options[] = {optCorvane_, optCorvane_HE_, optStellix_, optStellix_HE_};
    for (std::size_t i = 0; i < std::size(options); ++i) {
        if (options[i]->isChecked()) {
            return kModularFamilyIds[i];
        }
    }
    return -1;
}

std::int32_t TFrmWizardModular::ChosenInput() const {
    if (!optInputThree_->isChecked() && !optInputSingle_->isChecked()) {
        return 0;
    }
    // With one of the two buttons checked, only the single-phase button's state decides the value.
    return InputCfgFromChoice(optInputSingle_->isChecked());
}

std::int32_t TFrmWizardModular::ChosenOutput() const {
    if (!optOutputThreeThree_->isChecked() && !optOutputThreeSingle_->isChecked() &&
        !optOutputSingle_->isChecked()) {
        return 0;
    }
    // Three-in/single-out is the case where both the single and the three/three buttons are
    // unchecked.
    return OutputCfgFromChoice(optOutputSingle_->isChecked(), optOutputThreeThree_->isChecked());
}

// The numbering 1 VA, 2 kVA, 3 W and 4 kW is the same one InitializeWizard reads from
// PowerRequested.Units. It is 0 when no unit is chosen.
std::int32_t TFrmWizardModular::ChosenUnit() const {
    if (opt_VA_->isChecked()) {
        return 1;
    }
    if (opt_KVA_->isChecked()) {
        return 2;
    }
    if (opt_W_->isChecked()) {
        return 3;
    }
    return opt_KW_->isChecked() ? 4 : 0;
}

int TFrmWizardModular::RedundancyPage() const {
    // Only output 3 uses the per-phase lists; every other value, including 0, uses the system
    // list. Back from the last page and FinishSearch both ask here, so they agree on which page
    // was walked.
    return ChosenOutput() == 3 ? pgPhaseRedundancy : pgSystemRedundancy;
}

void TFrmWizardModular::InitializeWizard() {
    const TSearchParameters& p = context_.SearchParameters;
    // Radio buttons of one panel are exclusive, so "none chosen" needs the exclusivity lifted.
    const auto set = [](QRadioButton* option, bool checked) {
        option->setAutoExclusive(false);
        option->setChecked(checked);
        option->setAutoExclusive(true);
    };
    bool single = false;
    bool three = false;
    bool threeSingle = false;
    InputCfgToChoice(p.InputCfg.Value, single, three);
    set(optInputSingle_, single);
    set(optInputThree_, three);
    OutputCfgToChoice(p.OutputCfg.Value, single, three, threeSingle);
    set(optOutputSingle_, single);
    set(optOutputThreeThree_, three);
    set(optOutputThreeSingle_, threeSingle);
    // Rounded and floored at 1, so a stored 12.6 shows 13 and a stored 0.4 shows 1.
    spnPower_->setValue(std::max(1, static_cast<int>(std::lround(p.PowerRequested.Value))));
    const std::int32_t units =
        p.PowerRequested.Units >= 1 && p.PowerRequested.Units <= 4 ? p.PowerRequested.Units : 1;
    set(opt_VA_, units == 1);
    set(opt_KVA_, units == 2);
    set(opt_W_, units == 3);
    set(opt_KW_, units == 4);
    // Stored minutes are split for the two edits; for example, 95 shows 1 hour and 35 minutes.
    spnHours_->setValue(p.RuntimeRequested.Value / 60);
    spnMinutes_->setValue(p.RuntimeRequested.Value % 60);
    if (p.RuntimeRequested.PowerPercent >= kMinLoadPercent) {
        spnPowerPercent_->setValue(p.RuntimeRequested.PowerPercent);
    }
    set(optConventional_, p.BatteryCabinetStructure.Value == 2);
    set(optModular_, p.BatteryCabinetStructure.Value != 2);
    // The restore is attempted only for a returning user, and the short-circuit skips it for a new
    // configuration.
    const bool restored = !context_.Setup.NewConfiguration && RestoreLastChoices();
    // A returning user lands on the last page, where ShowPage hides Back for them.
    ShowPage(context_.Setup.NewConfiguration ? pgFamily : pgBackupTime);
    if (!context_.Setup.NewConfiguration && !restored) {
        // Without the frame of the last search the user has to walk the pages again to choose one.
        pnlCommands_->ButtonBack()->setVisible(true);
    }
    FocusPage();
}

// Returns false, and leaves later steps undone, at the first gap: no results, a family not in the
// table, phases missing from the parameters, or a frame no longer listed.
bool TFrmWizardModular::RestoreLastChoices() {
    const TSearchParameters& p = context_.SearchParameters;
    if (context_.Results.empty()) {
        return false;
    }
    // The last search's first result names the frame and family to choose again.
    const std::int32_t frameId = context_.Results.front().InverterCabinet.ID;
    const std::int32_t familyId = context_.Results.front().InverterCabinet.Family_ID;
    QRadioButton* options[] = {optCorvane_, optCorvane_HE_, optStellix_, optStellix_HE_};
    for (std::size_t i = 0; i < std::size(options); ++i) {
        if (kModularFamilyIds[i] == familyId) {
            options[i]->setChecked(true);
        }
    }
    if (ChosenFamily() < 0 || ChosenInput() == 0 || ChosenOutput() == 0) {
        return false;
    }
    // Rebuilding the list leaves no line chosen; the loop then chooses the line whose cabinet ID
    // matches, and the list stays at -1 when none does.
    BuildFrameList();
    for (std::size_t i = 0; i < UpsList_.size(); ++i) {
        if (UpsList_[i].InverterCabinet.ID == frameId) {
            cmbExpandibility_->setCurrentIndex(static_cast<int>(i));
        }
    }
    if (cmbExpandibility_->currentIndex() < 0) {
        return false;
    }
    FillRedundancyLists();
    // The stored level counts only when redundancy was checked, which matches how FinishSearch
    // writes it.
    const int level = p.Redoundancy.Checked ? p.Redoundancy.Level : 0;
    for (QComboBox* list : {cmbPhase_L1_, cmbPhase_L2_, cmbPhase_L3_, cmbSystem_}) {
        list->setCurrentIndex(std::min(level, list->count() - 1));
    }
    return true;
}

void TFrmWizardModular::ShowPage(int page) {
    pgcWizard_->setCurrentIndex(page);
    // The user walks one of the two redundancy pages, never both: they are the same step.
    struct TStep {
        int Number;
        const char* TitleId;
    };
    static constexpr TStep kSteps[] = {{1, "IDS_WIZ_MODULAR_02"}, {2, "IDS_WIZ_BASE_34"},
                                       {3, "IDS_WIZ_MODULAR_03"}, {4, "IDS_WIZ_MODULAR_04"},
                                       {4, "IDS_WIZ_MODULAR_05"}, {5, "IDS_WIZ_BASE_07"}};
    // An out-of-range page uses the nearest entry. The total is the last entry's number, so the
    // two redundancy pages both show as step 4 of 5.
    const TStep& step = kSteps[std::clamp(page, 0, static_cast<int>(std::size(kSteps)) - 1)];
    pnlStepBand_->SetHeading(WizardStepHeading(context_.Languages, context_.Setup.FormatSettings, step.Number,
                                               kSteps[std::size(kSteps) - 1].Number, Tr(step.TitleId)));
    QPushButton* back = pnlCommands_->ButtonBack();
    QPushButton* next = pnlCommands_->ButtonNext();
    if (page == pgFamily) {
        back->setVisible(false);
        next->setText(NextCaption);
    } else if (page == pgBackupTime) {
        // Back shows on the last page only for a new configuration; InitializeWizard may show it
        // again for a returning user.
        back->setVisible(context_.Setup.NewConfiguration);
        next->setText(FinishCaption);
    } else {
        back->setVisible(true);
        next->setText(NextCaption);
    }
}

void TFrmWizardModular::FocusPage() {
    // Focus is placed only on the family page; other pages keep Qt's default focus.
    if (CurrentPage() != pgFamily) {
        return;
    }
    QRadioButton* family = optCorvane_;
    for (QRadioButton* option : {optCorvane_, optCorvane_HE_, optStellix_, optStellix_HE_}) {
        if (option->isChecked()) {
            family = option;
        }
    }
    // When the family choice is disabled, focus goes to Next so Enter still moves on.
    if (pnlFamily_->isEnabled() && family->isEnabled()) {
        family->setFocus();
    } else {
        pnlCommands_->ButtonNext()->setFocus();
    }
}

void TFrmWizardModular::BuildFrameList() {
    UpsList_.clear();
    ListFamilyCabinets(ChosenFamily(), ChosenInput(), ChosenOutput(), UpsList_, context_.Data);
    // The combo lines are added in UpsList_ order, so a line's index is also the frame's index in
    // UpsList_, which FillRedundancyLists, RestoreLastChoices and FinishSearch rely on.
    SortFramesByMaxPower(UpsList_);
    cmbExpandibility_->clear();
    for (const TUps& frame : UpsList_) {
        cmbExpandibility_->addItem(QString::fromStdString(ModularFrameText(frame.InverterCabinet)));
    }
    // A drop-down list with no line chosen: the user picks the frame.
    cmbExpandibility_->setCurrentIndex(-1);
}

void TFrmWizardModular::FillRedundancyLists() {
    const int index = cmbExpandibility_->currentIndex();
    // With no valid frame chosen the lists keep their old contents.
    if (index < 0 || index >= static_cast<int>(UpsList_.size())) {
        return;
    }
    const TInverterCabinet& frame = UpsList_[static_cast<std::size_t>(index)].InverterCabinet;
    const auto fill = [](QComboBox* list, std::int32_t spare) {
        list->clear();
        for (const std::string& level : RedundancyLevels(spare)) {
            list->addItem(QString::fromStdString(level));
        }
        list->setCurrentIndex(0);
    };
    for (QComboBox* list : {cmbPhase_L1_, cmbPhase_L2_, cmbPhase_L3_}) {
        // All three phase lists take the same spare-slot count of the frame.
        fill(list, PhaseSpareSlots(frame));
    }
    fill(cmbSystem_, SystemSpareSlots(frame));
}

void TFrmWizardModular::ButtonBackClick() {
    // The family page has no case, because Back is hidden there.
    switch (CurrentPage()) {
    case pgInOutCfg:
        ShowPage(pgFamily);
        FocusPage();
        break;
    case pgPower:
        ShowPage(pgInOutCfg);
        break;
    case pgPhaseRedundancy:
    case pgSystemRedundancy:
        ShowPage(pgPower);
        break;
    case pgBackupTime:
        ShowPage(RedundancyPage());
        break;
    default:
        break;
    }
}

// "Please select an option in "<panel>"."
void TFrmWizardModular::WarnMissingChoice(const QString& panelTitle) {
    // The panel title is trimmed before it goes into the message template.
    ShowWarning(this, context_.Languages,
                {FormatText(context_.Languages.GetTranslation("IDS_MESSAGES_15"),
                            {Trim(panelTitle.toStdString())}, context_.Setup.FormatSettings),
                 false,
                 {}});
}

void TFrmWizardModular::ButtonNextClick() {
    switch (CurrentPage()) {
    case pgFamily:
        if (ChosenFamily() < 0) {
            WarnMissingChoice(Tr("IDS_WIZ_MODULAR_02"));
            return;
        }
        ShowPage(pgInOutCfg);
        break;
    case pgInOutCfg: {
        // Input is checked before output, so only the first missing choice is named.
        TSectionPanelEx* missing = ChosenInput() == 0    ? pnlInput_
                                   : ChosenOutput() == 0 ? pnlOutput_
                                                         : nullptr;
        if (missing != nullptr) {
            WarnMissingChoice(missing->Title());
            return;
        }
        {
            // The wait cursor is restored at the end of the block, before the page changes.
            TEngineWaitCursor wait;
            // The power page can only be reached through here, so the frame list always matches
            // the current family and phases, and any earlier frame choice is cleared.
            BuildFrameList();
        }
        ShowPage(pgPower);
        break;
    }
    case pgPower:
        if (cmbExpandibility_->currentIndex() < 0) {
            WarnMissingChoice(Tr("IDS_WIZ_MODULAR_03"));
            cmbExpandibility_->setFocus();
            return;
        }
        // The redundancy lists are refilled only when a frame is chosen, so they always match that
        // frame.
        FillRedundancyLists();
        ShowPage(RedundancyPage());
        break;
    case pgPhaseRedundancy:
    case pgSystemRedundancy:
        ShowPage(pgBackupTime);
        break;
    case pgBackupTime:
        FinishSearch();
        break;
    default:
        break;
    }
}

void TFrmWizardModular::ButtonCancelClick() {
    Finish(kExitCancelled);
}

bool TFrmWizardModular::FinishSearch() {
    const int index = cmbExpandibility_->currentIndex();
    // Coming back from the results starts on the last page, with no family or frame chosen yet.
    if (ChosenFamily() < 0 || ChosenInput() == 0 || ChosenOutput() == 0 || index < 0 ||
        index >= static_cast<int>(UpsList_.size())) {
        // The warning names the first gap in the order family, input, output, frame.
        WarnMissingChoice(Tr(ChosenFamily() < 0    ? "IDS_WIZ_MODULAR_02"
                             : ChosenInput() == 0  ? "IDS_WIZ_BASE_02"
                             : ChosenOutput() == 0 ? "IDS_WIZ_BASE_03"
                                                   : "IDS_WIZ_MODULAR_03"));
        return false;
    }
    std::int32_t runtime = 0;
    std::string runtimeFault;
    if (!CheckRuntimeMinutes(true, runtime, spnMinutes_->value(), spnHours_->value(), context_.Languages,
                             context_.Setup.FormatSettings,
                             [&](const std::string& text) { runtimeFault = text; })) {
        ShowError(this, context_.Languages, {runtimeFault, false, {}});
        spnMinutes_->setFocus();
        return false;
    }
    if (!optModular_->isChecked() && !optConventional_->isChecked()) {
        std::string message;
        std::int32_t structure = 0;
        // With both buttons unchecked, this call serves only to produce the warning text.
        BatteryStructureFromChoice(false, false, structure, context_.Languages, context_.Setup.FormatSettings,
                                   [&](const std::string& text) { message = text; });
        ShowWarning(this, context_.Languages, {message, false, {}});
        optModular_->setFocus();
        return false;
    }
    const TInverterCabinet& frame = UpsList_[static_cast<std::size_t>(index)].InverterCabinet;
    const std::int32_t family = ChosenFamily();

    TSearchParameters p;
    // The wizard edits a local copy and hands it to the search; context_.SearchParameters is not
    // written here.
    CopySearchParameters(context_.SearchParameters, p);
    // Every finer choice back to its default, then narrowed to what this wizard asked for.
    ResetOptionalSearchParameters(p, false);
    for (TSearchUpsFamily& item : p.FamiliesList.Items) {
        // Only the chosen family stays checked and editable.
        item.Checked = item.ID == family;
        item.Editable = item.Checked;
    }
    p.InverterCabinetType.Value = 0;
    p.InputCfg.Value = ChosenInput();
    p.OutputCfg.Value = ChosenOutput();
    p.PowerRequested.Value = static_cast<float>(spnPower_->value());
    p.PowerRequested.Units = ChosenUnit();
    p.UseBatteries.Value = true;
    p.RuntimeRequested.Value = runtime;
    p.RuntimeRequested.PowerPercent = spnPowerPercent_->value();
    // 1 and 2 are the same values that InitializeWizard reads back.
    p.BatteryCabinetStructure.Value = optModular_->isChecked() ? 1 : 2;
    const std::int32_t level =
        RedundancyPage() == pgPhaseRedundancy
            ? PhaseRedundancyLevel(Level(cmbPhase_L1_), Level(cmbPhase_L2_), Level(cmbPhase_L3_))
            : Level(cmbSystem_);
    p.Redoundancy.Checked = level > 0;
    p.Redoundancy.Level = std::max(level, 1);

    bool found = false;
    {
        TEngineWaitCursor wait;
        const std::int32_t frameId = frame.ID;
        found = context_.Selection.SearchConfigurations(
            p, [frameId](std::vector<TUps>& results) { KeepFrameResults(results, frameId); });
    }
    if (!found) {
        ShowWarning(this, context_.Languages, {"IDS_MESSAGES_03", true, {}});
        // After a failed search the wizard stays open on the last page so the user can change the
        // choices.
        return false;
    }
    Finish(kExitFinished);
    return true;
}

void TFrmWizardModular::Finish(int exitValue) {
    // The value is stored before close so that closeEvent can emit it.
    ExitValue_ = exitValue;
    close();
}

void TFrmWizardModular::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    // The signal is emitted only for an accepted close, so a refused close neither reports nor
    // deletes the wizard.
    if (event->isAccepted()) {
        emit closed(ExitValue_);
    }
}

} // namespace kvx
