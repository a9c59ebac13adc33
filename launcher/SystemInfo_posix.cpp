#include "SystemInfo.h"

#include <QString>
#include <QSysInfo>

#include <unistd.h>

namespace kvx {

std::string OperatingSystemText() {
    // The kernel's version stands in for the build number that Linux does not have; there are no
    // service packs.
    return (QSysInfo::prettyProductName() + QStringLiteral(" (Build ") + QSysInfo::kernelVersion() +
            QStringLiteral(")"))
        .toStdString();
}

std::uint64_t TotalPhysicalMemory() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) {
        return 0;
    }
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

} // namespace kvx
