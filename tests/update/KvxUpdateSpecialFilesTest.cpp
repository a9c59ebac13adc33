// kvxupdate given files that are no regular files: every input is refused unread and promptly, every
// output left as it was. Each run is killed after 15 s, and a watchdog frees a run that waits in a pipe,
// so that a tool that reads one fails its test instead of stopping it.

#include "UpdateTestSupport.h"

#include "SpecialFiles.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace kvx::test;

namespace {

std::filesystem::path FsPath(const QString& file) {
    return std::filesystem::path(QFile::encodeName(file).toStdString());
}

class KvxUpdateSpecialFilesTest : public ::testing::Test {
protected:
    QString File(const QString& name) const { return m_dir.filePath(name); }

    // Exit code and what the tool wrote on its error output; -1 when it had to be killed.
    std::pair<int, QByteArray> Run(const QStringList& arguments) const {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("KORVEXA_UPDATE_SECRET_KEY"));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(KVX_KVXUPDATE), arguments);
        if (!process.waitForFinished(15000)) {
            process.kill();
            process.waitForFinished();
            return {-1, process.readAllStandardError()};
        }
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                process.readAllStandardError()};
    }

    QTemporaryDir m_dir;
};

TEST_F(KvxUpdateSpecialFilesTest, PipesAndDevicesAreRefusedAndLeftAsTheyWere) {
    WriteBytes(File("Data.kv4"), "products");
    ASSERT_EQ(Run({"keygen", File("k.pub"), File("k.key")}).first, 0);
    ASSERT_EQ(Run({"pack", File("db.Z"), File("Data.kv4")}).first, 0);
    ASSERT_EQ(Run({"sign", File("db.Z"), "--key-file", File("k.key")}).first, 0);
    // The signed archive, and its signature beside names whose own files are no regular files.
    QFile::copy(File("db.Z"), File("sigpipe.Z"));
    QFile::copy(File("db.Z"), File("sigdevice.Z"));
    QFile::copy(File("db.Z"), File("signull.Z"));

    ASSERT_TRUE(MakeDevice(FsPath(File("zero")), TDevice::Zero));
    ASSERT_TRUE(MakeDevice(FsPath(File("null")), TDevice::Null));
    ASSERT_TRUE(QFile::link(File("zero"), File("zero.Z")));
    ASSERT_TRUE(QFile::link(File("null"), File("null.Z")));
    ASSERT_TRUE(QFile::link(File("zero"), File("sigdevice.Z.sig")));
    ASSERT_TRUE(QFile::link(File("null"), File("signull.Z.sig")));
    const QStringList pipes = {"pipe.Z",   "signed-pipe.Z", "pipe.key",
                               "pipe.pub", "sigpipe.Z.sig", "pipe.kv4"};
    QFile::copy(File("db.Z.sig"), File("signed-pipe.Z.sig"));
    std::vector<std::filesystem::path> fifos;
    for (const QString& pipe : pipes) {
        fifos.push_back(FsPath(File(pipe)));
        ASSERT_TRUE(MakeFifo(fifos.back()));
    }
    const TFifoWatchdog watchdog(fifos);

    const auto device = [this](const char* name) {
        return [this, name] {
            return IsDevice(FsPath(File(name)));
        };
    };
    const auto fifo = [this](const char* name) {
        return [this, name] {
            return IsFifo(FsPath(File(name)));
        };
    };
    struct Case {
        const char* what;
        QStringList arguments;
        QString message;
        std::function<bool()> leftAsItWas;
    };
    const std::vector<Case> cases = {
        {"list an endless device",
         {"list", File("zero.Z")},
         "zero.Z: it is not a regular file",
         device("zero")},
        {"list a pipe", {"list", File("pipe.Z")}, "pipe.Z: it is not a regular file", fifo("pipe.Z")},
        {"sign an endless device",
         {"sign", File("zero.Z"), "--key-file", File("k.key")},
         "cannot read " + File("zero.Z") + ": it is not a regular file",
         [this] {
             return !QFile::exists(File("zero.Z.sig"));
         }},
        {"sign a pipe",
         {"sign", File("pipe.Z"), "--key-file", File("k.key")},
         "cannot read " + File("pipe.Z") + ": it is not a regular file",
         [this] {
             return !QFile::exists(File("pipe.Z.sig"));
         }},
        {"sign with a pipe as the key file",
         {"sign", File("db.Z"), "--key-file", File("pipe.key")},
         "cannot read the key file " + File("pipe.key") + ": it is not a regular file",
         fifo("pipe.key")},
        {"sign over a signature linked to a device",
         {"sign", File("signull.Z"), "--key-file", File("k.key")},
         "cannot write " + File("signull.Z.sig") + ": it is not a regular file",
         device("null")},
        {"verify a pipe",
         {"verify", File("signed-pipe.Z"), File("k.pub")},
         "cannot read " + File("signed-pipe.Z") + ": it is not a regular file",
         fifo("signed-pipe.Z")},
        {"verify with a pipe as the public key",
         {"verify", File("db.Z"), File("pipe.pub")},
         "cannot read the public key file " + File("pipe.pub") + ": it is not a regular file",
         fifo("pipe.pub")},
        {"verify with a pipe as the signature",
         {"verify", File("sigpipe.Z"), File("k.pub")},
         "cannot read the signature file " + File("sigpipe.Z.sig") + ": it is not a regular file",
         fifo("sigpipe.Z.sig")},
        {"verify with an endless device as the signature",
         {"verify", File("sigdevice.Z"), File("k.pub")},
         "cannot read the signature file " + File("sigdevice.Z.sig") + ": it is not a regular file",
         device("zero")},
        {"pack into a link to a device",
         {"pack", File("null.Z"), File("Data.kv4")},
         "cannot write " + File("null.Z") + ": it is not a regular file",
         device("null")},
        {"pack into a pipe",
         {"pack", File("pipe.Z"), File("Data.kv4")},
         "cannot write " + File("pipe.Z") + ": it is not a regular file",
         fifo("pipe.Z")},
        {"pack a pipe",
         {"pack", File("new.Z"), File("pipe.kv4")},
         "cannot open " + File("pipe.kv4") + ": it is not a regular file",
         [this] {
             return !QFile::exists(File("new.Z"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto [exitCode, errors] = Run(c.arguments);
        EXPECT_EQ(exitCode, 1) << errors.toStdString();
        EXPECT_TRUE(errors.contains(c.message.toUtf8())) << errors.toStdString();
        EXPECT_TRUE(c.leftAsItWas());
    }
    EXPECT_FALSE(watchdog.Fired()) << "a pipe was opened";
}

} // namespace
