#pragma once
// Reading a whole input file with an upper limit on its size. Settings, passwords and data sources are
// small; a file far beyond what it should hold is a mistake or damage. Only regular files are read (see
// FileAccess.h): a pipe or a device such as /dev/zero, directly or behind a link, is refused unread. The
// size the file system reports is not trusted either: a file may grow while it is read.

#include <cstddef>
#include <filesystem>
#include <string>

namespace kvx {

enum class TFileReadStatus { Read, Missing, Folder, NotRegular, TooLarge, Failed };

struct TFileRead {
    TFileReadStatus Status = TFileReadStatus::Failed;
    // Why the file was not read, to follow "cannot be read: " in a message ("it does not exist", "it is a
    // folder", "it is not a regular file", "it is larger than 1 MB", or the system's reason); empty when it
    // was read.
    std::string Reason;

    explicit operator bool() const { return Status == TFileReadStatus::Read; }
};

// Reads the file into `bytes` when it holds at most `limit` bytes; never reads more than `limit` + 1. When
// it holds more, `bytes` keeps its first `limit` bytes (a caller that only needs the start can use them)
// and the status is TooLarge. Other failures leave `bytes` empty.
TFileRead ReadBoundedFile(const std::filesystem::path& file, std::size_t limit, std::string& bytes);

// "1 MB", "4 KB" or "100 bytes": a limit as messages name it.
std::string SizeText(std::size_t bytes);

} // namespace kvx
