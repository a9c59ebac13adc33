/*
 * Tests SqlDatabase on opening plain and password-encrypted files read-only or read-write, on
 * refusing files that are no database, on preparing exactly one statement, on running scripts up
 * to the first error, and on moving connections. Each test works in its own TempFolder, mostly on
 * a one-row table t that makeDatabase builds and readValue reads back. Failed opens are checked
 * for an error text that names the file but holds no password, and for leaving the file on disk
 * unchanged.
 */
#include "db/SqlDatabase.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <random>

namespace kvx {
namespace {

using test::ReadBytes;
using test::TempFolder;
using test::WriteFile;
namespace fs = std::filesystem;

constexpr std::string_view Password = "Kvx-Passw0rd-7731";
// Differs from Password only in the case of its first character, so a near miss must still be
// refused.
constexpr std::string_view WrongPassword = "kvx-Passw0rd-7731";

class SqlDatabaseTest : public ::testing::Test {
protected:
    // A database with one row, encrypted when given a password.
    fs::path makeDatabase(const std::string& name, std::string_view password) {
        const fs::path path = folder / name;
        SqlDatabase db;
        // These are EXPECT rather than ASSERT because gtest's fatal assertions only compile in
        // functions returning void; a failure is still reported.
        EXPECT_TRUE(db.OpenReadWrite(path, password)) << db.LastError();
        EXPECT_TRUE(db.Execute("CREATE TABLE t(v TEXT); INSERT INTO t VALUES('inside');")) << db.LastError();
        return path;
    }

    static std::string readValue(SqlDatabase& db) {
        auto select = db.Prepare("SELECT v FROM t");
        if (!select || select->Step() != SqlStatement::StepResult::Row) {
            // The error comes back in angle brackets, which can never equal the stored "inside",
            // so a failed read shows as a mismatch that carries the message.
            return "<" + db.LastError() + ">";
        }
        return select->ColumnText(0);
    }

    TempFolder folder;
};

TEST_F(SqlDatabaseTest, OpensOnlyWithTheMatchingPassword) {
    const fs::path encrypted = makeDatabase("encrypted.kv4", Password);
    const fs::path plain = makeDatabase("plain.kv4", "");
    const std::vector<std::uint8_t> encryptedBytes = ReadBytes(encrypted);
    // A plain SQLite file begins with the 15 characters "SQLite format 3"; if they appear, the
    // password left the file unencrypted and the cases below would prove nothing.
    const std::string header(encryptedBytes.begin(), encryptedBytes.begin() + 15);
    ASSERT_NE(header, "SQLite format 3") << "the password did not encrypt the file";

    struct Case {
        const char* what;
        fs::path file;
        std::string_view password;
        bool writable;
        bool opens;
    };
    const Case cases[] = {
        {"encrypted, right password", encrypted, Password, false, true},
        {"encrypted, right password, read-write", encrypted, Password, true, true},
        {"encrypted, no password", encrypted, "", false, false},
        {"encrypted, wrong password", encrypted, WrongPassword, false, false},
        {"encrypted, wrong password, read-write", encrypted, WrongPassword, true, false},
        {"plain, no password", plain, "", false, true},
        {"plain, a password", plain, Password, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SqlDatabase db;
        const bool opened =
            c.writable ? db.OpenReadWrite(c.file, c.password) : db.OpenReadOnly(c.file, c.password);
        ASSERT_EQ(opened, c.opens) << db.LastError();
        EXPECT_EQ(db.IsOpen(), c.opens);
        if (c.opens) {
            EXPECT_EQ(readValue(db), "inside");
        } else {
            // A failed open must name the file, for example "encrypted.kv4", yet contain neither
            // password, not even the one just tried.
            EXPECT_NE(db.LastError().find(c.file.filename().string()), std::string::npos) << db.LastError();
            EXPECT_EQ(db.LastError().find(Password), std::string::npos) << db.LastError();
            EXPECT_EQ(db.LastError().find(WrongPassword), std::string::npos) << db.LastError();
        }
    }
    // The failed read-write open with the wrong password must not have touched the file.
    EXPECT_EQ(ReadBytes(encrypted), encryptedBytes);
}

TEST_F(SqlDatabaseTest, FilesThatAreNoDatabaseFailToOpen) {
    // The fixed seed makes the 8192 bytes of noise the same on every run, so a failure can be
    // reproduced.
    std::mt19937 random(42);
    std::string noise(8192, '\0');
    for (char& c : noise) {
        c = static_cast<char>(random());
    }
    WriteFile(folder / "noise.kv4", noise);
    WriteFile(folder / "text.kv4", "Code;Name\nKV-500;Kompakt\n");
    fs::create_directories(folder / "folder.kv4");

    // An encrypted file whose first page was damaged after it was written.
    const fs::path damaged = makeDatabase("damaged.kv4", Password);
    std::vector<std::uint8_t> bytes = ReadBytes(damaged);
    // XOR flips 32 bytes, offsets 200 to 231, and leaves the file's length unchanged.
    for (std::size_t i = 200; i < 232; ++i) {
        bytes[i] ^= 0x5a;
    }
    WriteFile(damaged, std::string(bytes.begin(), bytes.end()));

    struct Case {
        const char* file;
        std::string_view password;
        bool writable;
    };
    // Every case must fail: a missing file, a folder, random bytes, plain text and a damaged
    // encrypted file, with and without a password; one noise case tries read-write.
    const Case cases[] = {
        {"missing.kv4", "", false}, {"missing.kv4", Password, false}, {"folder.kv4", "", false},
        {"noise.kv4", "", false},   {"noise.kv4", Password, false},   {"noise.kv4", "", true},
        {"text.kv4", "", false},    {"damaged.kv4", Password, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.password.empty() ? "" : " with password") +
                     (c.writable ? " read-write" : ""));
        SqlDatabase db;
        const fs::path path = folder / c.file;
        EXPECT_FALSE(c.writable ? db.OpenReadWrite(path, c.password) : db.OpenReadOnly(path, c.password));
        EXPECT_FALSE(db.IsOpen());
        EXPECT_NE(db.LastError().find(c.file), std::string::npos) << db.LastError();
        // A connection that a failed open left closed must also refuse to prepare.
        EXPECT_FALSE(db.Prepare("SELECT 1").has_value());
    }
    // Neither open of the missing file may create it, and the read-write attempt on the noise must
    // not rewrite its bytes.
    EXPECT_FALSE(fs::exists(folder / "missing.kv4"));
    EXPECT_EQ(ReadBytes(folder / "noise.kv4"), std::vector<std::uint8_t>(noise.begin(), noise.end()));
}

TEST_F(SqlDatabaseTest, ReadOnlyRefusesWrites) {
    const fs::path path = makeDatabase("plain.kv4", "");
    SqlDatabase db;
    ASSERT_TRUE(db.OpenReadOnly(path, ""));
    EXPECT_FALSE(db.Execute("UPDATE t SET v = 'changed'"));
    EXPECT_FALSE(db.LastError().empty());
    // The row still holds its first value, so the refused update wrote nothing.
    EXPECT_EQ(readValue(db), "inside");
}

TEST_F(SqlDatabaseTest, PrepareTakesExactlyOneStatement) {
    SqlDatabase db;
    ASSERT_TRUE(db.OpenReadWrite(folder / "db.kv4", ""));
    struct Case {
        std::string_view sql;
        bool prepares;
    };
    // The first two cases show that whitespace, a trailing semicolon and a comment after the one
    // statement are accepted; two statements, an empty string or a lone comment are refused.
    const Case cases[] = {
        {"SELECT 1", true},
        {"  SELECT 1; -- a note after the statement\n", true},
        {"SELEC 1", false},
        {"SELECT * FROM missing_table", false},
        {"SELECT 1; SELECT 2", false},
        {"", false},
        {"  /* nothing but a comment */ ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sql));
        const auto statement = db.Prepare(c.sql);
        EXPECT_EQ(statement.has_value(), c.prepares);
        // LastError is empty exactly when Prepare yields a statement.
        EXPECT_EQ(db.LastError().empty(), c.prepares) << db.LastError();
    }
}

TEST_F(SqlDatabaseTest, ExecuteStopsAtTheFirstError) {
    SqlDatabase db;
    ASSERT_TRUE(db.OpenReadWrite(folder / "db.kv4", ""));
    // Statements run in order: t is created, the insert into the missing table fails, and u after
    // it is never created.
    EXPECT_FALSE(db.Execute("CREATE TABLE t(v TEXT); INSERT INTO nowhere VALUES(1); CREATE TABLE u(v);"));
    EXPECT_NE(db.LastError().find("nowhere"), std::string::npos) << db.LastError();
    // The earlier CREATE stays in effect; Execute does not undo what ran before the error.
    EXPECT_TRUE(db.Prepare("SELECT v FROM t").has_value());
    EXPECT_FALSE(db.Prepare("SELECT v FROM u").has_value());
}

TEST_F(SqlDatabaseTest, MovesHandOverTheConnection) {
    SqlDatabase first;
    ASSERT_TRUE(first.OpenReadWrite(folder / "db.kv4", ""));
    SqlDatabase second = std::move(first);
    // The moved-from database reports closed, so only second holds the connection.
    EXPECT_FALSE(first.IsOpen());
    ASSERT_TRUE(second.Execute("CREATE TABLE t(v INTEGER); INSERT INTO t VALUES(7);"));

    std::optional<SqlStatement> prepared = second.Prepare("SELECT v FROM t");
    ASSERT_TRUE(prepared);
    SqlStatement statement = std::move(*prepared);
    // Moving out of the optional leaves it holding an invalid statement, not an empty optional.
    EXPECT_FALSE(prepared->IsValid());
    ASSERT_EQ(statement.Step(), SqlStatement::StepResult::Row);
    EXPECT_EQ(statement.ColumnInt(0), 7);

    // Assigning over an open database closes it; the statement, destroyed last, must still be released
    // cleanly against the connection it came from.
    second = SqlDatabase();
    EXPECT_FALSE(second.IsOpen());
}

} // namespace
} // namespace kvx
