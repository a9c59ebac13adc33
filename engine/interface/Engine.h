#pragma once
// The engine's state for its initialised life, and its start and stop. The exported entries
// (Exports.cpp) are a thin C layer over one instance of it.

#include "base/GlobalSetupData.h"
#include "core/SearchParameters.h"
#include "core/SelectionEngine.h"
#include "core/Ups.h"
#include "data/DbaseDevices.h"
#include "data/DbaseUps.h"
#include "data/PriceList.h"
#include "korvexa/EngineApi.h"
#include "lang/Languages.h"

#include <memory>
#include <string>
#include <vector>

namespace kvx {

// What a selection keeps on screen while the engine is initialised: its dialogs. It is destroyed first
// when the engine stops, so that no dialog outlives the state it shows.
class TEngineSelection {
public:
    virtual ~TEngineSelection() = default;
};

class TEngine {
public:
    // `libraryFile` is the engine library's own file: its folder is the program folder, and its version
    // stamp is the engine's version.
    // `rootPath` overrides the program folder (the command-line front end opens other installations).
    explicit TEngine(std::string libraryFile, std::string rootPath = {});
    ~TEngine();
    TEngine(const TEngine&) = delete;
    TEngine& operator=(const TEngine&) = delete;

    std::int32_t InitializeForArvenor(const TEngineStartRecord* start, TInfoVersion* engineVersion,
                                      TInfoVersion* productDatabaseVersion,
                                      TInfoVersion* devicesDatabaseVersion);
    // The same start without a host window: for the command-line front end.
    std::int32_t InitializeHeadless(const std::string& languageId, const std::string& cataloguePath,
                                    const std::string& pricelistPassword, bool debugMode,
                                    TInfoVersion* engineVersion = nullptr,
                                    TInfoVersion* productDatabaseVersion = nullptr,
                                    TInfoVersion* devicesDatabaseVersion = nullptr);
    std::int32_t GetOemData(TOemData* oem, bool logoForInfo);
    std::int32_t UninitializeLibrary();

    std::int32_t StartEngine();
    void StopEngine();
    std::int32_t ReadVersions(TInfoVersion* engineVersion, TInfoVersion* productDatabaseVersion,
                              TInfoVersion* devicesDatabaseVersion);

    // The user's settings file; the engine takes the energy figures from it at every start, so a change
    // made in the launcher's setup dialog holds from the restart that follows it. The command-line front
    // end points it at the installation it opens.
    std::string SettingsFile;
    TGlobalSetupData Setup;
    TSearchParameters SearchParameters;
    TLanguages Languages{Setup.LanguageId};
    std::unique_ptr<TDbaseUps> Ups;
    std::unique_ptr<TPriceList> PriceList;
    std::unique_ptr<TDbaseDevices> Devices;
    // The candidate configurations of a search and the results list; they exist while initialised.
    std::unique_ptr<std::vector<TUps>> Candidates;
    std::unique_ptr<std::vector<TUps>> Results;
    // The search over the engine's databases, parameters and lists.
    std::unique_ptr<TSelectionEngine> Selection;
    TDisplayCallback DisplayCallback = nullptr;
    QWidget* HostWindow = nullptr;
    // The running selection, if a selector was started (see Selectors.h).
    std::unique_ptr<TEngineSelection> RunningSelection;

private:
    // Takes over the start data that does not depend on the host.
    void TakeOverStartData(const std::string& languageId, const std::string& cataloguePath,
                           const std::string& pricelistPassword, bool debugMode);
    std::int32_t StartAndReadVersions(TInfoVersion* engineVersion, TInfoVersion* productDatabaseVersion,
                                      TInfoVersion* devicesDatabaseVersion);

    std::string libraryFile_;
};

} // namespace kvx
