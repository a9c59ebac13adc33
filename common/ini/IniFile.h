#pragma once
// Settings files in the INI format: sections in square brackets, key=value lines. Section and key names
// compare without regard to ASCII letter case. Writing back keeps every line it does not change
// (comments, unknown keys and sections, the line ends) as it was.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kvx {

// A settings file has no business being larger than this; a larger one is refused unread.
inline constexpr std::size_t kMaxSettingsFileSize = 1024 * 1024;

class TIniFile {
public:
    // False when the file cannot be read: missing, a folder, larger than kMaxSettingsFileSize, or
    // unreadable; LoadError() then says why, to follow "cannot be read: ". The lines read before stay
    // untouched on failure. (A missing file is not an error for Set/Save.)
    bool Load(const std::string& fileName);
    const std::string& LoadError() const { return loadError_; }
    bool LoadFromText(std::string_view text);

    std::optional<std::string> Get(std::string_view section, std::string_view key) const;
    // Every key line of the section as (key, value), in file order; a key written twice comes twice.
    std::vector<std::pair<std::string, std::string>> SectionValues(std::string_view section) const;
    std::string GetString(std::string_view section, std::string_view key,
                          const std::string& defaultValue) const;
    // An integer value; a value that is not one counts as absent.
    int GetInteger(std::string_view section, std::string_view key, int defaultValue) const;
    // Read as an integer: any non-zero value is true.
    bool GetBool(std::string_view section, std::string_view key, bool defaultValue) const;

    void Set(std::string_view section, std::string_view key, const std::string& value);
    // Takes every line of that key out of the section (a key written twice goes twice); the section's
    // header and comments stay.
    void Remove(std::string_view section, std::string_view key);
    std::string ToText() const;
    // Writes to a temporary file beside the target and renames it over, so a failure keeps the old file.
    bool Save(const std::string& fileName) const;

private:
    struct TLine {
        std::string text;    // the line as read, without its line end
        std::string section; // the section it belongs to (for key lines)
        std::string key;     // empty unless it is a key line
        std::string value;
    };
    int FindKey(std::string_view section, std::string_view key) const;

    std::vector<TLine> lines_;
    std::string lineEnd_ = "\r\n";
    std::string loadError_;
};

} // namespace kvx
