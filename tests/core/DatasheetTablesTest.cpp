#include "core/DatasheetTables.h"

#include <gtest/gtest.h>

using namespace kvx;

TEST(DatasheetTables, ParseTable) {
    struct Case {
        const char* text;
        TDatasheetData expected;
    };
    const Case cases[] = {
        {"5;120|10;80|20;50", {{5, 120}, {10, 80}, {20, 50}}},
        {" 5 ; 120 | 10;80 |", {{5, 120}, {10, 80}}},    // blanks, one empty piece at the end
        {"45;82,1|60;65.7", {{45, 82.1f}, {60, 65.7f}}}, // decimal comma reads like a point
        {"5;abc|x;7", {{5, -1}, {-1, 7}}},               // pieces that are not numbers read -1
        {"5|;3", {{5, -1}, {-1, 3}}},                    // missing pieces read -1
        {"5;1||10;2", {{5, 1}, {-1, -1}, {10, 2}}},      // only the last empty piece is dropped
        {"1;0.123456", {{1, 0.1235f}}},                  // four decimals
        {"1;1,234.5", {{1, -1}}},                        // thousands separators are not numbers
    };
    for (const Case& c : cases) {
        TDatasheetData pairs{{9, 9}};
        EXPECT_TRUE(ParseTable(c.text, pairs)) << c.text;
        EXPECT_EQ(pairs, c.expected) << c.text;
    }
    TDatasheetData pairs{{9, 9}};
    EXPECT_FALSE(ParseTable("", pairs));
    EXPECT_TRUE(pairs.empty());
    EXPECT_TRUE(ParseTable(" | ", pairs)); // only the last empty piece goes; the first is a row of -1
    EXPECT_EQ(pairs, (TDatasheetData{{-1, -1}}));
}

TEST(DatasheetTables, InterpolateByEitherColumn) {
    const TDatasheetData table{{5, 120}, {10, 80}, {20, 50}};
    struct Case {
        bool byFirst;
        float x;
        float expected;
    };
    const Case cases[] = {
        {true, 7.5f, 100}, {true, 5, 120},  {true, 20, 50},     {true, 4, -1},
        {true, 25, -2},    {true, 15, 65},  {false, 100, 7.5f}, {false, 120, 5},
        {false, 130, -1},  {false, 40, -2}, {false, 65, 15},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(InterpolateTable(table, c.byFirst, c.x), c.expected) << c.byFirst << " " << c.x;
    }
    EXPECT_EQ(InterpolateTable({}, true, 1), -2);
}
