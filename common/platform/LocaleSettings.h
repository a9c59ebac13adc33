#pragma once

#include "base/FormatSettings.h"

namespace kvx {

// The user's separators and short date format, from the system locale.
TFormatSettings FormatSettingsFromSystemLocale();

} // namespace kvx
