// Saved offers in the launcher: the offer named on the command line, the request by which a second start
// hands it to a running launcher, the welcome entry that opens one, and the list of recent offers.

#include "OffersTest.h"
#include "KeyboardChecks.h"
#include "LauncherTestSupport.h"

#include "Program.h"
#include "dlgMain.h"
#include "ini/RecentOffersFile.h"
#include "ipc/WindowClass.h"
#include "skin/Skin.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>

#include <atomic>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

using namespace kvx;
using namespace kvx::test;

namespace {

// The client side of a hand-over blocks until the server answers, so it runs on a thread of its own while
// this one runs the server's events.
bool HandOver(const QString& socket, const QString& file) {
    // done is atomic because the client thread writes it while this thread polls it; taken is a
    // plain bool because it is read only after the join.
    std::atomic<bool> done = false;
    bool taken = false;
    // The lambda captures locals by reference, so the thread must be joined before this function
    // returns.
    std::thread client([&] {
        taken = TWindowClassServer::PostOpenOfferTo(socket, file);
        done = true;
    });
    // The server runs on this thread, so without these event passes it would never accept the
    // connection and the client would never get its answer; each pass waits at most 10 ms.
    while (!done) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    // Joining here also makes the client's write to taken visible to this thread before it is
    // returned.
    client.join();
    return taken;
}

// findChild searches all descendants, not only direct children, and gives null when no widget has
// that name.
TEntryLabel* Entry(QWidget& window, const QString& name) {
    return window.findChild<TEntryLabel*>(name);
}

// Slots are numbered from 1, so 3 looks up "lblRecentOffer3".
TEntryLabel* RecentEntry(QWidget& window, int number) {
    return Entry(window, QStringLiteral("lblRecentOffer%1").arg(number));
}

// The files are added last to first because each added offer goes to the front: adding Società,
// gone and then KX-1 leaves KX-1, gone, Società, the order recentList expects.
void WriteRecentOffers(const TInstallation& installation, const QStringList& files) {
    for (auto file = files.rbegin(); file != files.rend(); ++file)
        QVERIFY(AddRecentOffer(installation.IniFile().string(), file->toStdString()));
}

// Copies the window's range into a QStringList so that QCOMPARE can print both lists when they
// differ.
QStringList Listed(const TFrmMireltaMain& window) {
    return QStringList(window.RecentOffers().begin(), window.RecentOffers().end());
}

} // namespace

// Runs once, before any test; every offer file the rows name lives under the offers_ folder.
void TOffersTest::initTestCase() {
    QVERIFY(offers_.isValid());
    // Creates the "Offers 2026" folder with a space in its name and, inside it, a folder named
    // like an offer, which the "folder" row expects to be refused.
    QVERIFY(QDir(offers_.path()).mkpath(QStringLiteral("Offers 2026/folder.kvxoffer")));
    for (const char* name : {"KX-1.kvxoffer", "KX-2.kvxoffer", "KX-3.kvxoffer", "Società è.kvxoffer"})
        WriteText(Offer(name).toStdString(), "saved offer\n");
    // These two differ from the plain offers only in their contents; the welcomeEntry rows expect
    // the engine to refuse one and fail on the other.
    WriteText(Offer("refused.kvxoffer").toStdString(), "15\n");
    WriteText(Offer("broken.kvxoffer").toStdString(), "5\n");
    // On Unix QFile::link makes a symbolic link, which an open request must accept like the file
    // it points to.
    QVERIFY(QFile::link(Offer("KX-1.kvxoffer"), Offer("link.kvxoffer")));
    // A named pipe exists but is not a regular file; the "pipe" row expects it to be refused.
    QCOMPARE(::mkfifo(Offer("pipe.kvxoffer").toLocal8Bit().constData(), 0600), 0);
}

// Offer("") gives the folder with a trailing slash, which the not-UTF-8 rows extend with raw
// bytes.
QString TOffersTest::Offer(const char* name) const {
    return QDir(offers_.path()).filePath(QStringLiteral("Offers 2026/") + QString::fromUtf8(name));
}

// Each row passes /home/ada/Offers as the current folder, so a relative name is resolved against
// it: "../Old/./KX-1.kvxoffer" becomes /home/ada/Old/KX-1.kvxoffer once the dots are resolved.
void TOffersTest::commandLine_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("offer"); // empty: none

    const QString program = QStringLiteral("Mirelta");
    QTest::newRow("none") << QStringList{program} << QString();
    QTest::newRow("absolute") << QStringList{program, "/srv/offers/KX-1.kvxoffer"}
                              << "/srv/offers/KX-1.kvxoffer";
    QTest::newRow("relative to the current folder")
        << QStringList{program, "2026/KX-1.kvxoffer"} << "/home/ada/Offers/2026/KX-1.kvxoffer";
    QTest::newRow("with dots") << QStringList{program, "../Old/./KX-1.kvxoffer"}
                               << "/home/ada/Old/KX-1.kvxoffer";
    // The first argument is the program and is never taken as an offer; an option before the file
    // is skipped.
    QTest::newRow("after an option") << QStringList{program, "--verbose", "KX-1.kvxoffer"}
                                     << "/home/ada/Offers/KX-1.kvxoffer";
    // After "--", an argument starting with a dash is a file name, not an option.
    QTest::newRow("a dash after --") << QStringList{program, "--", "-KX-1.kvxoffer"}
                                     << "/home/ada/Offers/-KX-1.kvxoffer";
    QTest::newRow("empty") << QStringList{program, ""} << QString();
}

void TOffersTest::commandLine() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, offer);
    // A missing offer becomes an empty string, so a single column covers both the "none" and
    // "empty" cases.
    QCOMPARE(OfferFileArgument(arguments, QStringLiteral("/home/ada/Offers")).value_or(QString()), offer);
}

// A request is accepted only as one upper-case "OPEN " line ending in a newline, carrying an
// absolute path to something that exists and opens like a file, in valid UTF-8 and within
// kMaxOpenRequestPath.
void TOffersTest::openRequest_data() {
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QString>("file"); // empty: refused

    const auto open = [](const QByteArray& path) {
        return "OPEN " + path + "\n";
    };
    const QString offer = Offer("KX-1.kvxoffer");
    const QByteArray bytes = offer.toUtf8();
    QTest::newRow("offer") << open(bytes) << offer;
    QTest::newRow("accented name") << open(Offer("Società è.kvxoffer").toUtf8())
                                   << Offer("Società è.kvxoffer");
    QTest::newRow("link to an offer") << open(Offer("link.kvxoffer").toUtf8()) << Offer("link.kvxoffer");
    QTest::newRow("no line end") << "OPEN " + bytes << QString();
    QTest::newRow("lower case") << "open " + bytes + "\n" << QString();
    QTest::newRow("empty path") << open("") << QString();
    QTest::newRow("relative") << open("Offers 2026/KX-1.kvxoffer") << QString();
    QTest::newRow("missing") << open(Offer("KX-9.kvxoffer").toUtf8()) << QString();
    QTest::newRow("folder") << open(Offer("folder.kvxoffer").toUtf8()) << QString();
    QTest::newRow("pipe") << open(Offer("pipe.kvxoffer").toUtf8()) << QString();
    // Text after the first newline makes the whole request void, not just the extra line.
    QTest::newRow("second line") << open(bytes + "\nQUIT") << QString();
    QTest::newRow("control character") << open(bytes + "\x01") << QString();
    // The NUL stays inside the byte array; a reader that stopped at it would see KX-1.kvxoffer, a
    // file that exists.
    QTest::newRow("NUL") << open(QByteArray(bytes + '\0' + ".txt")) << QString();
    // Although the added bytes are valid UTF-8, the row still expects the request to be refused.
    QTest::newRow("text turned around") << open(bytes + "\xE2\x80\xAE") << QString();
    // A lone byte 0xE9 is followed by '.', not by the continuation bytes UTF-8 needs, so the path
    // does not decode.
    QTest::newRow("not UTF-8") << open(Offer("").toUtf8() + "\xE9.kvxoffer") << QString();
    // C0 AF is an overlong encoding of '/', which strict UTF-8 decoding rejects; a lax decoder
    // would turn it into a path separator.
    QTest::newRow("overlong slash") << open(Offer("").toUtf8() + "\xC0\xAF"
                                                                 "KX-1.kvxoffer")
                                    << QString();
    // The path is the slash plus kMaxOpenRequestPath letters, one byte over the limit.
    QTest::newRow("huge") << open("/" + QByteArray(kMaxOpenRequestPath, 'a')) << QString();
}

void TOffersTest::openRequest() {
    QFETCH(QByteArray, request);
    QFETCH(QString, file);
    QCOMPARE(OfferFromOpenRequest(request).value_or(QString()), file);
    // What a second start sends is what is read here.
    if (!file.isEmpty())
        QCOMPARE(OpenOfferRequest(file), request);
}

void TOffersTest::handOver_data() {
    QTest::addColumn<bool>("knowsOpen");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("taken");

    // knowsOpen chooses between the real server and the older one set up in handOver.
    QTest::newRow("taken") << true << Offer("KX-2.kvxoffer") << true;
    QTest::newRow("refused: no such file") << true << Offer("KX-9.kvxoffer") << false;
    // This is the same path length as the "huge" row, kMaxOpenRequestPath plus one.
    QTest::newRow("refused: too long to send")
        << true << "/" + QString(kMaxOpenRequestPath, QLatin1Char('a')) << false;
    QTest::newRow("a launcher that only knows QUIT") << false << Offer("KX-2.kvxoffer") << false;
}

void TOffersTest::handOver() {
    QFETCH(bool, knowsOpen);
    QFETCH(QString, file);
    QFETCH(bool, taken);

    TWindowClassServer server;
    // Register must succeed before SocketName names a server that is listening.
    QVERIFY(server.Register());
    // The spy records each OpenOfferRequested emission and its arguments.
    QSignalSpy requested(&server, &TWindowClassServer::OpenOfferRequested);
    // A launcher from before the request reads one line and drops the connection.
    QLocalServer older;
    // The name is a path inside the test folder, so fullServerName gives back that same path for
    // the client.
    QVERIFY(older.listen(QDir(offers_.path()).filePath(QStringLiteral("older"))));
    QObject::connect(&older, &QLocalServer::newConnection, [&older] {
        QLocalSocket* socket = older.nextPendingConnection();
        // The socket closes without any answer once a whole line has arrived, as an older launcher
        // would on a line it does not know, so the client reports the offer as not taken.
        QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket] {
            if (socket->canReadLine())
                socket->abort();
        });
    });

    QCOMPARE(HandOver(knowsOpen ? server.SocketName() : older.fullServerName(), file), taken);
    // Delivers anything posted after the client finished, before the spy is counted.
    QCoreApplication::processEvents();
    QCOMPARE(requested.size(), taken ? 1 : 0);
    if (taken)
        QCOMPARE(requested[0][0].toString(), file);
}

void TOffersTest::welcomeEntry_data() {
    QTest::addColumn<QString>("chosen"); // empty: the user cancels
    QTest::addColumn<bool>("reachesEngine");
    QTest::addColumn<bool>("listedFirst"); // the engine showed it
    QTest::addColumn<QString>("message");

    QTest::newRow("shown") << Offer("KX-2.kvxoffer") << true << true << QString();
    QTest::newRow("the engine told the user why not")
        << Offer("refused.kvxoffer") << true << false << QString();
    QTest::newRow("the engine failed") << Offer("broken.kvxoffer") << true << false
                                       << "The offer " + Offer("broken.kvxoffer") + " could not be opened.";
    QTest::newRow("no such file") << Offer("KX-9.kvxoffer") << false << false
                                  << "The offer file " + Offer("KX-9.kvxoffer") +
                                         " does not exist or cannot be read.";
    // An empty choice stands for a cancelled dialog: nothing reaches the engine, nothing is
    // listed, and no message is shown.
    QTest::newRow("cancelled") << QString() << false << false << QString();
}

// The entry's dialog starts where the last offer is and offers only offers; the engine gets the file, and
// an offer it shows goes first in the list.
void TOffersTest::welcomeEntry() {
    QFETCH(QString, chosen);
    QFETCH(bool, reachesEngine);
    QFETCH(bool, listedFirst);
    QFETCH(QString, message);

    TInstallation installation("sample");
    // A seeded recent offer gives the dialog a start folder that the test can check.
    WriteRecentOffers(installation, {Offer("KX-1.kvxoffer")});
    TRecordingPresenter presenter;
    TFrmMireltaMain window(installation.Environment(), presenter);
    QStringList asked;
    // Replaces the file dialog, so no real window opens: the lambda records caption, folder and
    // filter and returns the row's choice.
    window.SetOfferFileChooser(
        [&](QWidget*, const QString& caption, const QString& folder, const QString& filter) {
            asked << caption << folder << filter;
            return chosen;
        });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    auto* entry = Entry(window, QStringLiteral("lblOpenOffer"));
    QVERIFY(entry && !entry->isHidden());
    // Return on the focused entry must act like a click, so the keyboard path is what gets tested.
    entry->setFocus();
    QTest::keyClick(entry, Qt::Key_Return);
    // The start folder is the folder of the newest recent offer, and the filter admits only
    // .kvxoffer files.
    QCOMPARE(asked, (QStringList{"Open saved offer", QFileInfo(Offer("KX-1.kvxoffer")).absolutePath(),
                                 "Offers (*.kvxoffer)"}));
    const TTestEngineState* engine = installation.EngineState();
    QCOMPARE(engine->OfferCalls, reachesEngine ? 1 : 0);
    if (reachesEngine)
        QCOMPARE(FromUtf16(engine->LastOffer), chosen);
    const QStringList expected =
        listedFirst ? QStringList{chosen, Offer("KX-1.kvxoffer")} : QStringList{Offer("KX-1.kvxoffer")};
    QCOMPARE(Listed(window), expected);
    // The settings file must hold the same number of entries as the window shows.
    QCOMPARE(ReadRecentOffers(installation.IniFile().string()).size(), std::size_t(expected.size()));
    // Only the failure rows expect a message, and then exactly one.
    QCOMPARE(presenter.Messages.size(), std::size_t(message.isEmpty() ? 0 : 1));
    if (!message.isEmpty())
        QCOMPARE(presenter.Messages[0].Text, message);
}

// Each recent offer shows its name and, in its tool tip, its folder; one whose file is gone is greyed and,
// chosen, explained and taken off the list.
void TOffersTest::recentList() {
    TInstallation installation("sample");
    // The folder does not exist and looks like markup; the tip is read back as HTML, so if the
    // tags were read as markup they would vanish from the plain text and the comparison would
    // fail.
    const QString gone = QDir(offers_.path()).filePath(QStringLiteral("<i>Gone</i>/KX-0.kvxoffer"));
    WriteRecentOffers(installation, {Offer("KX-1.kvxoffer"), gone, Offer("Società è.kvxoffer")});
    TRecordingPresenter presenter;
    TFrmMireltaMain window(installation.Environment(), presenter);
    window.show();
    // An active window is needed for the hover and keyboard steps below.
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));

    // The entry shows the file name without its .kvxoffer extension.
    QCOMPARE(RecentEntry(window, 1)->text(), QStringLiteral("KX-1"));
    // The folder in the tool tip, as it is written even where it looks like markup.
    QTextDocument tip;
    tip.setHtml(RecentEntry(window, 1)->toolTip());
    QCOMPARE(tip.toPlainText(), QFileInfo(Offer("KX-1.kvxoffer")).absolutePath());
    tip.setHtml(RecentEntry(window, 2)->toolTip());
    QCOMPARE(tip.toPlainText(), QFileInfo(gone).absolutePath());
    QCOMPARE(RecentEntry(window, 3)->text(), QStringLiteral("Società è"));
    QVERIFY(RecentEntry(window, 3)->isVisible());
    // Only three offers are written, so the fourth slot stays hidden.
    QVERIFY(!RecentEntry(window, 4)->isVisible());
    // The missing file is drawn from its own skin section, which is how it appears greyed.
    QCOMPARE(SkinSection(RecentEntry(window, 1)), QStringLiteral("LAUNCHER_RECENT_ITEM"));
    QCOMPARE(SkinSection(RecentEntry(window, 2)), QStringLiteral("LAUNCHER_RECENT_MISSING"));
    // Hovering turns the name bold, never into capitals.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(RecentEntry(window, 3), &enter);
    QCOMPARE(RecentEntry(window, 3)->text(), QStringLiteral("Società è"));
    QVERIFY(RecentEntry(window, 3)->font().bold());

    // Clicked, it opens and moves first; the list below follows.
    QTest::mouseClick(RecentEntry(window, 3), Qt::LeftButton, {}, QPoint(4, 4));
    QCOMPARE(FromUtf16(installation.EngineState()->LastOffer), Offer("Società è.kvxoffer"));
    // The list changes only after this engine callback; then the clicked offer comes first and the
    // missing one stays last.
    installation.EngineState()->Callback(1, 0);
    QCOMPARE(Listed(window), (QStringList{Offer("Società è.kvxoffer"), Offer("KX-1.kvxoffer"), gone}));
    QCOMPARE(RecentEntry(window, 1)->text(), QStringLiteral("Società è"));

    // Tab goes down the entries as they read, through the list between "open saved offer" and the settings.
    const QString fault =
        kvx::testing::TabChainFault(window.findChild<QWidget*>(QStringLiteral("pnlWelcome")), &window,
                                    {"lblOpenOffer", "lblRecentOffer3", "lblSetup", "lblAbout"});
    // QVERIFY2 prints the fault that TabChainFault describes.
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    // After the reorder the third slot holds the missing file.
    RecentEntry(window, 3)->setFocus();
    QTest::keyClick(RecentEntry(window, 3), Qt::Key_Return);
    // The count stays at 1 from the earlier click: a missing file never reaches the engine.
    QCOMPARE(installation.EngineState()->OfferCalls, 1);
    QCOMPARE(presenter.Messages.size(), std::size_t(1));
    QCOMPARE(presenter.Messages[0].Text,
             "The offer file " + gone +
                 " no longer exists. It has been taken off the list of recent offers.");
    QCOMPARE(Listed(window), (QStringList{Offer("Società è.kvxoffer"), Offer("KX-1.kvxoffer")}));
    QCOMPARE(ReadRecentOffers(installation.IniFile().string()).size(), std::size_t(2));
    // With two offers left, the third slot is hidden.
    QVERIFY(!RecentEntry(window, 3)->isVisible());
}

// The engine adds the offers the user saves; back on the welcome view the list shows them.
void TOffersTest::listFollowsTheSettingsFile() {
    TInstallation installation("sample");
    TRecordingPresenter presenter;
    TFrmMireltaMain window(installation.Environment(), presenter);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // A fresh installation starts with no recent offers.
    QVERIFY(!RecentEntry(window, 1)->isVisible());

    // The settings file changes between the two callbacks; the entry is checked only after the
    // second one, which is when the window must show the new contents.
    installation.EngineState()->Callback(0, 1);
    QVERIFY(AddRecentOffer(installation.IniFile().string(), Offer("KX-3.kvxoffer").toStdString()));
    installation.EngineState()->Callback(1, 0);
    QVERIFY(RecentEntry(window, 1)->isVisible());
    QCOMPARE(RecentEntry(window, 1)->text(), QStringLiteral("KX-3"));
}

void TOffersTest::listKeepsClearOfTheLogo_data() {
    QTest::addColumn<QString>("screen");
    QTest::addColumn<bool>("debug");
    QTest::addColumn<bool>("allShown");
    QTest::newRow("room for the list") << QStringLiteral("Wide") << false << true;
    QTest::newRow("room for the list, debug column") << QStringLiteral("Wide") << true << true;
    QTest::newRow("too small a screen") << QStringLiteral("Small") << false << false;
}

// Eight offers with long names: the welcome panel stays between the title band and the logo, and every
// entry it shows stays inside it and clear of the debug column.
void TOffersTest::listKeepsClearOfTheLogo() {
    QFETCH(QString, screen);
    QFETCH(bool, debug);
    QFETCH(bool, allShown);
    const QList<QScreen*> screens = QGuiApplication::screens();
    const auto found = std::find_if(screens.begin(), screens.end(),
                                    [&screen](const QScreen* s) { return s->name() == screen; });
    if (found == screens.end())
        QSKIP("the test runs with the screens of fixtures/Screens.json");

    TInstallation installation("sample");
    // With bDebugMode set to "1" the debug column is shown, and the entries must end short of it.
    installation.SetIni("Misc", "bDebugMode", debug ? "1" : "0");
    QStringList files;
    // Eight names too long for their entries, so every shown entry must end in the ellipsis
    // U+2026.
    for (int i = 1; i <= 8; ++i)
        files << QStringLiteral("/srv/offers/KX-2026-%1 Centro elaborazione dati della sede centrale di "
                                "Milano, secondo piano.kvxoffer")
                     .arg(i);
    WriteRecentOffers(installation, files);
    TRecordingPresenter presenter;
    TFrmMireltaMain window(installation.Environment(), presenter);
    // The window is sized for the chosen screen before it is shown, so the layout below is the one
    // for that screen.
    window.FitToScreen(*found);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QWidget* panel = window.findChild<QWidget*>(QStringLiteral("pnlWelcome"));
    QWidget* logo = window.findChild<QWidget*>(QStringLiteral("imgLogo"));
    QWidget* title = window.findChild<QWidget*>(QStringLiteral("pnlBackTitle"));
    // The strict comparisons leave no row of pixels shared between the panel and the logo or the
    // title band.
    QVERIFY(panel->geometry().bottom() < logo->geometry().top());
    QVERIFY(panel->geometry().top() > title->geometry().bottom());
    int shown = 0;
    for (TEntryLabel* entry : panel->findChildren<TEntryLabel*>()) {
        if (entry->isHidden())
            continue;
        QVERIFY2(panel->rect().contains(entry->geometry()), qPrintable(entry->objectName()));
        if (entry->objectName().startsWith(QLatin1String("lblRecentOffer"))) {
            ++shown;
            QVERIFY(entry->text().endsWith(QChar(0x2026)));
            // Short of the debug column's pictures, 24 pixels wide and 14 before their entries.
            if (debug)
                QVERIFY(entry->geometry().right() < Entry(window, "lblUpsSelectorModular")->x() - 38);
        }
    }
    if (allShown)
        QCOMPARE(shown, 8);
    else
        QVERIFY(shown >= 1 && shown < 8);
}

// A second start hands its offer over: the running window opens it at once.
void TOffersTest::handedOverToTheWindow() {
    TInstallation installation("sample");
    TRecordingPresenter presenter;
    TFrmMireltaMain window(installation.Environment(), presenter);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // HandOver returning true means the window's server accepted the request.
    QVERIFY(HandOver(window.WindowClassSocket(), Offer("KX-2.kvxoffer")));
    // The offer opens after the request is accepted, not during it, so the count is polled while
    // events run.
    QTRY_COMPARE(installation.EngineState()->OfferCalls, 1);
    QCOMPARE(FromUtf16(installation.EngineState()->LastOffer), Offer("KX-2.kvxoffer"));
    QVERIFY(window.findChild<QWidget*>(QStringLiteral("pnlContainer"))->isVisible());
    // The handed-over offer becomes the first recent offer.
    QCOMPARE(Listed(window).value(0), Offer("KX-2.kvxoffer"));
}

// An offer named at start opens once the window is up and the update check is done; one handed over while
// the check waits for its server takes its place.
void TOffersTest::namedAtStartAfterTheUpdateCheck() {
    TInstallation installation("sample");
    // Turning on the automatic check makes the window run the check that SetUpdateCheck replaces.
    installation.SetIni("Updates", "bAutoCheck", "1");
    TRecordingPresenter presenter;
    TFrmMireltaMain window(installation.Environment(), presenter);
    int offersAtCheck = -1;
    // The replacement hands over KX-2 in the middle of the check and records how many offers had
    // opened by the time it returns.
    window.SetUpdateCheck([&] {
        window.OpenOfferWhenReady(Offer("KX-2.kvxoffer"));
        QCoreApplication::processEvents();
        offersAtCheck = installation.EngineState()->OfferCalls;
    });
    // Named before the window is shown; the event pass shows that it does not open early.
    window.OpenOfferWhenReady(Offer("KX-3.kvxoffer"));
    QCoreApplication::processEvents();
    QCOMPARE(installation.EngineState()->OfferCalls, 0);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Exactly one opening, not two: KX-2 took the place of KX-3 and KX-3 never opened.
    QTRY_COMPARE(installation.EngineState()->OfferCalls, 1);
    // Nothing opens while the check is still running.
    QCOMPARE(offersAtCheck, 0);
    QCOMPARE(FromUtf16(installation.EngineState()->LastOffer), Offer("KX-2.kvxoffer"));
}

// A modal dialog keeps the offer waiting until it is closed.
void TOffersTest::waitsForAModalDialog() {
    TInstallation installation("sample");
    TRecordingPresenter presenter;
    TFrmMireltaMain window(installation.Environment(), presenter);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QDialog dialog(&window);
    dialog.setModal(true);
    dialog.show();
    // Confirms the dialog is the active modal widget, which is what the window waits on.
    QVERIFY(QApplication::activeModalWidget() == &dialog);

    window.OpenOfferWhenReady(Offer("KX-1.kvxoffer"));
    QCoreApplication::processEvents();
    // The event pass runs, but the request stays held while the dialog is open.
    QCOMPARE(installation.EngineState()->OfferCalls, 0);
    dialog.close();
    // Closing the dialog releases the waiting offer, which then opens exactly once.
    QTRY_COMPARE(installation.EngineState()->OfferCalls, 1);
}
