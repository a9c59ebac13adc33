/*
 * Saves a chosen configuration as a JSON offer, reads one back, and rebuilds it against the
 * product data installed now. MakeSavedOffer captures the configuration's identity, accessories,
 * details and bill-of-materials lines, and SavedOfferText and StoreSavedOffer write them out.
 * LoadSavedOffer and ReadSavedOffer check every field through TFieldReader, whose readers all
 * share one error string that keeps only the first failure. RebuildSavedOffer reruns the search,
 * narrows its results to the offer's own configuration or the nearest one, and reapplies chargers
 * and accessories. CompareOfferLines then lists how the saved lines differ from the current ones,
 * and faults and differences become texts from the language file.
 */
#include "SavedOffer.h"

#include "AccessoryRules.h"
#include "Batteries.h"
#include "BillOfMaterials.h"
#include "MoneyTexts.h"
#include "SearchParametersJson.h"
#include "base/BoundedFile.h"
#include "base/Format.h"
#include "base/ItemIds.h"
#include "platform/OutsideFiles.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <set>
#include <utility>

namespace kvx {

namespace {

// The marker that tells an offer from any other JSON document.
constexpr const char* kDocumentKey = "Document";
// The document key must hold exactly this value; any other JSON is refused with ofNotOffer.
constexpr const char* kDocumentName = "Korvexa offer";

// Bounds of a sane offer. A file beyond them is damaged or made to hurt, not a configuration: no product
// takes a thousand modules, no bill of materials has hundreds of lines, no description fills pages.
constexpr std::int32_t kMaxCount = 1000;
// Bill-of-materials lines get a wider quantity bound than configuration counts; the line reader
// accepts 0 up to this value.
constexpr std::int32_t kMaxLineQuantity = 100000;
// This is the default byte limit of TFieldReader::Text. The short metadata fields use 64 bytes
// instead, and the notes use kMaxNotes.
constexpr std::size_t kMaxText = 4096;
constexpr std::size_t kMaxNotes = 16384;
// Upper bound on the Accessories and Lines lists, checked through TFieldReader::Array in ReadList.
constexpr std::size_t kMaxEntries = 500;
// Upper bound on Parameters.FamiliesList.Items, checked before any family is read.
constexpr std::size_t kMaxFamilies = 256;
// An amount this large still goes through a double without losing its fourth decimal.
constexpr double kMaxAmount = 1e11;
// Identifiers may take any non-negative int32 value; Id also admits -1.
constexpr std::int32_t kMaxId = std::numeric_limits<std::int32_t>::max();

// Pairs a selector with the name the file stores. SavedOfferText writes the name, and Choice maps
// it back.
struct TSelectorName {
    TConfigurationType Type;
    const char* Name;
};
constexpr TSelectorName kSelectors[] = {
    {ctBase, "base"}, {ctAdvanced, "advanced"}, {ctModular, "modular"}, {ctRuntime, "runtime"}};

struct TAccessoryTypeName {
    TAccessoryType Type;
    const char* Name;
};
// The accessory kinds an offer keeps, in the order MakeSavedOffer collects them, with their stored
// names.
constexpr TAccessoryTypeName kAccessoryTypes[] = {
    {acHardware, "hardware"}, {acSoftware, "management"}, {acServices, "service"}};

// The item types a stored line may carry; any other ItemType makes the line reader fail.
constexpr std::uint8_t kLineItemTypes[] = {
    itInverterCabinet, itBatteryCabinet, itPowerModule,       itBatteryKit,          itBatteryCharger,
    itSplitter,        itCover,          itHardwareAccessory, itManagementAccessory, itService};

// Amounts are written as doubles. Amount refuses anything beyond kMaxAmount when reading them
// back.
TJson Money(Currency value) {
    return value.ToDouble();
}

// Takes the battery cabinets' extra-charger quantity when their charger ID is valid, and the
// inverter cabinet's otherwise.
std::int32_t ChargerCount(const TUps& ups) {
    return IsValidId(ups.BatteryCabinets.ExtraChargers.ID) ? ups.BatteryCabinets.ExtraChargers.Quantity
                                                           : ups.InverterCabinet.ExtraChargers.Quantity;
}

// Reduces a configuration to the identifiers and counts that the file stores and that SameModels,
// SameConfiguration and KitDistance compare.
TOfferConfiguration IdentityOf(const TUps& ups) {
    const TInverterCabinet& c = ups.InverterCabinet;
    const TBatteryCabinets& b = ups.BatteryCabinets;
    TOfferConfiguration identity;
    identity.InverterCabinetId = c.ID;
    identity.ParallelCabinets = c.Quantity;
    identity.PowerModuleId = c.PowerModules.ID;
    identity.PowerModules = c.PM_Installed;
    identity.InsideKitId = c.BatteryKits.ID;
    identity.InsideKits = c.BatteryKits.Quantity;
    identity.BatteryCabinetModels = b.IdList;
    identity.OutsideKitId = b.BatteryKits.ID;
    identity.OutsideKits = b.BatteryKits.Quantity;
    identity.BatteryCabinets = b.TotalQuantity;
    identity.ExtraChargers = ChargerCount(ups);
    return identity;
}

// The same models: cabinet, parallel count, modules and kit kinds; the kit counts may differ.
bool SameModels(const TOfferConfiguration& a, const TOfferConfiguration& b) {
    return a.InverterCabinetId == b.InverterCabinetId && a.ParallelCabinets == b.ParallelCabinets &&
           a.PowerModuleId == b.PowerModuleId && a.PowerModules == b.PowerModules &&
           a.InsideKitId == b.InsideKitId && a.BatteryCabinetModels == b.BatteryCabinetModels &&
           a.OutsideKitId == b.OutsideKitId;
}

// Chargers are a customisation the rebuild applies afterwards, not part of what a search finds.
bool SameConfiguration(const TOfferConfiguration& a, const TOfferConfiguration& b) {
    return SameModels(a, b) && a.InsideKits == b.InsideKits && a.OutsideKits == b.OutsideKits &&
           a.BatteryCabinets == b.BatteryCabinets;
}

// Sums the absolute differences of inside kits, outside kits and battery cabinets. The values are
// widened to 64 bits so no subtraction overflows. For example, inside 4 against 6, outside 2
// against 2 and cabinets 1 against 2 give 3.
std::int64_t KitDistance(const TOfferConfiguration& a, const TOfferConfiguration& b) {
    return std::llabs(static_cast<std::int64_t>(a.InsideKits) - b.InsideKits) +
           std::llabs(static_cast<std::int64_t>(a.OutsideKits) - b.OutsideKits) +
           std::llabs(static_cast<std::int64_t>(a.BatteryCabinets) - b.BatteryCabinets);
}

// The list of one kind of accessory, of a configuration or of a const one.
template <typename Accessories>
auto& AccessoryList(Accessories& accessories, TAccessoryType type) {
    // acHardware and any kind not listed both return the hardware list.
    switch (type) {
    case acSoftware:
        return accessories.Management;
    case acServices:
        return accessories.Services;
    default:
        return accessories.Hardware;
    }
}

// Sums price × quantity over the lines. When prices are hidden, every stored price is zero, so the
// total is zero too.
Currency LinesTotal(const std::vector<TOfferLine>& lines) {
    Currency total;
    for (const TOfferLine& line : lines) {
        total += line.Price * line.Quantity;
    }
    return total;
}

// ---------------------------------------------------------------------------------------------------
// Reading: every field is looked at for its type and range, and the first one that fails is named with
// its path ("Lines[3].Quantity"). Nothing is taken from a file that fails.

class TFieldReader {
public:
    // Holds references to its JSON node and to the document's one error string. Every nested
    // reader therefore writes the same error, and no reader may outlive the parsed document.
    TFieldReader(const nlohmann::json& json, std::string path, std::string& error)
        : json_(json), path_(std::move(path)), error_(error) {}

    const nlohmann::json& Json() const { return json_; }
    // Paths are built by concatenation. A nested reader's prefix ends in a dot, which gives paths
    // such as "Details.Customer" or "Lines[3].Price".
    std::string PathOf(std::string_view name) const { return path_ + std::string(name); }

    // Once any field has failed, every later lookup returns null without a new message. The first
    // failure is therefore the one reported, and later reads leave their targets untouched.
    const nlohmann::json* Field(const char* name) const {
        if (!error_.empty()) {
            return nullptr;
        }
        const auto it = json_.find(name);
        if (it == json_.end()) {
            Fail(name, "is missing");
            return nullptr;
        }
        return &*it;
    }
    // A field that is present but not an object fails here; a missing field has already failed in
    // Field. In either case no nested reader is made, and the caller skips that section.
    std::optional<TFieldReader> Object(const char* name) const {
        const nlohmann::json* field = Field(name);
        if (field && !field->is_object()) {
            Fail(name, "is not an object");
        }
        if (!field || !field->is_object()) {
            return std::nullopt;
        }
        return TFieldReader(*field, PathOf(name) + ".", error_);
    }
    // A list longer than `most` fails as a whole, so no entry of it is read.
    const nlohmann::json* Array(const char* name, std::size_t most) const {
        const nlohmann::json* field = Field(name);
        if (field && (!field->is_array() || field->size() > most)) {
            Fail(name, "is not a list of at most " + std::to_string(most) + " entries");
            return nullptr;
        }
        return field;
    }
    // Accepts only JSON integers: a float such as 2.0, or a string, leaves `fits` false and fails.
    // Unsigned numbers are compared before narrowing, so values of 2^63 or more cannot wrap to a
    // negative. For example, with least 0 and most 1000, both -1 and 1001 fail, and `value` keeps
    // what it held.
    void Whole(const char* name, std::int32_t& value, std::int32_t least, std::int32_t most) const {
        const nlohmann::json* field = Field(name);
        if (!field) {
            return;
        }
        std::int64_t number = 0;
        bool fits = false;
        if (field->is_number_unsigned()) {
            fits = field->get<std::uint64_t>() <= static_cast<std::uint64_t>(most);
            number = fits ? static_cast<std::int64_t>(field->get<std::uint64_t>()) : 0;
        } else if (field->is_number_integer()) {
            number = field->get<std::int64_t>();
            fits = number <= most;
        }
        if (!fits || number < least) {
            Fail(name, "is not a whole number from " + std::to_string(least) + " to " + std::to_string(most));
            return;
        }
        value = static_cast<std::int32_t>(number);
    }
    // Ids admit -1 as well as any non-negative int32 value; counts run from 0 to kMaxCount.
    void Id(const char* name, std::int32_t& value) const { Whole(name, value, -1, kMaxId); }
    void Count(const char* name, std::int32_t& value) const { Whole(name, value, 0, kMaxCount); }
    // The limit counts bytes of the stored text, not characters.
    void Text(const char* name, std::string& value, std::size_t most = kMaxText) const {
        const nlohmann::json* field = Field(name);
        if (field && (!field->is_string() || field->get_ref<const std::string&>().size() > most)) {
            Fail(name, "is not a text of at most " + std::to_string(most) + " bytes");
            return;
        }
        if (field) {
            value = field->get<std::string>();
        }
    }
    void Flag(const char* name, bool& value) const {
        const nlohmann::json* field = Field(name);
        if (field && !field->is_boolean()) {
            Fail(name, "is not true or false");
            return;
        }
        if (field) {
            value = field->get<bool>();
        }
    }
    // A non-number becomes NaN. The negated comparison then refuses NaN and infinity along with
    // anything beyond kMaxAmount.
    void Amount(const char* name, Currency& value) const {
        const nlohmann::json* field = Field(name);
        if (!field) {
            return;
        }
        const double amount = field->is_number() ? field->get<double>() : std::nan("");
        if (!(std::fabs(amount) <= kMaxAmount)) {
            Fail(name, "is not an amount from -100000000000 to 100000000000");
            return;
        }
        value = Currency::FromDouble(amount);
    }
    // The name is read with a 64-byte limit. An unknown name fails with every accepted name
    // listed, for example "Selector is not one of base, advanced, modular, runtime".
    template <typename Enum, typename Table>
    void Choice(const char* name, Enum& value, const Table& table) const {
        std::string text;
        Text(name, text, 64);
        if (!error_.empty()) {
            return;
        }
        for (const auto& entry : table) {
            if (text == entry.Name) {
                value = entry.Type;
                return;
            }
        }
        std::string names;
        for (const auto& entry : table) {
            names += (names.empty() ? "" : ", ") + std::string(entry.Name);
        }
        Fail(name, "is not one of " + names);
    }
    // Keeps only the first message, so later failures change nothing, even those from other
    // readers that share error_.
    void Fail(std::string_view name, const std::string& what) const {
        if (error_.empty()) {
            error_ = PathOf(name) + " " + what;
        }
    }

private:
    const nlohmann::json& json_;
    std::string path_;
    std::string& error_;
};

// The saved parameters hold their families in full (the shared reader only sets the families it already
// knows), then go through the shared reader, and their numbers through the ranges a search can take.
void ReadParameters(const TFieldReader& r, TSearchParameters& p, std::string& error) {
    // A missing or non-object Parameters has already set the error through Object.
    const std::optional<TFieldReader> parameters = r.Object("Parameters");
    if (!parameters) {
        return;
    }
    // FamiliesList is read here only when present as an object, and its Items only when present.
    // They are checked for count, shape and unique IDs before the shared reader runs.
    if (const auto list = parameters->Json().find("FamiliesList");
        list != parameters->Json().end() && list->is_object()) {
        // This reader shares `error`, so a fault in one family item stops the reading of the rest
        // of the document too.
        const TFieldReader families(*list, "Parameters.FamiliesList.", error);
        if (list->contains("Items")) {
            const nlohmann::json* items = families.Array("Items", kMaxFamilies);
            std::set<std::int32_t> seen;
            for (std::size_t i = 0; items && i < items->size() && error.empty(); ++i) {
                const std::string path = "Parameters.FamiliesList.Items[" + std::to_string(i) + "]";
                if (!(*items)[i].is_object()) {
                    error = path + " is not an object";
                    break;
                }
                const TFieldReader item((*items)[i], path + ".", error);
                TSearchUpsFamily family;
                item.Whole("ID", family.ID, 0, kMaxId);
                item.Text("Name", family.Name);
                // A repeated ID fails. For example, ID 3 at both Items[0] and Items[1] reports
                // "Parameters.FamiliesList.Items[1].ID names a family twice".
                if (error.empty() && !seen.insert(family.ID).second) {
                    error = path + ".ID names a family twice";
                }
                p.FamiliesList.Items.push_back(std::move(family));
            }
        }
    }
    if (!error.empty()) {
        return;
    }
    std::string reason;
    // The shared reader gets the whole Parameters object. Its reason is prefixed with
    // "Parameters." so its paths read like those of the other fields.
    if (!SearchParametersFromJson(parameters->Json(), p, reason)) {
        error = "Parameters." + reason;
        return;
    }
    struct TRange {
        const char* Name;
        std::int32_t Value;
        std::int32_t Least;
        std::int32_t Most;
    };
    // These ranges are checked after the shared reader has set the values, and the first value out
    // of range is named.
    const TRange ranges[] = {
        {"InputCfg.Value", p.InputCfg.Value, 0, 2},
        {"OutputCfg.Value", p.OutputCfg.Value, 0, 3},
        {"NominalVoltage.Value", p.NominalVoltage.Value, 0, 2},
        {"PowerRequested.Units", p.PowerRequested.Units, 0, 4},
        {"RuntimeRequested.Value", p.RuntimeRequested.Value, 0, 100000},
        {"RuntimeRequested.PowerPercent", p.RuntimeRequested.PowerPercent, 0, 100},
        {"BatteryCabinetStructure.Value", p.BatteryCabinetStructure.Value, 0, 2},
        {"InverterCabinetType.Value", p.InverterCabinetType.Value, 0, 2},
        {"Redoundancy.Level", p.Redoundancy.Level, 0, kMaxCount},
        {"FreePowerMargin.Value", p.FreePowerMargin.Value, 0, kMaxCount},
    };
    for (const TRange& range : ranges) {
        if (range.Value < range.Least || range.Value > range.Most) {
            error = "Parameters." + std::string(range.Name) + " is not a whole number from " +
                    std::to_string(range.Least) + " to " + std::to_string(range.Most);
            return;
        }
    }
    // Written as a negation so that a NaN PowerRequested value fails too.
    if (!(p.PowerRequested.Value >= 0.0f && p.PowerRequested.Value <= 1e9f)) {
        error = "Parameters.PowerRequested.Value is not a number from 0 to 1000000000";
    }
}

// Every failure reaches the shared error through the nested reader, so no error parameter is
// needed.
void ReadConfiguration(const TFieldReader& r, TOfferConfiguration& c) {
    const std::optional<TFieldReader> o = r.Object("Configuration");
    if (!o) {
        return;
    }
    o->Id("InverterCabinetId", c.InverterCabinetId);
    o->Count("ParallelCabinets", c.ParallelCabinets);
    o->Id("PowerModuleId", c.PowerModuleId);
    o->Count("PowerModules", c.PowerModules);
    o->Id("InsideKitId", c.InsideKitId);
    o->Count("InsideKits", c.InsideKits);
    o->Text("BatteryCabinetModels", c.BatteryCabinetModels);
    o->Id("OutsideKitId", c.OutsideKitId);
    o->Count("OutsideKits", c.OutsideKits);
    o->Count("BatteryCabinets", c.BatteryCabinets);
    o->Count("ExtraChargers", c.ExtraChargers);
}

// Date is free text of at most 64 bytes, and ValidityDays runs from 0 to kMaxOfferValidityDays.
void ReadDetails(const TFieldReader& r, TOfferDetails& d) {
    const std::optional<TFieldReader> o = r.Object("Details");
    if (!o) {
        return;
    }
    o->Text("Customer", d.Customer);
    o->Text("Project", d.Project);
    o->Text("OfferNumber", d.OfferNumber);
    o->Text("Date", d.Date, 64);
    o->Whole("ValidityDays", d.ValidityDays, 0, kMaxOfferValidityDays);
    o->Text("Notes", d.Notes, kMaxNotes);
    o->Text("Engineer", d.Engineer);
    o->Text("Company", d.Company);
    o->Text("Contact", d.Contact);
}

// Reads each entry of a bounded list through its own reader, with an indexed path such as
// "Lines[3].". An entry that is not an object stops the list. Entries are appended even when their
// read failed, because the caller drops everything once `error` is set.
template <typename Entry, typename ReadEntry>
void ReadList(const TFieldReader& r, const char* name, std::vector<Entry>& list, std::string& error,
              ReadEntry readEntry) {
    const nlohmann::json* array = r.Array(name, kMaxEntries);
    for (std::size_t i = 0; array && i < array->size() && error.empty(); ++i) {
        const std::string path = r.PathOf(name) + "[" + std::to_string(i) + "]";
        if (!(*array)[i].is_object()) {
            error = path + " is not an object";
            return;
        }
        Entry entry;
        readEntry(TFieldReader((*array)[i], path + ".", error), entry);
        list.push_back(std::move(entry));
    }
}

TOfferFault BadField(std::string detail) {
    return {TOfferFaultKind::ofBadField, std::move(detail)};
}

// Line and column of a byte offset, for the place a damaged document stops being JSON.
std::string PlaceOf(std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    std::size_t line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(offset - lineStart + 1);
}

// ---------------------------------------------------------------------------------------------------
// Comparing: the lines as offered against the lines now. A line is matched with the most alike line that
// is left: the same type, code, description and quantity first, then without the quantity, then by its
// code alone (a description the data reworded).

TOfferDifference DifferenceOf(TOfferDifferenceKind kind, const std::string& description,
                              const std::string& code) {
    TOfferDifference difference;
    difference.Kind = kind;
    difference.Description = description;
    difference.ProductCode = code;
    return difference;
}

} // namespace

// Builds the offer from the configuration as it stands: the source metadata, the identity, the
// accessories with a positive quantity, the details, and the bill-of-materials lines with their
// total.
TSavedOffer MakeSavedOffer(const TUps& ups, const TSearchParameters& parameters, TConfigurationType selector,
                           const TOfferDetails& details, const TResultContext& context,
                           const TOfferSource& source) {
    TSavedOffer offer;
    offer.SavedAt = source.SavedAt;
    offer.ProgramVersion = source.ProgramVersion;
    offer.CatalogueCode = source.CatalogueCode;
    offer.DatabaseVersion = source.DatabaseVersion;
    offer.Selector = selector;
    offer.Parameters = parameters;
    // This identity is what RebuildSavedOffer later searches for and compares against.
    offer.Configuration = IdentityOf(ups);
    for (const TAccessoryTypeName& type : kAccessoryTypes) {
        for (const TAccessory& a : AccessoryList(ups.Accessories, type.Type)) {
            if (a.Quantity > 0) {
                offer.Accessories.push_back({type.Type, a.ID, a.MnemonicCode, a.Description, a.Quantity});
            }
        }
    }
    offer.Details = details;
    offer.PricesShown = PricesVisible(context.Setup, parameters);
    offer.CurrencySymbol = context.Setup.MoneySymbol;
    // BuildComponentsList works on a copy so `ups` stays as passed in. The model name is taken
    // from the copy after the list is built.
    TUps copy = ups;
    TComponentsDataList lines;
    BuildComponentsList(copy, lines, context);
    offer.ModelName = copy.ModelName;
    for (const TComponentsData& line : lines) {
        // Hidden prices stay out of the file: it may go to the customer.
        offer.Lines.push_back({line.ItemType, line.ProductCode, line.Description, line.Quantity,
                               offer.PricesShown ? line.Price : Currency()});
    }
    // The total is summed from the stored lines, so it matches what the file shows, and it is zero
    // when prices are hidden.
    offer.Total = LinesTotal(offer.Lines);
    return offer;
}

// Writes the offer as one JSON object, with the selector and accessory kinds stored by name and
// amounts as doubles. An unknown selector or kind falls back to the first entry of its table.
std::string SavedOfferText(const TSavedOffer& offer) {
    const TOfferConfiguration& c = offer.Configuration;
    const TOfferDetails& d = offer.Details;
    std::string selector = kSelectors[0].Name;
    for (const TSelectorName& s : kSelectors) {
        if (s.Type == offer.Selector) {
            selector = s.Name;
        }
    }
    TJson accessories = TJson::array();
    for (const TOfferAccessory& a : offer.Accessories) {
        std::string type = kAccessoryTypes[0].Name;
        for (const TAccessoryTypeName& t : kAccessoryTypes) {
            if (t.Type == a.Type) {
                type = t.Name;
            }
        }
        accessories.push_back(TJson{{"Type", type},
                                    {"ID", a.ID},
                                    {"MnemonicCode", a.MnemonicCode},
                                    {"Description", a.Description},
                                    {"Quantity", a.Quantity}});
    }
    TJson lines = TJson::array();
    for (const TOfferLine& line : offer.Lines) {
        lines.push_back(TJson{{"ItemType", line.ItemType},
                              {"ProductCode", line.ProductCode},
                              {"Description", line.Description},
                              {"Quantity", line.Quantity},
                              {"Price", Money(line.Price)}});
    }
    const TJson json{{kDocumentKey, kDocumentName},
                     {"FormatVersion", offer.FormatVersion},
                     {"SavedAt", offer.SavedAt},
                     {"ProgramVersion", offer.ProgramVersion},
                     {"CatalogueCode", offer.CatalogueCode},
                     {"DatabaseVersion", offer.DatabaseVersion},
                     {"Selector", selector},
                     {"ModelName", offer.ModelName},
                     {"Parameters", ToJson(offer.Parameters)},
                     {"Configuration", TJson{{"InverterCabinetId", c.InverterCabinetId},
                                             {"ParallelCabinets", c.ParallelCabinets},
                                             {"PowerModuleId", c.PowerModuleId},
                                             {"PowerModules", c.PowerModules},
                                             {"InsideKitId", c.InsideKitId},
                                             {"InsideKits", c.InsideKits},
                                             {"BatteryCabinetModels", c.BatteryCabinetModels},
                                             {"OutsideKitId", c.OutsideKitId},
                                             {"OutsideKits", c.OutsideKits},
                                             {"BatteryCabinets", c.BatteryCabinets},
                                             {"ExtraChargers", c.ExtraChargers}}},
                     {"Accessories", accessories},
                     {"Details", TJson{{"Customer", d.Customer},
                                       {"Project", d.Project},
                                       {"OfferNumber", d.OfferNumber},
                                       {"Date", d.Date},
                                       {"ValidityDays", d.ValidityDays},
                                       {"Notes", d.Notes},
                                       {"Engineer", d.Engineer},
                                       {"Company", d.Company},
                                       {"Contact", d.Contact}}},
                     {"PricesShown", offer.PricesShown},
                     {"CurrencySymbol", offer.CurrencySymbol},
                     {"Lines", lines},
                     {"Total", Money(offer.Total)}};
    // The written text always ends with a newline.
    return JsonText(json) + "\n";
}

// Checks run in this order: blank text, JSON syntax, the document marker, a newer format version,
// then every field in reading order. The first failure is returned, and `offer` is changed only on
// success.
TOfferFault ReadSavedOffer(std::string_view text, TSavedOffer& offer) {
    // Only spaces, tabs and line breaks count as blank; such text gives ofEmpty rather than a
    // parse error.
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        return {TOfferFaultKind::ofEmpty, {}};
    }
    nlohmann::json json;
    try {
        json = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        // The parser's byte index counts from 1, so one is taken off to get PlaceOf's zero-based
        // offset; an index of 0 maps to the start.
        return {TOfferFaultKind::ofNotJson, PlaceOf(text, e.byte > 0 ? e.byte - 1 : 0)};
    } catch (const nlohmann::json::exception&) {
        return {TOfferFaultKind::ofNotJson, {}};
    }
    // The marker must be present with exactly the expected text; any other JSON value or object is
    // refused with ofNotOffer.
    const auto marker = json.is_object() ? json.find(kDocumentKey) : json.end();
    if (!json.is_object() || marker == json.end() || *marker != kDocumentName) {
        return {TOfferFaultKind::ofNotOffer, {}};
    }
    std::string error;
    const TFieldReader r(json, "", error);
    TSavedOffer read;
    // The version first: a later program may have changed anything else.
    const auto version = json.find("FormatVersion");
    // Only an unsigned number above kOfferFormatVersion counts as a future version, reported with
    // the number's text. Any other odd version falls to the range check below.
    if (version != json.end() && version->is_number_unsigned() &&
        version->get<std::uint64_t>() > static_cast<std::uint64_t>(kOfferFormatVersion)) {
        return {TOfferFaultKind::ofFutureVersion, version->dump()};
    }
    // From here the version must lie between 1 and kOfferFormatVersion; a missing or non-integer
    // version fails as a bad field.
    r.Whole("FormatVersion", read.FormatVersion, 1, kOfferFormatVersion);
    r.Text("SavedAt", read.SavedAt, 64);
    r.Text("ProgramVersion", read.ProgramVersion, 64);
    r.Text("CatalogueCode", read.CatalogueCode, 64);
    r.Text("DatabaseVersion", read.DatabaseVersion, 64);
    r.Choice("Selector", read.Selector, kSelectors);
    r.Text("ModelName", read.ModelName);
    // ReadParameters writes `error` directly rather than through Fail, so it runs only while no
    // earlier field has failed.
    if (error.empty()) {
        ReadParameters(r, read.Parameters, error);
    }
    ReadConfiguration(r, read.Configuration);
    // Each accessory needs a quantity of at least 1, matching MakeSavedOffer, which stores only
    // accessories in use.
    ReadList(r, "Accessories", read.Accessories, error, [](const TFieldReader& e, TOfferAccessory& a) {
        e.Choice("Type", a.Type, kAccessoryTypes);
        e.Id("ID", a.ID);
        e.Text("MnemonicCode", a.MnemonicCode);
        e.Text("Description", a.Description);
        e.Whole("Quantity", a.Quantity, 1, kMaxCount);
    });
    ReadDetails(r, read.Details);
    r.Flag("PricesShown", read.PricesShown);
    r.Text("CurrencySymbol", read.CurrencySymbol, 64);
    // The ItemType is read as a wide whole number and then checked against kLineItemTypes. When
    // Whole has already failed, Fail keeps that earlier message.
    ReadList(r, "Lines", read.Lines, error, [](const TFieldReader& e, TOfferLine& line) {
        std::int32_t type = 0;
        e.Whole("ItemType", type, 0, 255);
        if (std::find(std::begin(kLineItemTypes), std::end(kLineItemTypes), type) ==
            std::end(kLineItemTypes)) {
            e.Fail("ItemType", "is not the type of a component");
        }
        line.ItemType = static_cast<std::uint8_t>(type);
        e.Text("ProductCode", line.ProductCode);
        e.Text("Description", line.Description);
        e.Whole("Quantity", line.Quantity, 0, kMaxLineQuantity);
        e.Amount("Price", line.Price);
    });
    r.Amount("Total", read.Total);
    // The first error becomes the detail of ofBadField, and nothing that was read is kept.
    if (!error.empty()) {
        return BadField(error);
    }
    offer = std::move(read);
    return {};
}

// Reads at most kMaxOfferFileSize bytes. An oversize file is told apart before any other read
// failure, so its message can name the limit.
TOfferFault LoadSavedOffer(const std::filesystem::path& file, TSavedOffer& offer) {
    std::string bytes;
    const TFileRead read = ReadBoundedFile(file, kMaxOfferFileSize, bytes);
    if (read.Status == TFileReadStatus::TooLarge) {
        return {TOfferFaultKind::ofTooLarge, SizeText(kMaxOfferFileSize)};
    }
    if (!read) {
        return {TOfferFaultKind::ofCannotRead, read.Reason};
    }
    return ReadSavedOffer(bytes, offer);
}

// The path is handed over as UTF-16 so that names outside ASCII keep their characters. A failed
// write returns ofCannotWrite with the writer's reason.
TOfferFault StoreSavedOffer(const std::filesystem::path& file, const TSavedOffer& offer) {
    const std::string text = SavedOfferText(offer);
    QString reason;
    if (!WriteWholeFile(QString::fromStdU16String(file.u16string()),
                        QByteArray(text.data(), static_cast<qsizetype>(text.size())), reason)) {
        return {TOfferFaultKind::ofCannotWrite, reason.toStdString()};
    }
    return {};
}

// ofNone has no text, and OfferFaultMessage then returns an empty string. A value outside the
// enumeration also gives null.
const char* OfferFaultTextId(TOfferFaultKind kind) {
    switch (kind) {
    case TOfferFaultKind::ofNone:
        return nullptr;
    case TOfferFaultKind::ofCannotRead:
        return "IDS_OFFER_30";
    case TOfferFaultKind::ofTooLarge:
        return "IDS_OFFER_31";
    case TOfferFaultKind::ofEmpty:
        return "IDS_OFFER_32";
    case TOfferFaultKind::ofNotJson:
        return "IDS_OFFER_33";
    case TOfferFaultKind::ofNotOffer:
        return "IDS_OFFER_34";
    case TOfferFaultKind::ofFutureVersion:
        return "IDS_OFFER_35";
    case TOfferFaultKind::ofBadField:
        return "IDS_OFFER_36";
    case TOfferFaultKind::ofCannotWrite:
        return "IDS_OFFER_37";
    case TOfferFaultKind::ofNoLongerOffered:
        return "IDS_OFFER_38";
    }
    return nullptr;
}

std::string OfferFaultMessage(const TOfferFault& fault, std::string_view fileName,
                              const TLanguages& languages) {
    const char* id = OfferFaultTextId(fault.Kind);
    if (!id) {
        return {};
    }
    // Every fault text takes the file name and the fault's detail as its two arguments, for
    // example the line and column for ofNotJson or the size limit for ofTooLarge.
    return FormatText(languages.GetTranslation(id), {fileName, fault.Detail});
}

// A value outside the enumeration reads as a line no longer offered.
const char* OfferDifferenceTextId(TOfferDifferenceKind kind) {
    switch (kind) {
    case TOfferDifferenceKind::odPriceChanged:
        return "IDS_OFFER_39";
    case TOfferDifferenceKind::odQuantityChanged:
        return "IDS_OFFER_40";
    case TOfferDifferenceKind::odNoLongerOffered:
        return "IDS_OFFER_41";
    case TOfferDifferenceKind::odNewItem:
        return "IDS_OFFER_42";
    case TOfferDifferenceKind::odCatalogueChanged:
        return "IDS_OFFER_43";
    }
    return "IDS_OFFER_41";
}

namespace {

// For a catalogue change, Description and ProductCode hold the old and new catalogue codes, so
// only the description is used. Elsewhere the product code follows in parentheses when there is
// one.
std::string OfferItemText(const TOfferDifference& difference) {
    if (difference.ProductCode.empty() || difference.Kind == TOfferDifferenceKind::odCatalogueChanged) {
        return difference.Description;
    }
    return difference.Description + " (" + difference.ProductCode + ")";
}

} // namespace

// Each kind gets its own arguments: the item and both prices, the item and both quantities, the
// two catalogue codes, or the item alone.
std::string OfferDifferenceText(const TOfferDifference& difference, const TLanguages& languages,
                                const TGlobalSetupData& setup) {
    const std::string format = languages.GetTranslation(OfferDifferenceTextId(difference.Kind));
    switch (difference.Kind) {
    case TOfferDifferenceKind::odPriceChanged:
        return FormatText(format,
                          {OfferItemText(difference), FormatMoney(setup, difference.PriceThen),
                           FormatMoney(setup, difference.PriceNow)},
                          setup.FormatSettings);
    case TOfferDifferenceKind::odQuantityChanged:
        return FormatText(format,
                          {OfferItemText(difference), difference.QuantityThen, difference.QuantityNow},
                          setup.FormatSettings);
    case TOfferDifferenceKind::odCatalogueChanged:
        return FormatText(format, {difference.Description, difference.ProductCode}, setup.FormatSettings);
    default:
        return FormatText(format, {OfferItemText(difference)}, setup.FormatSettings);
    }
}

// Reports a catalogue change first, if any. Then, for each saved line, it reports either its
// removal or its quantity and price changes. Last, it reports each current line that nothing
// matched as new.
std::vector<TOfferDifference> CompareOfferLines(const TSavedOffer& offer, const TComponentsDataList& lines,
                                                bool pricesShownNow, const std::string& catalogueNow) {
    std::vector<TOfferDifference> differences;
    if (offer.CatalogueCode != catalogueNow) {
        differences.push_back(
            DifferenceOf(TOfferDifferenceKind::odCatalogueChanged, offer.CatalogueCode, catalogueNow));
    }
    // Prices are compared only when both the saved offer and the current setup show them; hidden
    // prices were stored as zero.
    const bool comparePrices = offer.PricesShown && pricesShownNow;
    // matchOfThen holds, for each saved line, the index of its paired current line. nowTaken marks
    // the current lines already paired.
    std::vector<std::optional<std::size_t>> matchOfThen(offer.Lines.size());
    std::vector<bool> nowTaken(lines.size(), false);
    using TAlike = bool (*)(const TOfferLine&, const TComponentsData&);
    // The passes run from strictest to loosest. The third pass needs a non-empty code, so two
    // lines without a code never pair.
    const TAlike passes[] = {
        [](const TOfferLine& a, const TComponentsData& b) {
            return a.ItemType == b.ItemType && a.ProductCode == b.ProductCode &&
                   a.Description == b.Description && a.Quantity == b.Quantity;
        },
        [](const TOfferLine& a, const TComponentsData& b) {
            return a.ItemType == b.ItemType && a.ProductCode == b.ProductCode &&
                   a.Description == b.Description;
        },
        [](const TOfferLine& a, const TComponentsData& b) {
            return a.ItemType == b.ItemType && !a.ProductCode.empty() && a.ProductCode == b.ProductCode;
        },
    };
    // Each pass runs over every saved line before the next pass starts, so an exact pair is never
    // taken first by a looser one. For example, a saved kit line with quantity 4 and the same kit
    // now at 6 fails pass one and pairs in pass two, giving a quantity change from 4 to 6.
    for (const TAlike alike : passes) {
        for (std::size_t t = 0; t < offer.Lines.size(); ++t) {
            // Each saved line takes the first free current line that passes, in list order, and
            // that current line is then out of every later pass.
            for (std::size_t n = 0; !matchOfThen[t] && n < lines.size(); ++n) {
                if (!nowTaken[n] && alike(offer.Lines[t], lines[n])) {
                    matchOfThen[t] = n;
                    nowTaken[n] = true;
                }
            }
        }
    }
    for (std::size_t t = 0; t < offer.Lines.size(); ++t) {
        const TOfferLine& then = offer.Lines[t];
        if (!matchOfThen[t]) {
            // A removed line keeps its saved quantity and price. Its price counts as compared
            // whenever the offer showed prices.
            TOfferDifference gone =
                DifferenceOf(TOfferDifferenceKind::odNoLongerOffered, then.Description, then.ProductCode);
            gone.QuantityThen = then.Quantity;
            gone.PriceThen = then.Price;
            gone.PricesCompared = offer.PricesShown;
            differences.push_back(std::move(gone));
            continue;
        }
        const TComponentsData& now = lines[*matchOfThen[t]];
        // The pair is reported under the current description and code, since the third pass allows
        // a description that was reworded.
        TOfferDifference changed =
            DifferenceOf(TOfferDifferenceKind::odQuantityChanged, now.Description, now.ProductCode);
        changed.QuantityThen = then.Quantity;
        changed.QuantityNow = now.Quantity;
        changed.PriceThen = then.Price;
        changed.PriceNow = now.Price;
        changed.PricesCompared = comparePrices;
        // A line whose quantity and price both changed yields two differences; the second is a
        // copy retyped as a price change.
        if (then.Quantity != now.Quantity) {
            differences.push_back(changed);
        }
        if (comparePrices && then.Price != now.Price) {
            changed.Kind = TOfferDifferenceKind::odPriceChanged;
            differences.push_back(changed);
        }
    }
    // Current lines left unpaired after all three passes count as new. Their prices count as
    // compared when prices are shown now.
    for (std::size_t n = 0; n < lines.size(); ++n) {
        if (!nowTaken[n]) {
            TOfferDifference added =
                DifferenceOf(TOfferDifferenceKind::odNewItem, lines[n].Description, lines[n].ProductCode);
            added.QuantityNow = lines[n].Quantity;
            added.PriceNow = lines[n].Price;
            added.PricesCompared = pricesShownNow;
            differences.push_back(std::move(added));
        }
    }
    return differences;
}

// Reruns the search that produced the offer, narrowing its results to a single configuration, then
// reapplies chargers and accessories and compares the new lines with the saved ones.
// ofNoLongerOffered means that no configuration with the saved models was found.
TOfferFault RebuildSavedOffer(const TSavedOffer& offer, TSelectionEngine& engine, std::vector<TUps>& results,
                              const TResultContext& context, const TOfferSource& now,
                              TRebuiltOffer& rebuilt) {
    const TOfferConfiguration& wanted = offer.Configuration;
    // Among every configuration found: the offer's own, else the one with its models whose kit counts come
    // closest (the best ranked of equals).
    const TResultsNarrowing narrowing = [&wanted](std::vector<TUps>& found) {
        std::optional<std::size_t> pick;
        std::int64_t pickDistance = std::numeric_limits<std::int64_t>::max();
        for (std::size_t i = 0; i < found.size(); ++i) {
            const TOfferConfiguration identity = IdentityOf(found[i]);
            if (SameConfiguration(identity, wanted)) {
                pick = i;
                break;
            }
            if (SameModels(identity, wanted) && KitDistance(identity, wanted) < pickDistance) {
                pick = i;
                pickDistance = KitDistance(identity, wanted);
            }
        }
        if (!pick) {
            found.clear();
            return;
        }
        TUps kept = std::move(found[*pick]);
        found.clear();
        found.push_back(std::move(kept));
    };
    bool found = false;
    // A runtime offer is searched by its cabinet, its module count and its requested runtime. The
    // power value is truncated to a whole number for that call.
    if (offer.Selector == ctRuntime) {
        const TSearchParameters& p = offer.Parameters;
        found = engine.SearchRuntimeModel(
            wanted.InverterCabinetId, wanted.PowerModules, p.BatteryCabinetStructure.Value,
            p.RuntimeRequested.Value, p.PowerRequested.Units,
            static_cast<std::int32_t>(p.PowerRequested.Value), narrowing, TResultsKept::rkAll);
    } else {
        // The families are those of the data installed now; the offer chooses among them by ID.
        TSearchParameters request;
        CopySearchParameters(offer.Parameters, request);
        // Families not installed now drop out, and new ones keep their current settings; only
        // Checked and Editable are carried over, matched by ID.
        request.FamiliesList.Items = context.Parameters.FamiliesList.Items;
        for (TSearchUpsFamily& family : request.FamiliesList.Items) {
            for (const TSearchUpsFamily& saved : offer.Parameters.FamiliesList.Items) {
                if (saved.ID == family.ID) {
                    family.Checked = saved.Checked;
                    family.Editable = saved.Editable;
                }
            }
        }
        found = engine.SearchConfigurations(request, narrowing, TResultsKept::rkAll);
    }
    // The first entry of results becomes the rebuilt configuration. A failed search or an empty
    // list means the offer cannot be rebuilt.
    if (!found || results.empty()) {
        return {TOfferFaultKind::ofNoLongerOffered, {}};
    }
    TUps& ups = results.front();
    // ExactMatch is false when only the nearest kit counts were found.
    rebuilt.ExactMatch = SameConfiguration(IdentityOf(ups), wanted);

    // The chargers only as a count the configuration still offers; another count shows in the lines.
    if (ChargerCount(ups) != wanted.ExtraChargers) {
        TBatteryChargersAllowed allowed;
        AllowedExtraChargers(ups, context.Parameters, context.Languages, context.Setup.FormatSettings,
                             allowed);
        // AllowedExtraChargers lists the counts this configuration accepts, and the saved count is
        // applied only when one of them equals it.
        if (std::any_of(allowed.begin(), allowed.end(),
                        [&](const TBatteryChargerAllowed& a) { return a.Number == wanted.ExtraChargers; })) {
            SetExtraChargers(ups, wanted.ExtraChargers);
        }
    }
    // Accessories by ID, within what the configuration's lists allow now.
    for (const TOfferAccessory& saved : offer.Accessories) {
        // The saved kind picks the list, and the accessory is found by ID alone, so a changed
        // mnemonic or description does not stop it.
        TAccessoryArray& list = AccessoryList(ups.Accessories, saved.Type);
        const auto it =
            std::find_if(list.begin(), list.end(), [&](const TAccessory& a) { return a.ID == saved.ID; });
        // An accessory no longer listed is skipped. So is one already in use, which also applies a
        // repeated saved entry only once.
        if (it == list.end() || it->Quantity > 0) {
            continue;
        }
        const auto index = static_cast<std::size_t>(it - list.begin());
        // Services are switched on through ToggleAccessory with the parallel-cabinet count. Other
        // kinds take the saved quantity clamped to what is available now; for example, saved 5
        // with 3 available gives 3, and a negative availability gives 0.
        if (saved.Type == acServices) {
            ToggleAccessory(list, index, acServices, ups.InverterCabinet.Quantity);
        } else {
            it->Quantity = std::clamp(
                saved.Quantity, 0, std::max(0, AvailableQuantity(list, index, ups.InverterCabinet.Quantity)));
        }
    }
    rebuilt.Lines.clear();
    BuildComponentsList(ups, rebuilt.Lines, context);
    rebuilt.Configuration = ups;
    // Whether prices show follows today's setup and parameters, not the saved offer's.
    rebuilt.PricesShown = PricesVisible(context.Setup, context.Parameters);
    rebuilt.Total = Currency();
    // The total is summed again from the new lines as price × quantity, the same way LinesTotal
    // sums the saved lines.
    for (const TComponentsData& line : rebuilt.Lines) {
        rebuilt.Total += line.Price * line.Quantity;
    }
    rebuilt.Differences = CompareOfferLines(offer, rebuilt.Lines, rebuilt.PricesShown, now.CatalogueCode);
    return {};
}

} // namespace kvx
