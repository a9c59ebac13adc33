/*
 * Implements the device-list rules: the 64-bit power sum, the range check built on it, category
 * text identifiers, label normalising, and applying an edit.
 */
#include "core/DeviceRules.h"

#include "base/TextUtils.h"

namespace kvx {

std::int64_t DevicesPower_W(const TDeviceArray& devices) {
    std::int64_t sum = 0;
    for (const TDeviceItem& device : devices) {
        // Widened before multiplying, so 255 devices of a large power cannot overflow int32; for
        // example, 3 × 400 W adds 1200.
        sum += static_cast<std::int64_t>(device.Quantity) * device.Power_W;
    }
    return sum;
}

bool DevicesPowerUsable(const TDeviceArray& devices) {
    const std::int64_t sum = DevicesPower_W(devices);
    // An empty list is rejected outright, and a list whose quantities are all zero fails because
    // its sum stays below kMinDevicePower_W.
    return !devices.empty() && sum >= kMinDevicePower_W && sum <= kMaxDevicesPower_W;
}

std::string_view DeviceCategoryTextId(TDeviceCategory category) {
    switch (category) {
    case dcServer:
        return "IDS_WIZ_ADVANCED_06";
    case dcWorkstation:
        return "IDS_WIZ_ADVANCED_07";
    case dcNetworking:
        return "IDS_WIZ_ADVANCED_08";
    case dcStorage:
        return "IDS_WIZ_ADVANCED_09";
    case dcTelecom:
        return "IDS_WIZ_ADVANCED_10";
    case dcCustom:
        return "IDS_WIZ_ADVANCED_11";
    case dcNone:
        break;
    }
    // dcNone and any value outside the enumeration end here with an empty view.
    return {};
}

std::string DeviceFieldLabel(std::string_view text) {
    std::string label = Trim(text);
    // For example, "Power" becomes "Power:", "Power:" stays as it is, and an empty text becomes
    // ":".
    if (label.empty() || label.back() != ':') {
        label += ':';
    }
    return label;
}

void ApplyDeviceEdit(TDeviceItem& device, const TDeviceItem& edited) {
    // A database device's brand, model and power come from the database and stay as they were read.
    if (device.Category == dcCustom) {
        device.Brand = edited.Brand;
        device.Model = edited.Model;
        device.Power_W = edited.Power_W;
    }
    device.Quantity = edited.Quantity;
}

} // namespace kvx
