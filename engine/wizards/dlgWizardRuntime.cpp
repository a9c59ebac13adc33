/*
 * Builds a one-page wizard where the user picks a family and a model, gives a load in one of five
 * units, a runtime in hours and minutes and, where the family allows it, a battery-cabinet
 * structure, then runs the engine's runtime search. The constructor builds the controls and
 * command buttons. A zero-delay timer then calls InitializeWizard, which fills the family list
 * from engine data and restores the remembered choice. Choosing a family refills the model list
 * through the models_ callbacks. Choosing a model stores its cabinet data and power in
 * choice_.Model, and btnOkClick checks the load against that power. Finish sets the exit value
 * that closeEvent emits through closed.
 */
#include "dlgWizardRuntime.h"

#include "MessageBoxes.h"
#include "WaitCursor.h"

#include "base/Format.h"
#include "context/EngineContext.h"
#include "core/CandidateSearch.h"
#include "core/SearchParametersCheck.h"
#include "skin/DialogKit.h"
#include "skin/KitFont.h"
#include "skin/MireltaComponents.h"
#include "skin/PanelLayout.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace kvx {
namespace {

constexpr QSize kWizardSize{480, 330};
constexpr int kPageMargin = 10;
constexpr int kPanelGap = 8;
constexpr int kComboWidth = 260;

// Radio buttons of one panel are exclusive, so "none chosen" needs the exclusivity lifted.
void SetOption(QRadioButton* option, bool checked) {
    // Qt refuses to uncheck a checked button while it is auto-exclusive, so the flag is dropped
    // around the change.
    option->setAutoExclusive(false);
    option->setChecked(checked);
    // Exclusivity comes back so that user clicks still leave exactly one option checked.
    option->setAutoExclusive(true);
}

} // namespace

// The model callbacks are moved in and kept. The context and the choice are held by reference, so
// both must outlive the widget.
TFrmWizardRuntime::TFrmWizardRuntime(TEngineContext& context, TRuntimeModelData models,
                                     TRuntimeWizardChoice& choice, QWidget* parent)
    : QWidget(parent), context_(context), models_(std::move(models)), choice_(choice) {
    setObjectName(QStringLiteral("TFrmWizardRuntime"));
    // The widget is deleted after it closes, so nobody may use a pointer to it once closed has
    // been emitted.
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(KitFont(8, false));
    resize(kWizardSize);
    setWindowTitle(Tr("IDS_WIZ_RUNTIME_01"));
    BuildControls();
    BuildCommands();

    // As the base wizard: filled at the first idle moment, then the host shows its container.
    QTimer::singleShot(0, this, [this] {
        // If the host already called InitializeWizard, a second run would reset the lists and the
        // user's edits, so the flag skips it.
        if (!initialised_) {
            InitializeWizard();
        }
        // Display is an optional callback. It is called whether or not initialisation ran here.
        if (context_.Host.Display) {
            context_.Host.Display(0, 1);
        }
    });
}

QString TFrmWizardRuntime::Tr(const char* id) const {
    // Looks the id up in the engine's language table and converts the text to a QString.
    return QString::fromStdString(context_.Languages.GetTranslation(id));
}

void TFrmWizardRuntime::BuildControls() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* background = Named(new QWidget(this), "pnlBackground");
    SetBackgroundStyle(background);
    layout->addWidget(background, 1);
    auto* page = new QVBoxLayout(background);
    page->setContentsMargins(kPageMargin, kPageMargin, kPageMargin, kPageMargin);
    page->setSpacing(kPanelGap);

    // Each section is a titled skin panel whose controls go into its ContentLayout. The four
    // sections are stacked on the page at the end of this method.
    pnlUps_ = Section(background, "pnlUps", Tr("IDS_WIZ_RUNTIME_02"));
    auto* models = new QFormLayout;
    cmbFamily_ = Named(new QComboBox(pnlUps_), "cmbFamily");
    cmbModel_ = Named(new QComboBox(pnlUps_), "cmbModel");
    for (QComboBox* list : {cmbFamily_, cmbModel_}) {
        list->setFixedWidth(kComboWidth);
    }
    auto* lblFamily = Named(new QLabel(Tr("IDS_WIZ_RUNTIME_03"), pnlUps_), "lblFamily");
    auto* lblModel = Named(new QLabel(Tr("IDS_WIZ_RUNTIME_04"), pnlUps_), "lblModel");
    lblFamily->setBuddy(cmbFamily_);
    lblModel->setBuddy(cmbModel_);
    cmbFamily_->setAccessibleName(lblFamily->text());
    cmbModel_->setAccessibleName(lblModel->text());
    models->addRow(lblFamily, cmbFamily_);
    models->addRow(lblModel, cmbModel_);
    pnlUps_->ContentLayout()->addLayout(models);
    // Programmatic fills block these signals with QSignalBlocker. Unblocked index changes,
    // including those made in InitializeWizard, run the handlers.
    connect(cmbFamily_, &QComboBox::currentIndexChanged, this, [this] { cmbFamilyChange(); });
    connect(cmbModel_, &QComboBox::currentIndexChanged, this, [this] { cmbModelChange(); });

    pnlPower_ = Section(background, "pnlPower", Tr("IDS_WIZ_BASE_06"));
    auto* power = new QHBoxLayout;
    // The edit accepts 1 up to kMaxPowerValue in any unit. The limit for the chosen unit and model
    // is checked only on OK.
    spnPower_ = Named(SpinEdit(pnlPower_, "spnPower", 1, static_cast<int>(kMaxPowerValue)), "spnPower",
                      Tr("IDS_WIZ_BASE_06"));
    // As wide as the skin makes an edit that shows all seven digits of the largest power.
    spnPower_->ensurePolished();
    // ensurePolished applies the style first, so sizeHint reflects the skin's font and frame. The
    // width is the larger of that hint and the kit edit width plus 20.
    spnPower_->setFixedWidth(std::max(kSpinEditWidth + 20, spnPower_->sizeHint().width()));
    // The percent label is the translated pattern IDS_WIZ_RUNTIME_05, filled with the translated
    // watts unit as its single argument.
    const std::string percent =
        FormatText(context_.Languages.GetTranslation("IDS_WIZ_RUNTIME_05"),
                   {context_.Languages.GetTranslation("IDS_COMMON_07")}, context_.Setup.FormatSettings);
    optPercent_ = Named(new QRadioButton(QString::fromStdString(percent), pnlPower_), "optPercent");
    opt_VA_ = Named(new QRadioButton(Tr("IDS_COMMON_05"), pnlPower_), "opt_VA");
    opt_KVA_ = Named(new QRadioButton(Tr("IDS_COMMON_06"), pnlPower_), "opt_KVA");
    opt_W_ = Named(new QRadioButton(Tr("IDS_COMMON_07"), pnlPower_), "opt_W");
    opt_KW_ = Named(new QRadioButton(Tr("IDS_COMMON_08"), pnlPower_), "opt_KW");
    power->addWidget(spnPower_);
    power->addSpacing(12);
    // All five options have pnlPower_ as parent, which makes them one auto-exclusive group.
    for (QRadioButton* unit : {optPercent_, opt_VA_, opt_KVA_, opt_W_, opt_KW_}) {
        power->addWidget(unit);
    }
    power->addStretch(1);
    pnlPower_->ContentLayout()->addLayout(power);

    pnlRuntime_ = Section(background, "pnlRuntime", Tr("IDS_WIZ_BASE_07"));
    auto* runtime = new QHBoxLayout;
    auto* lblHours = Named(new QLabel(Tr("IDS_WIZ_BASE_08"), pnlRuntime_), "lblHours");
    spnHours_ =
        Named(SpinEdit(pnlRuntime_, "spnHours", 0, kMaxRuntimeHours), "spnHours", Tr("IDS_WIZ_BASE_08"));
    auto* separator = new QLabel(QStringLiteral(":"), pnlRuntime_);
    // Hours run from 0 to kMaxRuntimeHours and minutes from 0 to 59. CheckRuntimeMinutes combines
    // them on OK.
    spnMinutes_ = Named(SpinEdit(pnlRuntime_, "spnMinutes", 0, 59), "spnMinutes", Tr("IDS_WIZ_BASE_09"));
    auto* lblMinutes = Named(new QLabel(Tr("IDS_WIZ_BASE_09"), pnlRuntime_), "lblMinutes");
    lblHours->setBuddy(spnHours_);
    lblMinutes->setBuddy(spnMinutes_);
    // The list type is spelled out because labels and spin boxes are different pointer types, and
    // braces alone cannot deduce one element type.
    for (QWidget* control :
         std::initializer_list<QWidget*>{lblHours, spnHours_, separator, spnMinutes_, lblMinutes}) {
        runtime->addWidget(control);
    }
    runtime->addStretch(1);
    pnlRuntime_->ContentLayout()->addLayout(runtime);

    pnlBatteryCabinets_ = Section(background, "pnlBatteryCabinets", Tr("IDS_WIZ_BASE_12"));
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

    page->addWidget(pnlUps_);
    page->addWidget(pnlPower_);
    page->addWidget(pnlRuntime_);
    page->addWidget(pnlBatteryCabinets_);
    page->addStretch(1);
}

void TFrmWizardRuntime::BuildCommands() {
    // Must run after BuildControls: it appends to the layout made there and chains the tab order
    // from chkBattCabConventional_.
    pnlCommands_ = Named(new TCommandPanelEx(this), "pnlCommands");
    LayoutCommandPanel(pnlCommands_, true);
    // The cast relies on layout() being the QVBoxLayout that BuildControls installed on this
    // widget.
    static_cast<QVBoxLayout*>(layout())->addWidget(pnlCommands_);
    QPushButton* ok = pnlCommands_->ButtonOk();
    QPushButton* cancel = pnlCommands_->ButtonCancel();
    ok->setText(Tr("IDS_COMMON_20"));
    cancel->setText(Tr("IDS_COMMON_21"));
    connect(ok, &QPushButton::clicked, this, &TFrmWizardRuntime::btnOkClick);
    connect(cancel, &QPushButton::clicked, this, [this] { Finish(kExitCancelled); });
    // An embedded form has no default button of its own: Enter accepts, Esc leaves.
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
        auto* accept = new QShortcut(key, this);
        // Restricting the shortcut to this widget and its children keeps other forms in the host's
        // container from losing their Enter key.
        accept->setContext(Qt::WidgetWithChildrenShortcut);
        connect(accept, &QShortcut::activated, this, [this, ok] {
            // A command button with the focus answers Enter itself, as in a dialog.
            auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
            // isAncestorOf limits this to buttons of this wizard. For example, Enter pressed with
            // Cancel focused clicks Cancel, not OK.
            if (focused != nullptr && isAncestorOf(focused)) {
                focused->click();
            } else {
                ok->click();
            }
        });
    }
    auto* cancelKey = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    cancelKey->setContext(Qt::WidgetWithChildrenShortcut);
    // Escape clicks Cancel, so it goes through Finish with kExitCancelled like a mouse click does.
    connect(cancelKey, &QShortcut::activated, cancel, &QPushButton::click);
    // The command buttons follow the last checkbox in the Tab order.
    setTabOrder(chkBattCabConventional_, ok);
    setTabOrder(ok, cancel);
}

void TFrmWizardRuntime::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Focus goes to the family list when it can take input, and otherwise to OK.
    if (pnlUps_->isEnabled() && cmbFamily_->isEnabled()) {
        cmbFamily_->setFocus();
    } else {
        pnlCommands_->ButtonOk()->setFocus();
    }
}

void TFrmWizardRuntime::InitializeWizard() {
    initialised_ = true;
    // A new configuration starts from a reset choice. Otherwise the choice is reloaded from the
    // engine's current search parameters.
    if (context_.Setup.NewConfiguration) {
        choice_.Reset();
    } else {
        choice_.TakeSearchParameters(context_.SearchParameters);
    }
    // The remembered values, before the lists below replace the model and its power.
    const TRuntimeWizardChoice remembered = choice_;

    FamilyList.clear();
    // The combo shows the names sorted locale-aware, so combo indexes do not follow FamilyList
    // order. That is why families are found by name in FamilyId.
    context_.Data.GetFamiliesIdList(FamilyList);
    std::vector<QString> names;
    for (const TSearchUpsFamily& family : FamilyList) {
        names.push_back(QString::fromStdString(family.Name));
    }
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return QString::localeAwareCompare(a, b) < 0; });
    {
        // Blocking keeps clear() and the -1 index from running cmbFamilyChange, and the list
        // starts with no family chosen.
        const QSignalBlocker block(cmbFamily_);
        cmbFamily_->clear();
        for (const QString& name : names) {
            cmbFamily_->addItem(name);
        }
        cmbFamily_->setCurrentIndex(-1);
    }
    ModelList.clear();
    {
        const QSignalBlocker block(cmbModel_);
        cmbModel_->clear();
    }
    // Until a family is chosen, the model list is disabled and the model's cabinet data and powers
    // are empty.
    cmbModel_->setEnabled(false);
    choice_.Model.InvCabData = {};
    choice_.Model.Power_VA = 0;
    choice_.Model.Power_W = 0;

    // Selecting the family by text runs cmbFamilyChange unblocked, which fills cmbModel_.
    // Selecting the model text then runs cmbModelChange, which recomputes Power_VA and Power_W. If
    // findText returns -1, that list stays unselected.
    if (remembered.Model.Data) {
        const std::int32_t familyId = remembered.Model.Data->InverterCabinet.Family_ID;
        const auto family = std::find_if(FamilyList.begin(), FamilyList.end(),
                                         [familyId](const TSearchUpsFamily& f) { return f.ID == familyId; });
        if (family != FamilyList.end()) {
            cmbFamily_->setCurrentIndex(cmbFamily_->findText(QString::fromStdString(family->Name)));
            cmbModel_->setCurrentIndex(
                cmbModel_->findText(QString::fromStdString(remembered.Model.InvCabData.ModelName)));
        }
    }
    // With no family chosen, cmbFamilyChange never ran, so the structure boxes are set here.
    // Otherwise that handler already set them from choice_.Structure, which still equals the
    // remembered value.
    if (cmbFamily_->currentIndex() < 0) {
        SetStructureBoxes(remembered.Structure);
    }

    CheckUnit(remembered.Units);
    // A percent load goes through PercentOfModelPower with the restored model's watts, which is 0
    // if no model was restored. Loads in other units are shown as stored.
    spnPower_->setValue(remembered.Units == kRuntimeUnitPercent
                            ? PercentOfModelPower(remembered.Power, choice_.Model.Power_W)
                            : remembered.Power);
    // The runtime is kept in minutes. For example, 135 shows as 2 hours and 15 minutes.
    spnHours_->setValue(remembered.Runtime / 60);
    spnMinutes_->setValue(remembered.Runtime % 60);
}

void TFrmWizardRuntime::SetStructureBoxes(std::int32_t structure) {
    bool modular = false;
    bool conventional = false;
    // BatteryStructureToChoice turns the stored structure code into the two checkbox states.
    BatteryStructureToChoice(structure, modular, conventional);
    chkBattCabModular_->setChecked(modular);
    chkBattCabConventional_->setChecked(conventional);
}

void TFrmWizardRuntime::CheckUnit(std::int32_t unit) {
    // Only the button that matches the unit ends up checked. An unknown unit leaves all five
    // unchecked, which SetOption makes possible.
    SetOption(optPercent_, unit == kRuntimeUnitPercent);
    SetOption(opt_VA_, unit == kRuntimeUnitVA);
    SetOption(opt_KVA_, unit == kRuntimeUnitKVA);
    SetOption(opt_W_, unit == kRuntimeUnitW);
    SetOption(opt_KW_, unit == kRuntimeUnitKW);
}

std::int32_t TFrmWizardRuntime::ChosenUnit() const {
    if (opt_VA_->isChecked()) {
        return kRuntimeUnitVA;
    }
    if (opt_KVA_->isChecked()) {
        return kRuntimeUnitKVA;
    }
    if (opt_W_->isChecked()) {
        return kRuntimeUnitW;
    }
    if (opt_KW_->isChecked()) {
        return kRuntimeUnitKW;
    }
    // Returns -1 when no option is checked. That value is still passed on to CheckRuntimePower.
    return optPercent_->isChecked() ? kRuntimeUnitPercent : -1;
}

// Linear search by display name. The first match wins on duplicates, and an unknown or empty name
// gives -1.
std::int32_t TFrmWizardRuntime::FamilyId(const QString& name) const {
    const std::string wanted = name.toStdString();
    for (const TSearchUpsFamily& family : FamilyList) {
        if (family.Name == wanted) {
            return family.ID;
        }
    }
    return -1;
}

void TFrmWizardRuntime::cmbFamilyChange() {
    const std::int32_t familyId = FamilyId(cmbFamily_->currentText());
    {
        // The wait cursor covers fetching the family's models, and the blocker keeps the refill
        // from running cmbModelChange once per item.
        TEngineWaitCursor wait;
        const QSignalBlocker block(cmbModel_);
        cmbModel_->clear();
        ModelList.clear();
        cmbModel_->setEnabled(false);
        // The list is filled and enabled only when the family is known, the callback is set and it
        // returns true. Otherwise it stays empty and disabled.
        if (familyId >= 0 && models_.GetModelsList && models_.GetModelsList(familyId, ModelList)) {
            for (const TWizardRuntimeInverterCabinet& model : ModelList) {
                cmbModel_->addItem(QString::fromStdString(model.ModelName));
            }
            cmbModel_->setEnabled(true);
        }
        cmbModel_->setCurrentIndex(-1);
    }
    // Signals were blocked, so this call is what clears the model data and powers for the now
    // unselected model.
    cmbModelChange();
    // Families without a structure choice get a disabled panel with both boxes checked. btnOkClick
    // then skips the structure check and leaves the structure at 0.
    const bool choosable = RuntimeFamilyHasStructureChoice(familyId);
    pnlBatteryCabinets_->setEnabled(choosable);
    if (choosable) {
        SetStructureBoxes(choice_.Structure);
    } else {
        chkBattCabModular_->setChecked(true);
        chkBattCabConventional_->setChecked(true);
    }
}

void TFrmWizardRuntime::cmbModelChange() {
    TSelectedModel& selected = choice_.Model;
    const int index = cmbModel_->currentIndex();
    // The powers are zeroed first, so any early return or failed lookup leaves 0 rather than the
    // previous model's values.
    selected.Power_VA = 0;
    selected.Power_W = 0;
    if (index < 0 || index >= static_cast<int>(ModelList.size())) {
        selected.InvCabData = {};
        return;
    }
    selected.InvCabData = ModelList[static_cast<std::size_t>(index)];
    std::int32_t moduleId = -1;
    float moduleVA = 0.0f;
    float moduleW = 0.0f;
    // The module power is fetched only when both callbacks exist and the id lookup succeeds.
    // Otherwise ModelPower receives zero VA and zero W.
    if (models_.GetPowerModuleId && models_.GetPowerModuleId(selected.InvCabData.IdCabinet, moduleId) &&
        models_.GetPowerModulePower) {
        models_.GetPowerModulePower(moduleId, moduleVA, moduleW);
    }
    const TModelPower power = ModelPower(selected.InvCabData.PmQuantity, moduleVA, moduleW);
    selected.Power_VA = power.VA;
    selected.Power_W = power.W;
}

// The checks run in this order: selection, load, runtime, structure, then the search. Each failure
// shows a message, focuses the control at fault and returns with the wizard still open.
void TFrmWizardRuntime::btnOkClick() {
    const TLanguages& languages = context_.Languages;
    const TFormatSettings& settings = context_.Setup.FormatSettings;
    if (cmbFamily_->currentIndex() < 0 || cmbModel_->currentIndex() < 0) {
        ShowWarning(this, languages, {"IDS_MESSAGES_01", true, {}});
        (cmbFamily_->currentIndex() < 0 ? cmbFamily_ : cmbModel_)->setFocus();
        return;
    }

    const std::int32_t unit = ChosenUnit();
    // The check sees the entered value, the unit (possibly -1) and the model's VA and W. It
    // reports pass or fail, the limit and its unit, and the power to store.
    const TRuntimePowerCheck power =
        CheckRuntimePower(spnPower_->value(), unit, {choice_.Model.Power_VA, choice_.Model.Power_W});
    if (!power.Passed) {
        // The limit unit is shown as "%" for percent, the watts text for W, and the VA text for
        // any other unit.
        const std::string unitText = power.LimitUnit == kRuntimeUnitPercent ? std::string("%")
                                     : power.LimitUnit == kRuntimeUnitW
                                         ? languages.GetTranslation("IDS_COMMON_07")
                                         : languages.GetTranslation("IDS_COMMON_05");
        // The warning gives the allowed range from 1 to the limit, each value followed by the unit
        // text.
        const std::string low = FormatText("%d %s", {1, unitText}, settings);
        const std::string high = FormatText("%d %s", {power.Limit, unitText}, settings);
        ShowWarning(
            this, languages,
            {FormatText(languages.GetTranslation("IDS_MESSAGES_09"), {low, high}, settings), false, {}});
        spnPower_->setFocus();
        spnPower_->selectAll();
        return;
    }

    std::int32_t runtime = 0;
    std::string message;
    // keep stores the last text that a checker hands to its message callback, so the dialog below
    // can show it.
    const auto keep = [&message](const std::string& text) {
        message = text;
    };
    // On success, CheckRuntimeMinutes writes the total runtime in minutes into runtime.
    if (!CheckRuntimeMinutes(true, runtime, spnMinutes_->value(), spnHours_->value(), languages, settings,
                             keep)) {
        ShowError(this, languages, {message, false, {}});
        spnMinutes_->setFocus();
        return;
    }

    std::int32_t structure = 0;
    // The structure is validated only when the panel is enabled. Otherwise it stays 0.
    if (pnlBatteryCabinets_->isEnabled() &&
        !BatteryStructureFromChoice(chkBattCabModular_->isChecked(), chkBattCabConventional_->isChecked(),
                                    structure, languages, settings, keep)) {
        ShowWarning(this, languages, {message, false, {}});
        chkBattCabModular_->setFocus();
        return;
    }

    // The choice is updated before the search, so these values are remembered even if nothing is
    // found.
    choice_.Power = power.Power;
    choice_.Units = unit;
    choice_.Runtime = runtime;
    choice_.Structure = structure;
    bool found = false;
    {
        TEngineWaitCursor wait;
        found = context_.Selection.SearchRuntimeModel(choice_.Model.InvCabData.IdCabinet,
                                                      choice_.Model.InvCabData.PmQuantity, structure, runtime,
                                                      unit, power.Power);
    }
    // A search that returns true with no results also counts as nothing found. The wizard stays
    // open for another try.
    if (!found || context_.Results.empty()) {
        ShowWarning(this, languages, {"IDS_MESSAGES_03", true, {}});
        return;
    }
    // The first result and the parameters that produced it are copied into the choice before the
    // wizard closes.
    choice_.Model.Data = context_.Results.front();
    choice_.Model.DataParameters = context_.SearchParameters;
    Finish(kExitFinished);
}

void TFrmWizardRuntime::Finish(int exitValue) {
    // The exit value must be set before close(), because closeEvent emits it.
    ExitValue_ = exitValue;
    close();
}

void TFrmWizardRuntime::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    // closed is emitted only for an accepted close. Deletion through WA_DeleteOnClose follows.
    if (event->isAccepted()) {
        emit closed(ExitValue_);
    }
}

} // namespace kvx
