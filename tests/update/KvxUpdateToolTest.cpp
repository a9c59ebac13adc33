/*
 * Runs the built kvxupdate program as a separate process and judges each command only from
 * outside: its exit code, what it printed, and the files it left. Each test has its own temporary
 * folder, and an environment copied from the system one with the secret-key variable taken out; a
 * test may put that variable back before a later run. Across the cases, exit code 0 means success,
 * 1 an operation that was refused or failed, and 2 arguments the tool will not take.
 */
#include "UpdateTestSupport.h"

#include "update/UpdateArchive.h"
#include "update/UpdateSignature.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

using namespace kvx;
using namespace kvx::test;

namespace {

// ExitCode keeps -1 unless the process ended normally within the time limit, so a hang or a crash
// never matches any code a test expects.
struct TRun {
    int ExitCode = -1;
    QByteArray Out;
    QByteArray Err;
};

class KvxUpdateToolTest : public ::testing::Test {
protected:
    // Runs before each test, so a secret key inserted by one test never reaches the next one.
    void SetUp() override {
        m_environment = QProcessEnvironment::systemEnvironment();
        m_environment.remove(QStringLiteral("KORVEXA_UPDATE_SECRET_KEY"));
    }
    QString File(const QString& name) const { return m_dir.filePath(name); }

    TRun Run(const QStringList& arguments) const {
        QProcess process;
        // The environment is read anew on every run, so a change a test makes to m_environment
        // counts from its next run on.
        process.setProcessEnvironment(m_environment);
        process.start(QStringLiteral(KVX_KVXUPDATE), arguments);
        TRun run;
        if (process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit) {
            run.ExitCode = process.exitCode();
        }
        // Both outputs are read even after a failed or timed-out run, so the assertions can print
        // what the tool said.
        run.Out = process.readAllStandardOutput();
        run.Err = process.readAllStandardError();
        return run;
    }

    QTemporaryDir m_dir;
    QProcessEnvironment m_environment;
};

TEST_F(KvxUpdateToolTest, KeygenWritesAPrivateSecretAndNeverOverwrites) {
    ASSERT_EQ(Run({"keygen", File("k.pub"), File("k.key")}).ExitCode, 0);
    // Every group and other bit together; the secret key file must have none of them set, leaving
    // access to its owner alone.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(QFile::permissions(File("k.key")) & others, QFileDevice::Permissions());
    const QByteArray secret = ReadBytes(File("k.key"));
    // A second keygen onto the existing pair must fail with 1 and leave the secret byte for byte
    // as it was.
    const TRun again = Run({"keygen", File("k.pub"), File("k.key")});
    EXPECT_EQ(again.ExitCode, 1);
    EXPECT_FALSE(again.Err.isEmpty());
    EXPECT_EQ(ReadBytes(File("k.key")), secret);
}

TEST_F(KvxUpdateToolTest, PackListSignAndVerifyRoundTrip) {
    WriteBytes(File("src/Products.kv4"), "products");
    WriteBytes(File("src/IT.kv4"), "catalogue");
    ASSERT_EQ(Run({"keygen", File("k.pub"), File("k.key")}).ExitCode, 0);
    // The folder given by --folder applies to the file after it, so Products.kv4 lands at the root
    // and IT.kv4 under Catalogues/IT, as the listing then shows.
    ASSERT_EQ(
        Run({"pack", File("db.Z"), File("src/Products.kv4"), "--folder", "Catalogues/IT", File("src/IT.kv4")})
            .ExitCode,
        0);
    const TRun list = Run({"list", File("db.Z")});
    ASSERT_EQ(list.ExitCode, 0) << list.Err.toStdString();
    // The listing prints each entry path on its own line, indented by two spaces.
    EXPECT_TRUE(list.Out.contains("  Products.kv4\n")) << list.Out.toStdString();
    EXPECT_TRUE(list.Out.contains("  Catalogues/IT/IT.kv4\n")) << list.Out.toStdString();

    // With the key from a file, and with the key from the environment.
    ASSERT_EQ(Run({"sign", File("db.Z"), "--key-file", File("k.key")}).ExitCode, 0);
    EXPECT_EQ(Run({"verify", File("db.Z"), File("k.pub")}).ExitCode, 0);
    // A second check in process: the library verifies the signature file that sign wrote beside
    // the archive, under the archive's name with ".sig" added.
    EXPECT_TRUE(VerifyFileSignature(File("db.Z"), ReadBytes(File("db.Z.sig")), ReadBytes(File("k.pub"))));
    // The signature is removed so that the next sign has to write it anew, this time with the key
    // taken from the environment alone.
    QFile::remove(File("db.Z.sig"));
    m_environment.insert(QStringLiteral("KORVEXA_UPDATE_SECRET_KEY"),
                         QString::fromLatin1(ReadBytes(File("k.key"))));
    ASSERT_EQ(Run({"sign", File("db.Z")}).ExitCode, 0);
    EXPECT_EQ(Run({"verify", File("db.Z"), File("k.pub")}).ExitCode, 0);

    QString error;
    // Unpacking with the library shows that the folder recorded by pack comes back as real
    // directories.
    ASSERT_TRUE(UnpackUpdateArchive(File("db.Z"), File("out"), error)) << error.toStdString();
    EXPECT_EQ(ReadBytes(File("out/Catalogues/IT/IT.kv4")), "catalogue");

    QByteArray tampered = ReadBytes(File("db.Z"));
    // Flips the lowest bit of the last byte: same size, other content, so verify must fail on the
    // signature and not on the length.
    tampered[tampered.size() - 1] = static_cast<char>(tampered[tampered.size() - 1] ^ 1);
    WriteBytes(File("db.Z"), tampered);
    const TRun verify = Run({"verify", File("db.Z"), File("k.pub")});
    EXPECT_EQ(verify.ExitCode, 1);
    EXPECT_FALSE(verify.Err.isEmpty());
}

// Five ways of putting the secret on the command line; each must be refused as a usage error (2),
// its message must not repeat the secret, and no signature may be written.
TEST_F(KvxUpdateToolTest, SignNeverTakesTheKeyFromTheCommandLine) {
    ASSERT_EQ(Run({"keygen", File("k.pub"), File("k.key")}).ExitCode, 0);
    // Trimmed so the bare key text, without surrounding whitespace, is what the refused arguments
    // carry and what the error output is searched for.
    const QString secret = QString::fromLatin1(ReadBytes(File("k.key")).trimmed());
    WriteBytes(File("db.Z"), "archive");
    const std::vector<QStringList> refused = {
        {"sign", File("db.Z"), "--key", secret},
        {"sign", File("db.Z"), "--secret-key=" + secret},
        {"sign", File("db.Z"), "--key-file=" + secret},
        {"sign", File("db.Z"), secret},
        {"sign", secret, File("db.Z")},
    };
    for (const QStringList& arguments : refused) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const TRun run = Run(arguments);
        EXPECT_EQ(run.ExitCode, 2);
        EXPECT_FALSE(run.Err.isEmpty());
        EXPECT_FALSE(run.Err.contains(secret.toLatin1()));
        EXPECT_FALSE(QFile::exists(File("db.Z.sig")));
    }
    // Without key file and environment there is no key at all.
    const TRun noKey = Run({"sign", File("db.Z")});
    EXPECT_EQ(noKey.ExitCode, 1);
    EXPECT_FALSE(QFile::exists(File("db.Z.sig")));
}

TEST_F(KvxUpdateToolTest, ListWritesControlCharactersOutInsteadOfStoppingAtThem) {
    // The name is built with an explicit length of 12 so its NUL byte is kept; a plain C string
    // would end at it.
    const QByteArray archive = Entry("", QByteArray("a\0hidden.kv4", 12), "x") +
                               Entry("", "bell\a\x1b[2J.kv4", "x") +
                               Entry("", "right\xE2\x80\xAEvk4.exe", "x") + Entry("", "back\\slash", "x") +
                               Entry("", "last.kv4", "x");
    WriteBytes(File("names.Z"), archive);
    const TRun list = Run({"list", File("names.Z")});
    ASSERT_EQ(list.ExitCode, 0) << list.Err.toStdString();
    EXPECT_TRUE(list.Out.contains("  a\\x00hidden.kv4\n")) << list.Out.toStdString();
    EXPECT_TRUE(list.Out.contains("  bell\\x07\\x1b[2J.kv4\n")) << list.Out.toStdString();
    EXPECT_TRUE(list.Out.contains("  right\\u202evk4.exe\n")) << list.Out.toStdString();
    // The backslash is doubled, so a real backslash in a name cannot be read as the start of an
    // escape.
    EXPECT_TRUE(list.Out.contains("  back\\\\slash\n")) << list.Out.toStdString();
    EXPECT_TRUE(list.Out.contains("  last.kv4\n")) << list.Out.toStdString();
    // Exactly five lines: the NUL did not cut the listing short and no name added a line break of
    // its own.
    EXPECT_EQ(list.Out.count('\n'), 5);
    for (const char c : list.Out) {
        // No byte of the output may be a control character other than the line ends.
        EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << int(c);
    }
}

TEST_F(KvxUpdateToolTest, BindWritesEachArchivesSizeAndSha256IntoTheVersionFile) {
    const QByteArray products = Entry("", "Data.kv4", "products");
    const QByteArray catalogue = Entry("", "Catalogue.kv4", "catalogue of 250");
    WriteBytes(File("Data.kv4.Z"), products);
    WriteBytes(File("Catalogue_250.Z"), catalogue);
    // CRLF line ends, a comment line, and two sections the values belong to; bind must keep all of
    // them.
    const QByteArray original = "; published by the maker\r\n[MAIN]\r\nDatabaseVersion=4.3.0.0\r\n"
                                "DatabaseLink=https://u.example/Data.kv4.Z\r\n[CATALOGUES_LIST]\r\n1=250\r\n"
                                "[250]\r\nCatalogueVersion=20270115\r\n";
    WriteBytes(File("VersionControl.txt"), original);

    const TRun bind = Run({"bind", File("VersionControl.txt"), "--database", File("Data.kv4.Z"),
                           "--catalogue", "250", File("Catalogue_250.Z")});
    ASSERT_EQ(bind.ExitCode, 0) << bind.Err.toStdString();
    const QByteArray text = ReadBytes(File("VersionControl.txt"));
    const TFileDigest database = DigestOf(products);
    const TFileDigest catalogueDigest = DigestOf(catalogue);
    // The size and SHA-256 lines go right after the last key of their section (DatabaseLink in
    // MAIN, CatalogueVersion in [250]), in CRLF like the rest, with every other line unchanged.
    EXPECT_EQ(text,
              "; published by the maker\r\n[MAIN]\r\nDatabaseVersion=4.3.0.0\r\n"
              "DatabaseLink=https://u.example/Data.kv4.Z\r\nDatabaseSize=" +
                  QByteArray::number(database.Size) + "\r\nDatabaseSHA256=" + database.Sha256 +
                  "\r\n[CATALOGUES_LIST]\r\n1=250\r\n[250]\r\nCatalogueVersion=20270115\r\nCatalogueSize=" +
                  QByteArray::number(catalogueDigest.Size) + "\r\nCatalogueSHA256=" + catalogueDigest.Sha256 +
                  "\r\n");

    // A new archive replaces the values; a refused call leaves the file as it is.
    const QByteArray newer = Entry("", "Data.kv4", "newer products");
    WriteBytes(File("Data.kv4.Z"), newer);
    ASSERT_EQ(Run({"bind", File("VersionControl.txt"), "--database", File("Data.kv4.Z")}).ExitCode, 0);
    const QByteArray rebound = ReadBytes(File("VersionControl.txt"));
    // Binding again replaces the value instead of adding a second DatabaseSHA256 line.
    EXPECT_EQ(rebound.count("DatabaseSHA256="), 1);
    EXPECT_TRUE(rebound.contains("DatabaseSHA256=" + DigestOf(newer).Sha256));
    // A missing archive is a failure (1); a catalogue without its number, an unknown option and no
    // archive at all are usage errors (2).
    const std::vector<std::pair<QStringList, int>> refused = {
        {{"bind", File("VersionControl.txt"), "--database", File("missing.Z")}, 1},
        {{"bind", File("VersionControl.txt"), "--catalogue", File("Catalogue_250.Z")}, 2},
        {{"bind", File("VersionControl.txt"), "--everything", File("Data.kv4.Z")}, 2},
        {{"bind", File("VersionControl.txt")}, 2},
    };
    for (const auto& [arguments, exitCode] : refused) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const TRun run = Run(arguments);
        EXPECT_EQ(run.ExitCode, exitCode);
        EXPECT_FALSE(run.Err.isEmpty());
        // After each refusal the version file still equals the rebound text.
        EXPECT_EQ(ReadBytes(File("VersionControl.txt")), rebound);
    }
}

} // namespace
