#pragma once
// The launcher's main window is known to other programs by its class name "TFrmMireltaMain": the
// updater finds a running launcher of this user by that name and asks it to quit. Each launcher listens
// on a local socket of its own in a folder of that name in the user's private runtime folder; finding
// the window means that one of them answers, asking it to quit means sending it "QUIT".

#include <QObject>
#include <QString>

class QLocalServer;

namespace kvx {

inline constexpr char MainWindowClassName[] = "TFrmMireltaMain";

class TWindowClassServer : public QObject {
    Q_OBJECT

public:
    explicit TWindowClassServer(QObject* parent = nullptr);
    ~TWindowClassServer() override;

    // Starts listening under the class name; false when the socket cannot be made.
    bool Register();
    bool IsRegistered() const;
    QString SocketName() const;

    // The folder holding the sockets of every running launcher of this user.
    static QString SocketFolder();
    // Whether a launcher of this user answers.
    static bool FindWindow();
    // Asks every launcher of this user to quit; the number that took the request.
    static int PostQuit();
    // Asks the launcher listening on `socketName` to quit; false when it does not answer.
    static bool PostQuitTo(const QString& socketName);

signals:
    void QuitRequested();

private:
    void OnNewConnection();

    QLocalServer* server_;
};

} // namespace kvx
