/*
 * Sizes the battery part of a UPS configuration. The requested load per inverter cabinet is turned
 * into the power the batteries must deliver, and each kit's discharge table turns that power and
 * the requested runtime into a kit count. Kits that do not fit inside the inverter cabinet go into
 * the cheapest mix of battery cabinet models, followed by covers, splitters and the price. The
 * same tables, read the other way, give the runtime of a given set of kits, with and without one
 * kit, and the recharge time from the module and extra charger currents. SizeBatteries writes into
 * the TUps as it goes and can fail halfway, so ResizeBatteries sizes a reset copy and keeps it
 * only on success.
 */
#include "Batteries.h"

#include "Arithmetic.h"
#include "ConfigurationPrice.h"
#include "DatasheetTables.h"
#include "PowerSizing.h"
#include "ProductData.h"
#include "RuntimeTexts.h"
#include "base/ItemIds.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kvx {
namespace {

// A battery power a kit count can be worked out from: zero load is fine (the kits then last beyond the
// table), a negative or infinite one is not.
bool IsUsablePower(float power) {
    // std::isfinite rejects NaN and both infinities, so only finite values of zero or more pass.
    return std::isfinite(power) && power >= 0.0f;
}

// A discharge table the arithmetic can trust: minutes rise, the W of one battery fall and stay positive.
// Interpolating anything else (a row that did not read, a W that rises) gives figures without meaning.
bool ReadDischargeTable(std::string_view text, TDatasheetData& table) {
    if (!ParseTable(text, table)) {
        return false;
    }
    for (std::size_t i = 0; i < table.size(); ++i) {
        // The tests are negated comparisons so that a NaN in either column fails as well.
        if (!(table[i].First >= 0.0f) || !(table[i].Second > 0.0f)) {
            return false;
        }
        // Equal neighbours are refused too: rows (10, 500) then (10, 400) fail on the minutes, and
        // rows (10, 500) then (20, 500) fail on the W.
        if (i > 0 && !(table[i].First > table[i - 1].First && table[i].Second < table[i - 1].Second)) {
            return false;
        }
    }
    return true;
}

// W one battery delivers for `runtime` minutes; not positive when the table cannot tell (the markers
// -1 and -2 included).
float DischargePower(const TBatteryKitDatabase& kit, std::int32_t runtime) {
    TDatasheetData table;
    // The table is parsed and checked again on every call; an unreadable one yields -1.0f, which
    // callers treat like any other non-positive result.
    if (!ReadDischargeTable(kit.DischargeString, table)) {
        return -1.0f;
    }
    return InterpolateTable(table, true, static_cast<float>(runtime));
}

double InstalledPower(const TInverterCabinet& cabinet) {
    // Computed in double so the product of module count and W per module does not round in float;
    // 4 modules of 25000 W give 100000 W.
    return static_cast<double>(cabinet.PM_Installed) * cabinet.PowerModules.NominalPower_W;
}

// The power one inverter cabinet must carry, from PowerPerCabinet with the cabinet count and the
// module VA and W ratings; the load percent is applied later by RequestedLoadPerCabinet.
float RequestedPowerPerCabinet(const TUps& ups, const TSearchParameters& parameters) {
    const TInverterCabinet& cabinet = ups.InverterCabinet;
    return PowerPerCabinet(cabinet.Quantity, parameters, cabinet.PowerModules.NominalPower_VA,
                           cabinet.PowerModules.NominalPower_W);
}

// "No model" is an empty list or the single placeholder of the option without battery cabinets.
bool HasBatteryCabinetModel(const TBatteryCabinets& cabinets) {
    // For example, one parent with an invalid ID means no model, while two parents count as a
    // model even if one of them is invalid.
    return !cabinets.Parents.empty() && !(cabinets.Parents.size() == 1 && !IsValidId(cabinets.Parents[0].ID));
}

const TBatteryCabinetParent* LastModelWithQuantity(const TBatteryCabinetParents& parents) {
    // Walks from the back, so the model listed last among those with cabinets holds the last
    // cabinet; after DistributeBatteryCabinets sorts by falling capacity, that is the smallest
    // model used. Yields nullptr when no model has a positive quantity.
    for (auto it = parents.rbegin(); it != parents.rend(); ++it) {
        if (it->Quantity > 0) {
            return &*it;
        }
    }
    return nullptr;
}

// Kits the cabinets before the last one hold when they are full: every other model's cabinets and all but
// one cabinet of the last model. What is left of the outside kits goes into the last cabinet.
std::int64_t KitsBeforeLastCabinet(const TBatteryCabinetParents& parents, const TBatteryCabinetParent* last) {
    if (last == nullptr) {
        return 0;
    }
    std::int64_t kits = 0;
    for (const TBatteryCabinetParent& model : parents) {
        if (&model != last && model.Quantity > 0) {
            kits += static_cast<std::int64_t>(model.KB_MaxNumber) * model.Quantity;
        }
    }
    // last comes from LastModelWithQuantity, so its Quantity is at least 1 and the term cannot go
    // negative. Example: A holding 6 with 2 cabinets and last B holding 4 with 3 cabinets gives
    // 6*2 + 4*2 = 20.
    return kits + static_cast<std::int64_t>(last->KB_MaxNumber) * (last->Quantity - 1);
}

float CountedAh(const TBatteryKit& kit) {
    // A kit kind adds Ah only with a valid ID and a positive quantity; the 0 otherwise is how
    // RechargeTime recognises a missing kind.
    return IsValidId(kit.ID) && kit.Quantity > 0 ? kit.Database.Batteries_Ah : 0.0f;
}

float TotalKitCapacity(const TUps& ups) {
    const TBatteryKit& inside = ups.InverterCabinet.BatteryKits;
    const TBatteryKit& outside = ups.BatteryCabinets.BatteryKits;
    // Negative quantities count as zero. Example: 2 inside kits of 9 Ah and 10 outside kits of 9
    // Ah give 108 Ah.
    return AsSingle(static_cast<double>(inside.Quantity > 0 ? inside.Quantity : 0) * CountedAh(inside) +
                    static_cast<double>(outside.Quantity > 0 ? outside.Quantity : 0) * CountedAh(outside));
}

// prices[i] belongs to the model at index i of the mix, so both arrays must have the same length
// and order, which DistributeBatteryCabinets ensures by building them in one loop.
float MixPrice(const TMyRecordArray& mix, const std::vector<float>& prices) {
    float price = 0.0f;
    for (std::size_t i = 0; i < mix.size(); ++i) {
        if (mix[i].Qty > 0) {
            // The running sum is narrowed to float on each step through AsSingle.
            price = AsSingle(price + static_cast<double>(mix[i].Qty) * prices[i]);
        }
    }
    return price;
}

std::int32_t CabinetsFor(std::int64_t kits, std::int32_t capacity) {
    // capacity must be positive; callers pass only the KB_MaxNumber of models kept because it is
    // above zero. Example: 13 kits in cabinets holding 6 give ceiling(2.17) = 3.
    return ToInteger(CeilingOfSingle(static_cast<double>(kits) / capacity));
}

} // namespace

// Picks the discharge diagram by load percent: above 66 high, above 33 medium, anything else low,
// so exactly 66 is medium. Without KB_AutoThresholds the load stays 100 and the choice is always
// high. Example: 60000 W per cabinet at PowerPercent 50 on 100000 W installed gives 30, so low.
TDischargeDiagramType ChooseDischargeDiagram(const TUps& ups, const TSearchParameters& parameters) {
    float load = 100.0f;
    const double installed = InstalledPower(ups.InverterCabinet);
    // Without installed power there is nothing to relate the load to: the cabinet counts as fully loaded.
    if (ups.InverterCabinet.KB_AutoThresholds && installed > 0.0) {
        load = AsSingle(static_cast<double>(RequestedPowerPerCabinet(ups, parameters)) *
                        parameters.RuntimeRequested.PowerPercent / 100.0 / installed * 100.0);
    }
    if (load > 66.0f) {
        return ddHighLoad;
    }
    return load > 33.0f ? ddMediumLoad : ddLowLoad;
}

// The share of installed power the cabinet carries before PowerPercent is applied. It is 0 when
// the installed power is zero, negative or NaN.
float UsagePercent(const TUps& ups, const TSearchParameters& parameters) {
    const double installed = InstalledPower(ups.InverterCabinet);
    if (!(installed > 0.0)) {
        return 0.0f;
    }
    return AsSingle(static_cast<double>(RequestedPowerPerCabinet(ups, parameters)) / installed * 100.0);
}

float ModuleEfficiencyAt(const TUps& ups, float loadPercent) {
    TDatasheetData efficiencyTable;
    // An unreadable efficiency table gives 0, which BatteryPowerAtLoad refuses like the
    // out-of-table markers.
    return ParseTable(ups.InverterCabinet.PowerModules.EfficiencyString, efficiencyTable)
               ? InterpolateTable(efficiencyTable, true, loadPercent)
               : 0.0f;
}

float BatteryPowerAtLoad(const TUps& ups, float load) {
    const double installed = InstalledPower(ups.InverterCabinet);
    float percent = 100.0f;
    if (installed > 0.0) {
        // The percent is capped at 100 so the efficiency table is never read above full load:
        // 120000 W on 100000 W installed reads the table at 100. Without installed power the table
        // is read at 100 as well.
        percent = std::min(AsSingle(load / installed * 100.0), 100.0f);
    }
    const float efficiency = ModuleEfficiencyAt(ups, percent);
    // A load outside the efficiency table reads -1 or -2; dividing by it (or by 0) would give a power
    // the kit counts cannot mean.
    if (!(efficiency > 0.0f)) {
        return kNoBatteryPower;
    }
    // The batteries must supply the load plus the module losses, hence the division by the
    // efficiency read at that percent.
    return AsSingle(load / static_cast<double>(efficiency));
}

float RequestedLoadPerCabinet(const TUps& ups, const TSearchParameters& parameters) {
    // Example: 80000 W per cabinet at PowerPercent 75 gives 60000 W.
    return AsSingle(static_cast<double>(RequestedPowerPerCabinet(ups, parameters)) *
                    parameters.RuntimeRequested.PowerPercent / 100.0);
}

float BatteryPower(const TUps& ups, const TSearchParameters& parameters) {
    // The same per-cabinet load that ChooseDischargeDiagram relates to the installed power,
    // converted to battery power through the module efficiency.
    return BatteryPowerAtLoad(ups, RequestedLoadPerCabinet(ups, parameters));
}

// Smallest kit count whose ceiling(kits * Ah / 9) reaches the cabinet's VA divided by
// KB_PowerThreshold, and never below KB_Installed. The search steps up one kit at a time and fails
// with -1 past kMaxKitCount. Example: 2 modules of 10000 VA with a threshold of 1000 need 20; with
// 9 Ah kits that is 20 kits.
std::int32_t MinimumKitsForPower(const TUps& ups, float batteryAh) {
    const TInverterCabinet& cabinet = ups.InverterCabinet;
    if (cabinet.KB_PowerThreshold <= 0 || !(batteryAh > 0.0f) || !std::isfinite(batteryAh)) {
        return -1;
    }
    // Computed in double and checked afterwards, because a tiny threshold can overflow the float
    // need to infinity and the loop would then never end.
    const float need = AsSingle(static_cast<double>(cabinet.PM_Installed) *
                                cabinet.PowerModules.NominalPower_VA / cabinet.KB_PowerThreshold);
    if (!std::isfinite(need)) {
        return -1;
    }
    std::int64_t kits = 1;
    while (static_cast<double>(CeilingOfSingle(static_cast<double>(kits) * batteryAh / 9.0)) < need) {
        if (++kits > kMaxKitCount) {
            return -1;
        }
    }
    return ToInteger(std::max<std::int64_t>(kits, cabinet.KB_Installed));
}

// The count of batteries is the battery power over the W one battery gives for the runtime, and
// kits follow from BatteriesPerKb. Example: 12000 W at 250 W per battery is 48 batteries, which is
// 12 kits of 4. The result is at least 1, so a zero load still takes one kit.
std::int32_t KitsForRuntime(const TBatteryKitDatabase& kit, std::int32_t runtime, float batteryPower) {
    if (!IsUsablePower(batteryPower) || kit.BatteriesPerKb <= 0) {
        return -1;
    }
    const float perBattery = DischargePower(kit, runtime);
    if (!(perBattery > 0.0f)) {
        return -1;
    }
    const double batteries = static_cast<double>(batteryPower) / perBattery;
    // Checked before rounding so the later conversion to an integer cannot overflow.
    if (batteries / kit.BatteriesPerKb > kMaxKitCount) {
        return -1;
    }
    std::int64_t kits = 0;
    if (kit.RoundThreshold == 0.0f) {
        kits = CeilingOfSingle(batteries / kit.BatteriesPerKb);
    } else {
        // Whole batteries only; a part kit is added when its share of a kit exceeds the threshold.
        const std::int64_t whole = Truncate(batteries);
        // Example: 49.7 batteries with 4 per kit and a threshold of 0.5 keep 49 whole batteries,
        // which is 12 kits and a remainder of 1/4 = 0.25; that is not above 0.5, so it stays 12
        // kits.
        kits = whole / kit.BatteriesPerKb;
        const double fraction = static_cast<double>(whole % kit.BatteriesPerKb) / kit.BatteriesPerKb;
        if (fraction > kit.RoundThreshold) {
            ++kits;
        }
    }
    return kits <= 0 ? 1 : ToInteger(kits);
}

// Outside kit count when the inside kits are of another kind and the inverter cabinet is already
// full; SizeBatteries sets inside.Quantity to KB_MaxNumber before calling. The battery power over
// the inside batteries per kit, less the inside kits times the inside W per battery, gives a rest
// that is divided by the outside W per battery and rounded up.
std::int32_t CabinetKitsWhenInternalFull(const TBatteryKit& inside, const TBatteryKitDatabase& outside,
                                         std::int32_t runtime, float batteryPower) {
    if (!IsUsablePower(batteryPower) || inside.Database.BatteriesPerKb <= 0) {
        return -1;
    }
    const float insidePerBattery = DischargePower(inside.Database, runtime);
    const float outsidePerBattery = DischargePower(outside, runtime);
    if (!(insidePerBattery > 0.0f) || !(outsidePerBattery > 0.0f)) {
        return -1;
    }
    const double rest = static_cast<double>(batteryPower) / inside.Database.BatteriesPerKb -
                        static_cast<double>(inside.Quantity) * insidePerBattery;
    const double kits = rest / outsidePerBattery;
    if (kits > kMaxKitCount) {
        return -1;
    }
    const std::int64_t count = CeilingOfSingle(kits);
    // A rest that rounds up to zero gives 0 kits; only a ceiling below zero gives -1.
    return count < 0 ? -1 : ToInteger(count);
}

// Replaces Parents with the cheapest set of cabinet models for the outside kits and sets
// TotalQuantity; Structure is left as it is. With zero kits and a count that divides evenly, the
// single largest model is kept with Quantity 0.
void DistributeBatteryCabinets(TUps& ups, std::int32_t outsideKits, IProductData& data) {
    TBatteryCabinets& cabinets = ups.BatteryCabinets;
    // A negative request is treated as zero kits.
    const std::int64_t kits = std::max<std::int32_t>(outsideKits, 0);

    // A model without kit slots holds nothing and would divide by zero.
    TBatteryCabinetParents models;
    for (const TBatteryCabinetParent& model : cabinets.Parents) {
        if (model.KB_MaxNumber > 0) {
            models.push_back(model);
        }
    }
    // A stable ascending sort, so models[0] is the smallest model and back() the largest; models
    // of equal capacity keep their listed order.
    std::stable_sort(models.begin(), models.end(),
                     [](const TBatteryCabinetParent& a, const TBatteryCabinetParent& b) {
                         return a.KB_MaxNumber < b.KB_MaxNumber;
                     });
    if (models.empty()) {
        cabinets.Parents.clear();
        cabinets.TotalQuantity = 0;
        return;
    }

    const TBatteryCabinetParent& largest = models.back();
    // Example: 12 kits with a largest model holding 6 take two of that model. With a single model,
    // 13 kits in cabinets of 6 take 3.
    if (kits % largest.KB_MaxNumber == 0 || models.size() == 1) {
        TBatteryCabinetParent only = largest;
        only.Quantity = CabinetsFor(kits, only.KB_MaxNumber);
        cabinets.Parents = {only};
        cabinets.TotalQuantity = only.Quantity;
        return;
    }

    // prices and empty use the same index as models, which MixPrice and the final loop rely on.
    std::vector<float> prices;
    TMyRecordArray empty;
    for (const TBatteryCabinetParent& model : models) {
        prices.push_back(data.GetBatteryCabinetInternalPrice(model.ID));
        empty.push_back({model.ID, 0});
    }
    TSavedArray mixes;
    const auto keep = [&](const TMyRecordArray& items) {
        mixes.push_back({items, MixPrice(items, prices)});
    };

    const std::int32_t smallest = models[0].KB_MaxNumber;
    TMyRecordArray mix = empty;
    mix[0].Qty = CabinetsFor(kits, smallest);
    keep(mix);
    // Candidate mixes: all kits in the smallest model; then for each larger model, 1, 2, ...
    // cabinets of it with the rest in the smallest model, until that model alone holds all kits.
    // From the third model on, a variant with one cabinet of the next smaller model is added.
    // Example with capacities 2, 4 and 6 and 7 kits: {4,0,0}, {2,1,0}, {0,2,0}, {1,0,1}, {1,1,1},
    // {0,0,2}.
    for (std::size_t i = 1; i < models.size(); ++i) {
        // The inner loop ends because held grows by a positive KB_MaxNumber on each step; the
        // number of mixes grows with kits divided by capacity.
        for (std::int64_t count = 1;; ++count) {
            const std::int64_t held = count * models[i].KB_MaxNumber;
            mix = empty;
            mix[i].Qty = ToInteger(count);
            if (held >= kits) {
                keep(mix);
                break;
            }
            mix[0].Qty = CabinetsFor(kits - held, smallest);
            keep(mix);
            if (i >= 2) {
                ++mix[i - 1].Qty;
                keep(mix);
            }
        }
    }

    // Prices closer than half a currency unit count as equal; the mix built first then stays.
    std::size_t cheapest = 0;
    for (std::size_t i = 1; i < mixes.size(); ++i) {
        // Compared with the current best only: a later mix at 1000.4 against 1000.0 differs by
        // -0.4, which rounds to 0 and changes nothing, while one at 999.0 differs by -1 and takes
        // over.
        if (Round(static_cast<double>(mixes[i].RefPrice) - mixes[cheapest].RefPrice) < 0) {
            cheapest = i;
        }
    }

    TBatteryCabinetParents used;
    std::int32_t total = 0;
    // Only models with cabinets in the chosen mix are kept, and total is the sum of their
    // quantities.
    for (std::size_t i = 0; i < models.size(); ++i) {
        if (mixes[cheapest].Items[i].Qty > 0) {
            TBatteryCabinetParent model = models[i];
            model.Quantity = mixes[cheapest].Items[i].Qty;
            total += model.Quantity;
            used.push_back(model);
        }
    }
    // Largest models first, so the smallest model used holds the last cabinet for
    // KitsBeforeLastCabinet and KB_InLastCabinet.
    std::stable_sort(used.begin(), used.end(),
                     [](const TBatteryCabinetParent& a, const TBatteryCabinetParent& b) {
                         return a.KB_MaxNumber > b.KB_MaxNumber;
                     });
    cabinets.Parents = std::move(used);
    cabinets.TotalQuantity = total;
}

// Covers for the empty slots: ceiling(free slots / ItemPerKit). Example: 10 slots, 7 used and 2
// per cover give ceiling(1.5) = 2. Quantity is reset first so an earlier count never remains. The
// result is false only when covers exist, slots are free and ItemPerKit is not positive.
bool CountCovers(std::int32_t slots, std::int32_t used, TCovers& covers) {
    covers.Quantity = 0;
    const std::int64_t free = static_cast<std::int64_t>(slots) - used;
    if (!IsValidId(covers.ID) || free <= 0) {
        return true;
    }
    if (covers.ItemPerKit <= 0) {
        return false;
    }
    covers.Quantity = ToInteger(CeilingOfSingle(static_cast<double>(free) / covers.ItemPerKit));
    return true;
}

bool SizesForEndOfLife(const TSearchParameters& parameters) {
    // End-of-life sizing applies only when batteries are in use as well.
    return parameters.SizeForEndOfLife.Value && parameters.UseBatteries.Value;
}

float EndOfLifeBatteryPower(float batteryPower) {
    // Unusable powers pass through unchanged, so the caller's IsUsablePower check still refuses
    // them.
    return IsUsablePower(batteryPower) ? AsSingle(static_cast<double>(batteryPower) * kAgeingFactor)
                                       : batteryPower;
}

// Order of steps: battery power, the kits for the requested runtime inside and outside, the power
// minimum, cabinet distribution and the last cabinet's fill, the scalability room check, then
// splitters, covers and the price once every quantity is final.
bool SizeBatteries(TUps& ups, const TSearchParameters& parameters, IProductData& data) {
    TInverterCabinet& cabinet = ups.InverterCabinet;
    TBatteryKit& inside = cabinet.BatteryKits;
    TBatteryCabinets& cabinets = ups.BatteryCabinets;
    TBatteryKit& outside = cabinets.BatteryKits;
    TRuntimeData& runtime = ups.RuntimeData;
    const std::int32_t requested = runtime.CustomRequested;
    const bool longLifeOnly = parameters.ForceLongLifeBatteries.Value;

    // At least one kit kind is needed.
    if (!IsValidId(inside.ID) && !IsValidId(outside.ID)) {
        return false;
    }
    // Sized for the end of life, the kits must deliver the ageing factor's share more power for the
    // requested runtime, so that it still holds when the batteries have lost a fifth of their capacity.
    const float beginningPower = BatteryPower(ups, parameters);
    const float power =
        SizesForEndOfLife(parameters) ? EndOfLifeBatteryPower(beginningPower) : beginningPower;
    // A failed efficiency lookup or any other power that IsUsablePower refuses ends the sizing
    // here.
    if (!IsUsablePower(power)) {
        return false;
    }

    bool insideOnly = false;
    std::int64_t outsideKits = 0;
    std::int32_t minimum = 0;
    if (IsValidId(inside.ID)) {
        // A negative slot count in the inverter cabinet fails, as does an inside kit without long
        // life when only long-life kits are allowed.
        if ((longLifeOnly && !inside.Database.LongLife) || cabinet.KB_MaxNumber < 0) {
            return false;
        }
        minimum = MinimumKitsForPower(ups, inside.Database.Batteries_Ah);
        const std::int32_t needed = KitsForRuntime(inside.Database, requested, power);
        if (minimum < 0 || needed < 0) {
            return false;
        }
        // Too many for the cabinet: it is filled and the rest goes outside. Example: 14 needed
        // with 10 slots leaves 4 outside kits of the same kind; a different outside kind has its
        // count recomputed from its own table.
        if (cabinet.KB_MaxNumber < needed) {
            inside.Quantity = cabinet.KB_MaxNumber;
            outsideKits = static_cast<std::int64_t>(needed) - cabinet.KB_MaxNumber;
            // Outside kits need a real cabinet model.
            if (!HasBatteryCabinetModel(cabinets)) {
                return false;
            }
            if (outside.ID != inside.ID) {
                outsideKits = CabinetKitsWhenInternalFull(inside, outside.Database, requested, power);
                if (outsideKits < 0) {
                    return false;
                }
            }
        } else {
            insideOnly = true;
            // Only the power minimum decides IsMinimumKB: on an exact fit when it equals the need,
            // and with modular kits when it is at least the need, in which case the minimum is the
            // count used.
            if (cabinet.KB_MaxNumber == needed) {
                inside.Quantity = needed;
                runtime.IsMinimumKB = minimum == needed;
            } else if (inside.Database.Modular) {
                inside.Quantity = std::max(minimum, needed);
                runtime.IsMinimumKB = minimum >= needed;
            } else {
                // A cabinet whose kits are not modular is always filled completely.
                inside.Quantity = cabinet.KB_MaxNumber;
                runtime.IsMinimumKB = true;
            }
        }
    } else {
        // Without inside kits all kits go to the battery cabinets, under the same long-life rule.
        if (longLifeOnly && !outside.Database.LongLife) {
            return false;
        }
        minimum = MinimumKitsForPower(ups, outside.Database.Batteries_Ah);
        const std::int32_t needed = KitsForRuntime(outside.Database, requested, power);
        if (minimum < 0 || needed < 0) {
            return false;
        }
        outsideKits = needed;
    }

    std::int32_t capacity = 0;
    if (!insideOnly) {
        // When the power minimum exceeds the kits the runtime needs, the outside count is raised
        // to cover it. Example: minimum 20 with 10 inside and 6 outside makes 10 outside kits.
        runtime.IsMinimumKB = minimum >= inside.Quantity + outsideKits;
        if (runtime.IsMinimumKB) {
            outsideKits = static_cast<std::int64_t>(minimum) - inside.Quantity;
        }
        // Outside kits need cabinets that hold kits. Fewer cabinets than the largest model needs for them
        // cannot come out of the mixes, so an impossible count fails here without trying every mix.
        std::int32_t largest = 0;
        for (const TBatteryCabinetParent& model : cabinets.Parents) {
            // A model without slots fails here, although DistributeBatteryCabinets would simply
            // drop it.
            if (model.KB_MaxNumber <= 0) {
                return false;
            }
            largest = std::max(largest, model.KB_MaxNumber);
        }
        if (largest == 0 ||
            CeilingOfSingle(static_cast<double>(outsideKits) / largest) > cabinet.MaxBatteryCabinet) {
            return false;
        }
        DistributeBatteryCabinets(ups, ToInteger(outsideKits), data);
        // The distributed count can still exceed the maximum, because a cheaper mix may use more,
        // smaller cabinets. A requested structure of 0 accepts either structure.
        if (cabinets.TotalQuantity > cabinet.MaxBatteryCabinet ||
            (parameters.BatteryCabinetStructure.Value != 0 &&
             parameters.BatteryCabinetStructure.Value != cabinets.Structure)) {
            return false;
        }
        std::int32_t lastMinimum = 0;
        const TBatteryCabinetParent* last = LastModelWithQuantity(cabinets.Parents);
        if (last != nullptr) {
            lastMinimum = last->KB_MinNumber;
            capacity = last->KB_MaxNumber;
        }
        // Kits left for the last cabinet once the cabinets before it are full. Example: two
        // cabinets of 6 and one of 4 with 15 kits leave 15 - 12 = 3 in the last. With one cabinet
        // it holds them all.
        const std::int64_t inLast = cabinets.TotalQuantity > 1
                                        ? outsideKits - KitsBeforeLastCabinet(cabinets.Parents, last)
                                        : outsideKits;
        // Structure 1 records how many kits the last cabinet holds; below its minimum the kit
        // count is raised to that minimum. Example: 1 kit in a cabinet with minimum 2 records 2
        // and adds 1 outside kit.
        if (cabinets.Structure == 1) {
            cabinets.KB_InLastCabinet = ToInteger(std::max<std::int64_t>(inLast, lastMinimum));
            if (inLast < lastMinimum) {
                outsideKits += lastMinimum - inLast;
            }
        } else {
            // Conventional cabinets are wired for a fixed set of kits and are not filled up later, so
            // KB_InLastCabinet stays 0. The last one holds at least its minimum, and never fewer kits than
            // the runtime still needs from it.
            cabinets.KB_InLastCabinet = ToInteger(inLast);
            if (inLast > 0) {
                // Example: 1 kit in a last cabinet with minimum 3 adds 2 outside kits.
                outsideKits += std::max<std::int64_t>(lastMinimum - inLast, 0);
                cabinets.KB_InLastCabinet = 0;
            }
        }
        outside.Quantity = ToInteger(outsideKits);
    }

    if (parameters.Scalability.Runtime.Value) {
        // Runtime scalability needs room for at least one more kit: a free inside slot, another
        // cabinet within the maximum, or, for structure 1, a free slot in the last cabinet.
        // capacity stays 0 on the inside-only path, so that last test cannot pass there.
        const bool roomInside = IsValidId(inside.ID) && inside.Quantity < cabinet.KB_MaxNumber;
        const bool roomOutside = HasBatteryCabinetModel(cabinets) &&
                                 (cabinets.TotalQuantity < cabinet.MaxBatteryCabinet ||
                                  (cabinets.Structure == 1 && cabinets.KB_InLastCabinet < capacity));
        if (!roomInside && !roomOutside) {
            return false;
        }
    }

    if (!insideOnly && HasBatteryCabinetModel(cabinets) && IsValidId(ups.Splitters.ID) &&
        cabinets.TotalQuantity > 0) {
        // One splitter per battery cabinet plus the fixed Rules count.
        ups.Splitters.Quantity = cabinets.TotalQuantity + ups.Splitters.Rules;
    }

    // Covers are counted for empty module slots and empty inside kit slots.
    if (!CountCovers(cabinet.PM_MaxNumber, cabinet.PM_Installed, cabinet.PM_Covers) ||
        !CountCovers(cabinet.KB_MaxNumber, inside.Quantity, cabinet.KB_Covers)) {
        return false;
    }
    if (cabinets.TotalQuantity > 0) {
        std::int64_t slots = 0;
        // Slots across all cabinets. Example: 2 cabinets of 6 and 1 of 4 give 16 slots, so 15 kits
        // leave one slot for covers.
        for (const TBatteryCabinetParent& model : cabinets.Parents) {
            slots += static_cast<std::int64_t>(model.KB_MaxNumber) * model.Quantity;
        }
        if (!CountCovers(ToInteger(slots), outside.Quantity, cabinets.Covers)) {
            return false;
        }
    }

    // The price comes last because it depends on every quantity set above.
    ups.RefPrice = ConfigurationPrice(ups);
    return true;
}

// Uses one discharge table when only one kit kind is present or both kinds share an ID, adding the
// counts in the latter case; truncation applies there. Two different kinds present go through
// MixedKitsRuntime instead.
void RuntimeOfKits(const TUps& ups, std::int32_t requested, float batteryPower, bool clamp,
                   std::int32_t& maxManaged, std::int32_t& runtime) {
    const TBatteryKit& inside = ups.InverterCabinet.BatteryKits;
    const TBatteryKit& outside = ups.BatteryCabinets.BatteryKits;
    if (inside.ID == outside.ID) {
        RuntimeFromTable(requested, outside.Database, clamp, maxManaged, runtime, true,
                         static_cast<float>(inside.Quantity + outside.Quantity), batteryPower);
    } else if (!IsValidId(inside.ID)) {
        RuntimeFromTable(requested, outside.Database, clamp, maxManaged, runtime, true,
                         static_cast<float>(outside.Quantity), batteryPower);
    } else if (!IsValidId(outside.ID) || outside.Quantity <= 0) {
        RuntimeFromTable(requested, inside.Database, clamp, maxManaged, runtime, true,
                         static_cast<float>(inside.Quantity), batteryPower);
    } else {
        // Two kinds of kit: the equivalent kit count is a fraction, so the runtime is rounded.
        MixedKitsRuntime(ups, outside.Quantity, requested, maxManaged, runtime, false, clamp, batteryPower);
    }
}

// Runtime with the sized kits, clamped to the request, then the figure without one kit. The power
// here is BatteryPower without the end-of-life factor, and RuntimeWithoutOneKit reads the
// IsMinimumKB that SizeBatteries left.
void ComputeRuntime(TUps& ups, const TSearchParameters& parameters) {
    const float power = BatteryPower(ups, parameters);
    TRuntimeData& figures = ups.RuntimeData;
    RuntimeOfKits(ups, figures.CustomRequested, power, true, figures.MaxManaged, figures.WithNeededKB);
    RuntimeWithoutOneKit(ups, figures.CustomRequested, power);
}

void RuntimeFromTable(std::int32_t requested, const TBatteryKitDatabase& kit, bool clamp,
                      std::int32_t& maxManaged, std::int32_t& runtime, bool truncate, float kitCount,
                      float batteryPower) {
    // Both outputs start at -1 so every early return leaves them not computable.
    runtime = -1;
    maxManaged = -1;
    TDatasheetData table;
    if (!ReadDischargeTable(kit.DischargeString, table)) {
        return;
    }
    // Set as soon as the table reads, even when the power or battery count then fails.
    maxManaged = ToInteger(Round(table.back().First));
    // With a round threshold the kits are first padded by it and rounded up to whole batteries.
    // Example: 3 kits of 4 batteries with threshold 0.25 give ceiling(3.25 * 4) = 13 batteries.
    const double batteries =
        kit.RoundThreshold == 0.0f
            ? static_cast<double>(kit.BatteriesPerKb) * kitCount
            : static_cast<double>(
                  CeilingOfSingle((static_cast<double>(kitCount) + kit.RoundThreshold) * kit.BatteriesPerKb));
    // No batteries (or no usable power) leave the runtime not computable rather than dividing by zero.
    if (!IsUsablePower(batteryPower) || !(batteries > 0.0) || !std::isfinite(batteries)) {
        return;
    }
    const float perBattery = AsSingle(batteryPower / batteries);
    // Read the other way round from DischargePower: from the W per battery to minutes.
    const float minutes = InterpolateTable(table, false, perBattery);
    runtime = ToInteger(truncate ? Truncate(minutes) : Round(minutes));
    // With clamp, a valid runtime below the request is reported as the request.
    if (clamp && IsValidId(runtime) && runtime < requested) {
        runtime = requested;
    }
}

// W in the row at exactly 60 minutes, or 0 without such a row. The parse result is ignored and the
// table is not checked the way ReadDischargeTable checks it.
float PowerAt60Minutes(std::string_view dischargeText) {
    TDatasheetData table;
    ParseTable(dischargeText, table);
    for (const TDatasheetPair& row : table) {
        if (row.First == 60.0f) {
            return row.Second;
        }
    }
    return 0.0f;
}

// Turns both kit kinds into equivalent kits of the kind with more Ah, weighting each kind by its W
// at 60 minutes, and reads that kind's table once. Example: 10 inside kits at 300 W and 6 outside
// kits at 200 W, with more Ah outside, give (3000 + 1200) / 200 = 21 kits. outsideKits replaces
// outside.Quantity while inside.Quantity is always used whole.
void MixedKitsRuntime(const TUps& ups, std::int32_t outsideKits, std::int32_t requested,
                      std::int32_t& maxManaged, std::int32_t& runtime, bool truncate, bool clamp,
                      float batteryPower) {
    const TBatteryKit& inside = ups.InverterCabinet.BatteryKits;
    const TBatteryKit& outside = ups.BatteryCabinets.BatteryKits;
    const float insideAt60 = PowerAt60Minutes(inside.Database.DischargeString);
    const float outsideAt60 = PowerAt60Minutes(outside.Database.DischargeString);
    // On equal Ah the outside kind is the reference.
    const bool insideLarger = inside.Database.Batteries_Ah > outside.Database.Batteries_Ah;
    const TBatteryKitDatabase& kit = insideLarger ? inside.Database : outside.Database;
    const float reference = insideLarger ? insideAt60 : outsideAt60;
    // Without a 60-minute row for the larger battery the kits cannot be compared: no kits, not computable.
    float kits = 0.0f;
    if (reference > 0.0f) {
        kits = AsSingle((static_cast<double>(inside.Quantity) * insideAt60 +
                         static_cast<double>(outsideKits) * outsideAt60) /
                        reference);
    }
    RuntimeFromTable(requested, kit, clamp, maxManaged, runtime, truncate, kits, batteryPower);
}

// One kit fewer: an outside kit when there are any, else an inside kit. nullopt when nothing would
// remain.
std::optional<TKitsLeft> KitsWithOneKitLess(const TUps& ups) {
    const TBatteryKit& inside = ups.InverterCabinet.BatteryKits;
    const TBatteryCabinets& cabinets = ups.BatteryCabinets;
    const TBatteryKit& outside = cabinets.BatteryKits;
    TKitsLeft left;
    left.Inside = IsValidId(inside.ID) ? std::max(inside.Quantity, 0) : 0;
    left.Outside = IsValidId(outside.ID) ? std::max(outside.Quantity, 0) : 0;
    if (left.Outside > 0) {
        // The last cabinet holds what the cabinets before it leave over. Below its minimum a cabinet is not
        // sold, so it then goes with its kits (at least one: a last cabinet the others leave empty).
        const TBatteryCabinetParent* last = LastModelWithQuantity(cabinets.Parents);
        std::int64_t inLast = left.Outside;
        std::int64_t minimum = 0;
        if (last != nullptr) {
            inLast = std::clamp<std::int64_t>(left.Outside - KitsBeforeLastCabinet(cabinets.Parents, last), 0,
                                              last->KB_MaxNumber);
            minimum = last->KB_MinNumber;
        }
        // Example with a last-cabinet minimum of 2: holding 3 takes 1 kit, holding 2 takes both,
        // and holding 0 still takes 1.
        left.Outside -= inLast - 1 >= minimum ? 1 : std::max<std::int64_t>(inLast, 1);
    } else if (left.Inside > 0) {
        --left.Inside;
    }
    if (left.Inside + left.Outside <= 0) {
        return std::nullopt;
    }
    return left;
}

// Writes the runtime with one kit fewer into WithoutOneKB, unclamped and truncated; it stays -1 at
// the minimum kit count or when no kit would remain.
void RuntimeWithoutOneKit(TUps& ups, std::int32_t requested, float batteryPower) {
    TRuntimeData& figures = ups.RuntimeData;
    std::int32_t& result = figures.WithoutOneKB;
    result = -1;
    if (figures.IsMinimumKB) {
        return;
    }
    const std::optional<TKitsLeft> left = KitsWithOneKitLess(ups);
    if (!left) {
        return;
    }
    const TBatteryKit& inside = ups.InverterCabinet.BatteryKits;
    const TBatteryKit& outside = ups.BatteryCabinets.BatteryKits;
    std::int32_t unusedMax = 0;
    const auto fromTable = [&](const TBatteryKitDatabase& kit, std::int64_t kits) {
        RuntimeFromTable(requested, kit, false, unusedMax, result, true, static_cast<float>(kits),
                         batteryPower);
    };
    if (left->Outside == 0) {
        fromTable(inside.Database, left->Inside);
    } else if (left->Inside == 0) {
        fromTable(outside.Database, left->Outside);
    } else if (inside.ID == outside.ID) {
        fromTable(outside.Database, left->Inside + left->Outside);
    } else {
        // Only outside kits are reduced when both kinds are present, which matches
        // MixedKitsRuntime using the full inside quantity.
        MixedKitsRuntime(ups, ToInteger(left->Outside), requested, unusedMax, result, true, false,
                         batteryPower);
    }
    // Two kinds of kit may still reach the request without one of them; the next shorter runtime must
    // then lie below it.
    const bool twoKinds = inside.ID != outside.ID && IsValidId(inside.ID) && inside.Quantity > 0 &&
                          IsValidId(outside.ID) && outside.Quantity > 0;
    // Example: a request of 10 minutes that still gives 12 is reported as 9.
    if (twoKinds && IsValidId(result) && result >= requested) {
        result = requested - 1;
    }
}

std::int32_t RechargeTime(const TUps& ups, float extraCurrent) {
    const TInverterCabinet& cabinet = ups.InverterCabinet;
    const TBatteryKit& inside = cabinet.BatteryKits;
    const TBatteryKit& outside = ups.BatteryCabinets.BatteryKits;
    const std::int64_t kits = static_cast<std::int64_t>(inside.Quantity) + outside.Quantity;
    if (kits <= 0) {
        return 0;
    }
    // The current per kit and the hours are intermediate figures: kept in double, a time that lies on an
    // exact half of a minute rounds as the hand calculation does.
    const double current = static_cast<double>(cabinet.PM_Installed) * cabinet.PowerModules.CB_Current +
                           static_cast<double>(extraCurrent);
    double perKit = current / static_cast<double>(kits);
    const float insideAh = CountedAh(inside);
    const float outsideAh = CountedAh(outside);
    // A missing kind reads 0 Ah and must not become the smaller one, or the C4 cap would cut the
    // current to zero.
    const float smallerAh = insideAh == 0.0f    ? outsideAh
                            : outsideAh == 0.0f ? insideAh
                                                : std::min(insideAh, outsideAh);
    const float largerAh = std::max(insideAh, outsideAh);
    if (cabinet.PowerModules.CB_LimitedToC4) {
        perKit = std::min(perKit, static_cast<double>(smallerAh) / 4.0);
    }
    // No current or no capacity: there is no recharge time to tell.
    if (!(perKit > 0.0) || !(largerAh > 0.0f) || !std::isfinite(perKit)) {
        return 0;
    }
    const double hours = static_cast<double>(largerAh) / perKit;
    return ToInteger(Round((hours + hours * 0.1) * 60.0));
}

float ExtraChargerCurrent(const TUps& ups) {
    double current = 0.0;
    for (const TExtraBatteryCharger* charger :
         {&ups.InverterCabinet.ExtraChargers, &ups.BatteryCabinets.ExtraChargers}) {
        if (IsValidId(charger->ID) && charger->Quantity > 0) {
            current += static_cast<double>(charger->Quantity) * charger->NominalCurrent;
        }
    }
    return AsSingle(current);
}

// Zero without a charger kind or charger slots in the inverter cabinet. Example for technology 5
// without power scalability: 6 slots and 4 modules leave 2.
std::int32_t MaxExtraChargersInCabinet(const TUps& ups, const TSearchParameters& parameters) {
    const TInverterCabinet& cabinet = ups.InverterCabinet;
    if (!IsValidId(cabinet.ExtraChargers.ID) || cabinet.ExtraCB_MaxNumber <= 0) {
        return 0;
    }
    if (cabinet.Technology_ID == 5) {
        // Modules and chargers share the slots; power scalability keeps the free ones for modules.
        return parameters.Scalability.Power.Value
                   ? 0
                   : std::max(cabinet.ExtraCB_MaxNumber - cabinet.PM_Installed, 0);
    }
    return cabinet.ExtraCB_MaxNumber;
}

namespace {

// Where extra chargers would go: inside the cabinet when it has room, else in the battery cabinets, with
// the current of that kind of charger. A kind without a positive current has no places.
struct TChargerPlaces {
    std::int64_t Count = 0;
    float Current = 0.0f;
};

TChargerPlaces ExtraChargerPlaces(const TUps& ups, const TSearchParameters& parameters) {
    // Places inside the inverter cabinet come first; only when there are none do the battery
    // cabinets count, as quantity times charger slots per model. Example: 2 cabinets with 2 slots
    // each give 4.
    TChargerPlaces places{MaxExtraChargersInCabinet(ups, parameters), 0.0f};
    if (places.Count >= 1) {
        places.Current = ups.InverterCabinet.ExtraChargers.NominalCurrent;
    } else {
        places.Count = 0;
        for (const TBatteryCabinetParent& model : ups.BatteryCabinets.Parents) {
            places.Count += static_cast<std::int64_t>(model.Quantity) * model.ExtraCB_MaxNumber;
        }
        places.Current = ups.BatteryCabinets.ExtraChargers.NominalCurrent;
    }
    if (!(places.Current > 0.0f)) {
        places.Count = 0;
    }
    return places;
}

} // namespace

// Lists every charger count from 0 upward with its formatted recharge time, as long as the module
// current plus the extra current stays within a quarter of the kit Ah, and returns the largest
// count listed. Example: 108 Ah allows 27 A; with 20 A of modules and 3 A per charger, counts 0 to
// 2 pass and 3 would reach 29 A, so the result is 2. When the modules alone exceed the limit the
// list is empty and the result is 0.
std::int32_t AllowedExtraChargers(const TUps& ups, const TSearchParameters& parameters,
                                  const TLanguages& languages, const TFormatSettings& settings,
                                  TBatteryChargersAllowed& list) {
    list.clear();
    const TInverterCabinet& cabinet = ups.InverterCabinet;
    const auto [count, current] = ExtraChargerPlaces(ups, parameters);
    const double quarterCapacity = static_cast<double>(TotalKitCapacity(ups)) / 4.0;
    const double ownCurrent = static_cast<double>(cabinet.PM_Installed) * cabinet.PowerModules.CB_Current;
    for (std::int64_t chargers = 0; chargers <= count; ++chargers) {
        const double extra = static_cast<double>(chargers) * current;
        // The charging current only grows with the count: once it is too much, every larger count is too.
        if (quarterCapacity < ownCurrent + extra) {
            break;
        }
        list.push_back({ToInteger(chargers),
                        FormatDuration(RechargeTime(ups, AsSingle(extra)), true, languages, settings)});
    }
    return list.empty() ? 0 : static_cast<std::int32_t>(list.size() - 1);
}

TExtraChargersOffer ExtraChargersOffer(const TUps& ups, const TSearchParameters& parameters,
                                       const TLanguages& languages, const TFormatSettings& settings) {
    // There is room when the inverter cabinet has charger places, or when the battery cabinets
    // have a charger kind and at least one cabinet.
    const bool room =
        MaxExtraChargersInCabinet(ups, parameters) > 0 ||
        (IsValidId(ups.BatteryCabinets.ExtraChargers.ID) && ups.BatteryCabinets.TotalQuantity > 0);
    if (!room) {
        return TExtraChargersOffer::ecNoRoom;
    }
    TBatteryChargersAllowed allowed;
    // A result above 0 means at least one extra charger passed.
    if (AllowedExtraChargers(ups, parameters, languages, settings, allowed) > 0) {
        return TExtraChargersOffer::ecOffered;
    }
    // Room, but not a single charger passes: either no charger kind has a current (no room for one in
    // practice) or the batteries are too small for one more.
    return ExtraChargerPlaces(ups, parameters).Count > 0 ? TExtraChargersOffer::ecBatteriesTooSmall
                                                         : TExtraChargersOffer::ecNoRoom;
}

const char* ExtraChargersOfferReasonId(TExtraChargersOffer offer) {
    // Text identifiers for the two refusal reasons; ecOffered has no reason.
    switch (offer) {
    case TExtraChargersOffer::ecNoRoom:
        return "IDS_CHARGERS_03";
    case TExtraChargersOffer::ecBatteriesTooSmall:
        return "IDS_CHARGERS_04";
    case TExtraChargersOffer::ecOffered:
        break;
    }
    return "";
}

// The count goes to the battery cabinets when their charger kind is valid, else into the inverter
// cabinet. The result tells which was used: true for the battery cabinets. A count of zero or less
// clears both quantities.
bool SetExtraChargers(TUps& ups, std::int32_t count) {
    TExtraBatteryCharger& insideChargers = ups.InverterCabinet.ExtraChargers;
    TExtraBatteryCharger& outsideChargers = ups.BatteryCabinets.ExtraChargers;
    if (count <= 0) {
        insideChargers.Quantity = 0;
        outsideChargers.Quantity = 0;
        return false;
    }
    if (IsValidId(outsideChargers.ID)) {
        outsideChargers.Quantity = count;
        return true;
    }
    insideChargers.Quantity = count;
    return false;
}

// Re-sizes from scratch: a copy with every quantity, cover, splitter, cabinet and runtime figure
// reset is rebuilt from the first battery cabinet option and sized, and it replaces ups only when
// sizing succeeds. With onlyIfNotMinimum, a configuration already at the power minimum is left
// alone.
bool ResizeBatteries(TUps& ups, const TSearchParameters& parameters, bool onlyIfNotMinimum,
                     IProductData& data) {
    if (onlyIfNotMinimum && ups.RuntimeData.IsMinimumKB) {
        return false;
    }
    TUps copy = ups;
    copy.ModelName.clear();
    copy.Standard = TStandardUps();
    TInverterCabinet& cabinet = copy.InverterCabinet;
    TBatteryCabinets& cabinets = copy.BatteryCabinets;
    cabinet.ExtraChargers.Quantity = 0;
    cabinets.ExtraChargers.Quantity = 0;
    cabinet.BatteryKits.Quantity = 0;
    cabinets.BatteryKits.Quantity = 0;
    cabinet.PM_Covers.Quantity = 0;
    cabinet.KB_Covers.Quantity = 0;
    cabinets.Covers.Quantity = 0;
    copy.Splitters.Quantity = 0;
    cabinets.TotalQuantity = 0;
    cabinets.KB_InLastCabinet = 0;
    cabinets.Parents.clear();
    TRuntimeData& figures = copy.RuntimeData;
    figures.WithNeededKB = 0;
    figures.MaxManaged = 0;
    figures.WithoutOneKB = 0;
    // IsMinimumKB starts true; SizeBatteries sets it on every path that succeeds.
    figures.IsMinimumKB = true;
    figures.RechargeTime = 0;

    TBatteryCabinetsArray options;
    if (!ParseBatteryCabinetOptions(cabinets.IdList, options)) {
        return false;
    }
    // Only the first option's models are reloaded; with no option, Parents stays empty and any
    // need for outside kits makes SizeBatteries fail.
    if (!options.empty()) {
        for (TBatteryCabinetParent model : options[0].Parents) {
            // A model the data does not know keeps only its identifier, as when the option was built.
            data.GetParentBatteryCabinetDataForCandidates(model);
            cabinets.Parents.push_back(model);
        }
    }
    if (!SizeBatteries(copy, parameters, data)) {
        return false;
    }
    // The copy is committed only here, so a failed sizing leaves ups untouched.
    ups = std::move(copy);
    return true;
}

} // namespace kvx
