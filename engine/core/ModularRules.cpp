/*
 * Rules for modular frames: maximum power as slots times module rating, ordering by it, a one-line
 * description, spare slots bounding N+k redundancy, and narrowing results to one cabinet model.
 */
#include "ModularRules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kvx {
namespace {

// One decimal, and none when the rounded value is whole.
std::string Kilo(double value) {
    // Works in tenths of a thousand: 12345 gives 123, printed "12.3"; 12000 gives 120, printed
    // "12".
    const double tenths = std::round(value / 100.0);
    char text[48];
    if (std::fmod(tenths, 10.0) == 0.0) {
        std::snprintf(text, sizeof text, "%.0f", tenths / 10.0);
    } else {
        std::snprintf(text, sizeof text, "%.1f", tenths / 10.0);
    }
    return text;
}

} // namespace

double FrameMaxPowerVA(const TInverterCabinet& frame) {
    return static_cast<double>(frame.PM_MaxNumber) * frame.PowerModules.NominalPower_VA;
}

double FrameMaxPowerW(const TInverterCabinet& frame) {
    return static_cast<double>(frame.PM_MaxNumber) * frame.PowerModules.NominalPower_W;
}

void SortFramesByMaxPower(std::vector<TUps>& frames) {
    // Stable, so frames of equal VA keep their input order.
    std::stable_sort(frames.begin(), frames.end(), [](const TUps& a, const TUps& b) {
        return FrameMaxPowerVA(a.InverterCabinet) < FrameMaxPowerVA(b.InverterCabinet);
    });
}

std::string ModularFrameText(const TInverterCabinet& frame) {
    return Kilo(FrameMaxPowerVA(frame)) + " kVA  -  " + Kilo(FrameMaxPowerW(frame)) + " kW  (" +
           std::to_string(frame.PM_MaxNumber) + " power slots, " + std::to_string(frame.KB_MaxNumber) +
           " KB slots)";
}

std::int32_t SystemSpareSlots(const TInverterCabinet& frame) {
    // One module must carry the load: 6 slots give 5 spares (N+0 to N+5 in RedundancyLevels), and
    // 0 slots give 0 rather than -1.
    return std::max(frame.PM_MaxNumber - 1, 0);
}

std::int32_t PhaseSpareSlots(const TInverterCabinet& frame) {
    // A third of the slots per phase, less one: 9 slots give 2, and fewer than 6 give 0.
    return std::max(frame.PM_MaxNumber / 3 - 1, 0);
}

std::vector<std::string> RedundancyLevels(std::int32_t spare) {
    std::vector<std::string> levels;
    for (std::int32_t level = 0; level <= std::max(spare, 0); ++level) {
        levels.push_back("N+" + std::to_string(level));
    }
    return levels;
}

std::int32_t PhaseRedundancyLevel(std::int32_t l1, std::int32_t l2, std::int32_t l3) {
    // The weakest phase sets the level, and a negative result is raised to 0.
    return std::max(std::min({l1, l2, l3}), 0);
}

std::size_t KeepFrameResults(std::vector<TUps>& results, std::int32_t cabinetId) {
    // The returned count is 0 when no result uses that cabinet.
    std::erase_if(results, [cabinetId](const TUps& ups) { return ups.InverterCabinet.ID != cabinetId; });
    return results.size();
}

} // namespace kvx
