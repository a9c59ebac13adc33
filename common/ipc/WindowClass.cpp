#include "ipc/WindowClass.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTimer>

#include <filesystem>

namespace kvx {
namespace {

constexpr char kQuitRequest[] = "QUIT\n";
constexpr char kOpenCommand[] = "OPEN ";
constexpr char kTaken[] = "OK\n";
constexpr char kRefused[] = "NO\n";
constexpr int kTimeoutMs = 500;
// A launcher may be busy for a moment (a database opening, a dialog being built) before its message loop
// reads the request; the starting launcher waits that long before it opens the offer itself.
constexpr int kOpenAnswerTimeoutMs = 5000;
// The longest request there is, and how long a connection may take to send it.
constexpr qsizetype kMaxRequestLength = sizeof kOpenCommand - 1 + kMaxOpenRequestPath + 1;
constexpr int kConnectionLifetimeMs = 10000;

QStringList SocketFiles() {
    QDir folder(TWindowClassServer::SocketFolder());
    QStringList files;
    for (const QString& name : folder.entryList(QDir::System | QDir::Files | QDir::Hidden)) {
        files << folder.filePath(name);
    }
    return files;
}

} // namespace

QByteArray OpenOfferRequest(const QString& file) {
    const QByteArray path = file.toUtf8();
    if (path.isEmpty() || path.size() > kMaxOpenRequestPath) {
        return {};
    }
    return kOpenCommand + path + '\n';
}

std::optional<QString> OfferFromOpenRequest(const QByteArray& line) {
    const QByteArray command(kOpenCommand);
    if (line.size() > kMaxRequestLength || !line.startsWith(command) || !line.endsWith('\n')) {
        return std::nullopt;
    }
    const QByteArray bytes = line.mid(command.size(), line.size() - command.size() - 1);
    if (bytes.isEmpty()) {
        return std::nullopt;
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString path = decoder.decode(bytes);
    if (decoder.hasError()) {
        return std::nullopt;
    }
    for (const QChar c : path) {
        // Control characters (line breaks, C1 codes) and the marks that turn text around on screen have no
        // business in a path that is shown to the user.
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format) {
            return std::nullopt;
        }
    }
    const std::filesystem::path native(std::u8string(bytes.begin(), bytes.end()));
    std::error_code ec;
    if (!native.is_absolute() || !std::filesystem::is_regular_file(native, ec)) {
        return std::nullopt;
    }
    return path;
}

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

bool TWindowClassServer::PostOpenOffer(const QString& file) {
    for (const QString& socketFile : SocketFiles()) {
        if (PostOpenOfferTo(socketFile, file)) {
            return true;
        }
    }
    return false;
}

bool TWindowClassServer::PostOpenOfferTo(const QString& socketName, const QString& file) {
    const QByteArray request = OpenOfferRequest(file);
    if (request.isEmpty()) {
        return false;
    }
    QLocalSocket socket;
    socket.connectToServer(socketName);
    if (!socket.waitForConnected(kTimeoutMs)) {
        return false;
    }
    socket.write(request);
    if (!socket.waitForBytesWritten(kTimeoutMs)) {
        return false;
    }
    // A launcher that does not know the request drops the connection without an answer.
    while (!socket.canReadLine() && socket.bytesAvailable() < 16) {
        if (!socket.waitForReadyRead(kOpenAnswerTimeoutMs)) {
            return false;
        }
    }
    return socket.readLine(16) == kTaken;
}

void TWindowClassServer::OnNewConnection() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // A peer that never finishes its request does not keep the connection.
        QTimer::singleShot(kConnectionLifetimeMs, socket, &QLocalSocket::abort);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // Only a complete request counts; anything else is dropped with the connection.
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > kMaxRequestLength) {
                    socket->abort();
                }
                return;
            }
            disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
            const QByteArray line = socket->readLine(kMaxRequestLength + 1);
            if (line == kQuitRequest) {
                socket->abort();
                emit QuitRequested();
                return;
            }
            if (!line.startsWith(kOpenCommand)) {
                socket->abort();
                return;
            }
            const std::optional<QString> file = OfferFromOpenRequest(line);
            socket->write(file ? kTaken : kRefused);
            socket->disconnectFromServer(); // once the answer is written
            if (file) {
                emit OpenOfferRequested(*file);
            }
        });
    }
}

} // namespace kvx
