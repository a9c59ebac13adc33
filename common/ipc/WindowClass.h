#pragma once
// The launcher's main window is known to other programs by its class name "TFrmMireltaMain": the
// updater finds a running launcher of this user by that name and asks it to quit. Each launcher listens
// on a local socket of its own in a folder of that name in the user's private runtime folder; finding
// the window means that one of them answers, asking it to quit means sending it "QUIT". A second start of
// the launcher with an offer file hands the file to a running launcher with "OPEN <absolute path>", to
// which the launcher answers "OK" when it takes the file, "NO" otherwise.

#include <QByteArray>
#include <QObject>
#include <QString>

#include <optional>

class QLocalServer;

namespace kvx {

inline constexpr char MainWindowClassName[] = "TFrmMireltaMain";
// The longest offer path an open request carries, in bytes of UTF-8.
inline constexpr int kMaxOpenRequestPath = 4096;

// The request that hands `file` (an absolute path) over; empty when the path is too long to be sent.
QByteArray OpenOfferRequest(const QString& file);
// The file of an open request as it arrives from another process, when the request may be followed: one
// line "OPEN " + path + "\n", the path at most kMaxOpenRequestPath bytes of valid UTF-8, without control
// characters, absolute, and naming a regular file (or a link to one). Nothing otherwise.
std::optional<QString> OfferFromOpenRequest(const QByteArray& line);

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
    // Hands the offer `file` (absolute) to the first launcher of this user that takes it; false when none
    // does.
    static bool PostOpenOffer(const QString& file);
    // Hands it to the launcher listening on `socketName`; true when it answered that it takes the file.
    static bool PostOpenOfferTo(const QString& socketName, const QString& file);

signals:
    void QuitRequested();
    // Another process asked this launcher to open an offer; `file` passed OfferFromOpenRequest.
    void OpenOfferRequested(const QString& file);

private:
    void OnNewConnection();

    QLocalServer* server_;
};

} // namespace kvx
