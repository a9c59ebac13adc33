#include "lang/Languages.h"

#include "base/BoundedFile.h"
#include "base/TextUtils.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <system_error>

namespace kvx {

namespace {

constexpr char RootName[] = "LST_TRANSLATIONS";
constexpr char TranslationName[] = "TRANSLATION";
constexpr char TranslationIdAttr[] = "translation_ids";
constexpr char ValuesName[] = "LST_VALUES";
constexpr char ValueName[] = "VALUE";
constexpr char ValueLanguageAttr[] = "value_language";
constexpr char ValueStringAttr[] = "value_string";
constexpr char LanguageNamesId[] = "IDS_COMMON_01";
constexpr char ReferenceLanguage[] = "REF";
// The language file holds every text of every language, a few hundred kilobytes; far more is no
// language file.
constexpr std::size_t kMaxLanguageFileSize = 32 * 1024 * 1024;

bool HasName(pugi::xml_node node, std::string_view name) {
    return node.type() == pugi::node_element && std::string_view(node.name()) == name;
}

// The reader quietly accepts several top-level elements or a CDATA section beside the root, and drops
// text outside the root unless it parses a fragment, where that text becomes a node of its own; a
// language file with any of them is not well-formed and is refused as any other broken file.
bool HasSingleRoot(const pugi::xml_document& document) {
    int elements = 0;
    for (pugi::xml_node child : document.children()) {
        switch (child.type()) {
        case pugi::node_element:
            ++elements;
            break;
        case pugi::node_comment:
        case pugi::node_pi:
        case pugi::node_declaration:
        case pugi::node_doctype:
            break;
        default:
            return false;
        }
    }
    return elements == 1;
}

std::filesystem::path PathFromUtf8(const std::string& fileName) {
    return std::filesystem::path(std::u8string(fileName.begin(), fileName.end()));
}

} // namespace

TLanguages::TLanguages(const std::string& currentLanguageId) : currentLanguageId_(currentLanguageId) {}

bool TLanguages::LoadLanguageFile(const std::string& fileName) {
    try {
        std::string bytes;
        if (!ReadBoundedFile(PathFromUtf8(fileName), kMaxLanguageFileSize, bytes))
            return false;

        // The old document goes even when the new one turns out broken: a half-parsed tree or a
        // foreign file must never answer lookups.
        document_.reset();
        translations_.clear();
        auto document = std::make_unique<pugi::xml_document>();
        const pugi::xml_parse_result result = document->load_buffer(
            bytes.data(), bytes.size(), pugi::parse_default | pugi::parse_fragment, pugi::encoding_auto);
        if (!result || !HasSingleRoot(*document) || !HasName(document->document_element(), RootName))
            return false;
        for (pugi::xml_node child : document->document_element().children()) {
            if (HasName(child, TranslationName))
                translations_.emplace(child.attribute(TranslationIdAttr).value(), child);
        }
        document_ = std::move(document);
        return true;
    } catch (const std::exception&) {
        document_.reset();
        translations_.clear();
        return false;
    }
}

void TLanguages::FreeLanguageFile() {
    document_.reset();
    translations_.clear();
}

bool TLanguages::IsLoaded() const {
    return document_ != nullptr;
}

std::string TLanguages::GetTranslation(std::string_view id) const {
    return GetTranslationForLanguage(currentLanguageId_, id);
}

std::string TLanguages::GetTranslationForLanguage(std::string_view languageCode, std::string_view id) const {
    std::string text;
    if (Trim(id).empty())
        return text;
    // The identifier is searched as given: blanks around it are part of it.
    ReadTranslationValue(FindTranslation(id), languageCode, true, text);
    return text;
}

pugi::xml_node TLanguages::FindTranslation(std::string_view id) const {
    const auto found = translations_.find(id);
    return found == translations_.end() ? pugi::xml_node() : found->second;
}

void TLanguages::ReadTranslationValue(pugi::xml_node translation, std::string_view languageCode,
                                      bool replaceAt, std::string& text) {
    if (!translation)
        return;
    const pugi::xml_node values =
        translation.find_node([](pugi::xml_node node) { return HasName(node, ValuesName); });
    if (!values)
        return;
    for (pugi::xml_node value : values.children()) {
        if (!HasName(value, ValueName) ||
            std::string_view(value.attribute(ValueLanguageAttr).value()) != languageCode)
            continue;
        // Trimming comes first so that a line break at either end survives.
        const std::string raw = Trim(value.attribute(ValueStringAttr).value());
        text.clear();
        for (char c : raw) {
            if (replaceAt && c == '@')
                text += "\r\n";
            else
                text += c;
        }
        return;
    }
}

bool TLanguages::LoadAvailableLanguages(bool includeRef) {
    availableLanguages_.clear();
    const pugi::xml_node values = FindTranslation(LanguageNamesId).child(ValuesName);
    // Unlike the lookup, every VALUE below the list counts, however deeply it is nested, in
    // document order.
    for (pugi::xml_node node = values.first_child(); node;) {
        if (HasName(node, ValueName)) {
            std::string code = node.attribute(ValueLanguageAttr).value();
            if (includeRef || code != ReferenceLanguage)
                availableLanguages_.push_back({std::move(code), node.attribute(ValueStringAttr).value()});
        }
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node != values && !node.next_sibling())
            node = node.parent();
        node = node == values ? pugi::xml_node() : node.next_sibling();
    }
    // std::string compares bytes unsigned, which for UTF-8 is the order of the characters' codes.
    std::stable_sort(availableLanguages_.begin(), availableLanguages_.end(),
                     [](const TLanguage& a, const TLanguage& b) { return a.Desc < b.Desc; });
    return !availableLanguages_.empty();
}

int TLanguages::IndexOfLanguageId(std::string_view code) const {
    for (std::size_t i = 0; i < availableLanguages_.size(); ++i) {
        if (availableLanguages_[i].IdRef == code)
            return static_cast<int>(i);
    }
    return -1;
}

int TLanguages::IndexOfLanguageDesc(std::string_view desc) const {
    for (std::size_t i = 0; i < availableLanguages_.size(); ++i) {
        if (availableLanguages_[i].Desc == desc)
            return static_cast<int>(i);
    }
    return -1;
}

const TAvailableLanguages& TLanguages::AvailableLanguages() const {
    return availableLanguages_;
}

} // namespace kvx
