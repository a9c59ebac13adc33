// The downloader window against a local HTTP server: the sizes asked first, the files fetched in
// order, progress, Cancel, the signature every file must carry when a key is set, and the size and
// SHA-256 it must have when the version-control file gives them.

#include "TestHttpServer.h"
#include "dlgDownloader.h"

#include "lang/Languages.h"
#include "update/UpdateSignature.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>

using namespace kvx;
using namespace kvx::test;

// QTest::addColumn and QFETCH need these types registered with the meta-type system before they
// can hold them as test data.
Q_DECLARE_METATYPE(QList<kvx::test::TTestRoute>)
Q_DECLARE_METATYPE(kvx::TDownloadFailure)

namespace {

// Fills size bytes that cycle through 26 consecutive character codes from first; for example,
// Pattern(28, 'a') gives "a" to "z" and then "ab". Different first characters give different
// bodies of the same size.
QByteArray Pattern(int size, char first = 'a') {
    QByteArray data(size, '\0');
    for (int i = 0; i < size; ++i) {
        data[i] = static_cast<char>(first + i % 26);
    }
    return data;
}

// The server sends this body in chunkSize pieces spaced by delayMs, so a transfer can be watched
// or broken off midway.
TTestRoute Slow(int size, int chunkSize, int delayMs) {
    TTestRoute route{Pattern(size, 'A')};
    route.ChunkSize = chunkSize;
    route.ChunkDelayMs = delayMs;
    return route;
}

// Served without a Content-Length, so its size is unknown in advance.
TTestRoute Unannounced(int size) {
    TTestRoute route{Pattern(size)};
    route.NoContentLength = true;
    return route;
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList Paths(const QList<QByteArray>& paths) {
    QStringList list;
    for (const QByteArray& path : paths) {
        list << QString::fromUtf8(path);
    }
    return list;
}

// The files of a test: served at "/f<i>", fetched into sub-folders of a temporary folder that do not
// exist yet.
class TFiles {
public:
    // Route i is served at "/f<i>" and its local path lies under Catalogues/380 in the temporary
    // folder; the index ties routes_, Remote and Local together.
    TFiles(TTestHttpServer& server, const QList<TTestRoute>& routes) : routes_(routes) {
        for (qsizetype i = 0; i < routes.size(); ++i) {
            const QString name = QStringLiteral("f%1").arg(i);
            server.SetRoute(QLatin1Char('/') + name, routes[i]);
            Remote << server.Url(QLatin1Char('/') + name).toString();
            // dir_ is usable here although it is declared after Local, because every member is
            // initialised before the constructor body runs.
            Local << dir_.filePath(QStringLiteral("Catalogues/380/") + name);
        }
    }

    void Fill(TFrmDownloader& form) const {
        form.RemoteFileList = Remote;
        form.LocalFileList = Local;
    }

    // Which local files are there, each with the content that was served.
    QList<bool> Kept() const {
        QList<bool> kept;
        for (qsizetype i = 0; i < Local.size(); ++i) {
            const bool exists = QFile::exists(Local[i]);
            kept << exists;
            if (exists && ReadFile(Local[i]) != routes_[i].Body) {
                qWarning("%s does not hold what was served", qPrintable(Local[i]));
                // A file that is present but holds the wrong content counts as not kept, with a
                // warning that names it.
                kept.back() = false;
            }
        }
        return kept;
    }

    // The files as the update check hands them over, each bound to `expected` (same index; none: unbound).
    TUpdateDownloads Downloads(const QList<TFileDigest>& expected = {}) const {
        TUpdateDownloads downloads;
        for (qsizetype i = 0; i < Remote.size(); ++i) {
            // QList::value returns a default TFileDigest for an index past the end of expected, so
            // a call with no list leaves every file unbound.
            downloads.push_back({Remote[i], Local[i], expected.value(i)});
        }
        return downloads;
    }

    QStringList Remote;
    QStringList Local;

private:
    // Removes the fetched files once the TFiles goes out of scope.
    QTemporaryDir dir_;
    QList<TTestRoute> routes_;
};

// Shows the form modally; `tick` runs every 10 ms while it is open. False when the form had to be
// cancelled because it hung.
bool Exec(TFrmDownloader& form, const std::function<void()>& tick = {}) {
    QTimer ticker;
    ticker.setInterval(10);
    // The form's exec runs its own event loop, and only a timer firing inside it lets the test
    // read or act on the form while it is open.
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (tick) {
            tick();
        }
    });
    ticker.start();
    bool hung = false;
    QTimer guard;
    guard.setSingleShot(true);
    // After 30 s the guard cancels the form through the same slot as the button, so a hung
    // download ends the modal loop rather than the whole test run.
    QObject::connect(&guard, &QTimer::timeout, [&] {
        hung = true;
        form.btnCancelClick();
    });
    guard.start(30000);
    form.exec();
    return !hung;
}

} // namespace

class TDownloaderTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void window();
    void outcomes_data();
    void outcomes();
    void progress();
    void cancel_data();
    void cancel();
    void signatures_data();
    void signatures();
    void boundFiles_data();
    void boundFiles();

private:
    std::string languageId_ = "ENG";
    // languageId_ is declared first, so it is initialised before languages_ is built from it.
    TLanguages languages_{languageId_};
    QByteArray publicKey_;
    QByteArray secretKey_;
    QByteArray foreignSecretKey_;
};

void TDownloaderTest::initTestCase() {
    QVERIFY(languages_.LoadLanguageFile(KVX_LANGUAGE_FILE));
    // The test key pair of the sample installation; the foreign pair is made for the test.
    publicKey_ = ReadFile(QStringLiteral(KVX_UPDATE_FIXTURES "/test-signing.pub"));
    secretKey_ = ReadFile(QStringLiteral(KVX_UPDATE_FIXTURES "/test-signing.key"));
    QVERIFY(!publicKey_.isEmpty() && !secretKey_.isEmpty());
    QByteArray foreignPublic;
    // Only the secret key of this pair is kept; signatures made with it must fail against
    // publicKey_.
    QVERIFY(GenerateSigningKeyPair(foreignPublic, foreignSecretKey_));
}

void TDownloaderTest::window() {
    QWidget parent;
    parent.setGeometry(200, 150, 800, 600);
    parent.show();
    TFrmDownloader form(languages_, &parent);
    QCOMPARE(form.size(), QSize(353, 132));
    QVERIFY(form.windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(form.windowTitle(), QStringLiteral("Downloading updates"));
    QCOMPARE(form.findChild<QPushButton*>(QStringLiteral("btnCancel"))->text(), QStringLiteral("Cancel"));
    QVERIFY(form.findChild<QLabel*>(QStringLiteral("lblDownload"))->text().isEmpty());
    QVERIFY(form.findChild<QProgressBar*>(QStringLiteral("ProgressBar")) != nullptr);

    // Nothing to fetch: the window shows, centred over its parent, and closes at once with 3.
    form.show();
    // "Centred" here means the two frame centres differ by at most 2 pixels summed over both axes,
    // which leaves room for rounding.
    QVERIFY((form.frameGeometry().center() - parent.frameGeometry().center()).manhattanLength() <= 2);
    // QTRY_VERIFY keeps the event loop running until the empty download list has closed the
    // window.
    QTRY_VERIFY(!form.isVisible());
    QCOMPARE(form.ExitValue, DownloadFailed);
}

void TDownloaderTest::outcomes_data() {
    QTest::addColumn<QList<TTestRoute>>("routes");
    QTest::addColumn<int>("exitValue");
    QTest::addColumn<QStringList>("heads"); // paths asked with HEAD, in order
    QTest::addColumn<QStringList>("gets");
    QTest::addColumn<QList<bool>>("kept"); // local files left in place

    const TTestRoute file{Pattern(1536)};
    // Two 1536-byte files total 3072; each is asked with HEAD and fetched with GET in list order.
    QTest::newRow("two files") << QList<TTestRoute>{file, file} << DownloadSucceeded
                               << QStringList{"/f0", "/f1"} << QStringList{"/f0", "/f1"}
                               << QList<bool>{true, true};
    // The unannounced size counts as -1 and the rest still adds up above 0.
    QTest::newRow("one size unannounced")
        << QList<TTestRoute>{Unannounced(1536), file} << DownloadSucceeded << QStringList{"/f0", "/f1"}
        << QStringList{"/f0", "/f1"} << QList<bool>{true, true};
    // Two unannounced sizes sum to -2, which is not above 0, so nothing is fetched.
    QTest::newRow("no size announced")
        << QList<TTestRoute>{Unannounced(100), Unannounced(100)} << DownloadFailed
        << QStringList{"/f0", "/f1"} << QStringList{} << QList<bool>{false, false};
    // A size total of 0 also stops the run before any GET.
    QTest::newRow("all sizes 0") << QList<TTestRoute>{TTestRoute{}, TTestRoute{}} << DownloadFailed
                                 << QStringList{"/f0", "/f1"} << QStringList{} << QList<bool>{false, false};
    // The 404 on /f1 ends the size requests there: /f2 is never asked and no file is fetched.
    QTest::newRow("HEAD not found") << QList<TTestRoute>{file, TTestRoute{"missing", 404}, file}
                                    << DownloadFailed << QStringList{"/f0", "/f1"} << QStringList{}
                                    << QList<bool>{false, false, false};
    // A 301 fails the size step just as the 404 does.
    QTest::newRow("HEAD redirected") << QList<TTestRoute>{file, TTestRoute{"moved", 301}} << DownloadFailed
                                     << QStringList{"/f0", "/f1"} << QStringList{}
                                     << QList<bool>{false, false};
    // The sizes 1536 + 0 + 1536 still add up above 0, so fetching starts; the empty /f1 fails it,
    // /f0 stays and /f2 is never fetched.
    QTest::newRow("a file arrives empty")
        << QList<TTestRoute>{file, TTestRoute{}, file} << DownloadFailed << QStringList{"/f0", "/f1", "/f2"}
        << QStringList{"/f0", "/f1"} << QList<bool>{true, false, false};
}

void TDownloaderTest::outcomes() {
    QFETCH(QList<TTestRoute>, routes);
    QFETCH(int, exitValue);
    QFETCH(QStringList, heads);
    QFETCH(QStringList, gets);
    QFETCH(QList<bool>, kept);

    TTestHttpServer server;
    TFiles files(server, routes);
    TFrmDownloader form(languages_);
    files.Fill(form);
    // False here would mean the 30 s guard had to cancel a hung window.
    QVERIFY(Exec(form));
    QCOMPARE(form.ExitValue, exitValue);
    QCOMPARE(Paths(server.RequestedPaths("HEAD")), heads);
    QCOMPARE(Paths(server.RequestedPaths("GET")), gets);
    QCOMPARE(files.Kept(), kept);
}

void TDownloaderTest::progress() {
    TTestHttpServer server;
    // The second file's first bytes come late, so the text after the first file can be read.
    TFiles files(server, {TTestRoute{Pattern(1536)}, Slow(1536, 768, 500)});
    TFrmDownloader form(languages_);
    files.Fill(form);
    auto* label = form.findChild<QLabel*>(QStringLiteral("lblDownload"));
    auto* bar = form.findChild<QProgressBar*>(QStringLiteral("ProgressBar"));
    QString afterFirst;
    bool waitCursor = false;
    QVERIFY(Exec(form, [&] {
        // The label and the cursor are captured once, on the first tick that sees the GET for /f1.
        if (afterFirst.isEmpty() && server.RequestedPaths("GET").contains("/f1")) {
            afterFirst = label->text();
            waitCursor = QApplication::overrideCursor() != nullptr &&
                         QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        }
    }));
    QCOMPARE(form.ExitValue, DownloadSucceeded);
    // 1536 of 3072 bytes reads "1 KB of 3 KB", so the 1.5 KB is shown rounded down.
    QCOMPARE(afterFirst, QStringLiteral("1 KB of 3 KB downloaded"));
    QCOMPARE(label->text(), QStringLiteral("3 KB of 3 KB downloaded"));
    QCOMPARE(bar->maximum(), 3072);
    QCOMPARE(bar->value(), 3072);
    QVERIFY(waitCursor);
    // The wait cursor must be gone once the download has ended.
    QVERIFY(QApplication::overrideCursor() == nullptr);
}

void TDownloaderTest::cancel_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel button") << "button";
    QTest::newRow("Esc") << "escape";
    QTest::newRow("window closed") << "close";
}

void TDownloaderTest::cancel() {
    QFETCH(QString, how);

    TTestHttpServer server;
    // The middle file is 8192 bytes in 256-byte pieces 50 ms apart: 32 pieces over about 1.6 s,
    // long enough to cancel during it.
    TFiles files(server, {TTestRoute{Pattern(1536)}, Slow(8192, 256, 50), TTestRoute{Pattern(1536)}});
    TFrmDownloader form(languages_);
    files.Fill(form);
    auto* bar = form.findChild<QProgressBar*>(QStringLiteral("ProgressBar"));
    bool cancelled = false;
    QVERIFY(Exec(form, [&] {
        // Cancel once part of the second file has arrived.
        if (cancelled || bar->value() <= 1536 || !QFile::exists(files.Local[1])) {
            return;
        }
        cancelled = true;
        if (how == QLatin1String("button")) {
            QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("btnCancel")), Qt::LeftButton);
        } else if (how == QLatin1String("escape")) {
            QTest::keyClick(&form, Qt::Key_Escape);
        } else {
            form.close();
        }
    }));
    QVERIFY(cancelled);
    QCOMPARE(form.ExitValue, DownloadCancelled);
    // The third file is never requested; the partial second file is removed while the finished
    // first stays.
    QCOMPARE(Paths(server.RequestedPaths("GET")), (QStringList{"/f0", "/f1"}));
    QCOMPARE(files.Kept(), (QList<bool>{true, false, false}));
}

void TDownloaderTest::signatures_data() {
    QTest::addColumn<QStringList>("signatures"); // of each file
    QTest::addColumn<int>("exitValue");
    QTest::addColumn<QStringList>("gets");
    QTest::addColumn<QList<bool>>("kept");
    QTest::addColumn<QString>("failedUrl"); // the file named as not verified; empty when all verified

    // With a key set, each file is followed by a GET of its ".sig" before the next file starts.
    QTest::newRow("all signed") << QStringList{"good", "good"} << DownloadSucceeded
                                << QStringList{"/f0", "/f0.sig", "/f1", "/f1.sig"} << QList<bool>{true, true}
                                << "";
    // /f1 has no signature route, so verification fails there; /f0 stays and /f2 is never fetched.
    QTest::newRow("second unsigned") << QStringList{"good", "none", "good"} << DownloadFailed
                                     << QStringList{"/f0", "/f0.sig", "/f1", "/f1.sig"}
                                     << QList<bool>{true, false, false} << "/f1";
    QTest::newRow("signed with another key") << QStringList{"foreign"} << DownloadFailed
                                             << QStringList{"/f0", "/f0.sig"} << QList<bool>{false} << "/f0";
    QTest::newRow("signature of other content")
        << QStringList{"other"} << DownloadFailed << QStringList{"/f0", "/f0.sig"} << QList<bool>{false}
        << "/f0";
    // A right signature buried in more than a signature's worth of blanks is not taken.
    QTest::newRow("oversized signature") << QStringList{"padded"} << DownloadFailed
                                         << QStringList{"/f0", "/f0.sig"} << QList<bool>{false} << "/f0";
}

void TDownloaderTest::signatures() {
    QFETCH(QStringList, signatures);
    QFETCH(int, exitValue);
    QFETCH(QStringList, gets);
    QFETCH(QList<bool>, kept);
    QFETCH(QString, failedUrl);

    QTemporaryDir signing;
    // SignFile works on a path, so the content goes to a scratch file first; an empty result is
    // only warned about here and is caught by the check below.
    const auto sign = [&](const QByteArray& content, const QByteArray& secretKey) {
        const QString path = signing.filePath(QStringLiteral("content"));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(content);
        file.close();
        QString error;
        const QByteArray signature = SignFile(path, secretKey, error);
        if (signature.isEmpty()) {
            qWarning("signing failed: %s", qPrintable(error));
        }
        return signature;
    };

    TTestHttpServer server;
    QList<TTestRoute> routes;
    for (qsizetype i = 0; i < signatures.size(); ++i) {
        // Each file starts with a different letter, so a signature for one body cannot pass for
        // another.
        const TTestRoute route{Pattern(1536, char('a' + i))};
        routes << route;
        const QString& kind = signatures[i];
        QByteArray signature;
        if (kind == QLatin1String("good")) {
            signature = sign(route.Body, secretKey_);
        } else if (kind == QLatin1String("foreign")) {
            signature = sign(route.Body, foreignSecretKey_);
        } else if (kind == QLatin1String("other")) {
            signature = sign(route.Body + "x", secretKey_);
        } else if (kind == QLatin1String("padded")) {
            signature = sign(route.Body, secretKey_) + QByteArray(64 * 1024, ' ');
        }
        if (kind != QLatin1String("none")) {
            // trimmed() ignores the padding of the "padded" case, so this check only catches a
            // failed signing.
            QVERIFY(!signature.trimmed().isEmpty());
            server.SetRoute(QStringLiteral("/f%1.sig").arg(i), {signature});
        }
    }
    TFiles files(server, routes);
    // The window closes itself; should it hang, closing it ends the test with "cancelled".
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            modal->close();
        }
    });
    guard.start(30000);
    // RunDownloader shows the window itself and returns the outcome, so the guard has to find the
    // window through activeModalWidget.
    const TDownloadOutcome outcome = RunDownloader(nullptr, languages_, files.Downloads(), publicKey_);
    QCOMPARE(outcome.ExitValue, exitValue);
    // A signature that fails is told apart from a network that fails, and names its file.
    QCOMPARE(outcome.Failure,
             failedUrl.isEmpty() ? TDownloadFailure::dfNone : TDownloadFailure::dfVerification);
    QCOMPARE(outcome.FailedUrl, failedUrl.isEmpty() ? QString() : server.Url(failedUrl).toString());
    QCOMPARE(Paths(server.RequestedPaths("GET")), gets);
    QCOMPARE(files.Kept(), kept);
}

void TDownloaderTest::boundFiles_data() {
    QTest::addColumn<QString>("served"); // what the server sends in place of the bound file
    QTest::addColumn<bool>("bound");     // whether the file is bound to its size and SHA-256
    QTest::addColumn<int>("exitValue");
    QTest::addColumn<kvx::TDownloadFailure>("failure");

    QTest::newRow("the bound file") << "same" << true << DownloadSucceeded << TDownloadFailure::dfNone;
    // Validly signed, but an older release's: the signature alone would let it through.
    QTest::newRow("another signed file of the same size")
        << "other" << true << DownloadFailed << TDownloadFailure::dfVerification;
    QTest::newRow("a body going on past the bound size")
        << "endless" << true << DownloadFailed << TDownloadFailure::dfVerification;
    QTest::newRow("a shorter body") << "shorter" << true << DownloadFailed
                                    << TDownloadFailure::dfVerification;
    // Without a binding, the size the server announced bounds the body.
    QTest::newRow("unbound, going on past the announced size")
        << "endless" << false << DownloadFailed << TDownloadFailure::dfTransfer;
}

void TDownloaderTest::boundFiles() {
    QFETCH(QString, served);
    QFETCH(bool, bound);
    QFETCH(int, exitValue);
    QFETCH(kvx::TDownloadFailure, failure);

    const QByteArray file = Pattern(1536, 'a');
    TTestRoute route{file};
    if (served == QLatin1String("other")) {
        // The same 1536 bytes but starting at 'b', signed below with the right key, so only the
        // size and digest binding can reject it.
        route.Body = Pattern(1536, 'b');
    } else if (served == QLatin1String("shorter")) {
        route.Body = file.chopped(1);
    } else if (served == QLatin1String("endless")) {
        // Adds 2 MiB after the bound 1536 bytes, while HEAD still announces 1536 and no
        // Content-Length limits the GET.
        route.Body = file + Pattern(2 * 1024 * 1024, 'c');
        route.NoContentLength = true;
        route.HeadLength = file.size();
    }
    QTemporaryDir signing;
    QFile content(signing.filePath(QStringLiteral("content")));
    QVERIFY(content.open(QIODevice::WriteOnly));
    content.write(route.Body);
    content.close();
    QString error;
    // The signature covers what is actually served, so every case passes the signature check and
    // only the binding or the announced size decides.
    const QByteArray signature = SignFile(content.fileName(), secretKey_, error);
    QVERIFY2(!signature.isEmpty(), qPrintable(error));

    TTestHttpServer server;
    server.SetRoute(QStringLiteral("/f0.sig"), {signature});
    TFiles files(server, {route});
    // The expected size and hex SHA-256 of the genuine 1536-byte 'a' pattern.
    const TFileDigest digest{file.size(), QCryptographicHash::hash(file, QCryptographicHash::Sha256).toHex()};
    const TDownloadOutcome outcome =
        RunDownloader(nullptr, languages_, files.Downloads({bound ? digest : TFileDigest{}}), publicKey_);
    QCOMPARE(outcome.ExitValue, exitValue);
    QCOMPARE(outcome.Failure, failure);
    // The local file stays only when the download succeeded.
    QCOMPARE(files.Kept(), QList<bool>{exitValue == DownloadSucceeded});
    if (exitValue != DownloadSucceeded) {
        QCOMPARE(outcome.FailedUrl, files.Remote[0]);
    }
}

int RunDownloaderTests(int argc, char** argv) {
    // QTest::qExec runs the private slots in declaration order, each *_data slot feeding the test
    // of the same name, and returns non-zero when any test failed.
    TDownloaderTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "DownloaderTest.moc"
