#include "Selectors.h"

#include "context/EngineContext.h"
#include "core/CandidateSearch.h"
#include "results/ResultsFlow.h"
#include "skin/EngineForm.h"
#include "skin/InterfaceMetrics.h"
#include "wizards/WaitCursor.h"
#include "wizards/dlgWizardBase.h"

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
        : context_(EngineContext(engine)), flow_(context_, &CreateWizard) {}

    bool Start() { return flow_.Start(); }

private:
    static QWidget* CreateWizard(TEngineContext& context) {
        if (context.Setup.ConfigurationType != ctBase)
            return nullptr;
        TFrmWizardBase* wizard = nullptr;
        return CreateEngineForm(wizard, context.Host, true, false, context, nullptr);
    }

    TEngineContext context_;
    TResultsFlow flow_;
};

bool HasWizard(TConfigurationType type) {
    return type == ctBase;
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
        [&ups = *engine.Ups](std::vector<std::uint8_t>& png) {
            return ups.GetReportHeaderImage(png);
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

} // namespace kvx
