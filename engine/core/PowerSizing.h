#pragma once
// The power arithmetic shared by the sizing, the batteries and the texts.

#include "SearchParameters.h"
#include "Ups.h"

#include <cstdint>
#include <string>

namespace kvx {

// The requested power in W that one of `cabinets` parallel cabinets carries: kVA and kW are taken times
// 1000, and apparent power (VA, kVA) becomes W through the module's power factor (W / VA).
float PowerPerCabinet(std::int32_t cabinets, const TSearchParameters& parameters, float moduleVA,
                      float moduleW);

// The W the whole configuration must deliver: the request plus the free power margin, each rounded.
std::int64_t RequiredPower(const TSearchParameters& parameters, float moduleVA, float moduleW);

// Single-phase modules feed a three-phase output in groups of three.
std::int32_t ModuleStep(const TSearchParameters& parameters, bool singlePhaseModule);
std::int32_t MinimumModules(const TSearchParameters& parameters, bool singlePhaseModule);

// One battery-cabinet option per "|" piece of `idList` (in order), each cleared with kit ID -1 and one
// parent per ";" number. False when a piece is not a number (the options read so far are kept).
bool ParseBatteryCabinetOptions(const std::string& idList, TBatteryCabinetsArray& options);

} // namespace kvx
