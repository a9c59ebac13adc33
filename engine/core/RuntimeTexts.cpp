/*
 * Formats minute counts and the runtime markers as text, using the language file's patterns and
 * the number format settings.
 */
#include "RuntimeTexts.h"

#include "base/Format.h"
#include "lang/Languages.h"

namespace kvx {

// For example, 45 gives the minutes text with 45, 120 gives the hours text with 2, and 135 gives
// the hours-and-minutes text with 2 and 15.
std::string FormatDuration(std::int32_t minutes, bool form, const TLanguages& languages,
                           const TFormatSettings& settings) {
    const std::int32_t hours = minutes / 60;
    const std::int32_t rest = minutes % 60;
    if (hours == 0) {
        return FormatText(languages.GetTranslation("IDS_COMMON_39"), {rest}, settings);
    }
    if (rest == 0) {
        return FormatText(languages.GetTranslation("IDS_COMMON_40"), {hours}, settings);
    }
    return FormatText(languages.GetTranslation(form ? "IDS_COMMON_47" : "IDS_COMMON_41"), {hours, rest},
                      settings);
}

std::string FormatRuntime(std::int32_t runtime, std::int32_t maxManaged, bool form,
                          const TLanguages& languages, const TFormatSettings& settings) {
    // The -2 marker shows the table's longest time as a duration inside its own text. The -1
    // marker has a fixed text, and any other value is formatted as a duration.
    if (runtime == -2) {
        return FormatText(languages.GetTranslation("IDS_RESULTS_12"),
                          {FormatDuration(maxManaged, form, languages, settings)}, settings);
    }
    if (runtime == -1) {
        return languages.GetTranslation("IDS_COMMON_27");
    }
    return FormatDuration(runtime, form, languages, settings);
}

} // namespace kvx
