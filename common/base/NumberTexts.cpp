/*
 * Reads decimal texts written with either separator, writes numbers with one decimal or none
 * through FormatText, and converts between minutes and hours.
 */
#include "NumberTexts.h"

#include "Format.h"
#include "TextUtils.h"

#include <charconv>
#include <cmath>

namespace kvx {

bool TryTextToNumber(std::string_view text, double& value) {
    std::string number = Trim(text);
    bool seenDigit = false;
    bool seenSeparator = false;
    for (std::size_t i = 0; i < number.size(); ++i) {
        char& c = number[i];
        if (c >= '0' && c <= '9') {
            seenDigit = true;
        } else if (c == ',' || c == '.') {
            if (seenSeparator) {
                return false;
            }
            seenSeparator = true;
            // Both separators become "." because std::from_chars only knows the dot, so "3,5"
            // reads as 3.5.
            c = '.';
        } else if (!((c == '-' || c == '+') && i == 0)) {
            return false;
        }
    }
    // A text holding only a sign or a separator has no digit and is rejected.
    if (!seenDigit) {
        return false;
    }
    const char* begin = number.data();
    if (*begin == '+') {
        ++begin;
    }
    double parsed = 0.0;
    const auto result = std::from_chars(begin, number.data() + number.size(), parsed);
    if (result.ec != std::errc() || result.ptr != number.data() + number.size()) {
        return false;
    }
    value = parsed;
    return true;
}

double TextToNumber(std::string_view text) {
    double value = -1.0;
    // -1 is both the failure value and a readable result, so "-1" and "abc" give the same number.
    return TryTextToNumber(text, value) ? value : -1.0;
}

std::string NumberToText(double value, const TFormatSettings& settings) {
    if (std::isfinite(value) && value != std::trunc(value)) {
        return FormatText("%.1f", {value}, settings);
    }
    return FormatText("%.0f", {value}, settings);
}

THoursMinutes SplitMinutes(int minutes) {
    // Integer division truncates toward zero: -90 gives -1 hours and -30 minutes.
    return THoursMinutes{minutes / 60, minutes % 60};
}

int JoinMinutes(int hours, int minutes) {
    return hours * 60 + minutes;
}

} // namespace kvx
