// The INI reader and writer on any text: reading never fails, writing back what was read and reading it
// again gives the same lines, and a value set is the value read back after a save.

#include "FuzzSupport.h"

#include "base/TextUtils.h"
#include "ini/IniFile.h"

#include <algorithm>

using namespace kvx;
using namespace kvx::fuzz;

namespace {

// Every section the text names, found as the reader finds them (a name once, whatever its letter case).
std::vector<std::string> SectionsOf(std::string_view text) {
    std::vector<std::string> sections{""};
    for (std::string line : Split(text, '\n')) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::string trimmed = Trim(line);
        if (trimmed.size() < 2 || trimmed.front() != '[' || trimmed.back() != ']')
            continue;
        const std::string name = Trim(std::string_view(trimmed).substr(1, trimmed.size() - 2));
        const bool known = std::any_of(sections.begin(), sections.end(),
                                       [&](const std::string& s) { return SameText(s, name); });
        if (!known && sections.size() < 8)
            sections.push_back(name);
    }
    return sections;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = Text(data, size);
    TIniFile ini;
    Check(ini.LoadFromText(text), "LoadFromText refused a text");

    const std::string written = ini.ToText();
    TIniFile again;
    again.LoadFromText(written);
    Check(again.ToText() == written, "writing back a file read from its own output changed it");

    const std::vector<std::string> sections = SectionsOf(text);
    for (const std::string& section : sections) {
        const auto values = ini.SectionValues(section);
        Check(again.SectionValues(section) == values, "a section reads differently after writing back",
              section);
        for (const auto& [key, value] : values) {
            Check(ini.Get(section, key).has_value(), "a key of SectionValues is not found by Get", key);
            (void)ini.GetInteger(section, key, 0);
            (void)ini.GetBool(section, key, false);
        }
    }

    // A changed key and a new one, each read back after writing.
    for (const std::string& section : sections) {
        const auto values = ini.SectionValues(section);
        TIniFile changed;
        changed.LoadFromText(text);
        const std::string key = values.empty() ? std::string("FuzzKey") : values.front().first;
        changed.Set(section, key, "changed");
        changed.Set(section, "NewFuzzKey", "added");
        TIniFile reread;
        reread.LoadFromText(changed.ToText());
        Check(reread.Get(section, key) == std::optional<std::string>("changed"), "a changed value is lost",
              section + "/" + key);
        Check(reread.Get(section, "NewFuzzKey") == std::optional<std::string>("added"),
              "an added value is lost", section);
    }
    return 0;
}
