/*
 * Implements, for POSIX systems, what kind a path is, ownership of an open descriptor, guarded
 * opening of inputs, creation of output files beside a target, and syncing a file system.
 * TOpenFile owns at most one descriptor (-1 when none), and a move hands that descriptor to the
 * receiving object. OpenInputFile checks the path with stat, opens it without blocking, checks
 * again with fstat on the descriptor, and only then clears O_NONBLOCK and stores the result in the
 * caller's object. CreateSiblingFile tries random names until an exclusive create succeeds. Error
 * texts come either from the kind of file or from strerror.
 */
#include "base/FileAccess.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace kvx {

namespace {

TFileKind KindOfMode(mode_t mode) {
    if (S_ISREG(mode)) {
        return TFileKind::Regular;
    }
    // Anything neither regular nor a folder, such as a device, a pipe or a socket, counts as
    // Other.
    return S_ISDIR(mode) ? TFileKind::Folder : TFileKind::Other;
}

std::string KindReason(TFileKind kind) {
    switch (kind) {
    case TFileKind::Regular:
        return {};
    case TFileKind::Missing:
        return "it does not exist";
    case TFileKind::Folder:
        return "it is a folder";
    case TFileKind::Other:
        break;
    }
    return "it is not a regular file";
}

// An errno of 0 would give strerror's text for "no error", so the fallback is used instead.
std::string SystemReason(int error, const char* fallback) {
    return error != 0 ? std::strerror(error) : fallback;
}

} // namespace

TFileKind FileKindOf(const std::filesystem::path& file) {
    struct stat status {};
    // stat follows links, so a link to a regular file counts as Regular and a link to nothing
    // counts as Missing.
    if (::stat(file.c_str(), &status) != 0) {
        return TFileKind::Missing;
    }
    return KindOfMode(status.st_mode);
}

TOpenFile::~TOpenFile() {
    if (descriptor_ >= 0) {
        ::close(descriptor_);
    }
}

TOpenFile::TOpenFile(TOpenFile&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)), size_(other.size_) {}

TOpenFile& TOpenFile::operator=(TOpenFile&& other) noexcept {
    if (this != &other) {
        // The descriptor held until now is closed first; otherwise overwriting it would leave it
        // open with no owner.
        if (descriptor_ >= 0) {
            ::close(descriptor_);
        }
        descriptor_ = std::exchange(other.descriptor_, -1);
        size_ = other.size_;
    }
    return *this;
}

long long TOpenFile::Read(void* buffer, std::size_t size) {
    for (;;) {
        const ssize_t got = ::read(descriptor_, buffer, size);
        // A signal that interrupts the read before any data arrives causes a retry; any other
        // error returns -1 with errno left for the caller.
        if (got >= 0 || errno != EINTR) {
            return got;
        }
    }
}

int TOpenFile::Release() {
    return std::exchange(descriptor_, -1);
}

std::string OpenInputFile(const std::filesystem::path& file, TOpenFile& input) {
    // Resetting first means every failure leaves input closed; move assignment closes whatever
    // input held before.
    input = TOpenFile();
    // Looked at before opening: opening some devices already does something.
    struct stat before {};
    if (::stat(file.c_str(), &before) != 0) {
        const int error = errno;
        // ENOTDIR means a part of the path is not a folder, so nothing can exist at that path, and
        // it is reported as missing.
        return error == ENOENT || error == ENOTDIR ? KindReason(TFileKind::Missing)
                                                   : SystemReason(error, "it cannot be opened");
    }
    if (const TFileKind kind = KindOfMode(before.st_mode); kind != TFileKind::Regular) {
        return KindReason(kind);
    }
    // Without O_NONBLOCK a pipe put in the file's place meanwhile would hold the open until a writer
    // comes; on a regular file the flag changes nothing.
    int descriptor = -1;
    do {
        descriptor = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0) {
        return SystemReason(errno, "it cannot be opened");
    }
    // From here on, opened owns the descriptor, so every early return below closes it.
    TOpenFile opened;
    opened.descriptor_ = descriptor;
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) {
        return SystemReason(errno, "it cannot be opened");
    }
    // The file may have been replaced between stat and open, so the check on the descriptor itself
    // decides.
    if (const TFileKind kind = KindOfMode(status.st_mode); kind != TFileKind::Regular) {
        return KindReason(kind);
    }
    const int flags = ::fcntl(descriptor, F_GETFL);
    // Clears O_NONBLOCK again, so that later reads behave as ordinary blocking reads.
    if (flags < 0 || ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        return SystemReason(errno, "it cannot be opened");
    }
    opened.size_ = static_cast<std::uint64_t>(status.st_size);
    input = std::move(opened);
    return {};
}

std::string OutputRefusal(const std::filesystem::path& file) {
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0) {
        // Missing (or a link to nothing): the writer creates it, or says why it cannot.
        return {};
    }
    return KindReason(KindOfMode(status.st_mode));
}

std::string CreateSiblingFile(const std::filesystem::path& target, std::filesystem::path& created,
                              TOpenFile& output) {
    output = TOpenFile();
    static std::mt19937_64 random{std::random_device{}()};
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::filesystem::path candidate = target;
        // The suffix is below one billion; for example "settings.ini" becomes
        // "settings.ini.kvx-123456789".
        candidate += ".kvx-" + std::to_string(random() % 1000000000u);
        const int descriptor =
            ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (descriptor >= 0) {
            created = std::move(candidate);
            output.descriptor_ = descriptor;
            return {};
        }
        // Only a name clash leads to another attempt; any other error ends the search at once.
        if (errno != EEXIST) {
            return SystemReason(errno, "it cannot be created");
        }
    }
    // After 100 clashes in a row, the message is the system's text for EEXIST.
    return SystemReason(EEXIST, "it cannot be created");
}

bool SyncFileSystem(const std::filesystem::path& path) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) {
        return false;
    }
    // syncfs, a Linux call, flushes the whole file system that holds the descriptor's file in one
    // step.
    const bool synced = ::syncfs(descriptor) == 0;
    ::close(descriptor);
    return synced;
}

} // namespace kvx
