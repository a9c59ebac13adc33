#pragma once
// A grid's rows as the texts the clipboard offers other programs: comma-separated values, an HTML table,
// tab-separated plain text and an RTF table. Texts are UTF-8 in and out (RTF is plain ASCII out, with
// every other character written as a Unicode escape).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kvx {

enum class TTextAlignment { taLeft, taCentre, taRight };

struct TTableColumn {
    std::string Title;
    std::int32_t Width = 0; // pixels on screen; RTF cells take the same proportions
    TTextAlignment Alignment = TTextAlignment::taLeft;
};

struct TTableText {
    std::vector<TTableColumn> Columns;
    // One text per column; a shorter row is filled with empty cells, extra cells are ignored.
    std::vector<std::vector<std::string>> Rows;
};

// A header line, then one line per row, lines ended by CR LF. A cell is quoted when it holds the
// separator, a quote, a line break or blanks at either end; quotes inside are doubled.
std::string TableToCsv(const TTableText& table, char separator = ',');

// A complete UTF-8 HTML document holding one table with a header row; &, <, >, " and ' are escaped.
std::string TableToHtml(const TTableText& table);

// A header line, then one line per row, cells separated by tabs and lines ended by LF (the clipboard
// gives each platform its own line ends). Tabs and line breaks inside a cell become blanks so that the
// columns stay in place.
std::string TableToPlainText(const TTableText& table);

// A UTF-8 text as RTF body text: \, { and } escaped, tabs and line breaks as \tab and \line, other
// control characters dropped, and every character outside printable ASCII written as \uN? with N the
// signed 16-bit value of its UTF-16 code units (so readers need \uc1 in force).
std::string RtfText(std::string_view text);

// An RTF document holding one table with a bold header row. \, { and } are escaped, tabs and line
// breaks become \tab and \line, and every character outside printable ASCII is written as \uN? with N
// the signed 16-bit value of its UTF-16 code units.
std::string TableToRtf(const TTableText& table);

} // namespace kvx
