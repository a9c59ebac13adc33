/*
 * Creates special files for tests and watches FIFOs from a thread. MakeDevice tries mknod first,
 * and only when that fails and the process is not root does it link to the system device. The
 * checks return false on any error instead of throwing. TFifoWatchdog starts its thread in the
 * constructor; the destructor sets stopping_ under the mutex, wakes the thread and joins it, so
 * Watch runs for the object's whole life.
 */
#include "SpecialFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <system_error>

namespace kvx::test {

bool MakeDevice(const std::filesystem::path& file, TDevice device) {
    // The numbers Linux gives the memory devices.
    const unsigned minor = device == TDevice::Null ? 3 : device == TDevice::Zero ? 5 : 7;
    if (::mknod(file.c_str(), S_IFCHR | 0666, makedev(1, minor)) == 0) {
        return true;
    }
    // As root, a faulty writer could replace the system's device through a link.
    if (::geteuid() == 0) {
        return false;
    }
    const char* system = device == TDevice::Null   ? "/dev/null"
                         : device == TDevice::Zero ? "/dev/zero"
                                                   : "/dev/full";
    std::error_code error;
    // With an error_code, a failure such as an existing file at `file` is reported in `error`
    // rather than thrown.
    std::filesystem::create_symlink(system, file, error);
    return !error;
}

bool MakeFifo(const std::filesystem::path& file) {
    return ::mkfifo(file.c_str(), 0600) == 0;
}

bool IsDevice(const std::filesystem::path& file) {
    std::error_code error;
    return std::filesystem::is_character_file(file, error);
}

bool IsFifo(const std::filesystem::path& file) {
    std::error_code error;
    return std::filesystem::is_fifo(file, error);
}

// thread_ is initialised after fifos_, so the list Watch reads exists before the thread starts.
TFifoWatchdog::TFifoWatchdog(std::vector<std::filesystem::path> fifos, std::chrono::milliseconds patience)
    : fifos_(std::move(fifos)), thread_([this, patience] { Watch(patience); }) {}

TFifoWatchdog::~TFifoWatchdog() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    stop_.notify_all();
    thread_.join();
}

void TFifoWatchdog::Watch(std::chrono::milliseconds patience) {
    std::unique_lock<std::mutex> lock(mutex_);
    // The first wait lasts `patience`, later ones 50 ms. wait_for releases the mutex while waiting
    // and returns true once stopping_ is set, which ends the loop.
    for (auto wait = patience; !stop_.wait_for(lock, wait, [this] { return stopping_; });
         wait = std::chrono::milliseconds(50)) {
        for (const std::filesystem::path& fifo : fifos_) {
            // Without a reader the open fails at once (ENXIO); with one it frees it.
            const int descriptor = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (descriptor >= 0) {
                ::close(descriptor);
                // fired_ is atomic because Fired() reads it from another thread without the mutex.
                fired_ = true;
            }
        }
    }
}

} // namespace kvx::test
