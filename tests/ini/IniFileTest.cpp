#include "ini/IniFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

using namespace kvx;

TEST(IniFile, ReadsSectionsAndKeysWithoutLetterCase) {
    TIniFile ini;
    ASSERT_TRUE(
        ini.LoadFromText("; settings\r\n[Updates]\r\nbAutoCheck=0\r\n[language]\r\n ILANGID = ita \r\n"
                         "[Misc]\r\niOemId=abc\r\nbDebugMode=2\r\n"));
    EXPECT_EQ(ini.GetString("LANGUAGE", "iLangId", "REF"), "ita");
    EXPECT_FALSE(ini.GetBool("Updates", "bAutoCheck", true));
    EXPECT_TRUE(ini.GetBool("Misc", "bDebugMode", false)); // any non-zero integer
    EXPECT_EQ(ini.GetInteger("Misc", "iOemId", -1), -1);   // not an integer: absent
    EXPECT_TRUE(ini.GetBool("Misc", "iOemId", true));
    EXPECT_EQ(ini.GetString("Catalogue", "sCode", "-1"), "-1");
    EXPECT_FALSE(ini.Get("Updates", "iLangId")); // keys belong to their section
}

TEST(IniFile, WritingBackKeepsEverythingElse) {
    TIniFile ini;
    ini.LoadFromText("; keep me\r\n[Language]\r\niLangId=ENG\r\nunknown=1\r\n\r\n[Other]\r\nx=y\r\n");
    ini.Set("language", "ILANGID", "ITA");
    ini.Set("Language", "sNew", "v");
    ini.Set("Catalogue", "sCode", "380");
    EXPECT_EQ(ini.ToText(),
              "; keep me\r\n[Language]\r\niLangId=ITA\r\nunknown=1\r\nsNew=v\r\n\r\n[Other]\r\nx=y\r\n"
              "[Catalogue]\r\nsCode=380\r\n");

    const std::filesystem::path file = std::filesystem::temp_directory_path() / "kvx-ini-test.ini";
    ASSERT_TRUE(ini.Save(file.string()));
    TIniFile again;
    ASSERT_TRUE(again.Load(file.string()));
    EXPECT_EQ(again.ToText(), ini.ToText());
    std::filesystem::remove(file);
    EXPECT_FALSE(again.Load(file.string()));
}

// Written back and read again, a file keeps its line ends. Carriage returns at the very end are no text of
// the last line: kept, they would make a CR LF when the line is written back with its line end, and the
// next read would take the whole file for one with CR LF line ends.
TEST(IniFile, WritesBackTheLineEndsItRead) {
    struct Case {
        const char* text;
        const char* written;
    };
    const Case cases[] = {
        {"a=1\n[S]\nb=2", "a=1\n[S]\nb=2\n"},
        {"a=1\n[S]\nb=2\r\r", "a=1\n[S]\nb=2\n"},
        {"\n\r\r", "\n\n"},
        {"a=1\r\n[S]\r\nb=2\r\r\n", "a=1\r\n[S]\r\nb=2\r\r\n"},
        {"a=1\rb=2\n", "a=1\rb=2\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TIniFile ini;
        ini.LoadFromText(c.text);
        EXPECT_EQ(ini.ToText(), c.written);
        TIniFile again;
        again.LoadFromText(ini.ToText());
        EXPECT_EQ(again.ToText(), c.written);
    }
}

// A settings file is small: one far beyond that, a folder or a link to an endless device is refused
// with the reason, promptly and without reading it.
TEST(IniFile, RefusesFilesThatAreNoSettingsFile) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kvx-ini-limits-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto writeKeys = [&](const char* name, std::size_t size) {
        std::string text = "[Language]\r\niLangId=ITA\r\n";
        text.resize(size, ';'); // the rest one long comment line
        std::ofstream(folder / name, std::ios::binary) << text;
        return (folder / name).string();
    };
    std::filesystem::create_symlink("/dev/zero", folder / "zero.ini");
    std::filesystem::create_directories(folder / "folder.ini");

    struct Case {
        std::string file;
        bool loads;
        std::string reason;
    };
    const Case cases[] = {
        {writeKeys("limit.ini", kMaxSettingsFileSize), true, ""},
        {writeKeys("over.ini", kMaxSettingsFileSize + 1), false, "it is larger than 1 MB"},
        {(folder / "zero.ini").string(), false, "it is not a regular file"},
        {(folder / "folder.ini").string(), false, "it is a folder"},
        {(folder / "missing.ini").string(), false, "it does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TIniFile ini;
        ini.LoadFromText("[Language]\r\niLangId=ENG\r\n");
        EXPECT_EQ(ini.Load(c.file), c.loads);
        EXPECT_EQ(ini.LoadError(), c.reason);
        // A refused file leaves what was there.
        EXPECT_EQ(ini.GetString("Language", "iLangId", ""), c.loads ? "ITA" : "ENG");
    }
    std::filesystem::remove_all(folder);
}
