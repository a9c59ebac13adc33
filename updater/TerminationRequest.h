#pragma once
// A termination request from outside (a session manager logging out, a supervising process) arrives
// as a signal, in whatever thread and at whatever moment. It is turned into a Qt signal on the thread
// that created the watcher, so that the window can treat it like a click on its close box.

#include <QObject>

class QSocketNotifier;

namespace kvx {

class TTerminationRequest : public QObject {
    Q_OBJECT

public:
    // Takes over the system's termination request for the life of the object; only one may exist.
    explicit TTerminationRequest(QObject* parent = nullptr);
    ~TTerminationRequest() override;
    TTerminationRequest(const TTerminationRequest&) = delete;
    TTerminationRequest& operator=(const TTerminationRequest&) = delete;

    // False when the request could not be taken over; the system's default reaction then stays.
    bool IsWatching() const;

signals:
    void Requested();

private:
    void OnActivated();

    QSocketNotifier* notifier_ = nullptr;
};

} // namespace kvx
