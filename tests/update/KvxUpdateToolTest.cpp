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

struct TRun {
    int ExitCode = -1;
    QByteArray Out;
    QByteArray Err;
};

class KvxUpdateToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_environment = QProcessEnvironment::systemEnvironment();
        m_environment.remove(QStringLiteral("KORVEXA_UPDATE_SECRET_KEY"));
    }
    QString File(const QString& name) const { return m_dir.filePath(name); }

    TRun Run(const QStringList& arguments) const {
        QProcess process;
        process.setProcessEnvironment(m_environment);
        process.start(QStringLiteral(KVX_KVXUPDATE), arguments);
        TRun run;
        if (process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit) {
            run.ExitCode = process.exitCode();
        }
        run.Out = process.readAllStandardOutput();
        run.Err = process.readAllStandardError();
        return run;
    }

    QTemporaryDir m_dir;
    QProcessEnvironment m_environment;
};

TEST_F(KvxUpdateToolTest, KeygenWritesAPrivateSecretAndNeverOverwrites) {
    ASSERT_EQ(Run({"keygen", File("k.pub"), File("k.key")}).ExitCode, 0);
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(QFile::permissions(File("k.key")) & others, QFileDevice::Permissions());
    const QByteArray secret = ReadBytes(File("k.key"));
    const TRun again = Run({"keygen", File("k.pub"), File("k.key")});
    EXPECT_EQ(again.ExitCode, 1);
    EXPECT_FALSE(again.Err.isEmpty());
    EXPECT_EQ(ReadBytes(File("k.key")), secret);
}

TEST_F(KvxUpdateToolTest, PackListSignAndVerifyRoundTrip) {
    WriteBytes(File("src/Products.kv4"), "products");
    WriteBytes(File("src/IT.kv4"), "catalogue");
    ASSERT_EQ(Run({"keygen", File("k.pub"), File("k.key")}).ExitCode, 0);
    ASSERT_EQ(
        Run({"pack", File("db.Z"), File("src/Products.kv4"), "--folder", "Catalogues/IT", File("src/IT.kv4")})
            .ExitCode,
        0);
    const TRun list = Run({"list", File("db.Z")});
    ASSERT_EQ(list.ExitCode, 0) << list.Err.toStdString();
    EXPECT_TRUE(list.Out.contains("  Products.kv4\n")) << list.Out.toStdString();
    EXPECT_TRUE(list.Out.contains("  Catalogues/IT/IT.kv4\n")) << list.Out.toStdString();

    // With the key from a file, and with the key from the environment.
    ASSERT_EQ(Run({"sign", File("db.Z"), "--key-file", File("k.key")}).ExitCode, 0);
    EXPECT_EQ(Run({"verify", File("db.Z"), File("k.pub")}).ExitCode, 0);
    EXPECT_TRUE(VerifyFileSignature(File("db.Z"), ReadBytes(File("db.Z.sig")), ReadBytes(File("k.pub"))));
    QFile::remove(File("db.Z.sig"));
    m_environment.insert(QStringLiteral("KORVEXA_UPDATE_SECRET_KEY"),
                         QString::fromLatin1(ReadBytes(File("k.key"))));
    ASSERT_EQ(Run({"sign", File("db.Z")}).ExitCode, 0);
    EXPECT_EQ(Run({"verify", File("db.Z"), File("k.pub")}).ExitCode, 0);

    QString error;
    ASSERT_TRUE(UnpackUpdateArchive(File("db.Z"), File("out"), error)) << error.toStdString();
    EXPECT_EQ(ReadBytes(File("out/Catalogues/IT/IT.kv4")), "catalogue");

    QByteArray tampered = ReadBytes(File("db.Z"));
    tampered[tampered.size() - 1] = static_cast<char>(tampered[tampered.size() - 1] ^ 1);
    WriteBytes(File("db.Z"), tampered);
    const TRun verify = Run({"verify", File("db.Z"), File("k.pub")});
    EXPECT_EQ(verify.ExitCode, 1);
    EXPECT_FALSE(verify.Err.isEmpty());
}

TEST_F(KvxUpdateToolTest, SignNeverTakesTheKeyFromTheCommandLine) {
    ASSERT_EQ(Run({"keygen", File("k.pub"), File("k.key")}).ExitCode, 0);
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

} // namespace
