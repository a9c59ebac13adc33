#pragma once
// A configuration as the customer orders it: the standard model or the cabinet with its modules, the
// battery cabinets grouped by content, kits, chargers, splitters, covers and the chosen accessories,
// each with the country's public code and its price-list price; the grid rows with group subtotals; and
// the configuration's title.

#include "DisplayRecords.h"
#include "ProductData.h"
#include "ResultContext.h"
#include "Ups.h"
#include "base/Currency.h"
#include "base/FormatSettings.h"

#include <cstdint>
#include <string>

namespace kvx {

// Looks for the first standard model with the configuration's cabinet, module count and inside kits
// (kitMatch true), else the first with its cabinet and module count alone (kitMatch false). Sets
// `Standard` on a match and leaves it alone otherwise.
void IdentifyStandardModel(TUps& ups, bool& kitMatch, IProductData& data);

// Splits the battery cabinets of every model into groups of identical content: chargers first fill
// whole cabinets, then kits fill whole cabinets, the remainder going to a group of its own. Groups are
// model groups; see MatchStandardBatteryCabinets for standard ones.
void BuildBatteryCabinetGroups(const TUps& ups, TBatteryCabinetsGroupArray& groups);

// Turns the groups that BuildBatteryCabinetGroups made into standard battery cabinets where one exists
// with the same model, kit and kits per cabinet. A standard cabinet that ships with the group's chargers
// takes them in; one without chargers is used only when nothing better fits, the chargers then staying
// separate.
void MatchStandardBatteryCabinets(const TUps& ups, TBatteryCabinetsGroupArray& groups, IProductData& data);

// The bill of materials; also refreshes the configuration's `Standard` and title (`ModelName`).
void BuildComponentsList(TUps& ups, TComponentsDataList& list, const TResultContext& context);

// Appends one line for an item: its public code and price, its description with `number` filled in.
void AddComponent(TComponentsDataList& list, const TDataForResults& item, bool standard,
                  std::int32_t quantity, double number, const TResultContext& context);

// The public code of an internal code (empty when the catalogue has none) and its price-list price
// (0 when either is missing).
void GetItemPrice(const std::string& internalCode, std::string& publicCode, Currency& price,
                  const TResultContext& context);

// A description's "%s" gets the number in its shortest form with up to four decimals.
std::string FillDescription(const std::string& description, double number, const TFormatSettings& settings);

// The grid rows of the bill of materials and the total. Flat: one row per line. Grouped: the UPS, the
// accessories and the services, each followed by a subtotal that names its group, the last two each after
// a separator row, and a grand total row closing the list. Money texts are empty while prices are hidden.
Currency BuildComponentRows(TUps& ups, TVstComponents& rows, bool flat, const TResultContext& context);

// The family name in upper case with the apparent power of one cabinet, unless a standard model that
// has a name of its own stands for the configuration: then `description`.
void BuildModelName(const TUps& ups, const std::string& description, std::string& title,
                    const TResultContext& context);

// The title without building the bill of materials; the configuration is left untouched.
void GetConfigurationTitle(const TUps& ups, bool& isStandard, std::string& title,
                           const TResultContext& context);

} // namespace kvx
