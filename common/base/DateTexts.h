#pragma once

#include "FormatSettings.h"

#include <string>
#include <string_view>

namespace kvx {

// True for eight digits of year, month and day that make a real calendar date.
bool IsValidDateText(std::string_view yyyymmdd);

// An eight-digit date text (year, month, day, as catalogue versions are written) in the user's short
// date format; an empty text when it is not a real calendar date.
std::string FormatDateText(std::string_view yyyymmdd, const TFormatSettings& settings);

} // namespace kvx
