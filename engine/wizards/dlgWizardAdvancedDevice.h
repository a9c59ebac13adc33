#pragma once
// The dialog that adds a device to the advanced selector's list or edits one: first the category, then
// either brand and model from the devices database and a quantity, or a custom device typed in with its
// power. The caller sets AddDevice (and for editing copies the device into TheDevice), runs it modally
// and on Accepted reads TheDevice back.

#include "core/DisplayRecords.h"
#include "core/Enumerations.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QComboBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QStackedWidget;

namespace kvx {

struct TEngineContext;
class TSectionPanelEx;
class TWizardCommandPanelEx;
class TWizardStepBand;

// What the dialog reads of the devices database.
struct TDeviceLookup {
    std::function<bool(TDeviceCategory category, std::vector<std::string>& brands)> GetBrandsList;
    std::function<bool(TDeviceCategory category, std::string_view brand, TDeviceArray& devices)>
        GetDevicesListByBrand;
};

class TFrmWizardAdvancedDevice : public QDialog {
    Q_OBJECT

public:
    // The pages, in the order of the stack.
    enum TPage { pgSelectType = 0, pgManageStandard = 1, pgManageCustom = 2 };

    TFrmWizardAdvancedDevice(TEngineContext& context, TDeviceLookup lookup, QWidget* parent = nullptr);

    bool AddDevice = true;
    TDeviceItem TheDevice;
    bool EndOK = false;

    int CurrentPage() const;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void BuildTypePage(QWidget* page);
    void BuildStandardPage(QWidget* page);
    void BuildCustomPage(QWidget* page);
    void BuildCommands();
    void ShowPage(int page);
    void LoadStandardPage();
    void LoadCustomPage();
    void BrandChosen();
    void ButtonBackClick();
    void ButtonNextClick();
    bool FinishStandard();
    bool FinishCustom();
    void Warn(QWidget* focus);
    TDeviceCategory ChosenCategory() const;
    QString Tr(const char* id) const;
    QString Label(const char* id) const;

    TEngineContext& context_;
    TDeviceLookup lookup_;
    QString NextCaption;
    QString FinishCaption;
    TDeviceArray DevicesList;

    TWizardStepBand* pnlStepBand_ = nullptr;
    QStackedWidget* pgcDevice_ = nullptr;
    TSectionPanelEx* pnlType_ = nullptr;
    QRadioButton* optServer_ = nullptr;
    QRadioButton* optWorkstation_ = nullptr;
    QRadioButton* optNetworking_ = nullptr;
    QRadioButton* optStorage_ = nullptr;
    QRadioButton* optTelecom_ = nullptr;
    QRadioButton* optOther_ = nullptr;
    TSectionPanelEx* pnlStandard_ = nullptr;
    QComboBox* cmbBrandStandard_ = nullptr;
    QComboBox* cmbModelStandard_ = nullptr;
    QSpinBox* spnQtyStandard_ = nullptr;
    TSectionPanelEx* pnlCustom_ = nullptr;
    QLineEdit* edtBrandCustom_ = nullptr;
    QLineEdit* edtModelCustom_ = nullptr;
    QSpinBox* spnQtyCustom_ = nullptr;
    QSpinBox* spnPowerCustom_ = nullptr;
    TWizardCommandPanelEx* pnlCommands_ = nullptr;
};

} // namespace kvx
