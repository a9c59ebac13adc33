/*
 * Runs the launcher's start-up steps in a fixed order, and each step that fails is named by a
 * TStartUpFailure. Reading the settings fills Setup, and every later step reads what it needs from
 * there: the language file path, the database password, the root path of the engine library, and
 * the catalogue path and language for the engine. The catalogue and data folders come from the
 * environment. The data folder moves to the user's settings folder when the program's "Data"
 * folder is not writable. End frees the language file and unloads the engine, and the destructor
 * also calls it.
 */
#include "LauncherSession.h"

#include "LauncherSettings.h"

#include "platform/Folders.h"
#include "platform/LocaleSettings.h"
#include "platform/SettingsTemplate.h"
#include "platform/VersionStamp.h"
#include "update/UpdateFolders.h"

#include <QFileInfo>
#include <QString>

namespace kvx {

TLauncherEnvironment DefaultLauncherEnvironment() {
    TLauncherEnvironment environment;
    environment.ProgramFolder = ProgramFolder();
    environment.SettingsFolder = SettingsFolder();
    environment.UpdateFoldersBase = DefaultUpdateFoldersBase().toStdString();
    // The update base is a QString and is converted here, because the environment holds only
    // std::string paths.
    environment.ExecutableFile = ModuleFileName(nullptr);
    return environment;
}

// These are fixed English texts, because the language file may itself be the step that failed;
// sfNone gives an empty string.
std::string StartUpFailureText(TStartUpFailure failure) {
    switch (failure) {
    case TStartUpFailure::sfNone:
        return {};
    case TStartUpFailure::sfConfiguration:
        return "Error while loading the configuration.";
    case TStartUpFailure::sfLanguageFile:
        return "Language file \"Languages.xml\" not found.";
    case TStartUpFailure::sfCatalogues:
        return "Error while loading the Product Catalogue database.";
    case TStartUpFailure::sfEngineLoad:
        return "Error loading the engine.";
    case TStartUpFailure::sfEngineInit:
        return "Error initializing the engine.";
    }
    // This is reached only with a value outside the enumerators, for example an integer cast to
    // TStartUpFailure.
    return {};
}

TLauncherSession::TLauncherSession(TLauncherEnvironment environment) : environment_(std::move(environment)) {
    // The format settings come from the system locale once, at construction, and the settings
    // reading shown here never overwrites them.
    Setup.FormatSettings = FormatSettingsFromSystemLocale();
}

TLauncherSession::~TLauncherSession() {
    End();
}

TUpdateRecovery TLauncherSession::TidyUpdateLeftovers() const {
    QString error;
    // The recovery runs on the data and catalogues folders of this session, and its error text is
    // not passed on; only the outcome is returned.
    const TUpdateRecovery recovery = RecoverInterruptedUpdateLocked(
        QString::fromStdString(DataFolder()), QString::fromStdString(CataloguesFolder()), error);
    // An updater at work may be copying from one of them.
    if (recovery != TUpdateRecovery::urBusy) {
        RemoveLeftoverUpdateFolders(QString::fromStdString(environment_.UpdateFoldersBase));
    }
    return recovery;
}

bool TLauncherSession::ReadPathsAndSettings() {
    // A user's first start of an installed package: the settings come from the template beside the
    // program. When that fails the settings file is missing, and reading it says so.
    std::string error;
    // The copy's error is ignored on purpose: if the settings file is still missing afterwards,
    // the read below fails and reports it.
    CopySettingsTemplate(SettingsTemplateFolder(environment_.ProgramFolder), environment_.SettingsFolder,
                         error);
    // The kvx:: prefix is needed because, inside the class, the unqualified name would find this
    // member function rather than the free one.
    return kvx::ReadPathsAndSettings(Setup, environment_.ProgramFolder, environment_.SettingsFolder);
}

std::string TLauncherSession::EngineLibraryFile() const {
    // RootPath already ends in a separator, set by ReadPathsAndSettings, so this path is only
    // right once the settings have been read.
    return Setup.RootPath + EngineLibraryFileName();
}

std::string TLauncherSession::CataloguesFolder() const {
    // For example, the settings folder "/home/u/.k" gives "/home/u/.k/Catalogues/".
    return WithTrailingSeparator(environment_.SettingsFolder) + "Catalogues/";
}

bool IsSystemInstallation(const std::string& programFolder) {
    return !QFileInfo(QString::fromStdString(WithTrailingSeparator(programFolder) + "Data")).isWritable();
}

std::string TLauncherSession::DataFolder() const {
    // For example, program "/opt/k" with a read-only "/opt/k/Data" gives the settings folder plus
    // "Data/"; otherwise it gives "/opt/k/Data/".
    return IsSystemInstallation(environment_.ProgramFolder)
               ? WithTrailingSeparator(environment_.SettingsFolder) + "Data/"
               : WithTrailingSeparator(environment_.ProgramFolder) + "Data/";
}

TStartUpFailure TLauncherSession::RunStartUpSequence(const THostLink& host) {
    if (!ReadPathsAndSettings()) {
        return TStartUpFailure::sfConfiguration;
    }
    // This is reset after every settings read, so the engine always starts with DebugOn false
    // here; the DebugMode read from the file is kept in a separate field.
    Setup.AdvancedMode = false;
    if (!Languages.LoadLanguageFile(Setup.LanguageFile)) {
        return TStartUpFailure::sfLanguageFile;
    }
    TFileVersion own;
    // A failed read is not a start-up failure; each version field is then narrowed to std::int16_t
    // for InstalledVersion.
    ReadVersionStamp(environment_.ExecutableFile, own);
    InstalledVersion.Executable = {static_cast<std::int16_t>(own.Major), static_cast<std::int16_t>(own.Minor),
                                   static_cast<std::int16_t>(own.Release),
                                   static_cast<std::int16_t>(own.Build)};
    const TDM dm(Setup.Database.Pricelist.sPassword);
    // The catalogue scan needs the password that was just read, so it has to follow the settings
    // step.
    if (!dm.ScanInstalledCatalogues(CataloguesFolder(), InstalledVersion.Catalogues)) {
        return TStartUpFailure::sfCatalogues;
    }
    if (!LoadEngineLibrary()) {
        return TStartUpFailure::sfEngineLoad;
    }
    return InitializeEngine(host);
}

bool TLauncherSession::LoadEngineLibrary() {
    return Engine.Load(EngineLibraryFile());
}

TStartUpFailure TLauncherSession::InitializeEngine(const THostLink& host) {
    // The library is loaded only when it is not loaded yet, so calling this after
    // RunStartUpSequence does not load it a second time.
    if (!Engine.IsLoaded() && !LoadEngineLibrary()) {
        return TStartUpFailure::sfEngineLoad;
    }
    // An engine that is already ready is left alone; this is why RestartEngine uninitialises it
    // first.
    if (Engine.IsReady()) {
        return TStartUpFailure::sfNone;
    }
    TEngineStartData start;
    start.HostWindow = host.Window;
    start.ContainerPanel = host.Container;
    start.DisplayCallback = host.Callback;
    start.LanguageId = Setup.LanguageId;
    start.CataloguePath = Setup.CataloguePath;
    start.Password = Setup.Database.Pricelist.sPassword;
    start.DebugOn = Setup.AdvancedMode;
    // Initialize also fills in the engine and database versions of InstalledVersion.
    return Engine.Initialize(start, &InstalledVersion.Engine, &InstalledVersion.DbMain,
                             &InstalledVersion.DbDevices)
               ? TStartUpFailure::sfNone
               : TStartUpFailure::sfEngineInit;
}

TStartUpFailure TLauncherSession::RestartEngine(const THostLink& host) {
    Engine.Uninitialize();
    return InitializeEngine(host);
}

bool TLauncherSession::LoadOemData(TOemData& oem, bool infoLogo) {
    // Without a ready engine, the engine is not asked at all.
    if (!Engine.IsReady()) {
        return false;
    }
    const std::optional<std::int32_t> result = Engine.GetOemData(oem, infoLogo);
    // An empty optional and any code other than KVX_OK both give false.
    return result && *result == KVX_OK;
}

void TLauncherSession::ReleaseOemData(TOemData& oem) {
    Engine.ReleaseOemData(oem);
}

int TLauncherSession::FindIndexOfInstalledCatalogue(const std::string& code) const {
    // The kvx:: prefix reaches the free function that the member of the same name would hide.
    return kvx::FindIndexOfInstalledCatalogue(InstalledVersion.Catalogues, code);
}

void TLauncherSession::End() {
    // The language file is freed first, then the engine library is unloaded.
    Languages.FreeLanguageFile();
    Engine.Unload();
}

} // namespace kvx
