/*
 * Holds the power arithmetic behind sizing. PowerPerCabinet scales the requested value to W per
 * cabinet, rounding to single precision after each step, and RequiredPower adds the free margin to
 * that result.
 */
#include "PowerSizing.h"

#include "Arithmetic.h"
#include "base/ItemIds.h"

namespace kvx {

float PowerPerCabinet(std::int32_t cabinets, const TSearchParameters& parameters, float moduleVA,
                      float moduleW) {
    const std::int32_t units = parameters.PowerRequested.Units;
    // A cabinet count of 0 is taken as 1.
    float v = AsSingle(static_cast<double>(parameters.PowerRequested.Value) / (cabinets != 0 ? cabinets : 1));
    if (units == 2 || units == 4) {
        v = AsSingle(static_cast<double>(v) * 1000.0);
    }
    if ((units == 1 || units == 2) && moduleVA != 0.0f) {
        // For example, 10 with units 2 and a 10000 VA / 9000 W module goes 10 → 10000 → 9000 W. A
        // module VA of 0 skips this step.
        v = AsSingle(static_cast<double>(v) * (static_cast<double>(moduleW) / moduleVA));
    }
    return v;
}

std::int64_t RequiredPower(const TSearchParameters& parameters, float moduleVA, float moduleW) {
    const double p = PowerPerCabinet(1, parameters, moduleVA, moduleW);
    // With 9000 W and a 20 % margin the result is 1800 + 9000 = 10800; the saturating sum cannot
    // overflow.
    return SaturatingAdd(Round(p * parameters.FreePowerMargin.Value / 100.0), Round(p));
}

std::int32_t ModuleStep(const TSearchParameters& parameters, bool singlePhaseModule) {
    return parameters.OutputCfg.Value != 1 && singlePhaseModule ? 3 : 1;
}

std::int32_t MinimumModules(const TSearchParameters& parameters, bool singlePhaseModule) {
    if (!singlePhaseModule || (parameters.InputCfg.Value != 2 && parameters.OutputCfg.Value == 1)) {
        return 1;
    }
    return 3;
}

bool ParseBatteryCabinetOptions(const std::string& idList, TBatteryCabinetsArray& options) {
    options.clear();
    for (const std::string& piece : SplitItemIdEntries(idList)) {
        TBatteryCabinets option;
        for (const std::string& model : SplitItemIdGroup(piece)) {
            TBatteryCabinetParent parent;
            // The option being read is dropped, and the options pushed before it stay in
            // `options`.
            if (!TryReadItemId(model, parent.ID)) {
                return false;
            }
            option.Parents.push_back(parent);
        }
        options.push_back(std::move(option));
    }
    return true;
}

} // namespace kvx
