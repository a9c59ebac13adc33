#include "lang/Languages.h"

#include "SpecialFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

namespace kvx {
namespace {

std::string Fixture(const char* name) {
    return std::string(KVX_LANG_FIXTURES) + "/" + name;
}

// The owner's language setting lives beside the object that reads it, as in a deliverable.
class LanguagesTest : public ::testing::Test {
protected:
    std::string languageId = "EN";
    TLanguages languages{languageId};
};

class LanguagesLookupTest : public LanguagesTest {
protected:
    void SetUp() override { ASSERT_TRUE(languages.LoadLanguageFile(Fixture("lookup.xml"))); }
};

TEST_F(LanguagesLookupTest, TextsForLanguageAndIdentifier) {
    struct Case {
        const char* language;
        const char* id;
        const char* expected;
    };
    const Case cases[] = {
        {"EN", "IDS_TWO_LINES", "first\r\nsecond"},
        {"FR", "IDS_TWO_LINES", "premier\r\nsecond"},
        {"REF", "IDS_TWO_LINES", "reference\r\ntext"},
        {"EN", "IDS_PADDED", "word"},
        {"FR", "IDS_PADDED", "mot"},             // tab, LF and CR count as blanks
        {"EN", "IDS_AT_ENDS", "\r\nmiddle\r\n"}, // trimmed before "@" is replaced
        {"EN", "IDS_ONLY_AT", "\r\n"},
        {"EN", "IDS_INNER_BLANKS", "two  words %s"}, // inner blanks and placeholders stay
        {"EN", "IDS_NON_ASCII", "café"},             // multi-byte characters at the ends are not blanks
        {"EL", "IDS_NON_ASCII", "Ελληνικά"},
        {"EN", "IDS_REF_ONLY", ""}, // no fallback to the reference language
        {"DE", "IDS_TWO_LINES", ""},
        {"EN", "IDS_NO_STRING", ""},
        {"EN", "IDS_UNKNOWN", ""},
        {"EN", "IDS_DUPLICATE", "first definition"}, // the first TRANSLATION wins...
        {"FR", "IDS_DUPLICATE", ""},                 // ...even when only the second has the language
        {"EN", "IDS_FIRST_VALUE", "first value"},
        {"en", "IDS_TWO_LINES", ""}, // codes and identifiers are case-sensitive
        {"EN", "IDS_MIXED_CASE", ""},
        {"EN", "IDS_Mixed_Case", "mixed case"},
        {"EN", "", ""}, // blank identifiers are never searched
        {"EN", "   ", ""},
        {"EN", " IDS_SPACED ", "spaced identifier"}, // the identifier is searched as given
        {"EN", "IDS_SPACED", ""},
        {"EN", " IDS_TWO_LINES", ""},
        {"EN", "IDS_NESTED", ""}, // TRANSLATION below the root's children
        {"EN", "IDS_WRONG_ELEMENT", ""},
        {"EN", "IDS_DEEP_VALUES", "deep list"}, // first LST_VALUES depth-first...
        {"FR", "IDS_DEEP_VALUES", ""},          // ...and no look into the next one
        {"EN", "IDS_NESTED_VALUE", ""},         // VALUE must be a direct child of its list
        {"EN", "IDS_NO_VALUES", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " / \"" + c.id + "\"");
        EXPECT_EQ(languages.GetTranslationForLanguage(c.language, c.id), c.expected);
    }
}

TEST_F(LanguagesLookupTest, CurrentLanguageIsReadAtEveryLookup) {
    EXPECT_EQ(languages.GetTranslation("IDS_TWO_LINES"), "first\r\nsecond");
    languageId = "FR";
    EXPECT_EQ(languages.GetTranslation("IDS_TWO_LINES"), "premier\r\nsecond");
    languageId = "DE";
    EXPECT_EQ(languages.GetTranslation("IDS_TWO_LINES"), "");
    languageId = "REF";
    EXPECT_EQ(languages.GetTranslation("IDS_REF_ONLY"), "only in the reference language");
}

TEST_F(LanguagesLookupTest, FindTranslationReturnsTheFirstDirectChild) {
    const pugi::xml_node found = languages.FindTranslation("IDS_DUPLICATE");
    ASSERT_TRUE(found);
    EXPECT_EQ(found.parent(), found.root().first_child());
    EXPECT_EQ(found.next_sibling("TRANSLATION").attribute("translation_ids").as_string(),
              std::string("IDS_DUPLICATE"));

    EXPECT_FALSE(languages.FindTranslation("IDS_NESTED"));
    EXPECT_FALSE(languages.FindTranslation("IDS_WRONG_ELEMENT"));
    // Found on its own; only the text lookup refuses blank identifiers.
    EXPECT_TRUE(languages.FindTranslation("   "));
}

TEST_F(LanguagesLookupTest, ReadTranslationValue) {
    const pugi::xml_node twoLines = languages.FindTranslation("IDS_TWO_LINES");
    const pugi::xml_node atEnds = languages.FindTranslation("IDS_AT_ENDS");
    ASSERT_TRUE(twoLines);
    ASSERT_TRUE(atEnds);

    std::string text;
    TLanguages::ReadTranslationValue(atEnds, "EN", false, text);
    EXPECT_EQ(text, "@middle@");
    TLanguages::ReadTranslationValue(twoLines, "EN", true, text);
    EXPECT_EQ(text, "first\r\nsecond");

    // No VALUE in the language, or no element at all: what the caller passed stays.
    text = "untouched";
    TLanguages::ReadTranslationValue(twoLines, "DE", true, text);
    EXPECT_EQ(text, "untouched");
    TLanguages::ReadTranslationValue(pugi::xml_node(), "EN", true, text);
    EXPECT_EQ(text, "untouched");

    // A VALUE without its string does replace the text, with nothing.
    TLanguages::ReadTranslationValue(languages.FindTranslation("IDS_NO_STRING"), "EN", true, text);
    EXPECT_EQ(text, "");
}

TEST_F(LanguagesTest, NothingLoadedGivesEmptyTexts) {
    EXPECT_FALSE(languages.IsLoaded());
    EXPECT_EQ(languages.GetTranslation("IDS_TWO_LINES"), "");
    EXPECT_FALSE(languages.FindTranslation("IDS_TWO_LINES"));
    EXPECT_FALSE(languages.LoadAvailableLanguages(true));
}

TEST_F(LanguagesTest, BrokenFilesAreRejectedAndDropThePreviousDocument) {
    const char* files[] = {"wrong_root.xml", "malformed.xml", "two_roots.xml", "empty.xml"};
    for (const char* file : files) {
        SCOPED_TRACE(file);
        ASSERT_TRUE(languages.LoadLanguageFile(Fixture("lookup.xml")));
        EXPECT_FALSE(languages.LoadLanguageFile(Fixture(file)));
        EXPECT_FALSE(languages.IsLoaded());
        EXPECT_EQ(languages.GetTranslation("IDS_TWO_LINES"), "");
        EXPECT_FALSE(languages.FindTranslation("IDS_TWO_LINES"));
    }
}

// Text outside the root element makes the file malformed, whatever the text is.
TEST_F(LanguagesTest, TextOutsideTheRootIsRefused) {
    std::ifstream in(Fixture("two_roots.xml"), std::ios::binary);
    std::string valid((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    valid.resize(valid.find("<LST_TRANSLATIONS/>")); // the first root alone is a good file
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("kvx-lang-" + std::to_string(::getpid()) + ".xml");
    struct Case {
        const char* what;
        std::string text;
        bool loads;
    };
    const Case cases[] = {
        {"valid", valid, true},
        {"blanks after the root", valid + "  \r\n\t\n", true},
        {"a word after the root", valid + "garbage\n", false},
        {"an ampersand after the root", valid + "&\n", false},
        {"a CDATA end after the root", valid + "]]>\n", false},
        {"a word before the root", "garbage" + valid.substr(valid.find("<LST_TRANSLATIONS>")), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.text;
        ASSERT_TRUE(languages.LoadLanguageFile(Fixture("lookup.xml")));
        EXPECT_EQ(languages.LoadLanguageFile(file.string()), c.loads);
        EXPECT_EQ(languages.GetTranslation("IDS_TWO_LINES"), c.loads ? "first\r\nsecond" : "");
    }
    std::filesystem::remove(file);
}

TEST_F(LanguagesTest, MissingFileKeepsTheCurrentDocument) {
    EXPECT_FALSE(languages.LoadLanguageFile(Fixture("no_such_file.xml")));
    EXPECT_FALSE(languages.IsLoaded());

    ASSERT_TRUE(languages.LoadLanguageFile(Fixture("lookup.xml")));
    EXPECT_FALSE(languages.LoadLanguageFile(Fixture("no_such_file.xml")));
    EXPECT_FALSE(languages.LoadLanguageFile(""));
    EXPECT_FALSE(languages.LoadLanguageFile(Fixture("."))); // a folder is no file either
    EXPECT_TRUE(languages.IsLoaded());
    EXPECT_EQ(languages.GetTranslation("IDS_TWO_LINES"), "first\r\nsecond");
}

// What no language file can be is refused unread, as a missing file is: far larger than all the texts of
// every language, or a pipe.
TEST_F(LanguagesTest, FilesNoLanguageFileCanBeAreRefusedUnread) {
    std::ifstream in(Fixture("lookup.xml"), std::ios::binary);
    const std::string valid((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kvx-lang-files-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "large.xml", std::ios::binary) << valid << std::string(40 * 1024 * 1024, ' ');
    ASSERT_TRUE(kvx::test::MakeFifo(folder / "pipe.xml"));
    const kvx::test::TFifoWatchdog watchdog({folder / "pipe.xml"});
    for (const char* name : {"large.xml", "pipe.xml"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(languages.LoadLanguageFile(Fixture("languages.xml")));
        EXPECT_FALSE(languages.LoadLanguageFile((folder / name).string()));
        EXPECT_EQ(languages.GetTranslation("IDS_COMMON_20"), "OK");
    }
    EXPECT_FALSE(watchdog.Fired());
    std::filesystem::remove_all(folder);
}

TEST_F(LanguagesTest, LoadingAgainReplacesAndFreeingReleases) {
    ASSERT_TRUE(languages.LoadLanguageFile(Fixture("lookup.xml")));
    ASSERT_TRUE(languages.LoadLanguageFile(Fixture("languages.xml")));
    EXPECT_EQ(languages.GetTranslation("IDS_TWO_LINES"), "");
    EXPECT_EQ(languages.GetTranslation("IDS_COMMON_20"), "OK");

    languages.FreeLanguageFile();
    EXPECT_FALSE(languages.IsLoaded());
    EXPECT_EQ(languages.GetTranslation("IDS_COMMON_20"), "");
    languages.FreeLanguageFile(); // freeing twice is harmless
}

TEST_F(LanguagesTest, OtherEncodingsComeOutAsUtf8) {
    for (const char* file : {"utf16.xml", "latin1.xml"}) {
        SCOPED_TRACE(file);
        ASSERT_TRUE(languages.LoadLanguageFile(Fixture(file)));
        EXPECT_EQ(languages.GetTranslationForLanguage("DE", "IDS_GREETING"), "Grüße\r\naus Köln");
        EXPECT_EQ(languages.GetTranslationForLanguage("FR", "IDS_GREETING"), "Français");
    }
}

std::vector<std::string> Codes(const TAvailableLanguages& list) {
    std::vector<std::string> codes;
    for (const TLanguage& language : list)
        codes.push_back(language.IdRef);
    return codes;
}

class LanguagesAvailableTest : public LanguagesTest {
protected:
    void SetUp() override { ASSERT_TRUE(languages.LoadLanguageFile(Fixture("languages.xml"))); }
};

// Display names sort byte-wise: the raw leading blank of " Deutsch@" first, upper case before lower
// case, and the two "Português" in file order although their codes sort the other way. The VALUE
// nested in a group counts; the one in the list the lookup would use (XX) does not.
TEST_F(LanguagesAvailableTest, SortedByDisplayNameWithoutReference) {
    EXPECT_TRUE(languages.LoadAvailableLanguages(false));
    EXPECT_EQ(Codes(languages.AvailableLanguages()),
              (std::vector<std::string>{"DE", "EN", "IT", "PT", "BR", "ZU", "LC"}));
    EXPECT_EQ(languages.AvailableLanguages().front().Desc, " Deutsch@");
    EXPECT_EQ(languages.GetTranslationForLanguage("XX", "IDS_COMMON_01"), "Hidden");
}

TEST_F(LanguagesAvailableTest, ReferenceSortsLikeTheOthersWhenIncluded) {
    EXPECT_TRUE(languages.LoadAvailableLanguages(true));
    EXPECT_EQ(Codes(languages.AvailableLanguages()),
              (std::vector<std::string>{"DE", "EN", "IT", "PT", "BR", "REF", "ZU", "LC"}));

    // Each call starts from an empty list.
    EXPECT_TRUE(languages.LoadAvailableLanguages(false));
    EXPECT_EQ(languages.IndexOfLanguageId("REF"), -1);
    EXPECT_EQ(languages.AvailableLanguages().size(), 7u);
}

TEST_F(LanguagesAvailableTest, IndexOfIdAndDescription) {
    ASSERT_TRUE(languages.LoadAvailableLanguages(false));
    struct Case {
        const char* code;
        const char* desc;
        int expected;
    };
    const Case cases[] = {
        {"DE", " Deutsch@", 0}, {"EN", "English", 1},  {"PT", "Português", 3}, // first of equal names
        {"LC", "english", 6},   {"en", "ENGLISH", -1}, {"REF", "Reference", -1}, {"", "Deutsch", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(languages.IndexOfLanguageId(c.code), c.expected);
        EXPECT_EQ(languages.IndexOfLanguageDesc(c.desc), c.expected);
    }
}

TEST_F(LanguagesTest, NoLanguagesToOffer) {
    struct Case {
        const char* file;
        bool includeRef;
        bool expected;
    };
    const Case cases[] = {
        {"only_reference.xml", false, false},
        {"only_reference.xml", true, true},
        {"names_not_direct.xml", true, false}, // the names must be in a direct LST_VALUES
        {"lookup.xml", true, false},           // no IDS_COMMON_01 at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.includeRef ? " with REF" : " without REF"));
        ASSERT_TRUE(languages.LoadLanguageFile(Fixture(c.file)));
        EXPECT_EQ(languages.LoadAvailableLanguages(c.includeRef), c.expected);
        EXPECT_EQ(languages.AvailableLanguages().empty(), !c.expected);
    }

    // A list filled before the document went away is emptied by the next call.
    ASSERT_TRUE(languages.LoadLanguageFile(Fixture("languages.xml")));
    ASSERT_TRUE(languages.LoadAvailableLanguages(false));
    languages.FreeLanguageFile();
    EXPECT_FALSE(languages.LoadAvailableLanguages(false));
    EXPECT_TRUE(languages.AvailableLanguages().empty());
}

} // namespace
} // namespace kvx
