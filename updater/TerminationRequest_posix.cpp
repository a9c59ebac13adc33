#include "TerminationRequest.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kvx {
namespace {

// [0] is written by the handler, [1] is watched by the event loop. Only the handler's write may happen
// inside the signal, so the pair is the whole bridge.
int gPipe[2] = {-1, -1};
struct sigaction gPrevious = {};

void OnTerminationSignal(int) {
    const int savedErrno = errno;
    const char byte = 1;
    // A full pipe already holds a pending request; nothing is lost by dropping this one.
    [[maybe_unused]] const ssize_t written = ::write(gPipe[0], &byte, 1);
    errno = savedErrno;
}

} // namespace

TTerminationRequest::TTerminationRequest(QObject* parent) : QObject(parent) {
    if (gPipe[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, gPipe) != 0) {
        return;
    }
    // Neither end may block: not the handler inside the signal, not the reader draining it.
    for (const int end : gPipe) {
        ::fcntl(end, F_SETFL, ::fcntl(end, F_GETFL) | O_NONBLOCK);
    }
    struct sigaction action = {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    if (::sigaction(SIGTERM, &action, &gPrevious) != 0) {
        ::close(gPipe[0]);
        ::close(gPipe[1]);
        gPipe[0] = gPipe[1] = -1;
        return;
    }
    notifier_ = new QSocketNotifier(gPipe[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TTerminationRequest::OnActivated);
}

TTerminationRequest::~TTerminationRequest() {
    if (notifier_ == nullptr) {
        return;
    }
    ::sigaction(SIGTERM, &gPrevious, nullptr);
    delete notifier_;
    ::close(gPipe[0]);
    ::close(gPipe[1]);
    gPipe[0] = gPipe[1] = -1;
}

bool TTerminationRequest::IsWatching() const {
    return notifier_ != nullptr;
}

void TTerminationRequest::OnActivated() {
    char bytes[64];
    while (::read(gPipe[1], bytes, sizeof bytes) > 0) {
    }
    emit Requested();
}

} // namespace kvx
