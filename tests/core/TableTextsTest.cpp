// The clipboard texts of a grid: quoting and escaping in each format.

#include "core/TableTexts.h"

#include <gtest/gtest.h>

#include <string>

using namespace kvx;

namespace {

// Builds a grid with a left-aligned Code column 80 wide and a right-aligned Price column 75 wide;
// every test reads these two headers, and the RTF test derives its cell edges from the widths.
TTableText TwoColumns(std::vector<std::vector<std::string>> rows) {
    return {{{"Code", 80, TTextAlignment::taLeft}, {"Price", 75, TTextAlignment::taRight}}, std::move(rows)};
}

} // namespace

TEST(TableTexts, CsvQuotesOnlyWhatNeedsIt) {
    struct Case {
        const char* cell;
        const char* field;
    };
    // A cell is quoted when it holds a comma, a quote, a line break or a leading space; quotes
    // inside are doubled, and an empty cell is written as nothing at all.
    const Case cases[] = {
        {"plain", "plain"},
        {"1,5", "\"1,5\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {" padded", "\" padded\""},
        {"", ""},
    };
    for (const Case& c : cases) {
        // Every CSV line, the header's too, ends in CRLF, and the second cell is always a plain x.
        EXPECT_EQ(TableToCsv(TwoColumns({{c.cell, "x"}})), std::string("Code,Price\r\n") + c.field + ",x\r\n")
            << c.cell;
    }
}

TEST(TableTexts, CsvWithOtherSeparatorAndShortRows) {
    // A short row still gets each separator: the one-cell row ends in an empty field and the empty
    // row is a lone semicolon.
    EXPECT_EQ(TableToCsv(TwoColumns({{"a;b"}, {}}), ';'), "Code;Price\r\n\"a;b\";\r\n;\r\n");
}

TEST(TableTexts, HtmlEscapesMarkupAndKeepsAlignment) {
    const std::string html = TableToHtml(TwoColumns({{"<b>&'\"", "1.234,50"}}));
    EXPECT_NE(html.find("<meta charset=\"utf-8\">"), std::string::npos);
    EXPECT_NE(html.find("<tr><th align=\"left\">Code</th><th align=\"right\">Price</th></tr>"),
              std::string::npos);
    EXPECT_NE(
        html.find(
            "<tr><td align=\"left\">&lt;b&gt;&amp;&#39;&quot;</td><td align=\"right\">1.234,50</td></tr>"),
        std::string::npos);
    // No tag from a cell may reach the output unescaped.
    EXPECT_EQ(html.find("<b>"), std::string::npos);
}

TEST(TableTexts, PlainTextKeepsColumnsInPlace) {
    // Tabs and line breaks inside a cell become single spaces, a CRLF pair counting as one, so a
    // cell never splits a column or a row; the short row ends in an empty column.
    EXPECT_EQ(TableToPlainText(TwoColumns({{"a\tb", "c\r\nd"}, {"x"}})), "Code\tPrice\na b\tc d\nx\t\n");
}

TEST(TableTexts, RtfEscapesControlCharactersAndNonAscii) {
    struct Case {
        const char* cell;
        const char* escaped;
    };
    const Case cases[] = {
        {"C:\\path {x}", "C:\\\\path \\{x\\}"},
        {"a\tb\nc", "a\\tab b\\line c"},
        {"\xE2\x82\xAC 5", "\\u8364? 5"},            // euro sign
        {"\xEF\xBF\xBD", "\\u-3?"},                  // U+FFFD is above 0x7FFF: negative
        {"\xF0\x9F\x94\x8B", "\\u-10179?\\u-8949?"}, // a character beyond the BMP: two code units
        {"\xC3", "\\u-3?"},                          // a cut sequence becomes U+FFFD
    };
    for (const Case& c : cases) {
        const std::string rtf = TableToRtf(TwoColumns({{c.cell, "1"}}));
        // Body cells are not bold and take their column's alignment, left for Code.
        const std::string expected = std::string("\\pard\\intbl\\ql\\b0 ") + c.escaped + "\\cell";
        EXPECT_NE(rtf.find(expected), std::string::npos) << c.cell << "\n" << rtf;
    }
}

TEST(TableTexts, RtfIsOneTableWithBoldHeader) {
    const std::string rtf = TableToRtf(TwoColumns({{"A1", "2"}, {"B1", "3"}}));
    // rfind from position 0 only matches at the very start, so the document must open with the RTF
    // header.
    EXPECT_EQ(rtf.rfind("{\\rtf1", 0), 0u);
    EXPECT_EQ(rtf.back(), '\n');
    EXPECT_EQ(rtf[rtf.size() - 2], '}');
    EXPECT_NE(rtf.find("\\pard\\intbl\\ql\\b Code\\cell"), std::string::npos);
    EXPECT_NE(rtf.find("\\pard\\intbl\\qr\\b0 3\\cell"), std::string::npos);
    // Cell edges in twips at 15 per pixel: 80 px and 80 + 75 px.
    EXPECT_NE(rtf.find("\\cellx1200"), std::string::npos);
    EXPECT_NE(rtf.find("\\cellx2325"), std::string::npos);
    std::size_t rows = 0;
    for (std::size_t pos = rtf.find("\\row"); pos != std::string::npos; pos = rtf.find("\\row", pos + 1))
        ++rows;
    // One row for the header and one for each of the two data rows.
    EXPECT_EQ(rows, 3u);
    // Braces stay balanced, so the document closes where it should.
    int depth = 0;
    for (std::size_t i = 0; i < rtf.size(); ++i) {
        // Skips the character after a backslash, so escaped braces and doubled backslashes do not
        // count.
        if (rtf[i] == '\\') {
            ++i;
            continue;
        }
        depth += rtf[i] == '{' ? 1 : rtf[i] == '}' ? -1 : 0;
        ASSERT_GE(depth, 0);
    }
    EXPECT_EQ(depth, 0);
}
