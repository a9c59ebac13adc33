/*
 * Reads a whole file into a string without ever taking more than limit + 1 bytes, and writes sizes
 * as messages name them. ReadBoundedFile opens the file through OpenInputFile, which refuses
 * anything but a regular file. When the open is refused, FileKindOf is asked what stands at the
 * path, and the answer picks the status. Reading then goes chunk by chunk until the end of the
 * file, or until one byte past the limit shows that the file is too large.
 */
#include "base/BoundedFile.h"

#include "base/FileAccess.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace kvx {

std::string SizeText(std::size_t bytes) {
    constexpr std::size_t kKilo = 1024;
    // Only exact multiples get a unit: 2097152 gives "2 MB", 2048 gives "2 KB", but 1536 gives
    // "1536 bytes".
    if (bytes >= kKilo * kKilo && bytes % (kKilo * kKilo) == 0) {
        return std::to_string(bytes / (kKilo * kKilo)) + " MB";
    }
    if (bytes >= kKilo && bytes % kKilo == 0) {
        return std::to_string(bytes / kKilo) + " KB";
    }
    return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

TFileRead ReadBoundedFile(const std::filesystem::path& file, std::size_t limit, std::string& bytes) {
    bytes.clear();
    TOpenFile in;
    if (std::string reason = OpenInputFile(file, in); !reason.empty()) {
        switch (FileKindOf(file)) {
        case TFileKind::Missing:
            return {TFileReadStatus::Missing, std::move(reason)};
        case TFileKind::Folder:
            return {TFileReadStatus::Folder, std::move(reason)};
        case TFileKind::Other:
            return {TFileReadStatus::NotRegular, std::move(reason)};
        case TFileKind::Regular:
            break;
        }
        // A regular file that still cannot be opened, for example for lack of permission.
        return {TFileReadStatus::Failed, std::move(reason)};
    }
    // Grows with what arrives, so a small file never costs the whole limit in memory.
    char chunk[16384];
    while (bytes.size() <= limit) {
        // Asks for no more than the bytes still missing to reach limit + 1; that one extra byte
        // tells "exactly limit" apart from "more". For example, with a limit of 10 and 10 bytes
        // already read, it asks for 1 more.
        const std::size_t wanted = std::min(sizeof chunk, limit + 1 - bytes.size());
        const long long got = in.Read(chunk, wanted);
        if (got < 0) {
            const int error = errno;
            bytes.clear();
            return {TFileReadStatus::Failed, error != 0 ? std::strerror(error) : "a read failed"};
        }
        if (got == 0) {
            return {TFileReadStatus::Read, {}};
        }
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
    // Drops the extra byte, so that the caller keeps exactly the first limit bytes.
    bytes.resize(limit);
    return {TFileReadStatus::TooLarge, "it is larger than " + SizeText(limit)};
}

} // namespace kvx
