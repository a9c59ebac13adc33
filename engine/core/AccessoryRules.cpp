/*
 * Quantity rules for an accessory list: how many an entry may still take, what a click on its
 * check mark changes, and which typed quantity is taken. Accessories that share a valid Group id
 * share a quota, so AvailableQuantity subtracts what the chosen group mates take; ToggleAccessory
 * relies on it to decide whether to choose, to ask or to leave the entry, and ReadQuantityEntry
 * checks the answer to that question against the same available count.
 */
#include "AccessoryRules.h"

#include "base/ItemIds.h"

#include <charconv>

namespace kvx {

namespace {

bool InGroupOf(const TAccessory& accessory, const TAccessory& other) {
    // An invalid Group id puts an accessory in no group, even when another accessory carries the
    // same invalid id.
    return IsValidId(accessory.Group) && other.Group == accessory.Group;
}

} // namespace

std::int32_t AvailableQuantity(const TAccessoryArray& list, std::size_t index,
                               std::int32_t inverterQuantity) {
    if (index >= list.size())
        return 0;
    const TAccessory& accessory = list[index];
    // Working in 64 bits keeps the per-cabinet product and the subtractions from overflowing
    // before the clamp below: MaxQuantity 4 with InverterMulti and 2 cabinets gives 8, and a group
    // mate holding 3 leaves 5.
    std::int64_t available = accessory.MaxQuantity;
    if (accessory.InverterMulti)
        available *= inverterQuantity;
    if (IsValidId(accessory.Group)) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            // Only chosen mates (Quantity above 0) use up the quota; the entry's own quantity
            // never counts against itself.
            if (i != index && list[i].Quantity > 0 && InGroupOf(accessory, list[i]))
                available -= list[i].Quantity;
        }
    }
    // Product data are outside input: keep absurd counts from wrapping around.
    if (available > INT32_MAX)
        return INT32_MAX;
    if (available < INT32_MIN)
        return INT32_MIN;
    return static_cast<std::int32_t>(available);
}

bool CanCheckAccessory(const TAccessoryArray& list, std::size_t index, TAccessoryType type,
                       std::int32_t inverterQuantity) {
    if (index >= list.size())
        return false;
    if (type == acServices)
        return true;
    return AvailableQuantity(list, index, inverterQuantity) >= 1;
}

TCheckChange ToggleAccessory(TAccessoryArray& list, std::size_t index, TAccessoryType type,
                             std::int32_t inverterQuantity) {
    TCheckChange change;
    if (index >= list.size())
        return change;
    TAccessory& accessory = list[index];
    // A chosen entry is unchosen whatever its type, without looking at availability.
    if (accessory.Quantity > 0) {
        accessory.Quantity = 0;
        change.Outcome = TCheckOutcome::coUnchosen;
        return change;
    }
    if (type == acServices) {
        accessory.Quantity = 1;
        if (IsValidId(accessory.Group)) {
            for (std::size_t i = 0; i < list.size(); ++i) {
                // Choosing a service clears every other member of its group, whatever their type,
                // so it stays alone in its group.
                if (i != index && InGroupOf(accessory, list[i]))
                    list[i].Quantity = 0;
            }
        }
        change.Outcome = TCheckOutcome::coChosen;
        change.Available = 1;
        return change;
    }
    // Available is reported even when it is 0 or below, with the outcome left coUnchanged and the
    // list untouched.
    change.Available = AvailableQuantity(list, index, inverterQuantity);
    if (change.Available == 1) {
        accessory.Quantity = 1;
        change.Outcome = TCheckOutcome::coChosen;
    } else if (change.Available > 1) {
        // The list is not changed here; the caller applies the answer it reads.
        change.Outcome = TCheckOutcome::coAskQuantity;
    }
    return change;
}

std::optional<std::int32_t> ReadQuantityEntry(std::string_view entry, std::int32_t available) {
    const auto blank = [](char c) {
        return c == ' ' || c == '\t';
    };
    while (!entry.empty() && blank(entry.front()))
        entry.remove_prefix(1);
    while (!entry.empty() && blank(entry.back()))
        entry.remove_suffix(1);
    if (entry.empty())
        return std::nullopt;
    std::int32_t value = 0;
    const char* end = entry.data() + entry.size();
    // from_chars skips no blanks and takes no leading '+', hence the trimming above; "+3" is
    // refused, and a number beyond the 32-bit range fails with an error. With available 5, " 3 "
    // gives 3, while "3x" (stop short of the end), "0" and "6" give nothing.
    const auto [stop, error] = std::from_chars(entry.data(), end, value);
    if (error != std::errc() || stop != end || value < 1 || value > available)
        return std::nullopt;
    return value;
}

} // namespace kvx
