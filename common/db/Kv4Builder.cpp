#include "db/Kv4Builder.h"

#include "base/BoundedFile.h"
#include "base/FileAccess.h"
#include "db/SqlDatabase.h"
#include "db/SqlText.h"

#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <system_error>

namespace kvx {

namespace fs = std::filesystem;

namespace {

std::string Utf8(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

void ReportReadFileError(sqlite3_context* context, const std::string& given, std::string_view why) {
    const std::string message = "readfile('" + given + "'): " + std::string(why);
    sqlite3_result_error(context, message.c_str(), static_cast<int>(message.size()));
}

// readfile('relative/path'): the bytes of a file beside the SQL being run, as a BLOB. The data
// sources are meant to be self-contained, so the path may not reach out of the SQL file's folder,
// neither through its text nor through a symbolic link.
void ReadFileFunction(sqlite3_context* context, int argc, sqlite3_value** argv) {
    if (argc != 1 || sqlite3_value_type(argv[0]) != SQLITE_TEXT) {
        sqlite3_result_error(context, "readfile() expects one text argument", -1);
        return;
    }
    const auto* folder = static_cast<const fs::path*>(sqlite3_user_data(context));
    const std::string given(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])),
                            static_cast<std::size_t>(sqlite3_value_bytes(argv[0])));
    const fs::path relative(std::u8string(given.begin(), given.end()));
    if (relative.empty()) {
        ReportReadFileError(context, given, "empty path");
        return;
    }
    if (relative.has_root_name() || relative.has_root_directory()) {
        ReportReadFileError(context, given, "absolute paths are not allowed");
        return;
    }
    if (std::any_of(relative.begin(), relative.end(), [](const fs::path& part) { return part == ".."; })) {
        ReportReadFileError(context, given, "'..' is not allowed");
        return;
    }

    std::error_code ec;
    const fs::path realFile = fs::canonical(*folder / relative, ec);
    if (ec || !fs::is_regular_file(realFile, ec)) {
        ReportReadFileError(context, given, "no such file");
        return;
    }
    const fs::path realFolder = fs::canonical(*folder, ec);
    const fs::path inside = realFile.lexically_relative(realFolder);
    if (ec || inside.empty() || *inside.begin() == "..") {
        ReportReadFileError(context, given, "leads outside the folder of the SQL file");
        return;
    }

    std::string bytes;
    if (const TFileRead read = ReadBoundedFile(realFile, Kv4Builder::kMaxSqlFileSize, bytes); !read) {
        ReportReadFileError(context, given, "cannot be read: " + read.Reason);
        return;
    }
    if (bytes.empty()) {
        // A null pointer would turn the empty file into NULL.
        sqlite3_result_zeroblob(context, 0);
        return;
    }
    sqlite3_result_blob64(context, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
}

// Removes the temporary file on every way out of Build() except a completed rename, and tells the
// observer of its life: the path once it exists, an empty path once it is gone.
class TemporaryFile {
public:
    using Observer = std::function<void(const fs::path&)>;
    TemporaryFile(fs::path path, const Observer& observer) : m_path(std::move(path)), m_observer(observer) {
        if (!m_path.empty() && m_observer) {
            m_observer(m_path);
        }
    }
    ~TemporaryFile() {
        if (!m_path.empty()) {
            std::error_code ec;
            fs::remove(m_path, ec);
            Gone();
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const fs::path& path() const { return m_path; }
    // Renamed into place: nothing left to remove.
    void keep() {
        m_path.clear();
        Gone();
    }

private:
    void Gone() {
        if (m_observer) {
            m_observer({});
        }
    }

    fs::path m_path;
    const Observer& m_observer;
};

// Creates an empty file of a new name beside `target`; empty path when that is not possible.
fs::path CreateTemporaryBeside(const fs::path& target) {
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 16; ++attempt) {
        char suffix[17];
        std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(random()));
        fs::path candidate = target.parent_path() / ("." + Utf8(target.filename()) + ".tmp-" + suffix);
        // "x": never take over a file that happens to exist already.
        if (std::FILE* file = std::fopen(Utf8(candidate).c_str(), "wbx")) {
            std::fclose(file);
            return candidate;
        }
    }
    return {};
}

} // namespace

Kv4Builder::Kv4Builder(fs::path output) : m_output(std::move(output)) {}

void Kv4Builder::AddAttachment(std::string schema, fs::path file) {
    m_attachments.emplace_back(std::move(schema), std::move(file));
}

bool Kv4Builder::Attach(SqlDatabase& db) {
    for (const auto& [schema, file] : m_attachments) {
        const bool validName = !schema.empty() && std::all_of(schema.begin(), schema.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        });
        if (!validName) {
            return Fail("attachment name '" + schema + "' may hold only letters, digits and '_'");
        }
        std::error_code ec;
        if (!fs::is_regular_file(file, ec)) {
            return Fail("cannot attach " + Utf8(file) + ": no such file");
        }
        // Both the file name and the schema name go in as values, so neither can change the statement.
        auto attach = db.Prepare("ATTACH DATABASE ? AS ? KEY ''");
        if (!attach || !attach->BindText(1, Utf8(file)) || !attach->BindText(2, schema) ||
            attach->Step() != SqlStatement::StepResult::Done) {
            return Fail("cannot attach " + Utf8(file) + ": " + db.LastError());
        }
        // A file that is not a plain database only shows up when it is read.
        auto probe = db.Prepare("SELECT count(*) FROM \"" + schema + "\".sqlite_master");
        if (!probe || probe->Step() != SqlStatement::StepResult::Row) {
            return Fail("cannot attach " + Utf8(file) + ": " + db.LastError());
        }
    }
    return true;
}

bool Kv4Builder::Build(const std::vector<fs::path>& sqlFiles, std::string_view password) {
    m_error.clear();
    m_statements = 0;
    if (sqlFiles.empty()) {
        return Fail("no SQL files to build from");
    }
    std::error_code ec;
    const fs::path target = fs::absolute(m_output, ec);
    if (ec || target.filename().empty()) {
        return Fail("invalid output name " + Utf8(m_output));
    }
    if (!fs::is_directory(target.parent_path(), ec)) {
        return Fail("the output folder " + Utf8(target.parent_path()) + " does not exist");
    }
    if (fs::is_directory(target, ec)) {
        return Fail("the output " + Utf8(m_output) + " is a folder");
    }
    // The finished file is renamed over the output, which must not turn a pipe or a device into a file.
    if (const std::string refused = OutputRefusal(target); !refused.empty()) {
        return Fail("the output " + Utf8(m_output) + " cannot be written: " + refused);
    }

    TemporaryFile temporary(CreateTemporaryBeside(target), m_temporaryObserver);
    if (temporary.path().empty()) {
        return Fail("cannot create a temporary file in " + Utf8(target.parent_path()));
    }
    if (!BuildInto(temporary.path(), sqlFiles, password)) {
        return false;
    }
    fs::rename(temporary.path(), target, ec);
    if (ec) {
        return Fail("cannot replace " + Utf8(m_output) + ": " + ec.message());
    }
    temporary.keep();
    return true;
}

bool Kv4Builder::BuildInto(const fs::path& file, const std::vector<fs::path>& sqlFiles,
                           std::string_view password) {
    SqlDatabase db;
    if (!db.OpenReadWrite(file, password)) {
        return Fail(db.LastError());
    }
    // The file is thrown away on any failure, so crash safety buys nothing here; speed does, as
    // every test builds its fixtures with this.
    if (!db.Execute("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;")) {
        return Fail(db.LastError());
    }
    // ATTACH cannot run inside the build's transaction.
    if (!Attach(db)) {
        return false;
    }
    if (sqlite3_create_function(db.Handle(), "readfile", 1, SQLITE_UTF8, &m_sqlFolder, ReadFileFunction,
                                nullptr, nullptr) != SQLITE_OK) {
        return Fail(std::string("cannot register readfile(): ") + sqlite3_errmsg(db.Handle()));
    }
    if (!db.Execute("BEGIN")) {
        return Fail(db.LastError());
    }
    for (const fs::path& sqlFile : sqlFiles) {
        if (!RunFile(db, sqlFile)) {
            return false;
        }
    }
    if (!db.Execute("COMMIT")) {
        return Fail("cannot complete " + Utf8(m_output) + ": " + db.LastError());
    }
    for (const auto& attachment : m_attachments) {
        auto detach = db.Prepare("DETACH DATABASE ?");
        if (!detach || !detach->BindText(1, attachment.first) ||
            detach->Step() != SqlStatement::StepResult::Done) {
            return Fail("cannot detach " + attachment.first + ": " + db.LastError());
        }
    }

    // Tables built in one go leave no free pages; a script that drops or deletes does.
    auto freePages = db.Prepare("PRAGMA freelist_count");
    if (!freePages || freePages->Step() != SqlStatement::StepResult::Row) {
        return Fail("cannot complete " + Utf8(m_output) + ": " + db.LastError());
    }
    const bool compact = freePages->ColumnInt64(0) == 0;
    freePages.reset();
    if (!compact && !db.Execute("VACUUM")) {
        return Fail("cannot compact " + Utf8(m_output) + ": " + db.LastError());
    }
    return true;
}

bool Kv4Builder::RunFile(SqlDatabase& db, const fs::path& sqlFile) {
    const std::string name = Utf8(sqlFile);
    // SQLite takes the statement text's length as an int.
    static_assert(kMaxSqlFileSize <= static_cast<std::size_t>(INT_MAX));
    std::string text;
    if (const TFileRead read = ReadBoundedFile(sqlFile, kMaxSqlFileSize, text); !read) {
        return Fail(name + ": cannot be read: " + read.Reason);
    }
    // SQLite stops at a NUL byte, which would silently drop the rest of the file.
    if (text.find('\0') != std::string::npos) {
        return Fail(name + ": contains a NUL byte");
    }
    std::error_code ec;
    m_sqlFolder =
        m_dataFolder.empty() ? fs::absolute(sqlFile, ec).parent_path() : fs::absolute(m_dataFolder, ec);

    sqlite3* handle = db.Handle();
    std::size_t pos = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    std::size_t line = 1;
    std::size_t lineCountedTo = 0;
    while (true) {
        // The reported line is where the statement's first word is, not where the previous ended.
        const std::size_t start = SkipSqlBlanksAndComments(text, pos);
        if (start == text.size()) {
            return true;
        }
        line += static_cast<std::size_t>(std::count(text.begin() + static_cast<std::ptrdiff_t>(lineCountedTo),
                                                    text.begin() + static_cast<std::ptrdiff_t>(start), '\n'));
        lineCountedTo = start;
        const std::string where = name + ":" + std::to_string(line) + ": ";

        sqlite3_stmt* raw = nullptr;
        const char* tail = nullptr;
        const int rc = sqlite3_prepare_v2(handle, text.data() + start, static_cast<int>(text.size() - start),
                                          &raw, &tail);
        SqlStatement statement(raw);
        if (rc != SQLITE_OK) {
            return Fail(where + sqlite3_errmsg(handle));
        }
        const auto next = static_cast<std::size_t>(tail - text.data());
        if (next <= start) {
            return Fail(where + "cannot make out an SQL statement here");
        }
        pos = next;
        if (!statement.IsValid()) {
            continue; // a lone ';'
        }
        SqlStatement::StepResult result;
        while ((result = statement.Step()) == SqlStatement::StepResult::Row) {
        }
        if (result == SqlStatement::StepResult::Error) {
            return Fail(where + statement.LastError());
        }
        if (sqlite3_get_autocommit(handle)) {
            return Fail(where + "the build runs in one transaction of its own; the SQL may not end it");
        }
        ++m_statements;
    }
}

bool Kv4Builder::Fail(std::string message) {
    m_error = std::move(message);
    return false;
}

} // namespace kvx
