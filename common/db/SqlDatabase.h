#pragma once

#include "db/SqlStatement.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;

namespace kvx {

// One connection to a .kv4 file (an SQLite database, encrypted with SQLCipher when it has a password).
// Every operation reports failure through its return value and LastError(); nothing throws and the
// password never appears in an error text.
class SqlDatabase {
public:
    SqlDatabase() = default;
    ~SqlDatabase();
    SqlDatabase(SqlDatabase&& other) noexcept;
    SqlDatabase& operator=(SqlDatabase&& other) noexcept;
    SqlDatabase(const SqlDatabase&) = delete;
    SqlDatabase& operator=(const SqlDatabase&) = delete;

    // Opens an existing file for reading. Only shared locks are taken, so other readers (and other
    // processes) may have the same file open. An empty password means a plain file.
    bool OpenReadOnly(const std::filesystem::path& path, std::string_view password);
    // Opens the file for reading and writing, creating it when it does not exist yet.
    bool OpenReadWrite(const std::filesystem::path& path, std::string_view password);
    // Closes the connection; statements still alive keep it until they are destroyed.
    void Close();
    bool IsOpen() const { return m_db != nullptr; }

    // Runs one or more statements separated by semicolons; rows they return are discarded.
    bool Execute(std::string_view script);
    // Prepares exactly one statement, to be bound, stepped and reset as often as needed.
    std::optional<SqlStatement> Prepare(std::string_view sql);

    // Text of the last failure of open, execute or prepare (a statement reports its own).
    const std::string& LastError() const { return m_error; }
    sqlite3* Handle() const { return m_db; }

private:
    bool Open(const std::filesystem::path& path, std::string_view password, bool writable);
    bool Fail(std::string message);

    sqlite3* m_db = nullptr;
    std::string m_error;
};

} // namespace kvx
