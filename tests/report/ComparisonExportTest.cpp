// The comparison's text list, how its columns share the pages, and the file rules every save follows.

#include "report/ComparisonExport.h"
#include "ComparisonTable.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <string>
#include <vector>

using namespace kvx;

// A heading line comes first, then one line per row. Fields are separated by semicolons and all
// quoted, with inner quotes doubled. A column's two headings are joined by " — ", and nothing is
// added when the second is empty. A value of two lines becomes one line joined by "; ", and a
// marked value takes MarkedFormat with the row's Mark. Text starting with "=" stays as given. The
// price row uses its text, not its number.
TEST(ComparisonExport, CsvLinesKeepEveryColumnInItsPlace) {
    const std::vector<std::string> expected = {
        R"csv("Parameter";"KX 40 — Long-life";"KX ""60""")csv",
        R"csv("Runtime";"1 h 5 min";"2 h (longest)")csv",
        R"csv("Battery cabinets";"2 × W 600; 1 × W 800";"None")csv",
        R"csv("Model";"=cmd|' /C calc'!A0";"")csv",
        R"csv("Total price";"€ 1,234.50 (cheapest)";"€ 2,000.00")csv",
    };
    EXPECT_EQ(ComparisonCsvLines(kvx::testing::SmallComparison()), expected);
}

TEST(ComparisonExport, ColumnsShareThePagesEvenly) {
    struct Case {
        std::size_t columns;
        double caption, column, content; // mm
        std::vector<std::vector<std::size_t>> pages;
    };
    // Worked numbers: a 55 mm caption leaves 212 of 267 mm, room for four 48 mm columns. Six
    // columns therefore need two pages and are split 3 and 3 rather than 4 and 2, and five columns
    // are split 3 and 2. Two columns need 55 + 96 = 151 mm and share one page.
    const Case cases[] = {
        {2, 55, 48, 267, {{0, 1}}},
        {6, 55, 48, 267, {{0, 1, 2}, {3, 4, 5}}},
        {5, 55, 48, 267, {{0, 1, 2}, {3, 4}}},
        {3, 60, 100, 150, {{0}, {1}, {2}}}, // not even one fits: one a page rather than none
        {2, 300, 48, 267, {{0}, {1}}},      // captions wider than the page
        {0, 55, 48, 267, {}},
    };
    // The message names the case, since the loop runs every case even after a failure.
    for (const Case& c : cases)
        EXPECT_EQ(ComparisonPageColumns(c.columns, c.caption, c.column, c.content), c.pages)
            << c.columns << " columns of " << c.column << " mm";
}

TEST(ComparisonExport, FormatFollowsTheExtension) {
    struct Case {
        const char* name;
        bool known;
        TComparisonFormat format;
    };
    // Case is ignored and only the text after the last dot counts, so "c.d.Csv" is CSV. A name
    // that is nothing but "pdf", or whose dot stands in a folder name, is unknown.
    const Case cases[] = {{"a.pdf", true, TComparisonFormat::cfPdf},
                          {"B.XLSX", true, TComparisonFormat::cfXlsx},
                          {"c.d.Csv", true, TComparisonFormat::cfCsv},
                          {"report.rtf", false, {}},
                          {"pdf", false, {}},
                          {"dir.pdf/x", false, {}}};
    for (const Case& c : cases) {
        TComparisonFormat format = TComparisonFormat::cfCsv;
        EXPECT_EQ(ComparisonFormatOfFileName(QString::fromLatin1(c.name), format), c.known) << c.name;
        // format is compared only for known names; for the others the value left in it is not
        // checked.
        if (c.known) {
            EXPECT_EQ(format, c.format) << c.name;
        }
    }
}

// Whatever the format, a folder, a device or a missing folder is refused with the file named, and an
// earlier file of that name stays as it was.
TEST(ComparisonExport, RefusedTargetsLeaveNothingBehind) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Every format meets each of three targets: the folder itself, a device, and a file in a
    // folder that does not exist.
    for (const TComparisonFormat format :
         {TComparisonFormat::cfPdf, TComparisonFormat::cfXlsx, TComparisonFormat::cfCsv}) {
        for (const QString& target :
             {folder.path(), QStringLiteral("/dev/null"), folder.filePath(QStringLiteral("missing/c.csv"))}) {
            const TSaveOutcome outcome = SaveComparison(kvx::testing::SmallComparison(), format, target);
            EXPECT_FALSE(outcome.Ok) << target.toStdString();
            // The outcome keeps the target as given, and the reason begins with it, so the message
            // names the refused file.
            EXPECT_EQ(outcome.FileName, target);
            EXPECT_TRUE(outcome.Reason.startsWith(target + QStringLiteral(" cannot be written: ")))
                << outcome.Reason.toStdString();
        }
    }
    // No file at all, hidden ones included, may remain after the refused saves.
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());

    // A save into the same folder then succeeds, so the refusals came from the targets and not
    // from the folder.
    const QString existing = folder.filePath(QStringLiteral("c.csv"));
    const TSaveOutcome written =
        SaveComparison(kvx::testing::SmallComparison(), TComparisonFormat::cfCsv, existing);
    ASSERT_TRUE(written.Ok) << written.Reason.toStdString();
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("\"Parameter\";\"KX 40"));
}
