/*
 * Checks and scans the country catalogues installed below a settings folder. Each single check
 * goes to the database layer's free function of the same name, and the price-list check also
 * passes the stored password. ScanInstalledCatalogues lists the subfolders and sorts them by name.
 * It keeps those that pass the catalogue check, then adds the price list version and currency of
 * each one it kept. Two helpers find a catalogue by code and format a version as text.
 */
#include "DataModule.h"

#include "db/CatalogueChecks.h"

#include <algorithm>
#include <filesystem>

namespace kvx {

TDM::TDM(std::string password) : password_(std::move(password)) {}

bool TDM::CheckCatalogueValidity(const std::string& cataloguesFolder, const std::string& code,
                                 std::string& version) const {
    // The kvx:: qualifier reaches the free function; unqualified, this would call the member
    // itself again.
    return kvx::CheckCatalogueValidity(cataloguesFolder, code, version);
}

bool TDM::CheckPricelistValidity(const std::string& cataloguesFolder, const std::string& code,
                                 std::string& version) const {
    return kvx::CheckPricelistValidity(cataloguesFolder, code, password_, version);
}

bool TDM::ScanInstalledCatalogues(const std::string& cataloguesFolder,
                                  TInstalledCataloguesArray& catalogues) const {
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code ec;
    // An error opening the folder or moving to the next entry ends the loop quietly, so a missing
    // folder gives no names and the scan returns false.
    for (fs::directory_iterator it(fs::u8path(cataloguesFolder), ec), end; !ec && it != end;
         it.increment(ec)) {
        std::error_code typeError;
        // An entry whose type cannot be read counts as not a folder and is skipped.
        if (it->is_directory(typeError)) {
            const std::u8string name = it->path().filename().u8string();
            // The UTF-8 bytes of the folder name are copied into a std::string as they are.
            names.emplace_back(name.begin(), name.end());
        }
    }
    // The order the user's system would list them in is by name; the directory's own order is not
    // stable between file systems.
    std::sort(names.begin(), names.end());

    // This marks where this scan's entries begin, so entries already in `catalogues` are neither
    // checked again nor counted in the result.
    const std::size_t first = catalogues.size();
    for (const std::string& name : names) {
        std::string version;
        if (CheckCatalogueValidity(cataloguesFolder, name, version)) {
            catalogues.push_back({name, version, {}});
        }
    }
    // The second pass looks for a price list only in catalogues that passed the first.
    for (std::size_t i = first; i < catalogues.size(); ++i) {
        std::string version;
        if (CheckPricelistValidity(cataloguesFolder, catalogues[i].Code, version)) {
            catalogues[i].Pricelist = version;
            // The currency is read only once the price list has proved valid.
            ReadPricelistCurrency(cataloguesFolder, catalogues[i].Code, password_, catalogues[i].Currency);
        }
    }
    return catalogues.size() > first;
}

int FindIndexOfInstalledCatalogue(const TInstalledCataloguesArray& catalogues, const std::string& code) {
    for (std::size_t i = 0; i < catalogues.size(); ++i) {
        if (catalogues[i].Code == code) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::string InfoVersionText(const TInfoVersion& version) {
    return std::to_string(version.wMajor) + "." + std::to_string(version.wMinor) + "." +
           std::to_string(version.wRelease) + "." + std::to_string(version.wBuild);
}

} // namespace kvx
