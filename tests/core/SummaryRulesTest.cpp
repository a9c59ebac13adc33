/*
 * Checks two summary rules: the components total sums quantity times unit price, and the list
 * height gives each line its row plus a gap over a fixed base.
 */
#include "core/SummaryRules.h"

#include <gtest/gtest.h>

using namespace kvx;

namespace {

TComponentsData Line(std::int32_t quantity, std::int64_t rawPrice) {
    TComponentsData line;
    line.Quantity = quantity;
    line.Price = Currency::FromRaw(rawPrice);
    return line;
}

TEST(SummaryRulesTest, TotalIsQuantityTimesUnitPriceOverTheLines) {
    EXPECT_EQ(ComponentsTotal({}), Currency());
    // 2 × 1250.5 + 3 × 0.0001 + 0 × 99
    EXPECT_EQ(ComponentsTotal({Line(2, 12505000), Line(3, 1), Line(0, 990000)}), Currency::FromRaw(25010003));
}

TEST(SummaryRulesTest, ListHeightGrowsByARowAndItsGapPerLine) {
    // With rows of 16 each line takes 18 on a base of 4: one line gives 22.
    EXPECT_EQ(SummaryListHeight(0, 16), 4);
    EXPECT_EQ(SummaryListHeight(1, 16), 22);
    EXPECT_EQ(SummaryListHeight(7, 16), 7 * 18 + 4);
}

} // namespace
