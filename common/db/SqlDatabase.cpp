#include "db/SqlDatabase.h"

#include "db/SqlText.h"

#include <sqlcipher/sqlite3.h>

#include <system_error>
#include <utility>

namespace kvx {

namespace {

// A reader waits this long for a writer of another process to finish rather than failing at once,
// and never longer, so that a stuck writer cannot hang the program.
constexpr int BusyTimeoutMs = 2000;

std::string Utf8(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

} // namespace

SqlDatabase::~SqlDatabase() {
    Close();
}

SqlDatabase::SqlDatabase(SqlDatabase&& other) noexcept
    : m_db(std::exchange(other.m_db, nullptr)), m_error(std::move(other.m_error)) {}

SqlDatabase& SqlDatabase::operator=(SqlDatabase&& other) noexcept {
    if (this != &other) {
        Close();
        m_db = std::exchange(other.m_db, nullptr);
        m_error = std::move(other.m_error);
    }
    return *this;
}

bool SqlDatabase::OpenReadOnly(const std::filesystem::path& path, std::string_view password) {
    return Open(path, password, false);
}

bool SqlDatabase::OpenReadWrite(const std::filesystem::path& path, std::string_view password) {
    return Open(path, password, true);
}

bool SqlDatabase::Open(const std::filesystem::path& path, std::string_view password, bool writable) {
    Close();
    m_error.clear();
    const std::string name = Utf8(path);

    std::error_code ec;
    if (!writable && !std::filesystem::is_regular_file(path, ec)) {
        return Fail("cannot open " + name + ": no such file");
    }

    const int flags = writable ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY;
    // SQLite hands out a handle even when the open fails; it has to be closed either way.
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        std::string message = "cannot open " + name + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        sqlite3_close_v2(db);
        return Fail(std::move(message));
    }
    m_db = db;
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, BusyTimeoutMs);

    // The key has to be in place before the first page is read; a plain file gets none at all.
    if (!password.empty() &&
        sqlite3_key(m_db, password.data(), static_cast<int>(password.size())) != SQLITE_OK) {
        std::string message = "cannot open " + name + ": the password could not be applied";
        Close();
        return Fail(std::move(message));
    }

    // Opening reads nothing; a wrong password or a file that is no database only shows up here.
    sqlite3_stmt* probe = nullptr;
    int probeRc = sqlite3_prepare_v2(m_db, "SELECT count(*) FROM sqlite_master", -1, &probe, nullptr);
    if (probeRc == SQLITE_OK) {
        probeRc = sqlite3_step(probe);
    }
    sqlite3_finalize(probe);
    if (probeRc != SQLITE_ROW) {
        std::string message = "cannot read " + name + ": ";
        if ((probeRc & 0xff) == SQLITE_NOTADB) {
            message += password.empty() ? "not a database, or a database that needs a password"
                                        : "wrong password, or not a database";
        } else {
            message += sqlite3_errmsg(m_db);
        }
        Close();
        return Fail(std::move(message));
    }
    return true;
}

void SqlDatabase::Close() {
    if (m_db) {
        // close_v2 defers the actual close until the last statement of this connection is gone.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

bool SqlDatabase::Execute(std::string_view script) {
    if (!m_db) {
        return Fail("the database is not open");
    }
    const std::string text(script);
    char* message = nullptr;
    if (sqlite3_exec(m_db, text.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        std::string error = message ? message : sqlite3_errmsg(m_db);
        sqlite3_free(message);
        return Fail(std::move(error));
    }
    m_error.clear();
    return true;
}

std::optional<SqlStatement> SqlDatabase::Prepare(std::string_view sql) {
    if (!m_db) {
        Fail("the database is not open");
        return std::nullopt;
    }
    if (SkipSqlBlanksAndComments(sql, 0) == sql.size()) {
        Fail("no SQL statement to prepare");
        return std::nullopt;
    }
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(m_db, sql.data(), static_cast<int>(sql.size()), &raw, &tail) != SQLITE_OK) {
        Fail(sqlite3_errmsg(m_db));
        return std::nullopt;
    }
    SqlStatement statement(raw);
    // Text after the first statement would be silently ignored by SQLite; refuse it instead.
    const auto consumed = static_cast<std::size_t>(tail - sql.data());
    if (SkipSqlBlanksAndComments(sql, consumed) != sql.size()) {
        Fail("more than one SQL statement given to prepare");
        return std::nullopt;
    }
    m_error.clear();
    return statement;
}

bool SqlDatabase::Fail(std::string message) {
    m_error = std::move(message);
    return false;
}

} // namespace kvx
