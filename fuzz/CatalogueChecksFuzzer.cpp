// The launcher's checks of installed catalogues and price lists with any file in their place: the scan
// never faults, and what it reports is a version text for each catalogue and, for a price list, a real
// date, "-1" or nothing.
//
// Price lists are encrypted with a password the program carries, so whoever has the program can make one
// with any content; once decrypted it is read as a plain file is. The file is therefore read here as a
// plain database (an empty password): a mutated encrypted file would only ever fail its first page's
// check, and every run would spend its time deriving the key.

#include "FuzzSupport.h"

#include "DataModule.h"
#include "base/DateTexts.h"

using namespace kvx;
using namespace kvx::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace fs = std::filesystem;
    const fs::path catalogues = ScratchFolder() / "Catalogues";
    const fs::path folder = catalogues / "380";
    fs::create_directories(folder);
    EmptyFolder(folder);
    // One file in both places: the same bytes are a catalogue to one check and a price list to the other.
    WriteFile(folder / "Catalogue.kv4", Text(data, size));
    WriteFile(folder / "Pricelist.kv4", Text(data, size));

    const TDM dm{std::string()};
    const std::string cataloguesFolder = catalogues.string() + "/";
    TInstalledCataloguesArray installed;
    const bool any = dm.ScanInstalledCatalogues(cataloguesFolder, installed);
    Check(any == !installed.empty(), "the scan's result disagrees with its list");
    for (const TInstalledCatalogue& catalogue : installed) {
        Check(catalogue.Code == "380", "the scan installed a catalogue that is not there", catalogue.Code);
        Check(!catalogue.Database.empty(), "a catalogue was installed without a version");
        Check(catalogue.Pricelist.empty() || catalogue.Pricelist == "-1" ||
                  IsValidDateText(catalogue.Pricelist),
              "a price list's version is neither a date nor -1", catalogue.Pricelist);
        Check(catalogue.Currency.empty() || !catalogue.Pricelist.empty(),
              "a currency was taken from a price list that is not valid", catalogue.Currency);
    }

    std::string version;
    const bool priced = dm.CheckPricelistValidity(cataloguesFolder, "380", version);
    Check(priced != version.empty(), "a price list's validity disagrees with its version", version);
    Check(!dm.CheckCatalogueValidity(cataloguesFolder, "999", version) && version.empty(),
          "a missing catalogue is valid");
    return 0;
}
