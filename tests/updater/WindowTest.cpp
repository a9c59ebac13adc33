// The updater's window from start to close: the status while working, the outcome, OK held back, the
// launcher started only after success.

#include "WindowTest.h"
#include "UpdaterTestSupport.h"

#include "TerminationRequest.h"
#include "dlgUpdater.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace kvx;
using namespace kvx::test;

// Each picture must be 16x16, transparent in its corner and different from the others; QImage
// equality compares pixels, so two identical drawings would fail here.
void TWindowTest::statusPictures() {
    // Three pictures that can be told apart, on a transparent ground.
    QList<QImage> pictures;
    for (const TUpdaterStatusPicture picture : {spInProgress, spSuccess, spFailure}) {
        const QImage image = TFrmUpdater::DrawStatusPicture(picture).toImage();
        QCOMPARE(image.size(), QSize(16, 16));
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        QVERIFY(!pictures.contains(image));
        pictures << image;
    }
}

// texts are, in this order, the OK button, the status while working and the final status. The
// "success" row uses lowercase "eng" to check that the id is upper-cased. In "failure", a folder
// named Ups.kv4 sits where the file must go. An unreadable language file gives empty texts, yet
// the update still succeeds.
void TWindowTest::states_data() {
    QTest::addColumn<QString>("languageId");
    QTest::addColumn<bool>("languageReadable");
    QTest::addColumn<bool>("folderInTheWay");
    QTest::addColumn<QStringList>("texts"); // OK, working, outcome
    QTest::addColumn<bool>("succeeds");

    QTest::newRow("success") << "eng" << true << false << QStringList{"OK", "Updating...", "Done."} << true;
    QTest::newRow("failure") << "FRA" << true << true << QStringList{"Valider", "Mise à jour...", "Échec."}
                             << false;
    QTest::newRow("unreadable language file: no texts, update runs")
        << "ENG" << false << false << QStringList{"", "", ""} << true;
}

void TWindowTest::states() {
    QFETCH(QString, languageId);
    QFETCH(bool, languageReadable);
    QFETCH(bool, folderInTheWay);
    QFETCH(QStringList, texts);
    QFETCH(bool, succeeds);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    QString languageFile = root.filePath("garbage.xml");
    if (languageReadable) {
        languageFile = WriteLanguageFile(root.path());
    } else {
        // The unreadable case keeps the default garbage.xml path, filled with text that is not
        // XML.
        WriteTree(root.path(), {{"garbage.xml", "not xml <"}});
    }
    // The source under /SP holds Data/Ups.kv4, which lands in the /DP folder.
    WriteTree(root.filePath("temp/Data"), {{"Ups.kv4", "new"}});
    WriteTree(root.filePath("data"), folderInTheWay ? TTree{{"Ups.kv4/", {}}} : TTree{{"Ups.kv4", "old"}});
    WriteTree(root.filePath("catalogues"), {});

    TUpdaterEnvironment environment = QuietEnvironment();
    // A delay long enough that OK is still disabled when the outcome appears, so the refused close
    // can be checked.
    environment.ButtonDelay = 300;
    int beeps = 0;
    environment.Beep = [&] {
        ++beeps;
    };
    QStringList started;
    environment.StartLauncher = [&](const QString& program) {
        started << program;
        return true;
    };
    // Seen from inside the update: the first pause comes while the launcher is being closed.
    TFrmUpdater* form = nullptr;
    bool seenWorking = false;
    QString workingText;
    TUpdaterStatusPicture workingPicture = spNone;
    environment.Wait = [&](int) {
        // Only the first pause is recorded, since later pauses would see later states.
        if (!seenWorking) {
            seenWorking = true;
            workingText = form->findChild<QLabel*>("lblStatus")->text();
            workingPicture = form->StatusPicture();
        }
    };
    TFrmUpdater watched(environment);
    form = &watched;
    auto* btnOk = watched.findChild<QPushButton*>("btnOk");
    auto* lblStatus = watched.findChild<QLabel*>("lblStatus");
    QVERIFY(btnOk && lblStatus);
    QVERIFY(watched.ReadInputParameters({"/LF=" + languageFile, "/LI=" + languageId,
                                         "/SP=" + root.filePath("temp"), "/DP=" + root.filePath("data"),
                                         "/CP=" + root.filePath("catalogues")}));
    QCOMPARE(QString::fromStdString(watched.SetupData().LanguageId), languageId.toUpper());
    // Before show() nothing has run: OK disabled, no picture, no status text.
    QVERIFY(!btnOk->isEnabled());
    QCOMPARE(watched.StatusPicture(), spNone);
    QVERIFY(lblStatus->text().isEmpty());

    QSignalSpy shown(&watched, &TFrmUpdater::UpdateShown);
    watched.show();
    QVERIFY(shown.wait(5000));
    // The signal's first argument is the outcome, and it must match UpdateOk().
    QCOMPARE(shown.first().first().toBool(), succeeds);
    QCOMPARE(watched.UpdateOk(), succeeds);
    QVERIFY(seenWorking);
    QCOMPARE(workingText, texts[1]);
    QCOMPARE(workingPicture, spInProgress);
    QCOMPARE(btnOk->text(), texts[0]);
    QCOMPARE(lblStatus->text(), texts[2]);
    // A failure is shown in bold, a success is not.
    QCOMPARE(lblStatus->font().bold(), !succeeds);
    QCOMPARE(watched.StatusPicture(), succeeds ? spSuccess : spFailure);
    QCOMPARE(beeps, succeeds ? 0 : 1);

    // OK is held back for a while, and the window cannot be closed before it is enabled.
    QVERIFY(!btnOk->isEnabled());
    // Closing before OK is enabled is ignored and the window stays visible.
    watched.close();
    QVERIFY(watched.isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(btnOk->isEnabled(), 5000);
    // Enabling OK does not start the launcher; only the click does, and only after success.
    QVERIFY(started.isEmpty());

    QTest::mouseClick(btnOk, Qt::LeftButton);
    QVERIFY(!watched.isVisible());
    QCOMPARE(started, succeeds ? QStringList{environment.LauncherFile} : QStringList{});
}

void TWindowTest::terminationRequest() {
    // The system's termination request arrives while the update runs: the process lives on, the window
    // waits for its outcome and OK, then closes as its close box would and starts the launcher.
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString languageFile = WriteLanguageFile(root.path());
    WriteTree(root.filePath("temp/Data"), {{"Ups.kv4", "new"}});
    WriteTree(root.filePath("data"), {});
    WriteTree(root.filePath("catalogues"), {});

    TUpdaterEnvironment environment = QuietEnvironment();
    // Long enough that the request arrives while OK is still disabled.
    environment.ButtonDelay = 1000;
    bool raised = false;
    environment.Wait = [&](int) {
        if (!raised) {
            raised = true;
            // Raised from inside the first pause, that is, in the middle of the update;
            // termination is created before show(), so the watcher is in place by then.
            std::raise(SIGTERM);
        }
    };
    QStringList started;
    bool okEnabledAtStart = false;
    QPushButton* btnOk = nullptr;
    environment.StartLauncher = [&](const QString& program) {
        // Records whether OK was already enabled, proving that the close from the request waited
        // for it.
        okEnabledAtStart = btnOk->isEnabled();
        started << program;
        return true;
    };
    TFrmUpdater form(environment);
    btnOk = form.findChild<QPushButton*>("btnOk");
    QVERIFY(form.ReadInputParameters({"/LF=" + languageFile, "/LI=ENG", "/SP=" + root.filePath("temp"),
                                      "/DP=" + root.filePath("data"), "/CP=" + root.filePath("catalogues")}));

    TTerminationRequest termination;
    QVERIFY(termination.IsWatching());
    QObject::connect(&termination, &TTerminationRequest::Requested, &form, &TFrmUpdater::RequestClose);
    QSignalSpy requested(&termination, &TTerminationRequest::Requested);
    QSignalSpy shown(&form, &TFrmUpdater::UpdateShown);
    form.show();
    QVERIFY(shown.wait(5000));
    QVERIFY(raised);
    // The request is delivered through the event loop, hence the polling wait.
    QTRY_COMPARE_WITH_TIMEOUT(requested.count(), 1, 5000);
    // Right after the request the window stays and OK is still held back.
    QVERIFY(form.isVisible() && !btnOk->isEnabled());
    QVERIFY(started.isEmpty());

    // Once OK is enabled the window closes by itself and starts the launcher, and only then.
    QTRY_VERIFY_WITH_TIMEOUT(!form.isVisible(), 5000);
    QCOMPARE(started, QStringList{environment.LauncherFile});
    QVERIFY(okEnabledAtStart);
}

void TWindowTest::interruptedUpdateSaid() {
    // An earlier updater was killed half-way: this one undoes that first, then installs, and says both.
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString languageFile = WriteLanguageFile(root.path());
    WriteTree(root.filePath("temp/Data"), {{"Ups.kv4", "new"}, {"Devices.kv4", "new devices"}});
    WriteTree(root.filePath("data"), {{"Ups.kv4", "old"}, {"Devices.kv4", "old devices"}});
    WriteTree(root.filePath("catalogues"), {});
    // Trailing slashes in the paths; the same paths go to the window as /SP, /DP and /CP.
    const TPaths paths{root.filePath("temp/"), root.filePath("data/"), root.filePath("catalogues/")};
    // The first copy completes and the second is left half-written; true confirms that the child
    // ended at that copy.
    QVERIFY(InstallKilledAtCopy(paths, 2));
    // The killed run has already replaced Devices.kv4, so the next run has something to roll back.
    QCOMPARE(ReadTree(root.filePath("data")).value("Devices.kv4"), QByteArray("new devices"));

    TFrmUpdater form(QuietEnvironment());
    QVERIFY(form.ReadInputParameters({"/LF=" + languageFile, "/LI=ENG", "/SP=" + paths.Source,
                                      "/DP=" + paths.MainData, "/CP=" + paths.Catalogues}));
    QSignalSpy shown(&form, &TFrmUpdater::UpdateShown);
    form.show();
    QVERIFY(shown.wait(5000));
    QVERIFY(form.UpdateOk());
    QCOMPARE(form.Recovery(), TUpdateRecovery::urRolledBack);
    // The recovery line and the outcome line are joined by a newline.
    QCOMPARE(form.findChild<QLabel*>("lblStatus")->text(), QStringLiteral("Undone.\nDone."));
    // Exactly the two files with their new contents, and no leftover of the killed run, since
    // ReadTree lists hidden entries too.
    QCOMPARE(ReadTree(root.filePath("data")), (TTree{{"Ups.kv4", "new"}, {"Devices.kv4", "new devices"}}));
    // Close is ignored until OK is enabled, so the test waits for it first.
    QTRY_VERIFY_WITH_TIMEOUT(form.findChild<QPushButton*>("btnOk")->isEnabled(), 5000);
    form.close();
}
