#include "ini/OfferSettingsFile.h"
#include "ini/IniFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

using namespace kvx;

namespace {

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

// A hand-edited counter reads as itself only when it is a whole number the numbering can go on from.
TEST(OfferSettingsFile, CounterAndTextsAsRead) {
    struct Case {
        const char* text;
        std::int64_t counter;
    };
    const Case cases[] = {
        {"42", 42},
        {" 7 ", 7},
        {"999999999", 999'999'999},
        {"1000000000", 1},
        {"0", 1},
        {"-3", 1},
        {"4.5", 1},
        {"12abc", 1},
        {"", 1},
        {"99999999999999999999", 1},
    };
    for (const Case& c : cases) {
        TIniFile ini;
        ASSERT_TRUE(ini.LoadFromText(std::string("[offer]\r\nnextnumber=") + c.text + "\r\n"));
        EXPECT_EQ(ReadOfferSettings(ini).NextNumber, c.counter) << "'" << c.text << "'";
    }

    // Texts are trimmed and cut at the limit without splitting a character ("é" is two bytes).
    TIniFile ini;
    std::string accented = "a";
    for (int i = 0; i < 150; ++i)
        accented += "\xC3\xA9";
    ASSERT_TRUE(ini.LoadFromText("[Offer]\r\nNumberPrefix= KX-{yyyy}- \r\nEngineer=" + accented +
                                 "\r\nCompany=Volta Srl\r\n"));
    const TOfferSettings read = ReadOfferSettings(ini);
    EXPECT_EQ(read.NumberPrefix, "KX-{yyyy}-");
    EXPECT_EQ(read.Company, "Volta Srl");
    EXPECT_EQ(read.Contact, "");
    EXPECT_EQ(read.Engineer.size(), kMaxOfferSettingLength - 1);
    EXPECT_EQ(read.Engineer, accented.substr(0, kMaxOfferSettingLength - 1));
}

// The setup dialog writes the texts and leaves the counter alone; saving an offer moves the counter on from
// what the file holds, keeping every other line.
TEST(OfferSettingsFile, WritesTextsAndAdvancesTheFileCounter) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("kvx-offer-" + std::to_string(::getpid()) + ".ini");
    {
        std::ofstream out(file, std::ios::binary);
        out << "; mine\r\n[Misc]\r\niOemId=0\r\n[Offer]\r\nNextNumber=41\r\n";
    }
    TIniFile ini;
    ASSERT_TRUE(ini.Load(file.string()));
    TOfferSettings offer;
    offer.NumberPrefix = "KX-\n{yyyy}-";
    offer.NextNumber = 5; // stale: must not reach the file
    offer.Engineer = "Ada Rossi";
    offer.Contact = "ada@example.com";
    WriteOfferSettings(ini, offer);
    ASSERT_TRUE(ini.Save(file.string()));

    EXPECT_EQ(AdvanceOfferCounterInFile(file.string()), 42);
    const TOfferSettings read = ReadOfferSettingsFile(file.string());
    EXPECT_EQ(read.NextNumber, 42);
    EXPECT_EQ(read.NumberPrefix, "KX- {yyyy}-");
    EXPECT_EQ(read.Engineer, "Ada Rossi");
    EXPECT_EQ(read.Contact, "ada@example.com");
    const std::string text = ReadAll(file);
    EXPECT_NE(text.find("; mine\r\n"), std::string::npos);
    EXPECT_NE(text.find("iOemId=0"), std::string::npos);

    std::filesystem::remove(file);
    EXPECT_EQ(AdvanceOfferCounterInFile(file.string()), 0); // never creates the file
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(ReadOfferSettingsFile(file.string()), TOfferSettings{});
}
