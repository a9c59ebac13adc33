#pragma once
// Product data arrives by update, and a damaged row must cost a skipped item, never a search that runs
// for minutes (a variant is built per module or parallel count, a configuration per listed kit) or
// arithmetic that overflows (batteries per kit are a product of two counts). So the counts and the lists
// a row may carry are bounded where rows are read, far above any real product, and a row beyond the
// bounds is treated as a row that is not there.

#include "core/Record.h"

#include <cstddef>
#include <cstdint>
#include <limits>

namespace kvx {

// The most modules, cabinets, kits, batteries, chargers or covers one row may count, either sign.
inline constexpr std::int32_t kMaxRowCount = 1000;
// The most numbers an identifier or accessory list of a row may hold.
inline constexpr std::size_t kMaxRowListNumbers = 100;

// Two counts of a row multiply without overflow (batteries per kit).
static_assert(static_cast<std::int64_t>(kMaxRowCount) * kMaxRowCount <=
              std::numeric_limits<std::int32_t>::max());

// True when each count column the row has (PM_MaxNumber, Parallel_MaxNumber, KB_MaxNumber, BatteriesNumber,
// MultiplierToKb...) lies within kMaxRowCount and each list column (KB_ID, BatteryCabinet_ID, the accessory
// lists) holds at most kMaxRowListNumbers numbers. Columns the row does not have are not asked for.
bool RowWithinLimits(const TRecord& row);

} // namespace kvx
