// The HTTP client: the headers every update request carries, statuses and redirects, bodies into files
// and memory, and stopping a transfer from its progress report.

#include "HttpClient.h"
#include "TestHttpServer.h"

#include <QCryptographicHash>
#include <QFile>
#include <QNetworkRequest>
#include <QTemporaryDir>
#include <QTest>

using namespace kvx;
using namespace kvx::test;

// Registers TTestRoute with Qt's meta-type system so that it can be a QTest data column through
// addColumn<TTestRoute> and QFETCH.
Q_DECLARE_METATYPE(kvx::test::TTestRoute)

namespace {

// Byte i is 'a' + i % 26, so the alphabet repeats: a size of 28 gives
// "abcdefghijklmnopqrstuvwxyzab". Fixed, position-dependent content makes a truncated or shifted
// body fail the comparison.
QByteArray Pattern(int size) {
    QByteArray data(size, '\0');
    for (int i = 0; i < size; ++i) {
        data[i] = static_cast<char>('a' + i % 26);
    }
    return data;
}

// Returns an empty array when the file cannot be opened, so a missing file reads the same as an
// empty one; the tests check existence separately.
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// QVERIFY returns only from this helper on failure, not from the test that called it, so the test
// carries on after a failed write.
void WriteFile(const QString& path, const QByteArray& data) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
}

} // namespace

// qExec runs each private slot as a test. A slot ending in _data supplies the rows for the slot of
// the same name without that suffix.
class THttpClientTest : public QObject {
    Q_OBJECT

private slots:
    void requestHeaders();
    void responses_data();
    void responses();
    void memoryLimit_data();
    void memoryLimit();
    void fileLimit_data();
    void fileLimit();
    void deadline();
    void unreachable();
    void abortFromProgress();
};

// Makes one HEAD, one GET into a file and one GET into memory against the same route. Every
// recorded request must then carry each of the six expected header values.
void THttpClientTest::requestHeaders() {
    TTestHttpServer server;
    QVERIFY(server.IsListening());
    server.SetRoute(QStringLiteral("/f"), {"body"});
    QTemporaryDir dir;
    THttpClient client;
    qint64 length = 0;
    QVERIFY(client.Head(server.Url(QStringLiteral("/f")), length));
    QVERIFY(client.GetToFile(server.Url(QStringLiteral("/f")), dir.filePath(QStringLiteral("f"))));
    QByteArray body;
    QVERIFY(client.GetToMemory(server.Url(QStringLiteral("/f")), body, 100));

    const std::vector<TTestRequest> requests = server.Requests();
    // The server records requests in order: HEAD, then the file GET, then the memory GET.
    QCOMPARE(requests.size(), std::size_t(3));
    const std::pair<QByteArray, QByteArray> expected[] = {
        {"User-Agent", "Mozilla/4.0"}, {"Connection", "Keep-Alive"},       {"Proxy-Connection", "Keep-Alive"},
        {"Cache-Control", "no-cache"}, {"Referer", "www.arvenor.example"}, {"Accept", "text/html, */*"},
    };
    for (const TTestRequest& request : requests) {
        for (const auto& [name, value] : expected) {
            QCOMPARE(request.Header(name), value);
        }
    }
    QCOMPARE(requests[0].Method, QByteArray("HEAD"));
    QCOMPARE(requests[1].Method, QByteArray("GET"));

    // Requests built elsewhere (the update check's) get the same settings, redirects handed back.
    QNetworkRequest request;
    SetHttpClientOptions(request);
    QCOMPARE(request.attribute(QNetworkRequest::RedirectPolicyAttribute).toInt(),
             int(QNetworkRequest::ManualRedirectPolicy));
    QCOMPARE(request.rawHeader("Referer"), QByteArray("www.arvenor.example"));
}

// Each row gives the route served at /file, whether all three calls should succeed, and the length
// HEAD must report.
void THttpClientTest::responses_data() {
    QTest::addColumn<TTestRoute>("route");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<qint64>("length"); // what HEAD reports when it succeeds

    const QByteArray data = Pattern(1536);
    TTestRoute unannounced{"abc"};
    unannounced.NoContentLength = true;
    TTestRoute slow{data};
    slow.ChunkSize = 500;
    slow.ChunkDelayMs = 20;
    TTestRoute redirect{"moved", 302};
    redirect.Headers = {{"Location", "/target"}};

    QTest::newRow("announced") << TTestRoute{data} << true << qint64(1536);
    // Without a Content-Length header, HEAD still succeeds but reports -1.
    QTest::newRow("unannounced") << unannounced << true << qint64(-1);
    QTest::newRow("empty") << TTestRoute{} << true << qint64(0);
    QTest::newRow("slow body") << slow << true << qint64(1536);
    // A 302 counts as a failure even though /target exists and would answer.
    QTest::newRow("redirect") << redirect << false << qint64(-1);
    QTest::newRow("not found") << TTestRoute{"no such file", 404} << false << qint64(-1);
    QTest::newRow("server error") << TTestRoute{"trouble", 500} << false << qint64(-1);
}

void THttpClientTest::responses() {
    QFETCH(TTestRoute, route);
    QFETCH(bool, ok);
    QFETCH(qint64, length);

    TTestHttpServer server;
    server.SetRoute(QStringLiteral("/file"), route);
    server.SetRoute(QStringLiteral("/target"), {"the redirect's target"});
    const QUrl url = server.Url(QStringLiteral("/file"));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("file"));
    // Seeds the target path with an old file. A failed download must leave no file at all, and a
    // successful one must replace the old content entirely.
    WriteFile(file, "an older file of this name");

    THttpClient client;
    // Starts at a value no row expects, so the comparison proves Head writes the length on every
    // row, failures included.
    qint64 announced = 12345;
    QCOMPARE(client.Head(url, announced), ok);
    QCOMPARE(announced, length);

    // Starts at -1, so a missing report shows. An empty body need not report at all, which is why
    // the check below skips it.
    qint64 lastReport = -1;
    QCOMPARE(client.GetToFile(url, file, [&](qint64 received) { lastReport = received; }), ok);
    QCOMPARE(QFile::exists(file), ok);
    // Starts non-empty, so a failed GetToMemory must clear it and a successful one must replace
    // it.
    QByteArray body = "stale";
    QCOMPARE(client.GetToMemory(url, body, 1 << 20), ok);
    if (ok) {
        QCOMPARE(ReadFile(file), route.Body);
        QCOMPARE(body, route.Body);
        if (!route.Body.isEmpty()) {
            QCOMPARE(lastReport, qint64(route.Body.size()));
        }
    } else {
        QVERIFY(body.isEmpty());
    }
    // A redirect is never followed.
    QCOMPARE(server.RequestedPaths("GET"), (QList<QByteArray>{"/file", "/file"}));
}

// The memory limit is 64 bytes. A body of exactly 64 bytes passes, 65 bytes with a Content-Length
// are refused, and 5000 bytes without one must be refused as they arrive.
void THttpClientTest::memoryLimit_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("announced");
    QTest::addColumn<bool>("ok");

    QTest::newRow("at the limit") << 64 << true << true;
    QTest::newRow("beyond, announced") << 65 << true << false;
    QTest::newRow("beyond, unannounced") << 5000 << false << false;
}

void THttpClientTest::memoryLimit() {
    QFETCH(int, size);
    QFETCH(bool, announced);
    QFETCH(bool, ok);

    TTestHttpServer server;
    TTestRoute route{Pattern(size)};
    route.NoContentLength = !announced;
    server.SetRoute(QStringLiteral("/sig"), route);
    THttpClient client;
    QByteArray body;
    QCOMPARE(client.GetToMemory(server.Url(QStringLiteral("/sig")), body, 64), ok);
    // On failure the output buffer must be left empty, never partly filled.
    QCOMPARE(body, ok ? route.Body : QByteArray());
}

void THttpClientTest::fileLimit_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("announced");
    QTest::addColumn<bool>("ok");

    // The fourth GetToFile argument sets the limit to 4096 bytes. The edge cases match the memory
    // test, with and without Content-Length.
    QTest::newRow("at the limit") << 4096 << true << true;
    QTest::newRow("beyond, announced") << 4097 << true << false;
    QTest::newRow("beyond, unannounced") << 4097 << false << false;
    // A body that would go on for ever, as far as the client can tell.
    QTest::newRow("far beyond, unannounced") << 4 * 1024 * 1024 << false << false;
}

void THttpClientTest::fileLimit() {
    QFETCH(int, size);
    QFETCH(bool, announced);
    QFETCH(bool, ok);

    TTestHttpServer server;
    TTestRoute route{Pattern(size)};
    route.NoContentLength = !announced;
    server.SetRoute(QStringLiteral("/archive"), route);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("archive"));
    THttpClient client;
    qint64 lastReport = 0;
    // The fifth argument is a running digest. On success it must equal the SHA-256 of the whole
    // body, so every byte written must also pass through it.
    QCryptographicHash digest(QCryptographicHash::Sha256);
    QCOMPARE(client.GetToFile(
                 server.Url(QStringLiteral("/archive")), file,
                 [&](qint64 received) { lastReport = received; }, 4096, &digest),
             ok);
    QCOMPARE(QFile::exists(file), ok);
    if (ok) {
        QCOMPARE(ReadFile(file), route.Body);
        QCOMPARE(digest.result(), QCryptographicHash::hash(route.Body, QCryptographicHash::Sha256));
        QCOMPARE(client.LastFailure(), THttpFailure::hfNone);
        return;
    }
    // Refusing an oversized body sets hfTooLarge, whether or not the size was announced.
    QCOMPARE(client.LastFailure(), THttpFailure::hfTooLarge);
    // The transfer stops at the limit: what arrived beyond it is no more than the network layer buffers.
    QVERIFY2(lastReport <= 4096 + 2 * THttpClient::ReadBufferSize, qPrintable(QString::number(lastReport)));
}

void THttpClientTest::deadline() {
    TTestHttpServer server;
    // One byte every 100 ms: 20 s for the whole body, never 60 s of silence.
    TTestRoute dribble{Pattern(200)};
    // 200 one-byte chunks at 100 ms intervals take about 20 s, far beyond the 700 ms deadline set
    // below.
    dribble.ChunkSize = 1;
    dribble.ChunkDelayMs = 100;
    server.SetRoute(QStringLiteral("/slow"), dribble);
    server.SetRoute(QStringLiteral("/quick"), {"quick"});
    QTemporaryDir dir;

    THttpClient client;
    // The deadline is measured from now, not per request, so it runs out during the slow body.
    client.SetDeadline(QDeadlineTimer(700));
    QVERIFY(!client.GetToFile(server.Url(QStringLiteral("/slow")), dir.filePath(QStringLiteral("slow"))));
    QCOMPARE(client.LastFailure(), THttpFailure::hfDeadline);
    // A transfer stopped by the deadline leaves no partial file behind.
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("slow"))));
    // The deadline holds for every request that follows, however quick.
    QByteArray body;
    QVERIFY(!client.GetToMemory(server.Url(QStringLiteral("/quick")), body, 100));
    QCOMPARE(client.LastFailure(), THttpFailure::hfDeadline);
    // Setting a Forever deadline lifts the expired one, and the same client works again.
    client.SetDeadline(QDeadlineTimer(QDeadlineTimer::Forever));
    QVERIFY(client.GetToMemory(server.Url(QStringLiteral("/quick")), body, 100));
}

void THttpClientTest::unreachable() {
    // The server lives only in the inner scope. Once it is destroyed, the URL names a port with
    // nothing listening.
    QUrl closedPort;
    {
        TTestHttpServer server;
        closedPort = server.Url(QStringLiteral("/file"));
    }
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("local"));
    WriteFile(source, "a local file");
    // Links come from a downloaded file: a local file behind a file: link is never read.
    const QUrl urls[] = {closedPort, QUrl::fromLocalFile(source), QUrl(QStringLiteral("not a url"))};
    THttpClient client;
    for (const QUrl& url : urls) {
        qint64 length = 0;
        QVERIFY2(!client.Head(url, length), qPrintable(url.toString()));
        // The same name is reused for every URL, and each pass checks that nothing was created
        // there.
        const QString file = dir.filePath(QStringLiteral("fetched"));
        QVERIFY2(!client.GetToFile(url, file), qPrintable(url.toString()));
        QVERIFY(!QFile::exists(file));
        QByteArray body;
        QVERIFY2(!client.GetToMemory(url, body, 1000), qPrintable(url.toString()));
    }
}

void THttpClientTest::abortFromProgress() {
    TTestHttpServer server;
    // 4000 bytes in 40 chunks of 100, 30 ms apart, take about 1.2 s. Aborting on the first
    // positive report must therefore leave lastReport between 1 and 3999.
    TTestRoute slow{Pattern(4000)};
    slow.ChunkSize = 100;
    slow.ChunkDelayMs = 30;
    server.SetRoute(QStringLiteral("/slow"), slow);
    server.SetRoute(QStringLiteral("/next"), {"next"});
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("slow"));

    THttpClient client;
    qint64 lastReport = 0;
    const bool ok = client.GetToFile(server.Url(QStringLiteral("/slow")), file, [&](qint64 received) {
        lastReport = received;
        if (received > 0) {
            // Abort is called re-entrantly, from inside the progress callback while GetToFile is
            // still running.
            client.Abort();
        }
    });
    QVERIFY(!ok);
    QVERIFY(lastReport > 0 && lastReport < slow.Body.size());
    // An aborted download removes its partial file.
    QVERIFY(!QFile::exists(file));
    // The client is free for the next request.
    QByteArray body;
    QVERIFY(client.GetToMemory(server.Url(QStringLiteral("/next")), body, 100));
    QCOMPARE(body, QByteArray("next"));
}

// Called from main. It returns qExec's result, which is nonzero when any test failed, so main can
// add the results of each test class.
int RunHttpClientTests(int argc, char** argv) {
    THttpClientTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "HttpClientTest.moc"
