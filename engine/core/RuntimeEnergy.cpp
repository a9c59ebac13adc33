/*
 * Computes one configuration's runtime curve and energy figures, and turns the energy figures into
 * translated technical-data lines. ComputeRuntimeEnergy samples runtimes at each 10 % of one
 * cabinet's installed power and inserts or marks the requested load. It then recomputes the
 * requested point the same way the technical data does. Energy figures follow from the module
 * efficiency at the requested load. BuildEnergyData uses only those figures and the context's
 * languages and setup.
 */
#include "RuntimeEnergy.h"

#include "Arithmetic.h"
#include "Batteries.h"
#include "DisplayFormats.h"
#include "MoneyTexts.h"
#include "RuntimeTexts.h"
#include "base/Format.h"
#include "base/ItemIds.h"
#include "base/TextUtils.h"

#include <algorithm>
#include <cmath>

namespace kvx {
namespace {

constexpr float kCurveStepPercent = 10.0f;
// Ten steps of 10 % give the points 10, 20, … 100 %.
constexpr int kCurveSteps = 10;
// A requested load this close to a step of the curve is that step rather than a point of its own.
constexpr float kSameLoadPercent = 0.05f;

double InstalledPowerPerCabinet(const TUps& ups) {
    const TInverterCabinet& cabinet = ups.InverterCabinet;
    return static_cast<double>(cabinet.PM_Installed) * cabinet.PowerModules.NominalPower_W;
}

bool HasKits(const TBatteryKit& kit) {
    return IsValidId(kit.ID) && kit.Quantity > 0;
}

TRuntimePoint PointAtLoad(const TUps& ups, float loadPercent, std::int32_t requested,
                          std::int32_t& maxManaged) {
    TRuntimePoint point;
    point.LoadPercent = loadPercent;
    // Load in watts for one cabinet. 100000 W installed at 30 % gives 30000 W.
    const float load = AsSingle(InstalledPowerPerCabinet(ups) * loadPercent / 100.0);
    const float power = BatteryPowerAtLoad(ups, load);
    // Away from the requested load nothing was promised, so the table's own figure stands.
    RuntimeOfKits(ups, requested, power, false, maxManaged, point.Minutes);
    std::int32_t unused = 0;
    // The end-of-life call gets a throwaway maxManaged, so only the first call writes the curve's
    // value.
    RuntimeOfKits(ups, requested, EndOfLifeBatteryPower(power), false, unused, point.MinutesEndOfLife);
    return point;
}

// "€ 0.25": the symbol of the price list, when there is one, and the amount in its shortest form, so a
// price per kWh of 0.155 is not shown rounded to the price list's decimals.
std::string ShortestMoney(const TGlobalSetupData& setup, double amount) {
    const std::string text = ShortestCurrencyText(Currency::FromDouble(amount), setup.FormatSettings);
    // The symbol, when set, comes first with a space, for example "€ 0.25".
    return setup.MoneySymbol.empty() ? text : setup.MoneySymbol + " " + text;
}

std::string RoundedMoney(const TGlobalSetupData& setup, double amount) {
    const std::string text = FormatMoney(setup, Currency::FromDouble(amount));
    // Without a price list there is no symbol in front of the amount.
    return setup.MoneySymbol.empty() ? Trim(text) : text;
}

} // namespace

float RequestedLoadPercent(const TUps& ups, const TSearchParameters& parameters) {
    const double installed = InstalledPowerPerCabinet(ups);
    // Written as !(x > 0) so that 0, negatives and NaN all return 0 instead of dividing.
    if (!(installed > 0.0)) {
        return 0.0f;
    }
    // 60000 W requested per cabinet on 100000 W installed gives 60 %.
    return AsSingle(static_cast<double>(RequestedLoadPerCabinet(ups, parameters)) / installed * 100.0);
}

std::int32_t EndOfLifeRuntime(const TUps& ups, const TSearchParameters& parameters) {
    std::int32_t maxManaged = 0;
    std::int32_t runtime = -1;
    RuntimeOfKits(ups, ups.RuntimeData.CustomRequested, EndOfLifeBatteryPower(BatteryPower(ups, parameters)),
                  SizesForEndOfLife(parameters), maxManaged, runtime);
    return runtime;
}

TRuntimeEnergy ComputeRuntimeEnergy(const TUps& ups, const TSearchParameters& parameters,
                                    const TEnergySettings& settings) {
    TRuntimeEnergy figures;
    figures.SizedForEndOfLife = SizesForEndOfLife(parameters);

    TRuntimeCurve& curve = figures.Curve;
    curve.HasBatteries = HasKits(ups.InverterCabinet.BatteryKits) || HasKits(ups.BatteryCabinets.BatteryKits);
    const std::int32_t requested = ups.RuntimeData.CustomRequested;
    const float requestedLoad = RequestedLoadPercent(ups, parameters);
    if (curve.HasBatteries && InstalledPowerPerCabinet(ups) > 0.0) {
        // A requested load of 0 or below, or NaN, counts as already placed, so no requested point
        // is added.
        bool requestedPlaced = !(requestedLoad > 0.0f);
        for (int step = 1; step <= kCurveSteps; ++step) {
            const float load = kCurveStepPercent * static_cast<float>(step);
            // Placed before the first step it lies more than 0.05 below. For example, 34 % goes
            // between the 30 % and 40 % points.
            if (!requestedPlaced && requestedLoad < load - kSameLoadPercent) {
                // The -1 runtimes are placeholders, filled in by the loop further down.
                curve.Points.push_back(TRuntimePoint{requestedLoad, -1, -1, true});
                requestedPlaced = true;
            }
            TRuntimePoint point = PointAtLoad(ups, load, requested, curve.MaxManaged);
            // Within 0.05 of a step, for example 40.03 %, that step becomes the requested point
            // instead of a new one.
            if (!requestedPlaced && std::fabs(requestedLoad - load) <= kSameLoadPercent) {
                point.Requested = true;
                requestedPlaced = true;
            }
            curve.Points.push_back(point);
        }
        if (!requestedPlaced) {
            // Loads above 100.05 %, such as 120 %, are appended after the 100 % point.
            curve.Points.push_back(TRuntimePoint{requestedLoad, -1, -1, true});
        }
        // The requested point is the technical data's runtime, by the same routine and rounding.
        for (TRuntimePoint& point : curve.Points) {
            if (point.Requested) {
                const float power = BatteryPower(ups, parameters);
                // Unlike the curve steps, this call uses the search's battery power and passes
                // true, matching the technical data's runtime.
                RuntimeOfKits(ups, requested, power, true, curve.MaxManaged, point.Minutes);
                point.MinutesEndOfLife = EndOfLifeRuntime(ups, parameters);
            }
        }
    }

    TEnergyFigures& energy = figures.Energy;
    energy.Assumptions = settings;
    energy.LoadPercent = requestedLoad;
    energy.LoadW = static_cast<double>(RequestedLoadPerCabinet(ups, parameters)) *
                   std::max(ups.InverterCabinet.Quantity, 0);
    // Efficiency is read at no more than 100 %, so an overload uses the full-load efficiency.
    const float efficiency = ModuleEfficiencyAt(ups, std::min(requestedLoad, 100.0f));
    // An efficiency above 1 would create energy: the diagram is wrong, and no figure follows from it.
    energy.Available = requestedLoad > 0.0f && efficiency > 0.0f && efficiency <= 1.0f &&
                       energy.LoadW > 0.0 && std::isfinite(energy.LoadW);
    if (energy.Available) {
        energy.EfficiencyPercent = static_cast<double>(efficiency) * 100.0;
        // Input power is LoadW / η, so losses are LoadW × (1/η − 1). 90000 W at η 0.95 gives about
        // 4737 W.
        energy.LossesW = energy.LoadW * (1.0 / efficiency - 1.0);
        energy.HeatBtuPerHour = energy.LossesW * kBtuPerHourPerWatt;
        // Watts times hours give watt-hours, divided by 1000 for kWh.
        energy.YearlyLossKWh = energy.LossesW * kHoursPerYear / 1000.0;
        energy.YearlyLossCost = energy.YearlyLossKWh * settings.PricePerKWh;
        energy.YearlyCO2Kg = energy.YearlyLossKWh * settings.CO2PerKWh;
    }
    return figures;
}

void BuildEnergyData(const TRuntimeEnergy& figures, TTechnicalDataList& list, const TResultContext& context) {
    list.clear();
    const TLanguages& languages = context.Languages;
    const TGlobalSetupData& setup = context.Setup;
    const TFormatSettings& settings = setup.FormatSettings;
    const TEnergyFigures& energy = figures.Energy;
    const std::string notAvailable = languages.GetTranslation("IDS_COMMON_48");
    const auto text = [&](const char* id, std::initializer_list<FormatArg> args) {
        // When figures are unavailable, every value becomes the IDS_COMMON_48 text, while the
        // parameter labels are still translated.
        return energy.Available ? FormatText(languages.GetTranslation(id), args, settings) : notAvailable;
    };
    const auto add = [&](const char* parameterId, std::string value) {
        list.push_back(TTechnicalData{languages.GetTranslation(parameterId), std::move(value)});
    };
    add("IDS_ENERGY_01",
        text("IDS_ENERGY_02",
             {energy.EfficiencyPercent, FormatPercent(static_cast<float>(energy.LoadPercent), settings)}));
    add("IDS_ENERGY_03", text("IDS_ENERGY_04", {energy.LossesW}));
    add("IDS_ENERGY_05", text("IDS_ENERGY_06", {energy.HeatBtuPerHour}));
    add("IDS_ENERGY_07", text("IDS_ENERGY_08", {energy.YearlyLossKWh}));
    // The yearly cost uses the price list's rounding. The price per kWh keeps its shortest form,
    // so 0.155 stays 0.155.
    add("IDS_ENERGY_09", text("IDS_ENERGY_10", {RoundedMoney(setup, energy.YearlyLossCost),
                                                ShortestMoney(setup, energy.Assumptions.PricePerKWh)}));
    add("IDS_ENERGY_11",
        text("IDS_ENERGY_12",
             {energy.YearlyCO2Kg,
              ShortestCurrencyText(Currency::FromDouble(energy.Assumptions.CO2PerKWh), settings)}));
}

std::string RuntimePointText(std::int32_t minutes, std::int32_t maxManaged, const TResultContext& context) {
    // The curve's maxManaged is passed along so that a -2 runtime can be shown against the table's
    // longest time.
    return FormatRuntime(minutes, maxManaged, true, context.Languages, context.Setup.FormatSettings);
}

} // namespace kvx
