#pragma once
// The [RecentOffers] section of the settings file: the offers the user opened or saved last, newest first,
// as File1 .. File8 with absolute paths in UTF-8. The launcher adds an offer it opens and the engine one it
// saves; both read the file again right before writing it, so neither loses what the other added. The
// file is the user's and may be edited by hand: an entry that cannot be a path of an offer is skipped.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kvx {

class TIniFile;

namespace RecentOfferKeys {
inline constexpr char Section[] = "RecentOffers";
inline constexpr char KeyPrefix[] = "File"; // File1 is the newest
} // namespace RecentOfferKeys

inline constexpr std::size_t kMaxRecentOffers = 8;
// Longer than any path a file system takes; beyond it an entry is junk, not a file.
inline constexpr std::size_t kMaxRecentOfferPathLength = 4096;

// Whether `path` can stand in the list: absolute, at most kMaxRecentOfferPathLength bytes of valid UTF-8,
// without control characters.
bool IsRecentOfferPath(std::string_view path);

// `files` with `file` first, an earlier entry of the same file dropped, and at most kMaxRecentOffers
// entries. `file` is taken in its plain form ("/a/./b" is "/a/b"); an unacceptable one leaves the list.
std::vector<std::string> WithRecentOffer(std::vector<std::string> files, const std::string& file);
// `files` without any entry of `file`.
std::vector<std::string> WithoutRecentOffer(std::vector<std::string> files, const std::string& file);

// File1 .. File8 in that order, the unacceptable and repeated entries skipped.
std::vector<std::string> ReadRecentOffers(const TIniFile& ini);
// Replaces the section's File keys with `files` (the first kMaxRecentOffers), keeping its other lines.
void WriteRecentOffers(TIniFile& ini, const std::vector<std::string>& files);

// The list of the settings file; empty when it is missing or cannot be read.
std::vector<std::string> ReadRecentOffers(const std::string& settingsFile);
// Puts `file` first in the settings file's list. The file is never created: false when it does not exist,
// cannot be read or written, or when `file` cannot stand in the list.
bool AddRecentOffer(const std::string& settingsFile, const std::string& file);
// Takes `file` off the settings file's list; false when the settings file cannot be read or written.
bool RemoveRecentOffer(const std::string& settingsFile, const std::string& file);

} // namespace kvx
