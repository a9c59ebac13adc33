#include "IniFile.h"

#include "base/BoundedFile.h"
#include "base/TextUtils.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace kvx {

bool TIniFile::Load(const std::string& fileName) {
    std::string text;
    const TFileRead read = ReadBoundedFile(
        std::filesystem::path(std::u8string(fileName.begin(), fileName.end())), kMaxSettingsFileSize, text);
    loadError_ = read.Reason;
    if (!read) {
        return false;
    }
    return LoadFromText(text);
}

bool TIniFile::LoadFromText(std::string_view text) {
    lines_.clear();
    lineEnd_ = text.find("\r\n") != std::string_view::npos || text.find('\n') == std::string_view::npos
                   ? "\r\n"
                   : "\n";
    std::string section;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        std::string_view raw =
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        start = end == std::string_view::npos ? text.size() : end + 1;
        if (end == std::string_view::npos) {
            // No line feed follows the last line: carriage returns there are no text of it, and kept they
            // would be written back before a line end and make a CR LF of it in a file that has none.
            while (!raw.empty() && raw.back() == '\r') {
                raw.remove_suffix(1);
            }
        } else if (!raw.empty() && raw.back() == '\r') {
            raw.remove_suffix(1);
        }
        TLine line;
        line.text = std::string(raw);
        const std::string trimmed = Trim(raw);
        if (trimmed.size() >= 2 && trimmed.front() == '[' && trimmed.back() == ']') {
            section = Trim(std::string_view(trimmed).substr(1, trimmed.size() - 2));
        } else if (!trimmed.empty() && trimmed[0] != ';' && trimmed[0] != '#') {
            const std::size_t equals = trimmed.find('=');
            if (equals != std::string::npos) {
                line.key = Trim(std::string_view(trimmed).substr(0, equals));
                line.value = Trim(std::string_view(trimmed).substr(equals + 1));
            }
        }
        line.section = section;
        lines_.push_back(std::move(line));
    }
    return true;
}

int TIniFile::FindKey(std::string_view section, std::string_view key) const {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (!lines_[i].key.empty() && SameText(lines_[i].section, section) && SameText(lines_[i].key, key)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::optional<std::string> TIniFile::Get(std::string_view section, std::string_view key) const {
    const int index = FindKey(section, key);
    if (index < 0) {
        return std::nullopt;
    }
    return lines_[static_cast<std::size_t>(index)].value;
}

std::vector<std::pair<std::string, std::string>> TIniFile::SectionValues(std::string_view section) const {
    std::vector<std::pair<std::string, std::string>> values;
    for (const TLine& line : lines_) {
        if (!line.key.empty() && SameText(line.section, section)) {
            values.emplace_back(line.key, line.value);
        }
    }
    return values;
}

std::string TIniFile::GetString(std::string_view section, std::string_view key,
                                const std::string& defaultValue) const {
    return Get(section, key).value_or(defaultValue);
}

namespace {

std::optional<int> ReadInteger(const std::optional<std::string>& value) {
    if (!value || value->empty()) {
        return std::nullopt;
    }
    int number = 0;
    const char* begin = value->data();
    const char* end = begin + value->size();
    const auto result = std::from_chars(begin, end, number);
    if (result.ec != std::errc() || result.ptr != end) {
        return std::nullopt;
    }
    return number;
}

} // namespace

int TIniFile::GetInteger(std::string_view section, std::string_view key, int defaultValue) const {
    return ReadInteger(Get(section, key)).value_or(defaultValue);
}

bool TIniFile::GetBool(std::string_view section, std::string_view key, bool defaultValue) const {
    const std::optional<int> number = ReadInteger(Get(section, key));
    return number ? *number != 0 : defaultValue;
}

void TIniFile::Set(std::string_view section, std::string_view key, const std::string& value) {
    const int index = FindKey(section, key);
    if (index >= 0) {
        TLine& line = lines_[static_cast<std::size_t>(index)];
        line.value = value;
        line.text = line.key + "=" + value;
        return;
    }
    // After the last line of the section, or a new section at the end.
    int last = -1;
    bool sectionSeen = false;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const std::string trimmed = Trim(lines_[i].text);
        const bool header =
            trimmed.size() >= 2 && trimmed.front() == '[' && SameText(lines_[i].section, section);
        if (header || (SameText(lines_[i].section, section) && sectionSeen)) {
            sectionSeen = true;
            if (!trimmed.empty()) {
                last = static_cast<int>(i);
            }
        }
    }
    TLine line{std::string(key) + "=" + value, std::string(section), std::string(key), value};
    if (last < 0) {
        lines_.push_back({"[" + std::string(section) + "]", std::string(section), {}, {}});
        lines_.push_back(std::move(line));
    } else {
        lines_.insert(lines_.begin() + last + 1, std::move(line));
    }
}

void TIniFile::Remove(std::string_view section, std::string_view key) {
    std::erase_if(lines_, [section, key](const TLine& line) {
        return !line.key.empty() && SameText(line.section, section) && SameText(line.key, key);
    });
}

std::string TIniFile::ToText() const {
    std::string text;
    for (const TLine& line : lines_) {
        text += line.text;
        text += lineEnd_;
    }
    return text;
}

bool TIniFile::Save(const std::string& fileName) const {
    const std::filesystem::path target = std::filesystem::u8path(fileName);
    const std::filesystem::path temporary = target.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << ToText();
        if (!out) {
            std::error_code ec;
            std::filesystem::remove(temporary, ec);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, target, ec);
    return !ec;
}

} // namespace kvx
