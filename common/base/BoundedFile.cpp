#include "base/BoundedFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>

namespace kvx {

namespace {

struct TCloseFile {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

} // namespace

std::string SizeText(std::size_t bytes) {
    constexpr std::size_t kKilo = 1024;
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
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(file, ec);
    if (status.type() == std::filesystem::file_type::not_found) {
        return {TFileReadStatus::Missing, "it does not exist"};
    }
    if (status.type() == std::filesystem::file_type::directory) {
        return {TFileReadStatus::Folder, "it is a folder"};
    }
    errno = 0;
    const std::unique_ptr<std::FILE, TCloseFile> in(std::fopen(file.c_str(), "rb"));
    if (!in) {
        const int error = errno;
        return {TFileReadStatus::Failed, error != 0 ? std::strerror(error) : "it cannot be opened"};
    }
    // Grows with what arrives, so a small file never costs the whole limit in memory.
    char chunk[16384];
    while (bytes.size() <= limit) {
        const std::size_t wanted = std::min(sizeof chunk, limit + 1 - bytes.size());
        const std::size_t got = std::fread(chunk, 1, wanted, in.get());
        bytes.append(chunk, got);
        if (got < wanted) {
            if (std::ferror(in.get())) {
                const int error = errno;
                bytes.clear();
                return {TFileReadStatus::Failed, error != 0 ? std::strerror(error) : "a read failed"};
            }
            return {TFileReadStatus::Read, {}};
        }
    }
    bytes.resize(limit);
    return {TFileReadStatus::TooLarge, "it is larger than " + SizeText(limit)};
}

} // namespace kvx
