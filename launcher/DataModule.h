#pragma once
// What the launcher knows of the installed files before and beside the engine: its own and the
// engine's versions, and the country catalogues installed in the settings folder with their price
// lists. The launcher opens each catalogue and price list itself, briefly and read-only.

#include "korvexa/EngineApi.h"

#include <string>
#include <vector>

namespace kvx {

struct TInstalledCatalogue {
    std::string Code;       // the catalogue folder's name
    std::string Database;   // the catalogue's version text (its date, YYYYMMDD)
    std::string Pricelist;  // the price list's validity date; "-1" when not a date; empty without one
    std::string Currency{}; // the price list's currency symbol; empty without one or when it is unreadable
};

using TInstalledCataloguesArray = std::vector<TInstalledCatalogue>;

struct TInstalledVersion {
    TInfoVersion Executable{};
    TInfoVersion Engine{};
    TInfoVersion DbMain{};
    TInfoVersion DbDevices{};
    TInstalledCataloguesArray Catalogues;
};

// The launcher's data module: the checks of one catalogue folder and the scan of all of them.
class TDM {
public:
    // `password` opens the price lists; it is only handed to the database layer.
    explicit TDM(std::string password);

    // `cataloguesFolder` holds one folder per catalogue code (trailing separator optional).
    bool CheckCatalogueValidity(const std::string& cataloguesFolder, const std::string& code,
                                std::string& version) const;
    bool CheckPricelistValidity(const std::string& cataloguesFolder, const std::string& code,
                                std::string& version) const;

    // Appends every valid catalogue below `cataloguesFolder` to `catalogues`, with its price list's
    // version and currency when that is valid. Folders are taken in name order; files are ignored. True when
    // at least one catalogue was appended.
    bool ScanInstalledCatalogues(const std::string& cataloguesFolder,
                                 TInstalledCataloguesArray& catalogues) const;

private:
    std::string password_;
};

// Index of the first catalogue whose code is `code` exactly; -1 when there is none.
int FindIndexOfInstalledCatalogue(const TInstalledCataloguesArray& catalogues, const std::string& code);

// A version as "major.minor.release.build".
std::string InfoVersionText(const TInfoVersion& version);

} // namespace kvx
