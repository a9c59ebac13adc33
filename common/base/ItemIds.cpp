/*
 * Reads and writes identifier lists. Texts are split at "|" into entries and at ";" into pieces,
 * and each piece is read as a 32-bit integer; groups are joined back with the same separators. An
 * empty list goes through ParseItemIdList and JoinItemIdList as the text -1.
 */
#include "ItemIds.h"

#include "TextUtils.h"

#include <charconv>

namespace kvx {

std::vector<std::string> SplitItemIdEntries(std::string_view text) {
    return SplitTrimmed(text, "|");
}

std::vector<std::string> SplitItemIdGroup(std::string_view entry) {
    return SplitTrimmed(entry, ";");
}

bool TryReadItemId(std::string_view text, std::int32_t& id) {
    const std::string trimmed = Trim(text);
    const char* begin = trimmed.data();
    const char* end = begin + trimmed.size();
    // std::from_chars takes no leading "+", so it is skipped here; a lone "+" leaves begin == end
    // and fails.
    if (begin != end && *begin == '+') {
        ++begin;
    }
    std::int32_t value = 0;
    const auto result = std::from_chars(begin, end, value);
    if (begin == end || result.ec != std::errc() || result.ptr != end) {
        return false;
    }
    id = value;
    return true;
}

std::int32_t ReadItemId(std::string_view text, std::int32_t fallback) {
    std::int32_t id = fallback;
    return TryReadItemId(text, id) ? id : fallback;
}

bool ParseItemIdList(std::string_view text, TItemIdList& list) {
    list.clear();
    bool ok = true;
    for (const std::string& entry : SplitItemIdEntries(text)) {
        TItemIdGroup group;
        for (const std::string& piece : SplitItemIdGroup(entry)) {
            std::int32_t id = -1;
            // A bad piece makes the result false, but parsing goes on: "12|x;15" gives [[12],[15]]
            // and false. -1 and -2 are dropped without failing.
            if (!TryReadItemId(piece, id)) {
                ok = false;
            } else if (IsValidId(id)) {
                group.push_back(id);
            }
        }
        if (!group.empty()) {
            list.push_back(std::move(group));
        }
    }
    return ok;
}

std::string JoinItemIdGroup(const TItemIdGroup& group) {
    std::string text;
    for (std::size_t i = 0; i < group.size(); ++i) {
        if (i > 0) {
            text += ';';
        }
        text += std::to_string(group[i]);
    }
    return text;
}

std::string JoinItemIdList(const TItemIdList& list) {
    std::string text;
    for (const TItemIdGroup& group : list) {
        if (group.empty()) {
            continue;
        }
        if (!text.empty()) {
            text += '|';
        }
        text += JoinItemIdGroup(group);
    }
    // When every group is empty the text is -1, which ParseItemIdList reads back as an empty list.
    return text.empty() ? "-1" : text;
}

} // namespace kvx
