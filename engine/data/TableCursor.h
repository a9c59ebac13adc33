#pragma once
// A read-only table kept "open on its main index": finding the row of a key is one prepared lookup, and
// the row found stays the current record until the next successful move, so callers can read further
// fields of it. A move to the key of the current record costs nothing, and rows found once are kept:
// the files are read-only, and a search moves between the same few rows thousands of times.

#include "StatementRecord.h"
#include "core/Record.h"
#include "db/SqlStatement.h"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace kvx {

class SqlDatabase;

// "name" with embedded quotes doubled, safe to place in SQL text as an identifier.
std::string QuoteIdentifier(std::string_view name);

class TTableCursor {
public:
    // `schema` empty for the main database, else the name a database was attached under.
    TTableCursor(std::string schema, std::string table, std::string keyColumn = "ID");

    // Checks that the table exists with its unique main index ("<table>.IndexMain") and prepares the
    // lookup. False (with `error`) otherwise.
    bool Open(SqlDatabase& db, std::string& error);
    void Close();
    bool IsOpen() const;

    const std::string& Table() const { return table_; }
    // The table's qualified name for SQL text.
    std::string QualifiedName() const;

    // Rows that fail `accept` count as absent for the moves and ReadAll.
    void AcceptOnly(bool (*accept)(const TRecord&)) { accept_ = accept; }

    // Moves to the row whose key equals `key`; false when there is none (the current record is then
    // left as it was).
    bool MoveTo(std::int64_t key);
    bool MoveTo(std::string_view key);
    const TRecord& Current() const { return current_ ? *current_ : Empty(); }
    bool HasCurrent() const { return current_ != nullptr; }
    bool HasColumn(std::string_view name) const;

    // Every row, in record order or in key order.
    std::vector<TRecord> ReadAll(SqlDatabase& db, bool keyOrder) const;

    // How many lookups reached the database (the "already there" shortcut does not count).
    std::size_t LookupCount() const { return lookups_; }

private:
    // The row of the bound key, null when there is none or it was refused.
    std::shared_ptr<const TRecord> Fetch();

    std::string schema_;
    std::string table_;
    std::string keyColumn_;
    SqlStatement lookup_;
    std::shared_ptr<const TColumns> columns_;
    static const TRecord& Empty();

    bool (*accept_)(const TRecord&) = nullptr;
    std::shared_ptr<const TRecord> current_;
    // Null for a key without a row, or whose row was refused.
    std::unordered_map<std::int64_t, std::shared_ptr<const TRecord>> rowsByIntKey_;
    std::unordered_map<std::string, std::shared_ptr<const TRecord>> rowsByTextKey_;
    std::optional<std::int64_t> currentIntKey_;
    std::optional<std::string> currentTextKey_;
    std::size_t lookups_ = 0;
};

} // namespace kvx
