/*
 * Checks the rules for choosing accessories: how many may still be added, whether one may be
 * checked, what toggling does to the quantities, and how a typed quantity is read. Item() builds
 * an accessory from its group, maximum, current quantity and whether the maximum applies per
 * inverter cabinet. Quantities() lists the quantities, so a toggle's effect on the whole list can
 * be compared at once.
 */
#include "core/AccessoryRules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace kvx;

namespace {

TAccessory Item(std::int32_t group, std::int32_t maxQuantity, std::int32_t quantity = 0,
                bool inverterMulti = false) {
    TAccessory accessory;
    accessory.Group = group;
    accessory.MaxQuantity = maxQuantity;
    accessory.Quantity = quantity;
    accessory.InverterMulti = inverterMulti;
    return accessory;
}

std::vector<std::int32_t> Quantities(const TAccessoryArray& list) {
    std::vector<std::int32_t> quantities;
    for (const TAccessory& accessory : list)
        quantities.push_back(accessory.Quantity);
    return quantities;
}

struct AvailableCase {
    const char* Name;
    TAccessoryArray List;
    std::int32_t Inverters;
    std::int32_t Expected; // of the first accessory
};

TEST(AccessoryRules, AvailableQuantity) {
    // The first item's availability is its maximum, times the inverter count when InverterMulti is
    // set, less what the other items of its group hold. Groups 0 and up share; -1 and -2 mean no
    // group. The item's own quantity is not subtracted, and an overdrawn group gives a negative
    // result. Last row: 2 × 3 = 6, less the other item's 3, leaves 3.
    const std::vector<AvailableCase> cases = {
        {"alone", {Item(-1, 3)}, 1, 3},
        {"per inverter cabinet", {Item(-1, 2, 0, true)}, 3, 6},
        {"not per inverter cabinet", {Item(-1, 2, 0, false)}, 3, 2},
        {"group shares what the others took", {Item(5, 3), Item(5, 3, 2)}, 1, 1},
        {"group used up", {Item(5, 3), Item(5, 3, 3)}, 1, 0},
        {"group overdrawn", {Item(5, 3), Item(5, 3, 4)}, 1, -1},
        {"group 0 is a group", {Item(0, 3), Item(0, 3, 2)}, 1, 1},
        {"own quantity does not count", {Item(5, 3, 2), Item(5, 3, 0)}, 1, 3},
        {"other groups do not count", {Item(5, 3), Item(6, 3, 2)}, 1, 3},
        {"no group (-1) does not share", {Item(-1, 3), Item(-1, 3, 2)}, 1, 3},
        {"no group (-2) does not share", {Item(-2, 3), Item(-2, 3, 2)}, 1, 3},
        {"multiplied before the group takes its share", {Item(5, 2, 0, true), Item(5, 2, 3, true)}, 3, 3},
    };
    for (const AvailableCase& c : cases)
        EXPECT_EQ(AvailableQuantity(c.List, 0, c.Inverters), c.Expected) << c.Name;
    // An index past the end of the list gives 0.
    EXPECT_EQ(AvailableQuantity({}, 0, 1), 0) << "out of range";
}

TEST(AccessoryRules, CheckingIsRefusedOnlyToUsedUpHardwareAndManagement) {
    const TAccessoryArray usedUp = {Item(5, 3), Item(5, 3, 3)};
    const TAccessoryArray open = {Item(5, 3), Item(5, 3, 2)};
    // Hardware and software can be checked only while something is available, so both a used-up
    // group and a maximum of 0 refuse; services pass in both cases.
    for (const TAccessoryType type : {acHardware, acSoftware}) {
        EXPECT_FALSE(CanCheckAccessory(usedUp, 0, type, 1)) << int(type);
        EXPECT_TRUE(CanCheckAccessory(open, 0, type, 1)) << int(type);
        EXPECT_FALSE(CanCheckAccessory({Item(-1, 0)}, 0, type, 1)) << "nothing allowed " << int(type);
    }
    EXPECT_TRUE(CanCheckAccessory(usedUp, 0, acServices, 1));
    EXPECT_TRUE(CanCheckAccessory({Item(-1, 0)}, 0, acServices, 1));
}

struct ToggleCase {
    const char* Name;
    TAccessoryType Type;
    TAccessoryArray List;
    std::size_t Index;
    std::int32_t Inverters;
    TCheckOutcome Outcome;
    std::int32_t Available;
    std::vector<std::int32_t> After;
};

TEST(AccessoryRules, ToggleAccessory) {
    // Toggling a chosen item sets it to 0. For an unchosen item, exactly one available takes 1,
    // more than one asks for a quantity without changing anything, and none leaves the list as it
    // was. A service takes 1 whatever its maximum and clears the other services of its group;
    // services without a group leave each other alone.
    const std::vector<ToggleCase> cases = {
        {"unchoosing hardware", acHardware, {Item(-1, 4, 3)}, 0, 1, TCheckOutcome::coUnchosen, 0, {0}},
        {"unchoosing a service",
         acServices,
         {Item(1, 1, 1), Item(1, 1)},
         0,
         1,
         TCheckOutcome::coUnchosen,
         0,
         {0, 0}},
        {"one available is taken",
         acHardware,
         {Item(5, 3), Item(5, 3, 2)},
         0,
         1,
         TCheckOutcome::coChosen,
         1,
         {1, 2}},
        {"more available asks",
         acSoftware,
         {Item(-1, 2, 0, true)},
         0,
         3,
         TCheckOutcome::coAskQuantity,
         6,
         {0}},
        {"none available changes nothing",
         acHardware,
         {Item(5, 3), Item(5, 3, 3)},
         0,
         1,
         TCheckOutcome::coUnchanged,
         0,
         {0, 3}},
        {"a service is alone in its group",
         acServices,
         {Item(21, 1, 1), Item(21, 1), Item(22, 1, 1)},
         1,
         1,
         TCheckOutcome::coChosen,
         1,
         {0, 1, 1}},
        {"services without a group combine",
         acServices,
         {Item(-1, 1, 1), Item(-1, 1), Item(-2, 1, 1)},
         1,
         1,
         TCheckOutcome::coChosen,
         1,
         {1, 1, 1}},
        {"a service takes 1 whatever its maximum",
         acServices,
         {Item(-1, 5)},
         0,
         3,
         TCheckOutcome::coChosen,
         1,
         {1}},
    };
    for (const ToggleCase& c : cases) {
        // Each case toggles a copy, so the shared table stays unchanged.
        TAccessoryArray list = c.List;
        const TCheckChange change = ToggleAccessory(list, c.Index, c.Type, c.Inverters);
        EXPECT_EQ(change.Outcome, c.Outcome) << c.Name;
        // Available is compared only for the outcomes other than unchoosing.
        if (c.Outcome != TCheckOutcome::coUnchosen) {
            EXPECT_EQ(change.Available, c.Available) << c.Name;
        }
        EXPECT_EQ(Quantities(list), c.After) << c.Name;
    }
}

TEST(AccessoryRules, ReadQuantityEntry) {
    // An entry is accepted only as a plain whole number from 1 to the given maximum, 6 here, with
    // spaces around it allowed. Zero, negatives, decimals with a dot or comma, trailing letters,
    // blanks and numbers too large to read give no value.
    const struct {
        const char* Entry;
        std::optional<std::int32_t> Expected;
    } cases[] = {
        {"1", 1},
        {"6", 6},
        {" 3 ", 3},
        {"0", std::nullopt},
        {"7", std::nullopt},
        {"-1", std::nullopt},
        {"", std::nullopt},
        {"  ", std::nullopt},
        {"abc", std::nullopt},
        {"2x", std::nullopt},
        {"2.0", std::nullopt},
        {"1,5", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadQuantityEntry(c.Entry, 6), c.Expected) << '"' << c.Entry << '"';
}

} // namespace
