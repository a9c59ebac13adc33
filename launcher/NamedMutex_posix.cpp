#include "NamedMutex.h"

#include <QDir>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace kvx {
namespace {

// A lock file in the user's runtime folder (private to the user, emptied at log-out). Holders take a
// shared lock; whoever wants to know whether one runs tries an exclusive one.
std::string LockFileName(const std::string& name) {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) {
        return {};
    }
    return QDir(folder).filePath(QString::fromStdString(name) + QStringLiteral(".lock")).toStdString();
}

int OpenLockFile(const std::string& name) {
    const std::string file = LockFileName(name);
    return file.empty() ? -1 : ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
}

} // namespace

TNamedMutex::TNamedMutex(const std::string& name) : handle_(OpenLockFile(name)) {
    // Shared, so it never excludes another launcher; it can only wait for the moment of a probe.
    if (handle_ >= 0 && ::flock(handle_, LOCK_SH) != 0) {
        ::close(handle_);
        handle_ = -1;
    }
}

TNamedMutex::~TNamedMutex() {
    if (handle_ >= 0) {
        ::close(handle_); // releases the lock
    }
}

bool TNamedMutex::IsHeld() const {
    return handle_ >= 0;
}

bool TNamedMutex::IsHeldAnywhere(const std::string& name) {
    const int probe = OpenLockFile(name);
    if (probe < 0) {
        return false;
    }
    const bool free = ::flock(probe, LOCK_EX | LOCK_NB) == 0;
    ::close(probe);
    return !free;
}

} // namespace kvx
