#pragma once
// Money: a 64-bit fixed-point amount with four decimals (stored value = amount × 10000).
//
// Every operation that produces a Currency rounds to four decimals (halves to even) and saturates at the
// ends of the 64-bit range instead of wrapping, so a sum built term by term is rounded after each
// addition and a corrupt price cannot flip a total's sign.

#include <compare>
#include <concepts>
#include <cstdint>

namespace kvx {

class Currency {
public:
    static constexpr std::int64_t Scale = 10000;

    constexpr Currency() = default;

    static constexpr Currency FromRaw(std::int64_t raw) {
        Currency c;
        c.raw_ = raw;
        return c;
    }
    static Currency FromInt(std::int64_t units);
    // Non-finite values give 0; values beyond the range saturate.
    static Currency FromDouble(double amount);
    // Reference prices and other Singles: a half is judged on the float's own decimal form.
    static Currency FromSingle(float amount);

    constexpr std::int64_t Raw() const { return raw_; }
    double ToDouble() const { return static_cast<double>(raw_) / Scale; }

    Currency operator+(Currency other) const;
    Currency operator-(Currency other) const;
    Currency operator-() const;
    Currency& operator+=(Currency other) { return *this = *this + other; }
    Currency& operator-=(Currency other) { return *this = *this - other; }

    // quantity × unit price: exact for integers, rounded to four decimals for fractions.
    template <std::integral Integer>
    Currency operator*(Integer factor) const {
        return MultipliedBy(static_cast<std::int64_t>(factor));
    }
    Currency operator*(double factor) const;

    constexpr auto operator<=>(const Currency&) const = default;

private:
    Currency MultipliedBy(std::int64_t factor) const;

    std::int64_t raw_ = 0;
};

} // namespace kvx
