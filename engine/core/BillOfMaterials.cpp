/*
 * Turns a sized configuration into its bill of materials and the rows shown for it.
 * BuildComponentsList first looks for a standard inverter-cabinet model that matches the cabinet
 * and its modules. It then cuts the battery cabinets into groups by how kits and extra chargers
 * fall, swaps groups for standard cabinet models where one matches, and merges the groups left
 * bare. Kit, charger, splitter, cover and accessory lines follow; the cabinet, module, battery,
 * charger, splitter and cover quantities are multiplied by the parallel cabinet count.
 * AddComponent prices each line and fills its description, and BuildComponentRows turns the list
 * into flat or sectioned display rows with their totals.
 */
#include "BillOfMaterials.h"

#include "Arithmetic.h"
#include "DisplayFormats.h"
#include "MoneyTexts.h"
#include "base/Format.h"
#include "base/ItemIds.h"
#include "base/TextUtils.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace kvx {
namespace {

// Products of counts are formed in 64 bits before ToInteger brings them back to the 32-bit counts
// the lines carry.
std::int32_t Times(std::int64_t a, std::int64_t b) {
    return ToInteger(a * b);
}

// An item is ordered only with a valid ID and at least one piece; a quantity of 0 or less counts
// as absent.
bool Present(std::int32_t id, std::int32_t quantity) {
    return IsValidId(id) && quantity > 0;
}

// Apparent power of the installed modules of one inverter cabinet, e.g. 4 modules of 25000 VA give
// 100000 VA; it fills a standard cabinet's description and gives the family title its power.
double ModulesVA(const TUps& ups) {
    return static_cast<double>(ups.InverterCabinet.PM_Installed) *
           ups.InverterCabinet.PowerModules.NominalPower_VA;
}

// Groups of one model that only differ by where the chargers fell are one line on the order.
void MergeModelGroups(TBatteryCabinetsGroupArray& groups) {
    // Standard groups are left as they are. For a bare model, every later bare group with the same
    // ID is folded into the first one, summing cabinets, kits and chargers, so the merged line
    // keeps the place of the first occurrence.
    for (std::size_t i = 0; i < groups.size(); ++i) {
        if (groups[i].IsStandard) {
            continue;
        }
        // j advances only when nothing was erased, because erase moves the next group into
        // position j.
        for (std::size_t j = i + 1; j < groups.size();) {
            if (!groups[j].IsStandard && groups[j].ID == groups[i].ID) {
                groups[i].Quantity += groups[j].Quantity;
                groups[i].KB_Quantity += groups[j].KB_Quantity;
                groups[i].CB_Quantity += groups[j].CB_Quantity;
                groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(j));
            } else {
                ++j;
            }
        }
    }
}

// With battery cabinets the kits are listed before the cabinets they fill.
void AddKitLine(TComponentsDataList& list, const TUps& ups, const TBatteryKit& kit, std::int32_t kits,
                const TResultContext& context) {
    // The kit count is scaled by MultiplierToKb into ordered units, and the batteries' Ah fill the
    // description.
    TDataForResults item;
    context.Data.GetKbDataForResults(kit.ID, item);
    AddComponent(list, item, true, Times(kits, kit.Database.MultiplierToKb), kit.Database.Batteries_Ah,
                 context);
    // The new kit line changes place with the line before it, which after the cabinet groups puts
    // it ahead of the last cabinet line. Example: [cabinet A, cabinet B] plus kit X gives [A, X,
    // B], then kit Y gives [A, X, Y, B].
    if (ups.BatteryCabinets.TotalQuantity > 0 && list.size() >= 2) {
        std::swap(list[list.size() - 1], list[list.size() - 2]);
    }
}

void AddCoverLine(TComponentsDataList& list, std::int32_t id, std::int32_t quantity,
                  const TResultContext& context) {
    TDataForResults item;
    context.Data.GetCoverDataForResults(id, item);
    AddComponent(list, item, true, quantity, 0.0, context);
}

void AddAccessoryLines(TComponentsDataList& list, const TAccessoryArray& accessories, TItemType type,
                       const TResultContext& context) {
    // Accessories carry their own code and description, so no product-data lookup is needed. Lines
    // without a positive quantity are dropped, and the quantities are not multiplied by the
    // parallel count.
    for (const TAccessory& accessory : accessories) {
        if (accessory.Quantity <= 0) {
            continue;
        }
        TDataForResults item;
        item.ID = accessory.ID;
        item.ItemType = type;
        item.MnemonicCode = accessory.MnemonicCode;
        item.Description = accessory.Description;
        AddComponent(list, item, true, accessory.Quantity, 0.0, context);
    }
}

// Amount is the unit price times the quantity. Unlike the total rows, price and amount are
// formatted with the last argument false.
TVstComponent LineRow(const TComponentsData& line, const TResultContext& context) {
    TVstComponent row;
    row.ItemType = line.ItemType;
    row.ProductCode = line.ProductCode;
    row.Description = line.Description;
    row.Quantity = std::to_string(line.Quantity);
    row.Price = FormatPrice(context.Setup, context.Parameters, line.Price, false);
    row.Amount = FormatPrice(context.Setup, context.Parameters, line.Price * line.Quantity, false);
    return row;
}

// A subtotal or grand total row: its caption stands in the description, its sum with the currency symbol.
TVstComponent TotalRow(std::uint8_t type, const std::string& caption, Currency sum,
                       const TResultContext& context) {
    TVstComponent row;
    row.ItemType = type;
    // "Prix total :" loses its colon and the blank before it.
    row.Description = Trim(CaptionWithoutColon(caption));
    row.Amount = FormatPrice(context.Setup, context.Parameters, sum, true);
    return row;
}

} // namespace

// A row that matches the cabinet, its installed module count, its kit kind and its kit quantity is
// preferred, and kitMatch reports it; the caller then treats the kits as coming with the standard
// model. With no row at all, ups.Standard is left untouched, so callers reset it first.
void IdentifyStandardModel(TUps& ups, bool& kitMatch, IProductData& data) {
    const TInverterCabinet& cabinet = ups.InverterCabinet;
    const std::vector<TStandardInverterCabinetRow>& rows = data.StandardInverterCabinets();
    const auto sameModules = [&cabinet](const TStandardInverterCabinetRow& row) {
        return row.InverterCabinet_ID == cabinet.ID && row.PM_Quantity == cabinet.PM_Installed;
    };
    auto found = std::find_if(rows.begin(), rows.end(), [&](const TStandardInverterCabinetRow& row) {
        return sameModules(row) && row.KB_ID == cabinet.BatteryKits.ID &&
               row.KB_Quantity == cabinet.BatteryKits.Quantity;
    });
    kitMatch = found != rows.end();
    // The module-only search runs only without a full match, so a full match later in the table
    // still wins over an earlier module-only row.
    if (!kitMatch) {
        found = std::find_if(rows.begin(), rows.end(), sameModules);
    }
    if (found != rows.end()) {
        ups.Standard.InverterCabinet_ID = found->ID;
        ups.Standard.UseFamilyAsTitle = found->UseFamilyAsTitle;
    }
}

// Walks each model in Parents order, sharing the kit and charger counts across models, and cuts
// each model's cabinets into groups that are alike in kits and chargers. Example: 3 cabinets with
// 4 slots and 2 chargers each, given 3 chargers and 10 kits, become one cabinet with 4 kits and 2
// chargers, then one with 4 kits and 1 charger, then one with 2 kits.
void BuildBatteryCabinetGroups(const TUps& ups, TBatteryCabinetsGroupArray& groups) {
    groups.clear();
    std::int32_t kits = ups.BatteryCabinets.BatteryKits.Quantity;
    std::int32_t chargers = ups.BatteryCabinets.ExtraChargers.Quantity;
    for (const TBatteryCabinetParent& model : ups.BatteryCabinets.Parents) {
        const std::int32_t perCabinet = model.ExtraCB_MaxNumber;
        // Every pass takes at least one cabinet, so the loop ends.
        for (std::int32_t remaining = model.Quantity; remaining > 0;) {
            TBatteryCabinetsGroup group;
            group.ID = model.ID;
            group.KB_Max = model.KB_MaxNumber;
            group.RefPrice = model.RefPrice;

            // With no chargers left, or a model that takes none, all remaining cabinets form one
            // group without chargers. When fewer chargers remain than one cabinet takes, a single
            // cabinet gets them all. Otherwise the group is as many charger-filled cabinets as
            // remain.
            if (chargers < 1 || perCabinet < 1) {
                group.Quantity = remaining;
            } else if (chargers < perCabinet) {
                group.Quantity = 1;
                group.CB_Quantity = chargers;
            } else {
                group.Quantity = std::min(chargers / perCabinet, remaining);
                group.CB_Quantity = Times(group.Quantity, perCabinet);
            }

            // A group whose slots the kits can fill takes them all. When fewer kits remain than
            // one cabinet holds, they all go into this group, whatever its cabinet count.
            const std::int64_t slots = static_cast<std::int64_t>(group.Quantity) * group.KB_Max;
            if (kits >= slots) {
                group.KB_Quantity = ToInteger(slots);
            } else if (kits < group.KB_Max) {
                group.KB_Quantity = kits;
            } else {
                // Not enough kits to fill them all: the full cabinets form this group and the last one
                // goes round again with what is left.
                --group.Quantity;
                // This branch needs kits ≥ KB_Max but below Quantity × KB_Max, so the group had at
                // least 2 cabinets and keeps one. Only a group given chargers gives back one
                // cabinet's share. Example: 3 cabinets of 4 slots and 10 kits give 2 cabinets with
                // 8 kits, and the last cabinet takes the 2 left.
                if (group.CB_Quantity > 0) {
                    group.CB_Quantity -= perCabinet;
                }
                group.KB_Quantity = Times(group.Quantity, group.KB_Max);
            }

            // The counters shrink by what the group took, so the next pass and the next model see
            // only what is left.
            kits -= group.KB_Quantity;
            chargers -= group.CB_Quantity;
            remaining -= group.Quantity;
            groups.push_back(group);
        }
    }
    // Empty groups are dropped only when there are at least two groups; a lone group stays even
    // without kits.
    if (groups.size() >= 2) {
        std::erase_if(groups,
                      [](const TBatteryCabinetsGroup& g) { return g.KB_Quantity == 0 || g.Quantity == 0; });
    }
}

// Gives a group the ID of a standard battery-cabinet row with the same model, the outside kit kind
// and the same kits per cabinet. A charger-less row takes a group without chargers at once. A row
// with chargers needs the same charger kind and count per cabinet, and then zeroes the group's
// chargers, since they come with the standard cabinet.
void MatchStandardBatteryCabinets(const TUps& ups, TBatteryCabinetsGroupArray& groups, IProductData& data) {
    const TBatteryCabinets& outside = ups.BatteryCabinets;
    // For each group, fallback keeps the first charger-less row that fits a group that does have
    // chargers. It is used only after every row has been tried, so a matching charger row later in
    // the table still wins.
    std::vector<std::optional<std::int32_t>> fallback(groups.size());
    for (const TStandardBatteryCabinetRow& row : data.StandardBatteryCabinets()) {
        const bool rowHasCharger = Present(row.CB_ID, row.CB_Quantity);
        for (std::size_t i = 0; i < groups.size(); ++i) {
            TBatteryCabinetsGroup& group = groups[i];
            if (group.IsStandard || group.Quantity <= 0 || group.ID != row.BatteryCabinet_ID ||
                outside.BatteryKits.ID != row.KB_ID ||
                group.KB_Quantity / group.Quantity != row.KB_Quantity) {
                continue;
            }
            if (!rowHasCharger) {
                if (group.CB_Quantity == 0) {
                    group.ID = row.ID;
                    group.IsStandard = true;
                } else if (!fallback[i]) {
                    fallback[i] = row.ID;
                }
            } else if (row.CB_ID == outside.ExtraChargers.ID &&
                       group.CB_Quantity / group.Quantity == row.CB_Quantity) {
                group.CB_Quantity = 0;
                group.ID = row.ID;
                group.IsStandard = true;
            }
        }
    }
    // A fallback group keeps its CB_Quantity, so its chargers are still ordered as separate lines.
    for (std::size_t i = 0; i < groups.size(); ++i) {
        if (!groups[i].IsStandard && fallback[i]) {
            groups[i].ID = *fallback[i];
            groups[i].IsStandard = true;
        }
    }
}

void BuildComponentsList(TUps& ups, TComponentsDataList& list, const TResultContext& context) {
    list.clear();
    IProductData& data = context.Data;
    const TInverterCabinet& cabinet = ups.InverterCabinet;
    const TBatteryCabinets& outsideBatteries = ups.BatteryCabinets;
    const std::int32_t cabinetType = context.Parameters.InverterCabinetType.Value;
    // parallel is the count of inverter cabinets, and the per-cabinet quantities below are
    // multiplied by it.
    const std::int32_t parallel = cabinet.Quantity;

    // A standard model found for an earlier module count must not survive a change of the configuration.
    ups.Standard = TStandardUps();
    bool kitMatch = false;
    IdentifyStandardModel(ups, kitMatch, data);

    TDataForResults item;
    std::int32_t inside = 0;
    // A standard cabinet is one line per parallel cabinet, with its description filled with the
    // modules' VA. Its kits are ordered only when the match was on modules alone.
    if (IsValidId(ups.Standard.InverterCabinet_ID)) {
        data.GetStandardInverterCabinetDataForResults(ups.Standard.InverterCabinet_ID, item);
        AddComponent(list, item, true, parallel, ModulesVA(ups), context);
        inside = kitMatch ? 0 : cabinet.BatteryKits.Quantity;
    } else {
        // A bare cabinet lists the cabinet, its description filled with the module slots, and then
        // the installed modules.
        data.GetInverterCabinetDataForResults(cabinet.ID, cabinetType, item);
        AddComponent(list, item, false, parallel, cabinet.PM_MaxNumber, context);
        data.GetPowerModuleDataForResults(cabinet.PowerModules.ID, item);
        // kVA of one module, rounded up to one decimal.
        const double moduleKva =
            static_cast<double>(CeilingOfSingle(cabinet.PowerModules.NominalPower_VA / 100.0)) / 10.0;
        // Module kVA example: 12340 VA gives 123.4, rounded up to 124, so 12.4.
        AddComponent(list, item, true, Times(cabinet.PM_Installed, parallel), moduleKva, context);
        inside = cabinet.BatteryKits.Quantity;
    }
    // The title is built from the first line, which is the inverter cabinet in both branches.
    BuildModelName(ups, list.front().Description, ups.ModelName, context);

    std::int32_t outside = 0;
    std::int32_t chargers = 0;
    // The three steps keep this order: groups must be cut before standard models can match them,
    // and only the groups left bare are merged.
    if (outsideBatteries.TotalQuantity > 0) {
        TBatteryCabinetsGroupArray groups;
        BuildBatteryCabinetGroups(ups, groups);
        MatchStandardBatteryCabinets(ups, groups, data);
        MergeModelGroups(groups);
        for (const TBatteryCabinetsGroup& group : groups) {
            if (group.IsStandard) {
                data.GetStandardBatteryCabinetDataForResults(group.ID, item);
            } else {
                data.GetBatteryCabinetDataForResults(group.ID, cabinetType, item);
                // Kits of a standard cabinet come with it; only a bare model needs them ordered.
                outside += group.KB_Quantity;
            }
            AddComponent(list, item, group.IsStandard, Times(group.Quantity, parallel), group.Quantity,
                         context);
            // Chargers are summed from the groups rather than read from ExtraChargers.Quantity, so
            // chargers that come with a standard cabinet are not ordered again.
            chargers += group.CB_Quantity;
        }
        outside = Times(outside, parallel);
    }

    inside = Times(inside, parallel);
    const TBatteryKit& insideKit = cabinet.BatteryKits;
    const TBatteryKit& outsideKit = outsideBatteries.BatteryKits;
    // With two kit kinds there are two lines, and each needs its own Quantity to be positive as
    // well as a positive count.
    if (insideKit.ID != outsideKit.ID) {
        if (inside > 0 && Present(insideKit.ID, insideKit.Quantity)) {
            AddKitLine(list, ups, insideKit, inside, context);
        }
        if (outside > 0 && Present(outsideKit.ID, outsideKit.Quantity)) {
            AddKitLine(list, ups, outsideKit, outside, context);
        }
    } else if (inside + outside > 0 && IsValidId(insideKit.ID)) {
        // One kit model throughout: its data is read from whichever side actually holds kits.
        AddKitLine(list, ups, inside > 0 ? insideKit : outsideKit, inside + outside, context);
    }

    // The charger's nominal current fills its description; inside chargers are counted per
    // parallel cabinet.
    const TExtraBatteryCharger& insideCharger = cabinet.ExtraChargers;
    if (Present(insideCharger.ID, insideCharger.Quantity)) {
        data.GetBatteryChargerDataForResults(insideCharger.ID, item);
        AddComponent(list, item, true, Times(insideCharger.Quantity, parallel), insideCharger.NominalCurrent,
                     context);
    }
    const TExtraBatteryCharger& outsideCharger = outsideBatteries.ExtraChargers;
    if (IsValidId(outsideCharger.ID) && chargers > 0) {
        data.GetBatteryChargerDataForResults(outsideCharger.ID, item);
        AddComponent(list, item, true, Times(parallel, chargers), outsideCharger.NominalCurrent, context);
    }

    if (Present(ups.Splitters.ID, ups.Splitters.Quantity)) {
        data.GetSplitterDataForResults(ups.Splitters.ID, item);
        AddComponent(list, item, true, Times(ups.Splitters.Quantity, parallel), 0.0, context);
    }
    if (Present(cabinet.PM_Covers.ID, cabinet.PM_Covers.Quantity)) {
        AddCoverLine(list, cabinet.PM_Covers.ID, Times(cabinet.PM_Covers.Quantity, parallel), context);
    }

    const TCovers& kitCovers = cabinet.KB_Covers;
    const TCovers& cabinetCovers = outsideBatteries.Covers;
    // The inverter cabinet's kit covers and the battery cabinets' covers become one line when they
    // are the same model, otherwise up to two lines.
    const std::int32_t e =
        Present(kitCovers.ID, kitCovers.Quantity) ? Times(kitCovers.Quantity, parallel) : 0;
    const std::int32_t f =
        Present(cabinetCovers.ID, cabinetCovers.Quantity) ? Times(cabinetCovers.Quantity, parallel) : 0;
    if (e > 0 || f > 0) {
        if (kitCovers.ID == cabinetCovers.ID) {
            AddCoverLine(list, kitCovers.ID, e + f, context);
        } else {
            if (e > 0) {
                AddCoverLine(list, kitCovers.ID, e, context);
            }
            if (f > 0) {
                AddCoverLine(list, cabinetCovers.ID, f, context);
            }
        }
    }

    // Accessories come last, in the order hardware, management, services.
    AddAccessoryLines(list, ups.Accessories.Hardware, itHardwareAccessory, context);
    AddAccessoryLines(list, ups.Accessories.Management, itManagementAccessory, context);
    AddAccessoryLines(list, ups.Accessories.Services, itService, context);
}

// number replaces the %s of the description, and standard is only stored on the line. GetItemPrice
// supplies the public code and the price.
void AddComponent(TComponentsDataList& list, const TDataForResults& item, bool standard,
                  std::int32_t quantity, double number, const TResultContext& context) {
    TComponentsData line;
    line.ID = item.ID;
    line.ItemType = item.ItemType;
    GetItemPrice(item.MnemonicCode, line.ProductCode, line.Price, context);
    line.Description = FillDescription(item.Description, number, context.Setup.FormatSettings);
    line.Standard = standard;
    line.Quantity = quantity;
    list.push_back(std::move(line));
}

// The price stays the default Currency unless the item is in the catalogue, a price list is given
// and valid, and that list has a public price for the code. An item missing from the catalogue
// also gets an empty public code.
void GetItemPrice(const std::string& internalCode, std::string& publicCode, Currency& price,
                  const TResultContext& context) {
    price = Currency();
    const bool known = context.Data.GetItemCatalogueData(internalCode, publicCode);
    if (!known) {
        publicCode.clear();
        return;
    }
    if (context.Prices != nullptr && context.Setup.Database.Pricelist.IsValid &&
        !context.Prices->GetPublicPrice(publicCode, price)) {
        price = Currency();
    }
}

// Descriptions without %s stay as they are; otherwise the number, turned into a Currency, replaces
// the %s as its shortest currency text.
std::string FillDescription(const std::string& description, double number, const TFormatSettings& settings) {
    if (description.find("%s") == std::string::npos) {
        return description;
    }
    return FormatText(description, {ShortestCurrencyText(Currency::FromDouble(number), settings)}, settings);
}

// Returns the sum of price times quantity over the lines shown. Flat mode lists the lines in list
// order, with no subtotal or total rows.
Currency BuildComponentRows(TUps& ups, TVstComponents& rows, bool flat, const TResultContext& context) {
    rows.clear();
    TComponentsDataList list;
    BuildComponentsList(ups, list, context);

    Currency total;
    if (flat) {
        for (const TComponentsData& line : list) {
            rows.push_back(LineRow(line, context));
            total += line.Price * line.Quantity;
        }
        return total;
    }

    // Each subtotal names its group, so that the grand total closing the list is not one more "total".
    struct Group {
        bool (*Contains)(std::uint8_t);
        bool separated;
        const char* subtotalText;
    };
    // Sections come in a fixed order: UPS items, accessories, services. The last two are preceded
    // by a separator row, and a section with no line is skipped along with its separator and
    // subtotal.
    constexpr Group groups[] = {{IsUpsGroupItem, false, "IDS_RESULTS_56"},
                                {IsAccessoriesGroupItem, true, "IDS_RESULTS_57"},
                                {IsServicesGroupItem, true, "IDS_RESULTS_58"}};
    for (const Group& group : groups) {
        if (std::none_of(list.begin(), list.end(),
                         [&](const TComponentsData& l) { return group.Contains(l.ItemType); })) {
            continue;
        }
        if (group.separated) {
            TVstComponent separator;
            separator.ItemType = itGroupSeparator;
            rows.push_back(separator);
        }
        Currency subtotal;
        // Lines keep their list order within a section, and a line whose type no section contains
        // appears in neither the rows nor the total.
        for (const TComponentsData& line : list) {
            if (group.Contains(line.ItemType)) {
                rows.push_back(LineRow(line, context));
                subtotal += line.Price * line.Quantity;
            }
        }
        rows.push_back(
            TotalRow(itSubtotal, context.Languages.GetTranslation(group.subtotalText), subtotal, context));
        total += subtotal;
    }
    // The divided list hides the total panel and footer: the list itself closes with the sum.
    if (!rows.empty()) {
        // Without any section, no grand-total row is added.
        rows.push_back(
            TotalRow(itGrandTotal, context.Languages.GetTranslation("IDS_RESULTS_08"), total, context));
    }
    return total;
}

// A standard cabinet that does not ask for the family title is named by its own description. Any
// other configuration is named by the upper-cased family name and the installed modules' apparent
// power, rounded up.
void BuildModelName(const TUps& ups, const std::string& description, std::string& title,
                    const TResultContext& context) {
    if (IsValidId(ups.Standard.InverterCabinet_ID) && !ups.Standard.UseFamilyAsTitle) {
        title = description;
        return;
    }
    const double apparentPower = static_cast<double>(CeilingOfSingle(ModulesVA(ups)));
    title = UpperCase(context.Data.GetFamilyName(ups.InverterCabinet.Family_ID)) + " " +
            FormatApparentPower(apparentPower, context.Languages, context.Setup.FormatSettings);
}

// Gives the title BuildComponentsList would give without building the list. It identifies the
// standard model on a copy, so ups keeps its Standard, and fills the description as the first line
// would get it. isStandard does not depend on whether the kits matched too.
void GetConfigurationTitle(const TUps& ups, bool& isStandard, std::string& title,
                           const TResultContext& context) {
    TUps copy = ups;
    copy.Standard = TStandardUps();
    bool kitMatch = false;
    IdentifyStandardModel(copy, kitMatch, context.Data);
    TDataForResults item;
    std::string description;
    isStandard = IsValidId(copy.Standard.InverterCabinet_ID);
    if (isStandard) {
        context.Data.GetStandardInverterCabinetDataForResults(copy.Standard.InverterCabinet_ID, item);
        description = FillDescription(item.Description, ModulesVA(copy), context.Setup.FormatSettings);
    } else {
        context.Data.GetInverterCabinetDataForResults(copy.InverterCabinet.ID,
                                                      context.Parameters.InverterCabinetType.Value, item);
        description = FillDescription(item.Description, copy.InverterCabinet.PM_MaxNumber,
                                      context.Setup.FormatSettings);
    }
    BuildModelName(copy, description, title, context);
}

} // namespace kvx
