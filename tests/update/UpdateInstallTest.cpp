#include "UpdateTestSupport.h"

#include "UpdateInstall.h"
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
    QString Temp() const { return m_dir.filePath(QStringLiteral("Mirelta")); }
    QString InTemp(const QString& relative) const { return Temp() + u'/' + relative; }

    QTemporaryDir m_dir;
};

TEST_F(UpdateInstallTest, DataUpdatesUnpackOnlyArchivesDirectlyInTheirFolders) {
    WriteBytes(InTemp("Data/Products.Z"), Entry("", "Products.kv4", "products"));
    WriteBytes(InTemp("Data/Devices.kv4"), "devices as downloaded");
    WriteBytes(InTemp("Data/sub/Deeper.Z"), "not visited");
    WriteBytes(InTemp("Catalogues/IT/IT.Z"),
               Entry("", "IT.kv4", "catalogue") + Entry("", "IT.prc", "prices"));
    WriteBytes(InTemp("Catalogues/FR/FR.z"), Entry("", "FR.kv4", "french catalogue"));
    WriteBytes(InTemp("Catalogues/FR/notes.txt"), "stays");
    WriteBytes(InTemp("Catalogues/Stray.Z"), "not in a catalogue folder");

    ASSERT_TRUE(UnpackDataUpdates(Temp()));
    EXPECT_EQ(FilesBelow(Temp()),
              QStringList({"Catalogues/FR/FR.kv4", "Catalogues/FR/notes.txt", "Catalogues/IT/IT.kv4",
                           "Catalogues/IT/IT.prc", "Catalogues/Stray.Z", "Data/Devices.kv4",
                           "Data/Products.kv4", "Data/sub/Deeper.Z"}));
    EXPECT_EQ(ReadBytes(InTemp("Data/Products.kv4")), "products");
    EXPECT_EQ(ReadBytes(InTemp("Data/Devices.kv4")), "devices as downloaded");
    EXPECT_EQ(ReadBytes(InTemp("Catalogues/IT/IT.prc")), "prices");
}

TEST_F(UpdateInstallTest, DataUpdatesWithoutDataOrCataloguesFolderSucceed) {
    QDir().mkpath(Temp());
    EXPECT_TRUE(UnpackDataUpdates(Temp()));
}

TEST_F(UpdateInstallTest, BadDataArchiveDeletesTheWholeTemporaryFolder) {
    const QByteArray good = Entry("", "Products.kv4", "products");
    const std::vector<std::pair<QString, QByteArray>> cases = {
        {"Data/Products.Z", good.left(good.size() - 3)},
        {"Catalogues/IT/IT.Z", Entry("..", "escaped.kv4", "x")},
    };
    for (const auto& [file, bytes] : cases) {
        SCOPED_TRACE(file.toStdString());
        WriteBytes(InTemp("Data/Devices.Z"), Entry("", "Devices.kv4", "devices"));
        WriteBytes(InTemp(file), bytes);
        EXPECT_FALSE(UnpackDataUpdates(Temp()));
        EXPECT_FALSE(QFileInfo::exists(Temp()));
        EXPECT_EQ(FilesBelow(m_dir.path()), QStringList());
    }
}

TEST_F(UpdateInstallTest, ProgramUpdateUnpacksAndStartsFromTheFirstEntry) {
    WriteBytes(InTemp("Setup.Z"),
               Entry("", "Setup.run", "#!/bin/sh\n") + Entry("docs", "readme.txt", "read me"));
    QString installer;
    ASSERT_TRUE(UnpackProgramUpdate(InTemp("Setup.Z"), installer));
    EXPECT_EQ(installer, QDir(Temp()).absoluteFilePath("Setup.run"));
    EXPECT_TRUE(QFileInfo(installer).isExecutable());
    EXPECT_EQ(FilesBelow(Temp()), QStringList({"Setup.run", "docs/readme.txt"}));
}

TEST_F(UpdateInstallTest, FailedProgramUpdateStillDeletesTheArchive) {
    const QByteArray good = Entry("", "Setup.run", "installer");
    const std::vector<std::pair<const char*, QByteArray>> cases = {
        {"empty archive", {}},
        {"truncated", good.left(good.size() - 1)},
        {"unsafe entry", Entry("", "../Setup.run", "installer")},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        WriteBytes(InTemp("Setup.Z"), bytes);
        QString installer = "left over";
        EXPECT_FALSE(UnpackProgramUpdate(InTemp("Setup.Z"), installer));
        EXPECT_TRUE(installer.isEmpty());
        EXPECT_EQ(FilesBelow(m_dir.path()), QStringList());
    }
}

} // namespace
