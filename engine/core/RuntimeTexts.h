#pragma once
// Runtimes and recharge times as the user reads them.

#include "base/FormatSettings.h"

#include <cstdint>
#include <string>

namespace kvx {

class TLanguages;

// Minutes alone, hours alone, or hours and minutes, with the language file's texts. For hours and minutes
// `form` picks one of two texts: the technical data and the chargers list use true, the preview false.
std::string FormatDuration(std::int32_t minutes, bool form, const TLanguages& languages,
                           const TFormatSettings& settings);

// A runtime figure with its markers: -2 reads "more than" the table's longest time, -1 "not computable",
// anything else as a duration.
std::string FormatRuntime(std::int32_t runtime, std::int32_t maxManaged, bool form,
                          const TLanguages& languages, const TFormatSettings& settings);

} // namespace kvx
