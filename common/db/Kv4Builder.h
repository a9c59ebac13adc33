#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kvx {

class SqlDatabase;

// Builds one .kv4 file from SQL text files run in the given order (schema first, then rows). An SQL
// file larger than kMaxSqlFileSize is refused unread.
//
// The file is built beside the output under a temporary name and renamed over the output only when
// everything succeeded, so a failed build leaves an older output as it was. SQL errors are reported
// as "file.sql:LINE: message", LINE being where the failing statement starts.
//
// The SQL may call readfile('relative/path') to load a file's bytes as a BLOB (pictures). The path is
// taken relative to the data folder (by default the folder of the SQL file being run) and may not leave
// it.
//
// Other plain .kv4 files can be attached under a schema name for the SQL to read from, so that a
// country catalogue can be derived from the product data instead of repeating it.
class Kv4Builder {
public:
    // SQL sources are text a person writes or a tool dumps; a file beyond this is not one of them.
    static constexpr std::size_t kMaxSqlFileSize = 64 * 1024 * 1024;

    explicit Kv4Builder(std::filesystem::path output);

    // An empty password builds a plain file, any other an encrypted one.
    bool Build(const std::vector<std::filesystem::path>& sqlFiles, std::string_view password);

    // Pictures and other files for readfile() come from here instead of the SQL file's folder.
    void SetDataFolder(std::filesystem::path folder) { m_dataFolder = std::move(folder); }
    // Attaches a plain database file under `schema` (letters, digits and "_") for the whole build.
    void AddAttachment(std::string schema, std::filesystem::path file);
    // Told the temporary file's path right after it is created and an empty path once it is gone, so a
    // program that is interrupted meanwhile can remove it.
    void SetTemporaryFileObserver(std::function<void(const std::filesystem::path&)> observer) {
        m_temporaryObserver = std::move(observer);
    }

    const std::string& LastError() const { return m_error; }
    // Statements the last build ran.
    std::size_t StatementCount() const { return m_statements; }

private:
    bool BuildInto(const std::filesystem::path& file, const std::vector<std::filesystem::path>& sqlFiles,
                   std::string_view password);
    bool RunFile(SqlDatabase& db, const std::filesystem::path& sqlFile);
    bool Fail(std::string message);

    bool Attach(SqlDatabase& db);

    std::filesystem::path m_output;
    std::filesystem::path m_dataFolder;
    std::vector<std::pair<std::string, std::filesystem::path>> m_attachments;
    // Folder of the SQL file being run, which readfile() resolves against.
    std::filesystem::path m_sqlFolder;
    std::function<void(const std::filesystem::path&)> m_temporaryObserver;
    std::string m_error;
    std::size_t m_statements = 0;
};

} // namespace kvx
