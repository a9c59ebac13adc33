#pragma once
// Number texts as the product data and the dialogs write them.

#include "FormatSettings.h"

#include <string>
#include <string_view>

namespace kvx {

// Reads a decimal number written with "," or "." as decimal separator (blanks around it ignored, no
// thousands separators, no exponent). False when the text is not such a number.
bool TryTextToNumber(std::string_view text, double& value);
// The same, -1 when the text is unreadable.
double TextToNumber(std::string_view text);

// A value with a fraction is written with one decimal, any other as a whole number, with the user's
// decimal separator.
std::string NumberToText(double value, const TFormatSettings& settings);

// Minutes split into hours and minutes (truncating, as integer division does) and joined back.
struct THoursMinutes {
    int Hours = 0;
    int Minutes = 0;
};
THoursMinutes SplitMinutes(int minutes);
int JoinMinutes(int hours, int minutes);

} // namespace kvx
