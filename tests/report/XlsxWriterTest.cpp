// The workbook read back through LibreOffice: values, number cells, the totals recalculated after a quantity
// is edited, hostile texts kept as texts, and the file rules every output follows.

#include "report/XlsxWriter.h"
#include "ComparisonTable.h"
#include "ReportRows.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <string>
#include <vector>

using namespace kvx;
using kvx::testing::Row;

namespace {

using TSheet = std::vector<std::vector<std::string>>;

// A profile that recalculates every formula on load, as a customer's spreadsheet does after an edit.
void PrepareProfile(const QString& profile) {
    // The user folder has to exist before the settings file inside it can be opened. ASSERT_TRUE
    // in a void helper only returns from the helper, so a failure here is recorded but the caller
    // goes on.
    QDir().mkpath(profile + QStringLiteral("/user"));
    QFile settings(profile + QStringLiteral("/user/registrymodifications.xcu"));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    // LibreOffice reads this registry file from the user installation at start. Its single item
    // sets Calc's recalculation on load for OOXML workbooks, so the totals read back are computed
    // by LibreOffice rather than taken from the values stored in the file.
    settings.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Office.Calc/Formula/Load"><prop oor:name="OOXMLRecalcMode" oor:op="fuse"><value>0</value></prop></item>
</oor:items>
)");
}

// Every sheet of `workbook` as CSV (UTF-8, raw values rather than as shown), named "<base>-<sheet>.csv".
bool ConvertSheets(const QString& profile, const QString& workbook, const QString& outDir) {
    // Merged channels let the failure message below carry both standard output and standard error
    // in one read.
    QProcess soffice;
    soffice.setProcessChannelMode(QProcess::MergedChannels);
    // KVX_SOFFICE is the program path fixed at build time. The user installation is passed as a
    // file URL to the prepared profile, which keeps the run apart from any personal profile and
    // applies the recalculation setting. The filter options string is given as it stands.
    soffice.start(
        QStringLiteral(KVX_SOFFICE),
        {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile).toString(),
         QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"),
         QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1"),
         QStringLiteral("--outdir"), outDir, workbook});
    // On timeout, after 180 seconds, the process is killed and waited for, so it does not outlive
    // the temporary folder. ADD_FAILURE records the failure without leaving the test, and the
    // false result lets the caller stop with ASSERT_TRUE.
    if (!soffice.waitForFinished(180000)) {
        soffice.kill();
        soffice.waitForFinished();
        ADD_FAILURE() << "LibreOffice did not finish";
        return false;
    }
    // A crash and a nonzero exit code both count as failure, and the process's merged output is
    // reported.
    if (soffice.exitStatus() != QProcess::NormalExit || soffice.exitCode() != 0) {
        ADD_FAILURE() << soffice.readAll().toStdString();
        return false;
    }
    return true;
}

// Parses RFC 4180-style CSV text into rows of cells. If the file cannot be opened, the failure is
// recorded and the text is empty, which yields an empty sheet.
TSheet ReadCsv(const QString& fileName) {
    QFile file(fileName);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << fileName.toStdString();
    const std::string text = file.readAll().toStdString();
    // Parsing starts with one row holding one empty cell, so the first character always has a cell
    // to append to.
    TSheet sheet(1, std::vector<std::string>(1));
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // Inside quotes a doubled quote stands for one literal quote, so "19"" rack" reads
            // back as 19" rack. Commas and newlines inside quotes stay in the cell, which keeps a
            // two-line value whole.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                sheet.back().back() += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                sheet.back().back() += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            sheet.back().emplace_back();
        } else if (c == '\n') {
            sheet.emplace_back(1);
        } else if (c != '\r') {
            sheet.back().back() += c;
        }
    }
    // The newline after the last line leaves a trailing row of one empty cell, which is dropped
    // here. Blank rows inside the sheet stay as {""}, matching the blank rows the tests expect.
    while (!sheet.empty() && sheet.back() == std::vector<std::string>(1))
        sheet.pop_back();
    return sheet;
}

// Out-of-range positions read as an empty string. An expected empty cell therefore matches whether
// the CSV wrote it or ended the row early, and no index runs past a short row.
std::string Cell(const TSheet& sheet, std::size_t row, std::size_t column) {
    return row < sheet.size() && column < sheet[row].size() ? sheet[row][column] : std::string();
}

// Sets the value of one number cell inside the workbook's first sheet, as a user editing it would.
bool EditNumberCell(const QString& workbook, const QString& cell, const QString& value) {
    // The script copies every zip entry into memory and replaces the <v> text of the one cell
    // whose r attribute matches in the first sheet. It exits with an error unless exactly one cell
    // matched, then rewrites the archive in place with all entries. The pattern needs <v> right
    // after the <c> tag, so it matches a plain value cell but not one whose <f> formula comes
    // first. Formula cells keep their stored results, so any new total must come from
    // recalculation on load.
    QProcess python;
    python.setProcessChannelMode(QProcess::MergedChannels);
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), QStringLiteral(R"(
import re, sys, zipfile
name, cell, value = sys.argv[1:4]
entries = {}
with zipfile.ZipFile(name) as z:
    for info in z.infolist():
        entries[info.filename] = z.read(info.filename)
sheet = entries['xl/worksheets/sheet1.xml'].decode()
edited, count = re.subn(r'(<c r="%s"[^>]*><v>)[^<]*(</v>)' % cell, r'\g<1>%s\g<2>' % value, sheet)
if count != 1:
    sys.exit('cell not found')
entries['xl/worksheets/sheet1.xml'] = edited.encode()
with zipfile.ZipFile(name, 'w', zipfile.ZIP_DEFLATED) as z:
    for entry, data in entries.items():
        z.writestr(entry, data)
)"),
                                             workbook, cell, value});
    // Failure covers both a 60-second timeout and a nonzero exit, including the script's "cell not
    // found" exit.
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        ADD_FAILURE() << python.readAll().toStdString();
        return false;
    }
    return true;
}

// Dot thousands and comma decimals make every shown number something the writer must parse back,
// for example "1.234,50" to 1234.5. The amounts agree: 2 × 1234.5 = 2469, plus 300 gives 2769,
// plus the 500 service gives 3269. Texts that start with "=" or contain "|" appear as an offer
// detail, a code and a description, to be checked as texts after reading back.
TReportContent DividedContent() {
    TReportContent content;
    content.ItemColumns = {QStringLiteral("Code"), QStringLiteral("Description"), QStringLiteral("Qty"),
                           QStringLiteral("Price"), QStringLiteral("Amount")};
    content.Formats.DecimalSeparator = ",";
    content.Formats.ThousandSeparator = ".";
    content.MoneySymbol = QStringLiteral("€");
    content.MoneyDecimals = 2;
    content.PricesVisible = true;
    content.DividedByCategory = true;
    content.ComponentsSheetName = QStringLiteral("Components");
    content.OrderSheetName = QStringLiteral("Order: list?"); // characters a sheet name cannot hold
    content.OfferLines = {{"Customer", "=HYPERLINK(\"http://x\")"}, {"Offer number", "KX-2026-0042"}};
    content.Components = {
        Row(itInverterCabinet, "KX 40", "Cabinet 40 kVA", "2", "1.234,50", "2.469,00"),
        Row(itBatteryKit, "BK 9", "=cmd|' /C calc'!A0", "3", "100,00", "300,00"),
        Row(itSubtotal, "", "Subtotal UPS", "", "", "2.769,00"),
        Row(itGroupSeparator, "", "", ""),
        Row(itService, "=1+1", "Start-up, 19\" rack", "1", "500,00", "500,00"),
        Row(itSubtotal, "", "Subtotal services", "", "", "500,00"),
        Row(itGrandTotal, "", "Total", "", "", "3.269,00"),
    };
    return content;
}

} // namespace

// ShownNumber uses the given separators and skips a leading currency symbol and spaces: "€
// 1.234,50" gives 1234.5. A second decimal separator, a lone minus or a minus inside the digits
// makes the whole text no number. Default settings read "1,234.50" with a comma for thousands and
// a dot for decimals.
TEST(XlsxWriter, ShownNumbersAndCurrencyFormat) {
    TFormatSettings italian;
    italian.DecimalSeparator = ",";
    italian.ThousandSeparator = ".";
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    const Case cases[] = {
        {"1.234,50", 1234.5},    {"-12,5", -12.5},    {"0", 0.0},
        {"€  1.234,50", 1234.5}, {"", std::nullopt},  {"abc", std::nullopt},
        {"1,2,3", std::nullopt}, {"-", std::nullopt}, {"1-2", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShownNumber(c.text, italian), c.value) << c.text;
    EXPECT_EQ(ShownNumber("1,234.50", TFormatSettings{}), 1234.5);

    // CurrencyNumberFormat trims the symbol and turns its double quotes into single quotes. It
    // wraps the symbol in quotes before " #,##0" and the decimal places. With no symbol the prefix
    // is left out, and asking for 9 decimals gives four places.
    EXPECT_EQ(CurrencyNumberFormat(QStringLiteral("€"), 2), "\"€\" #,##0.00");
    EXPECT_EQ(CurrencyNumberFormat(QStringLiteral(" US\"$ "), 0), "\"US'$\" #,##0");
    EXPECT_EQ(CurrencyNumberFormat(QString(), 9), "#,##0.0000");
}

TEST(XlsxWriter, ReadBackWithTotalsThatFollowAnEditedQuantity) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString profile = folder.filePath(QStringLiteral("profile"));
    PrepareProfile(profile);
    const QString divided = folder.filePath(QStringLiteral("divided.xlsx"));
    QString error;
    ASSERT_TRUE(WriteOfferWorkbook(DividedContent(), divided, &error)) << error.toStdString();

    // In this variant prices are off, the list is not divided and there are no offer details. The
    // writer must then leave out the price columns, the totals and everything above the headings.
    TReportContent hidden = DividedContent();
    hidden.PricesVisible = false;
    hidden.DividedByCategory = false;
    hidden.OfferLines.clear();
    // Without prices the list is never divided: the component rows alone.
    std::erase_if(hidden.Components,
                  [](const TVstComponent& row) { return row.ItemType < itInverterCabinet; });
    // After the filter only the cabinet, battery kit and service rows remain, so the plain sheet
    // should hold the headings and three rows.
    for (TVstComponent& row : hidden.Components)
        row.Price = row.Amount = {};
    const QString withoutPrices = folder.filePath(QStringLiteral("hidden.xlsx"));
    ASSERT_TRUE(WriteOfferWorkbook(hidden, withoutPrices, &error)) << error.toStdString();

    // The customer changes the cabinets from 2 to 5: 5 × 1234.5 = 6172.5, so 6472.5 and 6972.5.
    const QString edited = folder.filePath(QStringLiteral("edited.xlsx"));
    // C5 is the cabinet's quantity: sheet row 5 follows the two offer details, the blank row and
    // the headings, and column C is Qty. The copy keeps the unedited workbook for the first
    // comparison.
    ASSERT_TRUE(QFile::copy(divided, edited));
    ASSERT_TRUE(EditNumberCell(edited, QStringLiteral("C5"), QStringLiteral("5")));

    const QString out = folder.filePath(QStringLiteral("csv"));
    // All three workbooks convert into one folder. Each output is named after its workbook and
    // sheet, so the names do not clash.
    for (const QString& workbook : {divided, withoutPrices, edited})
        ASSERT_TRUE(ConvertSheets(profile, workbook, out));

    // Raw values show numbers stored as numbers, for example "1234.5" rather than the shown
    // "1.234,50". They also show that "=1+1", "=HYPERLINK(…)" and "=cmd|…" come back as the same
    // text, not as formula results.
    const TSheet sheet = ReadCsv(out + QStringLiteral("/divided-Components.csv"));
    // The details, a blank row, the headings, then the rows with numbers as numbers.
    const TSheet expected = {
        {"Customer", "=HYPERLINK(\"http://x\")"},
        {"Offer number", "KX-2026-0042"},
        {""},
        {"Code", "Description", "Qty", "Price", "Amount"},
        {"KX 40", "Cabinet 40 kVA", "2", "1234.5", "2469"},
        {"BK 9", "=cmd|' /C calc'!A0", "3", "100", "300"},
        {"", "Subtotal UPS", "", "", "2769"},
        {""},
        {"=1+1", "Start-up, 19\" rack", "1", "500", "500"},
        {"", "Subtotal services", "", "", "500"},
        {"", "Total", "", "", "3269"},
    };
    // The size is asserted first so that the loop below compares every expected row and cannot
    // miss an extra one.
    ASSERT_EQ(sheet.size(), expected.size());
    for (std::size_t row = 0; row < expected.size(); ++row) {
        for (std::size_t column = 0; column < expected[row].size(); ++column)
            EXPECT_EQ(Cell(sheet, row, column), expected[row][column])
                << "row " << row << " column " << column;
    }

    // The output file name shows that the sheet name lost its ":" and "?". The order list keeps
    // only code and quantity, one row per component. Each code is prefixed and its spaces are
    // removed, and subtotals, separators and totals are absent.
    const TSheet order = ReadCsv(out + QStringLiteral("/divided-Order list.csv"));
    EXPECT_EQ(order, (TSheet{{"Code", "Qty"}, {"QX-KX40", "2"}, {"QX-BK9", "3"}, {"QX-=1+1", "1"}}));

    // Rows here are zero-based: 4 is the cabinet's amount, 6 the first subtotal, 9 the services
    // subtotal and 10 the total. The services subtotal staying 500 shows that each subtotal sums
    // only its own group.
    const TSheet recalculated = ReadCsv(out + QStringLiteral("/edited-Components.csv"));
    EXPECT_EQ(Cell(recalculated, 4, 4), "6172.5");
    EXPECT_EQ(Cell(recalculated, 6, 4), "6472.5");
    EXPECT_EQ(Cell(recalculated, 9, 4), "500");
    EXPECT_EQ(Cell(recalculated, 10, 4), "6972.5");

    // Without prices: no price or amount column, no totals, nothing above the headings.
    const TSheet plain = ReadCsv(out + QStringLiteral("/hidden-Components.csv"));
    // Checks the first row before indexing it, so an empty conversion fails cleanly instead of
    // reading past the end.
    ASSERT_FALSE(plain.empty());
    EXPECT_EQ(plain[0], (std::vector<std::string>{"Code", "Description", "Qty"}));
    EXPECT_EQ(plain.size(), std::size_t{4}); // the three components, no subtotal or total rows
    // At most three cells per row: neither a price nor an amount column was written.
    for (const std::vector<std::string>& row : plain)
        EXPECT_LE(row.size(), std::size_t{3});
}

// The target file is preset with known content so any overwrite or partial write would show.
TEST(XlsxWriter, RefusedTargetsLeaveNothingBehind) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString existing = folder.filePath(QStringLiteral("offer.xlsx"));
    {
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("earlier");
    }
    QString error;
    // A folder, a device and a missing folder are refused with the file named; the earlier file is untouched.
    for (const QString& target : {folder.path(), QStringLiteral("/dev/null"),
                                  folder.filePath(QStringLiteral("missing/offer.xlsx"))}) {
        // The error is cleared for each target so each message is checked on its own.
        error.clear();
        EXPECT_FALSE(WriteOfferWorkbook(DividedContent(), target, &error)) << target.toStdString();
        // Each refusal must name the target it refused at the start of the message.
        EXPECT_TRUE(error.startsWith(target + QStringLiteral(" cannot be written: "))) << error.toStdString();
    }
    // Hidden entries are listed too, so a leftover dot-named temporary file would also fail the
    // check.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("offer.xlsx")});
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("earlier"));
}

// The comparison's sheet: the titles over their columns, the price a number, a marked text with its mark, a
// value of two lines kept whole and a formula-like text kept as text.
TEST(XlsxWriter, ComparisonSheetReadBack) {
    // The sheet name "Side by side?" loses its "?" in the CSV name read below, as the order
    // sheet's name did.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString profile = folder.filePath(QStringLiteral("profile"));
    PrepareProfile(profile);
    const QString workbook = folder.filePath(QStringLiteral("compare.xlsx"));
    QString error;
    ASSERT_TRUE(WriteComparisonWorkbook(
        kvx::testing::SmallComparison(),
        TComparisonWorkbook{QStringLiteral("Side by side?"), QStringLiteral("€"), 2}, workbook, &error))
        << error.toStdString();
    // The marked price, a number, carries its mark in a note.
    QProcess unzip;
    // unzip -p prints one archive entry to standard output. Cell B7 is the first configuration's
    // total price: the sheet's seventh row, "Total price", in the first value column. Because that
    // cell is a number, its "cheapest" mark can live only in a note, while a text cell such as "2
    // h (longest)" keeps its mark inline.
    unzip.start(QStringLiteral("unzip"),
                {QStringLiteral("-p"), workbook, QStringLiteral("xl/comments1.xml")});
    ASSERT_TRUE(unzip.waitForFinished(30000));
    const QByteArray notes = unzip.readAllStandardOutput();
    EXPECT_TRUE(notes.contains("ref=\"B7\"") && notes.contains("cheapest")) << notes.toStdString();

    const QString out = folder.filePath(QStringLiteral("csv"));
    ASSERT_TRUE(ConvertSheets(profile, workbook, out));
    const TSheet sheet = ReadCsv(out + QStringLiteral("/compare-Side by side.csv"));
    // The quoted newlines keep the title "KX 40\nLong-life" and the two battery lines in one cell
    // each. The second configuration has no model, so its cell reads back empty.
    const TSheet expected = {
        {"Comparison"},
        {""},
        {"Parameter", "KX 40\nLong-life", "KX \"60\""},
        {"Runtime", "1 h 5 min", "2 h (longest)"},
        {"Battery cabinets", "2 × W 600\n1 × W 800", "None"},
        {"Model", "=cmd|' /C calc'!A0", ""},
        {"Total price", "1234.5", "2000"},
    };
    ASSERT_EQ(sheet.size(), expected.size());
    for (std::size_t row = 0; row < expected.size(); ++row) {
        for (std::size_t column = 0; column < expected[row].size(); ++column)
            EXPECT_EQ(Cell(sheet, row, column), expected[row][column])
                << "row " << row << " column " << column;
    }
}
