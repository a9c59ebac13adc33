/*
 * Google Test cases for the platform layer: the version stamp read out of a binary file, folder
 * helpers that end in a separator, the module file found from an address, and formats taken from
 * the system locale. The stamp tests read this test binary's own bytes and write altered copies
 * into temporary folders. The folder and locale tests set XDG_DATA_HOME and LC_ALL with setenv,
 * which stays in effect for any test that runs after them in this process.
 */
#include "platform/Folders.h"
#include "platform/LocaleSettings.h"
#include "platform/VersionStamp.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

using namespace kvx;

namespace {

// The version the build gave, which both this binary's stamp and the stamped tool must carry.
const TFileVersion kBuiltVersion{KVX_VERSION_MAJOR, KVX_VERSION_MINOR, KVX_VERSION_RELEASE,
                                 KVX_VERSION_BUILD};

// Reads the whole file as bytes, and a file that cannot be opened gives an empty vector.
std::vector<char> ReadAll(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const std::string& file, const std::vector<char>& bytes) {
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The 28 bytes of this binary's own stamp, found with the version the build gave it.
std::vector<char> OwnStampBytes() {
    const std::vector<char> self = ReadAll(ModuleFileName(nullptr));
    const char head[] = {0x7f, 'K', 'V', 'X', '-', 'S', 'T', 'A', 'M', 'P', '-', 'V', '1'};
    // Looks for the stamp's header bytes in this binary, then keeps the 28 bytes that start there.
    const auto it = std::search(self.begin(), self.end(), std::begin(head), std::end(head));
    EXPECT_NE(it, self.end());
    return std::vector<char>(it, it + 28);
}

} // namespace

TEST(VersionStamp, ReadFromTheBinaryWithoutLoadingIt) {
    TFileVersion version;
    ASSERT_TRUE(ReadVersionStamp(ModuleFileName(nullptr), version));
    EXPECT_EQ(version, kBuiltVersion);
    EXPECT_EQ(VersionText(TFileVersion{1, 2, 3, 4}), "1.2.3.4");

    TFileVersion tool;
    ASSERT_TRUE(ReadVersionStamp(KVX_STAMPED_TOOL, tool));
    EXPECT_EQ(tool, kBuiltVersion);
}

TEST(VersionStamp, FoundAcrossReadChunksAndRejectedWhenDamaged) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString() + "/";
    const std::vector<char> stamp = OwnStampBytes();

    // A stamp that straddles the reader's 1 MiB chunks.
    std::vector<char> straddling((1 << 20) - 10, 'x');
    straddling.insert(straddling.end(), stamp.begin(), stamp.end());
    WriteAll(folder + "straddling.bin", straddling);
    TFileVersion version;
    EXPECT_TRUE(ReadVersionStamp(folder + "straddling.bin", version));
    EXPECT_EQ(version, kBuiltVersion);

    // A damaged check value, a cut-off stamp, no stamp at all, a missing file.
    std::vector<char> damaged = stamp;
    // Flipping one bit of byte 25 breaks the check value while leaving the header intact.
    damaged[25] ^= 0x01;
    WriteAll(folder + "damaged.bin", damaged);
    WriteAll(folder + "cut.bin", std::vector<char>(stamp.begin(), stamp.begin() + 20));
    WriteAll(folder + "plain.bin", std::vector<char>(4096, 'K'));
    WriteAll(folder + "empty.bin", {});
    for (const char* name : {"damaged.bin", "cut.bin", "plain.bin", "empty.bin", "missing.bin"}) {
        TFileVersion untouched{9, 9, 9, 9};
        EXPECT_FALSE(ReadVersionStamp(folder + name, untouched)) << name;
        EXPECT_EQ(untouched, (TFileVersion{9, 9, 9, 9})) << name;
    }

    // A false start just before the real stamp does not hide it.
    std::vector<char> twice = damaged;
    twice.insert(twice.end(), stamp.begin(), stamp.end());
    WriteAll(folder + "twice.bin", twice);
    EXPECT_TRUE(ReadVersionStamp(folder + "twice.bin", version));
}

TEST(Folders, EndWithASeparatorAndFollowTheUsersDataFolder) {
    QTemporaryDir home;
    const std::string data = home.path().toStdString() + "/data";
    // The last argument 1 overwrites any existing value, so the folders below follow this
    // temporary home.
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    EXPECT_EQ(LocalAppDataFolder(), data + "/");
    EXPECT_EQ(SettingsFolder(), data + "/Arvenor/Korvexa/");
    for (const std::string& folder : {DocumentsFolder(), PicturesFolder(), TempFolder(), ProgramFolder()}) {
        ASSERT_FALSE(folder.empty());
        EXPECT_EQ(folder.back(), '/') << folder;
    }
    EXPECT_EQ(WithTrailingSeparator("/a/b"), "/a/b/");
    EXPECT_EQ(WithTrailingSeparator("/a/b/"), "/a/b/");
    // An empty path stays empty instead of becoming a lone separator.
    EXPECT_EQ(WithTrailingSeparator(""), "");
}

TEST(Folders, FirstExistingFolderSkipsMissingOnesAndEndsAtHome) {
    QTemporaryDir existing;
    const std::string there = existing.path().toStdString();
    // The missing first folder is skipped, and the existing one comes back with a separator added.
    EXPECT_EQ(FirstExistingFolder({"/nowhere/pictures/", there}), there + "/");
    // An empty entry, a missing folder and a path never created inside the temporary folder are
    // all skipped, so the result is the home folder.
    EXPECT_EQ(FirstExistingFolder({"", "/nowhere/", existing.filePath("file").toStdString()}), HomeFolder());
    EXPECT_EQ(HomeFolder(), QDir::homePath().toStdString() + "/");
}

TEST(Folders, ModuleFolderOfAnAddressIsItsBinarysFolder) {
    const std::string self = ModuleFileName(nullptr);
    // The address of a function in this binary must resolve to the same file as a null address
    // does.
    const std::string viaAddress = ModuleFileName(reinterpret_cast<const void*>(&ReadAll));
    EXPECT_EQ(viaAddress, self);
    // The folder is the file path cut after its last '/', keeping that separator.
    EXPECT_EQ(ModuleFolder(reinterpret_cast<const void*>(&ReadAll)), self.substr(0, self.rfind('/') + 1));
}

TEST(LocaleSettings, TakenFromTheSystemLocale) {
    // Italian formats use a comma for decimals, a dot for thousands and a short date containing
    // "dd".
    setenv("LC_ALL", "it_IT.UTF-8", 1);
    const TFormatSettings italian = FormatSettingsFromSystemLocale();
    EXPECT_EQ(italian.DecimalSeparator, ",");
    EXPECT_EQ(italian.ThousandSeparator, ".");
    EXPECT_NE(italian.ShortDateFormat.find("dd"), std::string::npos);
}
