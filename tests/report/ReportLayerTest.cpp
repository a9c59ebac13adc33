// The report layer: template loading, preparation into pages, and the PDF read back with poppler's tools.
#include "core/Enumerations.h"
#include "report/ReportContent.h"
#include "report/ReportPainter.h"
#include "report/ReportPreparation.h"
#include "report/ReportTemplate.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "SpecialFiles.h"

#include <gtest/gtest.h>

#include <optional>

namespace kvx {
namespace test {

// Goes through QFile::encodeName, the local 8-bit encoding that Qt itself uses for file names, so
// the special files are made at exactly the path later handed to Qt's file classes.
std::filesystem::path FsPath(const QString& file) {
    return std::filesystem::path(QFile::encodeName(file).toStdString());
}

} // namespace test
namespace {

// Both paths come from the compile definitions KVX_REPORT_TEMPLATE and KVX_REPORT_FIXTURES; the
// fixtures folder holds the small templates Sparse.fr3, KeepRows.fr3 and Notes.fr3.
const QString kSampleTemplate = QStringLiteral(KVX_REPORT_TEMPLATE);
const QString kFixtures = QStringLiteral(KVX_REPORT_FIXTURES);

// A white frame six pixels wide, inset by 10 pixels, keeps the picture from being one flat colour.
QImage Picture(int width, int height, QColor colour) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    QPainter painter(&image);
    painter.setPen(QPen(Qt::white, 6));
    painter.drawRect(10, 10, width - 20, height - 20);
    return image;
}

// The argument order follows the aggregate TVstComponent (type, code, description, quantity,
// price, amount), except that the type comes last here. Most rows can then leave it as an inverter
// cabinet.
TVstComponent Row(const char* code, const char* description, const char* quantity, const char* price,
                  const char* amount, std::uint8_t type = itInverterCabinet) {
    return TVstComponent{type, code, description, quantity, price, amount};
}

// Several texts carry outer spaces so that trimming can be seen. The components form a divided
// list of seven rows: two cabinet rows, a subtotal, a separator, an accessory whose description is
// long enough to wrap, its subtotal, and a grand total. The row indices in
// ValuesAreAnsweredByNameWithoutRegardToCase count on that order.
TReportContent SampleContent() {
    TReportContent c;
    c.Title = QStringLiteral("Arvenor Tessera 60 kVA");
    c.Author = QStringLiteral("Korvexa");
    c.Subject = QStringLiteral("Configuration report");
    c.HeaderImage = Picture(1200, 160, QColor(23, 50, 77));
    c.ProductName = QStringLiteral("Korvexa");
    c.ReportTitle = QStringLiteral("Rapport de configuration");
    c.ModelName = QStringLiteral("  Arvenor Tessera 60 kVA  ");
    c.LayoutImage = Picture(900, 420, QColor(120, 140, 160));
    c.ItemsSectionTitle = QStringLiteral(" Components ");
    c.ItemColumns = {QStringLiteral("Code"), QStringLiteral("Description"), QStringLiteral("Qty"),
                     QStringLiteral("Unit price"), QStringLiteral("Amount")};
    c.Components = {
        Row("TSR-CAB-60", "Inverter cabinet 60 kVA, on-line double conversion", "1", "18,400.00",
            "18,400.00"),
        Row("TSR-PM-20", "Power module 20 kVA", "3", "4,150.00", "12,450.00", itPowerModule),
        Row("", "Subtotal", "", "", "30,850.00", itSubtotal),
        Row("", "", "", "", "", itGroupSeparator),
        Row("ACC-SNMP",
            "Network management card with environmental sensor input, SNMP v3 and web interface, "
            "for remote supervision and orderly shutdown of the protected servers",
            "2", "610.00", "1,220.00", itManagementAccessory),
        Row("", "Subtotal", "", "", "1,220.00", itSubtotal),
        Row("", "Grand total", "", "", "32,070.00", itGrandTotal),
    };
    c.TotalCaption = QStringLiteral("Total price:");
    c.TotalValue = QStringLiteral(" 32,070.00 ");
    c.DatasheetSectionTitle = QStringLiteral("Technical data");
    // Two datasheet lines, so row index 2 lies one past the end.
    c.Datasheet = {{"Nominal power", "60 kVA / 60 kW"}, {"Runtime at 75 % load", "12 min"}};
    c.NoteSectionTitle = QStringLiteral("Notes");
    // Exactly three notes, matching lblNote_1 to lblNote_3 in the template;
    // EmptyNoteGivesUpItsLine replaces the third.
    c.Notes = {QStringLiteral("Prices exclude VAT."), QStringLiteral("Delivery within six weeks."),
               QStringLiteral("Installation on request.")};
    c.NoteDataChange = QStringLiteral("Data subject to change without notice.");
    return c;
}

// The sample content with the runtime and energy section: two figures, the curve's heading and points.
TReportContent WithRuntimeEnergy(TReportContent c) {
    c.RuntimeEnergySectionTitle = QStringLiteral("Runtime and energy");
    TRuntimeChartContent& chart = c.RuntimeChart;
    chart.Curve.HasBatteries = true;
    chart.Curve.MaxManaged = 120;
    // The two points match the last two table rows: 50 % with 24 and 17 min, flagged true, and 100
    // % with 9 and 6 min.
    chart.Curve.Points = {{50, 24, 17, true}, {100, 9, 6, false}};
    // The scale is derived from the curve by RuntimeChartScale, and the test later expects the
    // prepared chart to carry this same content.
    chart.Scale = RuntimeChartScale(chart.Curve, {});
    chart.LoadAxisTitle = QStringLiteral("Load (% of nominal power)");
    chart.RuntimeAxisTitle = QStringLiteral("Runtime (min)");
    chart.RuntimeLegend = QStringLiteral("Runtime");
    chart.EndOfLifeLegend = QStringLiteral("Runtime at end of battery life");
    // The two itSubtotal rows, the curve's heading and the requested point, are the ones expected
    // bold. The first two rows have no end-of-life text; they are energy figures whose value takes
    // that column's room.
    c.RuntimeEnergy = {{"Efficiency at the requested load", "95.4 %", "", itNone},
                       {"Yearly energy lost", "2,890 kWh (at 0.25 EUR per kWh)", "", itNone},
                       {"Load", "Runtime", "Runtime at end of battery life", itSubtotal},
                       {"50 % (requested load)", "24 min", "17 min", itSubtotal},
                       {"100 %", "9 min", "6 min", itNone}};
    return c;
}

// Waits at most 30 seconds. A timeout or a non-zero exit returns "<program failed>" instead of
// output, so the later contains checks fail with that text in the message rather than hanging the
// suite.
QString RunTool(const char* program, const QStringList& arguments) {
    QProcess process;
    process.start(QString::fromUtf8(program), arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QStringLiteral("<%1 failed>").arg(QString::fromUtf8(program));
    return QString::fromUtf8(process.readAllStandardOutput());
}

// -layout keeps each row's cells on one line in their horizontal order, which the row checks rely
// on after simplified(). A page above zero is passed as both -f and -l, so only that 1-based page
// is read. "-" sends the text to standard output.
QString PdfText(const QString& file, int page = 0) {
    QStringList arguments{QStringLiteral("-layout")};
    if (page > 0)
        arguments << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l")
                  << QString::number(page);
    return RunTool(KVX_PDFTOTEXT, arguments << file << QStringLiteral("-"));
}

// Returns the first item with that object name on the page, or null. The pointer stays valid only
// while the prepared report it points into lives.
const TPreparedItem* FindItem(const TPreparedPage& page, const QString& name) {
    for (const TPreparedItem& item : page.Items)
        if (item.ObjectName == name)
            return &item;
    return nullptr;
}

// Pages are searched in order, so the earliest page holding the name wins.
const TPreparedItem* FindItem(const TPreparedReport& report, const QString& name) {
    for (const TPreparedPage& page : report.Pages)
        if (const TPreparedItem* item = FindItem(page, name))
            return item;
    return nullptr;
}

class ReportLayer : public testing::Test {
protected:
    // A QGuiApplication must exist before fonts and painters are used. argc and argv are static
    // because Qt keeps referring to them for the application's lifetime. The instance is made once
    // and left alive for every later test.
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "kvx_report_tests";
        static char* argv[] = {name, nullptr};
        if (!QGuiApplication::instance())
            new QGuiApplication(argc, argv);
    }

    // A failed preparation is only a non-fatal expectation here, and the possibly empty report is
    // still returned, so callers check Pages themselves before indexing it.
    TPreparedReport Prepare(const TReportContent& content, const QString& templateFile = kSampleTemplate) {
        TPreparedReport prepared;
        QString error;
        EXPECT_TRUE(PrepareReportFromFile(templateFile, content, prepared, &error)) << error.toStdString();
        return prepared;
    }

    // Always prepares against the sample template, whatever content is given, and writes into the
    // test's temporary folder.
    QString Export(const TReportContent& content, const QString& name) {
        const QString file = dir_.filePath(name);
        QString error;
        EXPECT_TRUE(ExportPdf(Prepare(content), content, file, &error)) << error.toStdString();
        return file;
    }

    // Each test gets a new folder, since gtest builds the fixture afresh for every test.
    QTemporaryDir dir_;
};

TEST_F(ReportLayer, TemplateFailsClearlyWhenMissingUnreadableOrMalformed) {
    // A minimal valid template, also used at the end to show which text around the root is still
    // accepted.
    const QByteArray good = "<report><band name=\"B\" kind=\"title\" height=\"5\"/></report>";
    // A pipe and a device in the template's place, as a damaged installation may have them.
    ASSERT_TRUE(test::MakeFifo(test::FsPath(dir_.filePath("fifo.fr3"))));
    ASSERT_TRUE(test::MakeDevice(test::FsPath(dir_.filePath("zero-device")), test::TDevice::Zero));
    // zero.fr3 is a link to the device, so the type check must apply to what the link points at,
    // not to the link itself.
    ASSERT_TRUE(QFile::link(dir_.filePath("zero-device"), dir_.filePath("zero.fr3")));
    // Opening a pipe for reading would wait for a writer, so the loader has to refuse the pipe by
    // its type before opening it; the watchdog reports whether it was opened.
    const test::TFifoWatchdog watchdog({test::FsPath(dir_.filePath("fifo.fr3"))});
    const struct {
        const char* Name;
        QByteArray Xml; // empty: the file is not written
        const char* Reason;
    } cases[] = {
        {"missing.fr3", {}, "cannot be read: it does not exist"},
        {"fifo.fr3", {}, "cannot be read: it is not a regular file"},
        {"zero.fr3", {}, "cannot be read: it is not a regular file"},
        {"broken.fr3", "<report><band kind=\"data\" height=\"5\">", "is not valid"},
        {"other.fr3", "<document/>", "no <report> element"},
        {"nobands.fr3", "<report><page width=\"210\" height=\"297\"/></report>", "no bands"},
        {"kind.fr3", "<report><band name=\"B\" kind=\"sideways\" height=\"5\"/></report>", "no known kind"},
        {"number.fr3", "<report><band name=\"B\" kind=\"title\" height=\"five\"/></report>", "height"},
        {"object.fr3", "<report><band name=\"B\" kind=\"title\" height=\"5\"><circle/></band></report>",
         "unknown object <circle>"},
        {"margins.fr3",
         "<report><page width=\"210\" height=\"297\" left=\"120\" right=\"120\"/>"
         "<band name=\"B\" kind=\"title\" height=\"5\"/></report>",
         "leave no room"},
        {"large.fr3", "<report>" + QByteArray(TReportTemplate::MaxFileSize, ' ') + "</report>",
         "cannot be read: it is larger than 1 MB"},
        // Refused as the language file is: the reader would drop what stands beside the root unseen.
        {"trailing.fr3", good + "\nleft over", "text stands outside the root element"},
        {"second.fr3", good + good, "a second element <report> follows the root"},
    };
    // Each case must fail both in LoadFromFile and in PrepareReportFromFile, with an error that
    // holds the file's path and the expected reason.
    for (const auto& c : cases) {
        const QString file = dir_.filePath(QString::fromLatin1(c.Name));
        // A case with empty Xml writes nothing: missing.fr3 stays absent, and the pipe and the
        // link are already in place.
        if (!c.Xml.isEmpty()) {
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(c.Xml);
        }
        TReportTemplate t;
        QString error;
        EXPECT_FALSE(t.LoadFromFile(file, &error)) << c.Name;
        EXPECT_TRUE(error.contains(file)) << c.Name << ": " << error.toStdString();
        EXPECT_TRUE(error.contains(QString::fromLatin1(c.Reason))) << c.Name << ": " << error.toStdString();
        TPreparedReport prepared;
        EXPECT_FALSE(PrepareReportFromFile(file, SampleContent(), prepared)) << c.Name;
    }
    EXPECT_FALSE(watchdog.Fired()) << "the template pipe was opened for reading";
    // After the failing cases, a declaration, a comment before the root and blank lines after it
    // are still accepted, so the checks on trailing text refuse only real content.
    TReportTemplate t;
    EXPECT_TRUE(t.LoadFromText("<?xml version=\"1.0\"?>\n<!-- a comment -->\n" + good + "\n\n"));
}

// Every object that preparation fills by name must be present in the shipped template, along with
// the band FooterTotalPrice.
TEST_F(ReportLayer, SampleTemplateHoldsEveryNamedObject) {
    TReportTemplate t;
    QString error;
    ASSERT_TRUE(t.LoadFromFile(kSampleTemplate, &error)) << error.toStdString();
    for (const char* name : {"imgHeader",           "lblReportProduct",
                             "lblReportTitle",      "lblUpsModel",
                             "imgLayout",           "lblItemsSectionTitle",
                             "lblItemColCode",      "lblItemColDescription",
                             "lblItemColQuantity",  "lblItemColPrice",
                             "lblItemColAmount",    "lblTxtTotalPrice",
                             "lblTotalPrice",       "lblItemPrice",
                             "lblItemAmount",       "lblDatasheetSectionTitle",
                             "lblNoteSectionTitle", "lblNote_1",
                             "lblNote_2",           "lblNote_3",
                             "lblNoteDataChange",   "lblItemRowColor",
                             "lblItemQuantity",     "lblItemDescription",
                             "lblItemCode",         "lblRuntimeEnergySectionTitle",
                             "chtRuntime",          "lblEnergyParameter",
                             "lblEnergyValue",      "lblEnergyEndOfLife"})
        EXPECT_NE(t.FindObject(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_NE(t.FindBand(QStringLiteral("FooterTotalPrice")), nullptr);
}

// Names are matched without regard to case, and the row index selects a component or a datasheet
// line depending on the name. Row 2 of the components is the subtotal, whose amount is 30,850.00.
// Row 7 is one past the seven components and row 2 one past the two datasheet lines, so both give
// false and leave value untouched, as the unknown ItemColour does.
TEST_F(ReportLayer, ValuesAreAnsweredByNameWithoutRegardToCase) {
    TReportContent content = SampleContent();
    const struct {
        const char* Name;
        int Row;
        std::optional<QString> Value;
    } cases[] = {
        {"ItemCode", 1, QStringLiteral("TSR-PM-20")},
        {"itemdescription", 1, QStringLiteral("Power module 20 kVA")},
        {"ITEMQUANTITY", 1, QStringLiteral("3")},
        {"ItemPrice", 1, QStringLiteral("4,150.00")},
        {"itemAmount", 2, QStringLiteral("30,850.00")},
        {"DatasheetParameter", 1, QStringLiteral("Runtime at 75 % load")},
        {"datasheetvalue", 0, QStringLiteral("60 kVA / 60 kW")},
        {"ItemCode", 7, std::nullopt},
        {"DatasheetValue", 2, std::nullopt},
        {"ItemColour", 0, std::nullopt},
    };
    for (const auto& c : cases) {
        QString value = QStringLiteral("untouched");
        EXPECT_EQ(ReportValue(content, c.Row, QString::fromLatin1(c.Name), value), c.Value.has_value())
            << c.Name;
        EXPECT_EQ(value, c.Value.value_or(QStringLiteral("untouched"))) << c.Name;
    }
    // With prices hidden, the price names are still known and return true, but with an empty text,
    // so those cells print blank.
    content.PricesVisible = false;
    for (const char* name : {"ItemPrice", "ItemAmount"}) {
        QString value = QStringLiteral("untouched");
        EXPECT_TRUE(ReportValue(content, 1, QString::fromLatin1(name), value));
        EXPECT_TRUE(value.isEmpty()) << name;
    }
}

// After simplified() every run of whitespace is one space, so the pattern proves that the five
// cells of the second row stand together in column order. "orderly shutdown" comes from the end of
// the long accessory description and shows that its wrapped part is printed.
TEST_F(ReportLayer, PdfHoldsTheWholeConfigurationWithPrices) {
    const TReportContent content = SampleContent();
    const QString file = Export(content, QStringLiteral("offer.pdf"));
    const QString text = PdfText(file).simplified();
    for (const char* expected : {"Arvenor Tessera 60 kVA",
                                 "Korvexa",
                                 "Rapport de configuration",
                                 "Components",
                                 "Code",
                                 "Description",
                                 "Qty",
                                 "Unit price",
                                 "Amount",
                                 "TSR-CAB-60",
                                 "TSR-PM-20",
                                 "ACC-SNMP",
                                 "18,400.00",
                                 "4,150.00",
                                 "12,450.00",
                                 "610.00",
                                 "1,220.00",
                                 "30,850.00",
                                 "Subtotal",
                                 "Grand total",
                                 "Total price:",
                                 "32,070.00",
                                 "Technical data",
                                 "Nominal power",
                                 "60 kVA / 60 kW",
                                 "Runtime at 75 % load",
                                 "12 min",
                                 "Notes",
                                 "Prices exclude VAT.",
                                 "Delivery within six weeks.",
                                 "Installation on request.",
                                 "Data subject to change without notice.",
                                 "orderly shutdown"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    EXPECT_TRUE(QRegularExpression(QStringLiteral("TSR-PM-20 Power module 20 kVA 3 4,150.00 12,450.00"))
                    .match(text)
                    .hasMatch())
        << text.toStdString();

    // pdfinfo reads the document properties, which must come from Title, Author and Subject.
    const QString info = RunTool(KVX_PDFINFO, {file});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Title:\\s+Arvenor Tessera 60 kVA\n"))))
        << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Author:\\s+Korvexa\n"))))
        << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Subject:\\s+Configuration report\n"))))
        << info.toStdString();
}

// Four edges are compared. The quantity header ends where the row colour object ends, and the
// quantity cell starts under its header. The description header reaches the quantity header, and
// the description cell takes that widened width.
TEST_F(ReportLayer, WithoutPricesTheQuantityColumnTakesTheRightEdge) {
    TReportContent content = SampleContent();
    content.PricesVisible = false;
    const TPreparedReport prepared = Prepare(content);
    ASSERT_FALSE(prepared.Pages.empty());
    const TPreparedPage& page = prepared.Pages[0];
    for (const char* hidden : {"lblItemColPrice", "lblItemColAmount", "lblItemPrice", "lblItemAmount",
                               "lblTxtTotalPrice", "lblTotalPrice"})
        EXPECT_EQ(FindItem(page, QString::fromLatin1(hidden)), nullptr) << hidden;
    const TPreparedItem* rowColor = FindItem(page, QStringLiteral("lblItemRowColor"));
    const TPreparedItem* colQuantity = FindItem(page, QStringLiteral("lblItemColQuantity"));
    const TPreparedItem* quantity = FindItem(page, QStringLiteral("lblItemQuantity"));
    const TPreparedItem* colDescription = FindItem(page, QStringLiteral("lblItemColDescription"));
    const TPreparedItem* description = FindItem(page, QStringLiteral("lblItemDescription"));
    ASSERT_TRUE(rowColor && colQuantity && quantity && colDescription && description);
    EXPECT_DOUBLE_EQ(colQuantity->Rect.right(), rowColor->Rect.right());
    EXPECT_DOUBLE_EQ(quantity->Rect.left(), colQuantity->Rect.left());
    EXPECT_DOUBLE_EQ(colDescription->Rect.right(), colQuantity->Rect.left());
    EXPECT_DOUBLE_EQ(description->Rect.width(), colDescription->Rect.width());

    const QString file = dir_.filePath(QStringLiteral("noprices.pdf"));
    ASSERT_TRUE(ExportPdf(prepared, content, file));
    const QString text = PdfText(file).simplified();
    for (const char* shown : {"TSR-CAB-60", "TSR-PM-20 Power module 20 kVA 3", "Qty", "Nominal power"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(shown))) << shown;
    // "32,070" must be absent although the total value is set, because without prices the total
    // footer is left out.
    for (const char* absent :
         {"Unit price", "Amount", "4,150.00", "12,450.00", "30,850.00", "Total price", "32,070"})
        EXPECT_FALSE(text.contains(QString::fromLatin1(absent))) << absent;
}

// The total footer appears only with prices shown and the list not divided, as the three cases
// show.
TEST_F(ReportLayer, SubtotalRowsAreLinedAndRightAlignedAndTheTotalFooterFollowsTheContent) {
    const struct {
        bool Prices;
        bool Divided;
        bool Footer;
    } cases[] = {{true, false, true}, {true, true, false}, {false, false, false}};
    for (const auto& c : cases) {
        TReportContent content = SampleContent();
        content.PricesVisible = c.Prices;
        content.DividedByCategory = c.Divided;
        const TPreparedReport prepared = Prepare(content);
        EXPECT_EQ(FindItem(prepared, QStringLiteral("lblTotalPrice")) != nullptr, c.Footer)
            << c.Prices << c.Divided;
    }

    // Every component row, the separator included, yields one description item and one amount
    // item, which the size checks assert before the index loop.
    const TPreparedReport prepared = Prepare(SampleContent());
    std::vector<const TPreparedItem*> descriptions;
    std::vector<const TPreparedItem*> amounts;
    for (const TPreparedPage& page : prepared.Pages) {
        for (const TPreparedItem& item : page.Items) {
            if (item.ObjectName == QLatin1String("lblItemDescription"))
                descriptions.push_back(&item);
            if (item.ObjectName == QLatin1String("lblItemAmount"))
                amounts.push_back(&item);
        }
    }
    const TReportContent content = SampleContent();
    ASSERT_EQ(descriptions.size(), content.Components.size());
    ASSERT_EQ(amounts.size(), content.Components.size());
    for (std::size_t i = 0; i < descriptions.size(); ++i) {
        // The grand total is lined and aligned as a subtotal is, and bold besides.
        const bool total = IsTotalRow(content.Components[i].ItemType);
        const bool grand = content.Components[i].ItemType == itGrandTotal;
        // The horizontal mask is applied because the alignment may also carry vertical flags.
        EXPECT_EQ((descriptions[i]->Alignment & Qt::AlignHorizontal_Mask) == Qt::AlignRight, total) << i;
        EXPECT_EQ(descriptions[i]->Frame.Bottom, total) << i;
        EXPECT_EQ(amounts[i]->Frame.Bottom, total) << i;
        // A subtotal is lined by a bottom edge only; no amount cell gets a top, left or right
        // edge.
        EXPECT_FALSE(amounts[i]->Frame.Top || amounts[i]->Frame.Left || amounts[i]->Frame.Right) << i;
        EXPECT_EQ(descriptions[i]->Bold, grand) << i;
        EXPECT_EQ(amounts[i]->Bold, grand) << i;
    }
}

// Every ninth of the 70 battery kits has a description that wraps, so the rows differ in height
// and page breaks do not fall at a fixed row count. Codes run from PART-1001 to PART-1070, and
// each quantity equals the row number.
TReportContent LongContent() {
    TReportContent content = SampleContent();
    content.Components.clear();
    for (int i = 1; i <= 70; ++i) {
        const std::string code = "PART-" + std::to_string(1000 + i);
        const std::string description = i % 9 == 0
                                            ? "Battery kit with a long description that wraps onto a "
                                              "second line of the row so that the row grows taller than "
                                              "the others"
                                            : "Battery kit";
        content.Components.push_back(Row(code.c_str(), description.c_str(), std::to_string(i).c_str(),
                                         "10.00", "10.00", itBatteryKit));
    }
    return content;
}

TEST_F(ReportLayer, LongListsBreakBetweenRowsAndRepeatTheColumnHeaders) {
    const TReportContent content = LongContent();
    const TPreparedReport prepared = Prepare(content);
    ASSERT_GE(prepared.Pages.size(), 2u);

    TReportTemplate t;
    ASSERT_TRUE(t.LoadFromFile(kSampleTemplate));
    // The page footer begins one footer band height above the content bottom; every item except
    // lines (names starting with "lin") and the page number must end above it.
    const double footerTop = t.Page.ContentBottom() - t.FindBand(QStringLiteral("PageFooter"))->Height;
    int codes = 0;
    for (std::size_t p = 0; p < prepared.Pages.size(); ++p) {
        const TPreparedPage& page = prepared.Pages[p];
        bool rowsOnPage = false;
        for (const TPreparedItem& item : page.Items) {
            if (item.ObjectName == QLatin1String("lblItemCode")) {
                ++codes;
                rowsOnPage = true;
            }
            // No row, header or section crosses into the page footer or beyond the paper.
            if (!item.ObjectName.startsWith(QLatin1String("lin")) &&
                item.ObjectName != QLatin1String("lblPageNumber")) {
                EXPECT_LE(item.Rect.bottom(), footerTop + 1e-6)
                    << item.ObjectName.toStdString() << " page " << p;
            }
        }
        if (rowsOnPage) {
            EXPECT_NE(FindItem(page, QStringLiteral("lblItemColCode")), nullptr) << "page " << p;
        }
        const TPreparedItem* number = FindItem(page, QStringLiteral("lblPageNumber"));
        ASSERT_NE(number, nullptr);
        // Page numbers read "current / total", 1-based, such as "2 / 4" on the second of four
        // pages.
        EXPECT_EQ(number->Text, QStringLiteral("%1 / %2").arg(p + 1).arg(prepared.Pages.size()));
    }
    // Seventy codes in all shows that no row is lost or repeated across a page break.
    EXPECT_EQ(codes, 70);

    const QString file = dir_.filePath(QStringLiteral("long.pdf"));
    ASSERT_TRUE(ExportPdf(prepared, content, file));
    // Finding the header row as text on page 2 shows that the column captions are printed again,
    // not merely placed.
    const QString second = PdfText(file, 2).simplified();
    EXPECT_TRUE(second.contains(QStringLiteral("Code Description Qty Unit price Amount")))
        << second.toStdString();
    const QString all = PdfText(file).simplified();
    for (int i = 1; i <= 70; ++i)
        EXPECT_TRUE(all.contains(QStringLiteral("PART-%1").arg(1000 + i))) << i;
}

// A title or summary band kept with its next moves to a new page rather than part from the bands it is
// chained to; the chain runs on through hidden bands (which add nothing) and ends at any other kind.
TEST_F(ReportLayer, BandsKeptWithTheNextMoveTogether) {
    // Each band holds one text object named after the band, so FindItem with the band's name finds
    // the page the band landed on. The two-argument arg fills %1 and %2, and the later calls fill
    // %3 to %5.
    const auto band = [](const char* name, const char* kind, int height, bool keep, bool visible = true) {
        return QStringLiteral("<band name=\"%1\" kind=\"%2\" height=\"%3\" keepWithNext=\"%4\" "
                              "visible=\"%5\"><text name=\"%1\" width=\"20\" height=\"%3\"/></band>")
            .arg(QLatin1String(name), QLatin1String(kind))
            .arg(height)
            .arg(keep ? "true" : "false", visible ? "true" : "false");
    };
    // 110 mm of room on a page; the filler takes 80 of them.
    const QString page = QStringLiteral("<page width=\"100\" height=\"130\" top=\"10\" bottom=\"10\"/>");
    const QString filler = band("Filler", "title", 80, false);
    // Worked: after the 80 mm filler, 30 mm remain. A, B and C chained need 10 + 10 + 15 = 35, so
    // A goes to page 2. When B does not keep, A and B need 20 and stay. A hidden B leaves A and C
    // at 25, and the data band ends the chain at A, needing only 10.
    const struct {
        const char* What;
        QString Bands;
        int PageOfA; // 1-based
    } cases[] = {
        {"chain of three does not fit",
         band("A", "title", 10, true) + band("B", "summary", 10, true) + band("C", "title", 15, false), 2},
        {"chain that fits",
         band("A", "title", 10, true) + band("B", "summary", 10, false) + band("C", "title", 15, false), 1},
        {"a hidden band adds nothing",
         band("A", "title", 10, true) + band("B", "summary", 10, true, false) + band("C", "title", 15, false),
         1},
        {"a data band ends the chain",
         band("A", "title", 10, true) + band("D", "data", 10, false) + band("C", "title", 15, false), 1},
        {"nothing kept",
         band("A", "title", 10, false) + band("B", "summary", 10, false) + band("C", "title", 15, false), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TReportTemplate t;
        ASSERT_TRUE(t.LoadFromText(("<report>" + page + filler + c.Bands + "</report>").toUtf8()));
        TPreparedReport prepared;
        // With empty content the bands carry only their fixed texts, so placement depends on the
        // heights alone.
        ASSERT_TRUE(PrepareReport(t, TReportContent(), prepared));
        ASSERT_GE(prepared.Pages.size(), static_cast<std::size_t>(c.PageOfA));
        EXPECT_NE(FindItem(prepared.Pages[static_cast<std::size_t>(c.PageOfA - 1)], QStringLiteral("A")),
                  nullptr);
    }
}

TEST_F(ReportLayer, MissingObjectsAreSkipped) {
    TReportContent content = SampleContent();
    content.PricesVisible = false;
    // With prices hidden, the sparse fixture still prepares on a single page.
    const TPreparedReport prepared = Prepare(content, kFixtures + QStringLiteral("/Sparse.fr3"));
    ASSERT_EQ(prepared.Pages.size(), 1u);
    const TPreparedPage& page = prepared.Pages[0];
    // Without its row colour object the quantity column is not moved.
    const TPreparedItem* quantity = FindItem(page, QStringLiteral("lblItemQuantity"));
    ASSERT_NE(quantity, nullptr);
    // The expected left edge is the fixture's own placement of the quantity column, left
    // unchanged.
    EXPECT_DOUBLE_EQ(quantity->Rect.left(), 10.0 + 100.0);
    const TPreparedItem* title = FindItem(page, QStringLiteral("lblItemsSectionTitle"));
    ASSERT_NE(title, nullptr);
    // The leading and trailing spaces of the section title are trimmed.
    EXPECT_EQ(title->Text, QStringLiteral("Components"));
    EXPECT_EQ(FindItem(page, QStringLiteral("lblItemPrice")), nullptr);
}

// The prepared chart item carries chart content equal to the input and must be given more than 50
// mm of height.
TEST_F(ReportLayer, RuntimeEnergySectionFollowsTheTechnicalData) {
    const TReportContent content = WithRuntimeEnergy(SampleContent());
    const TPreparedReport prepared = Prepare(content);
    const TPreparedItem* chart = FindItem(prepared, QStringLiteral("chtRuntime"));
    ASSERT_NE(chart, nullptr);
    ASSERT_TRUE(chart->Chart);
    EXPECT_EQ(*chart->Chart, content.RuntimeChart);
    EXPECT_GT(chart->Rect.height(), 50.0);

    // An energy figure's value takes the end-of-life column's room; the curve's heading and requested
    // point are bold.
    std::vector<const TPreparedItem*> values;
    std::vector<const TPreparedItem*> parameters;
    for (const TPreparedPage& page : prepared.Pages)
        for (const TPreparedItem& item : page.Items) {
            if (item.ObjectName == QLatin1String("lblEnergyValue"))
                values.push_back(&item);
            if (item.ObjectName == QLatin1String("lblEnergyParameter"))
                parameters.push_back(&item);
        }
    ASSERT_EQ(values.size(), content.RuntimeEnergy.size());
    ASSERT_EQ(parameters.size(), content.RuntimeEnergy.size());
    // An energy figure's value must be at least about twice as wide as a curve row's runtime
    // value, which shares the room with the end-of-life column; 1 mm is allowed for rounding.
    EXPECT_GT(values[0]->Rect.width(), 2 * values[3]->Rect.width() - 1.0);
    EXPECT_EQ(values[1]->Text, QStringLiteral("2,890 kWh (at 0.25 EUR per kWh)"));
    // The bold rows are indices 2 and 3, the two itSubtotal rows.
    const std::vector<bool> bold = {false, false, true, true, false};
    for (std::size_t i = 0; i < parameters.size(); ++i)
        EXPECT_EQ(parameters[i]->Bold, bold[i]) << i;

    // In the PDF after the technical data and before the notes, the chart's texts as text: the chart is
    // drawn, not pasted in as a picture.
    const QString file = dir_.filePath(QStringLiteral("runtime.pdf"));
    QString error;
    ASSERT_TRUE(ExportPdf(prepared, content, file, &error)) << error.toStdString();
    const QString text = PdfText(file).simplified();
    // The order is checked by the first occurrence of each heading in the extracted text.
    const qsizetype datasheet = text.indexOf(QStringLiteral("Technical data"));
    const qsizetype section = text.indexOf(QStringLiteral("Runtime and energy"));
    const qsizetype notes = text.indexOf(QStringLiteral("Notes"));
    EXPECT_TRUE(datasheet >= 0 && datasheet < section && section < notes) << text.toStdString();
    for (const char* expected : {"Load (% of nominal power)", "Runtime (min)",
                                 "Runtime at end of battery life", "Efficiency at the requested load",
                                 "95.4 %", "50 % (requested load)", "24 min", "17 min", "100 %", "6 min"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;

    // A template without the section's bands leaves it out and prepares as before.
    const TPreparedReport sparse = Prepare(content, kFixtures + QStringLiteral("/Sparse.fr3"));
    ASSERT_EQ(sparse.Pages.size(), 1u);
    EXPECT_EQ(FindItem(sparse, QStringLiteral("chtRuntime")), nullptr);
    // Without rows the section is left out of the sample template too.
    EXPECT_EQ(FindItem(Prepare(SampleContent()), QStringLiteral("chtRuntime")), nullptr);
}

TEST_F(ReportLayer, PrintingDrawsTheChosenPages) {
    const TPreparedReport prepared = Prepare(LongContent());
    // The long list prepares to four pages here. On them, 2–2 prints two pages starting with
    // PART-1018 and never shows PART-1001; 1–1 prints two pages starting with PART-1001; and 0–0
    // prints all four.
    ASSERT_EQ(prepared.Pages.size(), 4u);
    const struct {
        int From, To;
        const char* Pages;
        const char* Printed; // first row of each printed page
        const char* Skipped;
    } cases[] = {{2, 2, "2", "PART-1018", "PART-1001"},
                 {1, 1, "2", "PART-1001", "PART-1018"},
                 {0, 0, "4", "PART-1048", ""}};
    for (const auto& c : cases) {
        const QString file = dir_.filePath(QStringLiteral("printed-%1-%2.pdf").arg(c.From).arg(c.To));
        // The printer writes a PDF file, so that pdfinfo can count the pages actually printed.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        ASSERT_TRUE(PrintReport(prepared, printer, c.From, c.To)) << c.From;
        const QString info = RunTool(KVX_PDFINFO, {file});
        EXPECT_TRUE(
            info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\n").arg(QLatin1String(c.Pages)))))
            << c.From << "-" << c.To << info.toStdString();
        const QString text = PdfText(file);
        EXPECT_TRUE(text.contains(QLatin1String(c.Printed))) << c.From;
        if (*c.Skipped) {
            EXPECT_FALSE(text.contains(QLatin1String(c.Skipped))) << c.From;
        }
    }
}

// The header picture carries no words; the product name and the report's title stand over it as text, and
// keep their room when there is no picture.
TEST_F(ReportLayer, HeaderTextsStandOverThePicture) {
    // The loop runs with and without a header picture. Product and title must be flagged
    // PageHeader and the model must not, and the title must end no lower than the model begins.
    for (const bool picture : {true, false}) {
        TReportContent content = SampleContent();
        if (!picture)
            content.HeaderImage = QImage();
        const TPreparedReport prepared = Prepare(content);
        ASSERT_FALSE(prepared.Pages.empty());
        const TPreparedPage& page = prepared.Pages[0];
        const TPreparedItem* product = FindItem(page, QStringLiteral("lblReportProduct"));
        const TPreparedItem* title = FindItem(page, QStringLiteral("lblReportTitle"));
        const TPreparedItem* model = FindItem(page, QStringLiteral("lblUpsModel"));
        ASSERT_TRUE(product && title && model) << picture;
        EXPECT_EQ(product->Text, QStringLiteral("Korvexa"));
        EXPECT_EQ(title->Text, QStringLiteral("Rapport de configuration"));
        EXPECT_TRUE(product->PageHeader && title->PageHeader);
        EXPECT_FALSE(model->PageHeader);
        EXPECT_LE(title->Rect.bottom(), model->Rect.top()) << picture;
        if (picture) {
            const TPreparedItem* header = FindItem(page, QStringLiteral("imgHeader"));
            ASSERT_NE(header, nullptr);
            // The picture's rectangle must hold both texts together.
            EXPECT_TRUE(header->Rect.contains(product->Rect.united(title->Rect)));
        }
    }

    // The header drawn as one picture, for the RTF: as wide as the band at the resolution asked, with the
    // title's text in it.
    TReportContent content = SampleContent();
    // Both renders below use the same white picture, so any differing pixel comes from the title
    // text.
    content.HeaderImage = Picture(1200, 160, Qt::white);
    const TPreparedReport prepared = Prepare(content);
    // 254 dpi is exactly 10 pixels per millimetre (25.4 mm to an inch), so the image measures the
    // band's millimetres times ten, within a pixel.
    const QImage header = RenderPageHeader(prepared, 254);
    ASSERT_FALSE(header.isNull());
    const TPreparedItem* band = FindItem(prepared.Pages[0], QStringLiteral("imgHeader"));
    EXPECT_NEAR(header.width(), band->Rect.width() * 10, 1.0);
    EXPECT_NEAR(header.height(), band->Rect.height() * 10, 1.0);
    // Rendering again without the title may change only the pixels where the title stood.
    content.ReportTitle.clear();
    const QImage untitled = RenderPageHeader(Prepare(content), 254);
    ASSERT_EQ(untitled.size(), header.size());
    // The title's rectangle is moved into the band's own coordinates and clipped to the band, in
    // millimetres.
    const QRectF title = FindItem(prepared.Pages[0], QStringLiteral("lblReportTitle"))
                             ->Rect.translated(-band->Rect.topLeft())
                             .intersected(QRectF(QPointF(0, 0), band->Rect.size()));
    int differing = 0;
    for (int y = 0; y < header.height(); ++y) {
        for (int x = 0; x < header.width(); ++x) {
            if (header.pixel(x, y) != untitled.pixel(x, y)) {
                ++differing;
                // Pixel (x, y) lies at (x/10, y/10) mm; the 0.2 mm of slack, two pixels, allows
                // for smoothed glyph edges.
                EXPECT_TRUE(title.adjusted(-0.2, -0.2, 0.2, 0.2).contains(QPointF(x / 10.0, y / 10.0)))
                    << x << "," << y;
            }
        }
    }
    // More than 100 differing pixels shows that the title was drawn at all.
    EXPECT_GT(differing, 100);
    // A report without pages gives a null image.
    EXPECT_TRUE(RenderPageHeader(TPreparedReport{}).isNull());
}

// A section's heading moves to the next page unless three of its rows (or all, when it has fewer) fit
// under it.
TEST_F(ReportLayer, HeadingKeepsThreeOfItsRows) {
    // The fixture's page leaves 20 mm under its title band: the 6 mm heading and three 5 mm rows need 21.
    const struct {
        int Rows;
        int HeadingPage;
    } cases[] = {{1, 0}, {2, 0}, {3, 1}, {8, 1}};
    // Worked with the fixture's 20 mm: one row needs 6 + 5 = 11 and two rows need 16, so the
    // heading stays on the first page. Three rows need 21, and so do eight, whose first three must
    // fit, so the heading moves to the second page.
    for (const auto& c : cases) {
        TReportContent content = SampleContent();
        content.Datasheet.clear();
        for (int i = 0; i < c.Rows; ++i)
            content.Datasheet.push_back({"Parameter " + std::to_string(i), "Value"});
        const TPreparedReport prepared = Prepare(content, kFixtures + QStringLiteral("/KeepRows.fr3"));
        int headingPage = -1;
        // Rows are counted per page so that the rows sharing the heading's page can be checked.
        std::vector<int> rowsPerPage(prepared.Pages.size());
        for (std::size_t p = 0; p < prepared.Pages.size(); ++p) {
            for (const TPreparedItem& item : prepared.Pages[p].Items) {
                if (item.ObjectName == QLatin1String("lblDatasheetSectionTitle") && headingPage < 0)
                    headingPage = static_cast<int>(p);
                if (item.ObjectName == QLatin1String("lblDatasheetParameter"))
                    ++rowsPerPage[p];
            }
        }
        EXPECT_EQ(headingPage, c.HeadingPage) << c.Rows;
        ASSERT_GE(headingPage, 0);
        // The heading's page must hold at least min(3, rows) rows.
        EXPECT_GE(rowsPerPage[static_cast<std::size_t>(headingPage)], std::min(3, c.Rows)) << c.Rows;
    }
}

// An empty note, such as the one about prices in a report without them, takes no line; with it the notes
// do not fit under the fixture's title band and all move to a second page.
TEST_F(ReportLayer, EmptyNoteGivesUpItsLine) {
    const struct {
        QString Note;
        std::size_t Pages;
    } cases[] = {{QStringLiteral("Prices exclude VAT."), 2}, {QString(), 1}, {QStringLiteral("   "), 1}};
    for (const auto& c : cases) {
        TReportContent content = SampleContent();
        // Only the third note changes. A note of blanks counts as empty, as the trimmed check
        // shows, and the data-change note is always kept.
        content.Notes[2] = c.Note;
        const TPreparedReport prepared = Prepare(content, kFixtures + QStringLiteral("/Notes.fr3"));
        EXPECT_EQ(prepared.Pages.size(), c.Pages) << c.Note.toStdString();
        EXPECT_EQ(FindItem(prepared, QStringLiteral("lblNote_3")) != nullptr, !c.Note.trimmed().isEmpty());
        EXPECT_NE(FindItem(prepared, QStringLiteral("lblNoteDataChange")), nullptr);
    }
}

// From 0 to 0 gives every page, and a count of zero gives none. On five pages, 1 to 1 gives 1, 3
// and 5, and 3 to 3 gives 2 and 4. Reversed, 4 to 2 gives 2 and 4, while 2 to 4 gives all five.
TEST(ReportPages, PagesToPrintFollowTheChosenRange) {
    const struct {
        int Count, From, To;
        std::vector<int> Pages;
    } cases[] = {
        {2, 0, 0, {1, 2}},
        {2, 1, 2, {1, 2}},
        {2, 1, 1, {1}},
        {2, 2, 2, {2}},
        {5, 1, 1, {1, 3, 5}},
        {5, 3, 3, {2, 4}},
        {5, 2, 4, {1, 2, 3, 4, 5}},
        {5, 4, 2, {2, 4}},
        {0, 0, 0, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PagesToPrint(c.Count, c.From, c.To), c.Pages) << c.Count << " " << c.From << "-" << c.To;
}

} // namespace

// The offer's header block: a row per detail given, on the first page above the model, and no labels at all
// for an offer without details.
TEST_F(ReportLayer, OfferDetailsStandAboveTheModelOnlyWhenGiven) {
    // This test stands outside the anonymous namespace but uses the same fixture. Without
    // OfferLines, neither the label object nor the value object appears on the first page.
    TReportContent content = SampleContent();
    const TPreparedReport without = Prepare(content);
    ASSERT_FALSE(without.Pages.empty());
    EXPECT_EQ(FindItem(without.Pages[0], QStringLiteral("lblOfferLabel")), nullptr);
    EXPECT_EQ(FindItem(without.Pages[0], QStringLiteral("lblOfferValue")), nullptr);

    // A value of two lines keeps its line break in the prepared text.
    content.OfferLines = {{"Customer", "Acme Hospital"}, {"Notes", "First line\nsecond line"}};
    const TPreparedReport with = Prepare(content);
    ASSERT_FALSE(with.Pages.empty());
    std::vector<QString> labels;
    std::vector<QString> values;
    // Only the value items set the block's bottom, which must not pass the top of the model line.
    double blockBottom = 0.0;
    for (const TPreparedItem& item : with.Pages[0].Items) {
        if (item.ObjectName == QLatin1String("lblOfferLabel"))
            labels.push_back(item.Text);
        if (item.ObjectName == QLatin1String("lblOfferValue")) {
            values.push_back(item.Text);
            blockBottom = std::max(blockBottom, item.Rect.bottom());
        }
    }
    EXPECT_EQ(labels, (std::vector<QString>{QStringLiteral("Customer"), QStringLiteral("Notes")}));
    EXPECT_EQ(values, (std::vector<QString>{QStringLiteral("Acme Hospital"),
                                            QStringLiteral("First line\nsecond line")}));
    const TPreparedItem* model = FindItem(with.Pages[0], QStringLiteral("lblUpsModel"));
    ASSERT_NE(model, nullptr);
    EXPECT_LE(blockBottom, model->Rect.top());
}

} // namespace kvx
