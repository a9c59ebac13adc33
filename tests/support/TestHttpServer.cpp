/*
 * A local HTTP server for tests, running on its own thread. The constructor starts TThread and
 * blocks until it has tried to listen on a free localhost port. Each accepted socket gets a
 * TConnection that reads one request head, records it, answers from the route table and closes.
 * Routes and recorded requests live in the shared TState under its mutex, so test code can change
 * routes and read requests while the server runs. The destructor ends the thread's event loop and
 * waits for it.
 */
#include "TestHttpServer.h"

#include <QHostAddress>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

namespace kvx::test {

// Shared through shared_ptr by the server object, its thread and every connection, so it outlives
// whichever of them goes last.
struct TTestHttpServer::TState {
    mutable QMutex Mutex;
    QMap<QString, TTestRoute> Routes;
    std::vector<TTestRequest> Requests;
    // Written by the server thread before it releases the constructor, read-only afterwards.
    bool Listening = false;
    quint16 Port = 0;
};

namespace {

// A request header larger than this is no request of ours; the connection is dropped.
constexpr qsizetype kMaxHeaderSize = 64 * 1024;

// Only these statuses get their own phrase; any other, such as 418, goes out as "Status".
QByteArray ReasonPhrase(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 307:
        return "Temporary Redirect";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

// Splitting on '\n' and trimming each line accepts both CRLF and bare LF. The start line must have
// exactly three space-separated parts, or the request is refused with 400. Lines without a colon,
// or starting with one, are skipped. Repeated headers are all kept, in order.
bool ParseRequest(const QByteArray& head, TTestRequest& request) {
    const QList<QByteArray> lines = head.split('\n');
    const QList<QByteArray> start = lines.value(0).trimmed().split(' ');
    if (start.size() != 3) {
        return false;
    }
    request.Method = start[0];
    request.Path = start[1];
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon > 0) {
            request.Headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
        }
    }
    return true;
}

// One accepted connection: reads one request, answers it and closes. Lives in the server thread and is
// deleted with its socket.
class TConnection : public QObject {
public:
    // As a child of its socket, the connection and its timer are deleted with it when the socket's
    // deleteLater runs after disconnecting.
    TConnection(QTcpSocket* socket, std::shared_ptr<TTestHttpServer::TState> state)
        : QObject(socket), socket_(socket), state_(std::move(state)) {
        chunkTimer_.setSingleShot(true);
        connect(&chunkTimer_, &QTimer::timeout, this, &TConnection::SendChunk);
        connect(socket, &QTcpSocket::readyRead, this, &TConnection::Read);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

private:
    // answered_ is set before parsing, so only the first request on a connection is answered.
    // Bytes arriving afterwards are read and dropped so they do not pile up.
    void Read() {
        if (answered_) {
            socket_->readAll();
            return;
        }
        buffer_ += socket_->readAll();
        const qsizetype end = buffer_.indexOf("\r\n\r\n");
        if (end < 0) {
            if (buffer_.size() > kMaxHeaderSize) {
                socket_->abort();
            }
            return;
        }
        answered_ = true;
        TTestRequest request;
        if (!ParseRequest(buffer_.left(end), request)) {
            socket_->write("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            socket_->disconnectFromHost();
            return;
        }
        TTestRoute route;
        {
            QMutexLocker lock(&state_->Mutex);
            state_->Requests.push_back(request);
            // The query is cut off for the lookup only, so "/file?x=1" finds the route for
            // "/file". The request is recorded before the lookup and so appears in Requests() even
            // when the answer is 404.
            const qsizetype query = request.Path.indexOf('?');
            const QString path = QString::fromUtf8(query < 0 ? request.Path : request.Path.left(query));
            const auto found = state_->Routes.constFind(path);
            if (found != state_->Routes.constEnd()) {
                route = *found;
            } else {
                route.Status = 404;
            }
        }
        Answer(request.Method == "HEAD", route);
    }

    void Answer(bool headOnly, const TTestRoute& route) {
        QByteArray head =
            "HTTP/1.1 " + QByteArray::number(route.Status) + ' ' + ReasonPhrase(route.Status) + "\r\n";
        // Without a length, the body goes out in chunked encoding; it is never ended by the closing
        // connection alone, which the client would take for a lost connection now and then and send the
        // request again.
        chunked_ = route.NoContentLength && !headOnly;
        if (chunked_) {
            head += "Transfer-Encoding: chunked\r\n";
        } else if (headOnly && route.HeadLength >= 0) {
            head += "Content-Length: " + QByteArray::number(route.HeadLength) + "\r\n";
        } else if (!route.NoContentLength) {
            head += "Content-Length: " + QByteArray::number(route.Body.size()) + "\r\n";
        }
        head += "Content-Type: application/octet-stream\r\nConnection: close\r\n";
        // Route headers follow the fixed ones: they add lines, and the fixed Content-Type and
        // Connection lines stay.
        for (const auto& [name, value] : route.Headers) {
            head += name + ": " + value + "\r\n";
        }
        head += "\r\n";
        socket_->write(head);
        if (headOnly) {
            socket_->disconnectFromHost();
            return;
        }
        pending_ = route.Body;
        // A 10-byte body with ChunkSize 4 goes out as 4, 4 and 2 bytes, each after ChunkDelayMs.
        // With ChunkSize 0 or less the whole body goes at once, without delay.
        chunkSize_ = route.ChunkSize > 0 ? route.ChunkSize : int(route.Body.size());
        chunkDelayMs_ = route.ChunkDelayMs;
        if (route.ChunkSize <= 0) {
            SendChunk();
            return;
        }
        // Flushing sends the head before the first delay, so the client sees the status while the
        // body is still held back.
        socket_->flush();
        chunkTimer_.start(chunkDelayMs_);
    }

    // socket_ is a QPointer and reads null once the socket is deleted, so a timer firing late
    // stops here. In chunked mode each non-empty piece is framed with its length in hex, such as
    // 26 bytes as "1a". The zero chunk follows the last piece.
    void SendChunk() {
        if (!socket_ || socket_->state() != QAbstractSocket::ConnectedState) {
            return; // the client went away, as an aborted download does
        }
        const QByteArray piece = pending_.left(chunkSize_);
        pending_.remove(0, piece.size());
        if (chunked_ && !piece.isEmpty()) {
            socket_->write(QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n");
        } else {
            socket_->write(piece);
        }
        if (!pending_.isEmpty()) {
            socket_->flush();
            chunkTimer_.start(chunkDelayMs_);
            return;
        }
        if (chunked_) {
            socket_->write("0\r\n\r\n");
        }
        socket_->disconnectFromHost();
    }

    QPointer<QTcpSocket> socket_;
    bool chunked_ = false;
    std::shared_ptr<TTestHttpServer::TState> state_;
    QByteArray buffer_;
    bool answered_ = false;
    QByteArray pending_;
    int chunkSize_ = 0;
    int chunkDelayMs_ = 0;
    QTimer chunkTimer_;
};

} // namespace

// The QTcpServer and its sockets are created in run(), so they live in this thread. The semaphore
// is released only after Listening and Port are written, which is what lets the constructor read
// them.
class TTestHttpServer::TThread : public QThread {
public:
    explicit TThread(std::shared_ptr<TState> state) : state_(std::move(state)) {}

    void WaitUntilReady() { ready_.acquire(); }

protected:
    void run() override {
        QTcpServer server;
        state_->Listening = server.listen(QHostAddress::LocalHost, 0);
        state_->Port = server.serverPort();
        ready_.release();
        if (!state_->Listening) {
            return;
        }
        // The lambda runs in the server's thread. It loops because one signal can stand for
        // several waiting connections.
        QObject::connect(&server, &QTcpServer::newConnection, &server, [&server, this] {
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                new TConnection(socket, state_);
            }
        });
        exec();
    }

private:
    std::shared_ptr<TState> state_;
    QSemaphore ready_;
};

// Names compare without regard to case, and the first match wins. A missing header gives an empty
// array, the same as an empty value; HasHeader tells the two apart.
QByteArray TTestRequest::Header(const QByteArray& name) const {
    for (const auto& [key, value] : Headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            return value;
        }
    }
    return {};
}

bool TTestRequest::HasHeader(const QByteArray& name) const {
    for (const auto& header : Headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

// The constructor returns only after the thread has released the semaphore, so IsListening() and
// Port() read settled values.
TTestHttpServer::TTestHttpServer()
    : state_(std::make_shared<TState>()), thread_(std::make_unique<TThread>(state_)) {
    thread_->start();
    thread_->WaitUntilReady();
}

// quit() ends exec(), and wait() blocks until run() has returned and destroyed the QTcpServer. If
// listening failed, run() has already returned and both calls come straight back.
TTestHttpServer::~TTestHttpServer() {
    thread_->quit();
    thread_->wait();
}

bool TTestHttpServer::IsListening() const {
    return state_->Listening;
}

quint16 TTestHttpServer::Port() const {
    return state_->Port;
}

QUrl TTestHttpServer::Url(const QString& path) const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(Port()).arg(path));
}

// Inserting replaces any route already set for the same path. The new route applies to requests
// read after this call.
void TTestHttpServer::SetRoute(const QString& path, const TTestRoute& route) {
    QMutexLocker lock(&state_->Mutex);
    state_->Routes.insert(path, route);
}

void TTestHttpServer::RemoveRoute(const QString& path) {
    QMutexLocker lock(&state_->Mutex);
    state_->Routes.remove(path);
}

std::vector<TTestRequest> TTestHttpServer::Requests() const {
    QMutexLocker lock(&state_->Mutex);
    return state_->Requests;
}

// Paths in order of arrival, queries included, for requests whose method matches exactly.
QList<QByteArray> TTestHttpServer::RequestedPaths(const QByteArray& method) const {
    QMutexLocker lock(&state_->Mutex);
    QList<QByteArray> paths;
    for (const TTestRequest& request : state_->Requests) {
        if (request.Method == method) {
            paths << request.Path;
        }
    }
    return paths;
}

void TTestHttpServer::ClearRequests() {
    QMutexLocker lock(&state_->Mutex);
    state_->Requests.clear();
}

} // namespace kvx::test
