#include "EnergySettingsFile.h"

#include "IniFile.h"

#include "base/NumberTexts.h"

#include <array>
#include <charconv>
#include <cmath>
#include <exception>

namespace kvx {

std::optional<double> EnergyValueFromText(std::string_view text, double largest) {
    double value = 0.0;
    // TryTextToNumber takes no exponent, "nan" or "inf", so what it reads is finite.
    if (!TryTextToNumber(text, value) || !std::isfinite(value) || value < 0.0 || value > largest) {
        return std::nullopt;
    }
    return value + 0.0; // "-0" is 0
}

std::string EnergyValueText(double value, std::string_view decimalSeparator) {
    std::array<char, 512> buffer{};
    const auto [end, ec] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value + 0.0, std::chars_format::fixed);
    if (ec != std::errc()) {
        return "0";
    }
    std::string text;
    for (const char* c = buffer.data(); c != end; ++c) {
        if (*c == '.') {
            text += decimalSeparator;
        } else {
            text += *c;
        }
    }
    return text;
}

TEnergySettings ReadEnergySettings(const TIniFile& ini) {
    using namespace EnergyKeys;
    TEnergySettings energy;
    if (const auto text = ini.Get(Section, PricePerKWh)) {
        energy.PricePerKWh = EnergyValueFromText(*text, kMaxPricePerKWh).value_or(energy.PricePerKWh);
    }
    if (const auto text = ini.Get(Section, CO2PerKWh)) {
        energy.CO2PerKWh = EnergyValueFromText(*text, kMaxCO2PerKWh).value_or(energy.CO2PerKWh);
    }
    return energy;
}

void WriteEnergySettings(TIniFile& ini, const TEnergySettings& energy) {
    using namespace EnergyKeys;
    ini.Set(Section, PricePerKWh, EnergyValueText(energy.PricePerKWh));
    ini.Set(Section, CO2PerKWh, EnergyValueText(energy.CO2PerKWh));
}

TEnergySettings ReadEnergySettingsFile(const std::string& fileName) {
    // The settings file is the user's: whatever is wrong with it costs the two figures their values, never
    // a start.
    try {
        TIniFile ini;
        return ini.Load(fileName) ? ReadEnergySettings(ini) : TEnergySettings{};
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace kvx
