// The comparison of configurations on the sample installation: its values are what each configuration's
// own technical data show, its marks follow the figures, and its PDF keeps every column whole.

#include "core/Comparison.h"
#include "base/BuildConstants.h"
#include "core/BillOfMaterials.h"
#include "core/CandidateSearch.h"
#include "core/MoneyTexts.h"
#include "core/RuntimeEnergy.h"
#include "core/TechnicalData.h"
#include "interface/Engine.h"
#include "report/ComparisonExport.h"

#include "TestApplication.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWidget>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using namespace kvx;
namespace fs = std::filesystem;

namespace {

// The report's sample search (6 kVA for 4 hours, single-phase) on catalogue 380; in debug mode the results
// keep every configuration found.
class Compared : public ::testing::Test {
protected:
    // Starts the engine on catalogue 380 and runs the search, so every test calls it before
    // Context or Results. Both KVX_OK and KVX_NO_PRICE_LIST are accepted: a start that finds no
    // price list still gives configurations to compare. The folder text ends in "/", as the start
    // record expects.
    void Search(bool debugMode = false) {
        const std::u16string folder =
            (fs::path(KVX_INSTALL_TREE) / "settings/Catalogues/380").u16string() + u"/";
        // Widens the narrow password constant one char at a time into char16_t, up to its
        // terminating null, because the start record takes UTF-16 text.
        const std::u16string password(kDefaultDatabasePassword,
                                      kDefaultDatabasePassword +
                                          std::char_traits<char>::length(kDefaultDatabasePassword));
        const TEngineStartRecord record{
            &window, &container,     nullptr,          u"",
            u"ENG",  folder.c_str(), password.c_str(), debugMode ? u"DEBUG_ON" : u""};
        const std::int32_t result = engine.InitializeForArvenor(&record, nullptr, nullptr, nullptr);
        ASSERT_TRUE(result == KVX_OK || result == KVX_NO_PRICE_LIST) << result;
        TSearchParameters& p = engine.SearchParameters;
        // InitSearchParameters resets every parameter from the loaded catalogue first, so only the
        // fields set below differ from its defaults. The 240 is minutes, which gives the four
        // hours of the sample.
        InitSearchParameters(p, *engine.Ups);
        p.InputCfg.Value = 1;
        p.OutputCfg.Value = 1;
        p.PowerRequested = {6, 2, true};
        p.RuntimeRequested.Value = 240;
        ASSERT_TRUE(engine.Selection->SearchConfigurations());
    }

    // Bundles the engine's current catalogue, price list, setup, search parameters and languages,
    // so it is only meaningful after Search has started the engine.
    TResultContext Context() {
        return TResultContext{*engine.Ups, engine.PriceList.get(), engine.Setup, engine.SearchParameters,
                              engine.Languages};
    }

    // Copies the first count results. When fewer were found, EXPECT_GE records the failure, and
    // std::min keeps the copy within the vector, so the test goes on with what exists instead of
    // reading past the end.
    std::vector<TUps> Results(std::size_t count) {
        const std::vector<TUps>& found = *engine.Results;
        EXPECT_GE(found.size(), count);
        return std::vector<TUps>(found.begin(), found.begin() + std::min(count, found.size()));
    }

    // Returns the first row of the given kind, or nullptr. The pointer refers into table.Rows, so
    // it goes stale once the table is rebuilt.
    const TComparisonRow* Row(const TComparison& table, TComparisonRowKind kind) {
        const auto row = std::find_if(table.Rows.begin(), table.Rows.end(),
                                      [&](const TComparisonRow& r) { return r.Kind == kind; });
        return row == table.Rows.end() ? nullptr : &*row;
    }

    QApplication& app = TestApplication();
    QWidget window;
    QWidget container{&window};
    TEngine engine{KVX_ENGINE_LIBRARY};
};

// Splits at every '\n' and always pushes the remainder, so "a\nb" gives {"a","b"}, "a\n" gives
// {"a",""} and "" gives {""}. A cell holding several lines can then be matched line by line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    lines.push_back(text.substr(start));
    return lines;
}

} // namespace

// Every row of a configuration's technical data and energy figures that the table carries reads in the
// table as the customisation shows it, and so do its title and its total price.
TEST_F(Compared, ValuesAreEachConfigurationsTechnicalData) {
    Search();
    const TResultContext context = Context();
    const std::vector<TUps> results = Results(3);
    TComparison table;
    ASSERT_TRUE(BuildComparison(results, table, context));
    // One column per compared configuration, in the order given.
    ASSERT_EQ(table.Columns.size(), 3u);

    // Each listed kind must occur at least once. The twelve kinds listed here match the minimum of
    // carried rows checked further down.
    for (const TComparisonRowKind kind :
         {TComparisonRowKind::crModel, TComparisonRowKind::crNominalPower, TComparisonRowKind::crRuntime,
          TComparisonRowKind::crRuntimeEndOfLife, TComparisonRowKind::crEfficiency,
          TComparisonRowKind::crHeat, TComparisonRowKind::crYearlyCost, TComparisonRowKind::crTotalWeight,
          TComparisonRowKind::crUpsDimensions, TComparisonRowKind::crPowerExpandability,
          TComparisonRowKind::crCabinets, TComparisonRowKind::crPrice})
        EXPECT_NE(Row(table, kind), nullptr) << static_cast<int>(kind);

    for (std::size_t column = 0; column < results.size(); ++column) {
        SCOPED_TRACE("configuration " + std::to_string(column + 1));
        // Each configuration is rebuilt from a copy, so the builders below work on their own value
        // and not on the vector passed to BuildComparison.
        TUps ups = results[column];
        TVstComponents components;
        // The returned total is kept so it can be compared with the price row's text and figure.
        const Currency total = BuildComponentRows(ups, components, false, context);
        TTechnicalDataList shown;
        BuildTechnicalData(ups, shown, context);
        TTechnicalDataList energy;
        // The energy rows are appended to the technical rows, so both are matched against the
        // table's captions in the same way.
        BuildEnergyData(ComputeRuntimeEnergy(ups, context.Parameters, context.Setup.Energy), energy, context);
        shown.insert(shown.end(), energy.begin(), energy.end());

        EXPECT_EQ(table.Columns[column].Title, ups.ModelName);
        std::size_t carried = 0;
        // Rows are matched by caption. Data the table does not carry are skipped. A cell may join
        // several values with line breaks, so the value only has to equal one of its lines.
        for (const TTechnicalData& data : shown) {
            const auto row = std::find_if(table.Rows.begin(), table.Rows.end(), [&](const TComparisonRow& r) {
                return r.Caption == data.Parameter;
            });
            if (row == table.Rows.end())
                continue;
            ++carried;
            const std::vector<std::string> lines = Lines(row->Values[column]);
            EXPECT_NE(std::find(lines.begin(), lines.end(), data.Value), lines.end())
                << data.Parameter << ": " << data.Value << " is shown as " << row->Values[column];
        }
        EXPECT_GE(carried, 12u);
        const TComparisonRow* price = Row(table, TComparisonRowKind::crPrice);
        ASSERT_NE(price, nullptr);
        // The price cell holds the formatted text, while Numbers holds the raw figure that marking
        // compares. The test checks both against the same total.
        EXPECT_EQ(price->Values[column], FormatPrice(context.Setup, context.Parameters, total, true));
        EXPECT_EQ(price->Numbers[column], total.ToDouble());
    }
}

// A row differs when any two columns show different texts; the filter keeps exactly those rows, in order,
// and every column. The same configuration twice differs nowhere.
TEST_F(Compared, DifferingRowsAndTheFilter) {
    Search();
    const TResultContext context = Context();
    const std::vector<TUps> three = Results(3);

    TComparison table;
    ASSERT_TRUE(BuildComparison(three, table, context));
    std::vector<std::string> differing;
    for (const TComparisonRow& row : table.Rows) {
        // A row is alike only when every cell equals the first cell: {"A","A","B"} differs, and
        // {"A","A","A"} does not.
        const bool allSame = std::all_of(row.Values.begin(), row.Values.end(), [&](const std::string& value) {
            return value == row.Values.front();
        });
        EXPECT_EQ(row.Differs, !allSame) << row.Caption;
        if (!allSame)
            differing.push_back(row.Caption);
    }
    ASSERT_FALSE(differing.empty());
    ASSERT_LT(differing.size(), table.Rows.size()); // the sample has rows alike, or the filter shows nothing
    // The filter returns a new table. Comparing the caption vectors checks which rows are kept and
    // their order in one step.
    const TComparison filtered = DifferingRows(table);
    std::vector<std::string> kept;
    for (const TComparisonRow& row : filtered.Rows)
        kept.push_back(row.Caption);
    EXPECT_EQ(kept, differing);
    EXPECT_EQ(filtered.Columns, table.Columns);

    // The table from the first build is reused. The expectations below only hold if
    // BuildComparison replaces the earlier rows rather than adding to them.
    ASSERT_TRUE(BuildComparison({three[0], three[0]}, table, context));
    EXPECT_TRUE(std::none_of(table.Rows.begin(), table.Rows.end(),
                             [](const TComparisonRow& row) { return row.Differs; }));
    EXPECT_TRUE(DifferingRows(table).Rows.empty());

    // Fewer than two or more than six is no table.
    for (const std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{7}}) {
        const std::vector<TUps> compared(count, three[0]);
        EXPECT_FALSE(BuildComparison(compared, table, context)) << count;
        // A refused count also leaves the table empty, even though it still held the two-column
        // table built just before.
        EXPECT_TRUE(table.Rows.empty() && table.Columns.empty()) << count;
    }
}

// The cheapest price and the longest runtime are marked, compared as figures; a configuration shown twice
// ties with itself and both its columns carry the mark. Hidden prices leave the price row out.
TEST_F(Compared, MarksTheCheapestAndTheLongestWithTies) {
    Search();
    const TResultContext context = Context();
    const std::vector<TUps> three = Results(3);
    std::vector<double> totals;
    std::vector<std::int32_t> minutes;
    for (TUps ups : three) {
        TVstComponents rows;
        // The totals become doubles here because the marks are checked as figures, not as price
        // texts.
        totals.push_back(BuildComponentRows(ups, rows, true, context).ToDouble());
        // ComputeRuntime fills RuntimeData.WithNeededKB on the copy. A negative value fails the
        // assertion before that value can take part in finding the longest.
        ComputeRuntime(ups, context.Parameters);
        ASSERT_GE(ups.RuntimeData.WithNeededKB, 0);
        minutes.push_back(ups.RuntimeData.WithNeededKB);
    }
    // std::min_element returns the first of equal values, so cheapest is the lowest index among
    // equal totals.
    const std::size_t cheapest =
        static_cast<std::size_t>(std::min_element(totals.begin(), totals.end()) - totals.begin());
    const std::size_t longest =
        static_cast<std::size_t>(std::max_element(minutes.begin(), minutes.end()) - minutes.begin());

    struct Case {
        const char* what;
        std::size_t twice; // the configuration added again at the end
    };
    // Each case appends one configuration a second time. order maps each column to its source
    // index, so with cheapest = 1 the columns are 0,1,2,1 and columns 1 and 3 must both be marked.
    for (const Case& c : {Case{"the cheapest twice", cheapest}, Case{"the longest twice", longest}}) {
        SCOPED_TRACE(c.what);
        std::vector<TUps> compared = three;
        compared.push_back(three[c.twice]);
        const std::vector<std::size_t> order{0, 1, 2, c.twice};
        TComparison table;
        ASSERT_TRUE(BuildComparison(compared, table, context));
        const TComparisonRow* price = Row(table, TComparisonRowKind::crPrice);
        const TComparisonRow* runtime = Row(table, TComparisonRowKind::crRuntime);
        ASSERT_NE(price, nullptr);
        ASSERT_NE(runtime, nullptr);
        for (std::size_t column = 0; column < order.size(); ++column) {
            // A mark is expected wherever a column equals the extreme value, so ties are all
            // marked and not only the first.
            EXPECT_EQ(price->Marked[column], totals[order[column]] == totals[cheapest]) << column;
            EXPECT_EQ(runtime->Marked[column], minutes[order[column]] == minutes[longest]) << column;
        }
        // The price mark count is two only when the repeated configuration is the cheapest one.
        // Otherwise the duplicate adds a column that is not marked.
        EXPECT_EQ(std::count(price->Marked.begin(), price->Marked.end(), true), c.twice == cheapest ? 2 : 1);
        // No row other than price and runtime may carry any mark.
        for (const TComparisonRow& row : table.Rows) {
            if (&row != price && &row != runtime) {
                EXPECT_EQ(std::count(row.Marked.begin(), row.Marked.end(), true), 0) << row.Caption;
            }
        }
        // The index of the first marked column. MarkedValueText for that cell must contain the
        // row's mark text.
        const std::size_t marked = static_cast<std::size_t>(
            std::find(price->Marked.begin(), price->Marked.end(), true) - price->Marked.begin());
        const std::size_t priceRow = static_cast<std::size_t>(price - table.Rows.data());
        EXPECT_NE(MarkedValueText(table, priceRow, marked).find(price->Mark), std::string::npos);
    }

    // The flag is set on the engine after context was built, and the price row is then expected to
    // be gone. The test therefore relies on context reading engine.SearchParameters rather than a
    // copy of it.
    engine.SearchParameters.ForceHiddenPrices = true;
    TComparison hidden;
    ASSERT_TRUE(BuildComparison(three, hidden, context));
    EXPECT_EQ(Row(hidden, TComparisonRowKind::crPrice), nullptr);
}

// Six configurations on landscape pages: every page repeats the captions, every column's title stands on
// exactly one page, and no text runs past the paper's edge.
TEST_F(Compared, PdfOfSixConfigurationsKeepsEveryColumnWhole) {
    // Debug mode keeps every configuration found, so at least six are available to compare.
    Search(true);
    const TResultContext context = Context();
    const std::vector<TUps> six = Results(6);
    TComparison table;
    ASSERT_TRUE(BuildComparison(six, table, context));
    ASSERT_EQ(table.Columns.size(), 6u);
    // The temporary folder and the PDF inside it are removed when the folder object goes out of
    // scope.
    const QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("comparison.pdf"));
    const TSaveOutcome saved = SaveComparison(table, TComparisonFormat::cfPdf, pdf);
    ASSERT_TRUE(saved.Ok) << saved.Reason.toStdString();

    // The words with their boxes, page by page.
    QProcess tool;
    // pdftotext with -bbox writes HTML with a size for each page and a box for each word. "-"
    // sends that output to stdout, which is read below.
    tool.start(QStringLiteral(KVX_PDFTOTEXT), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    // Waits at most 30000 ms for the tool to finish.
    ASSERT_TRUE(tool.waitForFinished(30000));
    const QString html = QString::fromUtf8(tool.readAllStandardOutput());
    // Both patterns expect the attributes in the order the tool writes them. Only plain decimal
    // numbers are captured.
    const QRegularExpression pageTag(
        QString::fromLatin1(R"re(<page width="([0-9.]+)" height="([0-9.]+)">)re"));
    const QRegularExpression wordTag(QString::fromLatin1(
        R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re"));
    std::vector<QString> pages;
    auto match = pageTag.globalMatch(html);
    while (match.hasNext()) {
        const QRegularExpressionMatch page = match.next();
        const double width = page.captured(1).toDouble();
        const double height = page.captured(2).toDouble();
        EXPECT_GT(width, height) << "page " << pages.size() + 1 << " is not landscape";
        // A page's words are the text between the end of its page tag and the next </page>, so
        // words are never counted on a neighbouring page.
        const qsizetype end = html.indexOf(QStringLiteral("</page>"), page.capturedEnd());
        QString words;
        auto word = wordTag.globalMatch(html.mid(page.capturedEnd(), end - page.capturedEnd()));
        while (word.hasNext()) {
            const QRegularExpressionMatch w = word.next();
            // xMax and yMax must lie within the page's width and height. Anything past them would
            // be cut off at the paper's edge.
            EXPECT_LE(w.captured(3).toDouble(), width) << w.captured(5).toStdString();
            EXPECT_LE(w.captured(4).toDouble(), height) << w.captured(5).toStdString();
            words += w.captured(5) + QLatin1Char(' ');
        }
        // The words are joined with single spaces. Only &amp; is decoded, so captions containing
        // "&" can match.
        pages.push_back(words.replace(QStringLiteral("&amp;"), QStringLiteral("&")));
    }
    ASSERT_GE(pages.size(), 2u); // six columns do not fit beside the captions on one page

    // simplified() turns line breaks and runs of spaces into single spaces, so a multi-line
    // caption or title reads the same way as the joined words of a page.
    const auto words = [](const std::string& text) {
        return QString::fromStdString(text).simplified();
    };
    // Every caption must appear on every page.
    for (const QString& page : pages) {
        for (const TComparisonRow& row : table.Rows)
            EXPECT_TRUE(page.contains(words(row.Caption))) << row.Caption;
    }
    // A title found on two pages means its column was split, and a title found on none means it
    // was lost. Either way the count is not 1.
    for (const TComparisonColumn& column : table.Columns) {
        const QString title = words(ColumnTitleText(column));
        EXPECT_EQ(std::count_if(pages.begin(), pages.end(),
                                [&](const QString& page) { return page.contains(title); }),
                  1)
            << title.toStdString();
    }
}

// A configuration whose cabinet the data do not know (a damaged saved offer) still takes its column, and
// the floor its unknown size cannot give is "Not available" rather than a figure.
TEST_F(Compared, UnknownItemsGiveNotAvailableRatherThanFigures) {
    Search();
    const TResultContext context = Context();
    // Both columns start from the same first result. Only this copy is altered.
    TUps unknown = Results(1).front();
    unknown.InverterCabinet.ID = 999999;
    unknown.InverterCabinet.PowerModules.ID = 999999;
    // A default-constructed TBatteryCabinets replaces the configuration's cabinets.
    unknown.BatteryCabinets = TBatteryCabinets();
    TComparison table;
    // The untouched configuration is column 0 and the altered one is column 1.
    ASSERT_TRUE(BuildComparison({Results(1).front(), unknown}, table, context));
    // This is the translation the test expects in a cell whose figure cannot be computed.
    const std::string notAvailable = engine.Languages.GetTranslation("IDS_COMMON_48");
    const TComparisonRow* footprint = Row(table, TComparisonRowKind::crFootprint);
    ASSERT_NE(footprint, nullptr);
    EXPECT_NE(footprint->Values[0], notAvailable);
    EXPECT_EQ(footprint->Values[1], notAvailable);
    // Every row still has one value per column, including rows for the altered configuration.
    for (const TComparisonRow& row : table.Rows)
        EXPECT_EQ(row.Values.size(), 2u) << row.Caption;
}
