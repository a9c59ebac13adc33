#pragma once
// Fills the placeholders of a text from the language file with values, in order.
//
// Placeholders: %s (text), %d (whole number), %% (a percent sign), %.Nf and %f (fixed, N decimals,
// 2 by default), %.Nn and %n (like f, with thousands separators). An optional "-" and a width may stand
// between "%" and the letter ("%-8s", "%5d"). Numbers are rounded half to even and written with the
// user's separators.
//
// Language files are outside input, so a text may hold more or fewer placeholders than there are
// values: a placeholder without a value is left as written, values without a placeholder are ignored, an
// unknown placeholder is copied and consumes nothing. A value of the "wrong" kind is converted
// (a number for %s is written as text, a text for %d is inserted as it is).

#include "Currency.h"
#include "FormatSettings.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace kvx {

class FormatArg {
public:
    FormatArg(const char* text) : value_(std::string(text ? text : "")) {}
    FormatArg(std::string_view text) : value_(std::string(text)) {}
    FormatArg(const std::string& text) : value_(text) {}
    FormatArg(int value) : value_(static_cast<std::int64_t>(value)) {}
    FormatArg(long value) : value_(static_cast<std::int64_t>(value)) {}
    FormatArg(long long value) : value_(static_cast<std::int64_t>(value)) {}
    FormatArg(unsigned value) : value_(static_cast<std::int64_t>(value)) {}
    FormatArg(float value) : value_(FloatValue{value}) {}
    FormatArg(double value) : value_(value) {}
    FormatArg(Currency value) : value_(value.ToDouble()) {}

    // Floats keep their own type so that rounding judges halves on the float's decimal form.
    struct FloatValue {
        float Value;
    };
    using Value = std::variant<std::string, std::int64_t, double, FloatValue>;
    const Value& Get() const { return value_; }

private:
    Value value_;
};

std::string FormatText(std::string_view pattern, std::initializer_list<FormatArg> args,
                       const TFormatSettings& settings = TFormatSettings());

// A number with `decimals` decimals (0 to 4 rounded half to even), with or without thousands separators.
std::string FormatFixed(double value, int decimals, bool thousands, const TFormatSettings& settings);
std::string FormatFixed(float value, int decimals, bool thousands, const TFormatSettings& settings);

// An amount in its shortest form: no trailing zeros, no decimal separator for whole amounts.
std::string ShortestCurrencyText(Currency amount, const TFormatSettings& settings);

} // namespace kvx
