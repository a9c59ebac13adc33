// What the save dialog offers and which files each choice writes.

#include "report/SaveRules.h"
#include "report/ReportExport.h"

#include <gtest/gtest.h>

using namespace kvx;

namespace {

// The five texts come in dialog order: RTF, PDF, component list, spreadsheet, all. Some already
// end in their own pattern and some do not. This lets the tests below show two things: the filter
// string takes every text as it stands, and the name filters append " (*.ext)" to the PDF,
// spreadsheet and all-formats texts. The all-formats text still gets " (*.*)" even though it
// already holds parentheses.
const TSaveFilterTexts kTexts = {QStringLiteral("RTF document (*.rtf)"), QStringLiteral("PDF document"),
                                 QStringLiteral("Component list, CSV (*.csv)"), QStringLiteral("Spreadsheet"),
                                 QStringLiteral("All formats (PDF, RTF, CSV)")};

} // namespace

TEST(SaveRules, FiltersInTheirOrder) {
    // SaveDialogFilter writes each entry as text|pattern and joins the entries with further bars,
    // in the fixed order RTF, PDF, CSV, xlsx, all. The all-formats entry takes *.* as its pattern.
    EXPECT_EQ(SaveDialogFilter(kTexts), QStringLiteral("RTF document (*.rtf)|*.rtf|PDF document|*.pdf|"
                                                       "Component list, CSV (*.csv)|*.csv|"
                                                       "Spreadsheet|*.xlsx|"
                                                       "All formats (PDF, RTF, CSV)|*.*"));
    const QStringList nameFilters = {
        QStringLiteral("RTF document (*.rtf)"), QStringLiteral("PDF document (*.pdf)"),
        QStringLiteral("Component list, CSV (*.csv)"), QStringLiteral("Spreadsheet (*.xlsx)"),
        QStringLiteral("All formats (PDF, RTF, CSV) (*.*)")};
    EXPECT_EQ(SaveDialogNameFilters(kTexts), nameFilters);

    // These formats line up with nameFilters by index, so each name filter must map back to
    // exactly the format at the same position.
    const TSaveFormat formats[] = {TSaveFormat::sfRtf, TSaveFormat::sfPdf, TSaveFormat::sfComponentsList,
                                   TSaveFormat::sfSpreadsheet, TSaveFormat::sfAll};
    for (int i = 0; i < 5; ++i) {
        TSaveFormat format = TSaveFormat::sfRtf;
        ASSERT_TRUE(SaveFormatOfNameFilter(kTexts, nameFilters[i], format)) << i;
        EXPECT_EQ(format, formats[i]);
    }
    // The format is preset to a value no successful lookup would give here. The check after the
    // call then shows that an unknown filter returns false and leaves the output untouched.
    TSaveFormat format = TSaveFormat::sfPdf;
    EXPECT_FALSE(SaveFormatOfNameFilter(kTexts, QStringLiteral("Text (*.txt)"), format));
    EXPECT_EQ(format, TSaveFormat::sfPdf);
}

TEST(SaveRules, ProposedFileName) {
    struct Case {
        const char* model;
        const char* fileName;
    };
    const Case cases[] = {
        {"KX 100 kVA", "KX 100 kVA"},
        {"KX 10/20: N+1", "KX 10_20_ N+1"},
        {"A\\B", "A_B"},
        {"\"a'*<>?|b\"", "_a______b_"},
        {"  KX 1 ", "KX 1"},
        {"Modèle 30 kVA", "Modèle 30 kVA"},
        {"", ""},
        {"   ", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProposedFileName(QString::fromUtf8(c.model)), QString::fromUtf8(c.fileName)) << c.model;
}

TEST(SaveRules, ReplaceExtension) {
    struct Case {
        const char* fileName;
        const char* result;
    };
    const Case cases[] = {
        {"offer.xyz", "offer.pdf"},
        {"offer", "offer.pdf"},
        {"offer.", "offer.pdf"},
        {"/home/u/v1.2/offer", "/home/u/v1.2/offer.pdf"},
        {"/home/u/offer.tar.gz", "/home/u/offer.tar.pdf"},
        {"C:\\v1.2\\offer", "C:\\v1.2\\offer.pdf"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReplaceExtension(QString::fromUtf8(c.fileName), QStringLiteral(".pdf")),
                  QString::fromUtf8(c.result))
            << c.fileName;
}

TEST(SaveRules, StepsOfEachChoice) {
    const QString chosen = QStringLiteral("/tmp/offers/offer.xyz");
    const auto at = [](const char* name) {
        return QStringLiteral("/tmp/offers/") + QLatin1String(name);
    };
    // Each output is written beside the chosen file, with the chosen extension swapped for the
    // output's own, whatever the chosen extension was.
    EXPECT_EQ(SaveSteps(TSaveFormat::sfRtf, chosen),
              (std::vector<TSaveStep>{{TSaveOutput::soRtfReport, at("offer.rtf")}}));
    EXPECT_EQ(SaveSteps(TSaveFormat::sfPdf, chosen),
              (std::vector<TSaveStep>{{TSaveOutput::soPdfReport, at("offer.pdf")}}));
    // The single CSV choice writes the component list to offer.csv. The all-formats steps below
    // write the order list under that same name instead.
    EXPECT_EQ(SaveSteps(TSaveFormat::sfComponentsList, chosen),
              (std::vector<TSaveStep>{{TSaveOutput::soComponentsList, at("offer.csv")}}));
    EXPECT_EQ(SaveSteps(TSaveFormat::sfSpreadsheet, chosen),
              (std::vector<TSaveStep>{{TSaveOutput::soSpreadsheet, at("offer.xlsx")}}));
    // All: PDF, RTF, the workbook, then the order list, which is the file reported.
    EXPECT_EQ(SaveSteps(TSaveFormat::sfAll, chosen),
              (std::vector<TSaveStep>{{TSaveOutput::soPdfReport, at("offer.pdf")},
                                      {TSaveOutput::soRtfReport, at("offer.rtf")},
                                      {TSaveOutput::soSpreadsheet, at("offer.xlsx")},
                                      {TSaveOutput::soOrderList, at("offer.csv")}}));
}

TEST(SaveRules, FormatOfFileName) {
    struct Case {
        const char* fileName;
        bool known;
        TSaveFormat format;
    };
    // SaveFormatOfFileName reads only the last extension, in any letter case; a dot in a folder
    // name does not count. It reports false for an unknown extension such as ".xls" or for none;
    // bare "xlsx" has no dot and so has no extension. On false the format keeps its preset sfAll.
    const Case cases[] = {
        {"offer.pdf", true, TSaveFormat::sfPdf},
        {"offer.RTF", true, TSaveFormat::sfRtf},
        {"offer.csv", true, TSaveFormat::sfComponentsList},
        {"/a.b/offer.XLSX", true, TSaveFormat::sfSpreadsheet},
        {"offer.xls", false, TSaveFormat::sfAll},
        {"offer", false, TSaveFormat::sfAll},
        {"xlsx", false, TSaveFormat::sfAll},
    };
    for (const Case& c : cases) {
        TSaveFormat format = TSaveFormat::sfAll;
        EXPECT_EQ(SaveFormatOfFileName(QString::fromUtf8(c.fileName), format), c.known) << c.fileName;
        EXPECT_EQ(format, c.format) << c.fileName;
    }
}
