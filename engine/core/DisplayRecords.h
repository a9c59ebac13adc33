#pragma once
// Lists and display records built from a configuration, and the small records of the wizards.

#include "Enumerations.h"
#include "base/Currency.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kvx {

// One line of a bill of materials.
struct TComponentsData {
    std::int32_t ID = -1;
    std::uint8_t ItemType = itNone;
    bool Standard = true;    // false for a non-standard inverter cabinet or battery cabinet line
    std::string ProductCode; // public code of the country catalogue
    std::string Description;
    std::int32_t Quantity = 0;
    Currency Price; // unit price, 0 without a valid price list
    bool operator==(const TComponentsData&) const = default;
};
using TComponentsDataList = std::vector<TComponentsData>;

// One row of the components grid.
struct TVstComponent {
    std::uint8_t ItemType = itNone; // or itGroupSeparator / itSubtotal / itGrandTotal
    std::string ProductCode;
    std::string Description;
    std::string Quantity;
    std::string Price;
    std::string Amount;
    bool operator==(const TVstComponent&) const = default;
};
using TVstComponents = std::vector<TVstComponent>;

struct TTechnicalData {
    std::string Parameter;
    std::string Value;
    bool operator==(const TTechnicalData&) const = default;
};
using TTechnicalDataList = std::vector<TTechnicalData>;

struct TDataForResults {
    std::int32_t ID = -1;
    std::uint8_t ItemType = itNone;
    std::string MnemonicCode;
    std::string Description;
    float Weight = 0.0f; // kg
    std::string Dimensions;
    bool operator==(const TDataForResults&) const = default;
};

struct TDataForPreview {
    std::string sTechnology;
    std::string sStructure;
    std::string sNominalPower;
    float iUsagePercent = 0.0f;
    std::string sRuntime;
    Currency cPrice;
    bool operator==(const TDataForPreview&) const = default;
};

// Battery cabinets of one model, for display.
struct TBatteryCabinetsGroup {
    std::int32_t ID = -1;         // battery cabinet or standard battery cabinet
    std::int32_t CB_Quantity = 0; // extra chargers in these cabinets
    std::int32_t KB_Max = 0;      // kit slots per cabinet
    std::int32_t KB_Quantity = 0; // kits in these cabinets
    std::int32_t Quantity = 0;    // cabinets
    bool IsStandard = false;      // ID names a standard battery cabinet
    float RefPrice = 0.0f;
    bool operator==(const TBatteryCabinetsGroup&) const = default;
};
using TBatteryCabinetsGroupArray = std::vector<TBatteryCabinetsGroup>;

struct TBatteryChargerAllowed {
    std::int32_t Number = 0; // extra chargers
    std::string Description; // the recharge time with that many chargers
    bool operator==(const TBatteryChargerAllowed&) const = default;
};
using TBatteryChargersAllowed = std::vector<TBatteryChargerAllowed>;

struct TWizardRuntimeInverterCabinet {
    std::int32_t ID = -1;
    std::string ModelName;
    std::int32_t IdCabinet = -1;
    std::int32_t IdKb = -1;
    std::int32_t PmQuantity = 0;
    bool operator==(const TWizardRuntimeInverterCabinet&) const = default;
};
using TWizardRuntimeInvCabArray = std::vector<TWizardRuntimeInverterCabinet>;

struct TDeviceItem {
    std::int32_t ID = -1;
    TDeviceCategory Category = dcNone;
    std::string Brand;
    std::string Model;
    std::int32_t Power_W = 0;
    std::int32_t Quantity = 0;
    bool operator==(const TDeviceItem&) const = default;
};
using TDeviceArray = std::vector<TDeviceItem>;

using TIntegerArray = std::vector<std::int32_t>;

// One row of a parsed efficiency table (load %, efficiency) or discharge table (minutes, W per battery).
struct TDatasheetPair {
    float First = 0.0f;
    float Second = 0.0f;
    bool operator==(const TDatasheetPair&) const = default;
};
using TDatasheetData = std::vector<TDatasheetPair>;

// Battery-cabinet mixes tried while sizing the external batteries.
struct TMyRecord {
    std::int32_t ID = -1; // battery-cabinet model
    std::int32_t Qty = 0;
    bool operator==(const TMyRecord&) const = default;
};
using TMyRecordArray = std::vector<TMyRecord>;

struct TSaved {
    TMyRecordArray Items;
    float RefPrice = 0.0f; // price of the mix
    bool operator==(const TSaved&) const = default;
};
using TSavedArray = std::vector<TSaved>;

} // namespace kvx
