#pragma once
// Small texts built from the language file.

#include "base/FormatSettings.h"
#include "lang/Languages.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace kvx {

// A product description that carries a "%s" gets the number filled in: rounded to four decimals and
// written in its shortest form with the user's decimal separator (1.5 gives "1.5", 3 gives "3"). A text
// without "%s" comes back unchanged.
std::string FormatTranslationValue(std::string_view text, float number, const TFormatSettings& settings);

// The unit text of a power unit code: 0 "%", 1 to 4 the texts of VA, kVA, W and kW in the current
// language, any other code an empty text.
std::string PowerUnitText(std::int32_t unitCode, const TLanguages& languages);

} // namespace kvx
