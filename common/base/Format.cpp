/*
 * Turns numbers and money into text with the user's separators, and fills printf-like patterns.
 * FormatText walks the pattern and parses each %[-][width][.precision]letter placeholder. For each
 * one it takes the next argument: %s gives the shortest text, %d rounds to a whole number, %f
 * gives fixed decimals and %n gives fixed decimals with thousands separators. Pad then widens the
 * result to the width, counted in UTF-8 characters. Fixed output is rounded by RoundTo for up to
 * four decimals, written by to_chars in WriteFixed, and then given the user's separators. A string
 * argument passes through unchanged for every letter.
 */
#include "Format.h"

#include "Rounding.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace kvx {
namespace {

// With at most 18 decimals, the fixed form of the largest double (about 309 whole digits) still
// fits WriteFixed's 400-character buffer.
constexpr int kMaxDecimals = 18;

// Writes an already rounded value in fixed notation and swaps in the user's separators.
std::string WriteFixed(double value, int decimals, bool thousands, const TFormatSettings& settings) {
    if (!std::isfinite(value)) {
        // Non-finite values get fixed words, with no separators.
        return std::isnan(value) ? "NAN" : (value < 0 ? "-INF" : "INF");
    }
    char buffer[400];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    std::string text(buffer, result.ptr);

    bool negative = !text.empty() && text[0] == '-';
    std::string digits = negative ? text.substr(1) : text;
    const std::size_t dot = digits.find('.');
    std::string whole = digits.substr(0, dot);
    const std::string fraction = dot == std::string::npos ? std::string() : digits.substr(dot + 1);
    // A negative value that rounds to all zeros, such as -0.001 with two decimals, would otherwise
    // print as "-0.00", so the sign is dropped.
    if (negative && whole.find_first_not_of('0') == std::string::npos &&
        fraction.find_first_not_of('0') == std::string::npos) {
        negative = false; // no "-0.00"
    }

    if (thousands && whole.size() > 3) {
        std::string grouped;
        // The first group takes the leftover digits: "1234567" has a first group of 1, which gives
        // 1,234,567 when the separator is a comma.
        const std::size_t lead = whole.size() % 3 == 0 ? 3 : whole.size() % 3;
        grouped = whole.substr(0, lead);
        for (std::size_t i = lead; i < whole.size(); i += 3) {
            grouped += settings.ThousandSeparator;
            grouped += whole.substr(i, 3);
        }
        whole = std::move(grouped);
    }
    std::string out = negative ? "-" : "";
    out += whole;
    if (!fraction.empty()) {
        out += settings.DecimalSeparator;
        out += fraction;
    }
    return out;
}

template <typename T>
std::string FormatFixedImpl(T value, int decimals, bool thousands, const TFormatSettings& settings) {
    if (decimals < 0) {
        decimals = 0;
    }
    if (decimals > kMaxDecimals) {
        decimals = kMaxDecimals;
    }
    // Up to four decimals, the value is rounded by RoundTo before writing; beyond that, to_chars
    // does the rounding to the requested decimals.
    const double rounded = decimals <= 4 ? RoundTo(value, decimals) : static_cast<double>(value);
    return WriteFixed(rounded, decimals, thousands, settings);
}

template <typename T>
std::string ShortestText(T value, const TFormatSettings& settings) {
    char buffer[64];
    // The shortest text that reads back as the same value, which may use exponent notation; only
    // the decimal point is replaced.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, result.ptr);
    const std::size_t dot = text.find('.');
    if (dot != std::string::npos) {
        text.replace(dot, 1, settings.DecimalSeparator);
    }
    return text;
}

std::string RenderText(const FormatArg& arg, const TFormatSettings& settings) {
    const auto& v = arg.Get();
    if (const auto* s = std::get_if<std::string>(&v)) {
        return *s;
    }
    if (const auto* i = std::get_if<std::int64_t>(&v)) {
        return std::to_string(*i);
    }
    if (const auto* f = std::get_if<FormatArg::FloatValue>(&v)) {
        return ShortestText(f->Value, settings);
    }
    return ShortestText(std::get<double>(v), settings);
}

std::string RenderWhole(const FormatArg& arg) {
    const auto& v = arg.Get();
    if (const auto* s = std::get_if<std::string>(&v)) {
        return *s;
    }
    if (const auto* i = std::get_if<std::int64_t>(&v)) {
        return std::to_string(*i);
    }
    if (const auto* f = std::get_if<FormatArg::FloatValue>(&v)) {
        // Floats and doubles are rounded to the nearest whole number by RoundToInt before they are
        // written.
        return std::to_string(RoundToInt(f->Value));
    }
    return std::to_string(RoundToInt(std::get<double>(v)));
}

std::string RenderFixed(const FormatArg& arg, int decimals, bool thousands, const TFormatSettings& settings) {
    const auto& v = arg.Get();
    if (const auto* s = std::get_if<std::string>(&v)) {
        return *s;
    }
    if (const auto* i = std::get_if<std::int64_t>(&v)) {
        return FormatFixedImpl(static_cast<double>(*i), decimals, thousands, settings);
    }
    if (const auto* f = std::get_if<FormatArg::FloatValue>(&v)) {
        return FormatFixedImpl(f->Value, decimals, thousands, settings);
    }
    return FormatFixedImpl(std::get<double>(v), decimals, thousands, settings);
}

std::string Pad(std::string text, std::size_t width, bool left) {
    // Width counts characters, not UTF-8 bytes.
    std::size_t length = 0;
    for (unsigned char c : text) {
        // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so "é", which takes
        // two bytes, counts as one character.
        length += (c & 0xC0) != 0x80 ? 1 : 0;
    }
    if (length >= width) {
        return text;
    }
    const std::string fill(width - length, ' ');
    // Left alignment (the '-' flag) puts the text first and the spaces after it.
    return left ? text + fill : fill + text;
}

} // namespace

std::string FormatFixed(double value, int decimals, bool thousands, const TFormatSettings& settings) {
    return FormatFixedImpl(value, decimals, thousands, settings);
}

std::string FormatFixed(float value, int decimals, bool thousands, const TFormatSettings& settings) {
    return FormatFixedImpl(value, decimals, thousands, settings);
}

std::string ShortestCurrencyText(Currency amount, const TFormatSettings& settings) {
    const std::int64_t raw = amount.Raw();
    // Magnitude in unsigned arithmetic: the most negative raw value has no positive counterpart.
    const std::uint64_t magnitude =
        raw < 0 ? 0 - static_cast<std::uint64_t>(raw) : static_cast<std::uint64_t>(raw);
    std::string text = raw < 0 ? "-" : "";
    text += std::to_string(magnitude / Currency::Scale);
    // Adding Scale keeps the leading zeros: a remainder of 50 becomes "10050" and then "0050", and
    // trimming gives "005". For example, raw 12500 gives "1" and "25", so the text is "1.25".
    std::string fraction = std::to_string(magnitude % Currency::Scale + Currency::Scale).substr(1);
    while (!fraction.empty() && fraction.back() == '0') {
        fraction.pop_back();
    }
    if (!fraction.empty()) {
        text += settings.DecimalSeparator;
        text += fraction;
    }
    return text;
}

std::string FormatText(std::string_view pattern, std::initializer_list<FormatArg> args,
                       const TFormatSettings& settings) {
    std::string out;
    out.reserve(pattern.size() + 16);
    auto next = args.begin();

    for (std::size_t pos = 0; pos < pattern.size();) {
        const char c = pattern[pos];
        if (c != '%') {
            out += c;
            ++pos;
            continue;
        }
        // Parse %[-][width][.precision]letter.
        std::size_t p = pos + 1;
        // "%%" writes a single percent sign.
        if (p < pattern.size() && pattern[p] == '%') {
            out += '%';
            pos = p + 1;
            continue;
        }
        bool left = false;
        if (p < pattern.size() && pattern[p] == '-') {
            left = true;
            ++p;
        }
        std::size_t width = 0;
        // Digits stop being taken once the width reaches 1000; any digits left over become the
        // letter, which is then unknown, so the placeholder is copied as written.
        while (p < pattern.size() && pattern[p] >= '0' && pattern[p] <= '9' && width < 1000) {
            width = width * 10 + static_cast<std::size_t>(pattern[p] - '0');
            ++p;
        }
        int precision = -1;
        if (p < pattern.size() && pattern[p] == '.') {
            ++p;
            precision = 0;
            while (p < pattern.size() && pattern[p] >= '0' && pattern[p] <= '9' && precision < 1000) {
                precision = precision * 10 + (pattern[p] - '0');
                ++p;
            }
        }
        const char letter = p < pattern.size() ? pattern[p] : '\0';
        const bool known = letter == 's' || letter == 'd' || letter == 'f' || letter == 'n';
        // For example, "%q", or "%d" with no argument left, stays in the output as it is.
        if (!known || next == args.end()) {
            // Unknown or unfilled: copy the placeholder as written.
            const std::size_t end = known ? p + 1 : p;
            out.append(pattern.substr(pos, end - pos));
            // An unknown letter is not copied here but on the next pass as plain text; stepping at
            // least one position ensures that a lone "%" at the end still moves on.
            pos = end > pos + 1 ? end : pos + 1;
            continue;
        }
        std::string piece;
        switch (letter) {
        case 's':
            piece = RenderText(*next, settings);
            break;
        case 'd':
            piece = RenderWhole(*next);
            break;
        default:
            // The default precision is two, so "%f" of 3.14159 gives "3.14"; only "%n" groups
            // thousands.
            piece = RenderFixed(*next, precision < 0 ? 2 : precision, letter == 'n', settings);
            break;
        }
        // Each filled placeholder uses one argument, in order; arguments left over are ignored.
        ++next;
        out += Pad(std::move(piece), width, left);
        pos = p + 1;
    }
    return out;
}

} // namespace kvx
