/*
 * Turns the candidate rows of a query into sized, checked configurations and installs them as the
 * results. A public search first puts its parameters in place and runs the candidates query
 * through the product data. EvaluateCandidates then walks the rows: ReadCandidateModules,
 * SizePowerModules, GenerateVariants, GenerateBatteryOptions and AddConfiguration fill
 * `candidates_`, which the redundancy, scalability and battery checks filter before ranking. The
 * candidates table is closed on every path once a query has run. `combinationsLeft_` is shared by
 * GenerateVariants and GenerateBatteryOptions and holds a value only while one candidate's
 * variants are generated.
 */
#include "SelectionEngine.h"

#include "Arithmetic.h"
#include "Batteries.h"
#include "BillOfMaterials.h"
#include "CandidateSearch.h"
#include "PowerSizing.h"
#include "ResultContext.h"
#include "Results.h"
#include "base/ItemIds.h"

#include <algorithm>
#include <chrono>

namespace kvx {

TSelectionEngine::TSelectionEngine(IProductData& data, TSearchParameters& parameters,
                                   const TGlobalSetupData& setup, const TLanguages& languages,
                                   IPriceData* prices, std::vector<TUps>& candidates,
                                   std::vector<TUps>& results)
    : data_(data), parameters_(parameters), setup_(setup), languages_(languages), prices_(prices),
      candidates_(candidates), results_(results) {}

bool TSelectionEngine::SearchConfigurations() {
    // An empty narrowing and rkBest: the best results of the parameters as they stand, with no
    // selector filtering them.
    return SearchCurrentParameters({}, TResultsKept::rkBest);
}

bool TSelectionEngine::SearchConfigurations(const TSearchParameters& request,
                                            const TResultsNarrowing& narrowing, TResultsKept resultsKept) {
    // The snapshot is taken before the request is copied in, so a search that finds nothing can
    // put the parameters back as they were.
    TSearchParameters previous = parameters_;
    // The candidates query and every later sizing step read `parameters_`, so the request must be
    // in place before the search runs.
    CopySearchParameters(request, parameters_);
    if (SearchCurrentParameters(narrowing, resultsKept)) {
        return true;
    }
    // The results kept are those of the previous parameters; their figures are computed from them.
    parameters_ = std::move(previous);
    return false;
}

bool TSelectionEngine::SearchCurrentParameters(const TResultsNarrowing& narrowing, TResultsKept resultsKept) {
    const std::int32_t rows =
        data_.ExecuteQueryToCandidates(SearchConfigurationsQuery(parameters_, data_), false);
    // EvaluateCandidates, which normally closes the table, is not reached when the query yields no
    // rows, so it is closed here.
    if (rows <= 0) {
        data_.CloseCandidatesTable();
        return false;
    }
    // -1 lets SizePowerModules start from the minimum module count that the parameters give.
    return EvaluateCandidates(rows, -1, narrowing, resultsKept) > 0;
}

bool TSelectionEngine::SearchRuntimeModel(std::int32_t cabinetId, std::int32_t modules,
                                          std::int32_t batteryStructure, std::int32_t runtime,
                                          std::int32_t powerUnits, std::int32_t power,
                                          const TResultsNarrowing& narrowing, TResultsKept resultsKept) {
    // One row at most: the cabinet chosen by ID, with columns that depend on the data's price
    // column.
    const std::string query = "SELECT " + RuntimeModelColumns(data_.PriceColumn()) +
                              " FROM InverterCabinets WHERE (ID = " + std::to_string(cabinetId) + ")";
    const std::int32_t rows = data_.ExecuteQueryToCandidates(query, false);
    if (rows <= 0) {
        data_.CloseCandidatesTable();
        return false;
    }
    TSearchParameters previous = parameters_;
    // Defaults come first and the wizard's fill second, then the fields the runtime selector
    // fixes; each later step overwrites what the earlier ones set.
    SetBasicSearchDefaults(parameters_);
    ResetOptionalSearchParameters(parameters_, false);
    data_.WizardRuntime_FillSearchParameter(1, parameters_);
    parameters_.BatteryCabinetStructure.Value = batteryStructure;
    // With these flags off, EvaluateCandidates runs neither CheckRedundancy nor
    // CheckPowerScalability on any configuration.
    parameters_.Scalability.Power.Value = false;
    parameters_.Scalability.Runtime.Value = false;
    parameters_.Redoundancy.Checked = false;
    parameters_.FreePowerMargin.Value = 0;
    parameters_.PowerRequested.Value = static_cast<float>(power);
    parameters_.PowerRequested.Units = powerUnits;
    parameters_.RuntimeRequested.Value = runtime;
    parameters_.RuntimeRequested.PowerPercent = 100;
    // `modules` is passed as the override, so SizePowerModules starts from that count rather than
    // from MinimumModules.
    if (EvaluateCandidates(rows, modules, narrowing, resultsKept) <= 0) {
        parameters_ = std::move(previous);
        return false;
    }
    // Built only after the search succeeded, so it carries the parameters of the results it
    // prices.
    const TResultContext context{data_, prices_, setup_, parameters_, languages_};
    // `results_` is not empty here: EvaluateCandidates returned a positive count, and it only does
    // so after filling the list.
    BuildComponentsList(results_.front(), runtimeComponents_, context);
    return true;
}

std::int32_t TSelectionEngine::EvaluateCandidates(std::int32_t rows, std::int32_t moduleOverride,
                                                  const TResultsNarrowing& narrowing,
                                                  TResultsKept resultsKept) {
    // The clock always starts, but the time is stored only in debug mode.
    const auto started = std::chrono::steady_clock::now();
    // The list is rebuilt for this query; AddConfiguration only appends to it.
    candidates_.clear();
    // Rows are numbered from 1 through `rows`.
    for (std::int32_t row = 1; row <= rows; ++row) {
        TCandidateModules modules;
        // The conditions short-circuit, so a row is sized only when its module data was read, and
        // a row failing either step adds no configuration.
        if (ReadCandidateModules(row, modules) && SizePowerModules(modules, moduleOverride)) {
            GenerateVariants(row, modules);
        }
    }
    // Counted before the checks, for LastGeneratedCount.
    lastGenerated_ = static_cast<std::int32_t>(candidates_.size());
    std::vector<TUps> kept;
    kept.reserve(candidates_.size());
    for (TUps& ups : candidates_) {
        // SizeBatteries runs last, and only on configurations that passed the checks the
        // parameters enable.
        if ((!parameters_.Redoundancy.Checked || CheckRedundancy(ups)) &&
            (!parameters_.Scalability.Power.Value || CheckPowerScalability(ups)) &&
            SizeBatteries(ups, parameters_, data_)) {
            kept.push_back(std::move(ups));
        }
    }
    candidates_ = std::move(kept);
    // Closed only after every row was read, since each step above moves through the candidates
    // table.
    data_.CloseCandidatesTable();
    if (candidates_.empty()) {
        return 0;
    }
    // The results are picked into a list of their own: only a search that ends with results replaces
    // those of the last one, which the user may have customised.
    std::vector<TUps> found;
    // Every configuration is ranked into `found` in debug mode or with rkAll; otherwise only the
    // best.
    RankAndPickResults(candidates_, found, parameters_,
                       setup_.DebugMode || resultsKept == TResultsKept::rkAll, data_);
    // The narrowing is optional, so the empty std::function is never called.
    if (narrowing) {
        narrowing(found);
    }
    // Returning before the move leaves `results_` exactly as the previous search left it.
    if (found.empty()) {
        return 0;
    }
    results_ = std::move(found);
    // Outside debug mode the value from an earlier debug evaluation stays.
    if (setup_.DebugMode) {
        lastEvaluationMs_ =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started)
                .count();
    }
    return static_cast<std::int32_t>(results_.size());
}

bool TSelectionEngine::ReadCandidateModules(std::int32_t row, TCandidateModules& modules) {
    // Positions the table on the row, which CurrentCandidate and SizePowerModules then read.
    if (!data_.MoveToCandidatesRecord(row)) {
        return false;
    }
    const TRecord& candidate = data_.CurrentCandidate();
    modules.PM_ID = candidate.Int("PM_ID");
    modules.PM_MinNumber = candidate.Int("PM_MinNumber");
    modules.PM_MaxNumber = candidate.Int("PM_MaxNumber");
    modules.PM_Splittable = candidate.Bool("PM_Splittable");
    TPowerModules module;
    module.ID = modules.PM_ID;
    // The module's powers and phase come from its own record, looked up by the ID read from the
    // row; without that record the row is skipped.
    if (!data_.GetPowerModuleData(module)) {
        return false;
    }
    modules.SinglePhase = module.IsSinglePhase;
    modules.NominalPower_W = module.NominalPower_W;
    modules.NominalPower_VA = module.NominalPower_VA;
    return true;
}

bool TSelectionEngine::SizePowerModules(TCandidateModules& m, std::int32_t moduleOverride) const {
    // The module count only grows with a positive module power, and only a positive frame size can hold
    // it: rows that break either are skipped rather than looped on.
    if (!(m.NominalPower_W > 0.0f) || !(m.NominalPower_VA > 0.0f) || m.PM_MaxNumber <= 0) {
        return false;
    }
    // Kept in 64 bits so that repeated additions of the step cannot overflow before the limit
    // check.
    std::int64_t count = moduleOverride == -1 ? MinimumModules(parameters_, m.SinglePhase) : moduleOverride;
    const std::int32_t step = ModuleStep(parameters_, m.SinglePhase);
    // Raises the count to the frame's minimum. When the minimum is not a multiple of the step, the
    // count keeps stepping from where it started: start 2, step 3, minimum 7 gives 5, then 8. With
    // minimum 6 it becomes 6 exactly.
    if (m.PM_MinNumber > count) {
        if (m.PM_MinNumber % step != 0) {
            while (count < m.PM_MinNumber) {
                count += step;
            }
        } else {
            count = m.PM_MinNumber;
        }
    }
    // Read from the current record, which relies on ReadCandidateModules having just moved to this
    // row.
    m.Parallel_MaxNumber = data_.CurrentCandidate().Int("Parallel_MaxNumber");
    // Beyond this count no cabinet (or set of parallel cabinets) of the candidate holds the modules.
    const std::int64_t mostModules =
        static_cast<std::int64_t>(m.PM_MaxNumber) * (m.Parallel_MaxNumber > 0 ? m.Parallel_MaxNumber : 1);
    const std::int64_t required = RequiredPower(parameters_, m.NominalPower_VA, m.NominalPower_W);
    // Adds steps until the rounded power reaches the requirement: 10000 W modules, 45000 W
    // required, start 2, step 1 gives 5 modules (50000 W).
    while (Round(static_cast<double>(count) * m.NominalPower_W) < required) {
        count += step;
        if (count > mostModules) {
            return false;
        }
    }
    if (m.Parallel_MaxNumber > 0) {
        // 25 modules in frames of 10 need 3 cabinets, and each of them is filled to 10, so 30
        // modules are installed.
        m.Cabinets = ToInteger(CeilingOfSingle(static_cast<double>(count) / m.PM_MaxNumber));
        m.Count = m.PM_MaxNumber; // every parallel cabinet is filled with modules
        // False when the modules need more cabinets than may run in parallel.
        return m.Parallel_MaxNumber >= m.Cabinets;
    }
    // Without parallel cabinets, the whole count must fit one frame.
    m.Cabinets = 1;
    m.Count = ToInteger(count);
    // A cabinet whose modules are not splittable is only used with its minimum module count.
    return count <= m.PM_MaxNumber && (m.PM_Splittable || count <= m.PM_MinNumber);
}

void TSelectionEngine::GenerateVariants(std::int32_t row, const TCandidateModules& m) {
    // Configurations added from here on belong to this candidate and are dropped together if the
    // budget runs out.
    const std::size_t before = candidates_.size();
    // The budget exists only inside this call, so GenerateBatteryOptions counts down only while
    // one candidate's variants are made.
    combinationsLeft_ = kMaxCandidateCombinations;
    const auto withinBudget = [this] {
        return *combinationsLeft_ >= 0;
    };
    // The sized variant comes first. A parallel frame then adds one cabinet at a time up to its
    // limit (2 of at most 4 gives 2, 3, 4), and a splittable single frame adds one step of modules
    // at a time (6 with step 2 and at most 10 gives 6, 8, 10).
    std::int32_t cabinets = m.Cabinets;
    std::int32_t modules = m.Count;
    GenerateBatteryOptions(row, cabinets, modules);
    if (m.Parallel_MaxNumber > 0) {
        // Checked before each further variant, so an exhausted budget stops the loop at once.
        while (cabinets < m.Parallel_MaxNumber && withinBudget()) {
            ++cabinets;
            GenerateBatteryOptions(row, cabinets, modules);
        }
    } else if (modules < m.PM_MaxNumber && m.PM_Splittable) {
        const std::int32_t step = ModuleStep(parameters_, m.SinglePhase);
        while (modules + step <= m.PM_MaxNumber && withinBudget()) {
            modules += step;
            GenerateBatteryOptions(row, cabinets, modules);
        }
    }
    // Once the budget is below zero, even the configurations added before it ran out are removed.
    if (!withinBudget()) {
        candidates_.resize(before); // damaged data: none of the candidate's configurations
    }
    // Cleared so that GenerateBatteryOptions is not limited when it is called outside
    // GenerateVariants.
    combinationsLeft_.reset();
}

void TSelectionEngine::GenerateBatteryOptions(std::int32_t row, std::int32_t cabinets, std::int32_t modules) {
    // The row is selected again, because the calls for earlier variants and options move through
    // the table.
    if (!data_.MoveToCandidatesRecord(row)) {
        return;
    }
    std::vector<std::string> kitTexts;
    // Each inside-kit text is read as an item ID, with -1 passed as the default.
    data_.GetCandidatesInverterKbIdList(row, kitTexts);
    std::vector<std::int32_t> insideKits;
    for (const std::string& text : kitTexts) {
        insideKits.push_back(ReadItemId(text, -1));
    }

    std::string idList;
    data_.GetCandidatesBatteryCabinetIdList(row, idList);
    // A catalogue that sells no battery cabinet at all leaves the option without battery cabinets, as
    // a cabinet that takes none has.
    if (idList.empty()) {
        idList = "-1";
    }
    TBatteryCabinetsArray options;
    // A list that does not parse yields no configuration for this variant.
    if (!ParseBatteryCabinetOptions(idList, options)) {
        return;
    }

    // Every kit model the first model of an option takes makes an option of its own.
    const std::size_t parsed = options.size();
    for (std::size_t i = 0; i < parsed; ++i) {
        std::vector<std::string> kits;
        if (options[i].Parents.empty() || !data_.GetBatteryCabinetKbIdList(options[i].Parents[0].ID, kits)) {
            continue;
        }
        for (std::size_t k = 0; k < kits.size(); ++k) {
            const std::int32_t kit = ReadItemId(kits[k], -1);
            if (k == 0) {
                options[i].BatteryKits.ID = kit;
            } else {
                TBatteryCabinets copy = options[i];
                copy.BatteryKits.ID = kit;
                options.push_back(std::move(copy));
            }
        }
    }

    // Charges options times inside kits (at least one): 6 options with 3 kits use 18 of the
    // budget. Going below zero returns before any configuration is added, and GenerateVariants
    // then drops the candidate.
    if (combinationsLeft_) {
        *combinationsLeft_ -=
            static_cast<std::int64_t>(options.size() * std::max<std::size_t>(insideKits.size(), 1));
        if (*combinationsLeft_ < 0) {
            return;
        }
    }
    // A failed move counts as different kits not being allowed.
    const bool differentAllowed =
        data_.MoveToCandidatesRecord(row) && data_.CurrentCandidate().Bool("KB_DifferentAllowed");
    for (const TBatteryCabinets& option : options) {
        const bool withoutCabinets = option.Parents.size() == 1 && !IsValidId(option.Parents[0].ID);
        // A single valid inside kit with no battery cabinets gives exactly one configuration, and
        // that configuration carries the kit.
        if (insideKits.size() == 1 && IsValidId(insideKits[0]) && withoutCabinets) {
            AddConfiguration(row, cabinets, modules, option, insideKits[0]);
            continue;
        }
        // For each inside kit: an invalid one gives a configuration without an inside kit. A kit
        // matching the option's kit, or any kit when mixing is allowed, is kept. Otherwise the
        // configuration drops the kit, and only when the first cabinet's structure can be read and
        // is not 1.
        for (const std::int32_t kit : insideKits) {
            std::int32_t structure = 0;
            if (!IsValidId(kit)) {
                AddConfiguration(row, cabinets, modules, option, -1);
            } else if (kit == option.BatteryKits.ID || differentAllowed) {
                AddConfiguration(row, cabinets, modules, option, kit);
            } else if (!option.Parents.empty() &&
                       data_.GetBatteryCabinetStructure(option.Parents[0].ID, structure) && structure != 1) {
                AddConfiguration(row, cabinets, modules, option, -1);
            }
        }
    }
}

void TSelectionEngine::AddConfiguration(std::int32_t row, std::int32_t cabinets, std::int32_t modules,
                                        const TBatteryCabinets& option, std::int32_t insideKit) {
    // Built from a cleared record, so fields left over from earlier configurations cannot carry
    // into it.
    TUps ups;
    ClearUps(ups);
    ups.InverterCabinet.Quantity = cabinets;
    ups.InverterCabinet.BatteryKits.ID = insideKit;
    ups.InverterCabinet.PM_Installed = modules;
    ups.BatteryCabinets = option;
    TItemIdGroup models;
    for (const TBatteryCabinetParent& parent : option.Parents) {
        models.push_back(parent.ID);
    }
    // The battery cabinets' ID list is rebuilt from the option's parent models, in their order.
    ups.BatteryCabinets.IdList = JoinItemIdGroup(models);
    ups.RuntimeData.CustomRequested = parameters_.RuntimeRequested.Value;
    // The rest of the configuration is filled from the row, and it is kept only when that
    // succeeds.
    if (data_.GetAllDataForNewUps(ups, row, parameters_)) {
        candidates_.push_back(std::move(ups));
    }
}

bool TSelectionEngine::CheckRedundancy(const TUps& ups) const {
    const TInverterCabinet& cabinet = ups.InverterCabinet;
    const TPowerModules& module = cabinet.PowerModules;
    const std::int64_t level = parameters_.Redoundancy.Level;
    const std::int64_t required = RequiredPower(parameters_, module.NominalPower_VA, module.NominalPower_W);
    std::int64_t available = 0;
    // A parallel frame loses whole cabinets: 4 modules of 10000 W per cabinet, 3 cabinets and
    // level 1 give 80000 W. A single frame loses `level` steps of modules: 8 modules, step 2 and
    // level 1 leave 6, which is 60000 W.
    if (cabinet.MaxUpsParallel > 0) {
        // All cabinets but `level` of them; a module power of damaged data saturates instead of overflowing.
        const std::int64_t one = Round(static_cast<double>(cabinet.PM_Installed) * module.NominalPower_W);
        available = SaturatingMultiply(one, cabinet.Quantity - level);
    } else {
        available = Round(static_cast<double>(cabinet.PM_Installed -
                                              ModuleStep(parameters_, module.IsSinglePhase) * level) *
                          module.NominalPower_W);
    }
    return required <= available;
}

bool TSelectionEngine::CheckPowerScalability(const TUps& ups) const {
    const TInverterCabinet& cabinet = ups.InverterCabinet;
    // A parallel frame scales when at least one more cabinet can run in parallel.
    if (cabinet.MaxUpsParallel > 0) {
        return cabinet.MaxUpsParallel > cabinet.Quantity;
    }
    // A single frame scales when one more step of modules fits: 8 installed, step 2, at most 10 is
    // true; at most 9 is false.
    return cabinet.PM_Installed + ModuleStep(parameters_, cabinet.PowerModules.IsSinglePhase) <=
           cabinet.PM_MaxNumber;
}

} // namespace kvx
