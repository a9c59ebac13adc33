#pragma once
// The folders the deliverables work with. Every folder is returned with a trailing separator, the way
// the rest of the program appends file names to it.

#include <initializer_list>
#include <string>

namespace kvx {

// Folder of the running program's executable.
std::string ProgramFolder();
// Folder of the binary (program or shared library) that contains `address`; the engine passes the
// address of one of its own functions to find its install folder.
std::string ModuleFolder(const void* address);
// Full file name of that binary.
std::string ModuleFileName(const void* address);

// The user's per-user, non-roaming application data folder (~/.local/share on Linux).
std::string LocalAppDataFolder();
// Where the launcher keeps its settings file and installed catalogues: local application data +
// "Arvenor/Korvexa/".
std::string SettingsFolder();
// The settings file in that folder: the launcher keeps it, the engine and the command-line front end read
// it too.
inline constexpr char SettingsFileName[] = "Mirelta.ini";
std::string DocumentsFolder();
std::string PicturesFolder();
std::string TempFolder();

// The first of `folders` that exists as a folder, else the user's home folder (all with a trailing
// separator). Save dialogs open there, since a dialog given a missing folder falls back to the
// working folder, which is the program's.
std::string FirstExistingFolder(std::initializer_list<std::string> folders);
std::string HomeFolder();

// The folder with a trailing native separator (unchanged when it has one; empty stays empty).
std::string WithTrailingSeparator(const std::string& folder);

// File names of the deliverables, which differ by platform.
std::string LauncherFileName();
std::string UpdaterFileName();
std::string EngineLibraryFileName();

} // namespace kvx
