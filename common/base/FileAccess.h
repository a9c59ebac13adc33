#pragma once
// What the program needs of the file system beyond the standard library.
//
// Files from outside the program are read only when they are regular files: a pipe blocks the reader
// until someone writes into it, a device such as /dev/zero never ends, and either may stand where a
// setting, a skin or an update file is expected, directly or behind a link. Outputs get the mirror
// check: writing through a temporary file renamed over the target would turn a device or a pipe into a
// plain file, so such a target is refused before anything is written.

#include <cstdint>
#include <filesystem>
#include <string>

namespace kvx {

enum class TFileKind { Regular, Missing, Folder, Other };

// What `file` is after links; Missing also when it cannot be looked at (the caller's open then says why).
TFileKind FileKindOf(const std::filesystem::path& file);

// An open file; closes its descriptor when it goes.
class TOpenFile {
public:
    TOpenFile() = default;
    ~TOpenFile();
    TOpenFile(TOpenFile&& other) noexcept;
    TOpenFile& operator=(TOpenFile&& other) noexcept;
    TOpenFile(const TOpenFile&) = delete;
    TOpenFile& operator=(const TOpenFile&) = delete;

    bool IsOpen() const { return descriptor_ >= 0; }
    int Descriptor() const { return descriptor_; }
    // The size when it was opened.
    std::uint64_t Size() const { return size_; }
    // Reads up to `size` bytes; the count read, 0 at the end, -1 on an error (errno says which).
    long long Read(void* buffer, std::size_t size);
    // Hands the descriptor over to the caller, who closes it from then on.
    int Release();

private:
    friend std::string OpenInputFile(const std::filesystem::path& file, TOpenFile& input);
    friend std::string CreateSiblingFile(const std::filesystem::path& target, std::filesystem::path& created,
                                         TOpenFile& output);
    int descriptor_ = -1;
    std::uint64_t size_ = 0;
};

// Opens `file` for reading when it is, after links, a regular file. Never waits: a pipe is not opened
// in a way that waits for a writer, and what turns out not to be a regular file once open is closed
// again unread. Empty on success; otherwise why not, to follow "cannot be read: " ("it does not exist",
// "it is a folder", "it is not a regular file", or the system's reason).
std::string OpenInputFile(const std::filesystem::path& file, TOpenFile& input);

// Why an output must not be written to `file`, or empty when it may: a missing file or, after links, a
// regular file may be (re)written; a folder, a device, a pipe or a socket may not. The reason follows
// "cannot be written: ".
std::string OutputRefusal(const std::filesystem::path& file);

// Creates a new, empty file beside `target` under a name of its own (the target's name and a random
// suffix), with the permissions a new file of the user gets, and opens it for writing into `output`.
// Empty on success; otherwise the system's reason.
std::string CreateSiblingFile(const std::filesystem::path& target, std::filesystem::path& created,
                              TOpenFile& output);

// Writes everything written so far on the file system that holds `path` to the disk, in one step for any
// number of files; false when that fails.
bool SyncFileSystem(const std::filesystem::path& path);

} // namespace kvx
