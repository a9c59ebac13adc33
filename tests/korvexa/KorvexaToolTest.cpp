// The korvexa command line on the sample installation: exit codes, the three output formats, and the
// figures of a configuration worked out by hand.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "SpecialFiles.h"
#include "db/DatabasePassword.h"
#include "db/SqlDatabase.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace {

// Drives the command-line tool as a child process through the shell and checks its exit status and
// its text, JSON and CSV output against the sample installation. It also checks the report, offer
// and comparison files the tool writes. Each test builds an argument string and runs it through
// Korvexa or KorvexaWithin, which add a settings folder and collect everything the child prints
// until it exits; the test then parses or searches that text. Tests that damage data work on a
// ProgramCopy, a copy of the program folder inside a TempFolder that is deleted with its contents
// when the object leaves scope, and point the tool at it with --root. Some checks read generated
// files back with pdfinfo, pdftotext or unzip, so those commands must be on the path.
const std::string kTool = KVX_KORVEXA;
// The sample settings folder, passed with --settings to every run through Korvexa unless a test
// names another folder.
const std::string kSettings = KVX_INSTALL_TREE "/settings";

// The result of one run: the exit code, and everything printed on the standard output (plus the
// standard error when asked). The code is -1 when the shell could not be started or the child
// ended on a signal instead of exiting.
struct ToolRun {
    int status = -1;
    std::string out;
};

// Runs korvexa with the sample settings, or others; stderr goes to the output too when asked. `prefix`
// is shell text put before the program.
ToolRun Korvexa(const std::string& arguments, bool withErrors = false,
                const std::string& settings = kSettings, const std::string& prefix = {}) {
    // Only the tool and the settings paths are quoted here; `arguments` reaches the shell as
    // written, so tests quote their own paths with TempFolder::Quoted. Without 2>&1 the standard
    // error is discarded, which keeps JSON and CSV output parseable.
    const std::string command = prefix + "'" + kTool + "' " + arguments + " --settings '" + settings + "'" +
                                (withErrors ? " 2>&1" : " 2>/dev/null");
    ToolRun run;
    // The read loop below runs until the child closes its output, so a run that never ends blocks
    // here; KorvexaWithin adds a timeout for that case.
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        return run;
    }
    char buffer[4096];
    std::size_t read = 0;
    while ((read = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        run.out.append(buffer, read);
    }
    // pclose waits for the child and returns its wait status. WEXITSTATUS gives the 0..255 exit
    // code only when the child exited normally; a child killed by a signal leaves -1.
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

namespace fs = std::filesystem;

// A folder of its own under the system's temporary folder, removed with everything in it.
class TempFolder {
public:
    // Names the folder after the first 64-bit output of a generator seeded from the random device,
    // so tests running side by side get different folders, and creates it at once.
    TempFolder() {
        std::random_device seed;
        path_ = fs::temp_directory_path() / ("kvx-korvexa-" + std::to_string(std::mt19937_64(seed())()));
        fs::create_directories(path_);
    }
    // Removes the folder and everything in it when the object leaves scope, including reports the
    // tool wrote and the pipes or device nodes a test made.
    ~TempFolder() { fs::remove_all(path_); }
    // Copying is disabled: two objects holding one path would both remove it, the first while the
    // second still uses it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const fs::path& path() const { return path_; }
    // Wraps the folder, or a name inside it, in single quotes so the shell takes it as one word
    // even with spaces. With no argument it quotes the folder itself, as used for --settings and
    // --root.
    std::string Quoted(const fs::path& inside = {}) const { return "'" + (path_ / inside).string() + "'"; }

private:
    fs::path path_;
};

// A copy of the sample program folder (databases and language file) that a test may damage.
class ProgramCopy : public TempFolder {
public:
    // Copies the three folders recursively but no settings, so runs still read the sample settings
    // while --root points at this copy and the installation stays untouched.
    ProgramCopy() {
        const fs::path program = fs::path(KVX_INSTALL_TREE) / "program";
        fs::copy(program / "Data", path() / "Data", fs::copy_options::recursive);
        fs::copy(program / "Lang", path() / "Lang", fs::copy_options::recursive);
        fs::copy(program / "Reports", path() / "Reports", fs::copy_options::recursive);
    }
    // The main report template inside the copy; tests replace it with a pipe or append to it.
    fs::path TemplateFile() const { return path() / "Reports" / "MainReport.fr3"; }
    fs::path LanguageFile() const { return path() / "Lang" / "Languages.xml"; }
    // Reads the language file in binary mode, byte for byte and with line ends unchanged, for
    // tests that rewrite parts of it.
    std::string LanguageText() const {
        std::ifstream in(LanguageFile(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Truncates and rewrites the language file; the temporary stream is flushed and closed at the
    // end of the statement, before any run reads it.
    void SetLanguageText(const std::string& text) const {
        std::ofstream(LanguageFile(), std::ios::binary | std::ios::trunc) << text;
    }
    // Starts with a space so it can be appended straight after a command's arguments.
    std::string Root() const { return " --root " + Quoted(); }
};

// korvexa with the sample settings and its errors in the output, killed after 30 s so that a report that
// never ends fails its test instead of stopping it. `shell` comes first in the same shell (a ulimit).
ToolRun KorvexaWithin(const std::string& arguments, const std::string& shell = {}) {
    // exec replaces the shell with timeout, so a ulimit or trap set in `shell` applies to timeout
    // and the tool it starts. The SIGKILL after 30 s reaches the tool itself, and a tool blocked
    // on a pipe cannot catch it.
    return Korvexa(arguments, true, kSettings, shell + "exec timeout -s KILL 30 ");
}

// Replaces every occurrence of `from` in a copy of `text`. The next search starts after the
// inserted text, so a replacement that contains `from` is not scanned again: replacing "a" with
// "aa" in "a" gives "aa" and stops.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

} // namespace

// A single-phase 10 kVA search for 10 minutes; one to three results are allowed, and the first is
// checked against the figures worked out below. Units 2 is the code echoed for a power given in
// kVA, as the power cases in OptionsAreReadAsTheUserMeantThem also show.
TEST(KorvexaTool, SearchAsJsonShowsTheHandCheckedConfiguration) {
    const ToolRun run =
        Korvexa("search --input single --output single --power 10kVA --runtime 10 --format json");
    ASSERT_EQ(run.status, 0) << run.out;
    const nlohmann::json json = nlohmann::json::parse(run.out);
    ASSERT_GE(json["Results"].size(), 1u);
    ASSERT_LE(json["Results"].size(), 3u);
    const nlohmann::json& first = json["Results"][0];
    // The Veltra 10 kVA set: 9000 W at 70 % is 6300 W, / 0.934 efficiency = 6745 W from the batteries; 21.5
    // batteries at 313 W (10 minutes, high load) round down to one kit of 20, but a non-modular cabinet is
    // filled: 2 kits; 6745 W / ceiling((2 + 0.2) x 20) = 153.3 W a battery -> 25.7 -> 25 minutes. Priced as
    // the standard set: 0.96 x (1150 + 1900 + 2 x 560) x 1.38 = 5524.42.
    EXPECT_EQ(first["Ups"]["ModelName"], "Veltra 10000 VA UPS with two internal battery kits");
    EXPECT_EQ(first["Ups"]["InverterCabinet"]["ID"], 18);
    EXPECT_EQ(first["Ups"]["InverterCabinet"]["BatteryKits"]["Quantity"], 2);
    EXPECT_EQ(first["Ups"]["RuntimeData"]["WithNeededKB"], 25);
    // EXPECT_DOUBLE_EQ allows only a few units in the last place, so a price off by one cent
    // fails.
    EXPECT_DOUBLE_EQ(first["Preview"]["cPrice"].get<double>(), 5524.42);
    EXPECT_EQ(first["Components"].size(), 1u); // the set stands for cabinet, module and kits
    EXPECT_EQ(json["SearchParameters"]["PowerRequested"]["Units"], 2);
    EXPECT_FALSE(first["TechnicalData"].empty());
}

// The running figures and the runtime curve of the hand-checked Veltra 10 kVA set, and the curve's markers
// in configurations that reach beyond their discharge table or cannot carry a load.
TEST(KorvexaTool, EnergyFiguresAndRuntimeCurveInJson) {
    const ToolRun run =
        Korvexa("search --input single --output single --power 10kVA --runtime 10 --format json");
    ASSERT_EQ(run.status, 0) << run.out;
    const nlohmann::json json = nlohmann::json::parse(run.out);
    const nlohmann::json& first = json["Results"][0];
    // The same search as the first test; the assertion makes sure the worked figures below are
    // compared with the same set, cabinet 18.
    ASSERT_EQ(first["Ups"]["InverterCabinet"]["ID"], 18);
    // 6300 W through modules 93.4 % efficient: 6300 × (1 / 0.934 − 1) = 445.182 W lost, × 3.41214 =
    // 1519.023 BTU/h, × 8.76 = 3899.793 kWh a year; at the default 0.25 a kWh 974.95, at 0.4 kg 1559.917 kg.
    const nlohmann::json& energy = first["Energy"];
    EXPECT_DOUBLE_EQ(energy["EfficiencyPercent"].get<double>(), 93.4);
    EXPECT_DOUBLE_EQ(energy["LoadW"].get<double>(), 6300);
    EXPECT_DOUBLE_EQ(energy["LoadPercent"].get<double>(), 70);
    EXPECT_NEAR(energy["LossesW"].get<double>(), 445.182, 1e-3);
    EXPECT_NEAR(energy["HeatBtuPerHour"].get<double>(), 1519.023, 1e-3);
    EXPECT_NEAR(energy["YearlyLossKWh"].get<double>(), 3899.793, 1e-3);
    EXPECT_NEAR(energy["YearlyLossCost"].get<double>(), 974.95, 1e-2);
    EXPECT_NEAR(energy["YearlyCO2Kg"].get<double>(), 1559.917, 1e-3);
    // The price and CO2 defaults are compared exactly because they are echoed back, not computed.
    EXPECT_EQ(energy["PricePerKWh"], 0.25);
    EXPECT_EQ(energy["CO2PerKWh"], 0.4);
    // The yearly loss cost uses the currency of the whole output, so both symbols must be the same
    // string.
    EXPECT_EQ(energy["Currency"], json["MoneySymbol"]);
    // 10 % to 100 % of the 9000 W; the request (70 %) is a step. At end of battery life the 6745 W from
    // the batteries are 8431.5 W over 44 batteries: 191.6 W, 15 + (226 − 191.6) / 42 × 5 = 19.1 minutes.
    const nlohmann::json& curve = first["RuntimeCurve"];
    // Ten points, one per tenth of the power: point i lies at (i + 1) × 10 %, so index 6 is the
    // requested 70 %.
    ASSERT_EQ(curve.size(), 10u);
    const nlohmann::json& requested = curve[6];
    EXPECT_EQ(requested["LoadPercent"], 70);
    EXPECT_EQ(requested["Requested"], true);
    // At the requested load the curve must agree with the runtime the configuration was chosen
    // for, 25 minutes here.
    EXPECT_EQ(requested["Minutes"], first["Ups"]["RuntimeData"]["WithNeededKB"]);
    EXPECT_EQ(requested["MinutesEndOfLife"], 19);
    // Exactly one point carries the request marker, even though the requested load falls on the
    // ten-percent grid.
    EXPECT_EQ(std::count_if(curve.begin(), curve.end(),
                            [](const nlohmann::json& p) { return p["Requested"] == true; }),
              1);

    // One curve point to check: the search options, the load in percent, and the four values
    // expected there. A JSON null means the output holds null for that value; true and false are
    // the beyond-table flags.
    struct Marker {
        const char* search;
        double load;
        nlohmann::json minutes, beyond, endOfLife, endOfLifeBeyond;
    };
    const Marker markers[] = {
        // The 900 VA set lasts longer than its table's 20 hours at a tenth of its power, new or aged.
        {"--power 900VA --runtime 240", 10, 1200, true, 1200, true},
        // The Tessar's kits carry 90 % of its power for 4 minutes; aged, they cannot carry it.
        {"--input three --output three --power 100kVA --runtime 5", 90, 4, false, nullptr, false},
    };
    for (const Marker& m : markers) {
        // Searches that choose their own phases keep them, and the others get single-phase input
        // and output, because a search without phases is refused (see PhasesMustBeChosen).
        const std::string arguments =
            std::string("search ") +
            (std::string(m.search).find("--input") == std::string::npos ? "--input single --output single "
                                                                        : "") +
            m.search + " --format json";
        const ToolRun marked = Korvexa(arguments);
        ASSERT_EQ(marked.status, 0) << arguments << "\n" << marked.out;
        const nlohmann::json points = nlohmann::json::parse(marked.out)["Results"][0]["RuntimeCurve"];
        // Finds the point by its load rather than by index; the assertion after it fails when no
        // point has that load.
        const auto point = std::find_if(points.begin(), points.end(),
                                        [&](const nlohmann::json& p) { return p["LoadPercent"] == m.load; });
        ASSERT_NE(point, points.end()) << arguments;
        EXPECT_EQ((*point)["Minutes"], m.minutes) << arguments;
        EXPECT_EQ((*point)["MinutesBeyondTable"], m.beyond) << arguments;
        EXPECT_EQ((*point)["MinutesEndOfLife"], m.endOfLife) << arguments;
        EXPECT_EQ((*point)["MinutesEndOfLifeBeyondTable"], m.endOfLifeBeyond) << arguments;
    }
}

// Sized for the end of battery life, the kits grow and the technical data says why.
TEST(KorvexaTool, SizingForTheEndOfBatteryLife) {
    const std::string search =
        "search --input single --output single --power 6kVA --runtime 240 --format json";
    const ToolRun plain = Korvexa(search);
    const ToolRun aged = Korvexa(search + " --size-for-end-of-life");
    ASSERT_EQ(plain.status, 0) << plain.out;
    ASSERT_EQ(aged.status, 0) << aged.out;
    const nlohmann::json before = nlohmann::json::parse(plain.out);
    const nlohmann::json after = nlohmann::json::parse(aged.out);
    EXPECT_EQ(before["SearchParameters"]["SizeForEndOfLife"]["Value"], false);
    EXPECT_EQ(after["SearchParameters"]["SizeForEndOfLife"]["Value"], true);
    // Total battery kits of a result: those inside the inverter cabinet plus those in separate
    // battery cabinets. Both quantities must be present as numbers, or get<int> fails.
    const auto kits = [](const nlohmann::json& result) {
        return result["Ups"]["InverterCabinet"]["BatteryKits"]["Quantity"].get<int>() +
               result["Ups"]["BatteryCabinets"]["BatteryKits"]["Quantity"].get<int>();
    };
    // Returns the value of the first technical-data row with this caption, or the marker "<no
    // row>" when none matches, so a missing row fails as a readable string comparison.
    const auto row = [](const nlohmann::json& result, const std::string& parameter) {
        for (const nlohmann::json& r : result["TechnicalData"]) {
            if (r["Parameter"] == parameter) {
                return r["Value"].get<std::string>();
            }
        }
        return std::string("<no row>");
    };
    // The Veltra 6 kVA set of the report's sample is first either way.
    const nlohmann::json& first = before["Results"][0];
    const nlohmann::json& sized = after["Results"][0];
    ASSERT_EQ(first["Ups"]["ModelName"], sized["Ups"]["ModelName"]);
    // Same model, more kits: sizing for end of life adds batteries rather than choosing another
    // UPS.
    EXPECT_GT(kits(sized), kits(first));
    EXPECT_EQ(row(first, "Batteries sized for"), "<no row>");
    EXPECT_EQ(row(sized, "Batteries sized for"), "end of battery life (80 % capacity)");
    // With end-of-life sizing, the requested point must still reach the 240 minutes asked for with
    // aged batteries.
    for (const nlohmann::json& point : sized["RuntimeCurve"]) {
        if (point["Requested"] == true) {
            EXPECT_GE(point["MinutesEndOfLife"].get<int>(), 240);
        }
    }

    const ToolRun text = Korvexa("search --input single --output single --power 6kVA --runtime 240 "
                                 "--size-for-end-of-life");
    ASSERT_EQ(text.status, 0);
    EXPECT_NE(text.out.find("Batteries sized for: end of battery life (80 % capacity)\n"), std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find("Runtime and energy:\n"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("Runtime at end of battery life\n"), std::string::npos) << text.out;
    // In the text curve the requested row is starred: a line break, five spaces, the star, at
    // least one space, "70 %" and a whole number of hours.
    EXPECT_TRUE(std::regex_search(text.out, std::regex("\n     \\* +70 %   [0-9]+ h"))) << text.out;
}

// A conventional battery cabinet above its minimum gives up one kit, not all of its kits.
TEST(KorvexaTool, RuntimeWithOneKitLessInTextAndJson) {
    // The set found for 900 VA and 240 minutes: without one of its kits it still lasts 180
    // minutes, which the text shows as 3 h.
    const std::string search = "search --input single --output single --power 900VA --runtime 240";
    const ToolRun text = Korvexa(search);
    ASSERT_EQ(text.status, 0);
    EXPECT_NE(text.out.find("Runtime with 1 battery kit less: 3 h\n"), std::string::npos) << text.out;

    const ToolRun run = Korvexa(search + " --format json");
    ASSERT_EQ(run.status, 0);
    const nlohmann::json first = nlohmann::json::parse(run.out)["Results"][0];
    // The JSON keeps minutes; only the text and the technical-data row turn the 180 minutes into
    // hours.
    EXPECT_EQ(first["Ups"]["RuntimeData"]["WithoutOneKB"], 180);
    const nlohmann::json& rows = first["TechnicalData"];
    const auto row = std::find_if(rows.begin(), rows.end(), [](const nlohmann::json& r) {
        return r["Parameter"] == "Runtime with 1 battery kit less";
    });
    ASSERT_NE(row, rows.end());
    EXPECT_EQ((*row)["Value"], "3 h");
}

TEST(KorvexaTool, TextCsvAndTheOtherCommands) {
    // A three-phase 40 kVA search for 0:15 (hours:minutes), with a 20 % margin and one level of
    // redundancy. Only the numbered list and the components heading are checked, not the figures.
    const ToolRun text =
        Korvexa("search --input three --output three --power 40kVA --runtime 0:15 --margin 20 "
                "--redundancy 1");
    ASSERT_EQ(text.status, 0);
    EXPECT_NE(text.out.find("1. "), std::string::npos);
    EXPECT_NE(text.out.find("Components:"), std::string::npos);

    const ToolRun csv =
        Korvexa("search --power 1500VA --input single --output single --runtime 10 --format csv");
    ASSERT_EQ(csv.status, 0);
    ASSERT_FALSE(csv.out.empty());
    // The CSV begins with a quoted field, and its quoted fields are separated by semicolons.
    EXPECT_EQ(csv.out.front(), '"');
    EXPECT_NE(csv.out.find("\";\""), std::string::npos);

    // families runs twice; both runs must succeed, and the second must list a family of the sample
    // data.
    EXPECT_EQ(Korvexa("families").status, 0);
    EXPECT_NE(Korvexa("families").out.find("Corvane HE"), std::string::npos);
    const ToolRun models = Korvexa("models --family Veltra");
    EXPECT_EQ(models.status, 0);
    EXPECT_NE(models.out.find("Veltra 3 kVA"), std::string::npos);
    const ToolRun catalogues = Korvexa("catalogues");
    EXPECT_EQ(catalogues.status, 0);
    // Each catalogue line holds tab-separated fields; the expected line has code 250, the
    // catalogue's name and "no price list".
    EXPECT_NE(catalogues.out.find("250\tcatalogue 20261105\tno price list"), std::string::npos);

    // runtime takes a model and a load given as a percentage of that model's power. The single
    // result must be the model's own cabinet (16) and must last at least the 20 minutes asked for.
    const ToolRun runtime = Korvexa("runtime --model 'Veltra 3 kVA' --power 50% --runtime 20 --format json");
    ASSERT_EQ(runtime.status, 0) << runtime.out;
    const nlohmann::json json = nlohmann::json::parse(runtime.out);
    ASSERT_EQ(json["Results"].size(), 1u);
    EXPECT_EQ(json["Results"][0]["Ups"]["InverterCabinet"]["ID"], 16);
    EXPECT_GE(json["Results"][0]["Ups"]["RuntimeData"]["WithNeededKB"].get<int>(), 20);
}

// Where the catalogue divides the components list by category, each configuration's CSV lines close with
// its grand total, the sum of the amounts above it, in the amount column; elsewhere there is none.
TEST(KorvexaTool, CsvClosesADividedListWithItsGrandTotal) {
    // A total line has an empty first field, the quoted caption, three empty fields and the quoted
    // amount, which may be preceded by a currency sign or other non-digits. For example, ;"Total
    // price";;;"$ 1,234.50" captures "Total price" and "1,234.50".
    const std::regex total(R"re(^;"([^"]+)";;;"\D*([0-9.,]+)"$)re");
    // A component line starts with a quoted field and ends with the quoted amount as its last
    // field.
    const std::regex component(R"re(^".*;"([0-9.,]+)"$)re");
    // Commas are taken as thousands separators and dropped, so "1,234.50" becomes 1234.5.
    const auto number = [](std::string text) {
        text.erase(std::remove(text.begin(), text.end(), ','), text.end());
        return std::stod(text);
    };
    // Catalogue 380 divides the list by category and must give three totals; catalogue 826 does
    // not divide it and must give none.
    for (const auto& [catalogue, divided] : {std::pair{"380", true}, std::pair{"826", false}}) {
        const ToolRun csv = Korvexa("search --power 1500VA --input single --output single --runtime 10 "
                                    "--format csv --catalogue " +
                                    std::string(catalogue));
        ASSERT_EQ(csv.status, 0) << csv.out;
        std::istringstream lines(csv.out);
        std::string line;
        double sum = 0.0;
        int totals = 0;
        int components = 0;
        while (std::getline(lines, line)) {
            ASSERT_FALSE(line.empty());
            // Every CSV line must end in CRLF; the carriage return is removed before matching so
            // the regexes need not allow for it.
            ASSERT_EQ(line.back(), '\r');
            line.pop_back();
            std::smatch m;
            if (std::regex_match(line, m, total)) {
                EXPECT_EQ(m[1].str(), "Total price") << catalogue;
                EXPECT_NEAR(number(m[2].str()), sum, 0.005) << line;
                // The sum restarts after each total, so every total is compared only with the
                // component lines above it back to the previous total. The tolerance of 0.005
                // allows for rounding to the cent.
                sum = 0.0;
                ++totals;
            } else {
                // Any line that is not a total must be a component line, so an unexpected kind of
                // row fails here.
                ASSERT_TRUE(std::regex_match(line, m, component)) << catalogue << ": " << line;
                sum += number(m[1].str());
                ++components;
            }
        }
        EXPECT_GT(components, 3) << catalogue;
        EXPECT_EQ(totals, divided ? 3 : 0) << catalogue << "\n" << csv.out;
    }
}

// The report's title over the header picture, the PDF's subject and the letters of the sizes follow the
// language of the report.
TEST(KorvexaTool, ReportsInTheirLanguage) {
    const TempFolder folder;
    const struct {
        const char* language;
        const char* title;
        const char* size;
    } cases[] = {
        {"ENG", "UPS configuration report", "W 600 × D 850 × H 1900 mm"},
        {"ITA", "Rapporto di configurazione UPS", "L 600 × P 850 × A 1900 mm"},
        {"FRA", "Rapport de configuration d'onduleur", "L 600 × P 850 × H 1900 mm"},
    };
    // Reads everything a command prints. If the pipe cannot be opened, the text stays empty and
    // the checks below fail with the empty text shown.
    const auto output = [](const std::string& command) {
        std::string text;
        if (FILE* pipe = popen(command.c_str(), "r")) {
            char buffer[4096];
            for (std::size_t read = 0; (read = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
                text.append(buffer, read);
            pclose(pipe);
        }
        return text;
    };
    for (const auto& c : cases) {
        // One PDF per language, such as offer-ITA.pdf, so the three reports do not overwrite each
        // other.
        const std::string pdf = folder.Quoted(std::string("offer-") + c.language + ".pdf");
        const ToolRun run =
            Korvexa("search --input three --output three --power 80kVA --runtime 15 --language " +
                        std::string(c.language) + " --report " + pdf,
                    true);
        ASSERT_EQ(run.status, 0) << run.out;
        const std::string info = output("pdfinfo " + pdf);
        std::smatch subject;
        // pdfinfo pads the value after "Subject:"; the group captures the rest of that line.
        ASSERT_TRUE(std::regex_search(info, subject, std::regex("Subject: *([^\n]*)\n"))) << info;
        EXPECT_EQ(subject[1].str(), c.title);
        const std::string text = output("pdftotext " + pdf + " -");
        // The program name, the localized title and the size with its localized letters must all
        // appear in the extracted text.
        for (const char* part : {"Korvexa", c.title, c.size})
            EXPECT_NE(text.find(part), std::string::npos) << c.language << ": " << part << "\n" << text;
    }
}

TEST(KorvexaTool, ExitCodesAndMessages) {
    struct Case {
        const char* arguments;
        int status;
        const char* message;
    };
    // Each case gives the arguments, the expected exit status and a piece of the combined output.
    // Here 0 means success, 2 wrong usage, 3 an unknown catalogue, 4 a report folder that does not
    // exist, and 1 the US-voltage search with --ul.
    const Case cases[] = {
        {"search --power lots", 2, "--power"},
        {"search --input sideways", 2, "--input"},
        {"search --frobnicate", 2, "unknown option --frobnicate"},
        {"search --runtime 3 --power 1kVA --input single --output single", 2, "1200"},
        {"search --power 50kVA --input single --output single", 2, "40"},
        {"search --family Nonesuch", 2, "Nonesuch"},
        {"search --family Ardent --power 2kVA --input single --output single --runtime 10", 2, "1.5 kVA"},
        {"search --format xml", 2, "--format"},
        {"search --voltage us --ul --power 10kVA --input single --output single", 1, ""},
        {"search --catalogue 999", 3, "999"},
        {"runtime --model 'Veltra 3 kVA' --power 4000VA --runtime 10", 2, "3000"},
        {"frobnicate", 2, "unknown command"},
        {"search --power 3kVA --input single --output single --runtime 10 --report offer.doc", 2,
         ".pdf, .rtf, .csv or .xlsx"},
        {"search --power 3kVA --input single --output single --runtime 10 --result 2", 2,
         "--result goes with"},
        {"search --power 3kVA --input single --output single --runtime 10 --report /tmp/x.pdf --result 0", 2,
         "no configuration number"},
        {"search --power 3kVA --input single --output single --runtime 10 --report /tmp/x.pdf --result 99", 2,
         "found 3 configurations"},
        {"search --power 3kVA --input single --output single --runtime 10 --report /nonexistent/x.pdf", 4,
         "/nonexistent/x.pdf cannot be written: its folder does not exist"},
        {"search --power 3kVA --input single --output single --runtime 10 --compare --report c.rtf", 2,
         ".pdf, .xlsx or .csv with --compare"},
        {"search --power 3kVA --input single --output single --runtime 10 --compare --result 2", 2,
         "--result does not go with --compare"},
        {"search --power 3kVA --input single --output single --runtime 10 --compare --report "
         "/nonexistent/c.xlsx",
         4, "/nonexistent/c.xlsx cannot be written: its folder does not exist"},
        {"--version", 0, "korvexa " KVX_VERSION "\n"},
    };
    for (const Case& c : cases) {
        const ToolRun run = Korvexa(c.arguments, true);
        EXPECT_EQ(run.status, c.status) << c.arguments << "\n" << run.out;
        // An empty message is found at position 0 of any output, so the case with "" checks the
        // status only.
        EXPECT_NE(run.out.find(c.message), std::string::npos) << c.arguments << "\n" << run.out;
    }
}

// An installed package: the program folder in lib/korvexa and the settings template in share/korvexa.
// A user without settings gets the template's at the first start; settings of the user's own stay.
TEST(KorvexaTool, AFirstStartCopiesTheInstalledSettingsTemplate) {
    const TempFolder prefix;
    const fs::path program = prefix.path() / "lib" / "korvexa";
    const fs::path templ = prefix.path() / "share" / "korvexa" / "settings";
    fs::create_directories(program);
    fs::create_directories(templ.parent_path());
    for (const char* folder : {"Data", "Lang", "Reports"}) {
        fs::copy(fs::path(KVX_INSTALL_TREE) / "program" / folder, program / folder,
                 fs::copy_options::recursive);
    }
    fs::copy(kSettings, templ, fs::copy_options::recursive);
    // The folder where the tool is expected to create the user's settings, under the XDG_DATA_HOME
    // that the run below sets to the home folder inside the prefix.
    const fs::path user = prefix.path() / "home" / "Arvenor" / "Korvexa";
    const std::string search =
        "search --input single --output single --power 10kVA --runtime 10 --format json";
    // Runs without --settings, so the tool has to find or create the user's settings itself;
    // --root names the installed program folder, and `extra` appends further options.
    const auto run = [&](const std::string& extra = {}) {
        const std::string command = "XDG_DATA_HOME=" + prefix.Quoted("home") + " '" + kTool + "' " + search +
                                    " --root " + prefix.Quoted("lib/korvexa") + extra + " 2>&1";
        ToolRun result;
        FILE* pipe = popen(command.c_str(), "r");
        char buffer[4096];
        for (std::size_t n = 0; pipe && (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
            result.out.append(buffer, n);
        }
        // When popen fails, pclose is not called and the status stays -1.
        const int status = pipe ? pclose(pipe) : -1;
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return result;
    };

    const ToolRun first = run();
    ASSERT_EQ(first.status, 0) << first.out;
    // The copied settings file must point its catalogue path at the user's own Catalogues folder,
    // with a CRLF line end, and the catalogues must be copied there too.
    std::ifstream copied(user / "Mirelta.ini");
    std::stringstream ini;
    ini << copied.rdbuf();
    EXPECT_NE(ini.str().find("sPath=" + (user / "Catalogues").string() + "\r\n"), std::string::npos)
        << ini.str();
    EXPECT_TRUE(fs::exists(user / "Catalogues" / "380" / "Pricelist.kv4"));

    // The user's own settings survive the next start.
    const std::string own = std::regex_replace(ini.str(), std::regex("iLangId=ENG"), "iLangId=ITA");
    std::ofstream(user / "Mirelta.ini", std::ios::trunc | std::ios::binary) << own;
    fs::remove_all(user / "Catalogues" / "250");
    const ToolRun again = run();
    ASSERT_EQ(again.status, 0) << again.out;
    std::ifstream kept(user / "Mirelta.ini");
    // Compared byte for byte with what was written.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), own);
    EXPECT_FALSE(fs::exists(user / "Catalogues" / "250"));

    // Settings named on the command line are never filled from the template.
    const TempFolder elsewhere;
    // An empty folder named with --settings is not filled from the template, so no settings can be
    // read and the tool exits with 3.
    EXPECT_EQ(run(" --settings " + elsewhere.Quoted()).status, 3);
    EXPECT_FALSE(fs::exists(elsewhere.path() / "Mirelta.ini"));
}

TEST(KorvexaTool, ParametersFromAFileAndOptionsOverThem) {
    // A fixed name in the system temporary folder, overwritten for each case and removed at the
    // end.
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "kvx-korvexa-params.json";
    std::ofstream(file) << R"({"InputCfg": {"Value": 1}, "OutputCfg": {"Value": 1},
                            "PowerRequested": {"Value": 2, "Units": 2}, "RuntimeRequested": {"Value": 12}})";
    // The file asks for 2 kVA and 12 minutes. The --power 3kVA option replaces the file's power,
    // while the runtime from the file is kept.
    const ToolRun run = Korvexa("search --params '" + file.string() + "' --power 3kVA --format json");
    ASSERT_EQ(run.status, 0) << run.out;
    const nlohmann::json json = nlohmann::json::parse(run.out);
    EXPECT_EQ(json["SearchParameters"]["PowerRequested"]["Value"], 3);
    EXPECT_EQ(json["SearchParameters"]["RuntimeRequested"]["Value"], 12);
    // With both technologies switched off, the search is refused with status 2 and the message
    // names the "Technology" key.
    std::ofstream(file)
        << R"({"Technology": {"OnLine": {"Value": false}, "LineInteractive": {"Value": false}}})";
    const ToolRun noTechnology =
        Korvexa("search --input single --output single --params '" + file.string() + "'", true);
    EXPECT_EQ(noTechnology.status, 2);
    EXPECT_NE(noTechnology.out.find("\"Technology\""), std::string::npos) << noTechnology.out;
    // A string where a number is expected is refused, and the message gives the key path
    // InputCfg.Value.
    std::ofstream(file) << R"({"InputCfg": {"Value": "single"}})";
    const ToolRun bad = Korvexa("search --params '" + file.string() + "'", true);
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.out.find("InputCfg.Value"), std::string::npos) << bad.out;
    std::filesystem::remove(file);
}

// The options and a parameters file meet the same limits, with the base wizard's messages.
TEST(KorvexaTool, OptionsAndParametersFileMeetTheSameLimits) {
    struct Case {
        const char* arguments;
        const char* params; // the --params file's content, none when null
        const char* message;
    };
    // A search that is valid on its own, so each case's single bad option is the only reason for
    // it to fail.
    const char* search = "search --input single --output single --power 10kVA --runtime 10 ";
    const Case cases[] = {
        {"--runtime 1:-30", nullptr, "Minutes: Please enter a value between 0 and 59."},
        {"--runtime -1:90", nullptr, "Hours: Please enter a value between 0 and 20."},
        {"--runtime 20:01", nullptr, "The runtime must be between 5 and 1200 minutes."},
        {"--runtime 1201", nullptr, "The runtime must be between 5 and 1200 minutes."},
        {"--margin 101", nullptr, "Free power margin: Please enter a value between 0 and 100."},
        {"--redundancy 10", nullptr, "Redundancy: Please enter a value between 1 and 9."},
        {"--load 0", nullptr, "Load: Please enter a value between 1 and 100."},
        {"--structure modular --technology line-interactive", nullptr,
         "Line-interactive UPS systems are not available with a modular structure:"},
        {"--family Ardent --cabinet rack", nullptr, " - Cabinet type  =  Rack"},
        {"--family Veltra --redundancy 1", nullptr, " - Redundancy  =  Yes"},
        {"", R"({"FreePowerMargin": {"Value": -100}})",
         "Free power margin: Please enter a value between 0 and 100."},
        {"", R"({"Redoundancy": {"Checked": true, "Level": 50}})",
         "Redundancy: Please enter a value between 1 and 9."},
        {"", R"({"RuntimeRequested": {"PowerPercent": 500}})",
         "Load: Please enter a value between 1 and 100."},
        {"", R"({"PowerRequested": {"Value": 0}})",
         "Required power: Please enter a value between 0.1 and 9999999."},
        {"", R"({"PowerRequested": {"Value": -10}})",
         "Required power: Please enter a value between 0.1 and 9999999."},
        {"", R"({"PowerRequested": {"Units": 0}})",
         "Please select at least one option in \"Required power\"."},
        {"", R"({"PowerRequested": {"Units": 99}})",
         "Please select at least one option in \"Required power\"."},
        {"", R"({"InputCfg": {"Value": 9}})", "Please select an option in \"Input phases\"."},
        {"", R"({"BatteryCabinetStructure": {"Value": -1}})",
         "Please select at least one option in \"Battery cabinets\"."},
        // Wider than 32 bits: refused, never wrapped to 10 minutes.
        {"", R"({"RuntimeRequested": {"Value": 4294967306}})",
         "RuntimeRequested.Value must be a whole number from -2147483648 to 2147483647"},
        {"", R"({"Redoundancy": {"Level": -4294967295}})",
         "Redoundancy.Level must be a whole number from -2147483648 to 2147483647"},
        {"", R"({"PowerRequested": {"Value": 1e300}})", "PowerRequested.Value must be a number"},
    };
    TempFolder folder;
    const fs::path file = folder.path() / "params.json";
    for (const Case& c : cases) {
        std::string arguments = search;
        if (c.params != nullptr) {
            // The file sets the value; the options must not hide it.
            std::ofstream(file, std::ios::trunc) << c.params;
            // The search starts bare with the file, and phases and power are added as options only
            // for the keys the file leaves out. A file holding PowerRequested therefore gets
            // --input and --output but no --power.
            arguments = "search --params '" + file.string() + "'";
            if (std::string(c.params).find("InputCfg") == std::string::npos) {
                arguments += " --input single --output single";
            }
            if (std::string(c.params).find("PowerRequested") == std::string::npos) {
                arguments += " --power 10kVA";
            }
        }
        // File cases have an empty c.arguments, so only the arguments built above are run.
        const ToolRun run = Korvexa(arguments + c.arguments, true);
        EXPECT_EQ(run.status, 2) << arguments << c.arguments << "\n" << run.out;
        EXPECT_NE(run.out.find(c.message), std::string::npos) << arguments << c.arguments << "\n" << run.out;
    }
}

TEST(KorvexaTool, PhasesMustBeChosen) {
    // Without --input and --output the search does not pick phases itself; it stops with status 2.
    const ToolRun run = Korvexa("search --power 10kVA --runtime 10", true);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.out.find("Please select an option in \"Input phases\"."), std::string::npos) << run.out;
}

TEST(KorvexaTool, OptionsAreReadAsTheUserMeantThem) {
    struct Case {
        const char* arguments;
        int status;
        const char* message;
    };
    const Case cases[] = {
        {"search --input single --output single --power 3kVA --runtime 10 --no-batteries", 2,
         "--no-batteries and --runtime exclude each other: customer batteries have no runtime"},
        {"search --input single --output single --power 3kVA --no-batteries --size-for-end-of-life", 2,
         "--size-for-end-of-life: customer batteries"},
        {"search --input single --output single --power", 2, "--power needs a value"},
        {"search --power --input single --output single", 2, "--power needs a value"},
        {"search --input single --output single --power 3kVA --runtime --load 50", 2,
         "--runtime needs a value"},
        {"search --input single --output single --power 2.0005kVA --runtime 10", 2,
         "--power: '2.0005kVA' is not a whole number of VA"},
        {"search --input single --output single --power 2.5VA --runtime 10", 2,
         "--power: '2.5VA' is not a whole number of VA"},
        {"runtime --model 'Veltra 3 kVA' --power 50.5% --runtime 10", 2,
         "--power: '50.5%' is not a whole percentage"},
    };
    for (const Case& c : cases) {
        const ToolRun run = Korvexa(c.arguments, true);
        EXPECT_EQ(run.status, c.status) << c.arguments << "\n" << run.out;
        EXPECT_NE(run.out.find(c.message), std::string::npos) << c.arguments << "\n" << run.out;
    }

    // A power with a fraction of its unit is the whole number of the unit below.
    struct Power {
        const char* arguments;
        double value;
        int units;
    };
    // Value and Units as echoed in SearchParameters: 2.5kVA becomes 2500 in units 1, 1.5kW becomes
    // 1500 in units 3, and 3kVA stays 3 in units 2. The runtime command converts a fractional
    // power the same way.
    const Power powers[] = {
        {"search --input single --output single --power 2.5kVA --runtime 10", 2500, 1},
        {"search --input single --output single --power 1.5kW --runtime 10", 1500, 3},
        {"search --input single --output single --power 3kVA --runtime 10", 3, 2},
        {"runtime --model 'Veltra 3 kVA' --power 2.5kVA --runtime 10", 2500, 1},
    };
    for (const Power& p : powers) {
        const ToolRun run = Korvexa(std::string(p.arguments) + " --format json");
        ASSERT_EQ(run.status, 0) << p.arguments << "\n" << run.out;
        const nlohmann::json power = nlohmann::json::parse(run.out)["SearchParameters"]["PowerRequested"];
        // An exact comparison, which holds because whole numbers are exact in a double.
        EXPECT_EQ(power["Value"].get<double>(), p.value) << p.arguments;
        EXPECT_EQ(power["Units"], p.units) << p.arguments;
    }
}

TEST(KorvexaTool, JsonWritesFloatsInTheirShortestForm) {
    const ToolRun run =
        Korvexa("search --input three --output three --power 40kVA --runtime 10 --format json");
    ASSERT_EQ(run.status, 0) << run.out;
    // Values kept as single-precision floats must print as the shortest decimal that reads back,
    // here 7.8 and 0.2.
    EXPECT_NE(run.out.find("\"Batteries_Ah\": 7.8,"), std::string::npos);
    EXPECT_NE(run.out.find("\"RoundThreshold\": 0.2,"), std::string::npos);
    // Single-precision noise ("7.800000190734863") has no place in the output.
    std::smatch noise;
    // Nine or more digits after a decimal point would show a float widened to double and printed
    // in full.
    EXPECT_FALSE(std::regex_search(run.out, noise, std::regex("[0-9]\\.[0-9]{9,}"))) << noise.str();
}

TEST(KorvexaTool, AnyCabinetFormShowsTheDimensionsOfTowerCabinets) {
    const ToolRun run =
        Korvexa("search --input single --output single --power 3kVA --runtime 10 --cabinet any");
    ASSERT_EQ(run.status, 0) << run.out;
    // " × " just before a line end would be a dimension left empty. With any cabinet form the
    // tower width must follow "1 × W ".
    EXPECT_EQ(run.out.find(" × \n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("UPS dimensions: 1 × W "), std::string::npos) << run.out;
}

TEST(KorvexaTool, InvalidUtf8InTheDataIsReplacedInJson) {
    const ProgramCopy program;
    // The byte \xFF never occurs in valid UTF-8, so every name containing the replaced text
    // becomes invalid text in the copied language file.
    program.SetLanguageText(ReplaceAll(program.LanguageText(), "Veltra", "Velt\xFFra"));
    const ToolRun run = Korvexa(
        "search --input single --output single --power 10kVA --runtime 10 --format json" + program.Root());
    ASSERT_EQ(run.status, 0) << run.out;
    const nlohmann::json json = nlohmann::json::parse(run.out);
    // EF BF BD is U+FFFD, the replacement character, encoded in UTF-8. parse() above throws on
    // invalid UTF-8, so reaching this line already shows the output was valid.
    EXPECT_NE(json["Results"][0]["Ups"]["ModelName"].get<std::string>().find("Velt\xEF\xBF\xBDra"),
              std::string::npos);
}

// Files that cannot be read are named with the reason; no library exception text reaches the user.
TEST(KorvexaTool, FileProblemsNameTheFileAndWhy) {
    TempFolder folder;
    // Folders stand where the settings file and a parameters file are expected, so those paths
    // exist but cannot be read as files.
    fs::create_directories(folder.path() / "Mirelta.ini");
    fs::create_directories(folder.path() / "params.json");
    // Search parameters are a few hundred bytes; this is no parameters file, whatever it holds.
    std::ofstream(folder.path() / "large.json") << "{\"a\": \"" << std::string(2 * 1024 * 1024, 'x') << "\"}";
    // Three program copies with one fault each: no language file, a language file of the wrong
    // kind, and no product database.
    const ProgramCopy noLanguage;
    fs::remove(noLanguage.LanguageFile());
    const ProgramCopy badLanguage;
    badLanguage.SetLanguageText("<not a language file/>");
    const ProgramCopy noDatabase;
    fs::remove(noDatabase.path() / "Data" / "Data.kv4");

    struct Case {
        std::string arguments;
        std::string settings;
        int status;
        std::string message;
        std::string notMentioned;
    };
    // Each case gives the arguments, the settings folder, the status, the expected message, and a
    // text that must not appear. basic_filebuf would be a standard-library stream error leaking
    // through. The other forbidden texts name files read later, so the tool must stop at the first
    // file that fails.
    const Case cases[] = {
        {"families", folder.path().string(), 3,
         "the settings file " + (folder.path() / "Mirelta.ini").string() + " cannot be read: it is a folder",
         "basic_filebuf"},
        {"search --params " + folder.Quoted("params.json"), kSettings, 2,
         "--params: the file " + (folder.path() / "params.json").string() + " cannot be read: it is a folder",
         "basic_filebuf"},
        {"search --params " + folder.Quoted("large.json"), kSettings, 2,
         "--params: the file " + (folder.path() / "large.json").string() +
             " cannot be read: it is larger than 1 MB",
         "basic_filebuf"},
        {"search --params " + folder.Quoted("missing.json"), kSettings, 2,
         "--params: the file " + (folder.path() / "missing.json").string() +
             " cannot be read: it does not exist",
         "basic_filebuf"},
        {"families --catalogue 999", kSettings, 3, "Catalogues/999/ does not exist", "language file"},
        {"families" + noLanguage.Root(), kSettings, 3,
         "the language file " + noLanguage.LanguageFile().string() + " cannot be read: it does not exist",
         "catalogue folder"},
        {"families" + badLanguage.Root(), kSettings, 3,
         "the language file " + badLanguage.LanguageFile().string() + " is not a language file",
         "catalogue folder"},
        {"families" + noDatabase.Root(), kSettings, 3,
         "the product database " + (noDatabase.path() / "Data" / "Data.kv4").string() +
             " cannot be read: it does not exist",
         "Catalogue.kv4"},
    };
    for (const Case& c : cases) {
        const ToolRun run = Korvexa(c.arguments, true, c.settings);
        EXPECT_EQ(run.status, c.status) << c.arguments << "\n" << run.out;
        EXPECT_NE(run.out.find(c.message), std::string::npos) << c.arguments << "\n" << run.out;
        EXPECT_EQ(run.out.find(c.notMentioned), std::string::npos) << c.arguments << "\n" << run.out;
    }
}

// A damaged power-module row gives a model of 1e30 W: its share is refused, not computed into an overflow.
TEST(KorvexaTool, RuntimeOfAModelWithAnImpossiblePowerIsRefused) {
    const ProgramCopy program;
    {
        // The database is opened and changed in its own scope, so it is closed before the tool
        // opens the same file.
        kvx::SqlDatabase db;
        ASSERT_TRUE(db.OpenReadWrite(program.path() / "Data" / "Data.kv4", kvx::DatabasePasswordSetting()))
            << db.LastError();
        // Every power-module row gets 1e30 W and VA, so the row the model uses is changed
        // whichever it is.
        ASSERT_TRUE(db.Execute("UPDATE PowerModules SET NominalPower_W = 1e30, NominalPower_VA = 1e30"))
            << db.LastError();
    }
    const ToolRun run =
        Korvexa("runtime --model 'Veltra 3 kVA' --power 50% --runtime 20" + program.Root(), true);
    // Status 1, with the power in the message as the tool formats it: 1e+30.
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_NE(run.out.find("the power of model Veltra 3 kVA in the product data (1e+30 W) is out of range"),
              std::string::npos)
        << run.out;
}

TEST(KorvexaTool, ReportsOfAConfigurationByTheFilesExtension) {
    const TempFolder folder;
    const std::string search =
        "search --power 6kVA --input single --output single --runtime 240 --format csv";
    const ToolRun results = Korvexa(search);
    ASSERT_EQ(results.status, 0) << results.out;
    // The extension alone chooses the report type; each of the four files holds the second
    // configuration found.
    for (const char* name : {"offer.pdf", "offer.rtf", "offer.csv", "offer.xlsx"}) {
        const ToolRun run = Korvexa(search + " --result 2 --report " + folder.Quoted(name), true);
        EXPECT_EQ(run.status, 0) << name << "\n" << run.out;
        EXPECT_TRUE(fs::is_regular_file(folder.path() / name)) << name;
    }
    // The second configuration's components, read back from the PDF and the list.
    std::ifstream csvFile(folder.path() / "offer.csv", std::ios::binary);
    std::stringstream csv;
    csv << csvFile.rdbuf();
    ASSERT_FALSE(csv.str().empty());
    EXPECT_NE(csv.str().find("\r\n"), std::string::npos);
    // The first CSV field without its quotes, from index 1 up to the next quote: a line starting
    // "ABC";... gives ABC.
    const std::string firstCode = csv.str().substr(1, csv.str().find('"', 1) - 1);
    FILE* pipe = popen(("pdftotext " + folder.Quoted("offer.pdf") + " -").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string pdfText;
    char buffer[4096];
    for (std::size_t read = 0; (read = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        pdfText.append(buffer, read);
    pclose(pipe);
    EXPECT_NE(pdfText.find(firstCode), std::string::npos) << firstCode << "\n" << pdfText;
    // The workbook is a zip package whose texts hold the same code.
    pipe = popen(("unzip -p " + folder.Quoted("offer.xlsx") + " xl/sharedStrings.xml").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string strings;
    for (std::size_t read = 0; (read = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        strings.append(buffer, read);
    EXPECT_EQ(pclose(pipe), 0);
    // Searching for >code< matches a whole text element of sharedStrings.xml, not part of a longer
    // string.
    EXPECT_NE(strings.find(">" + firstCode + "<"), std::string::npos) << firstCode << "\n" << strings;
}

// A report goes only where a regular file is or may be: a device or a pipe in its place, directly or behind
// a link, is refused and left as it was, and so is a PDF whose writing fails; a link to a regular file is
// written through. A report that cannot be made says why, with exit status 4.
TEST(KorvexaTool, ReportsThatCannotBeMadeSayWhy) {
    const TempFolder folder;
    const std::string search =
        "search --power 6kVA --input single --output single --runtime 240 --format csv";
    // Device nodes and named pipes made by the test helpers. The links give the devices a report
    // extension, so the tool takes them as report targets.
    ASSERT_TRUE(kvx::test::MakeDevice(folder.path() / "null", kvx::test::TDevice::Null));
    ASSERT_TRUE(kvx::test::MakeDevice(folder.path() / "zero", kvx::test::TDevice::Zero));
    ASSERT_TRUE(kvx::test::MakeDevice(folder.path() / "full", kvx::test::TDevice::Full));
    fs::create_symlink(folder.path() / "null", folder.path() / "null.rtf");
    fs::create_symlink(folder.path() / "zero", folder.path() / "zero.pdf");
    fs::create_symlink(folder.path() / "full", folder.path() / "full.pdf");
    ASSERT_TRUE(kvx::test::MakeFifo(folder.path() / "pipe.csv"));
    ASSERT_TRUE(kvx::test::MakeFifo(folder.path() / "pipe.pdf"));
    std::ofstream(folder.path() / "earlier.rtf") << "an earlier offer";
    fs::create_symlink(folder.path() / "earlier.rtf", folder.path() / "link.rtf");
    // Returns a check, run after the case, that the named entry is still a device. The folder is
    // captured by reference and outlives the cases; the name is captured by value.
    const auto device = [&](const char* name) {
        return [&folder, name] {
            return kvx::test::IsDevice(folder.path() / name);
        };
    };
    const auto fifo = [&](const char* name) {
        return [&folder, name] {
            return kvx::test::IsFifo(folder.path() / name);
        };
    };

    // A program copy whose main template is a named pipe; opening a pipe for reading blocks until
    // a writer appears.
    const ProgramCopy pipedTemplate;
    fs::remove(pipedTemplate.TemplateFile());
    ASSERT_TRUE(kvx::test::MakeFifo(pipedTemplate.TemplateFile()));
    // A second copy whose template gets a second root element appended; the stream is closed at
    // the end of its scope, before any run.
    const ProgramCopy twoRoots;
    { std::ofstream(twoRoots.TemplateFile(), std::ios::app) << "<report/>\n"; }

    // Each case holds a label for SCOPED_TRACE, the options after the base search, shell text
    // placed before the command, the expected status and message, and a check run afterwards that
    // the target was left as it was.
    struct Case {
        std::string what;
        std::string arguments;
        std::string shell;
        int status;
        std::string message;
        std::function<bool()> leftAsItWas;
    };
    const Case cases[] = {
        {"RTF linked to a device", " --report " + folder.Quoted("null.rtf"), "", 4,
         "null.rtf cannot be written: it is not a regular file", device("null")},
        {"PDF linked to an endless device", " --report " + folder.Quoted("zero.pdf"), "", 4,
         "zero.pdf cannot be written: it is not a regular file", device("zero")},
        {"PDF linked to a full device", " --report " + folder.Quoted("full.pdf"), "", 4,
         "full.pdf cannot be written: it is not a regular file", device("full")},
        {"CSV as a pipe", " --report " + folder.Quoted("pipe.csv"), "", 4,
         "pipe.csv cannot be written: it is not a regular file", fifo("pipe.csv")},
        {"PDF as a pipe", " --report " + folder.Quoted("pipe.pdf"), "", 4,
         "pipe.pdf cannot be written: it is not a regular file", fifo("pipe.pdf")},
        {"PDF larger than a file may grow", " --report " + folder.Quoted("big.pdf"),
         "trap '' XFSZ; ulimit -f 8; ", 4, "big.pdf cannot be written: File too large",
         [&] {
             // The file-size case passes only if big.pdf does not exist after the run, so no
             // output cut short by the limit stays under the report's name.
             return !fs::exists(folder.path() / "big.pdf");
         }},
        {"template as a pipe", pipedTemplate.Root() + " --report " + folder.Quoted("a.pdf"), "", 4,
         "the report " + (folder.path() / "a.pdf").string() + " could not be made: the report template " +
             pipedTemplate.TemplateFile().string() + " cannot be read: it is not a regular file",
         [&] {
             // The template must still be a pipe after the run.
             return kvx::test::IsFifo(pipedTemplate.TemplateFile());
         }},
        {"template with a second root", twoRoots.Root() + " --report " + folder.Quoted("b.rtf"), "", 4,
         "the report template " + twoRoots.TemplateFile().string() +
             " is not valid: a second element <report> follows the root",
         [&] {
             return !fs::exists(folder.path() / "b.rtf");
         }},
        {"RTF linked to a regular file", " --report " + folder.Quoted("link.rtf"), "", 0, "report written",
         [&] {
             // Reads the first five bytes through the link. The link must still be a link, and the
             // file it names must now start with the RTF header {\rtf instead of the earlier text.
             std::ifstream in(folder.path() / "link.rtf");
             std::string start(5, ' ');
             in.read(start.data(), 5);
             return fs::is_symlink(folder.path() / "link.rtf") && start == "{\\rtf";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case runs under the 30-second kill, because a pipe could otherwise keep the tool
        // waiting forever.
        const ToolRun run = KorvexaWithin(search + c.arguments, c.shell);
        EXPECT_EQ(run.status, c.status) << run.out;
        EXPECT_NE(run.out.find(c.message), std::string::npos) << run.out;
        // The Qt class name used for saving must not appear; messages are the tool's own words.
        EXPECT_EQ(run.out.find("QSaveFile"), std::string::npos) << run.out;
        EXPECT_TRUE(c.leftAsItWas());
    }
    // Nothing half-written stays beside the outputs.
    for (const auto& entry : fs::directory_iterator(folder.path())) {
        // A leftover file with text after ".pdf." in its name would be a half-written output; none
        // may remain in the folder.
        EXPECT_EQ(entry.path().filename().string().find(".pdf."), std::string::npos) << entry.path();
    }
}

TEST(KorvexaTool, DevicesListsTheDevicesDatabaseByCategoryBrandAndModel) {
    const ToolRun run = Korvexa("devices");
    ASSERT_EQ(run.status, 0) << run.out;
    static const std::vector<std::string> categories = {"Server", "Workstation", "Networking", "Storage",
                                                        "Telecom"};
    std::istringstream lines(run.out);
    std::string line;
    std::vector<std::string> previous;
    int count = 0;
    while (std::getline(lines, line)) {
        std::vector<std::string> fields;
        std::istringstream parts(line);
        for (std::string field; std::getline(parts, field, '\t');) {
            fields.push_back(field);
        }
        ASSERT_EQ(fields.size(), 4u) << line;
        // Index of the category in the fixed list. A category outside the list gives the list's
        // size and fails the next assertion.
        const auto category = std::find(categories.begin(), categories.end(), fields[0]) - categories.begin();
        ASSERT_LT(category, std::ssize(categories)) << line;
        EXPECT_EQ(fields[3].substr(fields[3].size() - 2), " W") << line;
        if (!previous.empty()) {
            // Categories in their order; within one, brands and then each brand's models in order.
            const auto before =
                std::find(categories.begin(), categories.end(), previous[0]) - categories.begin();
            EXPECT_LE(before, category) << line;
            // Models are compared only within the same category and brand, in plain string order.
            if (before == category && previous[1] == fields[1]) {
                EXPECT_LE(previous[2], fields[2]) << line;
            }
        }
        previous = fields;
        ++count;
    }
    EXPECT_GT(count, 0);

    // Without the devices database the command fails with status 3 and names the missing file.
    const ProgramCopy noDevices;
    fs::remove(noDevices.path() / "Data" / "Devices.kv4");
    const ToolRun missing = Korvexa("devices" + noDevices.Root(), true);
    EXPECT_EQ(missing.status, 3) << missing.out;
    EXPECT_NE(missing.out.find("Devices.kv4"), std::string::npos) << missing.out;
}

// A result saved as an offer opens again as the same configuration; what changed since is listed, the
// offer's own details go into its report, and a file that is no offer is named with what is wrong.
TEST(KorvexaTool, OffersAreSavedAndOpenedAgain) {
    const TempFolder folder;
    const std::string search = "search --power 6kVA --input single --output single --runtime 240";
    // --result 2 saves the second result as an offer. With --format json the whole result list is
    // printed too, so Results[1] is the configuration that was saved.
    const ToolRun searched =
        Korvexa(search + " --format json --result 2 --save-offer " + folder.Quoted("a.kvxoffer"));
    ASSERT_EQ(searched.status, 0) << searched.out;
    const nlohmann::json second = nlohmann::json::parse(searched.out)["Results"][1];

    const ToolRun opened = Korvexa("offer " + folder.Quoted("a.kvxoffer") + " --format json");
    ASSERT_EQ(opened.status, 0) << opened.out;
    const nlohmann::json reopened = nlohmann::json::parse(opened.out);
    ASSERT_EQ(reopened["Results"].size(), 1u);
    // Opened right away, the offer shows the same components and technical data, with an empty
    // list of differences.
    EXPECT_EQ(reopened["Results"][0]["Components"], second["Components"]);
    EXPECT_EQ(reopened["Results"][0]["TechnicalData"], second["TechnicalData"]);
    EXPECT_EQ(reopened["Results"][0]["Differences"], nlohmann::json::array());

    // Another catalogue, a price and a customer written into the file by hand.
    std::ifstream in(folder.path() / "a.kvxoffer", std::ios::binary);
    std::stringstream saved;
    saved << in.rdbuf();
    // The saved JSON is edited in three places: the catalogue code, the first line's price (raised
    // by 100), and a customer in the details.
    const nlohmann::json offer = nlohmann::json::parse(saved.str());
    const double price = offer["Lines"][0]["Price"].get<double>();
    nlohmann::json edited = offer;
    edited["CatalogueCode"] = "250";
    edited["Lines"][0]["Price"] = price + 100;
    edited["Details"]["Customer"] = "Ospedale Rossi";
    std::ofstream(folder.path() / "b.kvxoffer", std::ios::binary) << edited.dump(2);
    const ToolRun changed =
        Korvexa("offer " + folder.Quoted("b.kvxoffer") + " --report " + folder.Quoted("b.pdf"), true);
    ASSERT_EQ(changed.status, 0) << changed.out;
    // The offer is shown with the catalogue of the sample settings, 380, and says it was saved
    // with another.
    EXPECT_NE(changed.out.find("was saved with the catalogue 250; it is shown with the catalogue 380"),
              std::string::npos)
        << changed.out;
    EXPECT_NE(changed.out.find("Price changed: " + offer["Lines"][0]["Description"].get<std::string>()),
              std::string::npos)
        << changed.out;
    const ToolRun asJson = Korvexa("offer " + folder.Quoted("b.kvxoffer") + " --format json");
    const nlohmann::json differences = nlohmann::json::parse(asJson.out)["Results"][0]["Differences"];
    // Two differences in this order: the catalogue, then the price. PriceThen is the edited price
    // and PriceNow the catalogue's price.
    ASSERT_EQ(differences.size(), 2u) << differences.dump(1);
    EXPECT_EQ(differences[0]["Kind"], "CatalogueChanged");
    EXPECT_EQ(differences[1]["Kind"], "PriceChanged");
    EXPECT_EQ(differences[1]["PriceThen"], price + 100);
    EXPECT_EQ(differences[1]["PriceNow"], price);
    FILE* pipe = popen(("pdftotext " + folder.Quoted("b.pdf") + " -").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string pdfText;
    char buffer[4096];
    for (std::size_t read = 0; (read = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        pdfText.append(buffer, read);
    pclose(pipe);
    // The customer written into the offer's details appears in the PDF made from it.
    EXPECT_NE(pdfText.find("Ospedale Rossi"), std::string::npos) << pdfText;

    // Problem files: an inverter cabinet id that is not in the data, the first 200 bytes of a real
    // offer, and a valid JSON file of search parameters that is not an offer.
    nlohmann::json gone = offer;
    gone["Configuration"]["InverterCabinetId"] = 99999;
    std::ofstream(folder.path() / "gone.kvxoffer", std::ios::binary) << gone.dump();
    std::ofstream(folder.path() / "cut.kvxoffer", std::ios::binary) << saved.str().substr(0, 200);
    std::ofstream(folder.path() / "params.kvxoffer", std::ios::binary) << R"({"InputCfg": {"Value": 1}})";
    struct Case {
        std::string arguments;
        int status;
        std::string message;
    };
    // Status 3 for files that cannot be read as offers, 1 for an offer whose cabinet is gone, 2
    // for wrong usage, and 4 for a folder that does not exist.
    const Case cases[] = {
        {"offer " + folder.Quoted("missing.kvxoffer"), 3,
         "The offer file \"" + (folder.path() / "missing.kvxoffer").string() +
             "\" cannot be read: it does not exist"},
        {"offer " + folder.Quoted("cut.kvxoffer"), 3,
         "is damaged or incomplete: it stops being readable at line "},
        {"offer " + folder.Quoted("params.kvxoffer"), 3, "params.kvxoffer\" is not an offer"},
        {"offer " + folder.Quoted("gone.kvxoffer"), 1, "gone.kvxoffer\" is no longer offered"},
        {"offer", 2, "offer needs the offer's FILE"},
        {"runtime --model 'Veltra 3 kVA' --power 50% --runtime 20 --save-offer " +
             folder.Quoted("r.kvxoffer"),
         2, "--save-offer goes with search"},
        {search + " --save-offer " + folder.Quoted("a.json"), 2, "must end in .kvxoffer"},
        {search + " --save-offer " + folder.Quoted("none/a.kvxoffer"), 4,
         "cannot be written: its folder does not exist"},
    };
    for (const Case& c : cases) {
        const ToolRun run = Korvexa(c.arguments, true);
        EXPECT_EQ(run.status, c.status) << c.arguments << "\n" << run.out;
        EXPECT_NE(run.out.find(c.message), std::string::npos) << c.arguments << "\n" << run.out;
    }
}

// The configurations a search finds side by side, in the three output formats and the three files; with
// --all the first six. The columns are the results in their order, and the cheapest price marked is the
// lowest of the results' prices.
TEST(KorvexaTool, ComparisonOfTheConfigurationsFound) {
    const std::string search = "search --power 6kVA --input single --output single --runtime 240";
    const ToolRun results = Korvexa(search + " --format json");
    ASSERT_EQ(results.status, 0) << results.out;
    const nlohmann::json found = nlohmann::json::parse(results.out)["Results"];
    ASSERT_GE(found.size(), 2u);

    const ToolRun json = Korvexa(search + " --compare --format json");
    ASSERT_EQ(json.status, 0) << json.out;
    const nlohmann::json table = nlohmann::json::parse(json.out);
    ASSERT_EQ(table["Columns"].size(), found.size());
    // The cheapest price starts at the first result's price and is lowered to the minimum over all
    // results.
    double cheapest = found[0]["Preview"]["cPrice"].get<double>();
    for (std::size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(table["Columns"][i]["Title"], found[i]["Ups"]["ModelName"]);
        cheapest = std::min(cheapest, found[i]["Preview"]["cPrice"].get<double>());
    }
    // Returns the first row of the given kind, or a null JSON value when there is none, which the
    // callers assert against.
    const auto row = [&](const char* kind) {
        for (const nlohmann::json& r : table["Rows"])
            if (r["Kind"] == kind)
                return r;
        return nlohmann::json();
    };
    const nlohmann::json price = row("Price");
    ASSERT_FALSE(price.is_null());
    for (std::size_t i = 0; i < found.size(); ++i) {
        // A column is marked exactly where its price equals the minimum, so equal lowest prices
        // would mark several columns.
        EXPECT_EQ(price["Marked"][i].get<bool>(), found[i]["Preview"]["cPrice"].get<double>() == cheapest)
            << i;
        EXPECT_DOUBLE_EQ(price["Numbers"][i].get<double>(), found[i]["Preview"]["cPrice"].get<double>()) << i;
    }
    for (const nlohmann::json& r : table["Rows"]) {
        // A row differs when any value is unequal to the first column's value; a row with a single
        // column can never differ.
        const bool allSame =
            std::all_of(r["Values"].begin(), r["Values"].end(),
                        [&](const nlohmann::json& value) { return value == r["Values"][0]; });
        EXPECT_EQ(r["Differs"].get<bool>(), !allSame) << r["Caption"];
    }

    // Text: the heading, every title, and the differing rows starred.
    const ToolRun text = Korvexa(search + " --compare");
    ASSERT_EQ(text.status, 0) << text.out;
    // rfind from position 0 returns 0 only when the text starts with the heading.
    EXPECT_EQ(text.out.rfind(table["Heading"].get<std::string>(), 0), 0u) << text.out;
    for (const nlohmann::json& column : table["Columns"])
        EXPECT_NE(text.out.find(column["Title"].get<std::string>()), std::string::npos) << column["Title"];
    // Differing rows start with "* " at the beginning of a line, and the Model row is expected
    // among them.
    EXPECT_NE(text.out.find("\n* " + row("Model")["Caption"].get<std::string>()), std::string::npos)
        << text.out;

    // CSV on the standard output is the saved list; the PDF and the workbook hold the titles too.
    const ToolRun csv = Korvexa(search + " --compare --format csv");
    ASSERT_EQ(csv.status, 0) << csv.out;
    // One line per row plus one heading line, each ending in a newline.
    EXPECT_EQ(static_cast<std::size_t>(std::count(csv.out.begin(), csv.out.end(), '\n')),
              table["Rows"].size() + 1);
    const TempFolder folder;
    for (const char* name : {"compare.pdf", "compare.xlsx", "compare.csv"}) {
        const ToolRun run = Korvexa(search + " --compare --format csv --report " + folder.Quoted(name), true);
        EXPECT_EQ(run.status, 0) << name << "\n" << run.out;
        EXPECT_NE(run.out.find("comparison written to"), std::string::npos) << run.out;
    }
    std::ifstream saved(folder.path() / "compare.csv", std::ios::binary);
    std::stringstream savedCsv;
    savedCsv << saved.rdbuf();
    // The saved CSV must be byte for byte the same as the standard output.
    EXPECT_EQ(savedCsv.str(), csv.out);
    // The second column's title must appear both in the PDF text, extracted in raw order, and in
    // the workbook's shared strings.
    const std::string title = table["Columns"][1]["Title"].get<std::string>();
    for (const std::string& reader :
         {"pdftotext -raw " + folder.Quoted("compare.pdf") + " -",
          "unzip -p " + folder.Quoted("compare.xlsx") + " xl/sharedStrings.xml"}) {
        FILE* pipe = popen(reader.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string read;
        char buffer[4096];
        for (std::size_t n = 0; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            read.append(buffer, n);
        EXPECT_EQ(pclose(pipe), 0) << reader;
        EXPECT_NE(read.find(title), std::string::npos) << reader << "\n" << read;
    }

    const ToolRun all = Korvexa(search + " --all --compare --format json");
    ASSERT_EQ(all.status, 0) << all.out;
    // --all widens the comparison to the first six configurations.
    EXPECT_EQ(nlohmann::json::parse(all.out)["Columns"].size(), 6u);
}
