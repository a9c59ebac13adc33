#include "RecentOffersFile.h"

#include "IniFile.h"

#include "base/TextUtils.h"

#include <algorithm>
#include <exception>
#include <filesystem>

namespace kvx {
namespace {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF; and no C0 or C1 control
// character, DEL included (a line break would end the INI line the path is written to).
bool IsCleanUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            if (lead < 0x20 || lead == 0x7F)
                return false;
            ++i;
            continue;
        }
        std::size_t length = 0;
        char32_t code = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07;
        } else {
            return false;
        }
        if (i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        const char32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) ||
            (code >= 0x80 && code <= 0x9F))
            return false;
        i += length;
    }
    return true;
}

std::filesystem::path PathOf(std::string_view text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

// The plain form under which a file is listed and compared.
std::string Plain(std::string_view file) {
    const std::u8string plain = PathOf(file).lexically_normal().u8string();
    return {plain.begin(), plain.end()};
}

std::string Key(std::size_t number) {
    return RecentOfferKeys::KeyPrefix + std::to_string(number);
}

// "File" followed by digits only, in any letter case: the keys the list owns, also beyond the eighth.
bool IsListKey(std::string_view key) {
    const std::string_view prefix = RecentOfferKeys::KeyPrefix;
    return key.size() > prefix.size() && SameText(key.substr(0, prefix.size()), prefix) &&
           std::all_of(key.begin() + static_cast<std::ptrdiff_t>(prefix.size()), key.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
}

template <class TChange>
bool ChangeFile(const std::string& settingsFile, TChange change) {
    try {
        TIniFile ini;
        std::error_code ec;
        if (!std::filesystem::is_regular_file(PathOf(settingsFile), ec) || !ini.Load(settingsFile))
            return false;
        WriteRecentOffers(ini, change(ReadRecentOffers(ini)));
        return ini.Save(settingsFile);
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

bool IsRecentOfferPath(std::string_view path) {
    if (path.empty() || path.size() > kMaxRecentOfferPathLength || !IsCleanUtf8(path))
        return false;
    try {
        return PathOf(path).is_absolute();
    } catch (const std::exception&) {
        return false;
    }
}

std::vector<std::string> WithRecentOffer(std::vector<std::string> files, const std::string& file) {
    if (!IsRecentOfferPath(file))
        return files;
    const std::string plain = Plain(file);
    files = WithoutRecentOffer(std::move(files), plain);
    files.insert(files.begin(), plain);
    if (files.size() > kMaxRecentOffers)
        files.resize(kMaxRecentOffers);
    return files;
}

std::vector<std::string> WithoutRecentOffer(std::vector<std::string> files, const std::string& file) {
    if (!IsRecentOfferPath(file))
        return files;
    const std::string plain = Plain(file);
    std::erase_if(files, [&plain](const std::string& listed) { return Plain(listed) == plain; });
    return files;
}

std::vector<std::string> ReadRecentOffers(const TIniFile& ini) {
    std::vector<std::string> files;
    for (std::size_t number = 1; number <= kMaxRecentOffers; ++number) {
        const auto value = ini.Get(RecentOfferKeys::Section, Key(number));
        if (!value || !IsRecentOfferPath(*value))
            continue;
        const std::string plain = Plain(*value);
        if (std::find(files.begin(), files.end(), plain) == files.end())
            files.push_back(plain);
    }
    return files;
}

void WriteRecentOffers(TIniFile& ini, const std::vector<std::string>& files) {
    for (const auto& [key, value] : ini.SectionValues(RecentOfferKeys::Section)) {
        if (IsListKey(key))
            ini.Remove(RecentOfferKeys::Section, key);
    }
    std::size_t number = 0;
    for (const std::string& file : files) {
        if (number == kMaxRecentOffers)
            break;
        if (IsRecentOfferPath(file))
            ini.Set(RecentOfferKeys::Section, Key(++number), file);
    }
}

std::vector<std::string> ReadRecentOffers(const std::string& settingsFile) {
    try {
        TIniFile ini;
        return ini.Load(settingsFile) ? ReadRecentOffers(ini) : std::vector<std::string>{};
    } catch (const std::exception&) {
        return {};
    }
}

bool AddRecentOffer(const std::string& settingsFile, const std::string& file) {
    if (!IsRecentOfferPath(file))
        return false;
    return ChangeFile(settingsFile, [&file](std::vector<std::string> files) {
        return WithRecentOffer(std::move(files), file);
    });
}

bool RemoveRecentOffer(const std::string& settingsFile, const std::string& file) {
    return ChangeFile(settingsFile, [&file](std::vector<std::string> files) {
        return WithoutRecentOffer(std::move(files), file);
    });
}

} // namespace kvx
