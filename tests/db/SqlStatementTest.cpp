/*
 * Tests SqlStatement on a fresh read-write database per test: one prepared statement reused
 * through Reset and new bindings, a round trip of each value type, and the reporting of bind and
 * step errors. Statements come from the fixture's Prepare. When preparing fails, it returns an
 * invalid default statement, so the test keeps running and fails on its own checks.
 */
#include "db/SqlDatabase.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <optional>

namespace kvx {
namespace {

using Step = SqlStatement::StepResult;
using test::TempFolder;

class SqlStatementTest : public ::testing::Test {
protected:
    // SetUp runs before every test, so each test starts with an empty database file in its own
    // folder.
    void SetUp() override { ASSERT_TRUE(db.OpenReadWrite(folder / "db.kv4", "")) << db.LastError(); }

    SqlStatement Prepare(std::string_view sql) {
        std::optional<SqlStatement> statement = db.Prepare(sql);
        EXPECT_TRUE(statement) << db.LastError();
        // This is EXPECT rather than ASSERT because fatal gtest assertions need a void function;
        // on failure the default SqlStatement returned reports Error from Step.
        return statement ? std::move(*statement) : SqlStatement();
    }

    TempFolder folder;
    // Declared after folder, so it is destroyed first and closes the file before TempFolder
    // removes the folder.
    SqlDatabase db;
};

TEST_F(SqlStatementTest, OnePreparedStatementServesManyLookups) {
    ASSERT_TRUE(db.Execute("CREATE TABLE p(code TEXT PRIMARY KEY, va INTEGER)"));
    struct Row {
        const char* code;
        int va;
    };
    const Row rows[] = {{"KV-500", 500}, {"KV-1000", 1000}, {"KV-3000", 3000}};
    SqlStatement insert = Prepare("INSERT INTO p VALUES(?, ?)");
    for (const Row& row : rows) {
        ASSERT_TRUE(insert.BindText(1, row.code));
        ASSERT_TRUE(insert.BindInt(2, row.va));
        ASSERT_EQ(insert.Step(), Step::Done) << insert.LastError();
        // Reset rewinds the insert for the next row; the next BindText and BindInt overwrite both
        // parameters.
        ASSERT_TRUE(insert.Reset());
    }

    // Lookups in an order unlike the insertion, a miss in between, and each left on its row rather
    // than stepped to the end: reset has to rewind all of that.
    SqlStatement lookup = Prepare("SELECT va FROM p WHERE code = ?");
    struct Lookup {
        const char* code;
        std::optional<int> va;
    };
    const Lookup lookups[] = {
        {"KV-3000", 3000}, {"KV-500", 500}, {"KV-700", std::nullopt}, {"KV-1000", 1000}, {"KV-3000", 3000}};
    for (const Lookup& l : lookups) {
        SCOPED_TRACE(l.code);
        ASSERT_TRUE(lookup.Reset());
        ASSERT_TRUE(lookup.BindText(1, l.code));
        if (l.va) {
            ASSERT_EQ(lookup.Step(), Step::Row);
            EXPECT_EQ(lookup.ColumnInt(0), *l.va);
        } else {
            // "KV-700" is no code in p, so the lookup finishes without a row.
            EXPECT_EQ(lookup.Step(), Step::Done);
        }
    }

    // reset keeps the bound value, clearBindings drops it.
    ASSERT_TRUE(lookup.Reset());
    ASSERT_EQ(lookup.Step(), Step::Row);
    EXPECT_EQ(lookup.ColumnInt(0), 3000);
    ASSERT_TRUE(lookup.Reset());
    ASSERT_TRUE(lookup.ClearBindings());
    // With the bindings cleared the parameter is NULL, and code = NULL matches no row in SQL, so
    // the step ends at once.
    EXPECT_EQ(lookup.Step(), Step::Done);
}

TEST_F(SqlStatementTest, KeepsEveryValueTypeIntact) {
    // The columns declare no type, so each value is stored as bound, without conversion.
    ASSERT_TRUE(db.Execute("CREATE TABLE v(i, big, d, t, b, n, emptyText, emptyBlob)"));
    // This value lies above the 32-bit range, so it only survives through BindInt64 and
    // ColumnInt64.
    const std::int64_t big = 0x7fffffff12345678LL;
    // Non-ASCII UTF-8 and an embedded NUL: the text must travel with its length and not end at the
    // first zero byte.
    const std::string text = std::string("Größe ⚡ 50 Hz") + '\0' + "after the NUL";
    // Zero bytes sit in the middle, so blobs must also be read by length.
    const std::vector<std::uint8_t> blob = {0x89, 'P', 'N', 'G', 0x00, 0xff, 0x00, 0x0a};

    SqlStatement insert = Prepare("INSERT INTO v VALUES(?, ?, ?, ?, ?, ?, ?, ?)");
    ASSERT_TRUE(insert.BindInt(1, -42));
    ASSERT_TRUE(insert.BindInt64(2, big));
    ASSERT_TRUE(insert.BindDouble(3, 0.1));
    ASSERT_TRUE(insert.BindText(4, text));
    ASSERT_TRUE(insert.BindBlob(5, blob));
    ASSERT_TRUE(insert.BindNull(6));
    ASSERT_TRUE(insert.BindText(7, std::string_view()));
    ASSERT_TRUE(insert.BindBlob(8, {}));
    ASSERT_EQ(insert.Step(), Step::Done) << insert.LastError();

    SqlStatement select = Prepare("SELECT i, big, d, t, b, n, emptyText, emptyBlob, typeof(emptyText), "
                                  "typeof(emptyBlob) AS blobType FROM v");
    ASSERT_EQ(select.Step(), Step::Row) << select.LastError();
    ASSERT_EQ(select.ColumnCount(), 10);
    EXPECT_EQ(select.ColumnName(1), "big");
    // ColumnName gives the alias where one is set.
    EXPECT_EQ(select.ColumnName(9), "blobType");
    EXPECT_EQ(select.ColumnInt(0), -42);
    EXPECT_EQ(select.ColumnInt64(1), big);
    // The comparison is exact: 0.1 must come back as the very same double.
    EXPECT_EQ(select.ColumnDouble(2), 0.1);
    EXPECT_EQ(select.ColumnText(3), text);
    EXPECT_EQ(select.ColumnBlob(4), blob);
    EXPECT_TRUE(select.ColumnIsNull(5));
    EXPECT_EQ(select.ColumnText(5), "");
    for (int column = 0; column < 5; ++column) {
        EXPECT_FALSE(select.ColumnIsNull(column)) << column;
    }
    // Empty values are values, not NULL.
    EXPECT_EQ(select.ColumnText(8), "text");
    EXPECT_EQ(select.ColumnText(9), "blob");
    EXPECT_TRUE(select.ColumnBlob(7).empty());
    EXPECT_EQ(select.Step(), Step::Done);
}

TEST_F(SqlStatementTest, ReportsErrorsAndRecoversAfterReset) {
    ASSERT_TRUE(db.Execute("CREATE TABLE u(code TEXT UNIQUE)"));
    SqlStatement insert = Prepare("INSERT INTO u VALUES(?)");
    EXPECT_FALSE(insert.BindText(0, "parameters count from 1"));
    // Parameters are numbered from 1 and this statement has only one, so indexes 0 and 2 are
    // refused.
    EXPECT_FALSE(insert.BindText(2, "there is only one parameter"));

    ASSERT_TRUE(insert.BindText(1, "KV-500"));
    ASSERT_EQ(insert.Step(), Step::Done);
    ASSERT_TRUE(insert.Reset());
    // Reset keeps the binding "KV-500", so the same insert runs again and breaks the UNIQUE
    // constraint.
    EXPECT_EQ(insert.Step(), Step::Error);
    EXPECT_NE(insert.LastError().find("UNIQUE"), std::string::npos) << insert.LastError();

    // After an Error step, Reset must make the statement usable again for a new value.
    ASSERT_TRUE(insert.Reset());
    ASSERT_TRUE(insert.BindText(1, "KV-1000"));
    EXPECT_EQ(insert.Step(), Step::Done) << insert.LastError();

    SqlStatement empty;
    EXPECT_FALSE(empty.IsValid());
    EXPECT_EQ(empty.Step(), Step::Error);
    EXPECT_FALSE(empty.BindInt(1, 1));
}

} // namespace
} // namespace kvx
