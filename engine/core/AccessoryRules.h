#pragma once
// How many of an accessory a configuration may still take, and what choosing or unchoosing one does to
// its list. The accessories dialog asks the user for quantities; the rules here decide when to ask and
// which answers to take.

#include "Enumerations.h"
#include "Ups.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kvx {

// The quantity `list[index]` may take: its MaxQuantity, times `inverterQuantity` (the parallel inverter
// cabinets) when it is multiplied per cabinet, less what the other chosen accessories of its group in
// the same list already take. May be 0 or below when the group is used up.
std::int32_t AvailableQuantity(const TAccessoryArray& list, std::size_t index, std::int32_t inverterQuantity);

// Whether the user may check `list[index]`: a service always, hardware and management only while at
// least one is available. Unchecking is always allowed and is not asked here.
bool CanCheckAccessory(const TAccessoryArray& list, std::size_t index, TAccessoryType type,
                       std::int32_t inverterQuantity);

enum class TCheckOutcome : std::uint8_t {
    coUnchosen,    // the accessory was chosen and now has quantity 0
    coChosen,      // it now has quantity 1 (a service also unchose the others of its group)
    coUnchanged,   // nothing is available: nothing changed
    coAskQuantity, // more than one is available: the caller asks for 1 to Available and applies it
};

struct TCheckChange {
    TCheckOutcome Outcome = TCheckOutcome::coUnchanged;
    std::int32_t Available = 0; // the available quantity when it was looked at (hardware, management)
};

// Applies the user's toggling of `list[index]`'s check mark: a chosen accessory is unchosen; a service is
// chosen once, alone in its group; hardware and management take 1 when exactly one is available, ask
// when more are, and stay as they are when none is.
TCheckChange ToggleAccessory(TAccessoryArray& list, std::size_t index, TAccessoryType type,
                             std::int32_t inverterQuantity);

// The quantity an entry of the quantity box stands for: a whole number from 1 to `available`, blanks
// around it allowed; nothing for any other entry.
std::optional<std::int32_t> ReadQuantityEntry(std::string_view entry, std::int32_t available);

} // namespace kvx
