/*
 * Turns language-file texts into display texts: a number is filled into a description's "%s", and
 * a power unit code maps to a fixed symbol or a translated unit name.
 */
#include "TranslatedTexts.h"

#include "base/Currency.h"
#include "base/Format.h"

namespace kvx {

std::string FormatTranslationValue(std::string_view text, float number, const TFormatSettings& settings) {
    // A text without the placeholder is returned as it is, and no number is formatted.
    if (text.find("%s") == std::string_view::npos) {
        return std::string(text);
    }
    return FormatText(text, {ShortestCurrencyText(Currency::FromSingle(number), settings)}, settings);
}

std::string PowerUnitText(std::int32_t unitCode, const TLanguages& languages) {
    switch (unitCode) {
    case 0:
        return "%";
    case 1:
        return languages.GetTranslation("IDS_COMMON_05");
    case 2:
        return languages.GetTranslation("IDS_COMMON_06");
    case 3:
        return languages.GetTranslation("IDS_COMMON_07");
    case 4:
        return languages.GetTranslation("IDS_COMMON_08");
    default:
        return {};
    }
}

} // namespace kvx
