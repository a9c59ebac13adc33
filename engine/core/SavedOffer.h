#pragma once
// A configuration saved as an offer: the file that keeps it, and the rebuild that turns it into a
// configuration of the databases and price list installed now, with what changed since it was saved.
//
// The file keeps what identifies the configuration rather than the configuration itself: the product data
// may have changed, and an offer opened again must be priced and described as the program would do it
// today. The prices as offered are kept beside it so that the changes can be listed.

#include "DisplayRecords.h"
#include "Enumerations.h"
#include "OfferDetails.h"
#include "ResultContext.h"
#include "SearchParameters.h"
#include "SelectionEngine.h"
#include "Ups.h"
#include "base/Currency.h"
#include "base/GlobalSetupData.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kvx {

// The format written; a file of a later version is refused rather than half understood. Keys a later
// minor revision adds are ignored.
inline constexpr std::int32_t kOfferFormatVersion = 1;
// A real offer takes a few KiB; anything beyond this is not an offer.
inline constexpr std::size_t kMaxOfferFileSize = 1024 * 1024;
inline constexpr std::string_view kOfferFileExtension = ".kvxoffer";

// What identifies a configuration among those a search finds.
struct TOfferConfiguration {
    std::int32_t InverterCabinetId = -1;
    std::int32_t ParallelCabinets = 0; // InverterCabinet.Quantity
    std::int32_t PowerModuleId = -1;
    std::int32_t PowerModules = 0; // per cabinet (PM_Installed)
    std::int32_t InsideKitId = -1;
    std::int32_t InsideKits = 0;
    std::string BatteryCabinetModels; // BatteryCabinets.IdList
    std::int32_t OutsideKitId = -1;
    std::int32_t OutsideKits = 0;
    std::int32_t BatteryCabinets = 0; // BatteryCabinets.TotalQuantity
    std::int32_t ExtraChargers = 0;   // the count SetExtraChargers was given
    bool operator==(const TOfferConfiguration&) const = default;
};

// A chosen accessory or service (quantity above 0).
struct TOfferAccessory {
    TAccessoryType Type = acHardware;
    std::int32_t ID = -1;
    std::string MnemonicCode;
    std::string Description;
    std::int32_t Quantity = 0;
    bool operator==(const TOfferAccessory&) const = default;
};

// A line of the bill of materials as offered.
struct TOfferLine {
    std::uint8_t ItemType = itNone;
    std::string ProductCode;
    std::string Description;
    std::int32_t Quantity = 0;
    Currency Price; // unit price
    bool operator==(const TOfferLine&) const = default;
};

struct TSavedOffer {
    std::int32_t FormatVersion = kOfferFormatVersion;
    std::string SavedAt;         // "yyyy-mm-ddThh:mm:ss", local time
    std::string ProgramVersion;  // of the program that saved it
    std::string CatalogueCode;   // the country catalogue
    std::string DatabaseVersion; // the product database's version text
    TConfigurationType Selector = ctBase;
    std::string ModelName;
    TSearchParameters Parameters;
    TOfferConfiguration Configuration;
    std::vector<TOfferAccessory> Accessories;
    TOfferDetails Details;
    bool PricesShown = false; // a valid price list and prices not hidden
    std::string CurrencySymbol;
    std::vector<TOfferLine> Lines;
    Currency Total;
    bool operator==(const TSavedOffer&) const = default;
};

// What an offer records about the installation it comes from, and what the rebuild compares against.
struct TOfferSource {
    std::string SavedAt; // "yyyy-mm-ddThh:mm:ss"
    std::string ProgramVersion;
    std::string CatalogueCode;
    std::string DatabaseVersion;
};

// The offer of `ups` as customised: its identity, its chosen accessories and the lines of its bill of
// materials (built on a copy; `ups` is not touched). Prices count as shown when PricesVisible says so.
TSavedOffer MakeSavedOffer(const TUps& ups, const TSearchParameters& parameters, TConfigurationType selector,
                           const TOfferDetails& details, const TResultContext& context,
                           const TOfferSource& source);

// The offer as a JSON document, keys in a fixed order, indented by two.
std::string SavedOfferText(const TSavedOffer& offer);

enum class TOfferFaultKind : std::uint8_t {
    ofNone,
    ofCannotRead,     // Detail: the system's reason
    ofTooLarge,       // larger than kMaxOfferFileSize
    ofEmpty,          // nothing in it but blanks
    ofNotJson,        // truncated or not JSON at all; Detail: where the reading stopped
    ofNotOffer,       // JSON, but not an offer
    ofFutureVersion,  // Detail: the version found
    ofBadField,       // Detail: "Configuration.PowerModules is not a whole number from 0 to 1000"
    ofCannotWrite,    // Detail: the system's reason
    ofNoLongerOffered // the rebuild found no configuration with the offer's identity
};

struct TOfferFault {
    TOfferFaultKind Kind = TOfferFaultKind::ofNone;
    std::string Detail; // see the kinds; English, for the message's "%s"
    // True when something is wrong.
    explicit operator bool() const { return Kind != TOfferFaultKind::ofNone; }
};

// The language-file id of a fault's message: a format text with "%s" for the file name, followed by a "%s"
// for the detail where the kind has one. nullptr for ofNone.
const char* OfferFaultTextId(TOfferFaultKind kind);
// The message of `fault` about `fileName` in the current language; empty for no fault.
std::string OfferFaultMessage(const TOfferFault& fault, std::string_view fileName,
                              const TLanguages& languages);

// Reads an offer from `text`. On a fault `offer` is left as it was. Every field is checked for its type and
// range; keys it does not know are ignored.
TOfferFault ReadSavedOffer(std::string_view text, TSavedOffer& offer);
// ReadSavedOffer of the file's content, read up to kMaxOfferFileSize.
TOfferFault LoadSavedOffer(const std::filesystem::path& file, TSavedOffer& offer);
// Writes the offer to `file` through a temporary file beside it, renamed over it when complete: a failure
// leaves the earlier file as it was and no temporary behind.
TOfferFault StoreSavedOffer(const std::filesystem::path& file, const TSavedOffer& offer);

enum class TOfferDifferenceKind : std::uint8_t {
    odPriceChanged,
    odQuantityChanged,
    odNoLongerOffered, // an item of the offer the configuration no longer has or may no longer take
    odNewItem,         // an item the configuration has now and the offer did not
    odCatalogueChanged // saved with another catalogue: Description the code then, ProductCode the code now
};

struct TOfferDifference {
    TOfferDifferenceKind Kind = TOfferDifferenceKind::odPriceChanged;
    std::string Description;
    std::string ProductCode;
    std::int32_t QuantityThen = 0;
    std::int32_t QuantityNow = 0;
    Currency PriceThen; // unit prices; meaningful only when PricesCompared
    Currency PriceNow;
    // Both the offer and the rebuild show prices; for an item on one side only, that side shows them.
    bool PricesCompared = false;
    bool operator==(const TOfferDifference&) const = default;
};

// The language-file id of a difference kind's line: a format text with the item ("description (code)")
// and, for a changed price or quantity, the value then and now; for a changed catalogue the codes then
// and now.
const char* OfferDifferenceTextId(TOfferDifferenceKind kind);
// The line of one difference in the current language, prices with the money symbol installed now.
std::string OfferDifferenceText(const TOfferDifference& difference, const TLanguages& languages,
                                const TGlobalSetupData& setup);

struct TRebuiltOffer {
    TUps Configuration;        // as customised with the offer's chargers and accessories
    TComponentsDataList Lines; // priced from the price list; PricesShown says whether they may be shown
    Currency Total;
    bool PricesShown = false;
    bool ExactMatch = false; // the same kit counts as well; otherwise they show among the differences
    std::vector<TOfferDifference> Differences;
};

// Runs the offer's search again over the current data (its parameters over the engine's current ones, or
// the runtime selector's model search), over every candidate, and keeps the configuration with the offer's
// identity: all of it when one matches, else the same cabinet, modules and kit models with other kit
// counts. It becomes the engine's one result, customised with the offer's chargers and accessories as far
// as they are still allowed; what could not be kept shows among the differences. ofNoLongerOffered when
// nothing matches: the engine's results and parameters are then left as they were. `context` must refer
// to the engine's own parameters, data and price list; `now` names the catalogue installed now.
TOfferFault RebuildSavedOffer(const TSavedOffer& offer, TSelectionEngine& engine, std::vector<TUps>& results,
                              const TResultContext& context, const TOfferSource& now, TRebuiltOffer& rebuilt);

// The differences between the lines as offered and the lines now, matched by public code or, without one,
// by item type and description; a catalogue change first.
std::vector<TOfferDifference> CompareOfferLines(const TSavedOffer& offer, const TComponentsDataList& lines,
                                                bool pricesShownNow, const std::string& catalogueNow);

} // namespace kvx
