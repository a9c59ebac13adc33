#pragma once
// The arithmetic rules of the selection engine, in one place: powers, capacities and prices are kept as
// Singles (float); products and quotients are computed in double and stored as Single where a Single is
// kept; rounding goes to the nearest integer with halves to the even neighbour; a ceiling is taken of the
// Single quotient; comparisons of rounded powers are made on 64-bit integers.

#include "base/Rounding.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace kvx {

// A value computed in higher precision, kept as a Single.
inline float AsSingle(double value) {
    return static_cast<float>(value);
}

// Nearest integer, halves to even.
inline std::int64_t Round(double value) {
    return RoundToInt(value);
}

// The ceiling of a quotient taken as a Single (the quotient is stored first, then rounded up).
inline std::int64_t CeilingOfSingle(double quotient) {
    const float single = AsSingle(quotient);
    if (!std::isfinite(single)) {
        return single > 0 ? std::numeric_limits<std::int32_t>::max()
                          : std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int64_t>(std::ceil(single));
}

// The integral part, towards zero.
inline std::int64_t Truncate(double value) {
    if (!std::isfinite(value)) {
        return 0;
    }
    return static_cast<std::int64_t>(std::trunc(value));
}

// A sum of rounded figures, held at the ends of the 64-bit range instead of overflowing: a term that
// saturated (an absurd margin, or a module power of damaged data) keeps the sum at its end.
inline std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) {
        return a < 0 ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
    }
    return sum;
}

// A product of a rounded figure and a count, held at the ends of the 64-bit range like SaturatingAdd.
inline std::int64_t SaturatingMultiply(std::int64_t a, std::int64_t b) {
    std::int64_t product = 0;
    if (__builtin_mul_overflow(a, b, &product)) {
        return (a < 0) != (b < 0) ? std::numeric_limits<std::int64_t>::min()
                                  : std::numeric_limits<std::int64_t>::max();
    }
    return product;
}

// Clamps a 64-bit count into the 32-bit Integer of the records.
inline std::int32_t ToInteger(std::int64_t value) {
    if (value > std::numeric_limits<std::int32_t>::max()) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (value < std::numeric_limits<std::int32_t>::min()) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(value);
}

} // namespace kvx
