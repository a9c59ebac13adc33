/*
 * Finds the file of the binary that holds an address through the dynamic loader, falling back to
 * the executable, and names the Linux deliverables.
 */
#include "Folders.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

namespace kvx {

std::string ModuleFileName(const void* address) {
    if (address != nullptr) {
        Dl_info info{};
        if (dladdr(address, &info) != 0 && info.dli_fname != nullptr && info.dli_fname[0] != '\0') {
            char resolved[PATH_MAX];
            // realpath resolves links and relative names, so the folder taken from it is the
            // binary's real location.
            if (realpath(info.dli_fname, resolved) != nullptr) {
                return resolved;
            }
        }
    }
    // No address, or not inside a loaded binary: the executable itself.
    char path[PATH_MAX];
    // One byte is held back; readlink adds no terminator, so the string is built from the returned
    // length.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) {
        return {};
    }
    return std::string(path, static_cast<std::size_t>(length));
}

std::string LauncherFileName() {
    return "Mirelta";
}
std::string UpdaterFileName() {
    return "Updater";
}
std::string EngineLibraryFileName() {
    return "libEngine.so";
}

} // namespace kvx
