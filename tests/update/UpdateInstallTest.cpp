/*
 * Covers the steps that turn downloaded update files into what the updater or the installer
 * receives. UnpackDataUpdates expands each downloaded archive in its own folder and keeps a plain
 * file as it arrived, UnpackProgramUpdate expands the program archive and names its first entry as
 * the installer, and ReadDatabaseVersion reads the version row of an unpacked product database.
 * Each download is bound to the digest DigestOf gives for the bytes written, so a case breaks the
 * binding only by overwriting Expected. Every failing case checks that nothing of the update is
 * left behind.
 */
#include "UpdateTestSupport.h"

#include "UpdateInstall.h"
#include "db/DatabasePassword.h"
#include "db/SqlDatabase.h"
#include "update/UpdateArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kvx;
using namespace kvx::test;

namespace {

class UpdateInstallTest : public ::testing::Test {
protected:
    // Temp is one level below the QTemporaryDir, so a case can check that this folder itself was
    // removed while m_dir survives for FilesBelow(m_dir.path()).
    QString Temp() const { return m_dir.filePath(QStringLiteral("Mirelta")); }
    QString InTemp(const QString& relative) const { return Temp() + u'/' + relative; }

    // A file as the downloader leaves it, bound to what it holds.
    TUpdateDownload Downloaded(const QString& relative, const QByteArray& bytes) const {
        WriteBytes(InTemp(relative), bytes);
        return {QStringLiteral("http://u.example/") + QFileInfo(relative).fileName(), InTemp(relative),
                DigestOf(bytes)};
    }

    QTemporaryDir m_dir;
};

TEST_F(UpdateInstallTest, DataUpdatesUnpackTheDownloadedArchivesInTheirFolders) {
    // Both ".Z" and ".z" archives are expanded, while Devices.kv4 is no archive and must come
    // through byte for byte.
    const TUpdateDownloads downloads = {
        Downloaded("Data/Products.Z", Entry("", "Products.kv4", "products")),
        Downloaded("Data/Devices.kv4", "devices as downloaded"),
        Downloaded("Catalogues/IT/IT.Z", Entry("", "IT.kv4", "catalogue") + Entry("", "IT.prc", "prices")),
        Downloaded("Catalogues/FR/FR.z", Entry("", "FR.kv4", "french catalogue")),
    };
    // Failure and failedUrl start with stale values, so a success has to reset them to ifNone and
    // an empty text.
    TInstallFailure failure = TInstallFailure::ifUnpacking;
    QString failedUrl = "stale";
    // 1 << 20 is the limit on what the update may bring, 1 MiB, far above the few bytes here.
    ASSERT_TRUE(UnpackDataUpdates(Temp(), downloads, 1 << 20, failure, failedUrl));
    EXPECT_EQ(failure, TInstallFailure::ifNone);
    EXPECT_TRUE(failedUrl.isEmpty());
    // No archive is in the listing: each one is removed once expanded, and only the unpacked
    // entries remain.
    EXPECT_EQ(FilesBelow(Temp()),
              QStringList({"Catalogues/FR/FR.kv4", "Catalogues/IT/IT.kv4", "Catalogues/IT/IT.prc",
                           "Data/Devices.kv4", "Data/Products.kv4"}));
    EXPECT_EQ(ReadBytes(InTemp("Data/Products.kv4")), "products");
    EXPECT_EQ(ReadBytes(InTemp("Data/Devices.kv4")), "devices as downloaded");
    EXPECT_EQ(ReadBytes(InTemp("Catalogues/IT/IT.prc")), "prices");
}

TEST_F(UpdateInstallTest, DataUpdatesWithNothingDownloadedSucceed) {
    QDir().mkpath(Temp());
    TInstallFailure failure = TInstallFailure::ifNone;
    QString failedUrl;
    // An empty download list is no failure.
    EXPECT_TRUE(UnpackDataUpdates(Temp(), {}, 1 << 20, failure, failedUrl));
}

// Whatever fails, nothing of the update is left for the updater: the whole temporary folder goes.
TEST_F(UpdateInstallTest, FailingDataUpdateDeletesTheWholeTemporaryFolder) {
    const QByteArray good = Entry("", "Products.kv4", "products");
    // The last case's limit of 7 bytes is below the 8 bytes that "products" unpacks to, so size
    // alone fails it.
    const struct {
        const char* Name;
        QByteArray Bytes;
        TFileDigest Bound; // empty: the bytes' own
        qint64 MaxTotalSize;
        TInstallFailure Failure;
    } cases[] = {
        {"truncated", good.left(good.size() - 3), {}, 1 << 20, TInstallFailure::ifUnpacking},
        {"escaping entry", Entry("..", "escaped.kv4", "x"), {}, 1 << 20, TInstallFailure::ifUnpacking},
        {"not the bound archive", Entry("", "Products.kv4", "older products"), DigestOf(good), 1 << 20,
         TInstallFailure::ifVerification},
        {"beyond what the update may bring", good, {}, 7, TInstallFailure::ifUnpacking},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.Name);
        // Devices.Z is valid and listed first, so its expanded output must also vanish when
        // Products.Z fails, and failedUrl names only the second download.
        TUpdateDownloads downloads = {Downloaded("Data/Devices.Z", Entry("", "Devices.kv4", "devices")),
                                      Downloaded("Data/Products.Z", testCase.Bytes)};
        // A default digest is not known, so only the "not the bound archive" case replaces the
        // binding with good's digest while serving other bytes.
        if (testCase.Bound.IsKnown()) {
            downloads[1].Expected = testCase.Bound;
        }
        TInstallFailure failure = TInstallFailure::ifNone;
        QString failedUrl;
        EXPECT_FALSE(UnpackDataUpdates(Temp(), downloads, testCase.MaxTotalSize, failure, failedUrl));
        EXPECT_EQ(failure, testCase.Failure);
        EXPECT_EQ(failedUrl, "http://u.example/Products.Z");
        EXPECT_FALSE(QFileInfo::exists(Temp()));
        EXPECT_EQ(FilesBelow(m_dir.path()), QStringList());
    }
}

// The first entry becomes the installer, given as an absolute path and made executable; the second
// entry keeps its subfolder.
TEST_F(UpdateInstallTest, ProgramUpdateUnpacksAndStartsFromTheFirstEntry) {
    const TUpdateDownload archive =
        Downloaded("Setup.Z", Entry("", "Setup.run", "#!/bin/sh\n") + Entry("docs", "readme.txt", "read me"));
    QString installer;
    TInstallFailure failure = TInstallFailure::ifUnpacking;
    ASSERT_TRUE(UnpackProgramUpdate(archive, installer, failure));
    EXPECT_EQ(failure, TInstallFailure::ifNone);
    EXPECT_EQ(installer, QDir(Temp()).absoluteFilePath("Setup.run"));
    EXPECT_TRUE(QFileInfo(installer).isExecutable());
    EXPECT_EQ(FilesBelow(Temp()), QStringList({"Setup.run", "docs/readme.txt"}));
}

TEST_F(UpdateInstallTest, FailedProgramUpdateStillDeletesTheArchive) {
    const QByteArray good = Entry("", "Setup.run", "installer");
    const struct {
        const char* Name;
        QByteArray Bytes;
        bool Bound;
        TInstallFailure Failure;
    } cases[] = {
        {"empty archive", QByteArray(), true, TInstallFailure::ifUnpacking},
        {"truncated", good.left(good.size() - 1), true, TInstallFailure::ifUnpacking},
        {"unsafe entry", Entry("", "../Setup.run", "installer"), true, TInstallFailure::ifUnpacking},
        {"not the bound archive", Entry("", "Setup.run", "another installer"), false,
         TInstallFailure::ifVerification},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.Name);
        // Bound means the download keeps the digest of its own bytes, so only unpacking can fail
        // it.
        TUpdateDownload archive = Downloaded("Setup.Z", testCase.Bytes);
        if (!testCase.Bound) {
            archive.Expected = DigestOf(good);
        }
        // The installer text starts filled, so a failure must clear it.
        QString installer = "left over";
        TInstallFailure failure = TInstallFailure::ifNone;
        EXPECT_FALSE(UnpackProgramUpdate(archive, installer, failure));
        EXPECT_EQ(failure, testCase.Failure);
        EXPECT_TRUE(installer.isEmpty());
        // Even the downloaded Setup.Z is gone, not only what was expanded from it.
        EXPECT_EQ(FilesBelow(m_dir.path()), QStringList());
    }
}

TEST_F(UpdateInstallTest, ReadsTheVersionOfAnUnpackedProductDatabase) {
    const QString database = InTemp("Data/Data.kv4");
    QDir().mkpath(InTemp("Data"));
    {
        // The database is written with the same password setting the reader is expected to use,
        // and the block ends db before it is read.
        SqlDatabase db;
        ASSERT_TRUE(db.OpenReadWrite(QFile::encodeName(database).toStdString(), DatabasePasswordSetting()));
        ASSERT_TRUE(
            db.Execute("CREATE TABLE Info (Major INTEGER, Minor INTEGER, Release INTEGER, Build INTEGER);"
                       "INSERT INTO Info VALUES (2027, 2, 3, 4)"));
    }
    TInfoVersion version{};
    ASSERT_TRUE(ReadDatabaseVersion(database, version));
    // The four columns of the Info row, Major, Minor, Release and Build, give "2027.2.3.4".
    EXPECT_EQ(InfoVersionText(version), "2027.2.3.4");
    // A file that is no database of ours, or none at all, has no version.
    WriteBytes(InTemp("Data/Catalogue.kv4"), "SQLite format 3, or so it says");
    // A file whose start merely looks like a database header still yields no version.
    EXPECT_FALSE(ReadDatabaseVersion(InTemp("Data/Catalogue.kv4"), version));
    EXPECT_FALSE(ReadDatabaseVersion(InTemp("Data/Missing.kv4"), version));
}

} // namespace
