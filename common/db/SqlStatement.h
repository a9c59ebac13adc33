#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3_stmt;

namespace kvx {

// A prepared statement, meant to be prepared once and run many times: bind, step until Done, reset.
// Parameter and column indexes follow SQLite: parameters from 1, columns from 0. Column values are
// those of the current row and are only meaningful after Step() returned Row.
class SqlStatement {
public:
    enum class StepResult { Row, Done, Error };
    enum class ColumnKind { Null, Integer, Float, Text, Blob };

    SqlStatement() = default;
    // Takes ownership of a statement prepared elsewhere.
    explicit SqlStatement(sqlite3_stmt* statement) noexcept : m_stmt(statement) {}
    ~SqlStatement();
    SqlStatement(SqlStatement&& other) noexcept;
    SqlStatement& operator=(SqlStatement&& other) noexcept;
    SqlStatement(const SqlStatement&) = delete;
    SqlStatement& operator=(const SqlStatement&) = delete;

    bool IsValid() const { return m_stmt != nullptr; }

    bool BindInt(int index, int value);
    bool BindInt64(int index, std::int64_t value);
    bool BindDouble(int index, double value);
    bool BindText(int index, std::string_view utf8);
    bool BindBlob(int index, std::span<const std::uint8_t> bytes);
    bool BindNull(int index);
    // Sets every parameter back to NULL; Reset() alone keeps the bound values.
    bool ClearBindings();

    StepResult Step();
    // Makes the statement ready to run again; bound values stay.
    bool Reset();

    int ColumnCount() const;
    std::string ColumnName(int column) const;
    bool ColumnIsNull(int column) const;
    // The storage class of the value in the current row.
    ColumnKind ColumnType(int column) const;
    int ColumnInt(int column) const;
    std::int64_t ColumnInt64(int column) const;
    double ColumnDouble(int column) const;
    std::string ColumnText(int column) const;
    std::vector<std::uint8_t> ColumnBlob(int column) const;

    // Message of the connection's most recent failure; read it right after a call returned failure.
    std::string LastError() const;
    sqlite3_stmt* Handle() const { return m_stmt; }

private:
    sqlite3_stmt* m_stmt = nullptr;
};

} // namespace kvx
