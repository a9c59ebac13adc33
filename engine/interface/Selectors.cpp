/*
 * Runs the selector and saved-offer entries on an initialised engine. StartSelector sets the
 * configuration type and flags in the engine's setup and hands over to RunSelector. RunSelector
 * replaces any running selection with a new TDialogSelection, which builds a TEngineContext over
 * the engine's databases, lists and host, and a TResultsFlow that asks it for the wizard of each
 * step. OpenSavedOffer loads the file and rebuilds its configuration on a search of its own, and
 * it lets the user confirm a foreign catalogue or the changes. Only then does it move its results
 * into the engine and start a selection at the offer. Each entry first checks that the setup's
 * DllStatus is dsInitialized, because the context dereferences the engine's databases and lists.
 */
#include "Selectors.h"

#include "base/Format.h"
#include "context/EngineContext.h"
#include "core/CandidateSearch.h"
#include "core/OfferChanges.h"
#include "core/SavedOffer.h"
#include "ini/OfferSettingsFile.h"
#include "ini/RecentOffersFile.h"
#include "results/ResultsFlow.h"
#include "results/dlgOfferChanges.h"
#include "skin/EngineForm.h"
#include "skin/InterfaceMetrics.h"
#include "wizards/MessageBoxes.h"
#include "wizards/WaitCursor.h"
#include "wizards/dlgWizardAdvanced.h"
#include "wizards/dlgWizardAdvancedDevice.h"
#include "wizards/dlgWizardBase.h"
#include "wizards/dlgWizardModular.h"
#include "wizards/dlgWizardRuntime.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QString>

#include <filesystem>
#include <memory>

namespace kvx {

namespace {

// Wraps the host's C display callback in a THostDisplay that forwards both flags unchanged. A null
// callback gives an empty THostDisplay, not a wrapper around null.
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
    // Members are built in declaration order, so context_ exists before flow_ takes it. flow_ is
    // declared last, so it is destroyed first, before the context and the wizard state its dialogs
    // use. The flow's wizard factory captures this, so it works only while this selection lives.
    explicit TDialogSelection(TEngine& engine)
        : engine_(engine), context_(EngineContext(engine)),
          flow_(context_, [this](TEngineContext& context, TResultsFlow::TWizardStep step) {
              return CreateWizard(context, step);
          }) {}

    bool Start() { return flow_.Start(); }
    bool StartWithOffer(TUps* ups, const TSearchParameters& parameters,
                        const TResultsFlow::TOpenedOffer& offer) {
        return flow_.StartWithOffer(ups, parameters, offer);
    }

private:
    // Picks the wizard form from the setup's configuration type and the flow's step. Only the
    // advanced selector's first step shows its own device wizard, fed by lookups over the devices
    // database, and its later steps fall through to the base wizard. A type without a case returns
    // null.
    QWidget* CreateWizard(TEngineContext& context, TResultsFlow::TWizardStep step) {
        switch (context.Setup.ConfigurationType) {
        case ctAdvanced:
            if (step == TResultsFlow::TWizardStep::wsFirst) {
                // StartSelector returns 14 for the advanced type when the setup marks the devices
                // database invalid, before this is ever reached from a selector entry.
                TDbaseDevices& devices = *engine_.Devices;
                // Both lambdas hold the devices database by reference, so the lookup is only good
                // while the engine keeps that database.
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
            // The runtime wizard reads model lists, module ids and module power through
            // RuntimeModelData's lambdas, which refer to the engine's product database.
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

std::string VersionText(const TInfoVersion& version) {
    return std::to_string(version.wMajor) + "." + std::to_string(version.wMinor) + "." +
           std::to_string(version.wRelease) + "." + std::to_string(version.wBuild);
}

// What a saved offer records of this installation, and what an opened one is compared with.
TOfferSource OfferSourceOf(TEngine& engine) {
    // Both versions start at zero, the API's unknown, so a version that ReadVersions does not fill
    // is recorded as 0.0.0.0. The devices version is not asked for, hence the null.
    TInfoVersion program{0, 0, 0, 0};
    TInfoVersion database{0, 0, 0, 0};
    engine.ReadVersions(&program, &database, nullptr);
    // The time stamp is the local time to the second, with no time zone.
    return {QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toStdString(),
            VersionText(program), engine.Setup.CatalogueCode, VersionText(database)};
}

// Where the engine's messages show while none of its dialogs is on screen: over the host's window.
QWidget* MessageParent(const TEngine& engine) {
    // Null when the setup has no container panel, so the message then has no parent window.
    return engine.Setup.ContainerPanel ? engine.Setup.ContainerPanel->window() : nullptr;
}

// Only these four types have a case in CreateWizard. StartSelector answers 5 for any other type
// before it changes the setup.
bool HasWizard(TConfigurationType type) {
    return type == ctBase || type == ctAdvanced || type == ctModular || type == ctRuntime;
}

} // namespace

// Dereferences the engine's Ups, Selection and Results, so it needs an initialised engine. The
// price data is null whenever the setup marks the price list invalid. The database lambdas and the
// offer source hold the engine by reference and must not outlive it. The two settings-file lambdas
// copy SettingsFile as it is now, so a later change to it does not reach a context already built.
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
        [file = engine.SettingsFile] { return AdvanceOfferCounterInFile(file); },
        [&engine] { return OfferSourceOf(engine); },
        [file = engine.SettingsFile](const std::string& offer) {
            // A list that cannot be written costs the user a shortcut, not the offer.
            AddRecentOffer(file, offer);
        }};
}

// Checks in this order: not initialised gives 1, the advanced type without a valid devices
// database gives 14, and a type without a wizard gives 5. Only then does it mark a new
// configuration of `type` with its wizard shown.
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
        // The wait cursor lasts until the function returns, so the whole start runs under it.
        TEngineWaitCursor wait;
        ApplyInterfaceMetrics();
        // The engine's own search parameters are prepared anew from the product database before
        // the new context is built over them.
        InitSearchParameters(engine.SearchParameters, *engine.Ups);
        // A selection still on screen makes way for the new one.
        engine.RunningSelection.reset();
        // The reference is taken before the move, because afterwards the engine holds the object
        // only as a TEngineSelection. The selection is owned by the engine before Start runs. A
        // failed start or a standard exception removes it again and gives 5.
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

// The file name is made absolute and shown with the platform's separators in every message. Each
// failing step shows its own message and returns 15. The engine's selection, results and
// parameters stay untouched until the user has accepted any foreign catalogue and any differences.
std::int32_t OpenSavedOffer(TEngine& engine, const std::u16string& file) {
    if (engine.Setup.DllStatus != dsInitialized)
        return KVX_NOT_INITIALIZED;
    const TLanguages& languages = engine.Languages;
    const QString path = QFileInfo(QString::fromStdU16String(file)).absoluteFilePath();
    const std::string shownName = QDir::toNativeSeparators(path).toStdString();
    QWidget* parent = MessageParent(engine);
    ApplyInterfaceMetrics();

    TSavedOffer saved;
    TOfferFault fault;
    {
        // The scope ends the wait cursor before an error box may appear.
        TEngineWaitCursor wait;
        fault = LoadSavedOffer(std::filesystem::path(path.toStdU16String()), saved);
    }
    if (fault) {
        ShowError(parent, languages, {OfferFaultMessage(fault, shownName, languages), false, {}});
        return KVX_OFFER_NOT_OPENED;
    }
    // Another country's offer is priced with this catalogue's list: worth a look, not worth saving over.
    QString readOnlyReason;
    // Declining the question returns 15. Accepting it keeps the offer, with readOnlyReason set,
    // and that reason travels with the offer to the flow.
    if (saved.CatalogueCode != engine.Setup.CatalogueCode) {
        const TFormatSettings& formats = engine.Setup.FormatSettings;
        if (!ConfirmQuestion(
                parent, languages,
                {FormatText(languages.GetTranslation("IDS_OFFER_54"),
                            {shownName, saved.CatalogueCode, engine.Setup.CatalogueCode}, formats),
                 false,
                 {}}))
            return KVX_OFFER_NOT_OPENED;
        readOnlyReason = QString::fromStdString(
            FormatText(languages.GetTranslation("IDS_OFFER_53"), {saved.CatalogueCode}, formats));
    }

    // The configuration is found again on a search of its own, so that the selection on screen and its
    // results stay as they are until the user has seen what changed and still wants the offer.
    TSearchParameters parameters = engine.SearchParameters;
    // The copy is prepared the same way RunSelector prepares the engine's parameters, and it feeds
    // a TSelectionEngine over the local candidate and result lists below.
    InitSearchParameters(parameters, *engine.Ups);
    std::vector<TUps> candidates;
    std::vector<TUps> results;
    IPriceData* prices = engine.Setup.Database.Pricelist.IsValid ? engine.PriceList.get() : nullptr;
    TRebuiltOffer rebuilt;
    {
        TEngineWaitCursor wait;
        TSelectionEngine selection(*engine.Ups, parameters, engine.Setup, engine.Languages, prices,
                                   candidates, results);
        const TResultContext context{*engine.Ups, prices, engine.Setup, parameters, engine.Languages};
        fault = RebuildSavedOffer(saved, selection, results, context, OfferSourceOf(engine), rebuilt);
    }
    if (fault) {
        ShowError(parent, languages, {OfferFaultMessage(fault, shownName, languages), false, {}});
        return KVX_OFFER_NOT_OPENED;
    }
    // The user sees the change list only when the rebuilt offer differs from the saved one. Any
    // close other than acceptance returns 15.
    if (!rebuilt.Differences.empty()) {
        const std::string offerName = QFileInfo(path).completeBaseName().toStdString();
        TEngineContext context = EngineContext(engine);
        TFrmOfferChanges changes(context, OfferChangesIntro(saved, offerName, languages, engine.Setup),
                                 OfferChangeRows(rebuilt.Differences, languages, engine.Setup), parent);
        if (changes.exec() != QDialog::Accepted)
            return KVX_OFFER_NOT_OPENED;
    }

    try {
        TEngineWaitCursor wait;
        // The offer replaces whatever selection is on screen, as a selector's start does.
        engine.RunningSelection.reset();
        *engine.Results = std::move(results);
        // From here the engine's state takes the offer's: its results, parameters and selector
        // type. The wizard stays hidden because the flow starts at the offer, not at a search.
        engine.SearchParameters = parameters;
        engine.Setup.ConfigurationType = saved.Selector;
        engine.Setup.NewConfiguration = true;
        engine.Setup.ShowWizard = false;
        // Built only after the results and parameters are in place, because the new context refers
        // to the engine's lists.
        auto selection = std::make_unique<TDialogSelection>(engine);
        TDialogSelection& started = *selection;
        engine.RunningSelection = std::move(selection);
        // The flow starts at the front result. An empty list gives 5, with no selection left
        // running.
        if (engine.Results->empty() ||
            !started.StartWithOffer(&engine.Results->front(), engine.SearchParameters,
                                    {saved.Details, path, readOnlyReason})) {
            engine.RunningSelection.reset();
            return KVX_INTERNAL_FAILURE;
        }
        return KVX_OK;
    } catch (const std::exception&) {
        engine.RunningSelection.reset();
        return KVX_INTERNAL_FAILURE;
    }
}

// Each lambda holds `ups` by reference and forwards to one of its calls, so the result is only
// good while that database lives.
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
