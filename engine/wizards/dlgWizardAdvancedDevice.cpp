/*
 * Builds a modal dialog around a three-page stack: choose a device category, pick a standard
 * device by brand and model through the lookup callbacks, or type in a custom device with its
 * power. All pages are built once in the constructor. Each program-driven show uses AddDevice and
 * TheDevice.Category to pick the opening page, and ShowPage reloads the chosen device page and
 * sets the step heading and buttons. Next on the type page stores the category in TheDevice and
 * moves on. Next on a device page validates, writes TheDevice, sets EndOK and accepts, and done
 * turns every close into Accepted only when EndOK is set.
 */
#include "dlgWizardAdvancedDevice.h"

#include "MessageBoxes.h"
#include "WizardStepBand.h"

#include "base/Format.h"
#include "base/TextUtils.h"
#include "context/EngineContext.h"
#include "core/DeviceRules.h"
#include "skin/DialogKit.h"
#include "skin/EngineForm.h"
#include "skin/KitFont.h"
#include "skin/MireltaComponents.h"
#include "skin/PanelLayout.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace kvx {
namespace {

// Starting size only; the layouts below may still enlarge the dialog.
constexpr QSize kDialogSize{420, 300};
constexpr int kPageMargin = 10;

} // namespace

// The pages are added to the stack in the order SelectType, ManageStandard, ManageCustom, which
// must stay in step with the TPage values 0, 1 and 2 that ShowPage and CurrentPage use as stack
// indexes.
TFrmWizardAdvancedDevice::TFrmWizardAdvancedDevice(TEngineContext& context, TDeviceLookup lookup,
                                                   QWidget* parent)
    : QDialog(parent), context_(context), lookup_(std::move(lookup)) {
    setObjectName(QStringLiteral("TFrmWizardAdvancedDevice"));
    setFont(KitFont(8, false));
    setWindowTitle(Tr("IDS_WIZ_ADVANCED_19"));
    resize(kDialogSize);
    // Translated once here; ShowPage swaps the Next button between these two captions.
    NextCaption = Tr("IDS_COMMON_24");
    FinishCaption = Tr("IDS_COMMON_25");

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    pnlStepBand_ = new TWizardStepBand(this);
    layout->addWidget(pnlStepBand_);
    pgcDevice_ = Named(new QStackedWidget(this), "pgcDevice");
    SetBackgroundStyle(pgcDevice_);
    auto* type = Named(new QWidget(pgcDevice_), "SelectType");
    auto* standard = Named(new QWidget(pgcDevice_), "ManageStandard");
    auto* custom = Named(new QWidget(pgcDevice_), "ManageCustom");
    BuildTypePage(type);
    BuildStandardPage(standard);
    BuildCustomPage(custom);
    pgcDevice_->addWidget(type);
    pgcDevice_->addWidget(standard);
    pgcDevice_->addWidget(custom);
    // Stretch factor 1 makes the page stack take all spare height between the step band and the
    // command panel.
    layout->addWidget(pgcDevice_, 1);
    // The option buttons' click handlers reach pnlCommands_ only when clicked, so building the
    // command panel after the pages is enough.
    BuildCommands();
    layout->addWidget(pnlCommands_);
}

QString TFrmWizardAdvancedDevice::Tr(const char* id) const {
    return QString::fromStdString(context_.Languages.GetTranslation(id));
}

// Same as Tr, but the translation goes through DeviceFieldLabel before it becomes a form row
// label.
QString TFrmWizardAdvancedDevice::Label(const char* id) const {
    return QString::fromStdString(DeviceFieldLabel(context_.Languages.GetTranslation(id)));
}

void TFrmWizardAdvancedDevice::BuildTypePage(QWidget* page) {
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(kPageMargin, kPageMargin, kPageMargin, kPageMargin);
    pnlType_ = Named(new TSectionPanelEx(page), "pnlType");
    pnlType_->SetTitle(Tr("IDS_WIZ_ADVANCED_20"));
    // Every option shares the parent pnlType_, so Qt's radio-button auto-exclusivity keeps at most
    // one checked.
    const auto option = [this](const char* name, TDeviceCategory category) {
        auto* button = Named(new QRadioButton(Tr(DeviceCategoryTextId(category).data()), pnlType_), name);
        pnlType_->ContentLayout()->addWidget(button);
        connect(button, &QRadioButton::clicked, this,
                [this] { pnlCommands_->ButtonNext()->setEnabled(ChosenCategory() != dcNone); });
        return button;
    };
    optServer_ = option("optServer", dcServer);
    optWorkstation_ = option("optWorkstation", dcWorkstation);
    optNetworking_ = option("optNetworking", dcNetworking);
    optStorage_ = option("optStorage", dcStorage);
    optTelecom_ = option("optTelecom", dcTelecom);
    // The last option maps to dcCustom, which ButtonNextClick sends to the custom page instead of
    // the standard one.
    optOther_ = option("optOther", dcCustom);
    // The panel fills the page; the options stay together under its title.
    pnlType_->ContentLayout()->addStretch(1);
    layout->addWidget(pnlType_);
}

void TFrmWizardAdvancedDevice::BuildStandardPage(QWidget* page) {
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(kPageMargin, kPageMargin, kPageMargin, kPageMargin);
    pnlStandard_ = Named(new TSectionPanelEx(page), "pnlStandard");
    auto* form = new QFormLayout;
    cmbBrandStandard_ = Named(new QComboBox(pnlStandard_), "cmbBrandStandard");
    cmbModelStandard_ = Named(new QComboBox(pnlStandard_), "cmbModelStandard");
    spnQtyStandard_ =
        SpinEdit(pnlStandard_, "spnQtyStandard", kMinDeviceQuantity, kMaxDeviceQuantity, kWidthFromLayout);
    form->addRow(Label("IDS_WIZ_ADVANCED_03"), cmbBrandStandard_);
    form->addRow(Label("IDS_WIZ_ADVANCED_04"), cmbModelStandard_);
    form->addRow(Label("IDS_COMMON_36"), spnQtyStandard_);
    pnlStandard_->ContentLayout()->addLayout(form);
    pnlStandard_->ContentLayout()->addStretch(1);
    layout->addWidget(pnlStandard_);
    // activated fires only for a user's choice, not for setCurrentIndex, so LoadStandardPage calls
    // BrandChosen itself when it preselects a brand.
    connect(cmbBrandStandard_, &QComboBox::activated, this, [this] { BrandChosen(); });
}

void TFrmWizardAdvancedDevice::BuildCustomPage(QWidget* page) {
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(kPageMargin, kPageMargin, kPageMargin, kPageMargin);
    pnlCustom_ = Named(new TSectionPanelEx(page), "pnlCustom");
    auto* form = new QFormLayout;
    edtBrandCustom_ = Named(new QLineEdit(pnlCustom_), "edtBrandCustom");
    edtModelCustom_ = Named(new QLineEdit(pnlCustom_), "edtModelCustom");
    spnQtyCustom_ =
        SpinEdit(pnlCustom_, "spnQtyCustom", kMinDeviceQuantity, kMaxDeviceQuantity, kWidthFromLayout);
    spnPowerCustom_ =
        SpinEdit(pnlCustom_, "spnPowerCustom", kMinDevicePower_W, kMaxDevicesPower_W, kWidthFromLayout);
    form->addRow(Label("IDS_WIZ_ADVANCED_03"), edtBrandCustom_);
    form->addRow(Label("IDS_WIZ_ADVANCED_04"), edtModelCustom_);
    form->addRow(Label("IDS_COMMON_36"), spnQtyCustom_);
    // The power row label is IDS_WIZ_ADVANCED_05 formatted with the text of IDS_COMMON_07 as its
    // single argument.
    const std::string power =
        FormatText(context_.Languages.GetTranslation("IDS_WIZ_ADVANCED_05"),
                   {context_.Languages.GetTranslation("IDS_COMMON_07")}, context_.Setup.FormatSettings);
    form->addRow(QString::fromStdString(DeviceFieldLabel(power)), spnPowerCustom_);
    pnlCustom_->ContentLayout()->addLayout(form);
    pnlCustom_->ContentLayout()->addStretch(1);
    layout->addWidget(pnlCustom_);
}

void TFrmWizardAdvancedDevice::BuildCommands() {
    pnlCommands_ = Named(new TWizardCommandPanelEx(this), "pnlCommands");
    LayoutWizardCommandPanel(pnlCommands_);
    pnlCommands_->ButtonBack()->setText(Tr("IDS_COMMON_23"));
    pnlCommands_->ButtonCancel()->setText(Tr("IDS_COMMON_21"));
    // Default button, so Enter anywhere in the dialog presses Next.
    pnlCommands_->ButtonNext()->setDefault(true);
    connect(pnlCommands_->ButtonBack(), &QPushButton::clicked, this,
            &TFrmWizardAdvancedDevice::ButtonBackClick);
    connect(pnlCommands_->ButtonNext(), &QPushButton::clicked, this,
            &TFrmWizardAdvancedDevice::ButtonNextClick);
    // reject reaches done, which then keeps EndOK false.
    connect(pnlCommands_->ButtonCancel(), &QPushButton::clicked, this, &QDialog::reject);
}

int TFrmWizardAdvancedDevice::CurrentPage() const {
    return pgcDevice_->currentIndex();
}

// Returns the category of the first checked option in table order, or dcNone when none is checked.
TDeviceCategory TFrmWizardAdvancedDevice::ChosenCategory() const {
    const std::pair<QRadioButton*, TDeviceCategory> options[] = {
        {optServer_, dcServer},   {optWorkstation_, dcWorkstation}, {optNetworking_, dcNetworking},
        {optStorage_, dcStorage}, {optTelecom_, dcTelecom},         {optOther_, dcCustom}};
    for (const auto& [option, category] : options) {
        if (option->isChecked()) {
            return category;
        }
    }
    return dcNone;
}

void TFrmWizardAdvancedDevice::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring a minimised window;
    // only a show started by the program resets the dialog.
    if (event->spontaneous()) {
        return;
    }
    CentreOnMainWindow(this, context_.Host);
    // Set here and not in the constructor because the caller sets AddDevice after construction.
    const QString devicePanel = Tr(AddDevice ? "IDS_WIZ_ADVANCED_21" : "IDS_WIZ_ADVANCED_22");
    pnlStandard_->SetTitle(devicePanel);
    pnlCustom_->SetTitle(devicePanel);
    EndOK = false;
    if (AddDevice) {
        ShowPage(pgSelectType);
    } else {
        // Editing skips the type page; the category already stored in TheDevice picks the device
        // page.
        ShowPage(TheDevice.Category == dcCustom ? pgManageCustom : pgManageStandard);
    }
}

void TFrmWizardAdvancedDevice::ShowPage(int page) {
    pgcDevice_->setCurrentIndex(page);
    // A device being edited shows only its own page: there are no steps to count.
    const QString title = Tr(page == pgSelectType ? "IDS_WIZ_ADVANCED_20" : "IDS_WIZ_ADVANCED_19");
    // When adding, the type page is step 1 of 2 and either device page is step 2 of 2.
    pnlStepBand_->SetHeading(AddDevice ? WizardStepHeading(context_.Languages, context_.Setup.FormatSettings,
                                                           page == pgSelectType ? 1 : 2, 2, title)
                                       : title);
    QPushButton* back = pnlCommands_->ButtonBack();
    QPushButton* next = pnlCommands_->ButtonNext();
    if (page == pgSelectType) {
        back->setVisible(false);
        next->setText(NextCaption);
        // On a fresh type page Next stays disabled until an option is clicked; after Back the
        // earlier choice is still checked, so Next stays enabled.
        next->setEnabled(ChosenCategory() != dcNone);
        // The chosen type has the focus, else the first; the focus alone chooses nothing.
        QRadioButton* focused = optServer_;
        // At most one option is checked, so the loop finds that one or keeps the first.
        for (QRadioButton* option :
             {optServer_, optWorkstation_, optNetworking_, optStorage_, optTelecom_, optOther_}) {
            if (option->isChecked()) {
                focused = option;
            }
        }
        focused->setFocus();
        return;
    }
    // Back only when adding, since an edited device never passes through the type page.
    back->setVisible(AddDevice);
    next->setText(FinishCaption);
    // Next is always enabled on device pages; FinishStandard and FinishCustom do the checking.
    next->setEnabled(true);
    if (page == pgManageStandard) {
        // The standard page is reloaded on every visit, so going Back and Next again clears an
        // earlier brand and model.
        LoadStandardPage();
    } else {
        LoadCustomPage();
    }
}

void TFrmWizardAdvancedDevice::LoadStandardPage() {
    std::vector<std::string> brands;
    // An unset callback leaves the brand box empty.
    if (lookup_.GetBrandsList) {
        lookup_.GetBrandsList(TheDevice.Category, brands);
    }
    cmbBrandStandard_->clear();
    for (const std::string& brand : brands) {
        cmbBrandStandard_->addItem(QString::fromStdString(brand));
    }
    // Index -1 leaves no brand selected, so FinishStandard warns until the user picks one.
    cmbBrandStandard_->setCurrentIndex(-1);
    cmbModelStandard_->clear();
    cmbModelStandard_->setEnabled(false);
    DevicesList.clear();
    spnQtyStandard_->setValue(kMinDeviceQuantity);
    if (AddDevice) {
        cmbBrandStandard_->setEnabled(true);
        cmbBrandStandard_->setFocus();
        return;
    }
    // Editing a database device: brand and model show what was chosen, only the quantity can change.
    cmbBrandStandard_->setEnabled(false);
    // findText gives -1 when the stored brand is not listed, which leaves the box without a
    // selection.
    cmbBrandStandard_->setCurrentIndex(cmbBrandStandard_->findText(QString::fromStdString(TheDevice.Brand)));
    // Must come before the model lookup: BrandChosen fills the model box that the next line
    // searches.
    BrandChosen();
    cmbModelStandard_->setCurrentIndex(cmbModelStandard_->findText(QString::fromStdString(TheDevice.Model)));
    // BrandChosen has just enabled the model box, so it is locked again here.
    cmbModelStandard_->setEnabled(false);
    spnQtyStandard_->setValue(TheDevice.Quantity);
    spnQtyStandard_->setFocus();
}

// When adding, the edits keep whatever they held, including text typed before going Back.
void TFrmWizardAdvancedDevice::LoadCustomPage() {
    if (!AddDevice) {
        edtBrandCustom_->setText(QString::fromStdString(TheDevice.Brand));
        edtModelCustom_->setText(QString::fromStdString(TheDevice.Model));
        spnQtyCustom_->setValue(TheDevice.Quantity);
        spnPowerCustom_->setValue(TheDevice.Power_W);
    }
    edtBrandCustom_->setFocus();
}

// Each device adds exactly one model entry, so a model's combo index equals its position in
// DevicesList.
void TFrmWizardAdvancedDevice::BrandChosen() {
    DevicesList.clear();
    cmbModelStandard_->clear();
    // With no brand selected, or no callback, the model box stays empty but still becomes enabled
    // below.
    if (lookup_.GetDevicesListByBrand && cmbBrandStandard_->currentIndex() >= 0) {
        lookup_.GetDevicesListByBrand(TheDevice.Category, cmbBrandStandard_->currentText().toStdString(),
                                      DevicesList);
    }
    for (const TDeviceItem& device : DevicesList) {
        cmbModelStandard_->addItem(QString::fromStdString(device.Model));
    }
    cmbModelStandard_->setCurrentIndex(-1);
    cmbModelStandard_->setEnabled(true);
}

void TFrmWizardAdvancedDevice::ButtonBackClick() {
    // Back is hidden while editing, so this runs only when adding.
    if (CurrentPage() != pgSelectType) {
        ShowPage(pgSelectType);
    }
}

void TFrmWizardAdvancedDevice::ButtonNextClick() {
    switch (CurrentPage()) {
    case pgSelectType: {
        const TDeviceCategory category = ChosenCategory();
        if (category == dcNone) {
            // Without a chosen category the page stays as it is.
            return;
        }
        // LoadStandardPage and BrandChosen query the lookup with this category.
        TheDevice.Category = category;
        ShowPage(category == dcCustom ? pgManageCustom : pgManageStandard);
        break;
    }
    case pgManageStandard:
        FinishStandard();
        break;
    // Covers pgManageCustom.
    default:
        FinishCustom();
        break;
    }
}

// The message box comes first, then the focus goes to the control that needs input.
void TFrmWizardAdvancedDevice::Warn(QWidget* focus) {
    ShowWarning(this, context_.Languages, {"IDS_MESSAGES_01", true, {}});
    focus->setFocus();
    if (auto* list = qobject_cast<QComboBox*>(focus)) {
        // Dropped down once the box has gone, so the user picks straight away.
        QTimer::singleShot(0, list, [list] {
            if (list->isVisible()) {
                list->showPopup();
            }
        });
    }
}

bool TFrmWizardAdvancedDevice::FinishStandard() {
    if (cmbBrandStandard_->currentIndex() < 0) {
        Warn(cmbBrandStandard_);
        return false;
    }
    if (cmbModelStandard_->currentIndex() < 0) {
        Warn(cmbModelStandard_);
        return false;
    }
    // When adding, the first DevicesList item whose model matches the chosen text replaces
    // TheDevice entirely, category included; when editing only the quantity changes.
    if (AddDevice) {
        const std::string model = cmbModelStandard_->currentText().toStdString();
        for (const TDeviceItem& device : DevicesList) {
            if (device.Model == model) {
                TheDevice = device;
                break;
            }
        }
    }
    TheDevice.Quantity = spnQtyStandard_->value();
    EndOK = true;
    accept();
    return true;
}

bool TFrmWizardAdvancedDevice::FinishCustom() {
    // Trimmed copies are used for the checks, so whitespace-only brands and models are rejected.
    const std::string brand = Trim(edtBrandCustom_->text().toStdString());
    const std::string model = Trim(edtModelCustom_->text().toStdString());
    if (brand.empty()) {
        Warn(edtBrandCustom_);
        return false;
    }
    if (model.empty()) {
        Warn(edtModelCustom_);
        return false;
    }
    // Adding and editing alike store ID -1 and category dcCustom.
    TheDevice.ID = -1;
    TheDevice.Category = dcCustom;
    TheDevice.Brand = edtBrandCustom_->text().toStdString();
    TheDevice.Model = edtModelCustom_->text().toStdString();
    TheDevice.Quantity = spnQtyCustom_->value();
    TheDevice.Power_W = spnPowerCustom_->value();
    EndOK = true;
    accept();
    return true;
}

void TFrmWizardAdvancedDevice::done(int result) {
    // Whatever closes the dialog, only a finished device page counts as OK.
    if (result != QDialog::Accepted) {
        EndOK = false;
    }
    QDialog::done(EndOK ? QDialog::Accepted : QDialog::Rejected);
}

} // namespace kvx
