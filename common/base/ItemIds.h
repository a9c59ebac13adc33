#pragma once
// Item identifiers and the identifier lists stored as text in the product data.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kvx {

// -1 and -2 both mean "no item"; every other value names one (0 included).
constexpr bool IsValidId(std::int32_t id) {
    return id != -1 && id != -2;
}

// An identifier list ("ItemIdList") is written as entries separated by "|"; an entry is one identifier
// or a group of identifiers separated by ";" ("12|15;16|20"). The text -1 means none.
using TItemIdGroup = std::vector<std::int32_t>;
using TItemIdList = std::vector<TItemIdGroup>;

// The "|"-separated entries as texts, each trimmed, an empty last entry dropped. Entries are returned as
// written ("-1" too): what an entry that is not a number means is the caller's business.
std::vector<std::string> SplitItemIdEntries(std::string_view text);
// The ";"-separated identifiers of one entry, with the same trimming rules.
std::vector<std::string> SplitItemIdGroup(std::string_view entry);

// Reads one identifier; false when the text is not a whole number in the 32-bit range.
bool TryReadItemId(std::string_view text, std::int32_t& id);
// The same, with `fallback` for a text that is not one.
std::int32_t ReadItemId(std::string_view text, std::int32_t fallback = -1);

// The whole list as numbers. The text -1 (or an empty text) gives an empty list; invalid identifiers are
// dropped from their group and a group left empty is dropped. False when a piece is not a number (the
// list then holds what could be read).
bool ParseItemIdList(std::string_view text, TItemIdList& list);

// Groups joined with ";" and entries with "|"; an empty list is written -1.
std::string JoinItemIdList(const TItemIdList& list);
std::string JoinItemIdGroup(const TItemIdGroup& group);

} // namespace kvx
