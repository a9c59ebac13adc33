/*
 * Tests Kv4Builder, which runs a list of SQL files into a new database file, encrypted when a
 * password is given, and reports a failure as "path:line: reason". Each test builds into a
 * TempFolder and reopens the result read-only through SqlDatabase to check its contents; queryText
 * is the short form for one value. Failing builds are checked for where the message points,
 * counted from the start of the failing statement, and for leaving neither the output nor a
 * temporary file behind. Other tests cover readfile, which is kept inside the SQL file's folder,
 * replacing an older output without free pages left in it, and attached databases with a separate
 * data folder.
 */
#include "db/Kv4Builder.h"
#include "db/SqlDatabase.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <optional>

namespace kvx {
namespace {

using Step = SqlStatement::StepResult;
using test::ListFolder;
using test::ReadBytes;
using test::TempFolder;
using test::WriteFile;
namespace fs = std::filesystem;

// Folder of fixture SQL and picture files, passed in by the build.
const fs::path Fixtures = KVX_DB_FIXTURES_DIR;
constexpr std::string_view Password = "Kv4-Builder-Pw-5514";

class Kv4BuilderTest : public ::testing::Test {
protected:
    // Opens a built file and returns the first column of the first row of `sql`, or nothing.
    static std::optional<std::string> queryText(const fs::path& file, std::string_view password,
                                                std::string_view sql) {
        SqlDatabase db;
        if (!db.OpenReadOnly(file, password)) {
            return std::nullopt;
        }
        auto statement = db.Prepare(sql);
        if (!statement || statement->Step() != Step::Row) {
            return std::nullopt;
        }
        return statement->ColumnText(0);
    }

    TempFolder folder;
};

TEST_F(Kv4BuilderTest, BuildsTheFixtureCatalogueWithAndWithoutPassword) {
    const std::vector<fs::path> sources = {Fixtures / "catalogue/schema.sql",
                                           Fixtures / "catalogue/rows.sql"};
    const std::vector<std::uint8_t> picture = ReadBytes(Fixtures / "catalogue/images/front.png");
    ASSERT_FALSE(picture.empty());

    // An empty string_view means no password, giving the plain build.
    for (const std::string_view password : {Password, std::string_view()}) {
        SCOPED_TRACE(password.empty() ? "plain" : "encrypted");
        const fs::path output = folder / (password.empty() ? "plain.kv4" : "encrypted.kv4");
        Kv4Builder builder(output);
        ASSERT_TRUE(builder.Build(sources, password)) << builder.LastError();
        // The two fixture files hold four statements between them, and the builder counts each one
        // it ran.
        EXPECT_EQ(builder.StatementCount(), 4u);

        SqlDatabase db;
        ASSERT_TRUE(db.OpenReadOnly(output, password)) << db.LastError();
        auto select = db.Prepare("SELECT Code, Name, Picture FROM Products ORDER BY PowerVA");
        ASSERT_TRUE(select);
        ASSERT_EQ(select->Step(), Step::Row);
        EXPECT_EQ(select->ColumnText(0), "KV-500");
        EXPECT_EQ(select->ColumnText(1), "Kompakt 500 – Größe S");
        // The blob must match the picture file byte for byte; the second row, in PowerVA order,
        // has a NULL picture.
        EXPECT_EQ(select->ColumnBlob(2), picture);
        ASSERT_EQ(select->Step(), Step::Row);
        EXPECT_TRUE(select->ColumnIsNull(2));
        EXPECT_EQ(select->Step(), Step::Done);
    }
    // The encrypted file cannot be read without its password.
    EXPECT_FALSE(queryText(folder / "encrypted.kv4", "", "SELECT count(*) FROM Products"));
    EXPECT_EQ(ListFolder(folder.path()), (std::vector<std::string>{"encrypted.kv4", "plain.kv4"}));
}

TEST_F(Kv4BuilderTest, NamesTheFileAndLineWhereTheFailingStatementStarts) {
    struct Source {
        const char* name;
        const char* sql; // nullptr: the file does not exist
    };
    struct Case {
        const char* what;
        std::vector<Source> sources;
        std::string location;
        std::string reason;
    };
    const Case cases[] = {
        {"syntax error on the first line", {{"a.sql", "SELEC 1;\n"}}, "a.sql:1: ", "syntax error"},
        {"after line and block comments",
         {{"a.sql", "-- header; with 'quotes'\n/* several\n   lines; */\n\n  CREATE TABLE t(x);\n"
                    "INSERT INTO t VALUES(1);\n  -- note\n  INSERT INTO nope VALUES(1);\n"}},
         "a.sql:8: ",
         "no such table: nope"},
        {"statement spread over lines",
         {{"a.sql", "CREATE TABLE t(x);\nINSERT INTO t\n  VALUES(1,\n  2);\n"}},
         "a.sql:2: ",
         "1 columns but 2 values"},
        {"line breaks inside a string before it",
         {{"a.sql",
           "CREATE TABLE t(x);\nINSERT INTO t VALUES('one\ntwo\nthree');\nINSERT INTO u VALUES(1);\n"}},
         "a.sql:5: ",
         "no such table: u"},
        {"second statement on the same line",
         {{"a.sql", "CREATE TABLE t(x); INSERT INTO u VALUES(1);"}},
         "a.sql:1: ",
         "no such table: u"},
        {"constraint failing while running",
         {{"a.sql", "CREATE TABLE t(x UNIQUE);\nINSERT INTO t VALUES(1);\n\nINSERT INTO t VALUES(1);\n"}},
         "a.sql:4: ",
         "UNIQUE"},
        {"error in the second file",
         {{"schema.sql", "CREATE TABLE t(x);\n"}, {"rows.sql", "\r\n\r\nINSERT INTO t VALUES(1, 2);\r\n"}},
         "rows.sql:3: ",
         "1 columns but 2 values"},
        {"the SQL ends the build's transaction",
         {{"a.sql", "CREATE TABLE t(x);\nCOMMIT;\nINSERT INTO t VALUES(1);\n"}},
         "a.sql:2: ",
         "transaction"},
        {"missing SQL file",
         {{"schema.sql", "CREATE TABLE t(x);\n"}, {"missing.sql", nullptr}},
         "missing.sql",
         "cannot be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder work;
        std::vector<fs::path> files;
        std::vector<std::string> expectedLeft;
        // Only sources that were written are expected to remain; a nullptr source stays absent on
        // purpose.
        for (const Source& source : c.sources) {
            files.push_back(work / source.name);
            if (source.sql) {
                WriteFile(files.back(), source.sql);
                expectedLeft.push_back(source.name);
            }
        }
        // Sorted to match the order of ListFolder's result.
        std::sort(expectedLeft.begin(), expectedLeft.end());

        Kv4Builder builder(work / "out.kv4");
        EXPECT_FALSE(builder.Build(files, Password));
        const std::string& error = builder.LastError();
        // The location is joined with the work folder, so the message must start with the full
        // path, then ":line: ".
        const std::string location = (work / c.location).string();
        // rfind(x, 0) can match only at position 0, so this checks that the error begins with the
        // location.
        EXPECT_EQ(error.rfind(location, 0), 0u) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // Neither an output nor a temporary file is left behind.
        EXPECT_EQ(ListFolder(work.path()), expectedLeft);
    }
}

// readfile paths are resolved against the SQL file's own folder: any '..' part is refused, even
// one that lands back inside, as are absolute paths, a symlink leading out and a folder, which
// counts as no such file.
TEST_F(Kv4BuilderTest, ReadfileStaysInsideTheFolderOfTheSqlFile) {
    WriteFile(folder / "data/sql/pictures/front.png", std::string("\x89PNG\0\r\n", 7));
    WriteFile(folder / "data/sql/empty.bin", "");
    WriteFile(folder / "data/secret.bin", "outside the sources");
    fs::create_symlink(folder / "data/secret.bin", folder / "data/sql/link.bin");
    const std::string absolute = (folder / "data/sql/empty.bin").string();

    struct Case {
        std::string path;
        std::optional<std::vector<std::uint8_t>> bytes; // nothing: the build fails
        std::string reason;
    };
    const Case cases[] = {
        {"pictures/front.png", std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', 0, '\r', '\n'}, ""},
        {"./pictures/front.png", std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', 0, '\r', '\n'}, ""},
        {"empty.bin", std::vector<std::uint8_t>{}, ""},
        {"../secret.bin", std::nullopt, "'..' is not allowed"},
        {"pictures/../../secret.bin", std::nullopt, "'..' is not allowed"},
        {"pictures/../empty.bin", std::nullopt, "'..' is not allowed"},
        {absolute, std::nullopt, "absolute paths are not allowed"},
        {"link.bin", std::nullopt, "outside the folder"},
        {"missing.png", std::nullopt, "no such file"},
        {"pictures", std::nullopt, "no such file"},
    };
    const fs::path sql = folder / "data/sql/load.sql";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        WriteFile(sql, "CREATE TABLE f(b BLOB);\nINSERT INTO f VALUES(readfile('" + c.path + "'));\n");
        const fs::path output = folder / "out.kv4";
        // Removes the previous output so that a failed case does not find an earlier one.
        fs::remove(output);
        Kv4Builder builder(output);
        const bool built = builder.Build({sql}, "");
        ASSERT_EQ(built, c.bytes.has_value()) << builder.LastError();
        if (!built) {
            // The error must name the SQL file, the line of the statement and the readfile call
            // with its path, followed by the reason.
            EXPECT_NE(builder.LastError().find("load.sql:2: readfile('" + c.path + "')"), std::string::npos)
                << builder.LastError();
            EXPECT_NE(builder.LastError().find(c.reason), std::string::npos) << builder.LastError();
            continue;
        }
        SqlDatabase db;
        ASSERT_TRUE(db.OpenReadOnly(output, ""));
        auto select = db.Prepare("SELECT b, typeof(b) FROM f");
        ASSERT_TRUE(select && select->Step() == Step::Row);
        EXPECT_EQ(select->ColumnBlob(0), *c.bytes);
        // An empty file still gives a blob of length zero, not NULL, as typeof shows.
        EXPECT_EQ(select->ColumnText(1), "blob");
    }
}

// Each SQL file resolves readfile against its own folder: the same 'tag.txt' gives different
// content in schema.sql and in rows.sql.
TEST_F(Kv4BuilderTest, ReadfileFollowsEachSqlFileToItsOwnFolder) {
    WriteFile(folder / "schema/tag.txt", "schema folder");
    WriteFile(folder / "schema/schema.sql", "CREATE TABLE f(name TEXT, b BLOB);\n"
                                            "INSERT INTO f VALUES('schema', readfile('tag.txt'));\n");
    WriteFile(folder / "rows/tag.txt", "rows folder");
    WriteFile(folder / "rows/rows.sql", "INSERT INTO f VALUES('rows', readfile('tag.txt'));\n");

    Kv4Builder builder(folder / "out.kv4");
    ASSERT_TRUE(builder.Build({folder / "schema/schema.sql", folder / "rows/rows.sql"}, ""))
        << builder.LastError();
    EXPECT_EQ(queryText(folder / "out.kv4", "", "SELECT CAST(b AS TEXT) FROM f WHERE name = 'schema'"),
              "schema folder");
    EXPECT_EQ(queryText(folder / "out.kv4", "", "SELECT CAST(b AS TEXT) FROM f WHERE name = 'rows'"),
              "rows folder");
}

// About 2000 rows of 200 random bytes (some 400 KB) are written and dropped; a freelist_count of 0
// and a file under 100,000 bytes show the builder reclaims that space before finishing.
TEST_F(Kv4BuilderTest, ReplacesAnOlderOutputAndLeavesNoFreePages) {
    const fs::path output = folder / "out.kv4";
    WriteFile(output, "an older build");
    // Scratch data dropped during the build would otherwise stay in the file as free pages.
    WriteFile(folder / "build.sql",
              "CREATE TABLE scratch(x);\n"
              "INSERT INTO scratch WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
              "FROM n WHERE i < 2000) SELECT randomblob(200) FROM n;\n"
              "CREATE TABLE kept(v TEXT);\nINSERT INTO kept VALUES('new build');\n"
              "DROP TABLE scratch;\n");
    Kv4Builder builder(output);
    ASSERT_TRUE(builder.Build({folder / "build.sql"}, Password)) << builder.LastError();

    EXPECT_EQ(queryText(output, Password, "SELECT v FROM kept"), "new build");
    EXPECT_EQ(queryText(output, Password, "PRAGMA freelist_count"), "0");
    EXPECT_LT(fs::file_size(output), 100'000u);
    // The older non-database content was replaced, and no temporary file remains beside it.
    EXPECT_EQ(ListFolder(folder.path()), (std::vector<std::string>{"build.sql", "out.kv4"}));
}

} // namespace
} // namespace kvx

namespace kvx {
namespace {

TEST(Kv4BuilderDerivedTest, AttachedDatabasesAndADataFolderFeedTheBuild) {
    test::TempFolder folder;
    // A plain source database to derive from, and pictures kept apart from the SQL.
    test::WriteFile(folder / "source.sql", "CREATE TABLE Items (Code TEXT, Price REAL);\n"
                                           "INSERT INTO Items VALUES ('A-1', 10.5), ('B-2', 20);\n");
    Kv4Builder source(folder / "source.kv4");
    // An empty password gives a plain source file.
    ASSERT_TRUE(source.Build({folder / "source.sql"}, {})) << source.LastError();
    test::WriteFile(folder / "pictures/p.bin", "PIC");

    test::WriteFile(folder / "sql/derived.sql",
                    "CREATE TABLE Codes (Code TEXT, Local TEXT, Picture BLOB);\n"
                    "INSERT INTO Codes SELECT Code, 'IT-' || Code, readfile('p.bin') FROM product.Items;\n");
    Kv4Builder derived(folder / "derived.kv4");
    derived.AddAttachment("product", folder / "source.kv4");
    derived.SetDataFolder(folder / "pictures");
    ASSERT_TRUE(derived.Build({folder / "sql/derived.sql"}, "pw")) << derived.LastError();

    SqlDatabase db;
    ASSERT_TRUE(db.OpenReadOnly(folder / "derived.kv4", "pw"));
    auto rows = db.Prepare("SELECT group_concat(Local, ','), max(length(Picture)) FROM Codes");
    ASSERT_TRUE(rows && rows->Step() == SqlStatement::StepResult::Row);
    EXPECT_EQ(rows->ColumnText(0), "IT-A-1,IT-B-2");
    // "PIC" is three bytes, so every row got the file from the data folder.
    EXPECT_EQ(rows->ColumnInt(1), 3);
    // The attachment is only borrowed: it is not part of the built file.
    EXPECT_FALSE(db.Prepare("SELECT * FROM product.Items"));

    // Schema names with a blank or quote characters are refused before use; a missing file and a
    // file that is no database fail too, and no output is ever created.
    const struct {
        const char* schema;
        const char* file;
        const char* expected;
    } bad[] = {{"prod uct", "source.kv4", "may hold only"},
               {"x\"; DROP TABLE Codes; --", "source.kv4", "may hold only"},
               {"product", "missing.kv4", "no such file"},
               {"product", "pictures/p.bin", "cannot attach"}};
    for (const auto& c : bad) {
        Kv4Builder builder(folder / "bad.kv4");
        builder.AddAttachment(c.schema, folder / c.file);
        EXPECT_FALSE(builder.Build({folder / "sql/derived.sql"}, {})) << c.schema;
        EXPECT_NE(builder.LastError().find(c.expected), std::string::npos) << builder.LastError();
        EXPECT_FALSE(fs::exists(folder / "bad.kv4"));
    }
}

} // namespace
} // namespace kvx
