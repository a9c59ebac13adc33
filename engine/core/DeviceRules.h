#pragma once
// The rules of the advanced selector's device list that need no widget: what a device may hold, the
// power its list asks for, and the texts of categories and field labels.

#include "core/DisplayRecords.h"
#include "core/Enumerations.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace kvx {

inline constexpr std::int32_t kMinDeviceQuantity = 1;
inline constexpr std::int32_t kMaxDeviceQuantity = 255;
inline constexpr std::int32_t kMinDevicePower_W = 1;
// The base wizard's power edit stops here; a larger figure would be cut down without a word.
inline constexpr std::int32_t kMaxDevicesPower_W = 9999999;

// Σ quantity × power in W; wide enough for any list of int32 figures.
std::int64_t DevicesPower_W(const TDeviceArray& devices);
// A list the base wizard can go on with: not empty and its power sum within the power edit's range.
bool DevicesPowerUsable(const TDeviceArray& devices);
// The language-file identifier of a category's text; empty for dcNone and unknown codes.
std::string_view DeviceCategoryTextId(TDeviceCategory category);
// A label trimmed, with ":" appended unless it already ends with one.
std::string DeviceFieldLabel(std::string_view text);
// Replaces what editing may change: all of a custom device; only the quantity of a database device.
void ApplyDeviceEdit(TDeviceItem& device, const TDeviceItem& edited);

} // namespace kvx
