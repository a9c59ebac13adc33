#pragma once
// The user's offer numbering and the engineer's own details ([Offer] in Mirelta.ini): every offer printed
// from this installation carries them.

#include <algorithm>
#include <cstdint>
#include <string>

namespace kvx {

// The counter's largest value: its number still fits any file name and any spreadsheet cell.
inline constexpr std::int64_t kMaxOfferCounter = 999'999'999;

struct TOfferSettings {
    // "{yyyy}" in the prefix stands for the year the number is proposed in, so that "KX-{yyyy}-" gives
    // "KX-2026-0042" without anyone editing the prefix each January.
    std::string NumberPrefix;
    std::int64_t NextNumber = 1;
    std::string Engineer;
    std::string Company;
    std::string Contact;
    bool operator==(const TOfferSettings&) const = default;
};

// The counter after a number was used, held at its largest value.
inline std::int64_t AdvancedOfferCounter(std::int64_t counter) {
    return std::clamp<std::int64_t>(counter, 0, kMaxOfferCounter - 1) + 1;
}

} // namespace kvx
