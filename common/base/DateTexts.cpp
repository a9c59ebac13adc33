/*
 * Checks eight-digit year-month-day texts against the Gregorian calendar and writes valid ones in
 * the user's short date format. FormatDateText first runs IsValidDateText, then reads the same
 * three digit fields again. It walks the format in runs of equal letters: d, M and y runs become
 * day, month and year, quoted parts are copied literally, and anything else is copied as it is.
 * The helpers hold no state.
 */
#include "DateTexts.h"

#include <cstdio>

namespace kvx {
namespace {

bool IsLeapYear(int year) {
    // Gregorian rule: 2024 and 2000 are leap years, 1900 is not.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must be 1 to 12 to index the table; IsValidDateText checks this before it calls.
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

std::string Padded(int value, int width) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%0*d", width, value);
    return buffer;
}

// Takes count characters as decimal digits without checking them; callers have already made sure
// all eight are digits.
int Digits(std::string_view text, std::size_t pos, std::size_t count) {
    int value = 0;
    for (std::size_t i = pos; i < pos + count; ++i) {
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

std::size_t RunLength(std::string_view text, std::size_t pos) {
    std::size_t end = pos;
    while (end < text.size() && text[end] == text[pos]) {
        ++end;
    }
    return end - pos;
}

} // namespace

bool IsValidDateText(std::string_view text) {
    if (text.size() != 8) {
        return false;
    }
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    const int year = Digits(text, 0, 4);
    const int month = Digits(text, 4, 2);
    const int day = Digits(text, 6, 2);
    // For example, 20230229 fails because 2023 is not a leap year and February has 28 days; a year
    // of 0000 is refused.
    return year >= 1 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
}

std::string FormatDateText(std::string_view text, const TFormatSettings& settings) {
    if (!IsValidDateText(text)) {
        return {};
    }
    const int year = Digits(text, 0, 4);
    const int month = Digits(text, 4, 2);
    const int day = Digits(text, 6, 2);

    const std::string_view format = settings.ShortDateFormat;
    std::string result;
    for (std::size_t pos = 0; pos < format.size();) {
        const char c = format[pos];
        if (c == '\'') {
            // '' gives a single quote, 'text' gives text, and a quote with no closing quote takes
            // the rest of the format as literal text.
            const std::size_t close = format.find('\'', pos + 1);
            if (close == pos + 1) {
                result += '\''; // '' is a quote
            } else {
                result += format.substr(pos + 1,
                                        (close == std::string_view::npos ? format.size() : close) - pos - 1);
            }
            pos = close == std::string_view::npos ? format.size() : close + 1;
            continue;
        }
        const std::size_t run = RunLength(format, pos);
        if (c == 'd') {
            // A single d gives the day unpadded; a run of two or more gives two digits, so "ddd"
            // still gives the day number.
            result += run >= 2 ? Padded(day, 2) : std::to_string(day);
        } else if (c == 'M') {
            result += run >= 2 ? Padded(month, 2) : std::to_string(month);
        } else if (c == 'y') {
            // One or two y give the last two digits (2024 gives "24"); three or more give four
            // digits.
            result += run >= 3 ? Padded(year, 4) : Padded(year % 100, 2);
        } else {
            // Any other character is copied as its whole run.
            result += format.substr(pos, run);
        }
        pos += run;
    }
    return result;
}

} // namespace kvx
