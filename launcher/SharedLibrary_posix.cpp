/*
 * Loads a shared library with dlopen from an absolute path only, keeps its handle until Unload or
 * destruction, and looks exports up with dlsym.
 */
#include "SharedLibrary.h"

#include <dlfcn.h>

namespace kvx {

TSharedLibrary::~TSharedLibrary() {
    Unload();
}

bool TSharedLibrary::Load(const std::string& fullPath) {
    Unload();
    error_.clear();
    // A name without a slash would make the loader search the system's library path.
    if (fullPath.empty() || fullPath.front() != '/') {
        error_ = "not a full path";
        return false;
    }
    // RTLD_NOW resolves undefined symbols at once, so a missing dependency fails Load rather than
    // a later call; RTLD_LOCAL keeps the library's symbols from serving others.
    handle_ = dlopen(fullPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
        const char* reason = dlerror();
        error_ = reason != nullptr ? reason : "cannot be loaded";
        return false;
    }
    return true;
}

void TSharedLibrary::Unload() {
    if (handle_ != nullptr) {
        dlclose(handle_);
        handle_ = nullptr;
    }
}

void* TSharedLibrary::Symbol(const char* name) const {
    return handle_ != nullptr ? dlsym(handle_, name) : nullptr;
}

} // namespace kvx
