// The components list and the order list saved beside a report.

#include "report/ComponentLists.h"
#include "ReportRows.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kvx;
using namespace kvx::testing;

namespace {

// A divided list: UPS group, subtotal, separator, services group, subtotal, grand total.
TVstComponents DividedRows() {
    // Amounts use comma decimals, and only the grand total carries a currency sign; both lists
    // pass the texts through as they are.
    return {
        Row(itInverterCabinet, "KX 100", "Cabinet 100 kVA", "1", "12.500,00", "12.500,00"),
        Row(itPowerModule, "PM-25", "Power module 25 kVA", "4", "2.000,00", "8.000,00"),
        Row(itSubtotal, "", "Subtotal", "", "", "20.500,00"),
        Row(itGroupSeparator, "", "", ""),
        Row(itService, "SRV 1", "Start-up 2 × 8 h", "1", "900,00", "900,00"),
        Row(itSubtotal, "", "Subtotal", "", "", "900,00"),
        Row(itGrandTotal, "", "Total price", "", "", "€ 21.400,00"),
    };
}

} // namespace

// Subtotal and separator rows give no line. Component lines quote every field, while the grand
// total's empty fields stay bare, so its line starts with a separator.
TEST(ComponentLists, CsvLinesHoldTheComponentsAndTheGrandTotalWithQuotedValues) {
    // The grand total keeps every separator, so that its caption and sum stand in the description and
    // amount columns.
    const std::vector<std::string> withPrices = {
        R"("KX 100";"Cabinet 100 kVA";"1";"12.500,00";"12.500,00")",
        R"("PM-25";"Power module 25 kVA";"4";"2.000,00";"8.000,00")",
        R"("SRV 1";"Start-up 2 × 8 h";"1";"900,00";"900,00")",
        R"(;"Total price";;;"€ 21.400,00")",
    };
    EXPECT_EQ(ComponentsCsvLines(DividedRows(), true), withPrices);

    // Without prices three fields remain, even where the rows still carry price texts, and no sum.
    const std::vector<std::string> withoutPrices = {
        R"("KX 100";"Cabinet 100 kVA";"1")",
        R"("PM-25";"Power module 25 kVA";"4")",
        R"("SRV 1";"Start-up 2 × 8 h";"1")",
    };
    EXPECT_EQ(ComponentsCsvLines(DividedRows(), false), withoutPrices);
}

// Unlike the grand total, a component row drops an empty field together with its separator. A row
// without a code yields four fields rather than five, so the field count varies from row to row. A
// row with every value empty still gives one line, an empty one, and a quote inside a description
// is doubled.
TEST(ComponentLists, CsvLeavesEmptyValuesOutWithTheirSeparator) {
    struct Case {
        TVstComponent row;
        const char* line;
    };
    const Case cases[] = {
        {Row(itBatteryKit, "", "Kit", "2", "10,00", "20,00"), R"("Kit";"2";"10,00";"20,00")"},
        {Row(itBatteryKit, "BK", "", "2", "", "20,00"), R"("BK";"2";"20,00")"},
        {Row(itBatteryKit, "BK", "Kit", "", "", ""), R"("BK";"Kit")"},
        {Row(itBatteryKit, "", "", "", "", ""), ""},
        {Row(itCover, "CV", "19\" cover", "1"), R"("CV";"19"" cover";"1")"},
    };
    // Each row is passed alone, with prices, so each case must give exactly one line.
    for (const Case& c : cases) {
        const std::vector<std::string> lines = ComponentsCsvLines({c.row}, true);
        ASSERT_EQ(lines.size(), 1u) << c.line;
        EXPECT_EQ(lines[0], c.line);
    }
}

// Each line is "QX-", the code with all spaces removed, a comma and the quantity; "SRV 1" gives
// "QX-SRV1,1". Subtotals, the separator and the grand total give no line.
TEST(ComponentLists, OrderListLines) {
    const std::vector<std::string> expected = {"QX-KX100,1", "QX-PM-25,4", "QX-SRV1,1"};
    EXPECT_EQ(OrderListLines(DividedRows()), expected);

    struct Case {
        TVstComponent row;
        const char* line;
    };
    // Without a quantity the comma goes too ("QX-BK"). Without a code, or with only blanks, the
    // prefix and comma go and the quantity stands alone. With neither, the line is empty but still
    // present.
    const Case cases[] = {
        {Row(itBatteryKit, " B K 7 ", "Kit", "3"), "QX-BK7,3"},
        {Row(itBatteryKit, "BK", "Kit", ""), "QX-BK"},
        {Row(itBatteryKit, "", "Kit", "3"), "3"},
        {Row(itBatteryKit, "   ", "Kit", "3"), "3"},
        {Row(itBatteryKit, "", "Kit", ""), ""},
        // A line break or other control character in a value would split or garble the line.
        {Row(itBatteryKit, "BK\r\n7", "Kit", "3"), "QX-BK7,3"},
        {Row(itBatteryKit, "B\tK", "Kit", "3\n"), "QX-BK,3"},
        {Row(itBatteryKit, "\r\n", "Kit", "\x7f"), ""},
    };
    // Every input row yields exactly one line here, so the size check holds even for the empty
    // results.
    for (const Case& c : cases) {
        const std::vector<std::string> lines = OrderListLines({c.row});
        ASSERT_EQ(lines.size(), 1u) << c.line;
        EXPECT_EQ(lines[0], c.line);
    }
}

// Besides the named kinds, the raw values 9 and 21 are left out of both lists, while cabinets and
// services are ordered.
TEST(ComponentLists, ItemTypesOutsideTheComponentRangeAreLeftOut) {
    for (const std::uint8_t type : {std::uint8_t{itNone}, std::uint8_t{itGroupSeparator},
                                    std::uint8_t{itSubtotal}, std::uint8_t{9}, std::uint8_t{21}}) {
        const TVstComponents rows = {Row(type, "C", "D", "1", "2", "2")};
        EXPECT_TRUE(ComponentsCsvLines(rows, true).empty()) << int(type);
        EXPECT_TRUE(OrderListLines(rows).empty()) << int(type);
    }
    for (const std::uint8_t type : {std::uint8_t{itInverterCabinet}, std::uint8_t{itService}}) {
        EXPECT_EQ(OrderListLines({Row(type, "C", "D", "1")}).size(), 1u) << int(type);
    }
    // The grand total is no item to order.
    EXPECT_TRUE(OrderListLines({Row(itGrandTotal, "", "Total", "", "", "9")}).empty());
}

// The file starts with 500 bytes, so the test can see the old content replaced rather than written
// over in place.
TEST(ComponentLists, WritesUtf8LinesEndedByCrLfReplacingTheFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fileName = dir.filePath(QStringLiteral("offer.csv"));
    {
        QFile old(fileName);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(500, 'x'));
    }
    // Every line, the empty one and the last included, ends in CRLF, and the multiplication sign
    // is written as its two UTF-8 bytes.
    ASSERT_TRUE(WriteTextLines({"\"A\";\"2 × 8 h\"", "", "QX-B,1"}, fileName));
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("\"A\";\"2 \xC3\x97 8 h\"\r\n\r\nQX-B,1\r\n"));
    file.close();

    // An empty list leaves a file of zero bytes rather than the earlier text.
    ASSERT_TRUE(WriteTextLines({}, fileName));
    EXPECT_EQ(QFileInfo(fileName).size(), 0);

    // Nothing written where the folder is missing, and no temporary file left behind.
    const QString missing = dir.filePath(QStringLiteral("none/offer.csv"));
    // A missing folder is not created; the write only returns false.
    EXPECT_FALSE(WriteTextLines({"x"}, missing));
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("offer.csv")});
}
