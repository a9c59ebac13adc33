/*
 * Keeps one prepared key lookup per table and caches every row it fetches, missing and refused
 * keys included, in maps keyed by integer or text. Open must succeed before MoveTo gives anything.
 * Each MoveTo binds the key, steps once, and resets the statement for the next bind. ReadAll runs
 * its own full query and bypasses the cache. An optional accept filter turns rejected rows into
 * absent ones on both paths.
 */
#include "TableCursor.h"

#include "db/SqlDatabase.h"

namespace kvx {

// Each embedded quote is doubled inside surrounding quotes, so a"b becomes "a""b".
std::string QuoteIdentifier(std::string_view name) {
    std::string quoted = "\"";
    for (char c : name) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + "\"";
}

TTableCursor::TTableCursor(std::string schema, std::string table, std::string keyColumn)
    : schema_(std::move(schema)), table_(std::move(table)), keyColumn_(std::move(keyColumn)) {}

std::string TTableCursor::QualifiedName() const {
    return schema_.empty() ? QuoteIdentifier(table_)
                           : QuoteIdentifier(schema_) + "." + QuoteIdentifier(table_);
}

bool TTableCursor::Open(SqlDatabase& db, std::string& error) {
    Close();
    // With an attached schema, the index check reads that database's own sqlite_master, not the
    // main one.
    const std::string master =
        (schema_.empty() ? std::string() : QuoteIdentifier(schema_) + ".") + "sqlite_master";
    auto index = db.Prepare("SELECT count(*) FROM " + master +
                            " WHERE type = 'index' AND tbl_name = ? AND name = ? AND sql LIKE '%UNIQUE%'");
    // The table name and the index name are bound as parameters. Only an index with that exact
    // name, whose SQL text contains UNIQUE, is counted.
    if (!index || !index->BindText(1, table_) || !index->BindText(2, table_ + ".IndexMain") ||
        index->Step() != SqlStatement::StepResult::Row) {
        error = "cannot read the tables of " + (schema_.empty() ? std::string("the database") : schema_);
        return false;
    }
    // A count of 0 means the table or its main index is absent. Because index names are unique
    // within a database, the count cannot exceed 1.
    if (index->ColumnInt(0) != 1) {
        error = "table " + table_ + " or its main index is missing";
        return false;
    }
    auto lookup =
        db.Prepare("SELECT * FROM " + QualifiedName() + " WHERE " + QuoteIdentifier(keyColumn_) + " = ?");
    if (!lookup) {
        error = "table " + table_ + ": " + db.LastError();
        return false;
    }
    // Columns are taken from the prepared statement before any step, and every record this cursor
    // fetches shares them.
    columns_ = ColumnsOf(*lookup);
    lookup_ = std::move(*lookup);
    return true;
}

void TTableCursor::Close() {
    lookup_ = SqlStatement();
    current_.reset();
    rowsByIntKey_.clear();
    rowsByTextKey_.clear();
    currentIntKey_.reset();
    currentTextKey_.reset();
}

const TRecord& TTableCursor::Empty() {
    static const TRecord empty;
    return empty;
}

bool TTableCursor::IsOpen() const {
    return lookup_.IsValid();
}

bool TTableCursor::HasColumn(std::string_view name) const {
    return columns_ && columns_->IndexOf(name) >= 0;
}

std::shared_ptr<const TRecord> TTableCursor::Fetch() {
    // Every database step is counted, including keys that turn out to have no row.
    ++lookups_;
    const SqlStatement::StepResult result = lookup_.Step();
    if (result == SqlStatement::StepResult::Error) {
        const std::string message = lookup_.LastError();
        // The statement is reset before throwing, so later moves can bind and step it again.
        lookup_.Reset();
        throw TDataError("table " + table_ + ": " + message);
    }
    std::shared_ptr<const TRecord> row;
    if (result == SqlStatement::StepResult::Row) {
        row = std::make_shared<const TRecord>(RecordFromStatement(lookup_, columns_));
        // A refused row is cached as null, exactly like a missing key.
        if (accept_ != nullptr && !accept_(*row)) {
            row.reset();
        }
    }
    // One step is enough because the key column has a unique index. Resetting lets the next MoveTo
    // rebind.
    lookup_.Reset();
    return row;
}

bool TTableCursor::MoveTo(std::int64_t key) {
    if (!IsOpen()) {
        return false;
    }
    // This shortcut neither touches the database nor increments lookups_.
    if (currentIntKey_ && *currentIntKey_ == key) {
        return true;
    }
    auto known = rowsByIntKey_.find(key);
    if (known == rowsByIntKey_.end()) {
        lookup_.BindInt64(1, key);
        // Kept even when there is none: the files are read-only, a row missing or refused stays so.
        known = rowsByIntKey_.emplace(key, Fetch()).first;
    }
    // A failed move leaves current_ and both current keys untouched.
    if (!known->second) {
        return false;
    }
    current_ = known->second;
    currentIntKey_ = key;
    // The text key is cleared so that a later text move to the old key does not take the shortcut
    // while current_ holds this integer key's row.
    currentTextKey_.reset();
    return true;
}

bool TTableCursor::MoveTo(std::string_view key) {
    if (!IsOpen()) {
        return false;
    }
    if (currentTextKey_ && *currentTextKey_ == key) {
        return true;
    }
    // The map is keyed by std::string, so the view is copied for both the find and the insert.
    auto known = rowsByTextKey_.find(std::string(key));
    if (known == rowsByTextKey_.end()) {
        lookup_.BindText(1, key);
        known = rowsByTextKey_.emplace(std::string(key), Fetch()).first;
    }
    if (!known->second) {
        return false;
    }
    current_ = known->second;
    currentTextKey_ = std::string(key);
    currentIntKey_.reset();
    return true;
}

// Record order uses rowid. Rows read here are neither cached nor made current.
std::vector<TRecord> TTableCursor::ReadAll(SqlDatabase& db, bool keyOrder) const {
    std::vector<TRecord> rows;
    auto all = db.Prepare("SELECT * FROM " + QualifiedName() + " ORDER BY " +
                          (keyOrder ? QuoteIdentifier(keyColumn_) : std::string("rowid")));
    if (!all) {
        throw TDataError("table " + table_ + ": " + db.LastError());
    }
    const auto columns = ColumnsOf(*all);
    SqlStatement::StepResult result;
    while ((result = all->Step()) == SqlStatement::StepResult::Row) {
        TRecord row = RecordFromStatement(*all, columns);
        if (accept_ == nullptr || accept_(row)) {
            rows.push_back(std::move(row));
        }
    }
    // The loop ends on Done or Error, and only Error throws.
    if (result == SqlStatement::StepResult::Error) {
        throw TDataError("table " + table_ + ": " + all->LastError());
    }
    return rows;
}

} // namespace kvx
