// What the next start makes of the journal an interrupted update left: every kind of step undone
// wherever the update stopped, or finished when it had committed; a journal that is not this
// installation's, or names anything outside it, is not acted on; nothing is touched while an updater runs.

#include "UpdateTestSupport.h"

#include "update/UpdateJournal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include <sys/stat.h>

using namespace kvx;
using namespace kvx::test;

namespace {

// Data and Catalogues lie under two different roots, program and settings, and the journal file
// sits in the data folder.
class UpdateJournalTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(Data()));
        ASSERT_TRUE(QDir().mkpath(Catalogues()));
    }
    QString Data() const { return m_dir.filePath(QStringLiteral("program/Data")); }
    QString Catalogues() const { return m_dir.filePath(QStringLiteral("settings/Catalogues")); }
    QString InData(const QString& name) const { return Data() + u'/' + name; }
    QString InCatalogues(const QString& name) const { return Catalogues() + u'/' + name; }
    QString JournalFile() const { return InData(QLatin1String(UpdateJournalFileName)); }

    // The error text of a failed Begin is printed with the assertion.
    void Begin(TUpdateJournal& journal) {
        QString error;
        ASSERT_TRUE(journal.Begin(Data(), Catalogues(), error)) << error.toStdString();
    }

    QTemporaryDir m_dir;
};

// A hard link gives the original its second name without copying, the state in which a keep-aside
// step stands half done; create_hard_link throws if it cannot make the link.
void HardLink(const QString& from, const QString& to) {
    std::filesystem::create_hard_link(QFile::encodeName(from).toStdString(),
                                      QFile::encodeName(to).toStdString());
}

// Four kinds of step are left in different states: Data.kv4 fully replaced, Devices.kv4 with its
// second name and a partial new file, a new catalogue folder with a new file, and Late.kv4 only
// recorded; the rollback must bring back both originals and remove everything else the steps made.
TEST_F(UpdateJournalTest, RollsBackEveryStepWhereverTheUpdateStopped) {
    WriteBytes(InData("Devices.kv4"), "old devices");
    WriteBytes(InData("Keep.txt"), "untouched");
    TUpdateJournal journal;
    Begin(journal);
    // Replaced: the original kept aside, the new file in place.
    ASSERT_TRUE(journal.AddFile(InData("Data.kv4"), InData("Data.kv4.kvx-new"), InData("Data.kv4.kvx-old")));
    WriteBytes(InData("Data.kv4.kvx-old"), "old products");
    WriteBytes(InData("Data.kv4"), "new products");
    // Stopped after the original got its second name, before the new file replaced it.
    ASSERT_TRUE(
        journal.AddFile(InData("Devices.kv4"), InData("Devices.kv4.kvx-new"), InData("Devices.kv4.kvx-old")));
    WriteBytes(InData("Devices.kv4.kvx-new"), "new devi");
    HardLink(InData("Devices.kv4"), InData("Devices.kv4.kvx-old"));
    // A new folder with a new file, in the catalogues.
    ASSERT_TRUE(journal.AddFolder(InCatalogues("250")));
    ASSERT_TRUE(
        journal.AddFile(InCatalogues("250/Catalogue.kv4"), InCatalogues("250/Catalogue.kv4.kvx-new"), {}));
    WriteBytes(InCatalogues("250/Catalogue.kv4"), "new catalogue");
    // Recorded, never begun.
    ASSERT_TRUE(journal.AddFile(InData("Late.kv4"), InData("Late.kv4.kvx-new"), {}));
    // The step being recorded when the updater was killed was not taken either.
    QFile append(JournalFile());
    // The line appended has one path and no line end, like a record cut off mid-write; recovery
    // must skip it and leave Keep.txt alone.
    ASSERT_TRUE(append.open(QIODevice::Append));
    // Paths are percent-encoded UTF-8, the form the journal's lines use.
    append.write("file\t" + InData("Keep.txt").toUtf8().toPercentEncoding());
    append.close();

    QString error;
    EXPECT_EQ(RecoverInterruptedUpdate(Data(), Catalogues(), error), TUpdateRecovery::urRolledBack)
        << error.toStdString();
    // The listing holds no .kvx-new, .kvx-old or journal file, so recovery removed its own work
    // files and the journal too.
    EXPECT_EQ(FilesBelow(Data()), QStringList({"Data.kv4", "Devices.kv4", "Keep.txt"}));
    EXPECT_EQ(ReadBytes(InData("Data.kv4")), "old products");
    EXPECT_EQ(ReadBytes(InData("Devices.kv4")), "old devices");
    EXPECT_EQ(ReadBytes(InData("Keep.txt")), "untouched");
    // The catalogue folder the update made is removed with its file.
    EXPECT_FALSE(QFileInfo::exists(InCatalogues("250")));
    // Done once is done: the next start finds nothing.
    EXPECT_EQ(RecoverInterruptedUpdate(Data(), Catalogues(), error), TUpdateRecovery::urNothing);
}

// After Commit, recovery keeps the new files, removes the kept-aside original and the journal, and
// keeps the new catalogue.
TEST_F(UpdateJournalTest, CommittedUpdateIsFinishedNotUndone) {
    TUpdateJournal journal;
    Begin(journal);
    ASSERT_TRUE(journal.AddFile(InData("Data.kv4"), InData("Data.kv4.kvx-new"), InData("Data.kv4.kvx-old")));
    ASSERT_TRUE(journal.AddFolder(InCatalogues("250")));
    ASSERT_TRUE(
        journal.AddFile(InCatalogues("250/Catalogue.kv4"), InCatalogues("250/Catalogue.kv4.kvx-new"), {}));
    ASSERT_TRUE(journal.Commit());
    WriteBytes(InData("Data.kv4"), "new products");
    WriteBytes(InData("Data.kv4.kvx-old"), "old products");
    WriteBytes(InCatalogues("250/Catalogue.kv4"), "new catalogue");

    QString error;
    EXPECT_EQ(RecoverInterruptedUpdate(Data(), Catalogues(), error), TUpdateRecovery::urCompleted)
        << error.toStdString();
    // Data.kv4 alone remains, so the .kvx-old file and the journal were both removed.
    EXPECT_EQ(FilesBelow(Data()), QStringList({"Data.kv4"}));
    EXPECT_EQ(ReadBytes(InData("Data.kv4")), "new products");
    EXPECT_EQ(ReadBytes(InCatalogues("250/Catalogue.kv4")), "new catalogue");
}

TEST_F(UpdateJournalTest, JournalThatIsNotThisInstallationsIsNotActedOn) {
    const QString outside = m_dir.filePath(QStringLiteral("elsewhere/passwd"));
    struct TCase {
        const char* Name;
        QByteArray Text;
    };
    const auto path = [](const QString& file) {
        return file.toUtf8().toPercentEncoding();
    };
    // The head is a journal's opening lines: a format line, then the data and catalogues folders
    // it belongs to.
    const QByteArray head =
        "Korvexa update journal 1\ndata\t" + path(Data()) + "\ncatalogues\t" + path(Catalogues()) + "\n";
    // Each case aims at one check: a file outside both folders, a ".." path that leads outside, a
    // kept-aside name outside, a catalogues folder other than the one given, a file line missing
    // two of its paths, and a file with no journal header at all.
    const std::vector<TCase> cases = {
        {"a file outside both folders", head + "file\t" + path(outside) + "\t" + path(outside + ".kvx-new") +
                                            "\t" + path(outside + ".kvx-old") + "\n"},
        {"a way out through \"..\"", head + "file\t" + path(Data() + "/../../elsewhere/passwd") + "\t" +
                                         path(outside + ".kvx-new") + "\t" + path(outside + ".kvx-old") +
                                         "\n"},
        {"an original kept under another name", head + "file\t" + path(InData("Data.kv4")) + "\t" +
                                                    path(InData("Data.kv4.kvx-new")) + "\t" +
                                                    path(outside + ".kvx-old") + "\n"},
        {"another user's catalogues", "Korvexa update journal 1\ndata\t" + path(Data()) + "\ncatalogues\t" +
                                          path(m_dir.filePath(QStringLiteral("other/Catalogues"))) + "\n"},
        {"a damaged line", head + "file\t" + path(InData("Data.kv4")) + "\n"},
        {"no journal at all", "[MAIN]\nDatabaseVersion=1\n"},
    };
    // Files are planted at every name a wrongly acted journal could rename, so any rename would
    // change a read-back below.
    WriteBytes(InData("Data.kv4"), "current");
    WriteBytes(InData("Data.kv4.kvx-old"), "kept");
    WriteBytes(outside, "system file");
    WriteBytes(outside + ".kvx-old", "planted");
    for (const TCase& testCase : cases) {
        SCOPED_TRACE(testCase.Name);
        WriteBytes(JournalFile(), testCase.Text);
        QString error;
        // Each rejected journal gives urFailed with an error text, rather than urNothing.
        EXPECT_EQ(RecoverInterruptedUpdate(Data(), Catalogues(), error), TUpdateRecovery::urFailed);
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(ReadBytes(outside), "system file");
        EXPECT_EQ(ReadBytes(outside + ".kvx-old"), "planted");
        EXPECT_EQ(ReadBytes(InData("Data.kv4")), "current");
        EXPECT_EQ(ReadBytes(InData("Data.kv4.kvx-old")), "kept");
        // The journal is left exactly as found.
        EXPECT_EQ(ReadBytes(JournalFile()), testCase.Text);
    }
    // Nor is a pipe in the journal's place read, which would wait for ever.
    ASSERT_TRUE(QFile::remove(JournalFile()));
    // A fifo in the journal's place: opening it for reading would block until a writer came, so
    // urFailed here shows recovery refuses to read it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(JournalFile()).constData(), 0600), 0);
    QString error;
    EXPECT_EQ(RecoverInterruptedUpdate(Data(), Catalogues(), error), TUpdateRecovery::urFailed);
    EXPECT_EQ(ReadBytes(InData("Data.kv4")), "current");
}

TEST_F(UpdateJournalTest, NothingIsTouchedWhileAnUpdaterRuns) {
    TUpdateJournal journal;
    Begin(journal);
    ASSERT_TRUE(journal.AddFile(InData("Data.kv4"), InData("Data.kv4.kvx-new"), InData("Data.kv4.kvx-old")));
    WriteBytes(InData("Data.kv4"), "new products");
    WriteBytes(InData("Data.kv4.kvx-old"), "old products");

    // Holding the lock stands for a running updater; the Locked variant then answers urBusy and
    // leaves the files and the journal as they are.
    TUpdateLock running(Data());
    ASSERT_TRUE(running.TryLock());
    QString error;
    EXPECT_EQ(RecoverInterruptedUpdateLocked(Data(), Catalogues(), error), TUpdateRecovery::urBusy);
    EXPECT_EQ(ReadBytes(InData("Data.kv4")), "new products");
    EXPECT_TRUE(QFileInfo::exists(JournalFile()));

    running.Unlock();
    // Once unlocked, the same call rolls back the recorded replacement.
    EXPECT_EQ(RecoverInterruptedUpdateLocked(Data(), Catalogues(), error), TUpdateRecovery::urRolledBack);
    EXPECT_EQ(ReadBytes(InData("Data.kv4")), "old products");
}

// Work names end in .kvx-new, .kvx-old with optional digits, .kvx-journal or .kvx-lock, in any
// letter case.
TEST(UpdateWorkNameTest, NamesTheUpdateKeepsForItself) {
    for (const char* name :
         {"Data.kv4.kvx-new", "Data.kv4.kvx-old3", "Updater.kvx-journal", "Updater.kvx-lock", "X.KVX-OLD"}) {
        EXPECT_TRUE(IsUpdateWorkName(QString::fromLatin1(name))) << name;
    }
    // A bare "kvx-new", a longer suffix, or text after the suffix is not a work name.
    for (const char* name : {"Data.kv4", "kvx-new", "Data.kvx-newer", "Data.kvx-old.txt"}) {
        EXPECT_FALSE(IsUpdateWorkName(QString::fromLatin1(name))) << name;
    }
}

} // namespace
