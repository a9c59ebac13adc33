// Copying the downloaded folders into place: a single folder copy, the whole update with its undo when
// a copy fails, and the wait for the launcher to go.

#include "InstallTest.h"
#include "UpdaterTestSupport.h"

#include "FolderCopy.h"
#include "SpecialFiles.h"
#include "UpdateRun.h"
#include "ipc/WindowClass.h"
#include "update/UpdateJournal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <memory>

using namespace kvx;
using namespace kvx::test;

namespace {

// Larger than one copy block, and not the same byte over and over.
QByteArray BigContent() {
    // 600 × 1024 = 614400 bytes, each byte index × 7 mod 251. The pattern repeats every 251 bytes,
    // a length no power-of-two block size is a multiple of, so a block written at a wrong offset
    // would not compare equal.
    QByteArray content;
    for (int index = 0; index < 600 * 1024; ++index) {
        content += char(index * 7 % 251);
    }
    return content;
}

} // namespace

// Each row gives the source tree and the installed destination; an empty destination means the
// destination folder does not exist yet.
void TInstallTest::copyFolder_data() {
    QTest::addColumn<bool>("sourceExists");
    QTest::addColumn<TTree>("source");
    QTest::addColumn<TTree>("destination");

    const TTree installed{{"Ups.kv4", "old ups"}, {"Keep.txt", "untouched"}, {"Img/a.png", "old a"}};
    QTest::newRow("missing source") << false << TTree{} << installed;
    QTest::newRow("empty source") << true << TTree{} << installed;
    QTest::newRow("replace, add, keep the rest")
        << true << TTree{{"Ups.kv4", "new ups"}, {"Img/b.png", "new b"}, {".hidden", "h"}} << installed;
    QTest::newRow("nested folders into a missing destination")
        << true << TTree{{"250/Cat.kv4", "cat"}, {"250/Deep/er/x.bin", BigContent()}, {"380/", {}}}
        << TTree{};
}

// Each row runs twice, once committed and once rolled back. After Commit the destination is the
// old tree with the source laid over it: files at the same path are replaced, others are kept, and
// hidden files are copied too. After Rollback the old tree is back, and a destination the copy had
// to create is removed together with the folder above it. A missing source is no error: CopyFolder
// succeeds and copies nothing.
void TInstallTest::copyFolder() {
    QFETCH(bool, sourceExists);
    QFETCH(TTree, source);
    QFETCH(TTree, destination);
    for (const bool commit : {true, false}) {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QString from = root.filePath("from/");
        // An empty destination is placed two levels down, so the copy has to create both to/ and
        // to/new/.
        const QString to = root.filePath(destination.isEmpty() ? "to/new/" : "to/");
        if (sourceExists) {
            WriteTree(from, source);
        }
        if (!destination.isEmpty()) {
            WriteTree(to, destination);
        }
        TFolderCopy copy;
        QVERIFY2(copy.CopyFolder(from, to), qPrintable(copy.Error()));
        if (commit) {
            QVERIFY(copy.Commit());
            QCOMPARE(ReadTree(to), Overlay(destination, source));
        } else if (destination.isEmpty()) {
            QVERIFY(copy.Rollback());
            QVERIFY(!QFileInfo::exists(root.filePath("to")));
        } else {
            QVERIFY(copy.Rollback());
            QCOMPARE(ReadTree(to), WithFolders(destination));
        }
    }
}

// failingCopy counts file copies from 1 across the whole install. The rows show the three data
// files are copied before any catalogue file, so 2 breaks the data copy and 5 breaks the second
// and last catalogue file.
void TInstallTest::install_data() {
    QTest::addColumn<TTree>("catalogueUpdate");
    QTest::addColumn<TTree>("catalogueInstalled");
    QTest::addColumn<TTree>("dataInstalled");
    QTest::addColumn<int>("failingCopy"); // number of the file copy that breaks off half-way, 0 for none
    QTest::addColumn<bool>("succeeds");
    QTest::addColumn<bool>("cataloguesTried"); // a catalogue file was copied at all

    const TTree catalogues{{"250/Cat.kv4", "old cat"}, {"250/Pricelist.kv4", "old prices"}};
    const TTree catalogueUpdate{{"250/Cat.kv4", "new cat"}, {"380/Cat.kv4", "new 380"}};
    const TTree data{{"Ups.kv4", "old ups"}, {"Devices.kv4", "old devices"}};
    QTest::newRow("both copied") << catalogueUpdate << catalogues << data << 0 << true << true;
    QTest::newRow("no catalogues downloaded") << TTree{} << catalogues << data << 0 << true << false;
    QTest::newRow("data copy breaks off: catalogues untouched")
        << catalogueUpdate << catalogues << data << 2 << false << false;
    // An installed folder where the update has a file makes the data copy fail without the hook's
    // help, and the catalogues are then never reached.
    QTest::newRow("data copy meets a folder: catalogues untouched")
        << catalogueUpdate << catalogues << TTree{{"Ups.kv4/", {}}, {"Ups.kv4/x", "x"}} << 0 << false
        << false;
    QTest::newRow("catalogue copy breaks off: data restored too")
        << catalogueUpdate << catalogues << data << 5 << false << true;
    QTest::newRow("catalogue copy meets a folder: data restored too")
        << catalogueUpdate << TTree{{"380/Cat.kv4/", {}}} << data << 0 << false << true;
}

// The copy hook counts its calls; the numbered call writes "half" into its target and returns
// false, like a copy that stops part-way. Whichever copy fails, both trees must end up as they
// were, so a failed catalogue copy also undoes the data copied before it.
void TInstallTest::install() {
    QFETCH(TTree, catalogueUpdate);
    QFETCH(TTree, catalogueInstalled);
    QFETCH(TTree, dataInstalled);
    QFETCH(int, failingCopy);
    QFETCH(bool, succeeds);
    QFETCH(bool, cataloguesTried);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    const TTree dataUpdate{{"Ups.kv4", "new ups"}, {"Images/p.png", BigContent()}, {"New.kv4", "new"}};
    WriteTree(root.filePath("temp/Data"), dataUpdate);
    WriteTree(root.filePath("temp/Catalogues"), catalogueUpdate);
    WriteTree(root.filePath("program/Data"), dataInstalled);
    WriteTree(root.filePath("settings/Catalogues"), catalogueInstalled);
    const TPaths paths{root.filePath("temp/"), root.filePath("program/Data/"),
                       root.filePath("settings/Catalogues/")};

    TUpdaterEnvironment environment = QuietEnvironment();
    int copies = 0;
    bool cataloguesCopied = false;
    environment.CopyFile = [&](const QString& source, const QString& target) {
        // Only a source under temp/Catalogues/ counts as a catalogue copy for cataloguesTried.
        cataloguesCopied = cataloguesCopied || source.contains("/temp/Catalogues/");
        if (++copies != failingCopy) {
            return CopyFileContents(source, target);
        }
        QFile file(target);
        if (file.open(QIODevice::WriteOnly)) {
            file.write("half");
        }
        return false;
    };

    QCOMPARE(InstallUpdate(paths, environment), succeeds);
    QCOMPARE(cataloguesCopied, cataloguesTried);
    // Byte for byte the old or the new installation, without any file of the update's own.
    QCOMPARE(ReadTree(paths.MainData),
             succeeds ? Overlay(dataInstalled, dataUpdate) : WithFolders(dataInstalled));
    QCOMPARE(ReadTree(paths.Catalogues),
             succeeds ? Overlay(catalogueInstalled, catalogueUpdate) : WithFolders(catalogueInstalled));
}

void TInstallTest::killedHalfWay_data() {
    QTest::addColumn<int>("killedAt");     // the file copy during which the updater is killed
    QTest::addColumn<bool>("nextUpdater"); // the next start is an updater's (else a launcher's)

    // Three data files, then two catalogue files: killed in either copy, undone by either program.
    const std::pair<int, bool> kills[] = {{1, false}, {3, true}, {4, false}, {5, true}};
    for (const auto& [killedAt, nextUpdater] : kills) {
        QTest::addRow("killed at copy %d, then %s", killedAt, nextUpdater ? "an updater" : "a launcher")
            << killedAt << nextUpdater;
    }
}

// InstallKilledAtCopy leaves the trees as a killed updater would, with the journal beside the
// data. A launcher then calls RecoverInterruptedUpdateLocked and must get urRolledBack with both
// trees restored. An updater's InstallUpdate reports the same through its last argument and then
// installs its own update over the restored trees.
void TInstallTest::killedHalfWay() {
    QFETCH(int, killedAt);
    QFETCH(bool, nextUpdater);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    const TTree dataUpdate{{"Ups.kv4", "new ups"}, {"Images/p.png", BigContent()}, {"New.kv4", "new"}};
    const TTree catalogueUpdate{{"250/Cat.kv4", "new cat"}, {"380/Cat.kv4", "new 380"}};
    const TTree dataInstalled{{"Ups.kv4", "old ups"}, {"Devices.kv4", "old devices"}};
    const TTree catalogueInstalled{{"250/Cat.kv4", "old cat"}, {"250/Pricelist.kv4", "old prices"}};
    WriteTree(root.filePath("temp/Data"), dataUpdate);
    WriteTree(root.filePath("temp/Catalogues"), catalogueUpdate);
    WriteTree(root.filePath("program/Data"), dataInstalled);
    WriteTree(root.filePath("settings/Catalogues"), catalogueInstalled);
    const TPaths paths{root.filePath("temp/"), root.filePath("program/Data/"),
                       root.filePath("settings/Catalogues/")};

    // Only one of the two trees need differ, since which one the kill leaves changed depends on
    // killedAt.
    QVERIFY(InstallKilledAtCopy(paths, killedAt));
    // What the killed updater left: a mixed installation, its leftovers, and its journal.
    QVERIFY(ReadTree(paths.MainData) != WithFolders(dataInstalled) ||
            ReadTree(paths.Catalogues) != WithFolders(catalogueInstalled));
    // The journal must still be in the data folder, since recovery below has only it to go by.
    QVERIFY(QFileInfo::exists(paths.MainData + UpdateJournalFileName));

    if (!nextUpdater) {
        QString error;
        QCOMPARE(RecoverInterruptedUpdateLocked(paths.MainData, paths.Catalogues, error),
                 TUpdateRecovery::urRolledBack);
        QCOMPARE(ReadTree(paths.MainData), WithFolders(dataInstalled));
        QCOMPARE(ReadTree(paths.Catalogues), WithFolders(catalogueInstalled));
        return;
    }
    // The next updater undoes it first, then installs its own update whole.
    TUpdateRecovery recovery = TUpdateRecovery::urNothing;
    QVERIFY(InstallUpdate(paths, QuietEnvironment(), &recovery));
    QCOMPARE(recovery, TUpdateRecovery::urRolledBack);
    QCOMPARE(ReadTree(paths.MainData), Overlay(dataInstalled, dataUpdate));
    QCOMPARE(ReadTree(paths.Catalogues), Overlay(catalogueInstalled, catalogueUpdate));
}

// A data update carrying a file named like the journal, or ending in .kvx-old, is refused before
// any copy, as is an install while another updater holds the lock.
void TInstallTest::refusedBeforeCopying_data() {
    QTest::addColumn<TTree>("dataUpdate");
    QTest::addColumn<bool>("updaterRunning");
    // It would overwrite the journal of the very update that brings it.
    QTest::newRow("a file under the journal's name")
        << TTree{{"Ups.kv4", "new ups"}, {"Updater.kvx-journal", "Korvexa update journal 1\n"}} << false;
    QTest::newRow("a file under a kept original's name")
        << TTree{{"Ups.kv4", "new ups"}, {"Zeta.kv4.kvx-old", "x"}} << false;
    QTest::newRow("another updater at work") << TTree{{"Ups.kv4", "new ups"}} << true;
}

void TInstallTest::refusedBeforeCopying() {
    QFETCH(TTree, dataUpdate);
    QFETCH(bool, updaterRunning);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    const TTree dataInstalled{{"Ups.kv4", "old ups"}};
    WriteTree(root.filePath("temp/Data"), dataUpdate);
    WriteTree(root.filePath("program/Data"), dataInstalled);
    WriteTree(root.filePath("settings/Catalogues"), {});
    const TPaths paths{root.filePath("temp/"), root.filePath("program/Data/"),
                       root.filePath("settings/Catalogues/")};
    // The lock is built for the data folder; taking it here is how InstallUpdate comes to find
    // another updater at work.
    TUpdateLock running(paths.MainData);
    if (updaterRunning) {
        QVERIFY(running.TryLock());
    }
    TUpdaterEnvironment environment = QuietEnvironment();
    int waits = 0;
    // Wait only counts, so the refusal comes at once instead of after real pauses.
    environment.Wait = [&](int) {
        ++waits;
    };
    // In every row InstallUpdate must fail and leave the installed data untouched.
    QVERIFY(!InstallUpdate(paths, environment));
    running.Unlock();
    QCOMPARE(ReadTree(paths.MainData), WithFolders(dataInstalled));
    // It waited for the other updater a while, and not for ever.
    if (updaterRunning) {
        // LockAttempts tries with one wait between each pair give LockAttempts - 1 waits.
        QCOMPARE(waits, LockAttempts - 1);
    }
}

void TInstallTest::installRefusesSpecialSources_data() {
    QTest::addColumn<QString>("entry"); // the source's entry that is no plain file or folder
    QTest::addColumn<QString>("kind");  // "pipe", "device", "link" to a file outside, "folder link"
    // Each sorts after Data/Ups.kv4, which a copy without the check would have replaced already.
    QTest::newRow("pipe among the data") << "Data/Zz.kv4"
                                         << "pipe";
    QTest::newRow("device among the catalogues") << "Catalogues/250/Cat.kv4"
                                                 << "device";
    QTest::newRow("pipe among the catalogues") << "Catalogues/380/Cat.kv4"
                                               << "pipe";
    QTest::newRow("link to a system file") << "Data/Zz.kv4"
                                           << "link";
    QTest::newRow("a catalogue folder a link") << "Catalogues/380"
                                               << "folder link";
}

// Only plain files in plain folders are installed: the whole source is looked at before the first copy, so
// a pipe, a device or a link anywhere in it leaves the installation untouched and installs nothing.
void TInstallTest::installRefusesSpecialSources() {
    QFETCH(QString, entry);
    QFETCH(QString, kind);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const TTree data{{"Ups.kv4", "old ups"}};
    const TTree catalogues{{"250/Cat.kv4", "old cat"}};
    WriteTree(root.filePath("temp/Data"), {{"Ups.kv4", "new ups"}});
    WriteTree(root.filePath("temp/Catalogues"), {{"250/Pricelist.kv4", "new prices"}});
    WriteTree(root.filePath("program/Data"), data);
    WriteTree(root.filePath("settings/Catalogues"), catalogues);
    // The system folder lies outside temp/, so a link to it points out of the update.
    WriteTree(root.filePath("system"), {{"passwd", "a system file"}, {"folder/Cat.kv4", "elsewhere"}});
    const QString special = root.filePath("temp/" + entry);
    // The entry may lie in a folder not written yet, such as Catalogues/380, so its parent is
    // created first.
    QDir().mkpath(QFileInfo(special).path());
    // The name is encoded to the platform's file-name bytes for std::filesystem.
    const std::filesystem::path path(QFile::encodeName(special).toStdString());
    if (kind == "pipe") {
        QVERIFY(test::MakeFifo(path));
    } else if (kind == "device") {
        QVERIFY(test::MakeDevice(path, test::TDevice::Null));
    } else if (kind == "link") {
        QVERIFY(QFile::link(root.filePath("system/passwd"), special));
    } else {
        QVERIFY(QFile::link(root.filePath("system/folder"), special));
    }
    // The watchdog watches the entry's path, and Fired is checked after the install to show
    // whether a pipe there was opened.
    const test::TFifoWatchdog watchdog({path});
    const TPaths paths{root.filePath("temp/"), root.filePath("program/Data/"),
                       root.filePath("settings/Catalogues/")};

    QVERIFY(!InstallUpdate(paths, QuietEnvironment()));
    QVERIFY2(!watchdog.Fired(), "a pipe of the source was opened");
    QCOMPARE(ReadTree(paths.MainData), WithFolders(data));
    QCOMPARE(ReadTree(paths.Catalogues), WithFolders(catalogues));
}

void TInstallTest::closeLauncher_data() {
    QTest::addColumn<int>(
        "launcherLingersMs"); // how long the launcher takes to go after the request; -1 none runs
    QTest::newRow("no launcher") << -1;
    QTest::newRow("launcher takes a while to go") << 450;
}

// A registered TWindowClassServer answers the updater's quit request by going away
// launcherLingersMs later. InstallUpdate must ask once, poll until the window is gone, wait
// SettleMs, and only then copy. Wait records every pause, and CopyFile records whether the
// launcher had already gone.
void TInstallTest::closeLauncher() {
    QFETCH(int, launcherLingersMs);
    std::unique_ptr<TWindowClassServer> launcher;
    int quitRequests = 0;
    if (launcherLingersMs >= 0) {
        launcher = std::make_unique<TWindowClassServer>();
        QVERIFY(launcher->Register());
        QObject::connect(launcher.get(), &TWindowClassServer::QuitRequested, [&] {
            ++quitRequests;
            // Resetting the pointer destroys the server, which is what the updater's polls must
            // see go; the delay makes several polls needed.
            QTimer::singleShot(launcherLingersMs, [&] { launcher.reset(); });
        });
    }

    QTemporaryDir root;
    QVERIFY(root.isValid());
    WriteTree(root.filePath("temp/Data"), {{"Ups.kv4", "new"}});
    WriteTree(root.filePath("data"), {});
    WriteTree(root.filePath("catalogues"), {});
    const TPaths paths{root.filePath("temp/"), root.filePath("data/"), root.filePath("catalogues/")};

    // The default environment is used, with only Wait and CopyFile replaced, so the quit request
    // and the window lookup run as in the real updater.
    TUpdaterEnvironment environment = DefaultUpdaterEnvironment();
    QList<int> waits;
    environment.Wait = [&](int milliseconds) {
        waits << milliseconds;
        // The polls really pass, so that the launcher can answer and go; the settling pause is skipped.
        if (milliseconds != SettleMs) {
            QTest::qWait(milliseconds);
        }
    };
    bool launcherGoneAtCopy = false;
    environment.CopyFile = [&](const QString& source, const QString& target) {
        // Both the server object and any window FindWindow can see must be gone by the time a file
        // is copied.
        launcherGoneAtCopy = !launcher && !TWindowClassServer::FindWindow();
        return CopyFileContents(source, target);
    };

    QVERIFY(InstallUpdate(paths, environment));
    QVERIFY(launcherGoneAtCopy);
    QCOMPARE(quitRequests, launcherLingersMs >= 0 ? 1 : 0);
    // The settling pause must come last, after every poll.
    QCOMPARE(waits.last(), SettleMs);
    waits.removeLast();
    QVERIFY(std::all_of(waits.cbegin(), waits.cend(), [](int wait) { return wait == LauncherPollMs; }));
    if (launcherLingersMs < 0) {
        // With no launcher, one poll finds nothing and the updater goes straight on.
        QCOMPARE(waits.size(), 1);
    } else {
        // The first poll, then polls until the launcher has gone.
        QVERIFY2(waits.size() >= 1 + launcherLingersMs / LauncherPollMs,
                 qPrintable(QString::number(waits.size())));
    }
}
