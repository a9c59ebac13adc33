/*
 * Turns an evaluation's candidates into the results list. Duplicates are dropped by bucketing on
 * five cabinet fields and comparing fully only within a bucket. The rest are stable-sorted by
 * CompareConfigurations. The cheapest and up to two PickNextResult choices then become the results
 * and are sorted again. LoadAccessories reads each result's cabinet row through the data layer's
 * inverter-cabinet filter, which it removes again at the end of every call.
 */
#include "Results.h"

#include <map>
#include <tuple>

#include "Arithmetic.h"
#include "base/ItemIds.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace kvx {
namespace {

bool SameBatteryCabinetModels(const TBatteryCabinetParents& a, const TBatteryCabinetParents& b) {
    if (a.size() != b.size()) {
        return false;
    }
    // Order does not matter, but sizes must match and every model of a needs a match in b with the
    // same ID and quantity.
    return std::all_of(a.begin(), a.end(), [&b](const TBatteryCabinetParent& model) {
        return std::any_of(b.begin(), b.end(), [&model](const TBatteryCabinetParent& other) {
            return other.ID == model.ID && other.Quantity == model.Quantity;
        });
    });
}

bool SameConfiguration(const TUps& a, const TUps& b) {
    const TInverterCabinet& ca = a.InverterCabinet;
    const TInverterCabinet& cb = b.InverterCabinet;
    if (ca.ID != cb.ID || ca.Quantity != cb.Quantity || ca.PowerModules.ID != cb.PowerModules.ID ||
        ca.PM_Installed != cb.PM_Installed || ca.BatteryKits.ID != cb.BatteryKits.ID) {
        return false;
    }
    const TBatteryCabinets& oa = a.BatteryCabinets;
    const TBatteryCabinets& ob = b.BatteryCabinets;
    // When neither configuration has battery cabinets, the outside kit and model fields are not
    // compared, so leftover values there do not separate otherwise equal configurations.
    if (oa.TotalQuantity <= 0 && ob.TotalQuantity <= 0) {
        return true;
    }
    return oa.TotalQuantity == ob.TotalQuantity && oa.BatteryKits.ID == ob.BatteryKits.ID &&
           oa.BatteryKits.Quantity == ob.BatteryKits.Quantity &&
           SameBatteryCabinetModels(oa.Parents, ob.Parents);
}

template <typename T>
int CompareValues(T a, T b) {
    // Only operator< is used, so a NaN compares as 0 against anything and ties with it.
    return a < b ? -1 : (b < a ? 1 : 0);
}

double CabinetPower(const TUps& ups) {
    // One cabinet only: 4 modules of 25000 W give 100000 W, whatever the parallel quantity.
    return static_cast<double>(ups.InverterCabinet.PM_Installed) *
           ups.InverterCabinet.PowerModules.NominalPower_W;
}

float KitCapacity(const TBatteryKit& kit) {
    // A kit without a valid ID or quantity adds 0. For example, 8 kits of 9 Ah give 72.
    return IsValidId(kit.ID) && kit.Quantity > 0
               ? AsSingle(static_cast<double>(kit.Quantity) * kit.Database.Batteries_Ah)
               : 0.0f;
}

bool FamilyInResults(const TUps& ups, const std::vector<TUps>& results) {
    return std::any_of(results.begin(), results.end(), [&ups](const TUps& result) {
        return result.InverterCabinet.Family_ID == ups.InverterCabinet.Family_ID;
    });
}

// What the user asked for strictly. A new family may also count a cabinet with more modules than slots
// as full; among the families already shown only an exactly full cabinet counts.
bool Strict(const TUps& ups, const TSearchParameters& parameters, bool newFamily) {
    const TInverterCabinet& cabinet = ups.InverterCabinet;
    // A newly shown family may count as full with more modules installed than PM_MaxNumber. A
    // family already shown needs them equal.
    const bool full = newFamily ? cabinet.PM_Installed >= cabinet.PM_MaxNumber
                                : cabinet.PM_Installed == cabinet.PM_MaxNumber;
    // A set power-scalability flag or an OutputCfg value of 1 makes every configuration strict,
    // full or not.
    return parameters.Scalability.Power.Value || full || parameters.OutputCfg.Value == 1;
}

void MoveToResults(std::vector<TUps>& candidates, std::vector<TUps>::iterator which,
                   std::vector<TUps>& results) {
    // The element is pushed before it is erased, because erase invalidates which.
    results.push_back(std::move(*which));
    candidates.erase(which);
}

void SortConfigurations(std::vector<TUps>& configurations) {
    // Being stable, the sort keeps configurations that rank equal in their evaluation order.
    std::stable_sort(configurations.begin(), configurations.end(),
                     [](const TUps& a, const TUps& b) { return CompareConfigurations(a, b) < 0; });
}

// One "ID;maximum" entry per accessory. Entries without a usable ID or maximum stay in the list (they are
// simply never offered), so the list mirrors the cabinet's column.
TAccessoryArray ReadAccessoryList(const std::string& text, TAccessoryType type, IProductData& data) {
    TAccessoryArray list;
    for (const std::string& entry : SplitItemIdEntries(text)) {
        const std::vector<std::string> parts = SplitItemIdGroup(entry);
        TAccessory accessory;
        // A missing ID reads as -1 and a missing maximum as 0, so a malformed entry is kept but
        // never offered.
        accessory.ID = parts.empty() ? -1 : ReadItemId(parts[0], -1);
        accessory.MaxQuantity = parts.size() < 2 ? 0 : ReadItemId(parts[1], 0);
        accessory.Quantity = 0;
        if (IsValidId(accessory.ID) && accessory.MaxQuantity > 0) {
            // acServices entries are looked up with GetServicesData. Every other type uses
            // GetAccessoryData.
            if (type == acServices) {
                data.GetServicesData(accessory);
            } else {
                data.GetAccessoryData(accessory);
            }
        }
        list.push_back(std::move(accessory));
    }
    return list;
}

} // namespace

void RemoveDuplicateConfigurations(std::vector<TUps>& configurations) {
    // A configuration goes when an earlier one that stays is equal to it. Equal configurations share
    // cabinet, parallel count, module and module count and inside kit, so only those need comparing:
    // a search on a large catalogue makes tens of thousands of configurations.
    using TKey = std::tuple<std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t>;
    // Maps each key to the positions in unique of the configurations kept under it.
    std::map<TKey, std::vector<std::size_t>> kept;
    std::vector<TUps> unique;
    unique.reserve(configurations.size());
    for (TUps& ups : configurations) {
        const TInverterCabinet& c = ups.InverterCabinet;
        // operator[] creates an empty bucket for a new key, so the first configuration with each
        // key is always kept.
        std::vector<std::size_t>& same =
            kept[TKey{c.ID, c.Quantity, c.PowerModules.ID, c.PM_Installed, c.BatteryKits.ID}];
        const bool duplicate = std::any_of(same.begin(), same.end(),
                                           [&](std::size_t i) { return SameConfiguration(unique[i], ups); });
        if (!duplicate) {
            same.push_back(unique.size());
            unique.push_back(std::move(ups));
        }
    }
    // The moved-from duplicates' slots are discarded with the old vector.
    configurations = std::move(unique);
}

float TotalKitCapacity(const TUps& ups) {
    // The sum is taken in double and then narrowed. An inside 72 Ah plus an outside 144 Ah gives
    // 216.
    return AsSingle(static_cast<double>(KitCapacity(ups.InverterCabinet.BatteryKits)) +
                    KitCapacity(ups.BatteryCabinets.BatteryKits));
}

int CompareConfigurations(const TUps& a, const TUps& b) {
    // Each criterion is ascending, and a tie falls through to the next. If all four tie, the
    // result is 0.
    if (const int c = CompareValues(a.RefPrice, b.RefPrice); c != 0) {
        return c;
    }
    if (const int c = CompareValues(CabinetPower(a), CabinetPower(b)); c != 0) {
        return c;
    }
    if (const int c = CompareValues(TotalKitCapacity(a), TotalKitCapacity(b)); c != 0) {
        return c;
    }
    return CompareValues(a.InverterCabinet.Technology_ID, b.InverterCabinet.Technology_ID);
}

bool PickNextResult(std::vector<TUps>& candidates, std::vector<TUps>& results,
                    const TSearchParameters& parameters) {
    if (candidates.empty()) {
        return false;
    }
    if (candidates.size() == 1) {
        // With a single candidate left, the rules are not consulted.
        MoveToResults(candidates, candidates.begin(), results);
        return true;
    }
    struct Rule {
        bool newFamily;
        bool strict;
    };
    // Rules are tried in this order: a new family asked for strictly, a shown family asked for
    // strictly, any new family, then any shown family. Within a rule, the highest-ranked match
    // wins.
    constexpr Rule rules[] = {{true, true}, {false, true}, {true, false}, {false, false}};
    for (const Rule& rule : rules) {
        const auto found = std::find_if(candidates.begin(), candidates.end(), [&](const TUps& ups) {
            // For newFamily rules this requires a family absent from the results, and for the
            // others one already present.
            return FamilyInResults(ups, results) != rule.newFamily &&
                   (!rule.strict || Strict(ups, parameters, rule.newFamily));
        });
        if (found != candidates.end()) {
            MoveToResults(candidates, found, results);
            return true;
        }
    }
    return false;
}

void RankAndPickResults(std::vector<TUps>& candidates, std::vector<TUps>& results,
                        const TSearchParameters& parameters, bool keepAll, IProductData& data) {
    results.clear();
    RemoveDuplicateConfigurations(candidates);
    SortConfigurations(candidates);
    if (!candidates.empty()) {
        // The cheapest is taken unconditionally, so both picks are judged against its family.
        MoveToResults(candidates, candidates.begin(), results);
    }
    // Each call moves at most one candidate. With fewer candidates, the extra calls move nothing
    // and return false.
    PickNextResult(candidates, results, parameters);
    PickNextResult(candidates, results, parameters);
    // Picks arrive in rule order, not ranking order, hence the second sort.
    SortConfigurations(results);
    if (keepAll) {
        // The remaining candidates follow the three results in their own ranking order.
        std::move(candidates.begin(), candidates.end(), std::back_inserter(results));
    }
    candidates.clear();
    // Accessories are loaded for every result, including those kept by keepAll.
    LoadAccessories(results, data);
}

void LoadAccessories(TUps& ups, IProductData& data) {
    // Cleared first, so a cabinet that is not found ends with three empty lists.
    ups.Accessories = TAccessories();
    if (data.ApplyFilterToInverterCabinets("ID", std::to_string(ups.InverterCabinet.ID)) > 0) {
        // A copy: the reference follows the data layer's cursor, which the lookups below may move.
        const TRecord row = data.CurrentInverterCabinet();
        ups.Accessories.Hardware = ReadAccessoryList(row.Text("HardwareAccessories"), acHardware, data);
        ups.Accessories.Management = ReadAccessoryList(row.Text("ManagementAccessories"), acSoftware, data);
        ups.Accessories.Services = ReadAccessoryList(row.Text("ServiceAccessories"), acServices, data);
    }
    // The filter is removed whether or not a row matched.
    data.RemoveFilterFromInverterCabinets();
    data.CheckAccessoriesAvailability(ups.Accessories.Hardware, acHardware);
    data.CheckAccessoriesAvailability(ups.Accessories.Management, acSoftware);
    data.CheckAccessoriesAvailability(ups.Accessories.Services, acServices);
}

void LoadAccessories(std::vector<TUps>& configurations, IProductData& data) {
    for (TUps& ups : configurations) {
        LoadAccessories(ups, data);
    }
}

} // namespace kvx
