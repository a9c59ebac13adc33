#include "Currency.h"

#include "Rounding.h"

#include <cmath>
#include <limits>

namespace kvx {
namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

std::int64_t Saturate(__int128 value) {
    if (value > kMax) {
        return kMax;
    }
    if (value < kMin) {
        return kMin;
    }
    return static_cast<std::int64_t>(value);
}

} // namespace

Currency Currency::FromInt(std::int64_t units) {
    return FromRaw(Saturate(static_cast<__int128>(units) * Scale));
}

Currency Currency::FromDouble(double amount) {
    if (!std::isfinite(amount)) {
        return Currency();
    }
    // Round the amount itself to four decimals first, so that the half is judged on its decimal form.
    const double scaled = RoundTo(amount, 4) * Scale;
    return FromRaw(RoundToInt(scaled));
}

Currency Currency::FromSingle(float amount) {
    if (!std::isfinite(amount)) {
        return Currency();
    }
    return FromRaw(RoundToInt(RoundTo(amount, 4) * Scale));
}

Currency Currency::operator+(Currency other) const {
    return FromRaw(Saturate(static_cast<__int128>(raw_) + other.raw_));
}

Currency Currency::operator-(Currency other) const {
    return FromRaw(Saturate(static_cast<__int128>(raw_) - other.raw_));
}

Currency Currency::operator-() const {
    return FromRaw(Saturate(-static_cast<__int128>(raw_)));
}

Currency Currency::MultipliedBy(std::int64_t factor) const {
    return FromRaw(Saturate(static_cast<__int128>(raw_) * factor));
}

Currency Currency::operator*(double factor) const {
    if (!std::isfinite(factor)) {
        return Currency();
    }
    // Through the amount, so that a half is judged on the product's decimal form like any other amount.
    return FromDouble(ToDouble() * factor);
}

} // namespace kvx
