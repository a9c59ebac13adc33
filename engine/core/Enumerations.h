#pragma once
// Enumerations and item type codes of the selection engine. The life-cycle and selector enumerations
// live with the settings record in base/GlobalSetupData.h because the launcher shares them.

#include "base/GlobalSetupData.h"

#include <cstdint>

namespace kvx {

enum TDeviceCategory : std::uint8_t {
    dcNone = 0,
    dcServer = 1,
    dcWorkstation = 2,
    dcNetworking = 3,
    dcStorage = 4,
    dcTelecom = 5,
    dcCustom = 6
};

enum TAccessoryType : std::uint8_t { acHardware = 0, acSoftware = 1, acServices = 2 };

enum TDischargeDiagramType : std::uint8_t { ddLowLoad = 0, ddMediumLoad = 1, ddHighLoad = 2 };

// The item type of a components line, a display item or a grid row. 10 to 17 form the UPS group of a
// components list, 18 and 19 the accessories group, 20 the services group; grid rows add a separator
// row (1), a subtotal row (2) and the grand total row (3) that closes a list divided by category.
enum TItemType : std::uint8_t {
    itNone = 0,
    itGroupSeparator = 1,
    itSubtotal = 2,
    itGrandTotal = 3,
    itInverterCabinet = 10, // or a standard UPS model standing for the cabinet with its modules
    itBatteryCabinet = 11,  // or a standard battery cabinet
    itPowerModule = 12,
    itBatteryKit = 13,
    itBatteryCharger = 14,
    itSplitter = 15,
    itCover = 16,
    itHardwareAccessory = 18,
    itManagementAccessory = 19,
    itService = 20
};

constexpr bool IsUpsGroupItem(std::uint8_t type) {
    return type >= 10 && type <= 17;
}
constexpr bool IsAccessoriesGroupItem(std::uint8_t type) {
    return type == 18 || type == 19;
}
constexpr bool IsServicesGroupItem(std::uint8_t type) {
    return type == 20;
}
// A row that sums others: a group's subtotal or the grand total.
constexpr bool IsTotalRow(std::uint8_t type) {
    return type == itSubtotal || type == itGrandTotal;
}

} // namespace kvx
