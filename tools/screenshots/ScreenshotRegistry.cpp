/*
 * Collects the screenshots registered during static initialisation in a function-local vector,
 * which exists from its first use whatever order the files initialise in, and hands out a copy
 * sorted by name.
 */
#include "ScreenshotRegistry.h"

#include <algorithm>

namespace kvxshots {

namespace {

std::vector<TScreenshot>& Screenshots() {
    static std::vector<TScreenshot> screenshots;
    return screenshots;
}

} // namespace

bool Register(TScreenshot screenshot) {
    Screenshots().push_back(std::move(screenshot));
    return true;
}

std::vector<TScreenshot> Registered() {
    std::vector<TScreenshot> all = Screenshots();
    std::sort(all.begin(), all.end(),
              [](const TScreenshot& a, const TScreenshot& b) { return a.Name < b.Name; });
    return all;
}

} // namespace kvxshots
