/*
 * Shared helpers for the fuzz targets: a per-process scratch folder under TMPDIR or /tmp, binary
 * whole-file writes and reads, folder emptying, text splitting, and Fail, which prints a finding
 * and aborts. Any helper that cannot do its job calls Fail, so a run stops at the first
 * file-system problem.
 */
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

#include <unistd.h>

namespace kvx::fuzz {

namespace {

std::filesystem::path MakeScratchFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kvx-fuzz-XXXXXX";
    // mkdtemp replaces the trailing XXXXXX in place, which needs the string's writable buffer.
    if (!mkdtemp(pattern.data())) {
        Fail("cannot create a scratch folder", pattern);
    }
    return pattern;
}

} // namespace

const std::filesystem::path& ScratchFolder() {
    // The folder is created once, on first use, and reused by every later run in the process.
    static const std::filesystem::path folder = MakeScratchFolder();
    return folder;
}

void WriteFile(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // close() flushes the data first, so a failed final write is also caught.
    if (!out) {
        Fail("cannot write the input to", file.string());
    }
}

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Fail("cannot read back", file.string());
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void EmptyFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    // If listing fails, the loop sees no entries and the error is reported after it.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        std::error_code removeError;
        std::filesystem::remove_all(entry.path(), removeError);
        if (removeError) {
            Fail("cannot empty the scratch folder", entry.path().string());
        }
    }
    if (ec) {
        Fail("cannot list the scratch folder", folder.string());
    }
}

std::vector<std::string> Split(std::string_view text, char separator, std::size_t limit) {
    std::vector<std::string> pieces;
    // limit caps the number of pieces, and the last piece keeps the rest of the text. For example,
    // "a,b,c" with limit 2 gives "a" and "b,c". A trailing separator gives an empty last piece.
    while (pieces.size() + 1 < limit) {
        const std::size_t at = text.find(separator);
        if (at == std::string_view::npos) {
            break;
        }
        pieces.emplace_back(text.substr(0, at));
        text.remove_prefix(at + 1);
    }
    pieces.emplace_back(text);
    return pieces;
}

void Fail(std::string_view what, std::string_view detail) {
    std::fprintf(stderr, "\n==== finding: %.*s", static_cast<int>(what.size()), what.data());
    if (!detail.empty()) {
        std::fprintf(stderr, ": %.*s", static_cast<int>(detail.size()), detail.data());
    }
    std::fprintf(stderr, "\n");
    // Aborting makes the fuzzer record the input as a crash.
    std::abort();
}

} // namespace kvx::fuzz
