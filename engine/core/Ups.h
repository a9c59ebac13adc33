#pragma once
// One complete UPS configuration and its parts. Plain values: copying a configuration copies its texts
// and arrays, so a copy shares nothing with its source. Default values are those of the empty
// configuration (ClearUps).

#include "Enumerations.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kvx {

struct TPowerModules {
    std::int32_t ID = -1;
    float NominalPower_W = 0.0f;  // per module
    float NominalPower_VA = 0.0f; // per module
    bool IsSinglePhase = true;
    std::string EfficiencyString; // efficiency table: "load % ; efficiency | ..."
    float CB_Current = 0.0f;      // A delivered by each module's built-in charger
    bool CB_LimitedToC4 = false;  // built-in charging limited to a quarter of the battery capacity
    float RefPrice = 0.0f;        // one module
    bool operator==(const TPowerModules&) const = default;
};

struct TBatteryKitDatabase {
    std::int32_t Batteries_ID = 0;
    std::int32_t BatteriesPerKb = 0; // batteries of the kit row × MultiplierToKb
    float Batteries_Ah = 0.0f;
    std::int32_t DrawersPerKb = 0;
    std::int32_t MultiplierToKb = 0; // kit rows that make one kit
    std::string DischargeString;     // the discharge table chosen for the configuration
    float RoundThreshold = 0.0f;     // 0, or the fraction of a kit below which the count rounds down
    bool Modular = false;            // kits can be added one at a time
    bool LongLife = false;
    bool operator==(const TBatteryKitDatabase&) const = default;
};

struct TBatteryKit {
    std::int32_t ID = -1;
    TBatteryKitDatabase Database;
    std::int32_t Quantity = 0;
    float RefPrice = 0.0f; // one kit row; a kit costs MultiplierToKb × RefPrice
    bool operator==(const TBatteryKit&) const = default;
};

struct TExtraBatteryCharger {
    std::int32_t ID = -1;
    float NominalCurrent = 0.0f; // A
    bool LimitedToC4 = false;
    std::int32_t Quantity = 0;
    float RefPrice = 0.0f;
    bool operator==(const TExtraBatteryCharger&) const = default;
};

struct TCovers {
    std::int32_t ID = -1;
    std::int32_t ItemPerKit = 0; // slots covered by one cover kit
    std::int32_t Quantity = 0;   // cover kits
    float RefPrice = 0.0f;
    bool operator==(const TCovers&) const = default;
};

struct TInverterCabinet {
    std::int32_t ID = -1;
    std::int32_t Family_ID = -1;
    std::int32_t Technology_ID = -1;
    std::int32_t PM_Installed = 0;      // modules in each cabinet
    std::int32_t PM_MaxNumber = 0;      // module slots
    bool NoBatteriesAllowed = false;    // the cabinet accepts customer batteries
    std::int32_t KB_Installed = 0;      // kits the cabinet must contain at least
    std::int32_t KB_MaxNumber = 0;      // kit slots
    bool KB_AutoThresholds = false;     // the discharge table is chosen by load, else the high-load one
    std::int32_t KB_PowerThreshold = 0; // VA one 9 Ah battery string may carry
    std::int32_t ExtraCB_MaxNumber = 0;
    std::int32_t MaxBatteryCabinet = 0;
    std::int32_t MaxUpsParallel = 0; // 0 = no parallel operation
    TExtraBatteryCharger ExtraChargers;
    TPowerModules PowerModules;
    TBatteryKit BatteryKits;
    TCovers PM_Covers;
    TCovers KB_Covers;
    std::int32_t Quantity = 1; // identical cabinets in parallel
    float RefPrice = 0.0f;     // one empty cabinet
    bool operator==(const TInverterCabinet&) const = default;
};

struct TBatteryCabinetParent {
    std::int32_t ID = -1;
    std::int32_t KB_MinNumber = 0;
    std::int32_t KB_MaxNumber = 0;
    std::int32_t ExtraCB_MaxNumber = 0;
    std::int32_t Quantity = 0;
    float RefPrice = 0.0f;
    bool operator==(const TBatteryCabinetParent&) const = default;
};
using TBatteryCabinetParents = std::vector<TBatteryCabinetParent>;

struct TBatteryCabinets {
    std::string IdList;         // ";"-separated models of this option
    std::int32_t Structure = 0; // 1 = modular (kits one by one), other = conventional
    std::int32_t KB_InLastCabinet = 0;
    TCovers Covers;
    TBatteryKit BatteryKits; // Quantity = all kits over all cabinets of one inverter cabinet
    TBatteryCabinetParents Parents;
    TExtraBatteryCharger ExtraChargers;
    std::int32_t TotalQuantity = 0; // battery cabinets per inverter cabinet
    bool operator==(const TBatteryCabinets&) const = default;
};
using TBatteryCabinetsArray = std::vector<TBatteryCabinets>;

struct TSplitters {
    std::int32_t ID = -1;
    std::int32_t Rules = 0; // splitters added to the count of battery cabinets
    std::int32_t Quantity = 0;
    float RefPrice = 0.0f;
    bool operator==(const TSplitters&) const = default;
};

struct TAccessory {
    std::int32_t ID = -1;
    std::string MnemonicCode;
    std::string Description;
    std::int32_t Group = 0;
    std::int32_t MaxQuantity = 0;
    bool InverterMulti = false; // quantity multiplied by the parallel cabinets
    std::int32_t Quantity = 0;
    bool operator==(const TAccessory&) const = default;
};
using TAccessoryArray = std::vector<TAccessory>;

struct TAccessories {
    TAccessoryArray Hardware;
    TAccessoryArray Management;
    TAccessoryArray Services;
    bool operator==(const TAccessories&) const = default;
};

// Minutes unless said otherwise. Runtime figures may carry the markers -1 (the load exceeds the table)
// and -2 (longer than the table's longest time).
struct TRuntimeData {
    std::int32_t WithNeededKB = 0;
    std::int32_t MaxManaged = 0;
    std::int32_t WithoutOneKB = 0;
    bool IsMinimumKB = true; // the kit count comes from a minimum, so no smaller variant exists
    std::int32_t RechargeTime = 0;
    std::int32_t CustomRequested = 0;
    bool operator==(const TRuntimeData&) const = default;
};

struct TStandardUps {
    std::int32_t InverterCabinet_ID = -1; // matching standard model
    bool UseFamilyAsTitle = false;
    bool operator==(const TStandardUps&) const = default;
};

struct TUps {
    std::string ModelName;
    TStandardUps Standard;
    TInverterCabinet InverterCabinet;
    TBatteryCabinets BatteryCabinets;
    TSplitters Splitters;
    TAccessories Accessories;
    TRuntimeData RuntimeData;
    float RefPrice = 0.0f; // whole configuration
    bool operator==(const TUps&) const = default;
};

// The empty configuration: no items (IDs -1), counts, prices and flags 0, except one inverter cabinet,
// single-phase modules and a minimum kit count.
void ClearUps(TUps& ups);
// A deep copy: the copy shares nothing with the source.
void CopyUps(const TUps& source, TUps& target);

} // namespace kvx
