/*
 * Builds throwaway launcher installations for the tests. The first time a settings fixture is
 * asked for, it is copied into a per-run cache folder, its SQL files get the price-list marker and
 * are compiled into .kv4 databases, and then the sources are dropped. Each TInstallation copies
 * that built tree into a random temp folder of its own. It points the ini at its own catalogue
 * copy, lays out the program folder by TProgram and seeds a leftover update check folder.
 * EngineState reaches the engine library the launcher has already loaded, and the text helpers
 * read and write files byte for byte.
 */
#include "LauncherTestSupport.h"

#include "base/BuildConstants.h"
#include "db/DatabasePassword.h"
#include "db/Kv4Builder.h"
#include "ini/IniFile.h"

#include <dlfcn.h>

#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <stdexcept>

namespace kvx::test {
namespace {

const fs::path kFixtures = KVX_LAUNCHER_FIXTURES;

// The name is the prefix followed by the first output of a 64-bit Mersenne Twister seeded from
// random_device, so separate installations get separate roots.
fs::path NewTempFolder(const char* prefix) {
    std::random_device seed;
    const fs::path folder = fs::temp_directory_path() / (prefix + std::to_string(std::mt19937_64(seed())()));
    fs::create_directories(folder);
    return folder;
}

// The search resumes just past the inserted text, so a replacement that itself contains `what` is
// not expanded again. For example, replacing "@A@" with "x@A@y" in "@A@" gives "x@A@y" and the
// loop stops.
void Replace(std::string& text, const std::string& what, const std::string& with) {
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
        text.replace(at, what.size(), with);
    }
}

// The catalogue databases of a settings fixture, built once per test run and copied for each test.
// The built fixtures live for the test run and go with it.
struct TFixtureCache {
    // Created when the cache is constructed, which happens on the first BuiltSettings call.
    fs::path Folder = NewTempFolder("kvx-launcher-fixtures-");
    // Fixture name mapped to its built folder inside Folder.
    std::map<std::string, fs::path> Built;
    // Runs at static destruction when the test program exits. The error_code overload keeps a
    // failed removal from throwing.
    ~TFixtureCache() {
        std::error_code ec;
        fs::remove_all(Folder, ec);
    }
};

// Returns a reference into the map. std::map nodes never move on later insertions, so a returned
// path stays valid for the whole run. If a build throws, nothing is entered for that fixture.
const fs::path& BuiltSettings(const std::string& fixture) {
    // Function-local static: set up on the first call and shared by every installation in the run.
    static TFixtureCache cache;
    std::map<std::string, fs::path>& built = cache.Built;
    if (const auto found = built.find(fixture); found != built.end()) {
        return found->second;
    }
    const fs::path target = cache.Folder / fixture;
    // fs::copy with recursive creates `target` and copies the whole fixture tree below it.
    fs::copy(kFixtures / "settings" / fixture, target, fs::copy_options::recursive);
    for (const auto& entry : fs::recursive_directory_iterator(target)) {
        if (entry.path().extension() != ".sql") {
            continue;
        }
        std::string sql = ReadText(entry.path());
        // The marker goes into the SQL before the build, so the built databases carry it.
        Replace(sql, "@MARKER@", kPriceListMarker);
        WriteText(entry.path(), sql);
        // Only a file whose stem is exactly "Pricelist" gets the database password. Every other
        // database is built with an empty password.
        const bool priceList = entry.path().stem() == "Pricelist";
        // The output sits beside its source with the extension swapped, e.g.
        // Catalogues/Pricelist.sql gives Catalogues/Pricelist.kv4.
        Kv4Builder builder(fs::path(entry.path()).replace_extension(".kv4"));
        if (!builder.Build({entry.path()}, priceList ? DatabasePasswordSetting() : std::string())) {
            // The message names the SQL file and carries the builder's own error text.
            throw std::runtime_error("fixture " + entry.path().string() + ": " + builder.LastError());
        }
    }
    // A second pass after all builds removes the sources, so the copies handed to tests hold only
    // built databases.
    for (const auto& entry : fs::recursive_directory_iterator(target)) {
        if (entry.path().extension() == ".sql") {
            fs::remove(entry.path());
        }
    }
    // emplace returns the inserted pair; its second member is the map's own path, which is what
    // callers keep.
    return built.emplace(fixture, target).first->second;
}

} // namespace

TInstallation::TInstallation(const std::string& settingsFixture, TProgram program, int answer)
    : root_(NewTempFolder("kvx-launcher-")) {
    // Settings() does not exist yet; the recursive copy creates it. Each installation gets its own
    // copy, so SetIni never alters the cached build.
    fs::copy(BuiltSettings(settingsFixture), Settings(), fs::copy_options::recursive);
    std::string ini = ReadText(IniFile());
    // The ini placeholder becomes the absolute Catalogues path inside this installation, so the
    // launcher reads this copy's databases and not the cache's.
    Replace(ini, "@CATALOGUES@", (Settings() / "Catalogues").string());
    WriteText(IniFile(), ini);

    // Lang is created for every kind, including pgNoLanguageFile, so only the file is missing in
    // that case.
    fs::create_directories(Program() / "Lang");
    if (program == TProgram::pgBrokenLanguageFile) {
        // Well-formed XML whose only element is an empty TRANSLATIONS root.
        WriteText(Program() / "Lang/Languages.xml", "<?xml version=\"1.0\"?><TRANSLATIONS/>\n");
    } else if (program != TProgram::pgNoLanguageFile) {
        fs::copy_file(kFixtures / "Languages.xml", Program() / "Lang/Languages.xml");
    }
    const fs::path engine = Program() / "libEngine.so";
    // pgEngine, pgNoLanguageFile and pgBrokenLanguageFile all reach the default branch and get the
    // full test engine.
    switch (program) {
    case TProgram::pgNoEngine:
        break;
    case TProgram::pgBrokenEngine:
        WriteText(engine, "not a library\n");
        break;
    case TProgram::pgBareEngine:
        fs::copy_file(KVX_TEST_ENGINE_BARE, engine);
        break;
    default:
        fs::copy_file(KVX_TEST_ENGINE, engine);
        break;
    }
    // Stored as decimal text, e.g. answer 0 writes the single character "0".
    WriteText(Program() / "answer", std::to_string(answer));

    // Creating the Data folder also creates UpdateBase and the cache folder above it.
    fs::create_directories(LeftoverCheckFolder() / "Data");
    WriteText(LeftoverCheckFolder() / "Data/left-over.kv4", "from an earlier update");
    // With perm_options::replace, the mode becomes exactly owner read, write and execute (0700),
    // with every group and other bit cleared. This covers the cache folder, Updates and the
    // leftover folder.
    for (const fs::path& folder : {UpdateBase().parent_path(), UpdateBase(), LeftoverCheckFolder()}) {
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
    }
}

TInstallation::~TInstallation() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    fs::remove_all(root_, ec);
}

// Each call rereads and rewrites the whole file. Successive calls therefore add up, and a launcher
// built afterwards sees all of them.
void TInstallation::SetIni(const std::string& section, const std::string& key,
                           const std::string& value) const {
    TIniFile ini;
    ini.Load(IniFile().string());
    ini.Set(section, key, value);
    ini.Save(IniFile().string());
}

std::string TInstallation::IniText() const {
    return ReadText(IniFile());
}

TLauncherEnvironment TInstallation::Environment() const {
    TLauncherEnvironment environment;
    // The program and update folders are handed over with a trailing slash; the settings folder is
    // not.
    environment.ProgramFolder = Program().string() + "/";
    environment.SettingsFolder = Settings().string();
    environment.UpdateFoldersBase = UpdateBase().string() + "/";
    environment.ExecutableFile = KVX_STAMPED_EXECUTABLE;
    return environment;
}

const TTestEngineState* TInstallation::EngineState() const {
    // RTLD_NOLOAD never loads the library; it returns a handle only when this exact file is
    // already loaded in the process. So before the launcher loads the engine, the result is
    // nullptr.
    void* handle = dlopen((Program() / "libEngine.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr) {
        return nullptr;
    }
    const auto state = reinterpret_cast<TTestEngineStateFn>(dlsym(handle, "TestEngine_State"));
    dlclose(handle); // only the reference NOLOAD took; the launcher keeps its own
    // The returned pointer refers into the engine library, which stays loaded through the
    // launcher's reference. An engine lacking the TestEngine_State export yields nullptr.
    return state != nullptr ? state() : nullptr;
}

// Messages keep the order in which they were presented. Every kind of box gets the same Answer
// back.
bool TRecordingPresenter::Present(QWidget*, TMessageKind kind, const QString& caption, const QString& text) {
    Messages.push_back({kind, caption, text});
    return Answer;
}

std::string ReadText(const fs::path& file) {
    // Binary mode keeps line endings byte for byte. A file that cannot be opened yields an empty
    // string.
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteText(const fs::path& file, const std::string& text) {
    // Parent folders are created first, so a path such as Lang/Languages.xml can be written into a
    // fresh program folder.
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

QString FromUtf16(const char16_t* text) {
    return QString::fromUtf16(text);
}

} // namespace kvx::test
