#pragma once
// The version stamp that every Korvexa binary carries (compiled in by the build, see
// cmake/VersionStamp.cpp.in). It is read straight from the file's bytes, so the version of a library or
// program can be shown or compared without loading or running it.

#include <cstdint>
#include <string>

namespace kvx {

struct TFileVersion {
    std::uint16_t Major = 0;
    std::uint16_t Minor = 0;
    std::uint16_t Release = 0;
    std::uint16_t Build = 0;
    bool operator==(const TFileVersion&) const = default;
};

// False when the file cannot be read or carries no valid stamp.
bool ReadVersionStamp(const std::string& fileName, TFileVersion& version);

// "major.minor.release.build"
std::string VersionText(const TFileVersion& version);

} // namespace kvx
