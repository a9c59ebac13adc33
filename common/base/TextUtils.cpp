/*
 * ASCII-only text helpers built around Trim. Splitting, captions and boolean reading all trim
 * first. TryTextToBool falls back on TryTextToNumber from NumberTexts, so it accepts "," or "." as
 * the decimal separator.
 */
#include "TextUtils.h"

#include "NumberTexts.h"

#include <algorithm>

namespace kvx {
namespace {

bool IsBlank(char c) {
    // The cast keeps UTF-8 bytes of 0x80 and above from counting as blanks; if char is signed they
    // would compare as negative and pass the test.
    return static_cast<unsigned char>(c) <= ' ';
}

char ToUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

} // namespace

std::string Trim(std::string_view text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && IsBlank(text[first])) {
        ++first;
    }
    while (last > first && IsBlank(text[last - 1])) {
        --last;
    }
    return std::string(text.substr(first, last - first));
}

std::string UpperCase(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), ToUpper);
    return result;
}

bool SameText(std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal with three iterators reads as many
    // characters of b as a has.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return ToUpper(x) == ToUpper(y); });
}

std::string CaptionWithoutColon(std::string_view text) {
    std::string caption = Trim(text);
    // Only one final colon is removed: "Name::" gives "Name:".
    if (!caption.empty() && caption.back() == ':') {
        caption.pop_back();
    }
    return caption;
}

std::string CaptionWithColon(std::string_view text, bool addBlank) {
    std::string caption = Trim(text);
    // An empty text becomes ":" (or ": ").
    if (caption.empty() || caption.back() != ':') {
        caption += addBlank ? ": " : ":";
    }
    return caption;
}

std::vector<std::string> SplitTrimmed(std::string_view text, std::string_view separators) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find_first_of(separators, start);
        pieces.push_back(Trim(text.substr(start, end == std::string_view::npos ? end : end - start)));
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    // The loop pushes at least one piece, so back() never runs on an empty vector. Only the last
    // empty piece goes and inner ones stay: "a||b|" gives "a", "", "b".
    if (pieces.back().empty()) {
        pieces.pop_back();
    }
    return pieces;
}

std::vector<std::string> SplitTextList(std::string_view text) {
    return SplitTrimmed(text, "|;");
}

std::string JoinTextList(const std::vector<std::string>& items) {
    std::string joined;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) {
            joined += ", ";
        }
        joined += items[i];
    }
    return joined;
}

bool MakeValidFileName(std::string_view name, std::string& fileName) {
    // The cut only looks for backslash and colon. A "/" stays in the name and is replaced below,
    // so "C:\dir\a/b?" gives "a_b_" and "dir\" fails.
    const std::size_t cut = name.find_last_of("\\:");
    std::string result(cut == std::string_view::npos ? name : name.substr(cut + 1));
    if (result.empty()) {
        return false;
    }
    for (char& c : result) {
        switch (c) {
        case '"':
        case '\'':
        case '*':
        case '/':
        case ':':
        case '<':
        case '>':
        case '?':
        case '\\':
        case '|':
            c = '_';
            break;
        default:
            break;
        }
    }
    fileName = std::move(result);
    return true;
}

bool TryTextToBool(std::string_view text, bool& value) {
    const std::string trimmed = Trim(text);
    if (SameText(trimmed, "true")) {
        value = true;
        return true;
    }
    if (SameText(trimmed, "false")) {
        value = false;
        return true;
    }
    double number = 0.0;
    // Words are tried before numbers, and any readable number counts: "0,0" gives false, "2" and
    // "-1" give true.
    if (TryTextToNumber(trimmed, number)) {
        value = number != 0.0;
        return true;
    }
    return false;
}

bool TextToBool(std::string_view text, bool defaultValue) {
    bool value = defaultValue;
    return TryTextToBool(text, value) ? value : defaultValue;
}

} // namespace kvx
