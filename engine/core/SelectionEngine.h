#pragma once
// The search: the candidate inverter cabinets become sized configurations. For every candidate the
// engine works out how many power modules and parallel cabinets carry the requested power plus the free
// margin, makes one variant for every larger module or parallel count the cabinet still allows and one
// configuration per battery option, then drops the configurations that fail redundancy, power
// scalability or battery sizing.

#include "DisplayRecords.h"
#include "ProductData.h"
#include "SearchParameters.h"
#include "Ups.h"
#include "base/GlobalSetupData.h"
#include "lang/Languages.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace kvx {

// The power-module data of one candidate while it is sized.
struct TCandidateModules {
    std::int32_t PM_ID = -1;
    std::int32_t PM_MinNumber = 0;
    std::int32_t PM_MaxNumber = 0;
    bool PM_Splittable = false;
    bool SinglePhase = false;
    float NominalPower_W = 0.0f;
    float NominalPower_VA = 0.0f;
    std::int32_t Count = 0; // modules per cabinet
    std::int32_t Parallel_MaxNumber = 0;
    std::int32_t Cabinets = 1;
};

// The configurations one candidate may lead to, its variants times its inside kits times its battery
// options, before it counts as damaged data and is skipped whole. No real product comes near it; each of
// the row's counts and lists may be within its bounds and their product still run a search for minutes.
inline constexpr std::int64_t kMaxCandidateCombinations = 5000;

// Narrows the configurations a search found before they become the results (a selector that wants one
// frame only). What it leaves empty counts as nothing found.
using TResultsNarrowing = std::function<void(std::vector<TUps>& found)>;

// Which configurations a search ranks into its results before the narrowing: the best three the user is
// shown (every one in debug mode), or every configuration found, for a caller that looks for one of them
// in particular whatever its rank.
enum class TResultsKept : std::uint8_t { rkBest, rkAll };

// A search that finds nothing changes neither the results nor the search parameters: the user goes back
// to the results of the last search, customised as they were.
class TSelectionEngine {
public:
    // `prices` is the price list the components lists are priced from, nullptr without a valid one.
    TSelectionEngine(IProductData& data, TSearchParameters& parameters, const TGlobalSetupData& setup,
                     const TLanguages& languages, IPriceData* prices, std::vector<TUps>& candidates,
                     std::vector<TUps>& results);

    // Runs the search of the engine's parameters; true when a configuration was found.
    bool SearchConfigurations();
    // Runs the search of `request`, narrowed by `narrowing` when given. Only when it finds a
    // configuration does `request` become the engine's search parameters.
    bool SearchConfigurations(const TSearchParameters& request, const TResultsNarrowing& narrowing = {},
                              TResultsKept resultsKept = TResultsKept::rkBest);
    // The runtime selector's search for one cabinet with a given module count. The runtime wizard goes
    // straight to the customisation of the first result, so its components list (and with it its title)
    // is built here: `RuntimeModelComponents`.
    bool SearchRuntimeModel(std::int32_t cabinetId, std::int32_t modules, std::int32_t batteryStructure,
                            std::int32_t runtime, std::int32_t powerUnits, std::int32_t power,
                            const TResultsNarrowing& narrowing = {},
                            TResultsKept resultsKept = TResultsKept::rkBest);

    // Sizes the `rows` candidates of the candidates query; `moduleOverride` -1 or a fixed module count.
    // Returns the number of results; with none the results list keeps what it held.
    std::int32_t EvaluateCandidates(std::int32_t rows, std::int32_t moduleOverride,
                                    const TResultsNarrowing& narrowing = {},
                                    TResultsKept resultsKept = TResultsKept::rkBest);

    bool ReadCandidateModules(std::int32_t row, TCandidateModules& modules);
    bool SizePowerModules(TCandidateModules& modules, std::int32_t moduleOverride) const;
    void GenerateVariants(std::int32_t row, const TCandidateModules& modules);
    void GenerateBatteryOptions(std::int32_t row, std::int32_t cabinets, std::int32_t modules);
    void AddConfiguration(std::int32_t row, std::int32_t cabinets, std::int32_t modules,
                          const TBatteryCabinets& option, std::int32_t insideKit);
    bool CheckRedundancy(const TUps& ups) const;
    bool CheckPowerScalability(const TUps& ups) const;

    // The components list of the first result of the last `SearchRuntimeModel`.
    const TComponentsDataList& RuntimeModelComponents() const { return runtimeComponents_; }

    // Configurations the last evaluation made before the checks and the battery sizing.
    std::int32_t LastGeneratedCount() const { return lastGenerated_; }
    // Milliseconds the last evaluation took (measured in debug mode only).
    std::int64_t LastEvaluationMilliseconds() const { return lastEvaluationMs_; }

private:
    bool SearchCurrentParameters(const TResultsNarrowing& narrowing, TResultsKept resultsKept);

    IProductData& data_;
    TSearchParameters& parameters_;
    const TGlobalSetupData& setup_;
    const TLanguages& languages_;
    IPriceData* prices_;
    TComponentsDataList runtimeComponents_;
    std::vector<TUps>& candidates_;
    std::vector<TUps>& results_;
    std::int64_t lastEvaluationMs_ = 0;
    std::int32_t lastGenerated_ = 0;
    // While GenerateVariants runs: what the candidate may still combine into; below 0 it is skipped.
    std::optional<std::int64_t> combinationsLeft_;
};

} // namespace kvx
