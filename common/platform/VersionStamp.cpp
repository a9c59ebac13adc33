/*
 * Finds a binary's version stamp by scanning the file's raw bytes for a 16-byte marker, which is
 * followed by four 16-bit version fields and a 32-bit check value. ReadVersionStamp reads the file
 * in 1 MiB chunks and searches each one for the marker. It passes every hit that has a whole stamp
 * behind it to DecodeStamp, which accepts it only when the check value fits the fields. A short
 * tail is carried from one chunk to the next, so a stamp split across two reads is still found.
 */
#include "VersionStamp.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <vector>

namespace kvx {
namespace {

constexpr std::size_t kMagicSize = 16;
// 16 marker bytes, four 2-byte fields and a 4-byte check: 28 bytes in all.
constexpr std::size_t kStampSize = kMagicSize + 4 * 2 + 4;

// The magic is kept masked here so that this reader's own binary does not carry it in the clear and
// cannot be mistaken for a stamp.
constexpr unsigned char kMask = 0x5A;
constexpr std::array<unsigned char, kMagicSize> kMaskedMagic = {
    0x7f ^ kMask, 'K' ^ kMask,  'V' ^ kMask,  'X' ^ kMask, '-' ^ kMask, 'S' ^ kMask,
    'T' ^ kMask,  'A' ^ kMask,  'M' ^ kMask,  'P' ^ kMask, '-' ^ kMask, 'V' ^ kMask,
    '1' ^ kMask,  0x00 ^ kMask, 0x5a ^ kMask, 0xa5 ^ kMask};

// Unmasks the marker at run time; each call builds it afresh.
std::array<unsigned char, kMagicSize> Magic() {
    std::array<unsigned char, kMagicSize> magic{};
    for (std::size_t i = 0; i < kMagicSize; ++i) {
        magic[i] = kMaskedMagic[i] ^ kMask;
    }
    return magic;
}

// memcpy allows reads at any alignment in the buffer and takes the bytes in the machine's own byte
// order.
std::uint16_t ReadU16(const unsigned char* p) {
    std::uint16_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

std::uint32_t ReadU32(const unsigned char* p) {
    std::uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

bool DecodeStamp(const unsigned char* p, TFileVersion& version) {
    const unsigned char* fields = p + kMagicSize;
    TFileVersion v{ReadU16(fields), ReadU16(fields + 2), ReadU16(fields + 4), ReadU16(fields + 6)};
    const std::uint32_t expected = ((std::uint32_t(v.Major) << 16) | v.Minor) ^
                                   ((std::uint32_t(v.Release) << 16) | v.Build) ^ 0xA5C3F00Du;
    if (ReadU32(fields + 8) != expected) {
        return false;
    }
    version = v;
    return true;
}

} // namespace

// `version` changes only on success; an unopenable file, or one that ends without a valid stamp,
// gives false.
bool ReadVersionStamp(const std::string& fileName, TFileVersion& version) {
    std::ifstream file(fileName, std::ios::binary);
    if (!file) {
        return false;
    }
    const auto magic = Magic();
    constexpr std::size_t kChunk = 1 << 20;
    std::vector<unsigned char> buffer;
    buffer.reserve(kChunk + kStampSize);
    std::vector<unsigned char> chunk(kChunk);

    for (;;) {
        file.read(reinterpret_cast<char*>(chunk.data()), static_cast<std::streamsize>(kChunk));
        const std::size_t got = static_cast<std::size_t>(file.gcount());
        // gcount falls short of a full chunk only at the end of the file; zero means every byte
        // has been searched.
        if (got == 0) {
            return false;
        }
        buffer.insert(buffer.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(got));
        auto it = buffer.begin();
        for (;;) {
            it = std::search(it, buffer.end(), magic.begin(), magic.end());
            // A hit with fewer than 28 bytes behind it waits for the next chunk, which the kept
            // tail joins it to.
            if (it == buffer.end() || static_cast<std::size_t>(buffer.end() - it) < kStampSize) {
                break;
            }
            if (DecodeStamp(&*it, version)) {
                return true;
            }
            // A marker whose check fails is passed by one byte, so a real stamp right after it is
            // still found.
            ++it;
        }
        // Keep a tail long enough for a stamp that straddles two chunks.
        const std::size_t keep = std::min(buffer.size(), kStampSize - 1);
        // At most 27 bytes are kept: enough for a cut-off stamp, never a whole one, so no stamp is
        // decoded twice.
        buffer.erase(buffer.begin(), buffer.end() - static_cast<std::ptrdiff_t>(keep));
    }
}

std::string VersionText(const TFileVersion& version) {
    return std::to_string(version.Major) + "." + std::to_string(version.Minor) + "." +
           std::to_string(version.Release) + "." + std::to_string(version.Build);
}

} // namespace kvx
