// The language file with any content: loading refuses what is not a language file and keeps nothing of
// it, and every lookup and every format text filled from a loaded file stays within its input.

#include "FuzzSupport.h"

#include "base/Format.h"
#include "lang/Languages.h"
#include "lang/TranslatedTexts.h"

#include <pugixml.hpp>

using namespace kvx;
using namespace kvx::fuzz;

namespace {

// The identifiers and language codes the text names, read with the same XML reader; a few of each. The
// tree is walked without recursion, as deep as the input nests.
void NamesIn(std::string_view text, std::vector<std::string>& ids, std::vector<std::string>& codes) {
    pugi::xml_document document;
    if (!document.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_fragment))
        return;
    for (pugi::xml_node node = document.first_child(); node;) {
        if (const pugi::xml_attribute id = node.attribute("translation_ids"); id && ids.size() < 16)
            ids.emplace_back(id.value());
        if (const pugi::xml_attribute code = node.attribute("value_language"); code && codes.size() < 6)
            codes.emplace_back(code.value());
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node && !node.next_sibling())
            node = node.parent();
        if (node)
            node = node.next_sibling();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = Text(data, size);
    const std::filesystem::path file = ScratchFolder() / "Languages.xml";
    WriteFile(file, text);

    std::string current = "ENG";
    TLanguages languages(current);
    const bool loaded = languages.LoadLanguageFile(file.string());
    Check(loaded == languages.IsLoaded(), "IsLoaded disagrees with the load's result");
    if (!loaded) {
        Check(languages.GetTranslation("IDS_COMMON_01").empty(), "a refused file answers a lookup");
        return 0;
    }

    std::vector<std::string> ids{"IDS_COMMON_01", "IDS_COMMON_05", "IDS_MESSAGES_13"};
    std::vector<std::string> codes{"ENG", "REF"};
    NamesIn(text, ids, codes);

    for (const bool includeRef : {false, true}) {
        languages.LoadAvailableLanguages(includeRef);
        for (const TLanguage& language : languages.AvailableLanguages()) {
            Check(includeRef || language.IdRef != "REF", "the reference language is offered");
            Check(languages.IndexOfLanguageId(language.IdRef) >= 0, "an offered language is not found");
        }
    }

    const TFormatSettings settings;
    for (const std::string& code : codes) {
        current = code;
        for (const std::string& id : ids) {
            const std::string translation = languages.GetTranslation(id);
            Check(translation == languages.GetTranslationForLanguage(code, id),
                  "the current language answers differently", id);
            Check(translation.size() <= 2 * size, "a translation is longer than the file could hold", id);
            // Every way the program fills a text from the file, with more and fewer values than it asks.
            const std::string filled = FormatText(translation, {"value", 1234567, 2.5f, 1234.5678, -7});
            (void)FormatText(translation, {});
            (void)FormatTranslationValue(translation, 1.5f, settings);
            // Five values, each padded to at most 9999 characters.
            Check(filled.size() <= translation.size() + 5 * 10100, "a filled text grew beyond bounds", id);
        }
        for (int unit = -1; unit <= 5; ++unit)
            (void)PowerUnitText(unit, languages);
    }

    // Loading a broken file afterwards drops the loaded one.
    WriteFile(file, "<LST_TRANSLATIONS>");
    Check(!languages.LoadLanguageFile(file.string()) && !languages.IsLoaded(),
          "a broken file kept the earlier document");
    return 0;
}
