/*
 * Holds the runtime wizard's small rules. They work out a model's power from its modules, check an
 * entered load against that power, express watts as a whole percentage, and carry the wizard's
 * remembered choice back from the search parameters a configuration was found with.
 */
#include "RuntimeWizardRules.h"

#include <cmath>

namespace kvx {

TModelPower ModelPower(std::int32_t quantity, float moduleVA, float moduleW) {
    return {static_cast<std::int32_t>(std::lround(static_cast<double>(quantity) * moduleVA)),
            static_cast<std::int32_t>(std::lround(static_cast<double>(quantity) * moduleW))};
}

TRuntimePowerCheck CheckRuntimePower(std::int32_t power, std::int32_t unit, const TModelPower& model) {
    TRuntimePowerCheck check;
    check.Power = power;
    // Wide enough for the largest entry times 1000.
    const std::int64_t value = power;
    // For example, 40 kVA against a 100000 VA model compares 40000 with 100000 and passes. A
    // percentage of 50 on a 90000 W model passes and hands on 45000 W as Power.
    switch (unit) {
    case kRuntimeUnitVA:
    case kRuntimeUnitKVA:
        check.Passed = model.VA >= (unit == kRuntimeUnitKVA ? value * 1000 : value);
        check.Limit = model.VA;
        check.LimitUnit = kRuntimeUnitVA;
        break;
    case kRuntimeUnitW:
    case kRuntimeUnitKW:
        check.Passed = model.W >= (unit == kRuntimeUnitKW ? value * 1000 : value);
        check.Limit = model.W;
        check.LimitUnit = kRuntimeUnitW;
        break;
    default:
        check.Passed = power <= 100;
        check.Limit = 100;
        check.LimitUnit = kRuntimeUnitPercent;
        if (check.Passed) {
            check.Power = static_cast<std::int32_t>(value * model.W / 100);
        }
        break;
    }
    return check;
}

std::int32_t PercentOfModelPower(double powerW, std::int32_t modelW) {
    // A model without watts, or a non-finite load, gives 0. Otherwise the result is rounded; for
    // example, 45000 W of 90000 W gives 50.
    if (modelW <= 0 || !std::isfinite(powerW)) {
        return 0;
    }
    return static_cast<std::int32_t>(std::lround(powerW / modelW * 100.0));
}

bool RuntimeFamilyHasStructureChoice(std::int32_t familyId) {
    return familyId == 8 || familyId == 16;
}

void TRuntimeWizardChoice::TakeSearchParameters(const TSearchParameters& parameters) {
    const double power = parameters.PowerRequested.Value;
    // A non-finite power, or one of a billion or more, falls back to 1, the value a reset choice
    // starts from.
    Power =
        std::isfinite(power) && std::fabs(power) < 1e9 ? static_cast<std::int32_t>(std::lround(power)) : 1;
    Units = parameters.PowerRequested.Units;
    Runtime = parameters.RuntimeRequested.Value;
    Structure = parameters.BatteryCabinetStructure.Value;
}

} // namespace kvx
