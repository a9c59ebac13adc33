/*
 * Runs HTTP requests one at a time and waits for each on a Qt network manager. Each public call
 * builds a request with fixed headers, manual redirects and HTTP/1.1. Run then spins a local event
 * loop until the reply finishes, is refused, passes the client's deadline or is aborted. Body data
 * reaches the caller's handler only while the status is 2xx, and the handler may refuse it. Run
 * records in failure_ what ended an unsuccessful request. running_ marks the reply in flight, so a
 * second request during one is refused and Abort can reach it.
 */
#include "HttpClient.h"

#include <QCryptographicHash>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace kvx {
namespace {

bool IsSuccessStatus(const QNetworkReply& reply) {
    // A reply without an HTTP status counts as failed; for example, 204 succeeds while 301 and 404
    // fail.
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        return false;
    }
    const int code = status.toInt();
    return code >= 200 && code <= 299;
}

// Update links come from a downloaded file; only web addresses are fetched, never local files or
// other schemes the network layer would also serve.
bool IsWebUrl(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// The reply's owner is the manager; it goes once control is back in the caller's event loop.
struct TReplyDeleter {
    void operator()(QNetworkReply* reply) const { reply->deleteLater(); }
};

} // namespace

void SetHttpClientOptions(QNetworkRequest& request) {
    request.setRawHeader("User-Agent", "Mozilla/4.0");
    request.setRawHeader("Connection", "Keep-Alive");
    request.setRawHeader("Proxy-Connection", "Keep-Alive");
    request.setRawHeader("Cache-Control", "no-cache");
    request.setRawHeader("Referer", UpdateReferer);
    request.setRawHeader("Accept", "text/html, */*");
    // With manual redirects a 3xx reply comes back as it is and fails IsSuccessStatus, so a
    // redirect is never followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // The connection headers above belong to HTTP/1.1; HTTP/2 forbids them.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
}

THttpClient::THttpClient() : manager_(std::make_unique<QNetworkAccessManager>()) {}

THttpClient::~THttpClient() = default;

QNetworkRequest THttpClient::Request(const QUrl& url) const {
    QNetworkRequest request(url);
    SetHttpClientOptions(request);
    // The transfer timeout ends a request that stalls; the client's overall deadline is enforced
    // separately in Run.
    request.setTransferTimeout(TransferTimeoutMs);
    return request;
}

bool THttpClient::Run(QNetworkReply* reply, const std::function<bool(QNetworkReply&)>& onData,
                      const std::function<void(qint64)>& progress) {
    // The reply is scheduled for deletion on every path out of Run.
    const std::unique_ptr<QNetworkReply, TReplyDeleter> owner(reply);
    running_ = reply;
    aborted_ = false;
    failure_ = THttpFailure::hfNone;
    bool refused = false;
    bool late = false;
    // This bounds how much the network layer buffers ahead of the readyRead handler.
    reply->setReadBufferSize(ReadBufferSize);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (onData) {
        QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
            // After a refusal any further data is read and dropped, so nothing more reaches the
            // handler.
            if (refused) {
                reply->readAll();
                return;
            }
            // A redirect or an error page is no body of ours: not a byte of it is taken.
            const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            // An absent status converts to 0 and falls to the next branch, where IsSuccessStatus
            // fails and the reply is aborted.
            if (status.toInt() >= 400) {
                // The network layer fails the reply itself; its error page is only dropped.
                refused = true;
                reply->readAll();
            } else if (!IsSuccessStatus(*reply) || !onData(*reply)) {
                refused = true;
                reply->abort();
            }
        });
    }
    if (progress) {
        // Progress stops being reported once the body has been refused.
        QObject::connect(reply, &QNetworkReply::downloadProgress, &loop, [&](qint64 received, qint64) {
            if (!refused) {
                progress(received);
            }
        });
    }
    QTimer deadline;
    // A deadline that has already passed aborts before the loop starts; a deadline without end
    // sets no timer at all.
    if (deadline_.hasExpired()) {
        late = true;
        reply->abort();
    } else if (!deadline_.isForever()) {
        deadline.setSingleShot(true);
        // A coarse timer may fire a little early, and the deadline would not hold for the next request.
        deadline.setTimerType(Qt::PreciseTimer);
        QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
            late = true;
            reply->abort();
        });
        // The timer gets only the time left on the client's deadline, so consecutive requests draw
        // on one budget.
        deadline.start(std::chrono::milliseconds(deadline_.remainingTime()));
    }
    // A reply that has already finished, as one aborted above may have, sends no further finished
    // signal, and the loop would then wait forever.
    if (!reply->isFinished()) {
        loop.exec();
    }
    running_ = nullptr;
    const bool ok =
        !refused && !late && !aborted_ && reply->error() == QNetworkReply::NoError && IsSuccessStatus(*reply);
    // The causes are checked in order: deadline first, then Abort, then the rest; a failure a
    // handler set, such as hfTooLarge, is kept.
    if (late) {
        failure_ = THttpFailure::hfDeadline;
    } else if (aborted_) {
        failure_ = THttpFailure::hfAborted;
    } else if (!ok && failure_ == THttpFailure::hfNone) {
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        failure_ =
            status.isValid() && !IsSuccessStatus(*reply) ? THttpFailure::hfStatus : THttpFailure::hfTransfer;
    }
    return ok;
}

bool THttpClient::Head(const QUrl& url, qint64& contentLength) {
    contentLength = -1;
    // The failure is preset to hfTransfer so that the early refusals below report it.
    failure_ = THttpFailure::hfTransfer;
    if (running_ != nullptr || !IsWebUrl(url)) {
        return false;
    }
    QNetworkReply* reply = manager_->head(Request(url));
    // Run hands the reply over for deletion; the header is read as it finishes.
    qint64 announced = -1;
    // This slot is connected before Run connects its loop's quit, so the length is read before the
    // loop ends.
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, &announced] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        announced = length.isValid() ? length.toLongLong() : -1;
    });
    if (!Run(reply, {}, {})) {
        return false;
    }
    // The length is -1 when the server sends no Content-Length.
    contentLength = announced;
    return true;
}

bool THttpClient::GetToFile(const QUrl& url, const QString& file,
                            std::function<void(qint64 received)> progress, qint64 maxSize,
                            QCryptographicHash* digest) {
    failure_ = THttpFailure::hfTransfer;
    if (running_ != nullptr || !IsWebUrl(url)) {
        return false;
    }
    QFile output(file);
    if (!output.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return false;
    }
    qint64 written = 0;
    const auto write = [&](QNetworkReply& reply) {
        const QVariant length = reply.header(QNetworkRequest::ContentLengthHeader);
        // An announced length above the limit is refused before any byte is written; a negative
        // maxSize means no limit.
        if (maxSize >= 0 && length.isValid() && length.toLongLong() > maxSize) {
            failure_ = THttpFailure::hfTooLarge;
            return false;
        }
        const QByteArray data = reply.readAll();
        // Comparing against the room left avoids adding to `written`; for example, maxSize 100,
        // written 90 and a chunk of 20 gives 20 > 10, which is refused.
        if (maxSize >= 0 && data.size() > maxSize - written) {
            failure_ = THttpFailure::hfTooLarge;
            return false;
        }
        // A short write refuses the rest of the body.
        if (output.write(data) != data.size()) {
            return false;
        }
        written += data.size();
        if (digest != nullptr) {
            digest->addData(data);
        }
        return true;
    };
    bool ok = Run(manager_->get(Request(url)), write, progress);
    // The flush comes first, so it runs even after a failure, and its result joins the outcome.
    ok = output.flush() && ok;
    output.close();
    if (!ok) {
        // A failed or refused download never leaves a partial file behind.
        output.remove();
    }
    return ok;
}

bool THttpClient::GetToMemory(const QUrl& url, QByteArray& body, qint64 maxSize) {
    body.clear();
    failure_ = THttpFailure::hfTransfer;
    if (running_ != nullptr || !IsWebUrl(url)) {
        return false;
    }
    QByteArray received;
    const auto append = [&](QNetworkReply& reply) {
        const QVariant length = reply.header(QNetworkRequest::ContentLengthHeader);
        // The body collects in a local buffer and reaches `body` only on success, so a failure
        // leaves `body` empty.
        if (length.isValid() && length.toLongLong() > maxSize) {
            failure_ = THttpFailure::hfTooLarge;
            return false;
        }
        received += reply.readAll();
        if (received.size() > maxSize) {
            failure_ = THttpFailure::hfTooLarge;
            return false;
        }
        return true;
    };
    if (!Run(manager_->get(Request(url)), append, {})) {
        return false;
    }
    body = received;
    return true;
}

void THttpClient::Abort() {
    if (running_ != nullptr) {
        // The flag is set before the abort so that Run reports hfAborted rather than a transfer
        // failure.
        aborted_ = true;
        running_->abort();
    }
}

} // namespace kvx
