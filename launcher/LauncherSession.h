#pragma once
// Everything the launcher keeps for its run apart from its windows: the settings, the language file,
// the installed versions and catalogues, the engine library, and the start-up steps that fill them in
// order. The main window runs the steps and turns a failure into its message.

#include "DataModule.h"
#include "EngineBinding.h"

#include "base/GlobalSetupData.h"
#include "lang/Languages.h"
#include "update/UpdateJournal.h"

#include <string>

namespace kvx {

// Where the launcher finds its files. The program uses the real folders; tests point them elsewhere.
struct TLauncherEnvironment {
    std::string ProgramFolder;     // holds the engine library, "Lang/", "Skins/", "Data/"
    std::string SettingsFolder;    // holds "Mirelta.ini" and "Catalogues/"
    std::string UpdateFoldersBase; // this user's folder in which each update check makes its own folder
    std::string ExecutableFile;    // the launcher's own file, for its version
};

// The real folders of this user and program.
TLauncherEnvironment DefaultLauncherEnvironment();

// Whether the program folder is a system-wide installation: one whose "Data/" this user may not write.
bool IsSystemInstallation(const std::string& programFolder);

// The step of the start-up that failed, in the order the steps run.
enum class TStartUpFailure {
    sfNone,
    sfConfiguration,
    sfLanguageFile,
    sfCatalogues,
    sfEngineLoad,
    sfEngineInit
};

// The fixed text of a failed step (the language file may not be loaded yet, so these are not looked up).
std::string StartUpFailureText(TStartUpFailure failure);

// What the engine embeds itself into and reports to.
struct THostLink {
    void* Window = nullptr;
    void* Container = nullptr;
    TDisplayCallback Callback = nullptr;
};

class TLauncherSession {
public:
    explicit TLauncherSession(TLauncherEnvironment environment);
    ~TLauncherSession();
    TLauncherSession(const TLauncherSession&) = delete;
    TLauncherSession& operator=(const TLauncherSession&) = delete;

    const TLauncherEnvironment& Environment() const { return environment_; }

    // The first thing at start-up, unless an updater is at work: finishes what an interrupted update left
    // in the data and catalogues folders (rolled back or completed), then removes the folders of earlier
    // update checks that no running launcher uses. Says what it found of an interrupted update.
    TUpdateRecovery TidyUpdateLeftovers() const;

    // The start-up sequence: settings, language file, own version, catalogues, engine library, engine.
    // Stops at the first step that fails and names it.
    TStartUpFailure RunStartUpSequence(const THostLink& host);
    // Its first step alone (the setup dialog runs it again to follow the new catalogue).
    bool ReadPathsAndSettings();
    // Loads the engine library from the program folder (clearing the ready flag).
    bool LoadEngineLibrary();
    // Loads the library when it is not loaded, then initialises the engine unless it is ready.
    TStartUpFailure InitializeEngine(const THostLink& host);
    // UninitializeLibrary and a new initialisation with the current settings.
    TStartUpFailure RestartEngine(const THostLink& host);
    bool IsEngineReady() const { return Engine.IsReady(); }

    // The branding from the engine; false when the engine is not ready, lacks the export or has none.
    // `oem` must be released with ReleaseOemData whatever the answer.
    bool LoadOemData(TOemData& oem, bool infoLogo);
    void ReleaseOemData(TOemData& oem);

    // The index of the installed catalogue with that code, -1 when none.
    int FindIndexOfInstalledCatalogue(const std::string& code) const;

    // The end: the language file is released, the engine uninitialised and its library unloaded.
    void End();

    std::string EngineLibraryFile() const;
    std::string CataloguesFolder() const;
    // Where the updater puts the databases and keeps its journal: the program's "Data/" folder, or for a
    // system-wide installation the user's own "Data/" (the databases then come with the package).
    std::string DataFolder() const;

    TLauncherSetupData Setup;
    TLanguages Languages{Setup.LanguageId};
    TInstalledVersion InstalledVersion;
    TEngineBinding Engine;

private:
    TLauncherEnvironment environment_;
};

} // namespace kvx
