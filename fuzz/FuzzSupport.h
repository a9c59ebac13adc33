#pragma once
// What the fuzz targets share: a scratch folder for the readers that only take a file name, a way to cut
// one input into several texts, and a check that turns a broken promise into a finding.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kvx::fuzz {

// The input as text.
inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A folder of this process's own below $TMPDIR (or /tmp), created on first use. libFuzzer ends without
// running exit handlers, so the folder stays: scripts/fuzz sets TMPDIR to a folder it removes.
const std::filesystem::path& ScratchFolder();

// Replaces the file's content with `bytes`. A fuzzer that cannot write its input would test nothing
// and look like one that finds nothing, so that stops the run.
void WriteFile(const std::filesystem::path& file, std::string_view bytes);
std::string ReadFile(const std::filesystem::path& file);

// Removes everything inside the folder, keeping the folder.
void EmptyFolder(const std::filesystem::path& folder);

// The text cut at every `separator` into pieces; never more than `limit` pieces, the last one keeping
// the rest (separators included).
std::vector<std::string> Split(std::string_view text, char separator, std::size_t limit = SIZE_MAX);

// Stops the run with the reason on stderr; libFuzzer keeps the input as a crash.
[[noreturn]] void Fail(std::string_view what, std::string_view detail = {});

inline void Check(bool condition, std::string_view what, std::string_view detail = {}) {
    if (!condition) {
        Fail(what, detail);
    }
}

} // namespace kvx::fuzz
