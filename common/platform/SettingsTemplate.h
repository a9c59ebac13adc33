#pragma once
// The settings an installed package brings as a template (Mirelta.ini and the country catalogues), which
// the first start of a user who has no settings copies into the user's settings folder.

#include <string>

namespace kvx {

// Where the template lies for a program installed in `programFolder` (with a trailing separator).
std::string SettingsTemplateFolder(const std::string& programFolder);

enum class TSettingsTemplateResult {
    stNotNeeded,  // the user has a settings file: nothing is touched
    stNoTemplate, // no template beside the program (a build folder, or a damaged installation)
    stCopied,     // the settings folder now holds the template's settings
    stFailed      // something could not be copied; `error` says what
};

// Copies the template into `settingsFolder` unless that folder already holds a settings file. The
// catalogues path of the settings file is pointed at the copied catalogues; a catalogue the user already
// has is kept. Each catalogue and the settings file land whole or not at all, and the settings file
// comes last, so an interrupted copy is taken up again at the next start.
TSettingsTemplateResult CopySettingsTemplate(const std::string& templateFolder,
                                             const std::string& settingsFolder, std::string& error);

} // namespace kvx
