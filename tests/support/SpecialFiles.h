#pragma once
// Files that are no regular files, for tests of readers and writers that must refuse them: devices, pipes
// (FIFOs) and a watchdog that frees whoever waits in a pipe, so that a reader which opens one makes its
// test fail instead of hanging it.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

namespace kvx::test {

enum class TDevice { Null, Zero, Full };

// A character device like /dev/null, /dev/zero or /dev/full at `file`. Where the system allows it, a node
// of its own: a faulty writer that replaces its output (running as root, as the program may) then
// replaces this node and not the system's. Elsewhere, when not running as root, a link to the system's
// device, which such a writer has no right to replace. False when neither can be made.
bool MakeDevice(const std::filesystem::path& file, TDevice device);

// A FIFO at `file`; false when it cannot be made.
bool MakeFifo(const std::filesystem::path& file);

// Whether `file` is still a character device or a FIFO (after links), as it was made.
bool IsDevice(const std::filesystem::path& file);
bool IsFifo(const std::filesystem::path& file);

// After `patience`, and then every 50 ms until it goes, opens each FIFO for writing and closes it again:
// a reader waiting to open it, or waiting in a read, then gets an empty file and goes on. Fired() tells
// that it had to, which means something read a pipe it should have refused.
class TFifoWatchdog {
public:
    explicit TFifoWatchdog(std::vector<std::filesystem::path> fifos,
                           std::chrono::milliseconds patience = std::chrono::milliseconds(3000));
    ~TFifoWatchdog();
    TFifoWatchdog(const TFifoWatchdog&) = delete;
    TFifoWatchdog& operator=(const TFifoWatchdog&) = delete;

    bool Fired() const { return fired_; }

private:
    void Watch(std::chrono::milliseconds patience);

    std::vector<std::filesystem::path> fifos_;
    std::atomic<bool> fired_{false};
    std::mutex mutex_;
    std::condition_variable stop_;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace kvx::test
