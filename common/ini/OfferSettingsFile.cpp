#include "OfferSettingsFile.h"

#include "IniFile.h"

#include "base/TextUtils.h"

#include <charconv>
#include <exception>

namespace kvx {

namespace {

// At most kMaxOfferSettingLength bytes, cut before a UTF-8 continuation byte never inside a character,
// without control characters (a line break would end the INI line it is written to).
std::string SettingText(const std::string& text) {
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        out += byte < 0x20 || byte == 0x7F ? ' ' : c;
    }
    if (out.size() > kMaxOfferSettingLength) {
        std::size_t cut = kMaxOfferSettingLength;
        while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80)
            --cut;
        out.resize(cut);
    }
    return Trim(out);
}

std::int64_t CounterFromText(const std::string& text) {
    const std::string trimmed = Trim(text);
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), value);
    if (ec != std::errc() || end != trimmed.data() + trimmed.size() || value < 1 || value > kMaxOfferCounter)
        return 1;
    return value;
}

} // namespace

TOfferSettings ReadOfferSettings(const TIniFile& ini) {
    using namespace OfferKeys;
    TOfferSettings offer;
    offer.NumberPrefix = SettingText(ini.GetString(Section, NumberPrefix, ""));
    offer.NextNumber = CounterFromText(ini.GetString(Section, NextNumber, "1"));
    offer.Engineer = SettingText(ini.GetString(Section, Engineer, ""));
    offer.Company = SettingText(ini.GetString(Section, Company, ""));
    offer.Contact = SettingText(ini.GetString(Section, Contact, ""));
    return offer;
}

void WriteOfferSettings(TIniFile& ini, const TOfferSettings& offer) {
    using namespace OfferKeys;
    // A file that never had a key and gets nothing for it stays as it was.
    const auto set = [&ini](const char* key, const std::string& value) {
        const std::string text = SettingText(value);
        if (!text.empty() || ini.Get(Section, key))
            ini.Set(Section, key, text);
    };
    set(NumberPrefix, offer.NumberPrefix);
    set(Engineer, offer.Engineer);
    set(Company, offer.Company);
    set(Contact, offer.Contact);
}

TOfferSettings ReadOfferSettingsFile(const std::string& fileName) {
    try {
        TIniFile ini;
        return ini.Load(fileName) ? ReadOfferSettings(ini) : TOfferSettings{};
    } catch (const std::exception&) {
        return {};
    }
}

std::int64_t AdvanceOfferCounterInFile(const std::string& fileName) {
    try {
        TIniFile ini;
        if (!ini.Load(fileName))
            return 0;
        const std::int64_t next = AdvancedOfferCounter(ReadOfferSettings(ini).NextNumber);
        ini.Set(OfferKeys::Section, OfferKeys::NextNumber, std::to_string(next));
        return ini.Save(fileName) ? next : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

} // namespace kvx
