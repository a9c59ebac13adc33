/*
 * Resets TUps, copies TUps and search parameters (skipping self-copies), and maps technology ids:
 * 1 and 2 set LineInteractive, 3 to 6 set OnLine, and 5 and 6 are also modular. Any other id sets
 * neither flag.
 */
#include "SearchParameters.h"
#include "Ups.h"

namespace kvx {

void ClearUps(TUps& ups) {
    ups = TUps();
}

void CopyUps(const TUps& source, TUps& target) {
    if (&source != &target) {
        target = source;
    }
}

void CopySearchParameters(const TSearchParameters& source, TSearchParameters& target) {
    if (&source != &target) {
        target = source;
    }
}

TTechnology TechnologyOf(std::int32_t technologyId) {
    TTechnology technology;
    technology.LineInteractive = technologyId == 1 || technologyId == 2;
    technology.OnLine = technologyId >= 3 && technologyId <= 6;
    return technology;
}

bool IsModularTechnology(std::int32_t technologyId) {
    return technologyId == 5 || technologyId == 6;
}

} // namespace kvx
