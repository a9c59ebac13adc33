/*
 * Owns one SQLite prepared statement handle, so the destructor and move assignment finalize it and
 * a moved-from object holds null. Every bind, step and column call checks for a null handle first.
 * Without one, binds return false, Step returns Error and most column reads give zero, empty or
 * NULL. The cycle is bind, Step until Done, then Reset to run again. Error text comes from the
 * owning connection, so it must be read before that connection runs anything else.
 */
#include "db/SqlStatement.h"

#include <sqlcipher/sqlite3.h>

#include <utility>

namespace kvx {

SqlStatement::~SqlStatement() {
    sqlite3_finalize(m_stmt);
}

// The source is left null, so its destructor's finalize does nothing.
SqlStatement::SqlStatement(SqlStatement&& other) noexcept : m_stmt(std::exchange(other.m_stmt, nullptr)) {}

SqlStatement& SqlStatement::operator=(SqlStatement&& other) noexcept {
    if (this != &other) {
        // The old handle is finalized before the new one is taken over. The self check stops a
        // self-move from finalizing the handle it would then keep.
        sqlite3_finalize(m_stmt);
        m_stmt = std::exchange(other.m_stmt, nullptr);
    }
    return *this;
}

bool SqlStatement::BindInt(int index, int value) {
    return m_stmt && sqlite3_bind_int(m_stmt, index, value) == SQLITE_OK;
}

bool SqlStatement::BindInt64(int index, std::int64_t value) {
    return m_stmt && sqlite3_bind_int64(m_stmt, index, static_cast<sqlite3_int64>(value)) == SQLITE_OK;
}

bool SqlStatement::BindDouble(int index, double value) {
    return m_stmt && sqlite3_bind_double(m_stmt, index, value) == SQLITE_OK;
}

bool SqlStatement::BindText(int index, std::string_view utf8) {
    // An empty view may carry a null pointer, which SQLite would bind as NULL instead of ''.
    const char* data = utf8.empty() ? "" : utf8.data();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the view need not outlive the call.
    return m_stmt &&
           sqlite3_bind_text64(m_stmt, index, data, utf8.size(), SQLITE_TRANSIENT, SQLITE_UTF8) == SQLITE_OK;
}

bool SqlStatement::BindBlob(int index, std::span<const std::uint8_t> bytes) {
    if (!m_stmt) {
        return false;
    }
    // Same trap as with text: an empty blob must stay a blob, not become NULL.
    if (bytes.empty()) {
        return sqlite3_bind_zeroblob(m_stmt, index, 0) == SQLITE_OK;
    }
    // As with text, the bytes are copied at bind time, so the span may end right after.
    return sqlite3_bind_blob64(m_stmt, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT) == SQLITE_OK;
}

bool SqlStatement::BindNull(int index) {
    return m_stmt && sqlite3_bind_null(m_stmt, index) == SQLITE_OK;
}

bool SqlStatement::ClearBindings() {
    return m_stmt && sqlite3_clear_bindings(m_stmt) == SQLITE_OK;
}

SqlStatement::StepResult SqlStatement::Step() {
    if (!m_stmt) {
        return StepResult::Error;
    }
    // Any code other than ROW or DONE, such as BUSY or a constraint failure, becomes Error. The
    // reason is then in LastError().
    switch (sqlite3_step(m_stmt)) {
    case SQLITE_ROW:
        return StepResult::Row;
    case SQLITE_DONE:
        return StepResult::Done;
    default:
        return StepResult::Error;
    }
}

bool SqlStatement::Reset() {
    // sqlite3_reset repeats the error of the last step; the statement is reset all the same.
    if (!m_stmt) {
        return false;
    }
    // The return code is dropped on purpose, so that an earlier step error does not read as a
    // failed reset.
    sqlite3_reset(m_stmt);
    return true;
}

int SqlStatement::ColumnCount() const {
    return m_stmt ? sqlite3_column_count(m_stmt) : 0;
}

std::string SqlStatement::ColumnName(int column) const {
    const char* name = m_stmt ? sqlite3_column_name(m_stmt, column) : nullptr;
    return name ? std::string(name) : std::string();
}

bool SqlStatement::ColumnIsNull(int column) const {
    // A missing handle counts as NULL, so callers never read columns from nothing.
    return !m_stmt || sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

SqlStatement::ColumnKind SqlStatement::ColumnType(int column) const {
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        return ColumnKind::Integer;
    case SQLITE_FLOAT:
        return ColumnKind::Float;
    case SQLITE_TEXT:
        return ColumnKind::Text;
    case SQLITE_BLOB:
        return ColumnKind::Blob;
    default:
        return ColumnKind::Null;
    }
}

int SqlStatement::ColumnInt(int column) const {
    // Both NULL and a missing handle give 0; use ColumnIsNull when 0 is a real value.
    return m_stmt ? sqlite3_column_int(m_stmt, column) : 0;
}

std::int64_t SqlStatement::ColumnInt64(int column) const {
    return m_stmt ? static_cast<std::int64_t>(sqlite3_column_int64(m_stmt, column)) : 0;
}

double SqlStatement::ColumnDouble(int column) const {
    return m_stmt ? sqlite3_column_double(m_stmt, column) : 0.0;
}

std::string SqlStatement::ColumnText(int column) const {
    if (!m_stmt) {
        return {};
    }
    // Pointer first, size second: the size then describes the converted text rather than the raw value.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    const int size = sqlite3_column_bytes(m_stmt, column);
    // NULL gives a null pointer and so the same empty string as '', and ColumnIsNull tells them
    // apart.
    return text ? std::string(text, static_cast<std::size_t>(size)) : std::string();
}

std::vector<std::uint8_t> SqlStatement::ColumnBlob(int column) const {
    if (!m_stmt) {
        return {};
    }
    const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(m_stmt, column));
    const int size = sqlite3_column_bytes(m_stmt, column);
    // A zero-length blob also gives a null pointer, so NULL and an empty blob both give an empty
    // vector.
    return data ? std::vector<std::uint8_t>(data, data + size) : std::vector<std::uint8_t>();
}

std::string SqlStatement::LastError() const {
    if (!m_stmt) {
        return "the statement is not prepared";
    }
    // This is the connection's latest error, which another statement on the same connection may
    // already have replaced.
    return sqlite3_errmsg(sqlite3_db_handle(m_stmt));
}

} // namespace kvx
