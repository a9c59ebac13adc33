#include "core/PowerSizing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

using namespace kvx;

namespace {

constexpr std::int64_t kMost = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kLeast = std::numeric_limits<std::int64_t>::min();
constexpr std::int32_t kHugeMargin = std::numeric_limits<std::int32_t>::max();
constexpr float kHugePower = 0x1p40f; // about 1.1e12 W, exact as a float

// The request plus its margin, each rounded; figures beyond any product (a parameters file can ask for
// them) end at the 64-bit range instead of overflowing.
TEST(PowerSizing, RequiredPowerIsTheRequestPlusTheMargin) {
    struct Case {
        const char* what;
        float power;
        std::int32_t units, margin;
        std::int64_t expected;
    };
    const Case cases[] = {
        {"2500 W", 2500, 3, 0, 2500},
        {"with 50 %", 2500, 3, 50, 3750},
        {"each term rounded by itself", 2.5f, 3, 50, 1 + 2}, // 1.25 -> 1, 2.5 -> 2
        {"10 kVA at the module's 0.9", 10, 2, 0, 9000},
        {"a huge margin on a huge power", kHugePower, 3, kHugeMargin, kMost},
        {"a huge margin on a negative power", -kHugePower, 3, kHugeMargin, kLeast},
        {"a huge negative margin", kHugePower, 3, -kHugeMargin - 1, kLeast + (std::int64_t{1} << 40)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TSearchParameters parameters;
        parameters.PowerRequested = {c.power, c.units, true};
        parameters.FreePowerMargin.Value = c.margin;
        EXPECT_EQ(RequiredPower(parameters, 1000.0f, 900.0f), c.expected);
    }
}

} // namespace
