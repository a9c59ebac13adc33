#pragma once
// What the about dialog says of the machine. One implementation file per platform.

#include <cstdint>
#include <string>

namespace kvx {

// The operating system's product name and its build ("Debian GNU/Linux 12 (bookworm) (Build 6.1.0-18)").
std::string OperatingSystemText();
// Total physical memory in bytes; 0 when unknown.
std::uint64_t TotalPhysicalMemory();

} // namespace kvx
