/*
 * Pins down the rounding rules: RoundToInt and RoundTo send exact halves to the even neighbour,
 * and RoundTo judges a half on the decimal form the value reads as. Currency holds amounts as
 * integer ten-thousandths, so sums stay exact and saturate at the int64 limits instead of
 * wrapping. Each table row is traced with its input in the failure message.
 */
#include "base/Currency.h"
#include "base/Rounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace kvx;

TEST(RoundToInt, HalvesGoToTheEvenNeighbour) {
    struct Case {
        double value;
        std::int64_t expected;
    };
    // Halves of either sign go to the even integer, so 2.5 gives 2 and -1.5 gives -2; values even
    // slightly off a half round normally. 0.49999999999999994, the largest double below 0.5, must
    // give 0, whereas adding 0.5 and flooring would give 1.
    const Case cases[] = {{0.5, 0},
                          {1.5, 2},
                          {2.5, 2},
                          {3.5, 4},
                          {-0.5, 0},
                          {-1.5, -2},
                          {-2.5, -2},
                          {2.4999, 2},
                          {2.5001, 3},
                          {1e6 + 0.5, 1000000},
                          {0.49999999999999994, 0},
                          {-7.6, -8},
                          {123.0, 123}};
    for (const Case& c : cases) {
        EXPECT_EQ(RoundToInt(c.value), c.expected) << c.value;
    }
    // The float overload follows the same rule.
    EXPECT_EQ(RoundToInt(2.5f), 2);
    EXPECT_EQ(RoundToInt(3.5f), 4);
}

TEST(RoundToInt, NonFiniteAndHugeValuesDoNotOverflow) {
    // NaN and infinity give 0, and finite values beyond the int64 range clamp to its limits; 1e17
    // lies inside the range and is exact as a double, so it comes back unchanged.
    EXPECT_EQ(RoundToInt(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(RoundToInt(std::numeric_limits<double>::infinity()), 0);
    EXPECT_EQ(RoundToInt(1e300), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(RoundToInt(-1e300), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(RoundToInt(1e17), 100000000000000000LL);
}

TEST(RoundTo, JudgesHalvesOnTheDecimalFormTheUserSees) {
    struct Case {
        double value;
        int decimals;
        double expected;
    };
    // Further rows: 12.34565 to four places stays 12.3456 since 6 is even, 99.95 to one place
    // carries up to 100.0, and with no decimals 2.5 behaves like RoundToInt.
    const Case cases[] = {
        {2.675, 2, 2.68}, // the double lies just below 2.675, yet it reads as a half: 7 is odd, so up
        {2.665, 2, 2.66}, // a half with an even neighbour stays
        {0.125, 2, 0.12}, {0.135, 2, 0.14},    {-2.675, 2, -2.68},     {1.25, 1, 1.2},
        {1.35, 1, 1.4},   {1.2500001, 1, 1.3}, {12.34565, 4, 12.3456}, {12.34575, 4, 12.3458},
        {0.05, 1, 0.0},   {99.95, 1, 100.0},   {1.44, 1, 1.4},         {1.46, 1, 1.5},
        {7.0, 2, 7.0},    {2.5, 0, 2.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RoundTo(c.value, c.decimals), c.expected) << c.value << " to " << c.decimals;
    }
}

TEST(RoundTo, FloatsAreJudgedOnTheirOwnDecimalForm) {
    // As a double, 2.675f is 2.67499995...; the user typed 2.675.
    EXPECT_EQ(RoundTo(2.675f, 2), 2.68);
    // 0.15f reads as 0.15 and goes up to 0.2 since 1 is odd, while 0.25f is exact and stays at 0.2
    // since 2 is even. 1e30 and NaN come back unchanged.
    EXPECT_EQ(RoundTo(0.15f, 1), 0.2);
    EXPECT_EQ(RoundTo(0.25f, 1), 0.2);
    EXPECT_EQ(RoundTo(1e30, 2), 1e30);
    EXPECT_TRUE(std::isnan(RoundTo(std::numeric_limits<double>::quiet_NaN(), 2)));
}

TEST(Currency, ConvertsWithHalfToEvenAtFourDecimals) {
    // FromDouble scales by 10000 and rounds halves to even: 1.23456 becomes 12345.6 units and
    // rounds to 12346. -0.00005 is half a unit beside the even 0 and gives 0, and NaN and infinity
    // give 0.
    EXPECT_EQ(Currency::FromDouble(1.23456).Raw(), 12346);
    EXPECT_EQ(Currency::FromDouble(1.23455).Raw(), 12346); // half, 5 is odd: up
    EXPECT_EQ(Currency::FromDouble(1.23445).Raw(), 12344); // half, 4 is even: stays
    EXPECT_EQ(Currency::FromDouble(-0.00005).Raw(), 0);
    EXPECT_EQ(Currency::FromDouble(0.1f).Raw(), 1000);
    EXPECT_EQ(Currency::FromSingle(2.00015f).Raw(), 20002); // the float is just below; it reads as a half
    EXPECT_EQ(Currency::FromSingle(19.99f).Raw(), 199900);
    EXPECT_EQ(Currency::FromSingle(std::numeric_limits<float>::infinity()).Raw(), 0);
    EXPECT_EQ(Currency::FromInt(12).Raw(), 120000);
    EXPECT_EQ(Currency::FromDouble(std::numeric_limits<double>::quiet_NaN()).Raw(), 0);
    EXPECT_DOUBLE_EQ(Currency::FromRaw(12345).ToDouble(), 1.2345);
}

TEST(Currency, SumsAreExactWhereDoublesDrift) {
    // 0.1 added ten times as doubles is not 1; as money it must be.
    Currency sum;
    double drift = 0.0;
    for (int i = 0; i < 10; ++i) {
        sum += Currency::FromDouble(0.1);
        drift += 0.1;
    }
    EXPECT_NE(drift, 1.0);
    EXPECT_EQ(sum, Currency::FromInt(1));

    // Quantity × unit price, summed line by line and rounded at each addition.
    const Currency total = Currency::FromDouble(19.99) * 3 + Currency::FromDouble(0.3333) * 3 +
                           Currency::FromDouble(1234.5678) * std::int64_t{1};
    // 19.99 × 3 gives 599700 units, 0.3333 × 3 gives 9999 and 1234.5678 × 1 gives 12345678. The
    // total is their exact sum, so multiplying by an integer adds no rounding.
    EXPECT_EQ(total.Raw(), 599700 + 9999 + 12345678);
    EXPECT_EQ((Currency::FromInt(1) * 0.00005).Raw(), 0); // half a unit, 0 is even: stays
    EXPECT_EQ((Currency::FromInt(1) * 0.00015).Raw(), 2); // one and a half units: up to 2
    // Multiplying by a double rounds the product to a whole unit, halves to even. Differences may
    // be negative: 2.0 − 2.5 is -5000 units.
    EXPECT_EQ((Currency::FromDouble(10.0) * 0.33335).Raw(), 33335);
    EXPECT_EQ((Currency::FromDouble(2.0) - Currency::FromDouble(2.5)).Raw(), -5000);
}

TEST(Currency, SaturatesInsteadOfWrapping) {
    // Sums and products that would leave the int64 range stick at the limit. Negating the minimum,
    // which has no positive counterpart in int64, gives the maximum, and FromDouble clamps huge
    // inputs the same way.
    const Currency max = Currency::FromRaw(std::numeric_limits<std::int64_t>::max());
    const Currency min = Currency::FromRaw(std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(max + Currency::FromInt(1), max);
    EXPECT_EQ(min - Currency::FromInt(1), min);
    EXPECT_EQ(max * std::int64_t{3}, max);
    EXPECT_EQ(-min, max);
    EXPECT_EQ(Currency::FromDouble(1e300), max);
    EXPECT_EQ(Currency::FromDouble(-1e300), min);
}
