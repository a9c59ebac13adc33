#include "Selectors.h"

#include "context/EngineContext.h"
#include "core/CandidateSearch.h"
#include "ini/OfferSettingsFile.h"
#include "results/ResultsFlow.h"
#include "skin/EngineForm.h"
#include "skin/InterfaceMetrics.h"
#include "wizards/WaitCursor.h"
#include "wizards/dlgWizardAdvanced.h"
#include "wizards/dlgWizardAdvancedDevice.h"
#include "wizards/dlgWizardBase.h"
#include "wizards/dlgWizardModular.h"
#include "wizards/dlgWizardRuntime.h"

#include <memory>

namespace kvx {

namespace {

THostDisplay HostDisplay(TDisplayCallback callback) {
    if (!callback)
        return {};
    return [callback](std::int32_t showWelcome, std::int32_t showContainer) {
        callback(showWelcome, showContainer);
    };
}

// The context the dialogs work with and the flow that leads them, for one initialised engine.
class TDialogSelection : public TEngineSelection {
public:
    explicit TDialogSelection(TEngine& engine)
        : engine_(engine), context_(EngineContext(engine)),
          flow_(context_, [this](TEngineContext& context, TResultsFlow::TWizardStep step) {
              return CreateWizard(context, step);
          }) {}

    bool Start() { return flow_.Start(); }

private:
    QWidget* CreateWizard(TEngineContext& context, TResultsFlow::TWizardStep step) {
        switch (context.Setup.ConfigurationType) {
        case ctAdvanced:
            if (step == TResultsFlow::TWizardStep::wsFirst) {
                TDbaseDevices& devices = *engine_.Devices;
                TDeviceLookup lookup{
                    [&devices](TDeviceCategory category, std::vector<std::string>& brands) {
                        return devices.GetBrandsList(category, brands);
                    },
                    [&devices](TDeviceCategory category, std::string_view brand, TDeviceArray& list) {
                        return devices.GetDevicesListByBrand(category, brand, list);
                    }};
                TFrmWizardAdvanced* wizard = nullptr;
                return CreateEngineForm(wizard, context.Host, true, false, context, lookup, selectedDevices_,
                                        nullptr);
            }
            [[fallthrough]]; // the device list's power goes to the base wizard
        case ctBase: {
            TFrmWizardBase* wizard = nullptr;
            return CreateEngineForm(wizard, context.Host, true, false, context, nullptr);
        }
        case ctModular: {
            TFrmWizardModular* wizard = nullptr;
            return CreateEngineForm(wizard, context.Host, true, false, context, nullptr);
        }
        case ctRuntime: {
            TDbaseUps& ups = *engine_.Ups;
            const TRuntimeModelData models = RuntimeModelData(ups);
            TFrmWizardRuntime* wizard = nullptr;
            return CreateEngineForm(wizard, context.Host, true, false, context, models, runtimeChoice_,
                                    nullptr);
        }
        default:
            return nullptr;
        }
    }

    TEngine& engine_;
    TEngineContext context_;
    // The advanced selector's devices, kept while the selection goes back and forth.
    TDeviceArray selectedDevices_;
    // What the runtime selector's wizard remembers between its openings in one selection.
    TRuntimeWizardChoice runtimeChoice_;
    TResultsFlow flow_;
};

bool HasWizard(TConfigurationType type) {
    return type == ctBase || type == ctAdvanced || type == ctModular || type == ctRuntime;
}

} // namespace

TEngineContext EngineContext(TEngine& engine) {
    return TEngineContext{
        engine.Setup,
        engine.SearchParameters,
        engine.Languages,
        *engine.Ups,
        engine.Setup.Database.Pricelist.IsValid ? static_cast<IPriceData*>(engine.PriceList.get()) : nullptr,
        *engine.Selection,
        *engine.Results,
        TEngineHost{engine.Setup.ContainerPanel, HostDisplay(engine.DisplayCallback)},
        engine.Ups->AllowCustomBatteries(),
        [&ups = *engine.Ups](std::int32_t familyId, TFamilyDatabase& data) {
            return ups.GetFamiliesRecord(familyId, data);
        },
        engine.Ups->DivideItemsListByCategory(),
        [&ups = *engine.Ups](std::vector<std::uint8_t>& png) { return ups.GetReportHeaderImage(png); },
        [file = engine.SettingsFile] {
            return AdvanceOfferCounterInFile(file);
        }};
}

std::int32_t StartSelector(TEngine& engine, TConfigurationType type) {
    if (engine.Setup.DllStatus != dsInitialized)
        return KVX_NOT_INITIALIZED;
    if (type == ctAdvanced && !engine.Setup.Database.Devices.IsValid)
        return KVX_NO_DEVICES_DATABASE;
    if (!HasWizard(type))
        return KVX_INTERNAL_FAILURE;
    engine.Setup.NewConfiguration = true;
    engine.Setup.ConfigurationType = type;
    engine.Setup.ShowWizard = true;
    return RunSelector(engine);
}

std::int32_t RunSelector(TEngine& engine) {
    if (engine.Setup.DllStatus != dsInitialized)
        return KVX_NOT_INITIALIZED;
    try {
        TEngineWaitCursor wait;
        ApplyInterfaceMetrics();
        InitSearchParameters(engine.SearchParameters, *engine.Ups);
        // A selection still on screen makes way for the new one.
        engine.RunningSelection.reset();
        auto selection = std::make_unique<TDialogSelection>(engine);
        TDialogSelection& started = *selection;
        engine.RunningSelection = std::move(selection);
        if (!started.Start()) {
            engine.RunningSelection.reset();
            return KVX_INTERNAL_FAILURE;
        }
        return KVX_OK;
    } catch (const std::exception&) {
        engine.RunningSelection.reset();
        return KVX_INTERNAL_FAILURE;
    }
}

std::int32_t OpenSavedOffer(TEngine& engine, const std::u16string& file) {
    if (engine.Setup.DllStatus != dsInitialized)
        return KVX_NOT_INITIALIZED;
    (void)file;
    return KVX_INTERNAL_FAILURE;
}

TRuntimeModelData RuntimeModelData(TDbaseUps& ups) {
    return {
        [&ups](std::int32_t family, TWizardRuntimeInvCabArray& list) {
            return ups.WizardRuntime_GetModelsList(family, list);
        },
        [&ups](std::int32_t cabinet, std::int32_t& module) { return ups.GetPowerModuleId(cabinet, module); },
        [&ups](std::int32_t module, float& va, float& w) {
            return ups.GetPowerModulePower(module, va, w);
        }};
}

} // namespace kvx
