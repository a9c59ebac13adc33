#pragma once
// The HTTP client of the update check and the downloader: one request at a time, made synchronously on
// the calling (user-interface) thread through a local event loop, so that windows keep repainting and
// buttons keep working while it waits. Redirects are never followed, and any status outside 2xx fails.

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QCryptographicHash;
class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

namespace kvx {

// The Referer every update request carries: the host of the maker's web site.
inline constexpr char UpdateReferer[] = "www.arvenor.example";

// The settings of every update request: User-Agent "Mozilla/4.0", Connection and Proxy-Connection
// "Keep-Alive", Cache-Control "no-cache", the Referer above, Accept "text/html, */*"; redirects are
// handed back instead of followed.
void SetHttpClientOptions(QNetworkRequest& request);

// Why the last request failed.
enum class THttpFailure {
    hfNone,
    hfTransfer, // the server could not be reached, or the connection broke
    hfStatus,   // the server answered with a status other than success (a missing file, a redirect)
    hfTooLarge, // the body was, or was announced to be, larger than allowed
    hfDeadline, // the client's deadline passed
    hfAborted   // Abort() was called
};

class THttpClient {
public:
    THttpClient();
    ~THttpClient();
    THttpClient(const THttpClient&) = delete;
    THttpClient& operator=(const THttpClient&) = delete;

    // The content length the server announces for the URL, -1 when it announces none. False on a
    // transport error or a status outside 2xx.
    bool Head(const QUrl& url, qint64& contentLength);
    // Writes the body into the file (created, or replaced) as it arrives and reports the bytes received
    // so far of this body. The callback may call Abort(). A body announced or found to be larger than
    // `maxSize` (when not negative) fails as soon as that is known: not a byte beyond `maxSize` is written.
    // `digest`, when given, takes every byte written. On failure or abort the file is removed.
    bool GetToFile(const QUrl& url, const QString& file, std::function<void(qint64 received)> progress = {},
                   qint64 maxSize = -1, QCryptographicHash* digest = nullptr);
    // The whole body, which must not exceed maxSize bytes (the transfer stops as soon as it does).
    bool GetToMemory(const QUrl& url, QByteArray& body, qint64 maxSize);
    // Drops the running transfer, which then fails; without one, nothing happens.
    void Abort();

    // Every request from now on fails once the deadline has passed, however busy the server keeps it.
    void SetDeadline(QDeadlineTimer deadline) { deadline_ = deadline; }
    THttpFailure LastFailure() const { return failure_; }

    // Longest silence of the server during a request before it fails, in milliseconds.
    static constexpr int TransferTimeoutMs = 60000;
    // What the network layer may hold of a body that has not been taken yet.
    static constexpr qint64 ReadBufferSize = 256 * 1024;

private:
    // Sends the request and waits for its end. `onData` takes the arriving bytes; returning false
    // stops the transfer and fails it (with the failure it has set, else hfTransfer).
    bool Run(QNetworkReply* reply, const std::function<bool(QNetworkReply&)>& onData,
             const std::function<void(qint64)>& progress);
    QNetworkRequest Request(const QUrl& url) const;

    std::unique_ptr<QNetworkAccessManager> manager_;
    QNetworkReply* running_ = nullptr;
    QDeadlineTimer deadline_{QDeadlineTimer::Forever};
    THttpFailure failure_ = THttpFailure::hfNone;
    bool aborted_ = false;
};

} // namespace kvx
