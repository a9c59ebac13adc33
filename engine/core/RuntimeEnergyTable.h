#pragma once
// The runtime and energy figures as the customisation dialog's grid and the report list them: the energy
// rows (parameter and value), then a heading row and one row per point of the curve with its load, its
// runtime and its runtime at end of battery life.

#include "RuntimeEnergy.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kvx {

struct TRuntimeEnergyRow {
    std::string Parameter;     // or the point's load
    std::string Value;         // or the point's runtime
    std::string EndOfLife;     // the point's runtime at end of battery life; empty for an energy row
    std::uint8_t ItemType = 0; // itSubtotal for the heading and the requested load's point (bold)
    bool operator==(const TRuntimeEnergyRow&) const = default;
};
using TRuntimeEnergyRows = std::vector<TRuntimeEnergyRow>;

void BuildRuntimeEnergyRows(const TRuntimeEnergy& figures, TRuntimeEnergyRows& rows,
                            const TResultContext& context);

} // namespace kvx
