#pragma once
// The runtime selector's rules: a ready-made model's power from its power modules, the load the user
// states checked against that power, the families whose battery cabinets the user may choose, and the
// choice the runtime wizard remembers between two openings.

#include "core/DisplayRecords.h"
#include "core/SearchParameters.h"
#include "core/Ups.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace kvx {

// The power unit codes of the runtime wizard (the search parameters' codes, with 0 for a percentage of
// the model's power, which the wizard hands over already converted to watts).
inline constexpr std::int32_t kRuntimeUnitPercent = 0;
inline constexpr std::int32_t kRuntimeUnitVA = 1;
inline constexpr std::int32_t kRuntimeUnitKVA = 2;
inline constexpr std::int32_t kRuntimeUnitW = 3;
inline constexpr std::int32_t kRuntimeUnitKW = 4;

// The product data the runtime wizard needs beyond `IProductData`.
struct TRuntimeModelData {
    // The ready-made models of a family, in record order; false when it has none.
    std::function<bool(std::int32_t familyId, TWizardRuntimeInvCabArray& list)> GetModelsList;
    // The power module an inverter cabinet is built with.
    std::function<bool(std::int32_t inverterCabinetId, std::int32_t& powerModuleId)> GetPowerModuleId;
    // That module's nominal power.
    std::function<bool(std::int32_t powerModuleId, float& powerVA, float& powerW)> GetPowerModulePower;
};

struct TModelPower {
    std::int32_t VA = 0;
    std::int32_t W = 0;
};

// `quantity` modules of `moduleVA` / `moduleW` each, rounded.
TModelPower ModelPower(std::int32_t quantity, float moduleVA, float moduleW);

struct TRuntimePowerCheck {
    bool Passed = false;
    // What the search gets: the value as entered, or for a percentage the watts it stands for.
    std::int32_t Power = 0;
    // When refused: the highest value accepted and the unit it is shown in (VA for VA and kVA, W for W and
    // kW, percent for a percentage).
    std::int32_t Limit = 0;
    std::int32_t LimitUnit = kRuntimeUnitVA;
};

// The load `power` in `unit` against the model's power; kVA and kW are compared in VA and W.
TRuntimePowerCheck CheckRuntimePower(std::int32_t power, std::int32_t unit, const TModelPower& model);

// Watts shown as a whole percentage of the model's watts (0 for a model without power).
std::int32_t PercentOfModelPower(double powerW, std::int32_t modelW);

// Only the modular families with these identifiers offer a choice of battery-cabinet structure; every
// other family is searched with both structures (code 0).
bool RuntimeFamilyHasStructureChoice(std::int32_t familyId);

struct TSelectedModel {
    TWizardRuntimeInverterCabinet InvCabData;
    // The configuration found for the model. A copy, not a pointer into the results: a later search that
    // finds nothing empties the results, and a cancelled wizard still returns to this configuration.
    std::optional<TUps> Data;
    // The search parameters `Data` was found with, for the return to its customisation.
    std::optional<TSearchParameters> DataParameters;
    std::int32_t Power_VA = 0;
    std::int32_t Power_W = 0;
};

// What the runtime wizard remembers: it outlives the wizard, so the engine keeps it for the selector.
struct TRuntimeWizardChoice {
    TSelectedModel Model;
    std::int32_t Power = 1;
    std::int32_t Units = kRuntimeUnitVA;
    std::int32_t Runtime = 5; // minutes
    std::int32_t Structure = 0;

    // A new selection: no configuration, 1 VA, 5 minutes, both structures.
    void Reset() { *this = TRuntimeWizardChoice{}; }
    // Back from customising `Model.Data`: the load, runtime and structure it was searched with.
    void TakeSearchParameters(const TSearchParameters& parameters);
};

} // namespace kvx
