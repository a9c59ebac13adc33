// Reading files from outside and choosing where outputs may go: only regular files are read, promptly and
// within a limit; an output never replaces a folder, a device or a pipe.

#include "base/FileAccess.h"
#include "base/BoundedFile.h"

#include "SpecialFiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>

using namespace kvx;
using namespace kvx::test;

namespace {

namespace fs = std::filesystem;

// Each test gets a fresh temp folder whose name carries a random number, so repeated runs do not
// collide. The folder holds one of each kind of entry the file routines must tell apart: a regular
// file, a folder, a pipe, two devices, links to some of these and a link to nothing.
class FileAccessTest : public testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("kvx-file-access-" + std::to_string(std::random_device{}()));
        fs::create_directories(folder_ / "folder");
        std::ofstream(folder_ / "small", std::ios::binary) << "twelve bytes";
        // Links point to the file, the pipe and a device, so every check has to judge what a link
        // leads to rather than the link itself; the target of "dangling" is never created.
        fs::create_symlink(folder_ / "small", folder_ / "link-to-small");
        ASSERT_TRUE(MakeFifo(folder_ / "fifo"));
        fs::create_symlink(folder_ / "fifo", folder_ / "link-to-fifo");
        ASSERT_TRUE(MakeDevice(folder_ / "null", TDevice::Null));
        ASSERT_TRUE(MakeDevice(folder_ / "zero", TDevice::Zero));
        fs::create_symlink(folder_ / "zero", folder_ / "link-to-zero");
        fs::create_symlink(folder_ / "gone", folder_ / "dangling");
    }
    // remove_all removes links without following them, so the devices and the pipe go with the
    // folder.
    void TearDown() override { fs::remove_all(folder_); }

    fs::path folder_;
};

TEST_F(FileAccessTest, ReadsRegularFilesWithinTheLimitAndRefusesEverythingElseUnread) {
    struct Case {
        const char* name;
        std::size_t limit;
        TFileReadStatus status;
        std::string bytes;
        std::string reason;
    };
    const Case cases[] = {
        {"small", 12, TFileReadStatus::Read, "twelve bytes", ""},
        {"link-to-small", 100, TFileReadStatus::Read, "twelve bytes", ""},
        // The start of a file over the limit is kept for callers that need no more.
        {"small", 11, TFileReadStatus::TooLarge, "twelve byte", "it is larger than 11 bytes"},
        {"missing", 100, TFileReadStatus::Missing, "", "it does not exist"},
        {"dangling", 100, TFileReadStatus::Missing, "", "it does not exist"},
        {"folder", 100, TFileReadStatus::Folder, "", "it is a folder"},
        {"fifo", 100, TFileReadStatus::NotRegular, "", "it is not a regular file"},
        {"link-to-fifo", 100, TFileReadStatus::NotRegular, "", "it is not a regular file"},
        {"null", 100, TFileReadStatus::NotRegular, "", "it is not a regular file"},
        {"link-to-zero", 100, TFileReadStatus::NotRegular, "", "it is not a regular file"},
    };
    // Fired() tells whether the pipe was opened, so after the loop it proves that every refusal,
    // including those behind links, came without opening the pipe.
    const TFifoWatchdog watchdog({folder_ / "fifo"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The buffer starts out non-empty, so each case also proves the routine overwrites it.
        // Refusals leave it empty, and the 12-byte file with limit 11 gives TooLarge with only its
        // first 11 bytes.
        std::string bytes = "left over";
        const TFileRead read = ReadBoundedFile(folder_ / c.name, c.limit, bytes);
        EXPECT_EQ(read.Status, c.status);
        EXPECT_EQ(read.Reason, c.reason);
        EXPECT_EQ(bytes, c.bytes);
    }
    EXPECT_FALSE(watchdog.Fired()) << "a pipe was opened for reading";
}

TEST_F(FileAccessTest, OutputsMayReplaceOnlyRegularFiles) {
    struct Case {
        const char* name;
        std::string refusal;
    };
    const Case cases[] = {
        {"small", ""},
        {"link-to-small", ""},
        {"missing", ""},
        {"dangling", ""},
        {"folder", "it is a folder"},
        {"fifo", "it is not a regular file"},
        {"link-to-fifo", "it is not a regular file"},
        {"null", "it is not a regular file"},
        {"link-to-zero", "it is not a regular file"},
    };
    // An empty refusal means the output may go ahead. Missing and dangling paths pass because
    // nothing would be replaced; folders, pipes and devices are refused, even behind a link.
    for (const Case& c : cases) {
        EXPECT_EQ(OutputRefusal(folder_ / c.name), c.refusal) << c.name;
    }
}

} // namespace
