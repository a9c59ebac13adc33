// The advanced selector's device list, empty and with devices, and its device dialog, on the sample
// installation's engine and devices database.

#include "ScreenshotRegistry.h"
#include "StartedEngine.h"

#include "context/EngineContext.h"
#include "wizards/dlgWizardAdvanced.h"
#include "wizards/dlgWizardAdvancedDevice.h"

#include <QAbstractButton>
#include <QPointer>
#include <QVBoxLayout>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace kvx;

// The engine on the installation's catalogue 380 with the device list window in it.
class TAdvancedHostWindow : public QWidget {
public:
    TAdvancedHostWindow(const kvxshots::TContext& shot, bool withDevices) : started_(shot, *this) {
        // Both the engine and its devices database have to be up. Otherwise the window stays empty
        // and Ready stays false.
        Ready = started_.Ready && started_.Engine->Setup.Database.Devices.IsValid;
        if (!Ready) {
            return;
        }
        started_.Engine->Setup.ConfigurationType = ctAdvanced;
        TDbaseDevices& data = *started_.Engine->Devices;
        // The lambdas hold a reference to the engine's devices database, so Lookup is usable only
        // while started_ lives.
        Lookup.GetBrandsList = [&data](TDeviceCategory category, std::vector<std::string>& brands) {
            return data.GetBrandsList(category, brands);
        };
        Lookup.GetDevicesListByBrand = [&data](TDeviceCategory category, std::string_view brand,
                                               TDeviceArray& devices) {
            return data.GetDevicesListByBrand(category, brand, devices);
        };
        // This adds two first models from the database, with quantities 2 and 1, plus one custom
        // device defined here.
        if (withDevices) {
            AddFirstDevice(dcServer, 2);
            AddFirstDevice(dcNetworking, 1);
            devices_.push_back({-1, dcCustom, "Workshop", "Label printer", 60, 1});
        }
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        // The wizard is a child of this host. Resizing to it and copying its title make the host
        // look like the wizard alone.
        Wizard = new TFrmWizardAdvanced(*started_.Context, Lookup, devices_, this);
        layout->addWidget(Wizard);
        resize(Wizard->size());
        setWindowTitle(Wizard->windowTitle());
        Wizard->InitializeWizard();
    }
    // Members are destroyed before the QWidget base deletes its children. Without this delete, the
    // wizard would outlive started_, devices_ and Lookup. QPointer makes the delete do nothing if
    // the wizard is already gone.
    ~TAdvancedHostWindow() override { delete Wizard; }

    TEngineContext& Context() { return *started_.Context; }

    bool Ready = false;
    TDeviceLookup Lookup;
    QPointer<TFrmWizardAdvanced> Wizard;

private:
    // The first model of the category's first brand.
    void AddFirstDevice(TDeviceCategory category, std::int32_t quantity) {
        std::vector<std::string> brands;
        TDeviceArray models;
        // Nothing is added when either lookup fails. On success, the first brand's first model
        // gets the quantity.
        if (Lookup.GetBrandsList(category, brands) &&
            Lookup.GetDevicesListByBrand(category, brands[0], models)) {
            models[0].Quantity = quantity;
            devices_.push_back(models[0]);
        }
    }

    kvxshots::TStartedEngine started_;
    TDeviceArray devices_;
};

std::unique_ptr<QWidget> Host(const kvxshots::TContext& context, bool withDevices) {
    auto host = std::make_unique<TAdvancedHostWindow>(context, withDevices);
    // A host that is not ready is deleted here, and the shot gets nullptr.
    if (!host->Ready) {
        return nullptr;
    }
    return host;
}

void ChooseType(QWidget& dialog, const char* option) {
    // This clicks the option, then Next. A name with no matching button is skipped, so a missing
    // option still leads to Next being clicked.
    for (const char* name : {option, "ButtonNext"}) {
        if (auto* button = dialog.findChild<QAbstractButton*>(QString::fromLatin1(name))) {
            button->click();
        }
    }
}

// The device dialog adding a device, on its type page; the host goes when the dialog goes.
std::unique_ptr<QWidget> DeviceDialog(const kvxshots::TContext& context) {
    // The host is built without devices: the dialog needs only the engine's context and the
    // lookup.
    auto host = std::make_unique<TAdvancedHostWindow>(context, false);
    if (!host->Ready) {
        return nullptr;
    }
    auto dialog = std::make_unique<TFrmWizardAdvancedDevice>(host->Context(), host->Lookup);
    dialog->AddDevice = true;
    TAdvancedHostWindow* owner = host.release();
    // The host, with its engine and lookup, is deleted only after the dialog's destructor has run,
    // since destroyed is emitted from QObject's destructor.
    QObject::connect(dialog.get(), &QObject::destroyed, [owner] { delete owner; });
    return dialog;
}

KVX_SCREENSHOT("wizard-advanced-empty", "The advanced selector's device list before any device",
               [](const kvxshots::TContext& c) { return Host(c, false); }, {});
KVX_SCREENSHOT("wizard-advanced-devices", "The advanced selector's device list with devices",
               [](const kvxshots::TContext& c) { return Host(c, true); }, {});
KVX_SCREENSHOT("wizard-advanced-device", "The advanced selector's device dialog: the device's category",
               DeviceDialog, {});
KVX_SCREENSHOT("wizard-advanced-device-standard",
               "The advanced selector's device dialog: brand and model of a known server", DeviceDialog,
               [](QWidget& dialog) { ChooseType(dialog, "optServer"); });
KVX_SCREENSHOT("wizard-advanced-device-custom", "The advanced selector's device dialog: a custom device",
               DeviceDialog, [](QWidget& dialog) { ChooseType(dialog, "optOther"); });

} // namespace
