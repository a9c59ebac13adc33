// The RTF report: its escaping and structure, and what a word processor reads back from it.

#include "report/RtfWriter.h"
#include "ReportRows.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

using namespace kvx;
using namespace kvx::testing;

namespace {

// Table texts are measured with the application's fonts, as in the program.
class GuiApplication : public ::testing::Environment {
public:
    void SetUp() override {
        // The counter and argument array are static because QGuiApplication keeps references to
        // argc and argv, so both must stay valid for as long as the application object exists.
        static int argc = 1;
        static char name[] = "kvx_report_export_tests";
        static char* argv[] = {name, nullptr};
        // A second SetUp, for example under repeated runs, finds the existing application and
        // creates no new one; the object lives for the rest of the test run.
        if (!qGuiApp)
            new QGuiApplication(argc, argv);
    }
};
// Registered during static initialisation, so the application exists before the first test
// measures any text; Google Test takes ownership of the environment.
const ::testing::Environment* const kGuiApplication = ::testing::AddGlobalTestEnvironment(new GuiApplication);

// Pictures of one flat colour; only their size matters to the RTF tests.
QImage Filled(int width, int height, QColor colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Builds a report with two components and one service. Prices empty every price text; division
// adds a subtotal after each group, a separator between the groups and a grand total at the end.
// The third note is empty so that a test can put its own text there.
TReportContent Content(bool prices, bool divided) {
    TReportContent content;
    content.Title = QStringLiteral("KX-Modular 120 kVA");
    content.Author = QStringLiteral("Korvexa Selector");
    content.Subject = QStringLiteral("Offer");
    content.HeaderImage = Filled(600, 90, QColor(20, 60, 110));
    content.ModelName = QStringLiteral("KX-Modular 120 kVA");
    content.LayoutImage = Filled(320, 240, QColor(200, 120, 40));
    content.ItemsSectionTitle = QStringLiteral("Components");
    content.ItemColumns = {QStringLiteral("Code"), QStringLiteral("Description"), QStringLiteral("Qty"),
                           QStringLiteral("Unit price"), QStringLiteral("Amount")};
    content.PricesVisible = prices;
    content.DividedByCategory = divided;
    // Rows as the dialog gives them; without prices their price texts are empty.
    const auto money = [&](const char* text) {
        return prices ? std::string(text) : std::string();
    };
    content.Components = {
        Row(itInverterCabinet, "KXM-120", "Modular cabinet 120 kVA", "1", money("15.400,00"),
            money("15.400,00")),
        Row(itPowerModule, "PM-30", "Power module 30 kVA", "4", money("2.150,00"), money("8.600,00")),
    };
    // With division, the first subtotal is the first group's sum: 15.400,00 plus 8.600,00 gives
    // 24.000,00.
    if (divided) {
        content.Components.push_back(Row(itSubtotal, "", "Subtotal", "", "", money("24.000,00")));
        content.Components.push_back(Row(itGroupSeparator, "", "", ""));
    }
    content.Components.push_back(
        Row(itService, "SRV-START", "Start-up 2 × 8 h {on site}", "1", money("990,00"), money("990,00")));
    if (divided) {
        content.Components.push_back(Row(itSubtotal, "", "Subtotal", "", "", money("990,00")));
        // The grand total is both subtotals added: 24.000,00 plus 990,00 gives 24.990,00, the same
        // figure as TotalValue.
        content.Components.push_back(Row(itGrandTotal, "", "Grand total", "", "", money("24.990,00")));
    }
    content.TotalCaption = QStringLiteral("Total price");
    content.TotalValue = QStringLiteral("24.990,00");
    content.DatasheetSectionTitle = QStringLiteral("Technical data");
    content.Datasheet = {{"Nominal power", "120 kVA"}, {"Efficiency", "96,5 %"}, {"Weight", "412 kg"}};
    content.NoteSectionTitle = QStringLiteral("Notes");
    content.Notes = {QStringLiteral("Prices exclude VAT."), QStringLiteral("Delivery in 6 weeks."),
                     QString()};
    content.NoteDataChange = QStringLiteral("Data subject to change without notice.");
    return content;
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Counts matches that do not overlap, because each search restarts after the end of the previous
// match.
std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t pos = text.find(part); pos != std::string::npos;
         pos = text.find(part, pos + part.size()))
        ++count;
    return count;
}

// Groups open and close in balance once escaped braces are skipped.
bool BracesBalance(const std::string& rtf) {
    int depth = 0;
    for (std::size_t i = 0; i < rtf.size(); ++i) {
        // Skipping the character after a backslash keeps the escaped characters out of the count:
        // with an escaped brace or an escaped backslash, the following brace or backslash is not
        // treated as a group marker or an escape.
        if (rtf[i] == '\\') {
            ++i;
            continue;
        }
        if (rtf[i] == '{')
            ++depth;
        else if (rtf[i] == '}' && --depth < 0)
            return false;
    }
    // A closing brace with no open group fails at once; a group left open fails here.
    return depth == 0;
}

QByteArray ReadAll(const QString& fileName) {
    QFile file(fileName);
    // A file that cannot be opened reads as empty, so the comparisons that use it fail rather than
    // crash.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Converts files with LibreOffice in a profile of its own; true when it ran and finished cleanly.
bool Convert(const QString& profile, const QString& format, const QString& outDir, const QStringList& files) {
    QProcess soffice;
    // Merging stdout and stderr puts all of LibreOffice's output into the failure message below.
    soffice.setProcessChannelMode(QProcess::MergedChannels);
    // The profile is passed as a file URL, which keeps the conversion off the user's own profile
    // and away from any running instance; the files are appended after the options.
    soffice.start(
        QStringLiteral(KVX_SOFFICE),
        QStringList{QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile).toString(),
                    QStringLiteral("--headless"), QStringLiteral("--norestore"),
                    QStringLiteral("--convert-to"), format, QStringLiteral("--outdir"), outDir} +
            files);
    // Waits at most 180000 ms, three minutes. On a timeout the process is killed and waited for,
    // so it does not outlive the QProcess object.
    if (!soffice.waitForFinished(180000)) {
        soffice.kill();
        soffice.waitForFinished();
        ADD_FAILURE() << "LibreOffice did not finish";
        return false;
    }
    // Both a crash and a non-zero exit code count as failure.
    if (soffice.exitStatus() != QProcess::NormalExit || soffice.exitCode() != 0) {
        ADD_FAILURE() << soffice.readAll().toStdString();
        return false;
    }
    return true;
}

} // namespace

TEST(RtfWriter, DocumentFrameAndEscaping) {
    TReportContent content = Content(true, false);
    content.ModelName = QStringLiteral("KX {A\\B} 2 × 10 kVA €");
    content.Notes[2] = QStringLiteral("𝄞");
    const std::string rtf = ReportRtf(content);

    // An rfind starting at position 0 can only match at the start, so this checks that the
    // document begins with the header.
    EXPECT_EQ(rtf.rfind("{\\rtf1\\ansi\\ansicpg1252\\deff0", 0), 0u);
    EXPECT_TRUE(Contains(rtf, "{\\fonttbl"));
    EXPECT_TRUE(Contains(rtf, "{\\colortbl"));
    EXPECT_TRUE(Contains(rtf, "{\\title KX-Modular 120 kVA}{\\author Korvexa Selector}{\\subject Offer}"));
    EXPECT_TRUE(Contains(rtf, "KX \\{A\\\\B\\} 2 \\u215? 10 kVA \\u8364?"));
    EXPECT_TRUE(Contains(rtf, "\\u-10188?\\u-8930?")); // a character beyond 16 bits as its surrogate pair
    EXPECT_TRUE(Contains(rtf, "\\{on site\\}"));
    EXPECT_TRUE(BracesBalance(rtf));
    EXPECT_TRUE(
        std::all_of(rtf.begin(), rtf.end(), [](char c) { return c == '\n' || (c >= 0x20 && c < 0x7F); }));
}

TEST(RtfWriter, PicturesAsPngWithTheirSize) {
    TReportContent content = Content(true, false);
    const std::string rtf = ReportRtf(content);
    // Two pictures: the header image and the layout image.
    EXPECT_EQ(Count(rtf, "{\\pict\\pngblip"), 2u);
    // 600 x 90 pixels at screen resolution: 9000 x 1350 twips, inside the text width.
    EXPECT_TRUE(Contains(rtf, "\\picw600\\pich90\\picwgoal9000\\pichgoal1350\n89504e470d0a1a0a"));
    // A picture wider than the text is shrunk with its proportions kept.
    content.LayoutImage = Filled(2000, 1000, Qt::white);
    // 2000 pixels would be 30000 twips, so the width is cut to the text width of 9638. The height
    // keeps the ratio: 1000 × 9638 / 2000 = 4819.
    EXPECT_TRUE(Contains(ReportRtf(content), "\\picw2000\\pich1000\\picwgoal9638\\pichgoal4819\n"));

    content.HeaderImage = QImage();
    content.LayoutImage = QImage();
    // Null images leave out the picture group entirely rather than writing an empty one.
    EXPECT_EQ(Count(ReportRtf(content), "\\pict"), 0u);
}

TEST(RtfWriter, ColumnsAndTotalFollowPricesAndDivision) {
    struct Case {
        bool prices;
        bool divided;
        std::size_t headerCells;
        bool total;
    };
    const Case cases[] = {
        {true, false, 5, true}, {true, true, 5, false}, {false, false, 3, false}, {false, true, 3, false}};
    for (const Case& c : cases) {
        const std::string rtf = ReportRtf(Content(c.prices, c.divided));
        const std::size_t header = rtf.find("\\trhdr");
        ASSERT_NE(header, std::string::npos);
        // The header row runs from the header-row keyword to the next \row. The cells are counted
        // by their right borders.
        const std::string headerRow = rtf.substr(header, rtf.find("\\row", header) - header);
        EXPECT_EQ(Count(headerRow, "\\cellx"), c.headerCells) << c.prices << c.divided;
        EXPECT_EQ(Contains(rtf, "Unit price"), c.prices);
        EXPECT_EQ(Contains(rtf, "Total price"), c.total) << c.prices << c.divided;
        // A subtotal row: caption against the amount, closed by a line; the grand total likewise.
        EXPECT_EQ(Contains(rtf, "\\qr\\b Subtotal\\cell"), c.divided);
        EXPECT_EQ(Contains(rtf, "\\qr\\b Grand total\\cell"), c.divided);
        EXPECT_TRUE(BracesBalance(rtf));
    }
}

TEST(RtfWriter, RuntimeEnergySectionWithTheDrawnChart) {
    TReportContent content = Content(true, false);
    // The report without the section is kept for comparison: no heading and only the two usual
    // pictures.
    const std::string without = ReportRtf(content);
    content.RuntimeEnergySectionTitle = QStringLiteral("Runtime and energy");
    content.RuntimeChart.Curve.HasBatteries = true;
    content.RuntimeChart.Curve.Points = {{50, 24, 17, true}, {100, 9, 6, false}};
    content.RuntimeChart.Scale = RuntimeChartScale(content.RuntimeChart.Curve, {});
    content.RuntimeEnergy = {{"Losses", "2,4 kW", "", itNone},
                             {"Load", "Runtime", "Runtime at end of battery life", itSubtotal},
                             {"50 %", "24 min", "17 min", itNone}};
    const std::string rtf = ReportRtf(content);
    EXPECT_FALSE(Contains(without, "Runtime and energy"));
    EXPECT_EQ(Count(without, "{\\pict\\pngblip"), 2u);

    // After the technical data: its heading, the chart drawn for the text width at print resolution, and
    // the rows; a figure's value spans both runtime columns.
    const std::size_t section = rtf.find("Runtime and energy");
    ASSERT_NE(section, std::string::npos);
    EXPECT_LT(rtf.find("Technical data"), section);
    EXPECT_LT(section, rtf.find("Notes"));
    // The chart adds a third picture.
    EXPECT_EQ(Count(rtf, "{\\pict\\pngblip"), 3u);
    EXPECT_TRUE(Contains(rtf.substr(section), "{\\pict\\pngblip\\picw2007\\pich1000\\picwgoal"));
    // Returns the table row holding the first match after the section heading, from the \trowd
    // before the match to the \row after it.
    const auto rowOf = [&](const std::string& cell) {
        const std::size_t at = rtf.find(cell, section);
        const std::size_t start = rtf.rfind("\\trowd", at);
        return rtf.substr(start, rtf.find("\\row", at) - start);
    };
    // Losses has no third text, so its value spans both runtime columns and the row has 2 cells
    // instead of 3.
    EXPECT_EQ(Count(rowOf("Losses"), "\\cellx"), 2u);
    EXPECT_EQ(Count(rowOf("24 min"), "\\cellx"), 3u);
    // The row marked itSubtotal is written in bold.
    EXPECT_TRUE(Contains(rowOf("Runtime at end"), "\\b Runtime at end of battery life\\cell"));
    EXPECT_TRUE(BracesBalance(rtf));
}

TEST(RtfWriter, WritesByReplacingTheFileWhole) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fileName = dir.filePath(QStringLiteral("offer.rtf"));
    {
        QFile old(fileName);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // A 1 MiB old file longer than the report: any leftover bytes would make the comparison
        // below fail, so the file must be replaced, not overwritten in place.
        old.write(QByteArray(1 << 20, 'x'));
    }
    const TReportContent content = Content(true, true);
    ASSERT_TRUE(WriteReportRtf(content, fileName));
    EXPECT_EQ(ReadAll(fileName).toStdString(), ReportRtf(content));

    const QString missing = dir.filePath(QStringLiteral("none/offer.rtf"));
    // The directory does not exist, so writing fails.
    EXPECT_FALSE(WriteReportRtf(content, missing));
    EXPECT_FALSE(QFileInfo::exists(missing));
    // The failed write leaves nothing behind in the temporary directory, not even a partial file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("offer.rtf")});
}

// LibreOffice reads both reports back: the texts as a plain-text export, the pictures from an ODT export.
TEST(RtfWriter, LibreOfficeReadsTheReportBack) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString priced = dir.filePath(QStringLiteral("priced.rtf"));
    const QString unpriced = dir.filePath(QStringLiteral("unpriced.rtf"));
    TReportContent offer = Content(true, true);
    offer.OfferLines = {{"Customer", "Acme Hospital"}, {"Notes", "First line\nsecond line"}};
    ASSERT_TRUE(WriteReportRtf(offer, priced));
    ASSERT_TRUE(WriteReportRtf(Content(false, false), unpriced));
    const QString profile = dir.filePath(QStringLiteral("profile"));
    const QString out = dir.filePath(QStringLiteral("out"));
    // Both reports are converted in one LibreOffice call to UTF-8 text.
    ASSERT_TRUE(Convert(profile, QStringLiteral("txt:Text (encoded):UTF8"), out, {priced, unpriced}));

    const std::string pricedText = ReadAll(out + QStringLiteral("/priced.txt")).toStdString();
    const std::string unpricedText = ReadAll(out + QStringLiteral("/unpriced.txt")).toStdString();
    for (const std::string* text : {&pricedText, &unpricedText}) {
        for (const char* part :
             {"KX-Modular 120 kVA", "Components", "KXM-120", "PM-30", "SRV-START",
              "Start-up 2 × 8 h {on site}", "Power module 30 kVA", "Technical data", "Nominal power",
              "120 kVA", "96,5 %", "Notes", "Prices exclude VAT.", "Data subject to change without notice."})
            EXPECT_TRUE(Contains(*text, part)) << part << "\n" << *text;
    }
    for (const char* price : {"Unit price", "15.400,00", "8.600,00", "24.000,00", "990,00"}) {
        EXPECT_TRUE(Contains(pricedText, price)) << price;
        // Without prices, neither the price header nor any amount appears anywhere.
        EXPECT_FALSE(Contains(unpricedText, price)) << price;
    }
    // The offer's details, the notes' lines kept apart; a report without details has none of them.
    for (const char* detail : {"Customer", "Acme Hospital", "First line\nsecond line"}) {
        EXPECT_TRUE(Contains(pricedText, detail)) << detail << "\n" << pricedText;
        EXPECT_FALSE(Contains(unpricedText, detail)) << detail;
    }
    // The offer's details come before the model name.
    EXPECT_LT(pricedText.find("Acme Hospital"), pricedText.find("KX-Modular 120 kVA"));
    EXPECT_FALSE(Contains(pricedText, "Total price")); // divided by category: the grand total instead
    EXPECT_TRUE(Contains(pricedText, "Grand total")) << pricedText;
    EXPECT_TRUE(Contains(pricedText, "24.990,00")) << pricedText;
    // The quantities, each a cell of its own.
    EXPECT_TRUE(Contains(unpricedText, "\n4\n") || Contains(unpricedText, "\t4\t")) << unpricedText;

    ASSERT_TRUE(Convert(profile, QStringLiteral("odt"), out, {priced}));
    const QByteArray odt = ReadAll(out + QStringLiteral("/priced.odt"));
    ASSERT_FALSE(odt.isEmpty());
    // Zip entry names stand uncompressed in the archive, once in the local header and once in the directory.
    EXPECT_GE(odt.count("Pictures/"), 4);
}

// A word processor lays every column header out on one line, whatever the language: the columns are as
// wide as their widest text.
TEST(RtfWriter, ColumnHeadersStayWholeInEveryLanguage) {
    const struct {
        const char* Name;
        std::array<const char*, 5> Headers;
        const char* Total;
    } languages[] = {
        {"eng", {"Code", "Description", "Quantity", "Price", "Amount"}, "Total price"},
        {"ita", {"Codice", "Descrizione", "Quantità", "Prezzo", "Importo"}, "Prezzo totale"},
        {"fra", {"Code", "Description", "Quantité", "Prix", "Montant"}, "Prix total"},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QStringList files;
    for (const auto& language : languages) {
        TReportContent content = Content(true, true);
        for (std::size_t i = 0; i < content.ItemColumns.size(); ++i)
            content.ItemColumns[i] = QString::fromUtf8(language.Headers[i]);
        // The last row of a divided report is the grand total, so its caption becomes the
        // language's total text.
        content.Components.back().Description = language.Total;
        content.Components.back().Amount = "€  124.990,00";
        // A long code takes no more than its share; the description keeps the rest.
        content.Components.front().ProductCode = "IT.KXM-120-MODULAR-FRAME-WITH-BYPASS";
        files << dir.filePath(QString::fromLatin1(language.Name) + QStringLiteral(".rtf"));
        ASSERT_TRUE(WriteReportRtf(content, files.back()));
    }
    const QString out = dir.filePath(QStringLiteral("out"));
    ASSERT_TRUE(Convert(dir.filePath(QStringLiteral("profile")), QStringLiteral("pdf"), out, files));
    for (const auto& language : languages) {
        const QString pdf =
            out + QLatin1Char('/') + QString::fromLatin1(language.Name) + QStringLiteral(".pdf");
        QProcess text;
        // pdftotext with -layout keeps each printed line together, so a header broken across two
        // lines would not match below.
        text.start(QStringLiteral(KVX_PDFTOTEXT), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        ASSERT_TRUE(text.waitForFinished(30000));
        const std::string page = text.readAllStandardOutput().toStdString();
        // Each header, the total caption and amount, and the description must come out whole on
        // the page.
        for (const char* header : language.Headers)
            EXPECT_TRUE(Contains(page, header)) << language.Name << ": " << header << "\n" << page;
        for (const char* whole : {language.Total, "124.990,00", "Modular cabinet 120 kVA"})
            EXPECT_TRUE(Contains(page, whole)) << language.Name << ": " << whole << "\n" << page;
    }
}
