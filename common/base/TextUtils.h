#pragma once
// Small text routines shared by every deliverable. Texts are UTF-8; the routines only look at ASCII
// characters and pass everything else through untouched.

#include <string>
#include <string_view>
#include <vector>

namespace kvx {

// Removes leading and trailing blanks: every character up to and including the space (controls too).
std::string Trim(std::string_view text);
std::string UpperCase(std::string_view text);          // ASCII letters only
bool SameText(std::string_view a, std::string_view b); // ASCII letters compared without case

// A caption without colon: trimmed, and a final ":" removed.
std::string CaptionWithoutColon(std::string_view text);
// A caption with colon: trimmed, with ":" (and one blank when asked) appended unless it already ends
// with ":".
std::string CaptionWithColon(std::string_view text, bool addBlank = false);

// Split at any of `separators` into trimmed pieces, an empty last piece dropped (so "" gives none).
std::vector<std::string> SplitTrimmed(std::string_view text, std::string_view separators);

// A text list: split at "|" or ";" into trimmed items, an empty last item dropped.
std::vector<std::string> SplitTextList(std::string_view text);
// Items joined with ", ".
std::string JoinTextList(const std::vector<std::string>& items);

// Takes the part after the last backslash or colon and replaces each of " ' * / : < > ? \ | by "_".
// Fails (false, `fileName` untouched) when there is no name left.
bool MakeValidFileName(std::string_view name, std::string& fileName);

// "true"/"false" in any letter case, or a number (non-zero is true). Blanks around it are ignored.
bool TryTextToBool(std::string_view text, bool& value);
bool TextToBool(std::string_view text, bool defaultValue);

} // namespace kvx
