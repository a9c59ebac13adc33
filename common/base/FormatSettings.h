#pragma once
// The user's number and date conventions. The core never guesses them: the UI edge fills this record from
// the system locale (see platform/LocaleSettings.h) and passes it to whatever formats texts. The defaults
// are a neutral, unambiguous form for tools and tests.

#include <string>

namespace kvx {

struct TFormatSettings {
    std::string DecimalSeparator = ".";
    std::string ThousandSeparator = ",";
    // Pattern letters: d, dd (day), M, MM (month), yy, yyyy (year); text in single quotes is literal,
    // any other character is copied.
    std::string ShortDateFormat = "yyyy-MM-dd";
};

} // namespace kvx
