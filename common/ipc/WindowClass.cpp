#include "ipc/WindowClass.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

namespace kvx {
namespace {

constexpr char kQuitRequest[] = "QUIT\n";
constexpr int kTimeoutMs = 500;

QStringList SocketFiles() {
    QDir folder(TWindowClassServer::SocketFolder());
    QStringList files;
    for (const QString& name : folder.entryList(QDir::System | QDir::Files | QDir::Hidden)) {
        files << folder.filePath(name);
    }
    return files;
}

} // namespace

TWindowClassServer::TWindowClassServer(QObject* parent) : QObject(parent), server_(new QLocalServer(this)) {
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &TWindowClassServer::OnNewConnection);
}

TWindowClassServer::~TWindowClassServer() {
    server_->close(); // removes the socket file
}

QString TWindowClassServer::SocketFolder() {
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return QDir(runtime.isEmpty() ? QDir::tempPath() : runtime)
        .filePath(QString::fromLatin1(MainWindowClassName));
}

bool TWindowClassServer::Register() {
    if (server_->isListening()) {
        return true;
    }
    const QString folder = SocketFolder();
    if (!QDir().mkpath(folder)) {
        return false;
    }
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString name = QDir(folder).filePath(QString::number(QCoreApplication::applicationPid()));
    // A socket of this process id can only be a leftover of a launcher that did not end cleanly.
    QLocalServer::removeServer(name);
    return server_->listen(name);
}

bool TWindowClassServer::IsRegistered() const {
    return server_->isListening();
}

QString TWindowClassServer::SocketName() const {
    return server_->fullServerName();
}

bool TWindowClassServer::FindWindow() {
    for (const QString& file : SocketFiles()) {
        QLocalSocket socket;
        socket.connectToServer(file);
        if (socket.waitForConnected(kTimeoutMs)) {
            return true;
        }
    }
    return false;
}

int TWindowClassServer::PostQuit() {
    int asked = 0;
    for (const QString& file : SocketFiles()) {
        asked += PostQuitTo(file) ? 1 : 0;
    }
    return asked;
}

bool TWindowClassServer::PostQuitTo(const QString& socketName) {
    QLocalSocket socket;
    socket.connectToServer(socketName);
    if (!socket.waitForConnected(kTimeoutMs)) {
        return false;
    }
    socket.write(kQuitRequest);
    const bool written = socket.waitForBytesWritten(kTimeoutMs);
    socket.disconnectFromServer();
    return written;
}

void TWindowClassServer::OnNewConnection() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // Only a complete request counts; anything else is dropped with the connection.
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > 64) {
                    socket->abort();
                }
                return;
            }
            const QByteArray line = socket->readLine(64);
            socket->abort();
            if (line == kQuitRequest) {
                emit QuitRequested();
            }
        });
    }
}

} // namespace kvx
