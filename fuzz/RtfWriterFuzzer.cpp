// The RTF writers fed with hostile texts: the report and the clipboard's table stay one well-formed RTF
// group of plain ASCII, and every text reads back from its RTF as it was written (less the control
// characters a cell cannot hold).

#include "FuzzSupport.h"
#include "ReportInput.h"

#include "core/TableTexts.h"
#include "report/RtfWriter.h"

#include <QStringDecoder>

#include <charconv>

using namespace kvx;
using namespace kvx::fuzz;

namespace {

// Only lowercase ASCII letters count, so a control word ends at the first byte that is anything
// else.
bool IsLetter(char c) {
    return c >= 'a' && c <= 'z';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads a control word after its backslash; `at` moves past it (and past the blank that ends it).
std::string_view ControlWord(std::string_view rtf, std::size_t& at, std::string_view& parameter) {
    // The word runs over letters from `at`; an optional minus and digits after it form the
    // parameter. For example, "u-12?" gives the word "u" and the parameter "-12" and leaves `at`
    // on '?', while "tab x" gives "tab", an empty parameter, and leaves `at` on 'x'.
    const std::size_t start = at;
    while (at < rtf.size() && IsLetter(rtf[at]))
        ++at;
    const std::string_view word = rtf.substr(start, at - start);
    const std::size_t number = at;
    if (at < rtf.size() && rtf[at] == '-')
        ++at;
    while (at < rtf.size() && IsDigit(rtf[at]))
        ++at;
    parameter = rtf.substr(number, at - number);
    // A lone minus is refused here; an empty parameter passes and is left to the caller to judge.
    Check(parameter != "-", "a control word has a sign without digits", word);
    if (at < rtf.size() && rtf[at] == ' ')
        ++at;
    return word;
}

// A whole document: one group from the first byte to the last line end, control words and symbols a
// reader knows, and a replacement character after each Unicode escape.
void CheckDocument(const std::string& rtf, const char* writer) {
    // Only line feed and printable ASCII from 0x20 to 0x7E pass; a tab byte, DEL or any byte above
    // 0x7F fails.
    for (const char c : rtf)
        Check(c == '\n' || (c >= 0x20 && c < 0x7F), "the RTF holds a byte that is not plain ASCII", writer);
    // rfind from position 0 only tests for a prefix.
    Check(rtf.rfind("{\\rtf1", 0) == 0, "the RTF does not start as one", writer);
    int depth = 0;
    std::size_t at = 0;
    while (at < rtf.size()) {
        const char c = rtf[at++];
        if (c == '{') {
            ++depth;
        } else if (c == '}') {
            --depth;
            Check(depth >= 0, "a brace closes a group that was never opened", writer);
            // Closing the outermost group must leave exactly one line feed after it; returning
            // here is the only way the check passes.
            if (depth == 0) {
                Check(rtf.substr(at) == "\n", "the RTF goes on after its group ends", writer);
                return;
            }
        } else if (c == '\\') {
            Check(at < rtf.size(), "the RTF ends in a backslash", writer);
            if (IsLetter(rtf[at])) {
                std::string_view parameter;
                if (ControlWord(rtf, at, parameter) == "u") {
                    Check(!parameter.empty(), "a Unicode escape has no number", writer);
                    Check(at < rtf.size() && rtf[at] == '?', "a Unicode escape has no replacement", writer);
                    ++at;
                }
            } else {
                // The only control symbols accepted are an escaped backslash, an escaped brace and
                // \*. Skipping the symbol keeps an escaped brace from changing the depth.
                Check(std::string_view("\\{}*").find(rtf[at]) != std::string_view::npos,
                      "a backslash stands before a character RTF gives no meaning", writer);
                ++at;
            }
        }
    }
    // Running out of bytes means the outermost group never closed.
    Fail("the RTF ends inside a group", writer);
}

// What a reader makes of RtfText's output.
std::u16string ReadRtfText(const std::string& rtf) {
    std::u16string text;
    std::size_t at = 0;
    while (at < rtf.size()) {
        const char c = rtf[at++];
        Check(c != '{' && c != '}', "a text opens or closes a group", rtf);
        if (c != '\\') {
            // Going through unsigned char maps bytes above 0x7F to U+0080 to U+00FF rather than to
            // negative values.
            text += static_cast<char16_t>(static_cast<unsigned char>(c));
            continue;
        }
        Check(at < rtf.size(), "a text ends in a backslash", rtf);
        if (!IsLetter(rtf[at])) {
            Check(std::string_view("\\{}").find(rtf[at]) != std::string_view::npos,
                  "a text holds an unknown control symbol", rtf);
            text += static_cast<char16_t>(rtf[at++]);
            continue;
        }
        std::string_view parameter;
        const std::string_view word = ControlWord(rtf, at, parameter);
        if (word == "tab") {
            text += u'\t';
        } else if (word == "line") {
            text += u'\n';
        } else if (word == "u") {
            long value = 0;
            const auto [end, error] =
                std::from_chars(parameter.data(), parameter.data() + parameter.size(), value);
            Check(error == std::errc() && end == parameter.data() + parameter.size() && value >= -32768 &&
                      value <= 32767,
                  "a Unicode escape is out of range", rtf);
            text += static_cast<char16_t>(value < 0 ? value + 65536 : value);
            Check(at < rtf.size() && rtf[at] == '?', "a Unicode escape has no replacement", rtf);
            ++at;
        } else {
            // Any other control word, such as a paragraph mark, is refused in a cell text.
            Fail("a text holds a control word", rtf);
        }
    }
    return text;
}

// A valid UTF-8 text must come back whole, less the control characters other than tab and line feed.
void CheckRtfText(const std::string& text) {
    // The RTF is read before the UTF-8 test, so its structure is checked for any input; only the
    // comparison needs valid UTF-8.
    const std::string rtf = RtfText(text);
    const std::u16string read = ReadRtfText(rtf);
    // With ConvertInitialBom a leading BOM stays in the decoded text as U+FEFF, so it must survive
    // the round trip.
    QStringDecoder utf8(QStringConverter::Utf8,
                        QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    const QString decoded = utf8(QByteArray::fromStdString(text));
    if (utf8.hasError())
        return;
    QString expected;
    for (const QChar c : decoded) {
        // Code units from 0x20 upward are kept except DEL; below 0x20 only tab and line feed are
        // kept. For example, "a\rb" is expected back as "ab".
        if (c.unicode() >= 0x20 ? c.unicode() != 0x7F : (c == u'\t' || c == u'\n'))
            expected += c;
    }
    Check(read == expected.toStdU16String(), "a text does not read back from its RTF", text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const TReportContent content = ReportContentOf(Text(data, size));
    CheckDocument(ReportRtf(content), "report");

    TTableText table;
    // The three column widths are 80, 0 and 40, and each column gets a different alignment.
    table.Columns = {{content.ItemColumns[0].toStdString(), 80, TTextAlignment::taLeft},
                     {content.ItemColumns[1].toStdString(), 0, TTextAlignment::taCentre},
                     {content.ItemColumns[2].toStdString(), 40, TTextAlignment::taRight}};
    for (const TVstComponent& row : content.Components) {
        // Only three of the five texts go into the table, but all five are checked for round trip.
        table.Rows.push_back({row.ProductCode, row.Description, row.Quantity});
        for (const std::string* text :
             {&row.ProductCode, &row.Description, &row.Quantity, &row.Price, &row.Amount})
            CheckRtfText(*text);
    }
    for (const TTechnicalData& row : content.Datasheet) {
        // Datasheet rows hold two cells, so the table mixes rows of two and three cells.
        table.Rows.push_back({row.Parameter, row.Value});
        CheckRtfText(row.Parameter);
        CheckRtfText(row.Value);
    }
    CheckDocument(TableToRtf(table), "table");
    return 0;
}
