#pragma once
// The modular selector's rules: the frames a family offers, how each is listed, which redundancy a frame
// can give, and which results belong to the chosen frame.

#include "Ups.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kvx {

// Family identifiers of the four modular families, in the order the wizard offers them.
inline constexpr std::int32_t kModularFamilyIds[] = {8, 256, 16, 512};

// The largest apparent and active power a frame reaches with every module slot filled.
double FrameMaxPowerVA(const TInverterCabinet& frame);
double FrameMaxPowerW(const TInverterCabinet& frame);

// Smallest frame first; frames of equal power keep their order.
void SortFramesByMaxPower(std::vector<TUps>& frames);

// "60 kVA  -  54 kW  (6 power slots, 12 KB slots)": powers in kilo units to one decimal, whole numbers
// without decimals.
std::string ModularFrameText(const TInverterCabinet& frame);

// Module slots a frame can leave for redundancy: of the whole system, and of one phase when the three
// input phases each carry their own modules. At least one module has to carry the load.
std::int32_t SystemSpareSlots(const TInverterCabinet& frame);
std::int32_t PhaseSpareSlots(const TInverterCabinet& frame);

// "N+0" up to "N+<spare>"; a negative count gives "N+0" alone.
std::vector<std::string> RedundancyLevels(std::int32_t spare);

// The redundancy the system keeps when each phase has its own: the weakest phase decides.
std::int32_t PhaseRedundancyLevel(std::int32_t l1, std::int32_t l2, std::int32_t l3);

// Keeps the configurations built on the frame `cabinetId`; the others go, order kept. Returns how many
// are left.
std::size_t KeepFrameResults(std::vector<TUps>& results, std::int32_t cabinetId);

} // namespace kvx
