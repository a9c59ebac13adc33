#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for tests of the update traffic. It runs in a thread of its own,
// so a test may block its own thread (a modal dialog, waiting for a started process) while requests
// are answered. Every response closes its connection.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <memory>
#include <utility>
#include <vector>

namespace kvx::test {

using THttpHeaders = QList<QPair<QByteArray, QByteArray>>;

// What the server answers on one path, for HEAD (headers only) and GET alike.
struct TTestRoute {
    TTestRoute() = default;
    TTestRoute(QByteArray body, int status = 200) : Body(std::move(body)), Status(status) {}

    QByteArray Body;
    int Status = 200;
    // No Content-Length header; a GET body then comes in chunked transfer encoding.
    bool NoContentLength = false;
    // When not negative, the Content-Length a HEAD request is told, whatever the body is.
    qint64 HeadLength = -1;
    // A slow body: sent in pieces of ChunkSize bytes, each after a pause of ChunkDelayMs (the headers go
    // out at once). ChunkSize 0 sends the body in one piece.
    int ChunkSize = 0;
    int ChunkDelayMs = 0;
    // More response headers ("Location" of a redirect, for one).
    THttpHeaders Headers;
};

// One request as it arrived.
struct TTestRequest {
    QByteArray Method;
    QByteArray Path; // the request target as sent, query included
    THttpHeaders Headers;

    // The value of a header, its name compared without regard to case; empty when absent.
    QByteArray Header(const QByteArray& name) const;
    bool HasHeader(const QByteArray& name) const;
};

class TTestHttpServer {
public:
    // Listens on a free port of 127.0.0.1 at once; IsListening() tells whether that worked.
    TTestHttpServer();
    ~TTestHttpServer();
    TTestHttpServer(const TTestHttpServer&) = delete;
    TTestHttpServer& operator=(const TTestHttpServer&) = delete;

    bool IsListening() const;
    quint16 Port() const;
    // "http://127.0.0.1:<port>" + path (which starts with "/").
    QUrl Url(const QString& path) const;

    // Paths without a route get 404 with an empty body. Routes may change while the server runs.
    void SetRoute(const QString& path, const TTestRoute& route);
    void RemoveRoute(const QString& path);

    // The requests received so far, oldest first (a request counts once its header has arrived).
    std::vector<TTestRequest> Requests() const;
    // Only the requests of one method ("GET", "HEAD"), their paths in order.
    QList<QByteArray> RequestedPaths(const QByteArray& method) const;
    void ClearRequests();

    struct TState;

private:
    std::shared_ptr<TState> state_;
    class TThread;
    std::unique_ptr<TThread> thread_;
};

} // namespace kvx::test
