#include "lang/Languages.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace kvx {
namespace {

// Every language the file must carry completely; REF is the launcher's default when none is set.
const char* const kLanguages[] = {"REF", "ENG", "ITA", "FRA"};

struct IdRange {
    const char* family;
    int first;
    int last;
};

// The identifiers the deliverables look up, family by family.
const IdRange kFamilies[] = {
    {"IDS_COMMON", 1, 54},     {"IDS_CONTAINER", 2, 16},    {"IDS_CONTAINER", 21, 25},
    {"IDS_CONTAINER", 30, 33}, {"IDS_MESSAGES", 1, 3},      {"IDS_MESSAGES", 5, 21},
    {"IDS_UPDATER", 1, 3},     {"IDS_NOTES", 1, 5},         {"IDS_WIZ_BASE", 1, 28},
    {"IDS_WIZ_BASE", 30, 35},  {"IDS_WIZ_ADVANCED", 1, 11}, {"IDS_WIZ_ADVANCED", 13, 22},
    {"IDS_WIZ_MODULAR", 1, 8}, {"IDS_WIZ_RUNTIME", 1, 5},   {"IDS_RESULTS", 1, 3},
    {"IDS_RESULTS", 5, 60},    {"IDS_ACCESSORIES", 1, 5},   {"IDS_CHARGERS", 1, 2},
    {"IDS_CABTYPE", 1, 2},     {"IDS_TECHTYPE", 1, 2},      {"IDS_WIZ_STEP", 1, 1},
    {"IDS_ENERGY", 1, 12},     {"IDS_ENERGY", 20, 23},      {"IDS_ENERGY", 30, 40},
    {"IDS_OFFER", 1, 20},      {"IDS_OFFER", 30, 44},       {"IDS_OFFER", 49, 65},
    {"IDS_OFFER", 70, 74},     {"IDS_COMPARE", 1, 13},      {"IDS_COMPARE", 30, 38},
};

struct Filled {
    const char* id;
    const char* conversions; // the placeholders in order, written one after the other
};

// Texts the program formats, with the values it passes in that order. A caller that passes its values
// as texts gets "%s"; the duration texts receive whole numbers of hours and minutes.
const Filled kFilledTexts[] = {
    {"IDS_OFFER_08", "%d"},        // days an offer is valid
    {"IDS_OFFER_30", "%s%s"},      // offer file, why it cannot be read
    {"IDS_OFFER_31", "%s%s"},      // offer file, largest size
    {"IDS_OFFER_32", "%s"},        // offer file
    {"IDS_OFFER_33", "%s%s"},      // offer file, line and column
    {"IDS_OFFER_34", "%s"},        // file
    {"IDS_OFFER_35", "%s%s"},      // offer file, its format version
    {"IDS_OFFER_36", "%s%s"},      // offer file, the field at fault
    {"IDS_OFFER_37", "%s%s"},      // offer file, why it cannot be written
    {"IDS_OFFER_38", "%s"},        // offer file
    {"IDS_OFFER_39", "%s%s%s"},    // item, price then, price now
    {"IDS_OFFER_40", "%s%d%d"},    // item, quantity then, quantity now
    {"IDS_OFFER_41", "%s"},        // item
    {"IDS_OFFER_42", "%s"},        // item
    {"IDS_OFFER_43", "%s%s"},      // catalogue then, catalogue now
    {"IDS_OFFER_44", "%s"},        // date and time the offer was saved
    {"IDS_OFFER_49", "%s%s%s"},    // offer file, catalogue then, catalogue now
    {"IDS_OFFER_52", "%s"},        // file name
    {"IDS_OFFER_53", "%s"},        // catalogue code
    {"IDS_OFFER_54", "%s%s%s"},    // file name, catalogue then, catalogue now
    {"IDS_OFFER_56", "%s%s"},      // offer name, date saved
    {"IDS_OFFER_64", "%d%s"},      // quantity, unit price
    {"IDS_OFFER_72", "%s"},        // offer file name
    {"IDS_OFFER_73", "%s"},        // offer file name
    {"IDS_OFFER_74", "%s"},        // offer file name
    {"IDS_COMMON_39", "%d"},       // minutes
    {"IDS_COMMON_40", "%d"},       // hours
    {"IDS_COMMON_41", "%d%d"},     // hours, minutes
    {"IDS_COMMON_42", "%s"},       // largest quantity that may be entered
    {"IDS_COMMON_47", "%d%d"},     // hours, minutes
    {"IDS_CONTAINER_07", "%s"},    // "major.minor"
    {"IDS_CONTAINER_13", "%s%s"},  // kilobytes received, kilobytes in all
    {"IDS_CONTAINER_23", "%s"},    // physical memory in kilobytes
    {"IDS_MESSAGES_02", "%s%s"},   // shortest, longest runtime in minutes
    {"IDS_MESSAGES_05", "%s"},     // lines of conflicting choices
    {"IDS_MESSAGES_06", "%s"},     // power limit with its unit
    {"IDS_MESSAGES_07", "%s"},     // power limit with its unit
    {"IDS_MESSAGES_08", "%s"},     // power limit with its unit
    {"IDS_MESSAGES_09", "%s%s"},   // lowest, highest value allowed
    {"IDS_MESSAGES_12", "%s"},     // file name
    {"IDS_MESSAGES_13", "%s"},     // file name
    {"IDS_MESSAGES_14", "%s"},     // panel title
    {"IDS_MESSAGES_15", "%s"},     // panel title
    {"IDS_WIZ_BASE_11", "%s%s"},   // power value, unit
    {"IDS_WIZ_ADVANCED_05", "%s"}, // unit
    {"IDS_WIZ_RUNTIME_05", "%s"},  // unit
    {"IDS_WIZ_STEP_01", "%d%d%s"}, // step, steps, page title
    {"IDS_ENERGY_31", ""},         // an axis title with a percent sign
    {"IDS_ENERGY_36", "%s"},       // requested load with its percent sign
    {"IDS_ENERGY_38", "%s"},       // load in percent
    {"IDS_ENERGY_39", "%s"},       // load with its percent sign
    {"IDS_RESULTS_12", "%s"},      // longest runtime the tables know
    {"IDS_RESULTS_14", "%s"},      // battery modules taken away
    {"IDS_RESULTS_15", "%s"},      // battery kits taken away
    {"IDS_RESULTS_16", "%s"},      // battery modules taken away
    {"IDS_RESULTS_17", "%s"},      // battery kits taken away
    {"IDS_RESULTS_22", "%s%s%s"},  // power at the load share, unit, load share
    {"IDS_RESULTS_23", "%s%s%s"},  // power in W, unit, share of the nominal power
    {"IDS_RESULTS_25", "%s%s"},    // largest apparent power, largest active power
    {"IDS_RESULTS_26", "%s%s"},    // kits in the last cabinet, kits it holds
    {"IDS_RESULTS_30", "%s"},      // weight
    {"IDS_RESULTS_31", "%s%s"},    // quantity, weight of one
    {"IDS_RESULTS_34", "%s%s"},    // quantity, dimensions
    {"IDS_RESULTS_36", "%s"},      // quantity
    {"IDS_RESULTS_37", "%s"},      // quantity
    {"IDS_RESULTS_53", "%s"},      // largest number of units in parallel
    {"IDS_RESULTS_54", "%s"},      // number of configurations
    {"IDS_RESULTS_60", "%s%s%s"},  // width, depth, height
    {"IDS_ENERGY_02", "%.1f%s"},   // efficiency in percent, load share
    {"IDS_ENERGY_04", "%.0n"},     // losses in W
    {"IDS_ENERGY_06", "%.0n"},     // heat in BTU/h
    {"IDS_ENERGY_08", "%.0n"},     // kWh a year
    {"IDS_ENERGY_10", "%s%s"},     // yearly cost, price per kWh
    {"IDS_ENERGY_12", "%.0n%s"},   // kg of CO2 a year, kg per kWh
    {"IDS_ENERGY_22", ""},         // formatted for its "80 %%" alone
    {"IDS_ENERGY_23", ""},         // formatted for its "80 %%" alone
    {"IDS_COMPARE_05", "%.2n"},    // floor area in square metres
    {"IDS_COMPARE_11", "%s%s"},    // a compared value, its mark
    {"IDS_COMPARE_12", "%d%d"},    // page, pages
};

std::string Id(const IdRange& range, int number) {
    return std::string(range.family) + (number < 10 ? "_0" : "_") + std::to_string(number);
}

std::vector<std::string> FamilyIds() {
    std::vector<std::string> ids;
    for (const IdRange& range : kFamilies) {
        for (int number = range.first; number <= range.last; ++number) {
            ids.push_back(Id(range, number));
        }
    }
    return ids;
}

struct Placeholders {
    std::string conversions; // each conversion as written, one after the other; "%%" left out
    bool stray = false;      // a "%" that the formatter would not read as a placeholder
};

// Reads a text the way the program's formatter does: %[-][width][.precision] and one of s, d, f, n.
Placeholders ScanPlaceholders(std::string_view text) {
    Placeholders found;
    const auto isDigit = [](char c) {
        return c >= '0' && c <= '9';
    };
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        if (text[pos] != '%') {
            continue;
        }
        std::size_t p = pos + 1;
        if (p < text.size() && text[p] == '%') {
            pos = p;
            continue;
        }
        if (p < text.size() && text[p] == '-') {
            ++p;
        }
        while (p < text.size() && isDigit(text[p])) {
            ++p;
        }
        if (p < text.size() && text[p] == '.') {
            ++p;
            while (p < text.size() && isDigit(text[p])) {
                ++p;
            }
        }
        if (p < text.size() && std::string_view("sdfn").find(text[p]) != std::string_view::npos) {
            found.conversions += text.substr(pos, p - pos + 1);
            pos = p;
        } else {
            found.stray = true;
        }
    }
    return found;
}

// Without this the file checks below could pass on a scanner that sees nothing.
TEST(PlaceholderScanTest, ReadsConversionsAsTheFormatterDoes) {
    struct Case {
        const char* text;
        const char* conversions;
        bool stray;
    };
    const Case cases[] = {
        {"no placeholder", "", false},
        {"%d h %d min", "%d%d", false},
        {"%s %s (%s%% load)", "%s%s%s", false},
        {"%.1f %-8s %5d %.2n %f", "%.1f%-8s%5d%.2n%f", false},
        {"100%%", "", false},
        {"100% load", "", true},
        {"ends with %", "", true},
        {"%x and %s", "%s", true},
        {"% s", "", true},
    };
    for (const Case& c : cases) {
        const Placeholders found = ScanPlaceholders(c.text);
        EXPECT_EQ(found.conversions, c.conversions) << c.text;
        EXPECT_EQ(found.stray, c.stray) << c.text;
    }
}

class LangFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(languages.LoadLanguageFile(KVX_LANGUAGE_FILE)) << KVX_LANGUAGE_FILE;
        ASSERT_TRUE(document.load_file(KVX_LANGUAGE_FILE));
    }

    std::string Text(const char* language, std::string_view id) const {
        return languages.GetTranslationForLanguage(language, id);
    }

    // Every identifier the file holds, the product descriptions included, in file order.
    std::vector<std::string> FileIds() const {
        std::vector<std::string> ids;
        for (pugi::xml_node translation : document.document_element().children("TRANSLATION")) {
            ids.emplace_back(translation.attribute("translation_ids").value());
        }
        return ids;
    }

    std::string languageId = "ENG";
    TLanguages languages{languageId};
    pugi::xml_document document;
};

TEST_F(LangFileTest, OffersTheUserLanguagesByTheirOwnNames) {
    ASSERT_TRUE(languages.LoadAvailableLanguages(false));
    std::vector<std::pair<std::string, std::string>> offered;
    for (const TLanguage& language : languages.AvailableLanguages()) {
        offered.emplace_back(language.IdRef, language.Desc);
    }
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"ENG", "English"}, {"FRA", "Français"}, {"ITA", "Italiano"}};
    EXPECT_EQ(offered, expected);
}

TEST_F(LangFileTest, EveryIdentifierIsOnceInTheFileWithEachLanguageOnce) {
    std::set<std::string> seen;
    for (pugi::xml_node translation : document.document_element().children()) {
        ASSERT_STREQ(translation.name(), "TRANSLATION") << "stray element under the root";
        const std::string id = translation.attribute("translation_ids").value();
        EXPECT_TRUE(seen.insert(id).second) << id << " is in the file twice; only the first is ever read";

        std::multiset<std::string> codes;
        for (pugi::xml_node value : translation.child("LST_VALUES").children("VALUE")) {
            codes.insert(value.attribute("value_language").value());
        }
        const std::multiset<std::string> expected(std::begin(kLanguages), std::end(kLanguages));
        EXPECT_EQ(codes, expected) << id;
        for (const char* language : kLanguages) {
            EXPECT_FALSE(Text(language, id).empty()) << id << " has no text in " << language;
        }
    }
}

TEST_F(LangFileTest, EveryIdentifierTheProgramUsesHasATextInEveryLanguage) {
    std::vector<std::string> missing;
    for (const std::string& id : FamilyIds()) {
        for (const char* language : kLanguages) {
            if (Text(language, id).empty()) {
                missing.push_back(id + " " + language);
            }
        }
    }
    EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
}

TEST_F(LangFileTest, EveryIdentifierWrittenInTheSourcesExists) {
    namespace fs = std::filesystem;
    const std::regex literal("\"(IDS_[A-Z_]+_[0-9]{2})\"");
    std::set<std::string> used;
    for (const char* folder : {"common", "engine", "launcher", "updater", "tools"}) {
        const fs::path root = fs::path(KVX_SOURCE_ROOT) / folder;
        if (!fs::is_directory(root)) {
            continue;
        }
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) {
                continue;
            }
            std::ifstream file(entry.path(), std::ios::binary);
            std::stringstream content;
            content << file.rdbuf();
            const std::string text = content.str();
            for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it) {
                used.insert((*it)[1].str());
            }
        }
    }
    // The lookup module itself names identifiers, so an empty result means the scan went wrong.
    ASSERT_FALSE(used.empty()) << "no identifier found under " << KVX_SOURCE_ROOT;

    std::vector<std::string> missing;
    for (const std::string& id : used) {
        for (const char* language : kLanguages) {
            if (Text(language, id).empty()) {
                missing.push_back(id + " " + language);
            }
        }
    }
    EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
}

TEST_F(LangFileTest, NoTextHoldsAPercentSignTheFormatterWouldMisread) {
    for (const std::string& id : FileIds()) {
        for (const char* language : kLanguages) {
            const std::string text = Text(language, id);
            EXPECT_FALSE(ScanPlaceholders(text).stray) << id << " " << language << ": " << text;
        }
    }
}

TEST_F(LangFileTest, PlaceholdersAreTheSameInEveryLanguage) {
    for (const std::string& id : FileIds()) {
        const std::string reference = ScanPlaceholders(Text("REF", id)).conversions;
        for (const char* language : kLanguages) {
            EXPECT_EQ(ScanPlaceholders(Text(language, id)).conversions, reference) << id << " " << language;
        }
    }
}

TEST_F(LangFileTest, FormattedTextsCarryExactlyThePlaceholdersTheirCallersFill) {
    for (const Filled& filled : kFilledTexts) {
        for (const char* language : kLanguages) {
            const std::string text = Text(language, filled.id);
            EXPECT_EQ(ScanPlaceholders(text).conversions, filled.conversions)
                << filled.id << " " << language << ": " << text;
        }
    }
}

// Shown as they are, so even "%%" would reach the screen doubled.
TEST_F(LangFileTest, TextsShownUnformattedHoldNoPercentSign) {
    std::set<std::string> formatted;
    for (const Filled& filled : kFilledTexts) {
        formatted.insert(filled.id);
    }
    for (const std::string& id : FamilyIds()) {
        if (formatted.count(id) != 0) {
            continue;
        }
        for (const char* language : kLanguages) {
            const std::string text = Text(language, id);
            EXPECT_EQ(text.find('%'), std::string::npos) << id << " " << language << ": " << text;
        }
    }
}

// The unit texts are joined to numbers all over the results; a translated unit would be a wrong value.
TEST_F(LangFileTest, UnitTextsAreTheSameInEveryLanguage) {
    const std::map<std::string, std::string> units = {
        {"IDS_COMMON_05", "VA"}, {"IDS_COMMON_06", "kVA"}, {"IDS_COMMON_07", "W"}, {"IDS_COMMON_08", "kW"}};
    for (const auto& [id, unit] : units) {
        for (const char* language : kLanguages) {
            EXPECT_EQ(Text(language, id), unit) << id << " " << language;
        }
    }
}

} // namespace
} // namespace kvx
