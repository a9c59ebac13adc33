/*
 * Turns figures into display texts: one-decimal rounding, percents, and power with VA, kVA, W or
 * kW units fetched through PowerUnitText. Whether decimals appear depends on HasFraction.
 */
#include "DisplayFormats.h"

#include "Arithmetic.h"
#include "base/Currency.h"
#include "base/Format.h"
#include "lang/TranslatedTexts.h"

#include <cmath>

namespace kvx {
namespace {

// Unit codes of PowerUnitText.
constexpr std::int32_t kUnitVA = 1;
constexpr std::int32_t kUnitKVA = 2;
constexpr std::int32_t kUnitW = 3;
constexpr std::int32_t kUnitKW = 4;

bool HasFraction(double value) {
    // NaN and infinities count as having no fraction, so they take each formatter's whole-number
    // branch.
    return std::isfinite(value) && value != std::trunc(value);
}

} // namespace

float RoundForDisplay(float value) {
    return AsSingle(RoundTo(value, 1));
}

std::string FormatPercent(float value, const TFormatSettings& settings) {
    if (HasFraction(value)) {
        return FormatText("%.1f", {value}, settings);
    }
    // Reached only for whole values, so truncation loses nothing.
    return std::to_string(Truncate(value));
}

std::string FormatPowerValue(bool isW, bool whole, bool kilo, double count, float perUnit,
                             const TLanguages& languages, const TFormatSettings& settings) {
    double value = count * perUnit;
    if (kilo) {
        value /= 1000.0;
    }
    // For example, 5400 W in kilo becomes 5.4 and prints as "5.4", while 6000 W becomes 6 and
    // takes the whole-number branch.
    const std::string number = whole || !HasFraction(value)
                                   ? std::to_string(Round(value))
                                   : ShortestCurrencyText(Currency::FromDouble(RoundTo(value, 2)), settings);
    const std::int32_t unit = isW ? (kilo ? kUnitKW : kUnitW) : (kilo ? kUnitKVA : kUnitVA);
    return number + " " + PowerUnitText(unit, languages);
}

void FormatNominalPower(const TUps& ups, std::string& vaText, std::string& wText, const TLanguages& languages,
                        const TFormatSettings& settings) {
    const TInverterCabinet& cabinet = ups.InverterCabinet;
    const TPowerModules& modules = cabinet.PowerModules;
    // Scale is judged on one cabinet's installed modules, testing both VA and W so both texts
    // share it; for example, 2 modules of 600 VA give 1200 and switch both to kilo.
    const bool kilo = static_cast<double>(cabinet.PM_Installed) * modules.NominalPower_VA >= 1000.0 ||
                      static_cast<double>(cabinet.PM_Installed) * modules.NominalPower_W >= 1000.0;
    // Counts modules over all parallel cabinets, so the texts show the whole system's power.
    const double count = static_cast<double>(cabinet.PM_Installed) * cabinet.Quantity;
    vaText = FormatPowerValue(false, false, kilo, count, modules.NominalPower_VA, languages, settings);
    wText = FormatPowerValue(true, false, kilo, count, modules.NominalPower_W, languages, settings);
}

std::string FormatApparentPower(double va, const TLanguages& languages, const TFormatSettings& settings) {
    std::int32_t unit = kUnitVA;
    if (va >= 1000.0) {
        unit = kUnitKVA;
        va /= 1000.0;
    }
    const std::string unitText = PowerUnitText(unit, languages);
    if (HasFraction(va)) {
        return FormatText("%.2f %s", {va, unitText}, settings);
    }
    return FormatText("%d %s", {static_cast<long long>(Truncate(va)), unitText}, settings);
}

} // namespace kvx
