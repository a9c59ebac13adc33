#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <pugixml.hpp>

namespace kvx {

// A language the user can pick: its code in the language file and its display name.
struct TLanguage {
    std::string IdRef;
    std::string Desc;
};

using TAvailableLanguages = std::vector<TLanguage>;

// Translated texts from the XML language file. Each deliverable owns one instance and hands it to
// whatever shows text. The current language belongs to the owner's settings: the object keeps a
// reference to that field and reads it at every lookup, so changing the language never needs a
// reload. The referenced string must outlive the object.
class TLanguages {
public:
    explicit TLanguages(const std::string& currentLanguageId);
    // A temporary would leave the reference dangling after the constructor returns.
    explicit TLanguages(std::string&&) = delete;

    TLanguages(const TLanguages&) = delete;
    TLanguages& operator=(const TLanguages&) = delete;

    // False when the file is missing (the current document is then kept), unreadable, not
    // well-formed or not a language file (the current document is then dropped). Loading again
    // replaces the document.
    bool LoadLanguageFile(const std::string& fileName);
    void FreeLanguageFile();
    bool IsLoaded() const;

    // Text of the identifier in the current language; empty when the identifier or the language
    // is missing. Never falls back to another language.
    std::string GetTranslation(std::string_view id) const;
    std::string GetTranslationForLanguage(std::string_view languageCode, std::string_view id) const;

    // The TRANSLATION element of the identifier among the root's direct children; empty node if none.
    pugi::xml_node FindTranslation(std::string_view id) const;

    // Trimmed text of the translation in the language, "@" turned into CR LF when replaceAt is set.
    // The text is left as it was when the language has no VALUE.
    static void ReadTranslationValue(pugi::xml_node translation, std::string_view languageCode,
                                     bool replaceAt, std::string& text);

    // Fills AvailableLanguages from the display names under IDS_COMMON_01, sorted by name; the
    // reference language "REF" only when includeRef is set. True when at least one entry results.
    bool LoadAvailableLanguages(bool includeRef);
    int IndexOfLanguageId(std::string_view code) const;
    int IndexOfLanguageDesc(std::string_view desc) const;
    const TAvailableLanguages& AvailableLanguages() const;

private:
    const std::string& currentLanguageId_;
    std::unique_ptr<pugi::xml_document> document_;
    // The first TRANSLATION of each identifier among the root's children, by its identifier (the text
    // lives in document_): a report or a long list asks for thousands of texts.
    std::unordered_map<std::string_view, pugi::xml_node> translations_;
    TAvailableLanguages availableLanguages_;
};

} // namespace kvx
