#pragma once
// A named system object that a program holds for as long as it runs, so that others (an installer, for
// one) can tell that it is running. Holding it never waits and never excludes another holder: several
// launchers may run at once. One implementation file per platform.

#include <string>

namespace kvx {

inline constexpr char LauncherMutexName[] = "ArvenorMireltaAppMutex";

class TNamedMutex {
public:
    // Creates (or opens) the object and holds it; IsHeld() says whether that worked.
    explicit TNamedMutex(const std::string& name);
    ~TNamedMutex();
    TNamedMutex(const TNamedMutex&) = delete;
    TNamedMutex& operator=(const TNamedMutex&) = delete;

    bool IsHeld() const;
    // Whether any process of this user holds the object of that name.
    static bool IsHeldAnywhere(const std::string& name);

private:
    int handle_ = -1;
};

} // namespace kvx
