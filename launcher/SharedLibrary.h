#pragma once
// A shared library loaded by its full file name, never through the system's search path, with its
// exports looked up by name. One implementation file per platform.

#include <string>

namespace kvx {

class TSharedLibrary {
public:
    TSharedLibrary() = default;
    ~TSharedLibrary();
    TSharedLibrary(const TSharedLibrary&) = delete;
    TSharedLibrary& operator=(const TSharedLibrary&) = delete;

    // False (and not loaded) when `fullPath` is not absolute or the file cannot be loaded; the reason is
    // in ErrorText().
    bool Load(const std::string& fullPath);
    bool IsLoaded() const { return handle_ != nullptr; }
    void Unload();
    // The address of the export, or nullptr when the library does not export that name.
    void* Symbol(const char* name) const;
    const std::string& ErrorText() const { return error_; }

private:
    void* handle_ = nullptr;
    std::string error_;
};

} // namespace kvx
