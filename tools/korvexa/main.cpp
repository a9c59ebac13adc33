// korvexa: the selection engine on the command line. Opens an installation as the engine does (its
// databases, catalogue, price list, language file and settings) and prints what the result dialogs
// show, as text, JSON or CSV.

#include "CompareOutput.h"
#include "Output.h"
#include "RecordJson.h"
#include "base/BoundedFile.h"
#include "base/BuildConstants.h"
#include "base/Format.h"
#include "base/NumberTexts.h"
#include "base/TextUtils.h"
#include "core/Arithmetic.h"
#include "core/CandidateSearch.h"
#include "core/SavedOffer.h"
#include "core/SearchParametersCheck.h"
#include "db/CatalogueChecks.h"
#include "db/DatabasePassword.h"
#include "db/SqlDatabase.h"
#include "ini/IniFile.h"
#include "interface/Engine.h"
#include "interface/Selectors.h"
#include "lang/TranslatedTexts.h"
#include "platform/Folders.h"
#include "platform/SettingsTemplate.h"
#include "platform/VersionStamp.h"
#include "report/ReportExport.h"
#include "results/ReportContentBuilder.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QGuiApplication>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <limits>
#include <map>
#include <optional>
#include <utility>

namespace fs = std::filesystem;
using namespace kvx;

namespace {

// Exit codes: 0 when something was found or done; 1 when a search, rebuild or listing found
// nothing; 2 for usage errors and refused values; 3 when the installation cannot be opened, also
// used for any other std::exception that reaches main; 4 when a report, comparison file or offer
// cannot be written.
constexpr int kExitFound = 0;
constexpr int kExitNothingFound = 1;
constexpr int kExitBadArguments = 2;
constexpr int kExitCannotOpen = 3;
constexpr int kExitReportFailed = 4;

// Search parameters are a few hundred bytes of JSON.
constexpr std::size_t kMaxParamsFileSize = 1024 * 1024;

// Printed to stdout by --help and when no command is given; the option lists here must be kept in
// step with the two tables in Parse and with the choice maps used by ApplySearchOptions.
constexpr const char* kUsage = R"(Usage: korvexa COMMAND [OPTIONS]

Commands:
  search      size configurations for a load
  offer FILE  open a saved offer (.kvxoffer) again: its configuration rebuilt from the installed
              databases and price list, what changed since it was saved listed on stderr (in JSON
              as "Differences" beside the result)
  runtime     runtime of one ready-made model (--model, --power, --runtime)
  families    the product families
  models      the runtime selector's models of a family (--family)
  catalogues  the installed country catalogues
  devices     the devices database: category, brand, model and power in W

Search options (--input and --output are required):
  --input single|three            --output single|three|three-single
  --voltage international|us      --ul
  --power VALUE[VA|kVA|W|kW]      e.g. 10kVA, 2.5kVA (= 2500 VA), 2500W (default unit VA)
  --runtime MINUTES|H:MM          --load PERCENT (default 70)
  --no-batteries                  customer batteries (no runtime)
  --battery-cabinets any|modular|conventional
  --family NAME-OR-ID (repeatable) --cabinet tower|rack|any
  --structure modular|conventional|both
  --technology online|line-interactive|both
  --power-scalable  --runtime-scalable  --redundancy LEVEL  --margin PERCENT
  --long-life  --hide-prices  --all (every configuration, ranked)
  --size-for-end-of-life          kits that still give the runtime at 80 % of their capacity
  --params FILE                   search parameters as JSON (options override it)
  --report FILE                   also write a configuration's report: PDF, RTF, the components
                                  list (CSV) or the workbook (XLSX), by FILE's extension
  --save-offer FILE               also save a configuration as an offer (FILE ends in .kvxoffer)
  --result N                      the configuration --report and --save-offer take (default 1, the
                                  first)
  --compare                       the configurations found side by side (the first six with --all);
                                  with --report FILE, the comparison as PDF, XLSX or CSV

Offer options:
  --report FILE                   write the offer's report as search does

Runtime options:
  --model ID-OR-NAME  --power VALUE[VA|kVA|W|kW|%]  --runtime MINUTES|H:MM
  --battery-cabinets any|modular|conventional

Common options:
  --version         print the version and end
  --root DIR        program folder (default: the folder of this program)
  --settings DIR    settings folder (default: the user's)
  --catalogue CODE-OR-DIR   --language CODE   --format text|json|csv
)";

// The parsed command line. A repeated option with a value keeps only its last value, because
// values is a map; --family is the one exception and collects every occurrence in families. It is
// never stored in values, so Has("--family") and Value("--family") stay empty. Flags may appear
// more than once in flags.
struct TOptions {
    std::string command;
    std::optional<std::string> file; // the offer command's file
    std::map<std::string, std::string> values;
    std::vector<std::string> families;
    std::vector<std::string> flags;
    // True for an option given with a value or as a flag; repeated --family entries are not
    // counted here.
    bool Has(const std::string& name) const {
        return values.count(name) || std::count(flags.begin(), flags.end(), name);
    }
    // A copy of the option's last value, or nothing when the option was not given.
    std::optional<std::string> Value(const std::string& name) const {
        const auto it = values.find(name);
        return it == values.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
};

// Thrown by Usage and caught in main, which prints the message followed by the hint to try --help,
// and returns exit code 2.
struct TUsageError {
    std::string message;
};

// A value the search may not run with, refused with the wizard's message (exit 2, no usage hint).
struct TRefusal {
    std::string message;
};

// A file or folder of the installation that cannot be used (exit 3).
struct TCannotOpen {
    std::string message;
};

// A report that cannot be made, with its cause (exit 4).
struct TReportFailure {
    std::string message;
};

// Declared noreturn so that callers such as FamilyId can end on it without a return statement of
// their own.
[[noreturn]] void Usage(const std::string& message) {
    throw TUsageError{message};
}

// Why a file cannot be read, or nothing when it is a file that opens.
std::optional<std::string> UnreadableFile(const std::string& file) {
    std::error_code ec;
    const fs::file_status status = fs::status(fs::u8path(file), ec);
    if (status.type() == fs::file_type::not_found) {
        return "it does not exist";
    }
    if (ec) {
        return ec.message();
    }
    if (fs::is_directory(status)) {
        return "it is a folder";
    }
    if (!fs::is_regular_file(status)) {
        return "it is not a regular file";
    }
    std::ifstream in(fs::u8path(file), std::ios::binary);
    if (!in) {
        return std::string("it cannot be opened (") + std::strerror(errno) + ")";
    }
    return std::nullopt;
}

// Reads argv left to right. "-h" becomes --help. An option from withValue takes the next argument
// as its value, unless that argument is missing, starts with "--" or is "-h", so single-dash
// values such as "-5" still pass. The first argument not starting with '-' becomes the command.
// After the command "offer", the next unmatched non-empty argument becomes its file. Anything else
// is refused.
TOptions Parse(int argc, char** argv) {
    static const std::vector<std::string> withValue = {
        "--input",      "--output",           "--voltage",   "--power",    "--runtime",
        "--load",       "--battery-cabinets", "--family",    "--cabinet",  "--structure",
        "--technology", "--redundancy",       "--margin",    "--params",   "--model",
        "--root",       "--settings",         "--catalogue", "--language", "--format",
        "--report",     "--result",           "--save-offer"};
    static const std::vector<std::string> flags = {"--ul",
                                                   "--no-batteries",
                                                   "--power-scalable",
                                                   "--runtime-scalable",
                                                   "--long-life",
                                                   "--hide-prices",
                                                   "--size-for-end-of-life",
                                                   "--all",
                                                   "--compare",
                                                   "--help",
                                                   "--version"};
    TOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-h") {
            options.flags.push_back("--help");
        } else if (std::find(withValue.begin(), withValue.end(), arg) != withValue.end()) {
            // The next option is no value ("--margin -5" and "--runtime -1:90" are values, still checked).
            const std::string next = i + 1 < argc ? argv[i + 1] : "";
            // Only a value starting with "--" is taken for a forgotten value; "--margin -5" keeps
            // -5 and leaves its range to the search check.
            if (i + 1 >= argc || next.rfind("--", 0) == 0 || next == "-h") {
                Usage(arg + " needs a value");
            }
            // --family is the only repeatable option with a value: each occurrence is appended
            // instead of overwriting.
            if (arg == "--family") {
                options.families.push_back(argv[++i]);
            } else {
                options.values[arg] = argv[++i];
            }
        } else if (std::find(flags.begin(), flags.end(), arg) != flags.end()) {
            options.flags.push_back(arg);
        } else if (!arg.empty() && arg[0] != '-' && options.command.empty()) {
            options.command = arg;
        } else if (!arg.empty() && options.command == "offer" && !options.file) {
            options.file = arg;
        } else {
            // The name is cut at '=', so "--power=10kVA" is reported as the unknown option
            // "--power"; the "name=value" form is not accepted.
            Usage("unknown option " + arg.substr(0, arg.find('=')));
        }
    }
    return options;
}

// "10kVA", "2500 W", "1500" (VA), "50%": value and unit code (1 VA, 2 kVA, 3 W, 4 kW, 0 percent). The
// powers are whole numbers, as in the wizards: a fraction of kVA or kW is taken as the VA or W it makes
// (2.5kVA is 2500 VA) when that is whole, any other fraction is refused.
void ParsePower(const std::string& text, float& value, std::int32_t& units, bool allowPercent) {
    const std::string trimmed = Trim(text);
    std::size_t end = 0;
    while (end < trimmed.size() && (std::isdigit(static_cast<unsigned char>(trimmed[end])) ||
                                    trimmed[end] == '.' || trimmed[end] == ',')) {
        ++end;
    }
    double number = 0;
    const std::string unit = UpperCase(Trim(std::string_view(trimmed).substr(end)));
    // The empty unit and "VA" share code 1; "%" (code 0) is accepted only when allowPercent is
    // true, which only the runtime command passes.
    static const std::map<std::string, std::int32_t> codes = {{"", 1},  {"VA", 1}, {"KVA", 2},
                                                              {"W", 3}, {"KW", 4}, {"%", 0}};
    const auto it = codes.find(unit);
    if (end == 0 || !TryTextToNumber(trimmed.substr(0, end), number) || !(number > 0) || number > 1e9 ||
        it == codes.end() || (it->second == 0 && !allowPercent)) {
        Usage("--power: '" + text + "' is not a power such as " +
              (allowPercent ? "2kVA, 1500W or 50%" : "10kVA or 2500W"));
    }
    units = it->second;
    const bool kilo = units == 2 || units == 4;
    // A whole kilo value keeps its kilo unit; only a fractional one is scaled to VA or W, so the
    // engine always receives a whole number in the unit it is told.
    if (kilo && number != std::trunc(number)) {
        number *= 1000;
        units = units == 2 ? 1 : 3;
    }
    // Decimal fractions of kVA are seldom exact in binary: 1.001 kVA is 1000.9999999999999 VA.
    const double whole = std::round(number);
    if (std::fabs(number - whole) > 1e-6) {
        Usage("--power: '" + text + "' is not a whole " +
              (units == 0 ? std::string("percentage") : "number of " + std::string(units == 1 ? "VA" : "W")));
    }
    value = static_cast<float>(whole);
}

// "15" minutes or "1:30".
bool ParseRuntime(const std::string& text, double& hours, double& minutes) {
    const std::size_t colon = text.find(':');
    double first = 0, second = 0;
    if (colon == std::string::npos) {
        if (!TryTextToNumber(text, second)) {
            return false;
        }
        hours = 0;
        minutes = second;
        return true;
    }
    if (!TryTextToNumber(text.substr(0, colon), first) || !TryTextToNumber(text.substr(colon + 1), second)) {
        return false;
    }
    hours = first;
    minutes = second;
    return true;
}

// "15" minutes or "1:30". Hours and minutes stay within the wizard's edits; a total is taken as given and
// checked with the other parameters.
std::int32_t RuntimeMinutes(const std::string& text, const TEngine& engine) {
    double hours = 0, minutes = 0;
    if (!ParseRuntime(text, hours, minutes)) {
        Usage("--runtime: '" + text + "' is not MINUTES or H:MM");
    }
    if (text.find(':') != std::string::npos) {
        if (const auto fault =
                CheckRuntimeEntry(hours, minutes, engine.Languages, engine.Setup.FormatSettings)) {
            // A TRefusal, so the wizard's own text is printed without the usage hint and the exit
            // code is 2.
            throw TRefusal{fault->Text};
        }
    }
    std::int32_t runtime = 0;
    CheckRuntimeMinutes(false, runtime, minutes, hours, engine.Languages, engine.Setup.FormatSettings, {});
    return runtime;
}

// Maps an option's text to its code by exact, case-sensitive match, so "Single" is refused. When
// the option is absent, current is returned unchanged, which lets values loaded from --params
// stand unless the option overrides them.
std::int32_t Choice(const TOptions& options, const std::string& name,
                    const std::map<std::string, std::int32_t>& choices, std::int32_t current) {
    const std::optional<std::string> value = options.Value(name);
    if (!value) {
        return current;
    }
    const auto it = choices.find(*value);
    if (it == choices.end()) {
        Usage(name + ": '" + *value + "' is not one of the choices");
    }
    return it->second;
}

// Where the installation lives. root and settings end with a separator, cataloguePath ends with
// "/", and language is trimmed and upper-cased.
struct TInstallation {
    std::string root;
    std::string settings;
    std::string cataloguePath;
    std::string language;
};

// root defaults to the folder of the running program. The settings template is copied only for the
// user's own settings folder, never for one given with --settings. A missing settings file leaves
// ini empty, so every GetString below falls back to its default.
TInstallation Locate(const TOptions& options, const std::string& executable) {
    TInstallation where;
    where.root =
        WithTrailingSeparator(options.Value("--root").value_or(fs::path(executable).parent_path().string()));
    where.settings = WithTrailingSeparator(options.Value("--settings").value_or(SettingsFolder()));
    // A user's first start of an installed package: the user's settings come from its template.
    if (!options.Has("--settings")) {
        std::string error;
        if (CopySettingsTemplate(SettingsTemplateFolder(where.root), where.settings, error) ==
            TSettingsTemplateResult::stFailed) {
            throw TCannotOpen{"the settings template cannot be copied: " + error};
        }
    }
    // No settings file means the defaults; one that is there must be readable.
    TIniFile ini;
    const std::string iniFile = where.settings + SettingsFileName;
    const std::optional<std::string> problem = UnreadableFile(iniFile);
    // Relies on UnreadableFile's exact wording: only a missing file is allowed, and any other
    // problem with the file is fatal.
    if (problem && *problem != "it does not exist") {
        throw TCannotOpen{"the settings file " + iniFile + " cannot be read: " + *problem};
    }
    if (!problem && !ini.Load(iniFile)) {
        const std::string why = ini.LoadError().empty() ? "" : ": " + ini.LoadError();
        throw TCannotOpen{"the settings file " + iniFile + " cannot be read" + why};
    }
    where.language =
        UpperCase(Trim(options.Value("--language").value_or(ini.GetString("Language", "iLangId", "REF"))));
    // A --catalogue naming an existing folder is used as that folder; any other value is taken as
    // a code and looked up under the settings' Catalogues folder.
    if (const std::optional<std::string> catalogue = options.Value("--catalogue")) {
        std::error_code ec;
        where.cataloguePath = fs::is_directory(*catalogue, ec)
                                  ? WithTrailingSeparator(*catalogue)
                                  : where.settings + "Catalogues/" + *catalogue + "/";
    } else {
        // "-1" stands for an unset key. An unset sPath means the settings' Catalogues folder. An
        // unset sCode yields a folder named "-1/", which StartFailure then reports as a missing
        // catalogue folder.
        const std::string path = ini.GetString("Catalogue", "sPath", "-1");
        const std::string code = ini.GetString("Catalogue", "sCode", "-1");
        where.cataloguePath =
            WithTrailingSeparator(path == "-1" ? where.settings + "Catalogues" : path) + code + "/";
    }
    return where;
}

// Why a database file cannot be used: missing, not a file, or not readable with its password.
std::optional<std::string> UnusableDatabase(const std::string& file, const std::string& password) {
    if (std::optional<std::string> problem = UnreadableFile(file)) {
        return "cannot be read: " + *problem;
    }
    SqlDatabase db;
    if (!db.OpenReadOnly(fs::u8path(file), password) || !db.Execute("SELECT count(*) FROM sqlite_master")) {
        return password.empty() ? "cannot be opened: it is not a database"
                                : "cannot be opened: it is not a database or its password does not open it";
    }
    return std::nullopt;
}

// The engine tells only which group of its start data failed; this names the file or folder.
std::string StartFailure(std::int32_t code, const TInstallation& where, const TEngine& engine) {
    switch (code) {
    case KVX_BAD_START_DATA: {
        std::error_code ec;
        if (!fs::is_directory(fs::u8path(where.cataloguePath), ec)) {
            return "the catalogue folder " + where.cataloguePath + " does not exist";
        }
        if (where.language.empty()) {
            return "no language is set (--language, or iLangId in Mirelta.ini)";
        }
        const std::string& file = engine.Setup.LanguageFile;
        if (std::optional<std::string> problem = UnreadableFile(file)) {
            return "the language file " + file + " cannot be read: " + *problem;
        }
        return "the language file " + file + " is not a language file";
    }
    case KVX_DATABASE_FAILURE: {
        const std::string product = where.root + "Data/Data.kv4";
        const std::string catalogue = where.cataloguePath + "Catalogue.kv4";
        if (std::optional<std::string> problem = UnusableDatabase(product, DatabasePasswordSetting())) {
            return "the product database " + product + " " + *problem;
        }
        if (std::optional<std::string> problem = UnusableDatabase(catalogue, "")) {
            return "the catalogue " + catalogue + " " + *problem;
        }
        return "the product database " + product + " and the catalogue " + catalogue +
               " open, but lack tables or columns the engine reads";
    }
    default:
        return "the engine cannot start (code " + std::to_string(code) + ")";
    }
}

// Defaults to text. The cast relies on the enumerators' order Text, Json, Csv matching the codes
// 0, 1 and 2. main calls this early, so a bad --format is refused before anything is opened.
TOutputFormat Format(const TOptions& options) {
    return static_cast<TOutputFormat>(Choice(options, "--format", {{"text", 0}, {"json", 1}, {"csv", 2}}, 0));
}

// Matches a family by case-insensitive name or by its decimal ID; the first family in list order
// that matches wins, and no match is a usage error.
std::int32_t FamilyId(IProductData& data, const TSearchUpsFamilyArray& families,
                      const std::string& nameOrId) {
    for (const TSearchUpsFamily& family : families) {
        if (SameText(family.Name, nameOrId) || std::to_string(family.ID) == nameOrId) {
            return family.ID;
        }
    }
    (void)data;
    Usage("--family: no family '" + nameOrId + "'");
}

// The base wizard's checks of a search, with its messages. The families' power limit applies once the
// families are narrowed, as it does once the wizard's extra parameters are confirmed; the extra
// parameters chosen (families, cabinet form, structure, technology, scalability, redundancy) must be
// offered by the checked families, as the wizard's extra-parameters dialog requires.
bool CheckSearch(TEngine& engine, const TOptions& options) {
    const TSearchParameters& p = engine.SearchParameters;
    TControlParameters control;
    const auto& families = p.FamiliesList.Items;
    std::vector<TFamilyDatabase> checked;
    for (const TSearchUpsFamily& family : families) {
        TFamilyDatabase data;
        if (family.Checked && engine.Ups->GetFamiliesRecord(family.ID, data)) {
            checked.push_back(data);
        }
    }
    if (std::any_of(families.begin(), families.end(), [](const TSearchUpsFamily& f) { return !f.Checked; })) {
        for (const TFamilyDatabase& data : checked) {
            AddFamilyToControlParameters(control, data);
        }
    }
    // --params counts as an extra choice, since the file may set any of these parameters. Without
    // extra choices, a null pointer is passed and the chosen families are not asked to offer them.
    const bool extraChoices = !options.families.empty() || options.Has("--params") ||
                              options.Has("--cabinet") || options.Has("--structure") ||
                              options.Has("--technology") || options.Has("--power-scalable") ||
                              options.Has("--runtime-scalable") || options.Has("--redundancy");
    if (const auto fault = CheckSearchParameters(p, control, engine.Languages, engine.Setup.FormatSettings,
                                                 extraChoices ? &checked : nullptr)) {
        // Printed without the usage hint; Search turns the false result into exit code 2.
        std::cerr << "korvexa: " << fault->Text << "\n";
        return false;
    }
    return true;
}

// Order matters: the --params file is loaded first, and every option after it overrides what the
// file set. --runtime and --size-for-end-of-life are checked against UseBatteries only after both
// the file and --no-batteries have been applied. Only option values are checked here; their ranges
// are left to CheckSearch.
void ApplySearchOptions(TEngine& engine, const TOptions& options) {
    TSearchParameters& p = engine.SearchParameters;
    if (const std::optional<std::string> file = options.Value("--params")) {
        std::string text;
        // The file is read with a cap of kMaxParamsFileSize (1 MiB), so a wrong file does not fill
        // memory.
        if (const TFileRead read = ReadBoundedFile(fs::u8path(*file), kMaxParamsFileSize, text); !read) {
            Usage("--params: the file " + *file + " cannot be read: " + read.Reason);
        }
        // Parsed without exceptions: a malformed file yields a discarded value, tested next,
        // instead of throwing out to main's exit code 3.
        nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
        std::string error;
        if (json.is_discarded()) {
            Usage("--params: " + *file + " is not JSON");
        }
        if (!SearchParametersFromJson(json, p, error)) {
            Usage("--params: " + error);
        }
    }
    p.InputCfg.Value = Choice(options, "--input", {{"single", 1}, {"three", 2}}, p.InputCfg.Value);
    p.OutputCfg.Value =
        Choice(options, "--output", {{"single", 1}, {"three", 2}, {"three-single", 3}}, p.OutputCfg.Value);
    p.NominalVoltage.Value =
        Choice(options, "--voltage", {{"international", 1}, {"us", 2}}, p.NominalVoltage.Value);
    if (options.Has("--ul")) {
        p.UL_Certificate.Value = true;
    }
    if (const std::optional<std::string> power = options.Value("--power")) {
        ParsePower(*power, p.PowerRequested.Value, p.PowerRequested.Units, false);
    }
    // Whole numbers here; their ranges are the search check's.
    const auto wholeNumber = [&](const char* name) -> std::optional<std::int32_t> {
        const std::optional<std::string> value = options.Value(name);
        if (!value) {
            return std::nullopt;
        }
        double number = 0;
        if (!TryTextToNumber(*value, number) || number != std::trunc(number) || std::fabs(number) > 1e9) {
            Usage(std::string(name) + ": '" + *value + "' is not a whole number");
        }
        return static_cast<std::int32_t>(number);
    };
    if (const auto load = wholeNumber("--load")) {
        p.RuntimeRequested.PowerPercent = *load;
    }
    if (options.Has("--no-batteries")) {
        p.UseBatteries.Value = false;
    }
    // Both refusals below exist because the search does not size customer batteries, so a runtime
    // given for them would never be used.
    if (const std::optional<std::string> runtime = options.Value("--runtime")) {
        // Customer batteries are not sized, so a runtime for them would be silently dropped.
        if (options.Has("--no-batteries")) {
            Usage("--no-batteries and --runtime exclude each other: customer batteries have no runtime");
        }
        if (!p.UseBatteries.Value) {
            Usage("--runtime: the parameters file asks for customer batteries (UseBatteries), which have no "
                  "runtime");
        }
        p.RuntimeRequested.Value = RuntimeMinutes(*runtime, engine);
    }
    p.BatteryCabinetStructure.Value =
        Choice(options, "--battery-cabinets", {{"any", 0}, {"modular", 1}, {"conventional", 2}},
               p.BatteryCabinetStructure.Value);
    // Every family not named is unchecked; a family named twice is still checked only once.
    if (!options.families.empty()) {
        std::vector<std::int32_t> wanted;
        for (const std::string& family : options.families) {
            wanted.push_back(FamilyId(*engine.Ups, p.FamiliesList.Items, family));
        }
        for (TSearchUpsFamily& family : p.FamiliesList.Items) {
            family.Checked = std::count(wanted.begin(), wanted.end(), family.ID) > 0;
        }
    }
    p.InverterCabinetType.Value =
        Choice(options, "--cabinet", {{"any", 0}, {"tower", 1}, {"rack", 2}}, p.InverterCabinetType.Value);
    // "both" (0) sets both flags, "modular" (1) clears Conventional, and "conventional" (2) clears
    // Modular. --technology below follows the same pattern.
    if (options.Value("--structure")) {
        const std::int32_t s =
            Choice(options, "--structure", {{"modular", 1}, {"conventional", 2}, {"both", 0}}, 0);
        p.UpsStructure.Modular.Value = s != 2;
        p.UpsStructure.Conventional.Value = s != 1;
    }
    if (options.Value("--technology")) {
        const std::int32_t t =
            Choice(options, "--technology", {{"online", 1}, {"line-interactive", 2}, {"both", 0}}, 0);
        p.Technology.OnLine.Value = t != 2;
        p.Technology.LineInteractive.Value = t != 1;
    }
    if (options.Has("--power-scalable")) {
        p.Scalability.Power.Value = true;
    }
    if (options.Has("--runtime-scalable")) {
        p.Scalability.Runtime.Value = true;
    }
    // Giving a level also switches redundancy on; there is no option to switch it off once a
    // --params file has set it.
    if (const auto level = wholeNumber("--redundancy")) {
        p.Redoundancy.Checked = true;
        p.Redoundancy.Level = *level;
    }
    if (const auto margin = wholeNumber("--margin")) {
        p.FreePowerMargin.Value = *margin;
    }
    if (options.Has("--long-life")) {
        p.ForceLongLifeBatteries.Value = true;
    }
    if (options.Has("--size-for-end-of-life")) {
        // Customer batteries are not sized, so the option would be silently dropped.
        if (!p.UseBatteries.Value) {
            Usage("--size-for-end-of-life: customer batteries (--no-batteries or UseBatteries in the "
                  "parameters file) are not sized");
        }
        p.SizeForEndOfLife.Value = true;
    }
    if (options.Has("--hide-prices")) {
        p.ForceHiddenPrices = true;
    }
}

// The comparison's file and its format, checked before anything is searched.
std::optional<std::pair<std::string, TComparisonFormat>> CompareRequest(const TOptions& options) {
    if (options.Value("--result"))
        Usage("--result does not go with --compare: the comparison shows every configuration");
    if (options.Value("--save-offer"))
        Usage("--save-offer does not go with --compare: an offer is one configuration");
    const std::optional<std::string> file = options.Value("--report");
    if (!file)
        return std::nullopt;
    TComparisonFormat format = TComparisonFormat::cfPdf;
    if (!ComparisonFormatOfFileName(QString::fromStdString(*file), format))
        Usage("--report: '" + *file + "' must end in .pdf, .xlsx or .csv with --compare");
    return std::make_pair(*file, format);
}

// Prints the comparison of the configurations found and saves it when a file was asked for.
int Compare(TEngine& engine, const TOptions& options, const TResultContext& context) {
    const std::vector<TUps>& found = *engine.Results;
    if (found.size() < kMinComparedConfigurations)
        throw TRefusal{"--compare: the search found " + std::to_string(found.size()) +
                       " configuration, nothing to compare it with"};
    const std::vector<TUps> compared(
        found.begin(),
        found.begin() + static_cast<std::ptrdiff_t>(std::min(found.size(), kMaxComparedConfigurations)));
    TComparison table;
    BuildComparison(compared, table, context);
    WriteComparison(std::cout, Format(options), table);
    const auto request = CompareRequest(options);
    if (!request)
        return kExitFound;
    // The PDF is drawn without any display.
    static int argc = 3;
    static char name[] = "korvexa";
    static char platformOption[] = "-platform";
    static char platform[] = "offscreen";
    static char* argv[] = {name, platformOption, platform, nullptr};
    const QGuiApplication application(argc, argv);
    const TSaveOutcome outcome =
        SaveComparisonFile(table, compared, request->second, QString::fromStdString(request->first), context);
    if (!outcome.Ok)
        throw TReportFailure{"the comparison " + outcome.FileName.toStdString() +
                             " could not be made: " + outcome.Reason.toStdString()};
    std::cerr << "korvexa: comparison written to " << outcome.FileName.toStdString() << "\n";
    return kExitFound;
}

// The report file and the save choice its extension stands for, checked before anything is searched.
std::optional<std::pair<std::string, TSaveFormat>> ReportRequest(const TOptions& options) {
    const std::optional<std::string> file = options.Value("--report");
    if (options.Has("--compare")) {
        CompareRequest(options);
        return std::nullopt;
    }
    if (!file) {
        if (options.Value("--result") && !options.Value("--save-offer"))
            Usage("--result goes with --report or --save-offer");
        return std::nullopt;
    }
    TSaveFormat format = TSaveFormat::sfPdf;
    // The extension chooses the report's form: PDF, RTF, the components list as CSV, or the
    // workbook as XLSX.
    if (!SaveFormatOfFileName(QString::fromStdString(*file), format))
        Usage("--report: '" + *file + "' must end in .pdf, .rtf, .csv or .xlsx");
    return std::make_pair(*file, format);
}

// The offer file --save-offer names, checked before anything is searched.
std::optional<std::string> SaveOfferRequest(const TOptions& options) {
    const std::optional<std::string> file = options.Value("--save-offer");
    if (file && !(file->size() > kOfferFileExtension.size() &&
                  SameText(std::string_view(*file).substr(file->size() - kOfferFileExtension.size()),
                           kOfferFileExtension))) {
        Usage("--save-offer: '" + *file + "' must end in " + std::string(kOfferFileExtension));
    }
    return file;
}

// The result --result chooses (from 1), refused when the search found fewer.
std::size_t ChosenResult(TEngine& engine, const TOptions& options) {
    std::size_t index = 1;
    if (const std::optional<std::string> result = options.Value("--result")) {
        std::size_t parsed = 0;
        const auto [end, error] = std::from_chars(result->data(), result->data() + result->size(), parsed);
        if (error != std::errc() || end != result->data() + result->size() || parsed < 1)
            Usage("--result: '" + *result + "' is no configuration number");
        index = parsed;
    }
    if (index > engine.Results->size())
        throw TRefusal{"--result " + std::to_string(index) + ": the search found " +
                       std::to_string(engine.Results->size()) + " configurations"};
    return index;
}

// What the command line puts into an offer or a report of its own: today's date and the engineer's
// settings. No number is proposed here: the counter moves only for offers the user saves from the dialog.
TOfferDetails CommandLineOfferDetails(const TEngine& engine) {
    TOfferDetails offer;
    offer.Date = QDate::currentDate().toString(QStringLiteral("yyyyMMdd")).toStdString();
    offer.Engineer = engine.Setup.Offer.Engineer;
    offer.Company = engine.Setup.Offer.Company;
    offer.Contact = engine.Setup.Offer.Contact;
    return offer;
}

// Where an offer comes from or is opened in: this program, the catalogue and the product database.
TOfferSource OfferSourceNow(TEngine& engine) {
    TOfferSource source;
    source.SavedAt =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toStdString();
    TFileVersion program;
    if (ReadVersionStamp(ModuleFileName(nullptr), program)) {
        source.ProgramVersion = VersionText(program);
    }
    source.CatalogueCode = engine.Setup.CatalogueCode;
    TInfoVersion data{};
    if (engine.Ups->GetDataInfoVersion(data)) {
        source.DatabaseVersion =
            VersionText({static_cast<std::uint16_t>(data.wMajor), static_cast<std::uint16_t>(data.wMinor),
                         static_cast<std::uint16_t>(data.wRelease), static_cast<std::uint16_t>(data.wBuild)});
    }
    return source;
}

// Saves the chosen configuration of the results as an offer, when one was asked for.
void SaveOffer(TEngine& engine, const TOptions& options, const TResultContext& context) {
    const std::optional<std::string> file = SaveOfferRequest(options);
    if (!file)
        return;
    const TUps& ups = (*engine.Results)[ChosenResult(engine, options) - 1];
    const TSavedOffer offer =
        MakeSavedOffer(ups, engine.SearchParameters, engine.Setup.ConfigurationType,
                       CommandLineOfferDetails(engine), context, OfferSourceNow(engine));
    if (const TOfferFault fault = StoreSavedOffer(fs::u8path(*file), offer))
        throw TReportFailure{OfferFaultMessage(fault, *file, engine.Languages)};
    std::cerr << "korvexa: offer saved to " << *file << "\n";
}

// Writes the report of the chosen configuration of the results, when one was asked for; with the offer's
// own details when it comes from one.
int WriteReport(TEngine& engine, const TOptions& options, const TOfferDetails* details = nullptr) {
    const auto request = ReportRequest(options);
    if (!request)
        return kExitFound;
    const std::size_t index = ChosenResult(engine, options);

    // The report is drawn without any display.
    static int argc = 3;
    static char name[] = "korvexa";
    static char platformOption[] = "-platform";
    static char platform[] = "offscreen";
    static char* argv[] = {name, platformOption, platform, nullptr};
    const QGuiApplication application(argc, argv);

    TEngineContext context = EngineContext(engine);
    TUps& ups = (*engine.Results)[index - 1];
    TReportContent content = BuildReportContent(context, engine.SearchParameters, ups);
    AddOfferDetails(content, context, details ? *details : CommandLineOfferDetails(engine));
    const QString templateFile = QDir(QString::fromStdString(engine.Setup.RootPath))
                                     .filePath(QStringLiteral("Reports/MainReport.fr3"));
    const TSaveOutcome outcome =
        SaveReportFiles(templateFile, content, request->second, QString::fromStdString(request->first));
    if (!outcome.Ok)
        throw TReportFailure{"the report " + outcome.FileName.toStdString() +
                             " could not be made: " + outcome.Reason.toStdString()};
    std::cerr << "korvexa: report written to " << outcome.FileName.toStdString() << "\n";
    return kExitFound;
}

// The report and offer file names are checked before the options are applied and the search is
// run, so a wrong name costs no search time. Only SearchConfigurations is timed. With --compare,
// the results, offer and report steps are skipped. The offer is saved before the report, so a
// failed report leaves a saved offer behind.
int Search(TEngine& engine, const TOptions& options, const TResultContext& context) {
    ReportRequest(options);
    SaveOfferRequest(options);
    ApplySearchOptions(engine, options);
    if (!CheckSearch(engine, options)) {
        return kExitBadArguments;
    }
    const auto started = std::chrono::steady_clock::now();
    const bool found = engine.Selection->SearchConfigurations();
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started)
            .count();
    // Both a false result and an empty result list count as nothing found: the translated message
    // is printed and the exit code is 1.
    if (!found || engine.Results->empty()) {
        std::cerr << "korvexa: " << engine.Languages.GetTranslation("IDS_MESSAGES_03") << "\n";
        return kExitNothingFound;
    }
    if (options.Has("--compare"))
        return Compare(engine, options, context);
    WriteResults(std::cout, Format(options), *engine.Results, context, elapsed,
                 engine.Ups->DivideItemsListByCategory());
    SaveOffer(engine, options, context);
    return WriteReport(engine, options);
}

// The JSON names of the difference kinds; a value outside these cases gives an empty string.
const char* DifferenceKindName(TOfferDifferenceKind kind) {
    switch (kind) {
    case TOfferDifferenceKind::odPriceChanged:
        return "PriceChanged";
    case TOfferDifferenceKind::odQuantityChanged:
        return "QuantityChanged";
    case TOfferDifferenceKind::odNoLongerOffered:
        return "NoLongerOffered";
    case TOfferDifferenceKind::odNewItem:
        return "NewItem";
    case TOfferDifferenceKind::odCatalogueChanged:
        return "CatalogueChanged";
    }
    return "";
}

// Prices are null when the difference's prices were not compared, so a missing price is not read
// as zero. Unlike the stderr listing, this list keeps catalogue-change entries.
TJson DifferencesJson(const std::vector<TOfferDifference>& differences, const TEngine& engine) {
    TJson list = TJson::array();
    for (const TOfferDifference& d : differences) {
        const auto price = [&](Currency amount) {
            return d.PricesCompared ? TJson(amount.ToDouble()) : TJson(nullptr);
        };
        list.push_back(TJson{{"Kind", DifferenceKindName(d.Kind)},
                             {"Description", d.Description},
                             {"ProductCode", d.ProductCode},
                             {"QuantityThen", d.QuantityThen},
                             {"QuantityNow", d.QuantityNow},
                             {"PriceThen", price(d.PriceThen)},
                             {"PriceNow", price(d.PriceNow)},
                             {"Text", OfferDifferenceText(d, engine.Languages, engine.Setup)}});
    }
    return list;
}

// Opens a saved offer again on the installation: rebuilt, written like one search result, its
// differences listed, its report written with its own details.
int Offer(TEngine& engine, const TOptions& options, const TResultContext& context) {
    ReportRequest(options);
    const std::string& file = *options.file;
    TSavedOffer offer;
    if (const TOfferFault fault = LoadSavedOffer(fs::u8path(file), offer)) {
        throw TCannotOpen{OfferFaultMessage(fault, file, engine.Languages)};
    }
    const TOfferSource now = OfferSourceNow(engine);
    const TFormatSettings& settings = engine.Setup.FormatSettings;
    if (offer.CatalogueCode != now.CatalogueCode) {
        std::cerr << "korvexa: "
                  << FormatText(engine.Languages.GetTranslation("IDS_OFFER_49"),
                                {file, offer.CatalogueCode, now.CatalogueCode}, settings)
                  << "\n";
    }
    engine.Setup.ConfigurationType = offer.Selector;
    TRebuiltOffer rebuilt;
    const auto started = std::chrono::steady_clock::now();
    if (const TOfferFault fault =
            RebuildSavedOffer(offer, *engine.Selection, *engine.Results, context, now, rebuilt)) {
        std::cerr << "korvexa: " << OfferFaultMessage(fault, file, engine.Languages) << "\n";
        return kExitNothingFound;
    }
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started)
            .count();
    // In JSON the differences are written inside each result, so the stderr listing below is
    // skipped; text and CSV list them on stderr, after the saved-at line.
    const TOutputFormat format = Format(options);
    // The catalogue's change has its own warning above.
    std::vector<TOfferDifference> differences;
    std::copy_if(
        rebuilt.Differences.begin(), rebuilt.Differences.end(), std::back_inserter(differences),
        [](const TOfferDifference& d) { return d.Kind != TOfferDifferenceKind::odCatalogueChanged; });
    if (format != TOutputFormat::Json && !differences.empty()) {
        std::cerr << "korvexa: "
                  << FormatText(engine.Languages.GetTranslation("IDS_OFFER_44"), {offer.SavedAt}, settings)
                  << "\n";
        for (const TOfferDifference& d : differences) {
            std::cerr << "  " << OfferDifferenceText(d, engine.Languages, engine.Setup) << "\n";
        }
    }
    WriteResults(std::cout, format, *engine.Results, context, elapsed,
                 engine.Ups->DivideItemsListByCategory(), [&](std::size_t, TJson& result) {
                     result["Differences"] = DifferencesJson(rebuilt.Differences, engine);
                 });
    return WriteReport(engine, options, &offer.Details);
}

// Concatenates the runtime selector's models of every family, in family list order.
std::vector<TWizardRuntimeInverterCabinet> AllModels(TEngine& engine) {
    std::vector<TWizardRuntimeInverterCabinet> all;
    for (const TSearchUpsFamily& family : engine.SearchParameters.FamiliesList.Items) {
        TWizardRuntimeInvCabArray models;
        engine.Ups->WizardRuntime_GetModelsList(family.ID, models);
        all.insert(all.end(), models.begin(), models.end());
    }
    return all;
}

// --model, --power and --runtime are all required. The model is matched by ID or case-insensitive
// name, and when several match, the last one in AllModels' order is taken. The power is checked
// against the model's own capacity, which is the module power times PmQuantity. Only the first
// result is written.
int Runtime(TEngine& engine, const TOptions& options, const TResultContext& context) {
    const std::optional<std::string> modelName = options.Value("--model");
    const std::optional<std::string> powerText = options.Value("--power");
    const std::optional<std::string> runtimeText = options.Value("--runtime");
    if (!modelName || !powerText || !runtimeText) {
        Usage("runtime needs --model, --power and --runtime");
    }
    std::optional<TWizardRuntimeInverterCabinet> model;
    for (const TWizardRuntimeInverterCabinet& m : AllModels(engine)) {
        if (std::to_string(m.ID) == *modelName || SameText(m.ModelName, *modelName)) {
            model = m;
        }
    }
    if (!model) {
        Usage("--model: no model '" + *modelName + "' (see korvexa models)");
    }
    float power = 0;
    std::int32_t units = 1;
    ParsePower(*powerText, power, units, true);
    std::int32_t pmId = -1;
    float moduleVA = 0, moduleW = 0;
    engine.Ups->GetPowerModuleId(model->IdCabinet, pmId);
    engine.Ups->GetPowerModulePower(pmId, moduleVA, moduleW);
    // The engine sizes 32-bit powers; a model beyond them comes from a damaged row, and its share would
    // overflow the arithmetic below.
    for (const auto& [modelPower, unit] :
         {std::pair{static_cast<double>(model->PmQuantity) * moduleW, "W"},
          std::pair{static_cast<double>(model->PmQuantity) * moduleVA, "VA"}}) {
        // The negated test also refuses NaN; the value is printed with six significant digits.
        if (!(modelPower >= 0 && modelPower <= std::numeric_limits<std::int32_t>::max())) {
            char text[32];
            const auto written =
                std::to_chars(text, text + sizeof text, modelPower, std::chars_format::general, 6);
            std::cerr << "korvexa: the power of model " << model->ModelName << " in the product data ("
                      << std::string(text, written.ptr) << " " << unit << ") is out of range\n";
            return kExitNothingFound;
        }
    }
    const std::int64_t modelVA = Round(static_cast<double>(model->PmQuantity) * moduleVA);
    const std::int64_t modelW = Round(static_cast<double>(model->PmQuantity) * moduleW);
    std::int64_t value = static_cast<std::int64_t>(power);
    const std::int64_t factor = units == 2 || units == 4 ? 1000 : 1;
    // A percentage fits up to 100, and VA or kVA is compared with the model's VA, W or kW with its
    // W. Example: 4 modules of 2500 VA give 10000 VA, and "10kVA" (10 × 1000) fits exactly.
    const bool fits = units == 0 ? value <= 100 : (units <= 2 ? modelVA : modelW) >= value * factor;
    if (!fits) {
        const std::string unit = units == 0 ? "%" : PowerUnitText(units <= 2 ? 1 : 3, engine.Languages);
        // The message's first figure is always 1, with the limit as the second.
        const std::int64_t limit = units == 0 ? 100 : units <= 2 ? modelVA : modelW;
        std::cerr << "korvexa: "
                  << FormatText(engine.Languages.GetTranslation("IDS_MESSAGES_09"),
                                {FormatText("%d %s", {1, unit}), FormatText("%d %s", {limit, unit})},
                                engine.Setup.FormatSettings)
                  << "\n";
        return kExitBadArguments;
    }
    // A share becomes watts: 50% of an 8000 W model gives 4000. units stays 0, so the engine gets
    // the value in W while the code still says percent.
    if (units == 0) {
        value = value * modelW / 100; // a share (at most 100) of a 32-bit power becomes watts
    }
    // The runtime is checked again in its selector's mode (true), with warnings printed through
    // warn; a failed check ends with exit code 2.
    const std::int32_t runtime = RuntimeMinutes(*runtimeText, engine);
    std::int32_t checked = 0;
    const auto warn = [](const std::string& text) {
        std::cerr << "korvexa: " << text << "\n";
    };
    if (!CheckRuntimeMinutes(true, checked, runtime, 0, engine.Languages, engine.Setup.FormatSettings,
                             warn)) {
        return kExitBadArguments;
    }
    // Defaults to any here; the search parameters' battery cabinet structure is not consulted.
    const std::int32_t structure =
        Choice(options, "--battery-cabinets", {{"any", 0}, {"modular", 1}, {"conventional", 2}}, 0);
    engine.Setup.ConfigurationType = ctRuntime;
    const auto started = std::chrono::steady_clock::now();
    if (!engine.Selection->SearchRuntimeModel(model->IdCabinet, model->PmQuantity, structure, runtime, units,
                                              static_cast<std::int32_t>(value)) ||
        engine.Results->empty()) {
        std::cerr << "korvexa: " << engine.Languages.GetTranslation("IDS_MESSAGES_03") << "\n";
        return kExitNothingFound;
    }
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started)
            .count();
    std::vector<TUps> first(engine.Results->begin(), engine.Results->begin() + 1);
    WriteResults(std::cout, Format(options), first, context, elapsed,
                 engine.Ups->DivideItemsListByCategory());
    return kExitFound;
}

// JSON adds each family's data record; text gives one ID and name per line, separated by a tab.
int Families(TEngine& engine, const TOptions& options) {
    const TSearchUpsFamilyArray& families = engine.SearchParameters.FamiliesList.Items;
    if (Format(options) == TOutputFormat::Json) {
        TJson list = TJson::array();
        for (const TSearchUpsFamily& f : families) {
            TFamilyDatabase data;
            engine.Ups->GetFamiliesRecord(f.ID, data);
            list.push_back({{"ID", f.ID},
                            {"Name", f.Name},
                            {"Modular", data.Modular},
                            {"OnLine", data.Technology.OnLine},
                            {"MaxPower_VA", data.MaxPower_VA},
                            {"MaxPower_W", data.MaxPower_W}});
        }
        std::cout << JsonText(list) << "\n";
    } else {
        for (const TSearchUpsFamily& f : families) {
            std::cout << f.ID << "\t" << f.Name << "\n";
        }
    }
    return kExitFound;
}

// Without --family, every family's models are listed; each --family is resolved by FamilyId, so an
// unknown one is a usage error. An empty list ends with exit code 1.
int Models(TEngine& engine, const TOptions& options) {
    std::vector<TWizardRuntimeInverterCabinet> models;
    if (options.families.empty()) {
        models = AllModels(engine);
    } else {
        for (const std::string& family : options.families) {
            TWizardRuntimeInvCabArray list;
            engine.Ups->WizardRuntime_GetModelsList(
                FamilyId(*engine.Ups, engine.SearchParameters.FamiliesList.Items, family), list);
            models.insert(models.end(), list.begin(), list.end());
        }
    }
    for (const TWizardRuntimeInverterCabinet& m : models) {
        std::cout << m.ID << "\t" << m.ModelName << "\t(cabinet " << m.IdCabinet << ", " << m.PmQuantity
                  << " modules)\n";
    }
    return models.empty() ? kExitNothingFound : kExitFound;
}

// Walks five categories in a fixed order, then brands, then devices. The category column holds its
// table name, or an empty text when there is none. Exit code 1 when no device was found.
int Devices(TEngine& engine, const TOptions& options) {
    if (!engine.Setup.Database.Devices.IsValid || !engine.Devices) {
        std::cerr << "korvexa: cannot open the devices database " << engine.Setup.Database.Devices.sName
                  << "\n";
        return kExitCannotOpen;
    }
    const bool json = Format(options) == TOutputFormat::Json;
    TJson list = TJson::array();
    int count = 0;
    for (const TDeviceCategory category : {dcServer, dcWorkstation, dcNetworking, dcStorage, dcTelecom}) {
        const std::string table(DeviceCategoryTable(category).value_or(""));
        std::vector<std::string> brands;
        engine.Devices->GetBrandsList(category, brands);
        for (const std::string& brand : brands) {
            TDeviceArray devices;
            engine.Devices->GetDevicesListByBrand(category, brand, devices);
            for (const TDeviceItem& d : devices) {
                ++count;
                if (json) {
                    list.push_back({{"Category", table},
                                    {"ID", d.ID},
                                    {"Brand", d.Brand},
                                    {"Model", d.Model},
                                    {"Power_W", d.Power_W}});
                } else {
                    std::cout << table << "\t" << d.Brand << "\t" << d.Model << "\t" << d.Power_W << " W\n";
                }
            }
        }
    }
    if (json) {
        std::cout << JsonText(list) << "\n";
    }
    return count > 0 ? kExitFound : kExitNothingFound;
}

// Needs no engine, so main runs it before starting one. An unreadable folder leaves the iteration
// empty, and the command ends with exit code 1. Entries that are not folders or fail the catalogue
// check are skipped; a missing or invalid price list is shown, not skipped.
int Catalogues(const TInstallation& where) {
    const std::string folder = where.settings + "Catalogues/";
    std::error_code ec;
    int count = 0;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (!entry.is_directory()) {
            continue;
        }
        const std::string code = entry.path().filename().string();
        std::string version, validity;
        if (!CheckCatalogueValidity(folder, code, version)) {
            continue;
        }
        const bool priced = CheckPricelistValidity(folder, code, DatabasePasswordSetting(), validity);
        std::cout << code << "\tcatalogue " << version << "\t"
                  << (priced ? "price list " + validity : "no price list") << "\n";
        ++count;
    }
    return count > 0 ? kExitFound : kExitNothingFound;
}

} // namespace

// Checks that need nothing opened come first: version, help, command, format, the --save-offer and
// offer-file rules. Then the installation is located, and catalogues returns before the engine
// starts. Every thrown error is mapped to its exit code by the catches below.
int main(int argc, char** argv) {
    try {
        const TOptions options = Parse(argc, argv);
        if (options.Has("--version")) {
            std::cout << "korvexa " << kProgramVersion << "\n";
            return kExitFound;
        }
        if (options.Has("--help") || options.command.empty()) {
            std::cout << kUsage;
            // --help ends with 0, while a missing command, which also prints the usage, ends with
            // 2.
            return options.command.empty() && !options.Has("--help") ? kExitBadArguments : kExitFound;
        }
        static const std::vector<std::string> commands = {"search",     "runtime", "families", "models",
                                                          "catalogues", "devices", "offer"};
        if (std::find(commands.begin(), commands.end(), options.command) == commands.end()) {
            Usage("unknown command " + options.command);
        }
        Format(options); // a bad format is refused before anything is opened
        if (options.Value("--save-offer") && options.command != "search") {
            Usage("--save-offer goes with search");
        }
        if (options.command == "offer" && !options.file) {
            Usage("offer needs the offer's FILE");
        }
        const std::string executable = ModuleFileName(nullptr);
        const TInstallation where = Locate(options, executable);
        if (options.command == "catalogues") {
            return Catalogues(where);
        }
        TEngine engine(executable, where.root);
        engine.SettingsFile = where.settings + SettingsFileName;
        // --all is handed to the engine at start, so it can keep every configuration ranked rather
        // than the usual selection.
        const std::int32_t started = engine.InitializeHeadless(
            where.language, where.cataloguePath, DatabasePasswordSetting(), options.Has("--all"));
        // A missing price list is accepted: the context below then gets no price list.
        if (started != KVX_OK && started != KVX_NO_PRICE_LIST) {
            std::cerr << "korvexa: " << StartFailure(started, where, engine) << "\n";
            return kExitCannotOpen;
        }
        // The defaults are set before Search applies --params and the options on top of them.
        InitSearchParameters(engine.SearchParameters, *engine.Ups);
        const TResultContext context{
            *engine.Ups, engine.Setup.Database.Pricelist.IsValid ? engine.PriceList.get() : nullptr,
            engine.Setup, engine.SearchParameters, engine.Languages};
        if (options.command == "search") {
            return Search(engine, options, context);
        }
        if (options.command == "offer") {
            return Offer(engine, options, context);
        }
        if (options.command == "runtime") {
            return Runtime(engine, options, context);
        }
        if (options.command == "families") {
            return Families(engine, options);
        }
        if (options.command == "devices") {
            return Devices(engine, options);
        }
        return Models(engine, options);
    } catch (const TUsageError& e) {
        std::cerr << "korvexa: " << e.message << "\nTry 'korvexa --help'.\n";
        return kExitBadArguments;
    } catch (const TRefusal& e) {
        std::cerr << "korvexa: " << e.message << "\n";
        return kExitBadArguments;
    } catch (const TCannotOpen& e) {
        std::cerr << "korvexa: " << e.message << "\n";
        return kExitCannotOpen;
    } catch (const TReportFailure& e) {
        std::cerr << "korvexa: " << e.message << "\n";
        return kExitReportFailed;
    } catch (const std::exception& e) {
        std::cerr << "korvexa: " << e.what() << "\n";
        return kExitCannotOpen;
    }
}
