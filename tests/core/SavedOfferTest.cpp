// The offer file: what is written reads back the same, a damaged or hostile file gives its fault and
// nothing else, the file is replaced whole or not at all, and the lines as offered are compared with the
// lines now.

#include "core/SavedOffer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace kvx;
namespace fs = std::filesystem;

namespace {

// The price is given in cents and scaled by 100 into Currency's raw value. For example, 250000
// cents is written as "Price": 2500.0, which is the text the damaged-file cases edit.
TOfferLine Line(std::uint8_t type, const char* code, const char* description, std::int32_t quantity,
                std::int64_t priceCents) {
    return {type, code, description, quantity, Currency::FromRaw(priceCents * 100)};
}

// Fills every section of the offer so that the round trip covers each one. It includes escaped
// quotes, a newline in a text field and a non-ASCII currency symbol, so text escaping and UTF-8
// are exercised too.
TSavedOffer SampleOffer() {
    TSavedOffer offer;
    offer.SavedAt = "2026-03-14T10:30:00";
    offer.ProgramVersion = "1.2.0.7";
    offer.CatalogueCode = "380";
    offer.DatabaseVersion = "20260301";
    offer.Selector = ctAdvanced;
    offer.ModelName = "VELTRA 10 kVA";
    offer.Parameters.InputCfg = {2, true};
    offer.Parameters.OutputCfg = {1, true};
    offer.Parameters.PowerRequested = {16.7f, 2, true};
    offer.Parameters.RuntimeRequested = {15, 70, true};
    offer.Parameters.FamiliesList.Items = {{1, "Ardent", true, true}, {4, "Veltra", false, true}};
    offer.Parameters.FamiliesList.Enabled = true;
    // The edited cases search the written text for "InverterCabinetId": 12, "PowerModules": 4 and
    // "OutsideKits": 6, so these values must keep producing exactly those keys.
    offer.Configuration = {12, 2, 5, 4, 31, 2, "7;8", 33, 6, 1, 2};
    offer.Accessories = {{acHardware, 101, "SNMP", "Network card", 2},
                         {acServices, 300, "W3", "Warranty", 1}};
    offer.Details = {"Cliente \"Rossi\"",  "Ospedale", "KX-2026-0042", "20260314",       30,
                     "Line one\nline two", "Ada",      "Volta Srl",    "ada@example.com"};
    offer.PricesShown = true;
    offer.CurrencySymbol = "€";
    offer.Lines = {Line(itInverterCabinet, "UPS-10", "UPS cabinet 10 kVA", 2, 250000),
                   Line(itBatteryKit, "KB-9", "Battery kit 9 Ah", 6, 12345),
                   Line(itHardwareAccessory, "SNMP", "Network card", 2, 9999),
                   Line(itService, "", "Warranty 3 years", 1, 0)};
    // The sum of quantity × cents over the lines, scaled as Line scales a price: 500000 + 74070 +
    // 19998 + 0 = 594068 cents.
    offer.Total = Currency::FromRaw((2 * 250000 + 6 * 12345 + 2 * 9999) * 100);
    return offer;
}

// The sample offer's text with the first `from` replaced by `to`.
std::string Edited(const std::string& from, const std::string& to) {
    // Edits the writer's own output, so a search string must match its exact spacing.
    std::string text = SavedOfferText(SampleOffer());
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    // When the text is not found, the failed EXPECT_NE flags the case, and the unchanged text is
    // returned so the case still runs and fails on its own check.
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// Builds the opening of a Lines list with `count` entries and no closing bracket. Replacing
// "\"Lines\": [" with this plus a comma puts the sample's 4 lines after it: 501 becomes 505
// entries, over the limit of 500.
std::string ManyLines(std::size_t count) {
    std::string lines = "\"Lines\": [";
    for (std::size_t i = 0; i < count; ++i) {
        // Type 10 is the first sample line's written type, as the "line of no known type" case
        // shows, so every entry is valid on its own.
        lines += std::string(i ? "," : "") +
                 R"({"ItemType": 10, "ProductCode": "", "Description": "", "Quantity": 1, "Price": 0})";
    }
    return lines;
}

} // namespace

TEST(SavedOffer, ReadsBackWhatItWrites) {
    const TSavedOffer offer = SampleOffer();
    TSavedOffer read;
    const TOfferFault fault = ReadSavedOffer(SavedOfferText(offer), read);
    ASSERT_FALSE(fault) << fault.Detail;
    // The offer comparison covers every field, so any field the writer drops or the reader
    // misreads fails here.
    EXPECT_EQ(read, offer);
    // Keys a later revision may add are passed over.
    ASSERT_FALSE(ReadSavedOffer(Edited("\"Lines\": [", "\"Later\": {\"x\": [1]}, \"Lines\": ["), read));
    EXPECT_EQ(read, offer);
}

TEST(SavedOffer, DamagedFilesGiveTheirFaultAndNothingElse) {
    const std::string good = SavedOfferText(SampleOffer());
    struct Case {
        const char* what;
        std::string text;
        TOfferFaultKind kind;
        // Checked with find, so an empty detail matches any message and only the kind is tested.
        const char* detail; // part of the fault's detail
    };
    // The "truncated" case cuts the text in half, so it fails as JSON before any field is checked.
    // "deeply nested" must fail as not an offer rather than run out of stack. "version 0" shows
    // that only version 1 is accepted, while higher versions are a future version and not a bad
    // field. "family twice" edits the first "ID": 4, which is the second family, so it repeats ID
    // 1.
    const Case cases[] = {
        {"blanks only", " \n\t\r\n", TOfferFaultKind::ofEmpty, ""},
        {"truncated", good.substr(0, good.size() / 2), TOfferFaultKind::ofNotJson, "line "},
        {"not JSON", "Offer for Rossi, 10 kVA", TOfferFaultKind::ofNotJson, "line 1, column 1"},
        {"bytes that are not UTF-8", Edited("UPS cabinet", "UPS \xC3\x28 cabinet"),
         TOfferFaultKind::ofNotJson, "line "},
        {"a list", "[1, 2, 3]", TOfferFaultKind::ofNotOffer, ""},
        {"other JSON", R"({"InputCfg": {"Value": 2}})", TOfferFaultKind::ofNotOffer, ""},
        {"deeply nested", std::string(100000, '[') + std::string(100000, ']'), TOfferFaultKind::ofNotOffer,
         ""},
        {"future version", Edited("\"FormatVersion\": 1", "\"FormatVersion\": 2"),
         TOfferFaultKind::ofFutureVersion, "2"},
        {"future version, the rest changed too", R"({"Document": "Korvexa offer", "FormatVersion": 7})",
         TOfferFaultKind::ofFutureVersion, "7"},
        {"version 0", Edited("\"FormatVersion\": 1", "\"FormatVersion\": 0"), TOfferFaultKind::ofBadField,
         "FormatVersion is not a whole number from 1 to 1"},
        {"count as text", Edited("\"PowerModules\": 4", "\"PowerModules\": \"4\""),
         TOfferFaultKind::ofBadField, "Configuration.PowerModules is not a whole number from 0 to 1000"},
        {"huge count", Edited("\"PowerModules\": 4", "\"PowerModules\": 18446744073709551615"),
         TOfferFaultKind::ofBadField, "Configuration.PowerModules is not a whole number from 0 to 1000"},
        {"fractional count", Edited("\"PowerModules\": 4", "\"PowerModules\": 4.5"),
         TOfferFaultKind::ofBadField, "Configuration.PowerModules"},
        {"ID below -1", Edited("\"InverterCabinetId\": 12", "\"InverterCabinetId\": -2"),
         TOfferFaultKind::ofBadField, "Configuration.InverterCabinetId"},
        {"missing field", Edited("\"OutsideKits\": 6,", ""), TOfferFaultKind::ofBadField,
         "Configuration.OutsideKits is missing"},
        {"price beyond money", Edited("\"Price\": 2500.0", "\"Price\": 1e300"), TOfferFaultKind::ofBadField,
         "Lines[0].Price is not an amount"},
        {"price as text", Edited("\"Price\": 2500.0", "\"Price\": \"2500\""), TOfferFaultKind::ofBadField,
         "Lines[0].Price"},
        {"line of no known type", Edited("\"ItemType\": 10", "\"ItemType\": 3"), TOfferFaultKind::ofBadField,
         "Lines[0].ItemType"},
        {"line quantity below 0", Edited("\"Quantity\": 6", "\"Quantity\": -6"), TOfferFaultKind::ofBadField,
         "Lines[1].Quantity"},
        {"accessory of no known kind", Edited("\"Type\": \"hardware\"", "\"Type\": \"gadget\""),
         TOfferFaultKind::ofBadField, "Accessories[0].Type is not one of hardware, management, service"},
        {"accessory entry not an object", Edited("\"Accessories\": [", "\"Accessories\": [7, "),
         TOfferFaultKind::ofBadField, "Accessories[0] is not an object"},
        {"selector unknown", Edited("\"Selector\": \"advanced\"", "\"Selector\": \"wizard\""),
         TOfferFaultKind::ofBadField, "Selector"},
        {"text too long",
         Edited("\"ModelName\": \"VELTRA 10 kVA\"", "\"ModelName\": \"" + std::string(5000, 'x') + "\""),
         TOfferFaultKind::ofBadField, "ModelName is not a text of at most 4096 bytes"},
        {"too many lines", Edited("\"Lines\": [", ManyLines(501) + ","), TOfferFaultKind::ofBadField,
         "Lines is not a list of at most 500 entries"},
        {"validity beyond ten years", Edited("\"ValidityDays\": 30", "\"ValidityDays\": 99999"),
         TOfferFaultKind::ofBadField, "Details.ValidityDays"},
        {"parameter of the wrong type", Edited("\"Units\": 2", "\"Units\": true"),
         TOfferFaultKind::ofBadField, "Parameters.PowerRequested.Units"},
        {"parameter out of range", Edited("\"PowerPercent\": 70", "\"PowerPercent\": 700"),
         TOfferFaultKind::ofBadField,
         "Parameters.RuntimeRequested.PowerPercent is not a whole number from 0 to 100"},
        {"negative power", Edited("\"Value\": 16.7", "\"Value\": -16.7"), TOfferFaultKind::ofBadField,
         "Parameters.PowerRequested.Value"},
        {"family twice", Edited("\"ID\": 4,", "\"ID\": 1,"), TOfferFaultKind::ofBadField,
         "Parameters.FamiliesList.Items[1].ID names a family twice"},
        {"parameters not an object", Edited("\"Parameters\": {", "\"Parameters\": 5, \"X\": {"),
         TOfferFaultKind::ofBadField, "Parameters is not an object"},
    };
    for (const Case& c : cases) {
        TSavedOffer offer = SampleOffer();
        // A value no case's text holds, so a reader that filled the offer partly before failing
        // would be caught by the comparison below.
        offer.ModelName = "left alone";
        const TSavedOffer before = offer;
        const TOfferFault fault = ReadSavedOffer(c.text, offer);
        EXPECT_EQ(fault.Kind, c.kind) << c.what << ": " << fault.Detail;
        EXPECT_NE(fault.Detail.find(c.detail), std::string::npos) << c.what << ": " << fault.Detail;
        // On any fault the output must be exactly as it was, not partly overwritten.
        EXPECT_EQ(offer, before) << c.what;
    }
}

TEST(SavedOffer, FilesAreReadBoundedAndReplacedWhole) {
    const fs::path folder = fs::path(testing::TempDir()) / "kvx_saved_offer";
    // Clears what an earlier run may have left, because the entry counts below assume a fresh
    // folder.
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path file = folder / "KX-2026-0042 VELTRA.kvxoffer";
    const TSavedOffer offer = SampleOffer();

    // A fault converts to true, so a successful store or load reads as false.
    ASSERT_FALSE(StoreSavedOffer(file, offer));
    TSavedOffer read;
    ASSERT_FALSE(LoadSavedOffer(file, read));
    EXPECT_EQ(read, offer);

    // A second save replaces the first and leaves nothing else beside it.
    TSavedOffer changed = offer;
    changed.Details.Customer = "Bianchi";
    ASSERT_FALSE(StoreSavedOffer(file, changed));
    ASSERT_FALSE(LoadSavedOffer(file, read));
    EXPECT_EQ(read.Details.Customer, "Bianchi");
    // Exactly one entry: the replacing save leaves no temporary or backup file beside the target.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);

    // A target that cannot be written is refused and the folder keeps what it had.
    const fs::path asFolder = folder / "taken.kvxoffer";
    // A folder at the target path makes the write fail even though the path looks like a file.
    fs::create_directory(asFolder);
    EXPECT_EQ(StoreSavedOffer(asFolder, offer).Kind, TOfferFaultKind::ofCannotWrite);
    EXPECT_EQ(StoreSavedOffer(folder / "missing" / "a.kvxoffer", offer).Kind, TOfferFaultKind::ofCannotWrite);
    // Two entries, the saved file and that folder: neither failed store left a file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
    // The saved file still holds the second save after both refusals.
    ASSERT_FALSE(LoadSavedOffer(file, read));
    EXPECT_EQ(read.Details.Customer, "Bianchi");

    // Too large is told apart from unreadable, and neither touches the offer.
    const fs::path huge = folder / "huge.kvxoffer";
    {
        std::ofstream out(huge, std::ios::binary);
        // Valid offer text followed by kMaxOfferFileSize blanks, so the file is over the limit
        // although its content would parse. The fault must come from the size, not the content.
        out << SavedOfferText(offer) << std::string(kMaxOfferFileSize, ' ');
    }
    read = offer;
    read.ModelName = "left alone";
    const TSavedOffer before = read;
    EXPECT_EQ(LoadSavedOffer(huge, read).Kind, TOfferFaultKind::ofTooLarge);
    EXPECT_EQ(LoadSavedOffer(folder / "none.kvxoffer", read).Kind, TOfferFaultKind::ofCannotRead);
    // A folder is reported as unreadable, not as too large.
    EXPECT_EQ(LoadSavedOffer(asFolder, read).Kind, TOfferFaultKind::ofCannotRead);
    // None of the three load faults changed the offer.
    EXPECT_EQ(read, before);
    fs::remove_all(folder);
}

TEST(SavedOffer, LinesAreComparedWithTheLinesNow) {
    const TSavedOffer offer = SampleOffer();
    // Builds a current line the same way Line builds an offered one, so equal arguments give equal
    // lines.
    const auto now = [](std::uint8_t type, const char* code, const char* description, std::int32_t quantity,
                        std::int64_t priceCents) {
        TComponentsData line;
        line.ItemType = type;
        line.ProductCode = code;
        line.Description = description;
        line.Quantity = quantity;
        line.Price = Currency::FromRaw(priceCents * 100);
        return line;
    };
    const TComponentsDataList same = {now(itInverterCabinet, "UPS-10", "UPS cabinet 10 kVA", 2, 250000),
                                      now(itBatteryKit, "KB-9", "Battery kit 9 Ah", 6, 12345),
                                      now(itHardwareAccessory, "SNMP", "Network card", 2, 9999),
                                      now(itService, "", "Warranty 3 years", 1, 0)};
    using K = TOfferDifferenceKind;
    struct Case {
        const char* what;
        TComponentsDataList lines;
        bool pricesShown;
        std::string catalogue;
        std::vector<std::pair<K, std::string>> expected; // kind and description, in order
    };
    TComponentsDataList repriced = same;
    repriced[1].Price = Currency::FromRaw(13000 * 100);
    TComponentsDataList reworded = same;
    // Only the quantity change on the kit line is expected below, so a reworded description alone
    // is not reported, and the cabinet line still counts as the same line.
    reworded[0].Description = "UPS cabinet, 10 kVA";
    reworded[1].Quantity = 8;
    TComponentsDataList changedItems = same;
    changedItems.erase(changedItems.begin() + 2);
    changedItems.push_back(now(itBatteryCharger, "CB-1", "Extra charger", 1, 5000));
    // Hidden prices suppress price differences. A removed line is reported before a new one, each
    // by its description. A catalogue change is reported with the catalogue the offer was made
    // from.
    const Case cases[] = {
        {"nothing changed", same, true, "380", {}},
        {"a price changed", repriced, true, "380", {{K::odPriceChanged, "Battery kit 9 Ah"}}},
        {"prices hidden now", repriced, false, "380", {}},
        {"a description reworded and a kit count changed",
         reworded,
         true,
         "380",
         {{K::odQuantityChanged, "Battery kit 9 Ah"}}},
        {"an item gone and one new",
         changedItems,
         true,
         "380",
         {{K::odNoLongerOffered, "Network card"}, {K::odNewItem, "Extra charger"}}},
        {"another catalogue", same, true, "250", {{K::odCatalogueChanged, "380"}}},
    };
    for (const Case& c : cases) {
        const std::vector<TOfferDifference> differences =
            CompareOfferLines(offer, c.lines, c.pricesShown, c.catalogue);
        std::vector<std::pair<K, std::string>> got;
        for (const TOfferDifference& d : differences) {
            got.emplace_back(d.Kind, d.Description);
        }
        EXPECT_EQ(got, c.expected) << c.what;
    }
    // Both prices of a changed price, and both counts of a changed quantity.
    const TOfferDifference price = CompareOfferLines(offer, repriced, true, "380").at(0);
    EXPECT_EQ(price.PriceThen, Currency::FromRaw(12345 * 100));
    EXPECT_EQ(price.PriceNow, Currency::FromRaw(13000 * 100));
    EXPECT_TRUE(price.PricesCompared);
    const TOfferDifference count = CompareOfferLines(offer, reworded, true, "380").at(0);
    EXPECT_EQ(count.QuantityThen, 6);
    EXPECT_EQ(count.QuantityNow, 8);
}
