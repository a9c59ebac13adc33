#include "db/SqlText.h"

namespace kvx {

namespace {
bool IsSqlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
} // namespace

std::size_t SkipSqlBlanksAndComments(std::string_view sql, std::size_t from) {
    std::size_t pos = from;
    while (pos < sql.size()) {
        if (IsSqlSpace(sql[pos])) {
            ++pos;
        } else if (sql.substr(pos, 2) == "--") {
            const std::size_t end = sql.find('\n', pos);
            pos = end == std::string_view::npos ? sql.size() : end + 1;
        } else if (sql.substr(pos, 2) == "/*") {
            const std::size_t end = sql.find("*/", pos + 2);
            pos = end == std::string_view::npos ? sql.size() : end + 2;
        } else {
            break;
        }
    }
    return pos < sql.size() ? pos : sql.size();
}

} // namespace kvx
