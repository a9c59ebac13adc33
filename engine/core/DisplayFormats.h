#pragma once
// Number and power texts of the result lists, the technical data and the preview. Units come from the
// language file; the decimal separator is the user's.

#include "Ups.h"
#include "base/FormatSettings.h"
#include "lang/Languages.h"

#include <string>

namespace kvx {

// One decimal (halves to even), so 50.04 shows as 50 and 66.666 as 66.7.
float RoundForDisplay(float value);

// "%.1f" while the value has a fraction ("50.0" for 50.04), else the whole number ("50").
std::string FormatPercent(float value, const TFormatSettings& settings);

// count × perUnit (in thousands when `kilo`) with its unit: VA, kVA, W or kW. A whole number when asked
// or when there is no fraction, else up to two decimals in the shortest form ("5.4 kW").
std::string FormatPowerValue(bool isW, bool whole, bool kilo, double count, float perUnit,
                             const TLanguages& languages, const TFormatSettings& settings);

// The power of all parallel cabinets together, in kilo units as soon as one cabinet reaches 1000 VA or
// 1000 W, so both texts share the same scale.
void FormatNominalPower(const TUps& ups, std::string& vaText, std::string& wText, const TLanguages& languages,
                        const TFormatSettings& settings);

// "6 kVA", "1.50 kVA", "800 VA": two decimals whenever there is a fraction.
std::string FormatApparentPower(double va, const TLanguages& languages, const TFormatSettings& settings);

} // namespace kvx
