#pragma once
// The user's search parameters. Every parameter carries `Enabled` (the current selector offers it);
// options that depend on the product data carry `Editable` (some cabinet offers the option).

#include <cstdint>
#include <string>
#include <vector>

namespace kvx {

struct TSearchParamIntegerStatus {
    std::int32_t Value = 0;
    bool Enabled = false;
    bool operator==(const TSearchParamIntegerStatus&) const = default;
};

struct TSearchParamBooleanStatus {
    bool Value = false;
    bool Enabled = false;
    bool operator==(const TSearchParamBooleanStatus&) const = default;
};

struct TSearchSubParamBooleanStatus {
    bool Value = false;
    bool Editable = false;
    bool operator==(const TSearchSubParamBooleanStatus&) const = default;
};

// Units: 1 = VA, 2 = kVA, 3 = W, 4 = kW.
struct TSearchPowerRequested {
    float Value = 0.0f;
    std::int32_t Units = 0;
    bool Enabled = false;
    bool operator==(const TSearchPowerRequested&) const = default;
};

struct TSearchRuntimeRequested {
    std::int32_t Value = 0;        // minutes
    std::int32_t PowerPercent = 0; // 1 to 100: share of the requested power the runtime is wanted at
    bool Enabled = false;
    bool operator==(const TSearchRuntimeRequested&) const = default;
};

struct TSearchUpsFamily {
    std::int32_t ID = 0;
    std::string Name;
    bool Checked = false; // the user wants this family
    bool Editable = false;
    bool operator==(const TSearchUpsFamily&) const = default;
};
using TSearchUpsFamilyArray = std::vector<TSearchUpsFamily>;

struct TSearchUpsFamilies {
    TSearchUpsFamilyArray Items;
    bool Enabled = false;
    bool operator==(const TSearchUpsFamilies&) const = default;
};

// Value: 0 = any, 1 = tower, 2 = rack.
struct TSearchInverterCabinet {
    std::int32_t Value = 0;
    bool Editable = false;
    bool Enabled = false;
    bool operator==(const TSearchInverterCabinet&) const = default;
};

struct TSearchUpsStructure {
    TSearchSubParamBooleanStatus Modular;
    TSearchSubParamBooleanStatus Conventional;
    bool Enabled = false;
    bool operator==(const TSearchUpsStructure&) const = default;
};

struct TSearchTechnology {
    TSearchSubParamBooleanStatus OnLine;
    TSearchSubParamBooleanStatus LineInteractive;
    bool Enabled = false;
    bool operator==(const TSearchTechnology&) const = default;
};

struct TSearchScalability {
    TSearchSubParamBooleanStatus Power;
    TSearchSubParamBooleanStatus Runtime;
    bool Enabled = false;
    bool operator==(const TSearchScalability&) const = default;
};

struct TSearchRedoundancy {
    bool Checked = false;
    std::int32_t Level = 0; // power-module steps or parallel units that may fail
    bool Editable = false;
    bool Enabled = false;
    bool operator==(const TSearchRedoundancy&) const = default;
};

struct TSearchParameters {
    TSearchParamIntegerStatus InputCfg;       // 1 single-phase, 2 three-phase (0 reads as three-phase)
    TSearchParamIntegerStatus OutputCfg;      // 1 single-phase, 2 three-phase, 3 three- and single-phase
    TSearchParamIntegerStatus NominalVoltage; // 1 international, 2 North American
    TSearchParamBooleanStatus UL_Certificate; // only UL-certified cabinets
    TSearchPowerRequested PowerRequested;
    TSearchParamBooleanStatus UseBatteries; // false: only cabinets that accept customer batteries
    TSearchRuntimeRequested RuntimeRequested;
    TSearchParamIntegerStatus BatteryCabinetStructure; // 0 any, 1 modular, 2 conventional
    TSearchUpsFamilies FamiliesList;
    TSearchInverterCabinet InverterCabinetType;
    TSearchUpsStructure UpsStructure;
    TSearchTechnology Technology;
    TSearchScalability Scalability;
    TSearchRedoundancy Redoundancy;
    TSearchParamIntegerStatus FreePowerMargin; // percent of the requested power
    bool ForceHiddenPrices = false;
    TSearchParamBooleanStatus ForceLongLifeBatteries;
    // Kits sized so that the requested runtime still holds at end of battery life (80 % capacity).
    TSearchParamBooleanStatus SizeForEndOfLife;
    bool operator==(const TSearchParameters&) const = default;
};

// A deep copy: the copy shares nothing with the source (the families array is duplicated).
void CopySearchParameters(const TSearchParameters& source, TSearchParameters& target);

// One row of the families table as the wizards need it.
struct TTechnology {
    bool OnLine = false;
    bool LineInteractive = false;
    bool operator==(const TTechnology&) const = default;
};

struct TFamilyDatabase {
    std::int32_t CabinetType_ID = 0;
    TTechnology Technology;
    bool Modular = false;
    bool Redoundancy = false; // the family supports redundancy
    bool PowerScalability = false;
    bool RuntimeScalability = false;
    std::uint32_t MaxPower_W = 0;
    std::uint32_t MaxPower_VA = 0;
    bool ExtraBatteryCharger = false;
    bool operator==(const TFamilyDatabase&) const = default;
};

// Technology identifiers: 1 and 2 line-interactive, 3 and 4 on-line, 5 and 6 on-line modular.
TTechnology TechnologyOf(std::int32_t technologyId);
bool IsModularTechnology(std::int32_t technologyId);

} // namespace kvx
