/*
 * Tests the recent-offers list at three levels. WithRecentOffer and WithoutRecentOffer work on an
 * in-memory list. ReadRecentOffers filters the entries of an ini. AddRecentOffer and
 * RemoveRecentOffer rewrite a settings file on disk. The file-based tests share a fixture that
 * makes its own temporary folder for each test and removes it afterwards; Settings() names the ini
 * file in it, which a test writes itself when it needs one.
 */
#include "ini/RecentOffersFile.h"
#include "ini/IniFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

using namespace kvx;

namespace {

using TList = std::vector<std::string>;

// The file is read in binary so that CR LF line ends are compared exactly as written.
std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Truncating makes each call replace the whole content, so a test can start again from a new text.
void WriteAll(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// Numbered(1, 8) gives the eight paths /offers/o1.kvxoffer to /offers/o8.kvxoffer, in that order.
TList Numbered(int first, int last) {
    TList files;
    for (int i = first; i <= last; ++i)
        files.push_back("/offers/o" + std::to_string(i) + ".kvxoffer");
    return files;
}

class RecentOffersFile : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("kvx-recent-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    std::string Settings() const { return (folder_ / "Mirelta.ini").string(); }

    std::filesystem::path folder_;
};

} // namespace

// Adding puts the file first and keeps eight; removing takes every entry of it; a file that can be no
// entry leaves the list as it was.
TEST(RecentOffersList, AddAndRemove) {
    struct Case {
        const char* what;
        TList before;
        bool add;
        std::string file;
        TList after;
    };
    const TList eight = Numbered(1, 8);
    TList newFirst = Numbered(1, 7);
    // This is the expected list after a ninth add: the new path first, o1 to o7 after it, and o8
    // dropped.
    newFirst.insert(newFirst.begin(), "/offers/new.kvxoffer");
    // A path is compared in its lexical plain form: "/x/./y/../a" adds as "/x/a", and removing
    // "/x//a" takes "/x/a". A relative, empty, multi-line or too-long path leaves the list
    // unchanged. Paths without the .kvxoffer ending are accepted.
    const Case cases[] = {
        {"into an empty list", {}, true, "/offers/a.kvxoffer", {"/offers/a.kvxoffer"}},
        {"before the others", {"/b.kvxoffer"}, true, "/a.kvxoffer", {"/a.kvxoffer", "/b.kvxoffer"}},
        {"again moves it first", {"/a", "/b", "/c"}, true, "/c", {"/c", "/a", "/b"}},
        {"the ninth drops the oldest", eight, true, "/offers/new.kvxoffer", newFirst},
        {"in its plain form", {"/x/a.kvxoffer"}, true, "/x/./y/../a.kvxoffer", {"/x/a.kvxoffer"}},
        {"relative", {"/a"}, true, "offers/a.kvxoffer", {"/a"}},
        {"empty", {"/a"}, true, "", {"/a"}},
        {"with a line break", {"/a"}, true, "/a\n[Misc]", {"/a"}},
        {"longer than any path", {"/a"}, true, "/" + std::string(kMaxRecentOfferPathLength, 'x'), {"/a"}},
        {"removed", {"/a", "/b", "/c"}, false, "/b", {"/a", "/c"}},
        {"removed in another form", {"/x/a"}, false, "/x//a", {}},
        {"removing what is not there", {"/a"}, false, "/b", {"/a"}},
    };
    for (const Case& c : cases) {
        const TList after = c.add ? WithRecentOffer(c.before, c.file) : WithoutRecentOffer(c.before, c.file);
        EXPECT_EQ(after, c.after) << c.what;
    }
}

// What a hand-edited or damaged file holds: only absolute paths of clean UTF-8 are listed, each once, in
// key order, and never more than eight.
TEST(RecentOffersList, HostileEntriesAreSkipped) {
    struct Case {
        const char* what;
        std::string value;
        bool listed;
    };
    // Each value is placed as File1 ahead of a valid File2, so a refused entry still leaves the
    // later one listed.
    const Case cases[] = {
        {"absolute", "/home/ada/Offers/KX-2026-7.kvxoffer", true},
        {"accented", "/home/ada/Offerte/Società \xC3\xA9t\xC3\xA9.kvxoffer", true},
        {"relative", "Offers/a.kvxoffer", false},
        {"control character", "/home/ada/a\x01.kvxoffer", false},
        {"DEL", "/home/ada/a\x7F.kvxoffer", false},
        {"C1 control", "/home/ada/a\xC2\x85.kvxoffer", false},
        {"not UTF-8", "/home/ada/\xE9t\xE9.kvxoffer", false},
        {"overlong slash",
         "/home/\xC0\xAF"
         "etc/passwd",
         false},
        {"surrogate", "/home/\xED\xA0\x80.kvxoffer", false},
        {"cut character", "/home/ada/\xC3", false},
        {"huge", "/" + std::string(100'000, 'a'), false},
    };
    for (const Case& c : cases) {
        TIniFile ini;
        ASSERT_TRUE(ini.LoadFromText("[RecentOffers]\r\nFile1=" + c.value + "\r\nFile2=/ok.kvxoffer\r\n"));
        const TList expected = c.listed ? TList{c.value, "/ok.kvxoffer"} : TList{"/ok.kvxoffer"};
        EXPECT_EQ(ReadRecentOffers(ini), expected) << c.what;
    }

    TIniFile ini;
    // Only File1 to File8 count, in key order and with any letter case. The first File1 wins.
    // File2 repeats /a, and File4 names /c in another form, so neither is listed a second time.
    ASSERT_TRUE(ini.LoadFromText("[recentoffers]\nfile3=/c\nFILE1=/a\nFile2=/a\nFile9=/i\nFile0=/z\n"
                                 "File1=/second-a\nFile4=/x/../c\n"));
    EXPECT_EQ(ReadRecentOffers(ini), (TList{"/a", "/c"}));
}

// The list goes into the settings file without disturbing anything else in it, and comes back as written.
TEST_F(RecentOffersFile, WritesItsSectionOnly) {
    // The section holds a comment, a File key out of range and a key of another name. After the
    // add, the comment and Note stay in place, and all File keys, including File12, are dropped
    // and written again from File1 after them.
    const std::string others =
        "; the user's own\r\n[Updates]\r\nbAutoCheck=0\r\n[RecentOffers]\r\n"
        "; kept\r\nFile1=/old.kvxoffer\r\nFile12=/junk\r\nNote=mine\r\n[Misc]\r\niOemId=0\r\n";
    WriteAll(Settings(), others);
    ASSERT_TRUE(AddRecentOffer(Settings(), "/home/ada/b.kvxoffer"));
    EXPECT_EQ(ReadAll(Settings()),
              "; the user's own\r\n[Updates]\r\nbAutoCheck=0\r\n[RecentOffers]\r\n; kept\r\n"
              "Note=mine\r\nFile1=/home/ada/b.kvxoffer\r\nFile2=/old.kvxoffer\r\n"
              "[Misc]\r\niOemId=0\r\n");
    EXPECT_EQ(ReadRecentOffers(Settings()), (TList{"/home/ada/b.kvxoffer", "/old.kvxoffer"}));

    // Removing every entry keeps the section header, its comment and Note.
    ASSERT_TRUE(RemoveRecentOffer(Settings(), "/old.kvxoffer"));
    ASSERT_TRUE(RemoveRecentOffer(Settings(), "/home/ada/b.kvxoffer"));
    EXPECT_EQ(ReadRecentOffers(Settings()), TList{});
    EXPECT_EQ(ReadAll(Settings()),
              "; the user's own\r\n[Updates]\r\nbAutoCheck=0\r\n[RecentOffers]\r\n; kept\r\n"
              "Note=mine\r\n[Misc]\r\niOemId=0\r\n");

    // A file without the section gets it.
    WriteAll(Settings(), "[Misc]\niOemId=0\n");
    // Ten adds keep only the last eight, newest first, so o10 to o3 remain and no File9 key is
    // ever written.
    for (const std::string& file : Numbered(1, 10))
        ASSERT_TRUE(AddRecentOffer(Settings(), file));
    TList newestFirst = Numbered(3, 10);
    std::reverse(newestFirst.begin(), newestFirst.end());
    EXPECT_EQ(ReadRecentOffers(Settings()), newestFirst);
    EXPECT_EQ(ReadAll(Settings()).find("File9"), std::string::npos);
}

// The settings file is never created, and a refused entry writes nothing.
TEST_F(RecentOffersFile, NoFileNoList) {
    // With no settings file, both calls report failure and neither creates the file.
    EXPECT_FALSE(AddRecentOffer(Settings(), "/a.kvxoffer"));
    EXPECT_FALSE(RemoveRecentOffer(Settings(), "/a.kvxoffer"));
    EXPECT_FALSE(std::filesystem::exists(Settings()));
    EXPECT_EQ(ReadRecentOffers(Settings()), TList{});

    WriteAll(Settings(), "[Misc]\niOemId=0\n");
    // A relative path is refused before any write, so the file keeps its exact bytes, LF ends
    // included, and gains no section.
    EXPECT_FALSE(AddRecentOffer(Settings(), "relative.kvxoffer"));
    EXPECT_EQ(ReadAll(Settings()), "[Misc]\niOemId=0\n");
}
