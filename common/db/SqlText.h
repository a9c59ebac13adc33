#pragma once

#include <cstddef>
#include <string_view>

namespace kvx {

// Position of the first character at or after `from` that is neither white space nor part of an
// SQL comment (`-- ...` to the end of the line, `/* ... */`). Returns sql.size() when only blanks
// and comments remain; an unterminated block comment runs to the end.
std::size_t SkipSqlBlanksAndComments(std::string_view sql, std::size_t from);

} // namespace kvx
