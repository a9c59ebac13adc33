// The folders update checks download into: a new owner-only folder per check inside a base folder of the
// user's own, never one that another user made or may change, and the start-up clean-up that removes
// only the check folders of this user that no running launcher uses.

#include "UpdateTestSupport.h"

#include "update/UpdateFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <vector>

using namespace kvx;
using namespace kvx::test;

namespace {

// A user the tests can hand a folder to; only the system administrator can.
constexpr uid_t OtherUser = 65534;

mode_t Mode(const QString& path) {
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
}

class UpdateFoldersTest : public ::testing::Test {
protected:
    QString Path(const QString& relative) const { return m_dir.filePath(relative); }
    QString Base() const { return Path(QStringLiteral("cache/Arvenor/Korvexa/Updates")); }

    QTemporaryDir m_dir;
};

TEST_F(UpdateFoldersTest, EveryCheckGetsANewOwnerOnlyFolderInsideAnOwnerOnlyBase) {
    QString error;
    const std::unique_ptr<TUpdateRunFolder> first = TUpdateRunFolder::Create(Base(), error);
    ASSERT_TRUE(first) << error.toStdString();
    const std::unique_ptr<TUpdateRunFolder> second = TUpdateRunFolder::Create(Base(), error);
    ASSERT_TRUE(second) << error.toStdString();

    EXPECT_NE(first->Path(), second->Path());
    for (const TUpdateRunFolder* folder : {first.get(), second.get()}) {
        EXPECT_TRUE(folder->Path().startsWith(Base() + u'/')) << folder->Path().toStdString();
        EXPECT_TRUE(folder->Path().endsWith(u'/'));
        EXPECT_EQ(Mode(folder->Path()), mode_t(0700));
        EXPECT_TRUE(QDir(folder->Path()).isEmpty());
    }
    // Every level the base needed was made for this user alone.
    for (const char* level : {"cache/Arvenor", "cache/Arvenor/Korvexa", "cache/Arvenor/Korvexa/Updates"}) {
        EXPECT_EQ(Mode(Path(level)), mode_t(0700)) << level;
    }
    WriteBytes(first->Path() + "Data/Data.kv4.Z", "downloaded");
    EXPECT_TRUE(first->Remove());
    EXPECT_FALSE(QFileInfo::exists(first->Path()));
    EXPECT_TRUE(QFileInfo::exists(second->Path()));
}

TEST_F(UpdateFoldersTest, OwnBaseOpenToOthersIsClosedFirst) {
    ASSERT_TRUE(QDir().mkpath(Base()));
    ASSERT_EQ(::chmod(QFile::encodeName(Base()).constData(), 0777), 0);
    QString error;
    const std::unique_ptr<TUpdateRunFolder> folder = TUpdateRunFolder::Create(Base(), error);
    ASSERT_TRUE(folder) << error.toStdString();
    EXPECT_EQ(Mode(Base()), mode_t(0700));
}

TEST_F(UpdateFoldersTest, BaseThatIsNotThisUsersOwnIsNeverUsed) {
    struct TCase {
        const char* Name;
        bool NeedsAdministrator;
        std::function<void(const QString& base, const QString& elsewhere)> Prepare;
    };
    const std::vector<TCase> cases = {
        {"a link to a folder elsewhere", false,
         [](const QString& base, const QString& elsewhere) {
             QDir().mkpath(QFileInfo(base).path());
             QFile::link(elsewhere, base);
         }},
        {"a file", false,
         [](const QString& base, const QString&) {
             WriteBytes(base, "not a folder");
         }},
        {"below a folder anybody may change", false,
         [](const QString& base, const QString&) {
             QDir().mkpath(base);
             ::chmod(QFile::encodeName(QFileInfo(base).path()).constData(), 0777);
         }},
        // Made in advance by another user, open to all: the case of the shared temporary folder.
        {"another user's, open to all", true,
         [](const QString& base, const QString&) {
             QDir().mkpath(base);
             ::chmod(QFile::encodeName(base).constData(), 0777);
             [[maybe_unused]] const int changed =
                 ::chown(QFile::encodeName(base).constData(), OtherUser, OtherUser);
         }},
    };
    for (const TCase& testCase : cases) {
        SCOPED_TRACE(testCase.Name);
        if (testCase.NeedsAdministrator && ::geteuid() != 0) {
            continue; // only the administrator can hand a folder to another user
        }
        QTemporaryDir root;
        const QString base = root.filePath(QStringLiteral("cache/Updates"));
        const QString elsewhere = root.filePath(QStringLiteral("elsewhere"));
        ASSERT_TRUE(QDir().mkpath(elsewhere));
        testCase.Prepare(base, elsewhere);
        QString error;
        EXPECT_FALSE(TUpdateRunFolder::Create(base, error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(QDir(elsewhere).isEmpty());
        if (QFileInfo(base).isDir() && !QFileInfo(base).isSymLink()) {
            EXPECT_TRUE(QDir(base).isEmpty());
        }
    }
}

TEST_F(UpdateFoldersTest, StartUpCleanUpRemovesOnlyThisUsersUnusedCheckFolders) {
    QString error;
    // A check of an earlier run, and one still running in another launcher.
    std::unique_ptr<TUpdateRunFolder> earlier = TUpdateRunFolder::Create(Base(), error);
    ASSERT_TRUE(earlier) << error.toStdString();
    const QString earlierPath = earlier->Path();
    WriteBytes(earlierPath + "Data/Data.kv4", "left over");
    earlier.reset();
    const std::unique_ptr<TUpdateRunFolder> running = TUpdateRunFolder::Create(Base(), error);
    ASSERT_TRUE(running) << error.toStdString();
    WriteBytes(running->Path() + "Data/Data.kv4.Z", "being downloaded");

    // What is not a check folder of this program's stays, and a link is not followed.
    const QString outside = Path(QStringLiteral("outside"));
    WriteBytes(outside + "/precious.txt", "keep");
    ASSERT_TRUE(QFile::link(outside, Base() + "/Mirelta-linkedfolder"));
    WriteBytes(Base() + "/notes/readme.txt", "not ours");
    WriteBytes(Base() + "/Mirelta-abcdefabcdef", "a file, not a folder");

    EXPECT_EQ(RemoveLeftoverUpdateFolders(Base()), 1);
    EXPECT_FALSE(QFileInfo::exists(earlierPath));
    EXPECT_FALSE(QFileInfo::exists(earlierPath.chopped(1) + ".lock"));
    EXPECT_EQ(ReadBytes(running->Path() + "Data/Data.kv4.Z"), "being downloaded");
    EXPECT_EQ(ReadBytes(outside + "/precious.txt"), "keep");
    EXPECT_TRUE(QFileInfo(Base() + "/Mirelta-linkedfolder").isSymLink());
    EXPECT_TRUE(QFileInfo::exists(Base() + "/notes/readme.txt"));
    EXPECT_TRUE(QFileInfo::exists(Base() + "/Mirelta-abcdefabcdef"));

    if (::geteuid() == 0) {
        // Another user's check folder in the base is theirs to remove.
        const QString theirs = Base() + "/Mirelta-0123456789ab";
        WriteBytes(theirs + "/Data/Data.kv4", "theirs");
        ASSERT_EQ(::chown(QFile::encodeName(theirs).constData(), OtherUser, OtherUser), 0);
        EXPECT_EQ(RemoveLeftoverUpdateFolders(Base()), 0);
        EXPECT_EQ(ReadBytes(theirs + "/Data/Data.kv4"), "theirs");
    }
}

} // namespace
