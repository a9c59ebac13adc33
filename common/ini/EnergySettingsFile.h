#pragma once
// The [Energy] section of the settings file: the two figures a configuration's running cost rests on.
// The launcher writes it from its setup dialog; the launcher, the engine and the command-line front end
// read it. A value the file cannot back (missing, not a number, negative, not finite or beyond any grid
// on earth) reads as its default, so a hand-edited file never turns into absurd costs.

#include "base/EnergySettings.h"

#include <optional>
#include <string>
#include <string_view>

namespace kvx {

class TIniFile;

namespace EnergyKeys {
inline constexpr char Section[] = "Energy";
inline constexpr char PricePerKWh[] = "PricePerKWh";
inline constexpr char CO2PerKWh[] = "CO2PerKWh";
} // namespace EnergyKeys

// The largest values taken: above them the figure is a typing error, not a tariff or a grid.
inline constexpr double kMaxPricePerKWh = 1000.0;
inline constexpr double kMaxCO2PerKWh = 10.0;

// A value from 0 to `largest` written with "," or "." as decimal separator; nothing otherwise.
std::optional<double> EnergyValueFromText(std::string_view text, double largest);
// The value with `decimalSeparator`, as short as it reads back exactly, never with an exponent. The file
// always takes ".", whatever the user's locale, so that it reads the same everywhere.
std::string EnergyValueText(double value, std::string_view decimalSeparator = ".");

TEnergySettings ReadEnergySettings(const TIniFile& ini);
void WriteEnergySettings(TIniFile& ini, const TEnergySettings& energy);
// The settings of the file `fileName`; the defaults when it is missing or cannot be read.
TEnergySettings ReadEnergySettingsFile(const std::string& fileName);

} // namespace kvx
