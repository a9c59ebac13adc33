/*
 * Checks the text helpers the program formats and parses with: the printf-like FormatText with
 * locale separators, tolerant number reading, hours and minutes, short-date display, caption and
 * list helpers, file-name cleaning, boolean parsing and item-id lists. Italian() builds settings
 * with a comma decimal, a dot thousands separator and a day-first date. Its output therefore
 * differs visibly from the defaults, which the expectations show use a dot decimal and comma
 * thousands. Each test stands alone.
 */
#include "base/DateTexts.h"
#include "base/Format.h"
#include "base/ItemIds.h"
#include "base/NumberTexts.h"
#include "base/TextUtils.h"

#include <gtest/gtest.h>

using namespace kvx;

namespace {

TFormatSettings Italian() {
    TFormatSettings s;
    s.DecimalSeparator = ",";
    s.ThousandSeparator = ".";
    s.ShortDateFormat = "dd/MM/yyyy";
    return s;
}

} // namespace

TEST(FormatText, FillsPlaceholdersInOrder) {
    const TFormatSettings it = Italian();
    // Placeholders take the values in order, and %% gives one percent sign. %f rounds halves to
    // even, so 12.25 shows as 12,2 and 2.675 as 2.68. %n adds thousands separators and shows two
    // decimals when none are given, so 1000.0 gives 1,000.00; -0.001 rounds to a plain 0.00.
    EXPECT_EQ(FormatText("%s of %d kB (%d%%)", {"Data.kv4", 512, 50}), "Data.kv4 of 512 kB (50%)");
    EXPECT_EQ(FormatText("%.1f min", {12.25}, it), "12,2 min");
    EXPECT_EQ(FormatText("%.2f", {2.675}), "2.68");
    EXPECT_EQ(FormatText("%.2n", {1234567.891}, it), "1.234.567,89");
    EXPECT_EQ(FormatText("%.0n|%.3n|%n", {999.5, -1234.5, 1000.0}), "1,000|-1,234.500|1,000.00");
    EXPECT_EQ(FormatText("%.2f", {-0.001}), "0.00");
    // A width pads on the left, and a minus pads on the right. %s shows a number with the
    // settings' separators, %d shows 2.5 as 2, and a Currency counts as a number, 3.25 shown to
    // one decimal as 3.2.
    EXPECT_EQ(FormatText("[%5d][%-4s]", {42, "ab"}), "[   42][ab  ]");
    EXPECT_EQ(FormatText("%s", {1.5f}, it), "1,5");
    EXPECT_EQ(FormatText("%d kVA", {2.5}), "2 kVA");
    EXPECT_EQ(FormatText("%.1f", {Currency::FromDouble(3.25)}), "3.2");
}

TEST(FormatText, NeverReadsPastItsValues) {
    // Too few values: the unfilled placeholders stay as written.
    EXPECT_EQ(FormatText("%s and %s, %d%% of %.2f", {"one"}), "one and %s, %d% of %.2f");
    EXPECT_EQ(FormatText("%s", {}), "%s");
    // Too many: the extra ones are ignored.
    EXPECT_EQ(FormatText("only %s", {"a", "b", 3}), "only a");
    EXPECT_EQ(FormatText("no placeholder", {1, 2}), "no placeholder");
    // Unknown or cut-off placeholders are copied and consume nothing.
    EXPECT_EQ(FormatText("%x %s %", {"v"}), "%x v %");
    EXPECT_EQ(FormatText("100%", {}), "100%");
    EXPECT_EQ(FormatText("%.", {1}), "%.");
    // A value of another kind is converted rather than misread.
    EXPECT_EQ(FormatText("%d/%.1f", {"n/a", "x"}), "n/a/x");
    EXPECT_EQ(FormatText("%s", {std::int64_t{-7}}), "-7");
}

TEST(NumberTexts, ReadWithEitherSeparator) {
    struct Case {
        const char* text;
        double expected;
    };
    // A dot or a comma may be the decimal separator, but only one separator may appear, so grouped
    // text such as 1,234.5 is refused. Exponents, a lone sign, letters and empty text are refused
    // as well, and every refusal returns -1.
    const Case cases[] = {{"12.5", 12.5},    {"12,5", 12.5}, {" 7 ", 7.0},  {"-0,25", -0.25},
                          {"+3", 3.0},       {"", -1.0},     {"abc", -1.0}, {"1.2.3", -1.0},
                          {"1,234.5", -1.0}, {"1e3", -1.0},  {"-", -1.0},   {".5", 0.5}};
    for (const Case& c : cases) {
        EXPECT_EQ(TextToNumber(c.text), c.expected) << c.text;
    }
}

TEST(NumberTexts, WriteOneDecimalOnlyWithAFraction) {
    const TFormatSettings it = Italian();
    // A decimal is shown only when the value rounded to one place has a fraction. 12.25 becomes
    // 12,2 by half to even, and 0.35 reads as a half and goes up to 0.4.
    EXPECT_EQ(NumberToText(12.0, it), "12");
    EXPECT_EQ(NumberToText(12.25, it), "12,2");
    EXPECT_EQ(NumberToText(0.35, TFormatSettings()), "0.4");
    EXPECT_EQ(NumberToText(-3.0, it), "-3");
}

TEST(NumberTexts, MinutesSplitAndJoin) {
    // 135 minutes splits into 2 hours and 15 minutes. The loop checks that split then join returns
    // the start, up to 1439, the last minute of a day.
    EXPECT_EQ(SplitMinutes(135).Hours, 2);
    EXPECT_EQ(SplitMinutes(135).Minutes, 15);
    EXPECT_EQ(SplitMinutes(59).Hours, 0);
    EXPECT_EQ(JoinMinutes(2, 15), 135);
    for (int m : {0, 1, 60, 61, 1439}) {
        EXPECT_EQ(JoinMinutes(SplitMinutes(m).Hours, SplitMinutes(m).Minutes), m);
    }
}

TEST(DateTexts, ShownInTheUsersShortFormat) {
    TFormatSettings us;
    us.ShortDateFormat = "M/d/yy";
    TFormatSettings quoted;
    quoted.ShortDateFormat = "d 'de' MM yyyy";
    // Eight digits of year, month and day are shown in the settings' short format, and quoted
    // parts are copied literally.
    EXPECT_EQ(FormatDateText("20260307", Italian()), "07/03/2026");
    EXPECT_EQ(FormatDateText("20260307", us), "3/7/26");
    EXPECT_EQ(FormatDateText("20260307", quoted), "7 de 03 2026");
    EXPECT_EQ(FormatDateText("20240229", Italian()), "29/02/2024");
    // Anything that is not a real calendar date gives an empty string: a wrong length, a
    // non-digit, a separator, a month or day out of range, or year zero. A leap day passes only in
    // a leap year, so a century year must be divisible by 400.
    for (const char* bad : {"20230229", "20261301", "20260000", "2026030", "2026-3-7", "00000101", "",
                            "2026030a", "19000229"}) {
        EXPECT_EQ(FormatDateText(bad, Italian()), "") << bad;
    }
    EXPECT_EQ(FormatDateText("20000229", Italian()), "29/02/2000");
}

TEST(TextUtils, Captions) {
    // CaptionWithoutColon trims spaces and a trailing colon. CaptionWithColon trims and appends
    // one colon, adding a space after it when the flag is set on a bare caption; an empty caption
    // still gets its colon.
    EXPECT_EQ(CaptionWithoutColon("  Power: "), "Power");
    EXPECT_EQ(CaptionWithoutColon("Power"), "Power");
    EXPECT_EQ(CaptionWithColon(" Power "), "Power:");
    EXPECT_EQ(CaptionWithColon("Power", true), "Power: ");
    EXPECT_EQ(CaptionWithColon("Power: ", true), "Power:");
    EXPECT_EQ(CaptionWithColon(""), ":");
}

TEST(TextUtils, TextLists) {
    // Items split on | or ; and are trimmed. An empty item between separators is kept, a trailing
    // separator adds none, and blank text gives an empty list; joining puts a comma and a space
    // between items.
    EXPECT_EQ(SplitTextList(" a | b;c |"), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(SplitTextList("a||b"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_TRUE(SplitTextList("").empty());
    EXPECT_TRUE(SplitTextList("  ").empty());
    EXPECT_EQ(JoinTextList({"a", "b", "c"}), "a, b, c");
    EXPECT_EQ(JoinTextList({}), "");
}

TEST(TextUtils, MakeValidFileName) {
    struct Case {
        const char* name;
        const char* expected;
    };
    // Only the part after the last backslash or drive colon is kept, and characters not allowed in
    // file names, forward slashes among them, become underscores. When nothing is left, the call
    // returns false and leaves the output as it was.
    const Case cases[] = {{"UPS 10 kVA", "UPS 10 kVA"},
                          {"C:\\Reports\\Offer 1.pdf", "Offer 1.pdf"},
                          {"D:offer", "offer"},
                          {"a/b*c?d\"e'f<g>h|i", "a_b_c_d_e_f_g_h_i"},
                          {"Modular 20/40 kVA", "Modular 20_40 kVA"}};
    for (const Case& c : cases) {
        std::string out;
        EXPECT_TRUE(MakeValidFileName(c.name, out)) << c.name;
        EXPECT_EQ(out, c.expected);
    }
    std::string untouched = "keep";
    EXPECT_FALSE(MakeValidFileName("", untouched));
    EXPECT_FALSE(MakeValidFileName("C:\\Reports\\", untouched));
    EXPECT_EQ(untouched, "keep");
}

TEST(TextUtils, TextToBool) {
    struct Case {
        const char* text;
        bool ok;
        bool value;
    };
    // true and false are read in any letter case. Any number counts, zero as false and anything
    // else as true, while other words fail; TextToBool returns its given default when the text
    // cannot be read.
    const Case cases[] = {{"true", true, true}, {"TRUE", true, true},   {"False", true, false},
                          {"1", true, true},    {"0", true, false},     {"-1", true, true},
                          {" 2 ", true, true},  {"0.0", true, false},   {"yes", false, false},
                          {"", false, false},   {"truex", false, false}};
    for (const Case& c : cases) {
        // Starting from the opposite of the expected value makes a call that reports success
        // without writing fail the check.
        bool value = !c.value;
        EXPECT_EQ(TryTextToBool(c.text, value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
    EXPECT_TRUE(TextToBool("maybe", true));
}

TEST(ItemIds, ValidityAndLists) {
    // Only -1 and -2 are invalid ids; another negative such as -3 counts as valid.
    EXPECT_FALSE(IsValidId(-1));
    EXPECT_FALSE(IsValidId(-2));
    EXPECT_TRUE(IsValidId(0));
    EXPECT_TRUE(IsValidId(-3));

    // Entries split on | only and keep their ; groups, and a group then splits on ;, with trailing
    // separators adding nothing. Parsing gives one inner list per entry, and -1 stands for the
    // empty list both ways; empty groups are dropped when joining. Text that is not a number makes
    // parsing fail, but the numbers it could read are kept.
    EXPECT_EQ(SplitItemIdEntries(" 12 | 15;16 |20|"), (std::vector<std::string>{"12", "15;16", "20"}));
    EXPECT_EQ(SplitItemIdEntries("-1"), (std::vector<std::string>{"-1"}));
    EXPECT_TRUE(SplitItemIdEntries("").empty());
    EXPECT_EQ(SplitItemIdGroup(" 15 ; 16 ;"), (std::vector<std::string>{"15", "16"}));

    TItemIdList list;
    EXPECT_TRUE(ParseItemIdList("12|15; 16|20", list));
    EXPECT_EQ(list, (TItemIdList{{12}, {15, 16}, {20}}));
    EXPECT_EQ(JoinItemIdList(list), "12|15;16|20");
    EXPECT_TRUE(ParseItemIdList("-1", list));
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(JoinItemIdList(list), "-1");
    EXPECT_EQ(JoinItemIdList({{}, {3}}), "3");
    EXPECT_FALSE(ParseItemIdList("4|x;5", list));
    EXPECT_EQ(list, (TItemIdList{{4}, {5}}));

    // ReadItemId trims and reads whole numbers only. It returns its second argument, -1 when left
    // out, for a fraction, for empty text or for a number too large.
    EXPECT_EQ(ReadItemId(" 42 "), 42);
    EXPECT_EQ(ReadItemId("4.5"), -1);
    EXPECT_EQ(ReadItemId("99999999999", 0), 0);
    EXPECT_EQ(ReadItemId("", 7), 7);
}
