/*
 * Renders a TTableText as CSV, HTML, tab-separated plain text or RTF. Each exporter writes a
 * header row of column titles, then every data row. Each row gets exactly as many cells as there
 * are columns: short rows are padded with empty cells and extra cells are ignored. Per-format
 * helpers escape the cell text. Only RTF decodes the UTF-8; the other formats pass the non-ASCII
 * bytes through unchanged.
 */
#include "TableTexts.h"

#include <cstddef>
#include <string_view>

namespace kvx {

namespace {

// Twips per screen pixel at 96 dots per inch.
constexpr std::int32_t kTwipsPerPixel = 15;
// One inch, the width used for a column whose pixel width is zero or negative.
constexpr std::int32_t kDefaultColumnTwips = 1440;
// Written in place of each malformed byte.
constexpr char32_t kReplacementCharacter = 0xFFFD;

// The cell of `row` for `column`, empty past the row's end.
std::string_view Cell(const std::vector<std::string>& row, std::size_t column) {
    return column < row.size() ? std::string_view(row[column]) : std::string_view();
}

// The titles become a row of their own, so they pass through the same cell escaping as the data.
std::vector<std::string> HeaderRow(const TTableText& table) {
    std::vector<std::string> titles;
    titles.reserve(table.Columns.size());
    for (const TTableColumn& column : table.Columns)
        titles.push_back(column.Title);
    return titles;
}

// Decodes one code point at `pos` and moves past it; a malformed sequence yields U+FFFD for its first byte.
char32_t NextCodePoint(std::string_view text, std::size_t& pos) {
    const auto byte = [&](std::size_t i) {
        return static_cast<unsigned char>(text[i]);
    };
    const unsigned char lead = byte(pos);
    std::size_t length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    // ASCII takes one byte and is returned as it is.
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    // Lead bytes 110xxxxx, 1110xxxx and 11110xxx start sequences of 2, 3 and 4 bytes. Stray
    // continuation bytes and leads from 0xF8 up fall to the replacement.
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07;
        minimum = 0x10000;
    } else {
        ++pos;
        return kReplacementCharacter;
    }
    // A sequence cut off by the end of the text is replaced.
    if (pos + length > text.size()) {
        ++pos;
        return kReplacementCharacter;
    }
    // Each continuation byte 10xxxxxx adds 6 bits: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = byte(pos + i);
        if ((next & 0xC0) != 0x80) {
            ++pos;
            return kReplacementCharacter;
        }
        value = (value << 6) | (next & 0x3F);
    }
    // Rejects overlong forms (C0 80 decodes to 0, below 0x80), values past U+10FFFF and
    // surrogates. Only one byte is consumed, so the bytes after it are decoded afresh.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        ++pos;
        return kReplacementCharacter;
    }
    pos += length;
    return value;
}

void AppendRtfUnicode(std::string& out, char32_t codePoint) {
    const auto unit = [&](std::uint32_t value) {
        // RTF reads N as a signed 16-bit number.
        const auto signedValue = static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
        out += "\\u" + std::to_string(signedValue) + "?";
    };
    if (codePoint >= 0x10000) {
        const std::uint32_t offset = codePoint - 0x10000;
        unit(0xD800 + (offset >> 10));
        unit(0xDC00 + (offset & 0x3FF));
    } else {
        unit(codePoint);
    }
}

} // namespace

std::string RtfText(std::string_view text) {
    std::string out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char32_t c = NextCodePoint(text, pos);
        switch (c) {
        case U'\\':
            out += "\\\\";
            break;
        case U'{':
            out += "\\{";
            break;
        case U'}':
            out += "\\}";
            break;
        case U'\t':
            out += "\\tab ";
            break;
        case U'\n':
            out += "\\line ";
            break;
        // Printable ASCII is copied as it is and anything from 0x80 up is escaped. DEL and the
        // remaining control characters are dropped.
        default:
            if (c >= 0x20 && c < 0x7F)
                out += static_cast<char>(c);
            else if (c >= 0x80)
                AppendRtfUnicode(out, c);
            // Other control characters (CR among them, before its LF) have no place in a cell.
            break;
        }
    }
    return out;
}

namespace {

// Works byte by byte; UTF-8 sequences use only bytes from 0x80 up, so they pass unchanged into the
// page, which declares utf-8.
std::string HtmlText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
            break;
        }
    }
    return out;
}

std::string CsvField(std::string_view text, char separator) {
    // Quotes a field that holds the separator, a quote or a line break, or that starts or ends
    // with a blank. Inner quotes are doubled: say "hi" becomes "say ""hi""" with outer quotes
    // added.
    const bool quoted =
        text.find_first_of(std::string{separator, '"', '\r', '\n'}) != std::string_view::npos ||
        (!text.empty() && (text.front() == ' ' || text.back() == ' '));
    if (!quoted)
        return std::string(text);
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
    return out;
}

// Tabs and line breaks would split the cell into extra columns or rows, so each becomes a blank;
// "a\r\nb" becomes "a b".
std::string PlainField(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue; // one blank for one line break
        out += (c == '\t' || c == '\r' || c == '\n') ? ' ' : c;
    }
    return out;
}

const char* HtmlAlignment(TTextAlignment alignment) {
    switch (alignment) {
    case TTextAlignment::taCentre:
        return "center";
    case TTextAlignment::taRight:
        return "right";
    // Any other alignment value is written as left.
    default:
        return "left";
    }
}

const char* RtfAlignment(TTextAlignment alignment) {
    switch (alignment) {
    case TTextAlignment::taCentre:
        return "\\qc";
    case TTextAlignment::taRight:
        return "\\qr";
    default:
        return "\\ql";
    }
}

} // namespace

std::string TableToCsv(const TTableText& table, char separator) {
    std::string out;
    const auto line = [&](const std::vector<std::string>& row) {
        for (std::size_t c = 0; c < table.Columns.size(); ++c) {
            if (c > 0)
                out += separator;
            out += CsvField(Cell(row, c), separator);
        }
        // Every line, the last included, ends with CR LF.
        out += "\r\n";
    };
    line(HeaderRow(table));
    for (const auto& row : table.Rows)
        line(row);
    return out;
}

std::string TableToHtml(const TTableText& table) {
    std::string out = "<html>\n<head><meta charset=\"utf-8\"></head>\n<body>\n"
                      "<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\n";
    const auto line = [&](const std::vector<std::string>& row, const char* tag) {
        out += "<tr>";
        for (std::size_t c = 0; c < table.Columns.size(); ++c) {
            out += "<";
            out += tag;
            out += " align=\"";
            out += HtmlAlignment(table.Columns[c].Alignment);
            out += "\">";
            out += HtmlText(Cell(row, c));
            out += "</";
            out += tag;
            out += ">";
        }
        out += "</tr>\n";
    };
    line(HeaderRow(table), "th");
    for (const auto& row : table.Rows)
        line(row, "td");
    out += "</table>\n</body>\n</html>\n";
    return out;
}

std::string TableToPlainText(const TTableText& table) {
    std::string out;
    const auto line = [&](const std::vector<std::string>& row) {
        for (std::size_t c = 0; c < table.Columns.size(); ++c) {
            if (c > 0)
                out += '\t';
            out += PlainField(Cell(row, c));
        }
        // Lines end with LF alone.
        out += '\n';
    };
    line(HeaderRow(table));
    for (const auto& row : table.Rows)
        line(row);
    return out;
}

std::string TableToRtf(const TTableText& table) {
    // RTF repeats a row's cell definitions before every row, so the definitions are built once and
    // reused. Each \cellx holds a cumulative right edge: widths of 100 px and 0 give 1500, then
    // 2940.
    std::string rowStart = "\\trowd\\trgaph70\\trleft0";
    std::int32_t right = 0;
    for (const TTableColumn& column : table.Columns) {
        right += column.Width > 0 ? column.Width * kTwipsPerPixel : kDefaultColumnTwips;
        rowStart += "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10"
                    "\\clbrdrr\\brdrs\\brdrw10\\cellx" +
                    std::to_string(right);
    }
    rowStart += "\n";

    std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20\n";
    const auto line = [&](const std::vector<std::string>& row, bool bold) {
        out += rowStart;
        for (std::size_t c = 0; c < table.Columns.size(); ++c) {
            out += "\\pard\\intbl";
            out += RtfAlignment(table.Columns[c].Alignment);
            // Bold is set or cleared in each cell, so the header's bold does not carry into the
            // data rows.
            out += bold ? "\\b " : "\\b0 ";
            out += RtfText(Cell(row, c));
            out += "\\cell\n";
        }
        out += "\\row\n";
    };
    line(HeaderRow(table), true);
    for (const auto& row : table.Rows)
        line(row, false);
    // A closing paragraph outside the table ends the document after the last row.
    out += "\\pard\\par\n}\n";
    return out;
}

} // namespace kvx
