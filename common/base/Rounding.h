#pragma once
// Rounding to the nearest value with halves going to the even neighbour.
//
// Whether a value is a half is judged on its shortest decimal form (the text a user would read), not on
// the binary fraction behind it: 2.675 is a half at two decimals even though the nearest double lies just
// below it. Floats are judged on their own shortest form, so 0.125f and 2.675f round as written.

#include <cstdint>

namespace kvx {

// Nearest integer, halves to even. Non-finite values give 0; values beyond the 64-bit range saturate.
std::int64_t RoundToInt(double value);
std::int64_t RoundToInt(float value);

// Nearest value with `decimals` decimals (0 to 4), halves to even. Values too large to carry a fraction
// and non-finite values come back unchanged.
double RoundTo(double value, int decimals);
double RoundTo(float value, int decimals);

} // namespace kvx
