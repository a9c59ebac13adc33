/*
 * Tests the update archive library inside the test process: WriteUpdateArchive builds an archive
 * from pairs of folder and file, ListUpdateArchive reads its entries, UnpackUpdateArchive writes
 * them below a folder, and OpenVerifiedFile opens a file only when its size and SHA-256 match.
 * Most archives are put together byte by byte with Entry and RawEntry, so damaged headers, sizes
 * and zlib streams can be fed in. After a refused unpack the test lists the whole temporary
 * folder, so an escaped write or a leftover temporary file shows up as an extra name.
 */
#include "UpdateTestSupport.h"

#include "update/UpdateArchive.h"
#include "update/UpdateDigest.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kvx;
using namespace kvx::test;

namespace {

class UpdateArchiveTest : public ::testing::Test {
protected:
    // Every path of a test lies inside its own temporary folder; the archive and the unpack folder
    // get fixed names there.
    QString Path(const QString& relative) const { return m_dir.filePath(relative); }
    QString Archive() const { return Path(QStringLiteral("archive.Z")); }
    QString Out() const { return Path(QStringLiteral("out")); }

    QTemporaryDir m_dir;
};

QByteArray RandomBytes(qsizetype size) {
    // Each byte is drawn from 0 to 255; such data hardly compresses, so the packed stream stays
    // about as large as the input.
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& byte : bytes) {
        byte = static_cast<char>(QRandomGenerator::global()->bounded(256));
    }
    return bytes;
}

TEST_F(UpdateArchiveTest, RoundTripKeepsFoldersNamesAndContent) {
    const QByteArray text = "Korvexa product database\r\n";
    // Larger than one piece of the packer and the unpacker, and not compressible.
    const QByteArray binary = RandomBytes(200 * 1024);
    WriteBytes(Path("src/Products.kv4"), text);
    WriteBytes(Path("src/IT.kv4"), binary);
    WriteBytes(Path("src/empty.txt"), {});
    QString error;
    // Folders are given with either separator and a trailing one; "a\\b\\" comes back as the path
    // a/b/empty.txt.
    ASSERT_TRUE(WriteUpdateArchive(Archive(),
                                   {{"", Path("src/Products.kv4")},
                                    {"Catalogues/IT", Path("src/IT.kv4")},
                                    {"a\\b\\", Path("src/empty.txt")}},
                                   error))
        << error.toStdString();

    std::vector<TUpdateArchiveEntry> entries;
    ASSERT_TRUE(ListUpdateArchive(Archive(), entries, error)) << error.toStdString();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].Path(), "Products.kv4");
    EXPECT_EQ(entries[0].UnpackedSize, text.size());
    EXPECT_EQ(entries[1].Name, "IT.kv4");
    EXPECT_EQ(entries[1].Path(), "Catalogues/IT/IT.kv4");
    EXPECT_EQ(entries[1].UnpackedSize, binary.size());
    EXPECT_EQ(entries[2].Path(), "a/b/empty.txt");
    // An empty file is kept as an entry of size 0 and still unpacked as a file.
    EXPECT_EQ(entries[2].UnpackedSize, 0);

    // An existing file of the same name is replaced.
    WriteBytes(Out() + "/Products.kv4", "old content that is longer than the new one, by far");
    // The old file is longer than the new content, so an equal read shows it was replaced as a
    // whole and not overwritten in place.
    ASSERT_TRUE(UnpackUpdateArchive(Archive(), Out(), error)) << error.toStdString();
    EXPECT_EQ(ReadBytes(Out() + "/Products.kv4"), text);
    EXPECT_EQ(ReadBytes(Out() + "/Catalogues/IT/IT.kv4"), binary);
    EXPECT_TRUE(QFile::exists(Out() + "/a/b/empty.txt"));
    // Exactly these three files, and nothing else such as a temporary file, lie below the unpack
    // folder.
    EXPECT_EQ(FilesBelow(Out()), QStringList({"Catalogues/IT/IT.kv4", "Products.kv4", "a/b/empty.txt"}));
}

// Folder and name bytes as they stand in the archive, and where the file lands below the folder.
struct JoinCase {
    QByteArray Folder;
    QByteArray Name;
    QString Expected;
};

TEST_F(UpdateArchiveTest, JoinsFolderAndNameWithEitherSeparator) {
    // Both separators are taken and a trailing one is dropped; bytes are read as UTF-8 when valid
    // and as Latin-1 otherwise, so the lone byte 0xE9 gives the same é as the pair C3 A9.
    const std::vector<JoinCase> cases = {
        {"", "Products.kv4", "Products.kv4"},
        {"Data", "Products.kv4", "Data/Products.kv4"},
        {"Data\\", "Products.kv4", "Data/Products.kv4"},
        {"Catalogues\\IT", "IT.kv4", "Catalogues/IT/IT.kv4"},
        {"Catalogues/IT/", "IT.kv4", "Catalogues/IT/IT.kv4"},
        {"caf\xc3\xa9", "n\xc3\xa9.txt", QString::fromUtf8("café/né.txt")}, // valid UTF-8
        {"caf\xe9", "n\xe9.txt", QString::fromUtf8("café/né.txt")},         // not UTF-8: Latin-1
    };
    for (const JoinCase& c : cases) {
        SCOPED_TRACE(c.Expected.toStdString());
        // The unpack folder is emptied each round, so the file list shows this case alone.
        QDir(Out()).removeRecursively();
        WriteBytes(Archive(), Entry(c.Folder, c.Name, "x"));
        std::vector<TUpdateArchiveEntry> entries;
        QString error;
        ASSERT_TRUE(ListUpdateArchive(Archive(), entries, error)) << error.toStdString();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].Path(), c.Expected);
        ASSERT_TRUE(UnpackUpdateArchive(Archive(), Out(), error)) << error.toStdString();
        EXPECT_EQ(FilesBelow(Out()), QStringList{c.Expected});
    }
}

TEST_F(UpdateArchiveTest, RefusesEntriesThatLeaveTheFolderAndWritesNothing) {
    // The targets below all lie inside the test's own folder, so anything that escaped would be seen.
    const QByteArray absolute = QDir(Path("escaped")).absolutePath().toUtf8();
    // Parent steps with either separator, names that are "..", ".", empty or end in a separator,
    // absolute Unix and drive paths, and NUL bytes inside folder or name.
    const std::vector<std::pair<QByteArray, QByteArray>> cases = {
        {"..", "evil"},
        {"a\\..\\..", "evil"},
        {"a/b/../../..", "evil"},
        {"", "../evil"},
        {"", "..\\evil"},
        {"sub", ".."},
        {"sub", "."},
        {"sub", ""},
        {"", "dir/"},
        {absolute, "evil"},
        {"", absolute + "/evil"},
        {"\\escaped", "evil"},
        {"C:", "evil"},
        {"C:\\escaped", "evil"},
        {"", "C:evil"},
        {QByteArray("a\0b", 3), "evil"},
        {"", QByteArray("evil\0.txt", 9)},
    };
    for (const auto& [folder, name] : cases) {
        SCOPED_TRACE("folder \"" + folder.toStdString() + "\", name \"" + name.toStdString() + "\"");
        // A harmless entry first: the archive is judged as a whole before anything is written.
        WriteBytes(Archive(), Entry("", "good.txt", "good") + Entry(folder, name, "evil"));
        QString error;
        // The target folder "deep" does not exist yet; the check below shows that not even it is
        // created.
        EXPECT_FALSE(UnpackUpdateArchive(Archive(), Out() + "/deep", error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(FilesBelow(m_dir.path()), QStringList{"archive.Z"});
    }
}

// A link to a folder and a link to a file that does not exist are placed in the unpack folder;
// unpacking through either must fail.
TEST_F(UpdateArchiveTest, RefusesToWriteThroughLinksInTheFolder) {
    QDir().mkpath(Path("elsewhere"));
    QDir().mkpath(Out());
    ASSERT_TRUE(QFile::link(Path("elsewhere"), Out() + "/linked"));
    ASSERT_TRUE(QFile::link(Path("elsewhere/target.txt"), Out() + "/file.txt"));
    for (const QByteArray& folder : {QByteArray("linked"), QByteArray("linked/deeper")}) {
        WriteBytes(Archive(), Entry(folder, "evil", "evil"));
        QString error;
        EXPECT_FALSE(UnpackUpdateArchive(Archive(), Out(), error)) << folder.toStdString();
    }
    WriteBytes(Archive(), Entry("", "file.txt", "evil"));
    QString error;
    EXPECT_FALSE(UnpackUpdateArchive(Archive(), Out(), error));
    // Nothing reached the linked folder, not even a file created through the dangling file link.
    EXPECT_EQ(FilesBelow(Path("elsewhere")), QStringList());
}

// A raw archive, and the files the test folder holds after the refused unpacking.
struct DamageCase {
    const char* Name;
    QByteArray Archive;
    QStringList FilesAfter;
};

TEST_F(UpdateArchiveTest, RefusesWrongSizesAndDamagedData) {
    // A mebibyte of zeros compresses to a small stream; declaring an unpacked size of 10 makes it
    // inflate far past its header.
    const QByteArray bomb = ZlibStream(QByteArray(1024 * 1024, '\0'));
    const QByteArray thousand = ZlibStream(QByteArray(1000, 'k'));
    QByteArray damaged = thousand;
    // Flips bits of the middle byte, so the zlib stream is broken partway through.
    damaged[damaged.size() / 2] = static_cast<char>(damaged[damaged.size() / 2] ^ 0x55);
    const QStringList onlyArchive{"archive.Z"};
    // RawEntry takes folder, name, unpacked size, packed size and data, so each size can disagree
    // with the data it describes.
    const std::vector<DamageCase> cases = {
        {"inflates beyond its declared size", RawEntry("", "bomb", 10, qint32(bomb.size()), bomb),
         onlyArchive},
        {"inflates to less than declared", RawEntry("", "short", 2000, qint32(thousand.size()), thousand),
         onlyArchive},
        {"negative unpacked size", RawEntry("", "x", -1, qint32(thousand.size()), thousand), onlyArchive},
        {"negative packed size", RawEntry("", "x", 1000, -5, thousand), onlyArchive},
        {"damaged stream", RawEntry("", "x", 1000, qint32(damaged.size()), damaged), onlyArchive},
        {"not a zlib stream", RawEntry("", "x", 4, 4, "abcd"), onlyArchive},
        {"empty data", RawEntry("", "x", 0, 0, ""), onlyArchive},
        {"data after the stream", RawEntry("", "x", 1000, qint32(thousand.size() + 1), thousand + "!"),
         onlyArchive},
        // Files of earlier entries stay; the failed one leaves neither the file nor a temporary one.
        {"second entry damaged",
         Entry("", "good.txt", "good") + RawEntry("", "x", 10, qint32(bomb.size()), bomb),
         {"archive.Z", "out/good.txt"}},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The unpack folder is removed before each case, so files from an earlier case cannot
        // stand in the list.
        QDir(Out()).removeRecursively();
        WriteBytes(Archive(), c.Archive);
        QString error;
        EXPECT_FALSE(UnpackUpdateArchive(Archive(), Out(), error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(FilesBelow(m_dir.path()), c.FilesAfter);
    }
}

TEST_F(UpdateArchiveTest, NegativeSizesFailTheListingToo) {
    // Listing refuses a negative unpacked size and a negative packed size even though it inflates
    // nothing.
    for (const QByteArray& archive : {RawEntry("", "x", -1, 0, ""), RawEntry("", "x", 0, -1, "")}) {
        WriteBytes(Archive(), archive);
        std::vector<TUpdateArchiveEntry> entries;
        QString error;
        EXPECT_FALSE(ListUpdateArchive(Archive(), entries, error));
    }
}

TEST_F(UpdateArchiveTest, EveryTruncationFailsListingAndUnpacking) {
    const QByteArray whole = Entry("Data", "Products.kv4", QByteArray(5000, 'p'));
    // Each prefix, from one byte up to one byte short of the whole, is a truncated archive that
    // must neither list nor unpack nor leave any file.
    for (qsizetype length = 1; length < whole.size(); ++length) {
        SCOPED_TRACE(length);
        WriteBytes(Archive(), whole.left(length));
        std::vector<TUpdateArchiveEntry> entries;
        QString error;
        EXPECT_FALSE(ListUpdateArchive(Archive(), entries, error));
        EXPECT_FALSE(UnpackUpdateArchive(Archive(), Out(), error));
        EXPECT_EQ(FilesBelow(m_dir.path()), QStringList{"archive.Z"});
    }
}

TEST_F(UpdateArchiveTest, TotalSizeLimitCoversAllEntriesTogether) {
    // Two entries of 600 bytes each, so the total is 1200: a limit of 1199 refuses the archive
    // before writing anything, a limit of 1200 accepts it.
    WriteBytes(Archive(), Entry("", "a", QByteArray(600, 'a')) + Entry("sub", "b", QByteArray(600, 'b')));
    QString error;
    EXPECT_FALSE(UnpackUpdateArchive(Archive(), Out(), error, 1199));
    EXPECT_EQ(FilesBelow(m_dir.path()), QStringList{"archive.Z"});
    EXPECT_TRUE(UnpackUpdateArchive(Archive(), Out(), error, 1200)) << error.toStdString();
    EXPECT_EQ(FilesBelow(Out()), QStringList({"a", "sub/b"}));
}

TEST_F(UpdateArchiveTest, DeclaredSizesAboveTheDefaultLimitFailBeforeInflating) {
    // Two entries of 600 MiB declared: only their headers are read before the refusal.
    const qint32 big = 600 * 1024 * 1024;
    // Packed size 0 and no data, so the refusal can only come from the declared sizes, which add
    // up to 1200 MiB.
    WriteBytes(Archive(), RawEntry("", "a", big, 0, "") + RawEntry("", "b", big, 0, ""));
    QString error;
    EXPECT_FALSE(UnpackUpdateArchive(Archive(), Out(), error));
    EXPECT_TRUE(error.contains("more than")) << error.toStdString();
}

// A folder with a parent step, an absolute folder, a drive folder, a missing file, a folder given
// as the file and a folder name of 256 characters; each follows a good pair, and the archive
// already there must keep its bytes.
TEST_F(UpdateArchiveTest, WriterRefusesUnsafeFoldersAndMissingFilesAndKeepsTheOldArchive) {
    WriteBytes(Path("src/a.txt"), "a");
    WriteBytes(Archive(), "previous archive");
    const std::vector<std::pair<QString, QString>> cases = {
        {"../up", Path("src/a.txt")},  {"/abs", Path("src/a.txt")}, {"C:\\x", Path("src/a.txt")},
        {"", Path("src/missing.txt")}, {"", Path("src")},           {QString(256, 'f'), Path("src/a.txt")},
    };
    for (const auto& [folder, file] : cases) {
        SCOPED_TRACE(folder.toStdString() + " " + file.toStdString());
        QString error;
        EXPECT_FALSE(WriteUpdateArchive(Archive(), {{"", Path("src/a.txt")}, {folder, file}}, error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(ReadBytes(Archive()), "previous archive");
        // No temporary archive is left beside the old one.
        EXPECT_EQ(FilesBelow(m_dir.path()), QStringList({"archive.Z", "src/a.txt"}));
    }
}

TEST(UpdateArchiveName, EndsInZInEitherCase) {
    const std::vector<std::pair<QString, bool>> cases = {
        {"Products.Z", true},      {"IT.z", true}, {"Products.kv4", false}, {"Products.ZIP", false},
        {"Products.Z.txt", false}, {"Z", false},
    };
    for (const auto& [name, expected] : cases) {
        EXPECT_EQ(IsUpdateArchiveName(name), expected) << name.toStdString();
    }
}

// A downloaded archive is unpacked through the handle it was checked through: swapping the file under its
// name after the check changes nothing of what is unpacked.
TEST_F(UpdateArchiveTest, UnpacksExactlyTheBytesItVerified) {
    const QByteArray signedArchive = Entry("", "Data.kv4", "signed products");
    const QByteArray otherArchive = Entry("", "Data.kv4", "planted products");
    WriteBytes(Archive(), signedArchive);
    // After a successful check the QFile is left open, and that handle is what gets unpacked.
    QFile file;
    QString reason;
    ASSERT_TRUE(OpenVerifiedFile(file, Archive(), DigestOf(signedArchive), reason)) << reason.toStdString();
    WriteBytes(Path("other.Z"), otherArchive);
    // The name now leads to other content, while the open handle still reads the file that was
    // checked.
    ASSERT_TRUE(QFile::remove(Archive()));
    ASSERT_TRUE(QFile::rename(Path("other.Z"), Archive()));

    QString error;
    ASSERT_TRUE(UnpackUpdateArchive(file, Out(), error)) << error.toStdString();
    EXPECT_EQ(ReadBytes(Out() + "/Data.kv4"), "signed products");
}

TEST_F(UpdateArchiveTest, VerificationRefusesAnyOtherFile) {
    const QByteArray archive = Entry("", "Data.kv4", "signed products");
    WriteBytes(Archive(), archive);
    QByteArray flipped = archive;
    flipped[flipped.size() - 1] = static_cast<char>(flipped[flipped.size() - 1] ^ 1);
    // Same size with other bytes, the right hash with the size one byte larger, a shorter file, a
    // digest that is default constructed, and a digest that is not hexadecimal.
    const struct {
        const char* Name;
        TFileDigest Expected;
    } cases[] = {
        {"other content, same size", DigestOf(flipped)},
        {"one byte longer", {archive.size() + 1, DigestOf(archive).Sha256}},
        {"one byte shorter", DigestOf(archive.chopped(1))},
        {"nothing known", {}},
        {"digest that is not hexadecimal", {archive.size(), QByteArray(64, 'z')}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.Name);
        QFile file;
        QString reason;
        EXPECT_FALSE(OpenVerifiedFile(file, Archive(), testCase.Expected, reason));
        EXPECT_FALSE(reason.isEmpty());
        // A failed check leaves the QFile closed, so it cannot be unpacked by mistake.
        EXPECT_FALSE(file.isOpen());
    }
    QFile file;
    QString reason;
    EXPECT_FALSE(OpenVerifiedFile(file, Path("missing.Z"), DigestOf(archive), reason));
    TFileDigest upperCase = DigestOf(archive);
    upperCase.Sha256 = upperCase.Sha256.toUpper();
    // The hexadecimal digest is compared without regard to case.
    EXPECT_TRUE(OpenVerifiedFile(file, Archive(), upperCase, reason)) << reason.toStdString();
}

} // namespace
