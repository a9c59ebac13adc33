#pragma once
// Installations for the launcher tests: a program folder (language file and an engine library of the
// kind a test needs) and a settings folder copied from a fixture, its catalogue databases built from
// the fixture's SQL. Each installation lives in a folder of its own and is removed with it.

#include "LauncherSession.h"
#include "MessageBoxes.h"
#include "TestEngineState.h"

#include <QString>

#include <filesystem>
#include <string>
#include <vector>

namespace kvx::test {

namespace fs = std::filesystem;

// What the program folder holds.
enum class TProgram {
    pgEngine,             // the test engine with every export
    pgBareEngine,         // the test engine without InitializeForArvenor and the selectors
    pgNoEngine,           // no engine library
    pgBrokenEngine,       // a file of that name that is no library
    pgNoLanguageFile,     // the test engine, but no language file
    pgBrokenLanguageFile, // the test engine, and a language file with another root element
};

class TInstallation {
public:
    // `settingsFixture` names a folder of fixtures/settings; `answer` is what InitializeForArvenor returns.
    explicit TInstallation(const std::string& settingsFixture, TProgram program = TProgram::pgEngine,
                           int answer = 0);
    ~TInstallation();
    TInstallation(const TInstallation&) = delete;
    TInstallation& operator=(const TInstallation&) = delete;

    fs::path Program() const { return root_ / "program"; }
    fs::path Settings() const { return root_ / "settings"; }
    fs::path IniFile() const { return Settings() / "Mirelta.ini"; }
    // This user's folder of update check folders, and the check folder an earlier run left in it.
    fs::path UpdateBase() const { return root_ / "cache" / "Updates"; }
    fs::path LeftoverCheckFolder() const { return UpdateBase() / "Mirelta-leftover0000"; }

    // Changes one key of the settings file (an empty value reads as absent for numbers).
    void SetIni(const std::string& section, const std::string& key, const std::string& value) const;
    std::string IniText() const;

    TLauncherEnvironment Environment() const;
    // What the test engine saw; nullptr before the launcher loaded it.
    const TTestEngineState* EngineState() const;

private:
    fs::path root_;
};

struct TShownMessage {
    TMessageKind Kind;
    QString Caption;
    QString Text;
};

// Records the boxes instead of showing them; questions get `Answer`.
class TRecordingPresenter : public TMessagePresenter {
public:
    bool Present(QWidget* parent, TMessageKind kind, const QString& caption, const QString& text) override;

    std::vector<TShownMessage> Messages;
    bool Answer = false;
};

std::string ReadText(const fs::path& file);
void WriteText(const fs::path& file, const std::string& text);
QString FromUtf16(const char16_t* text);

} // namespace kvx::test
