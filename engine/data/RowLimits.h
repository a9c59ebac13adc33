#pragma once
// Product data arrives by update, and a damaged row must cost a skipped item, never a search that runs
// for seconds (a variant is built per module or parallel count, a configuration per listed kit, a charger
// option per charger place) or arithmetic that overflows (batteries per kit are a product of two counts).
// So the counts and the lists a row may carry are bounded where rows are read, each count by what a
// product of its kind can have with room to spare, and a row beyond the bounds is treated as a row that
// is not there. With every count of every row at its bound, a search still ends within about a second.

#include "core/Record.h"

#include <cstddef>
#include <cstdint>
#include <limits>

namespace kvx {

// The most a count column may hold, either sign, in whichever product table it occurs.
struct TRowCountBound {
    const char* Column;
    std::int32_t Most;
};

inline constexpr TRowCountBound kRowCountBounds[] = {
    // Power modules in one cabinet (the largest frames take a few dozen), and the modules of a ready-made
    // model.
    {"PM_MinNumber", 32},
    {"PM_MaxNumber", 32},
    {"PM_Quantity", 32},
    // Cabinets working in parallel.
    {"Parallel_MaxNumber", 16},
    // Battery kits in an inverter or battery cabinet, and the kits of a ready-made model.
    {"KB_Installed", 32},
    {"KB_MinNumber", 32},
    {"KB_MaxNumber", 32},
    {"KB_Quantity", 32},
    // Battery cabinets beside one inverter cabinet.
    {"BatteryCabinet_MaxNumber", 32},
    // Extra chargers in one cabinet, and those of a ready-made battery cabinet.
    {"CB_MaxNumber", 32},
    {"CB_Quantity", 32},
    // Batteries in one kit (a string of 2 V cells for a high DC voltage), kit units per battery entry and
    // drawers per kit.
    {"BatteriesNumber", 256},
    {"MultiplierToKb", 16},
    {"DrawersPerKb", 16},
    // Covers of one kind in a cover kit.
    {"ItemsPerKit", 32},
};

// The most numbers an identifier or accessory list of a row may hold.
inline constexpr std::size_t kMaxRowListNumbers = 100;

// Two counts of a row multiply without overflow (batteries per kit).
constexpr bool CountsMultiplyWithin32Bits() {
    std::int64_t most = 0;
    for (const TRowCountBound& bound : kRowCountBounds) {
        most = bound.Most > most ? bound.Most : most;
    }
    return most * most <= std::numeric_limits<std::int32_t>::max();
}
static_assert(CountsMultiplyWithin32Bits());

// True when each count column the row has (PM_MaxNumber, Parallel_MaxNumber, KB_MaxNumber, BatteriesNumber,
// MultiplierToKb...) lies within its bound and each list column (KB_ID, BatteryCabinet_ID, the accessory
// lists) holds at most kMaxRowListNumbers numbers. Columns the row does not have are not asked for.
bool RowWithinLimits(const TRecord& row);

} // namespace kvx
