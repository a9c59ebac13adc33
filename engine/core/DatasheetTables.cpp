#include "DatasheetTables.h"

#include "base/Currency.h"
#include "base/NumberTexts.h"
#include "base/TextUtils.h"

#include <string>
#include <unordered_map>

namespace kvx {
namespace {

float ReadTableNumber(const std::string& piece) {
    std::string text = piece;
    if (const std::size_t comma = text.find(','); comma != std::string::npos) {
        text[comma] = '.';
    }
    double value = 0.0;
    if (!TryTextToNumber(text, value)) {
        return -1.0f;
    }
    return static_cast<float>(Currency::FromDouble(value).ToDouble());
}

} // namespace

bool ParseTable(std::string_view text, TDatasheetData& pairs) {
    // A search reads the same few tables for every configuration; the texts are the product data's and
    // do not change, so a parsed table is kept for the next time.
    thread_local std::unordered_map<std::string, TDatasheetData> parsed;
    if (const auto known = parsed.find(std::string(text)); known != parsed.end()) {
        pairs = known->second;
        return !pairs.empty();
    }
    pairs.clear();
    for (const std::string& row : SplitTrimmed(text, "|")) {
        const std::vector<std::string> pieces = SplitTrimmed(row, ";");
        TDatasheetPair pair;
        pair.First = pieces.size() > 0 ? ReadTableNumber(pieces[0]) : -1.0f;
        pair.Second = pieces.size() > 1 ? ReadTableNumber(pieces[1]) : -1.0f;
        pairs.push_back(pair);
    }
    if (parsed.size() > 4096) {
        parsed.clear();
    }
    parsed.emplace(std::string(text), pairs);
    return !pairs.empty();
}

float InterpolateTable(const TDatasheetData& pairs, bool byFirstColumn, float x) {
    const auto key = [&](std::size_t i) {
        return byFirstColumn ? pairs[i].First : pairs[i].Second;
    };
    const auto value = [&](std::size_t i) {
        return byFirstColumn ? pairs[i].Second : pairs[i].First;
    };
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const float k = key(i);
        if (k == x) {
            return value(i);
        }
        const bool passed = byFirstColumn ? k > x : k < x;
        if (!passed) {
            continue;
        }
        if (i == 0) {
            return -1.0f;
        }
        // Higher precision for the quotient, kept as a Single like the tables.
        const double k0 = key(i - 1);
        const double v0 = value(i - 1);
        const double v1 = value(i);
        return static_cast<float>(v1 +
                                  (static_cast<double>(k) - x) / (static_cast<double>(k) - k0) * (v0 - v1));
    }
    return -2.0f;
}

} // namespace kvx
