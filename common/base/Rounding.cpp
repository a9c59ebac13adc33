#include "Rounding.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace kvx {
namespace {

constexpr std::array<double, 5> kPowersOfTen{1.0, 10.0, 100.0, 1000.0, 10000.0};

// Beyond 2^52 a double has no fraction left to round.
constexpr double kNoFraction = 4503599627370496.0;

// A scaled value this close to a half may be a decimal half that the binary type cannot show exactly.
// The margin follows the precision of the type the value came from; a generous margin only sends more
// values down the exact (slower) decimal path.
template <typename T>
bool NearHalf(double scaled) {
    const double fraction = scaled - std::floor(scaled);
    const double margin = std::fabs(scaled) * std::numeric_limits<T>::epsilon() * 8 + 1e-12;
    return std::fabs(fraction - 0.5) <= margin;
}

// Rounds the decimal text of a value (shortest form, fixed notation) to `decimals` places with halves to
// even, and returns the scaled integer (value × 10^decimals).
template <typename T>
double RoundDecimalText(T value, int decimals) {
    char buffer[128];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    const std::string text(buffer, result.ptr);

    const bool negative = !text.empty() && text[0] == '-';
    const std::size_t start = negative ? 1 : 0;
    const std::size_t dot = text.find('.');
    const std::string whole = text.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    const std::string fraction = dot == std::string::npos ? std::string() : text.substr(dot + 1);

    std::string kept = whole;
    for (int i = 0; i < decimals; ++i) {
        kept += i < static_cast<int>(fraction.size()) ? fraction[i] : '0';
    }
    const std::string rest = static_cast<int>(fraction.size()) > decimals
                                 ? fraction.substr(static_cast<std::size_t>(decimals))
                                 : "";

    double scaled = 0.0;
    std::from_chars(kept.data(), kept.data() + kept.size(), scaled);

    bool up = false;
    if (!rest.empty()) {
        if (rest[0] > '5') {
            up = true;
        } else if (rest[0] == '5') {
            const bool exactHalf = rest.find_first_not_of('0', 1) == std::string::npos;
            const int lastKept = kept.empty() ? 0 : kept.back() - '0';
            up = !exactHalf || (lastKept % 2 == 1);
        }
    }
    if (up) {
        scaled += 1.0;
    }
    return negative ? -scaled : scaled;
}

template <typename T>
double RoundScaled(T value, int decimals) {
    const double scaled = static_cast<double>(value) * kPowersOfTen[static_cast<std::size_t>(decimals)];
    if (NearHalf<T>(scaled)) {
        return RoundDecimalText(value, decimals);
    }
    return std::nearbyint(scaled);
}

template <typename T>
std::int64_t RoundToIntImpl(T value) {
    if (!std::isfinite(value)) {
        return 0;
    }
    const double v = static_cast<double>(value);
    if (v >= 9.2233720368547758e18) {
        return std::numeric_limits<std::int64_t>::max();
    }
    if (v <= -9.2233720368547758e18) {
        return std::numeric_limits<std::int64_t>::min();
    }
    if (std::fabs(v) >= kNoFraction) {
        return static_cast<std::int64_t>(v);
    }
    return static_cast<std::int64_t>(RoundScaled(value, 0));
}

template <typename T>
double RoundToImpl(T value, int decimals) {
    if (decimals < 0) {
        decimals = 0;
    } else if (decimals > 4) {
        decimals = 4;
    }
    const double v = static_cast<double>(value);
    if (!std::isfinite(v) || std::fabs(v) * kPowersOfTen[static_cast<std::size_t>(decimals)] >= kNoFraction) {
        return v;
    }
    return RoundScaled(value, decimals) / kPowersOfTen[static_cast<std::size_t>(decimals)];
}

} // namespace

std::int64_t RoundToInt(double value) {
    return RoundToIntImpl(value);
}
std::int64_t RoundToInt(float value) {
    return RoundToIntImpl(value);
}
double RoundTo(double value, int decimals) {
    return RoundToImpl(value, decimals);
}
double RoundTo(float value, int decimals) {
    return RoundToImpl(value, decimals);
}

} // namespace kvx
