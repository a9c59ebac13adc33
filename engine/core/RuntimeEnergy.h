#pragma once
// How a configuration's runtime falls as the load grows and as its batteries age, and what the UPS
// turns into heat and costs to run. Every figure comes from the product data the sizing reads (the
// modules' efficiency diagram, the kits' discharge tables) through the same routines, so the curve's
// point at the requested load is the technical data's runtime. A figure the data cannot give is "not
// available", never estimated.

#include "Batteries.h"
#include "DisplayRecords.h"
#include "ResultContext.h"
#include "SearchParameters.h"
#include "Ups.h"
#include "base/EnergySettings.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kvx {

inline constexpr double kBtuPerHourPerWatt = 3.41214;
inline constexpr double kHoursPerYear = 8760.0;

// One point of the runtime curve. The minutes carry the runtime markers of TRuntimeData: -1 not
// computable (the load exceeds what the tables cover), -2 longer than the discharge table's longest time.
struct TRuntimePoint {
    float LoadPercent = 0.0f; // of the configuration's nominal (installed module) power
    std::int32_t Minutes = -1;
    std::int32_t MinutesEndOfLife = -1;
    bool Requested = false; // the point at the requested load: Minutes is the technical data's runtime
    bool operator==(const TRuntimePoint&) const = default;
};

struct TRuntimeCurve {
    bool HasBatteries = false;         // without kits the curve has no point worth drawing
    std::int32_t MaxManaged = -1;      // the discharge table's longest time, for the -2 marker
    std::vector<TRuntimePoint> Points; // 10, 20, ... 100 % and the requested load, by rising load
    bool operator==(const TRuntimeCurve&) const = default;
};

struct TEnergyFigures {
    bool Available = false;   // the modules' efficiency diagram covers the requested load
    double LoadW = 0.0;       // output power of the whole configuration at the requested load
    double LoadPercent = 0.0; // of the nominal power
    double EfficiencyPercent = 0.0;
    double LossesW = 0.0; // LoadW × (1 / efficiency − 1)
    double HeatBtuPerHour = 0.0;
    double YearlyLossKWh = 0.0; // at the requested load around the clock
    double YearlyLossCost = 0.0;
    double YearlyCO2Kg = 0.0;
    TEnergySettings Assumptions; // the price and CO2 per kWh the yearly figures rest on
    bool operator==(const TEnergyFigures&) const = default;
};

struct TRuntimeEnergy {
    TRuntimeCurve Curve;
    TEnergyFigures Energy;
    bool SizedForEndOfLife = false; // the kits were sized for the requested runtime at end of life
    bool operator==(const TRuntimeEnergy&) const = default;
};

// The load at which the runtime is requested, in percent of the configuration's nominal power; 0 when
// the configuration has no module power to relate it to.
float RequestedLoadPercent(const TUps& ups, const TSearchParameters& parameters);

// The runtime at end of battery life at the requested load, with the markers of TRuntimePoint. When
// the kits were sized for end of life, a runtime that the table's rounding puts just below the request
// reads as the request, as the beginning-of-life runtime does.
std::int32_t EndOfLifeRuntime(const TUps& ups, const TSearchParameters& parameters);

// The whole set of figures for a configuration with its kits, chargers and cabinets as they are.
TRuntimeEnergy ComputeRuntimeEnergy(const TUps& ups, const TSearchParameters& parameters,
                                    const TEnergySettings& settings);

// The energy figures as parameter and value rows in the user's language, each figure that rests on a
// setting saying which value it used ("at 0.25 € per kWh"); "Not available" where the data cannot
// give the figure.
void BuildEnergyData(const TRuntimeEnergy& figures, TTechnicalDataList& list, const TResultContext& context);

// A runtime of the curve as the user reads it (markers included), as the technical data writes it.
std::string RuntimePointText(std::int32_t minutes, std::int32_t maxManaged, const TResultContext& context);

} // namespace kvx
