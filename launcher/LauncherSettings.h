#pragma once
// The launcher's settings file "Mirelta.ini" in the settings folder: read at every start (and again
// after the setup dialog), written only when the user confirms the setup dialog.

#include "base/GlobalSetupData.h"
#include "platform/Folders.h"

#include <string>

namespace kvx {

// Names of the settings file's sections and keys; compared without regard to letter case.
namespace SetupKeys {
inline constexpr char Updates[] = "Updates";
inline constexpr char AutoCheck[] = "bAutoCheck";
inline constexpr char Server[] = "Server";
inline constexpr char PublicKey[] = "PublicKey";
inline constexpr char MaxUpdateSize[] = "MaxUpdateSizeMB";
inline constexpr char Language[] = "Language";
inline constexpr char LanguageId[] = "iLangId";
inline constexpr char Catalogue[] = "Catalogue";
inline constexpr char Code[] = "sCode";
inline constexpr char Path[] = "sPath";
inline constexpr char Misc[] = "Misc";
inline constexpr char OemId[] = "iOemId";
inline constexpr char DebugMode[] = "bDebugMode";
} // namespace SetupKeys

inline constexpr const char* SetupFileName = SettingsFileName;
// The language the launcher starts in when the settings name none.
inline constexpr char ReferenceLanguageId[] = "REF";

// Reads `setup.SetupFile` into `setup`. False when the file is missing or cannot be read, when the
// branding variant is not 0, or when the selected catalogue's folder does not exist; the fields read so
// far are then set anyway.
bool ReadSetupFile(TLauncherSetupData& setup);

// The paths-and-settings step of the start-up: program folder, settings file, the settings themselves,
// and (only when they could be read) the language file and the database password.
bool ReadPathsAndSettings(TLauncherSetupData& setup, const std::string& programFolder,
                          const std::string& settingsFolder);

// Writes the keys the user can change (update check, language, catalogue code, branding variant, the
// energy figures, the offer texts) into the existing settings file, keeping every other line as it is. The
// file is never created: false when it does not exist or cannot be written.
bool WriteSetupFile(const TLauncherSetupData& setup);

} // namespace kvx
