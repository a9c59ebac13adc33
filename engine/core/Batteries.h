#pragma once
// Batteries and runtime of a configuration: how many kits it needs inside the inverter cabinet and in
// battery cabinets for the requested runtime, which cabinet models hold the outside kits most cheaply,
// the splitters and covers that follow, and the runtime, recharge and extra-charger figures shown to the
// user.
//
// Bad product data never stops a search: a configuration whose data the arithmetic cannot trust (no
// positive power threshold, capacity, batteries per kit or cabinet size, an efficiency or discharge table
// that does not fit the load) is reported as "cannot be given batteries" and the search drops it. The
// runtime markers -1 (the load exceeds the discharge table) and -2 (longer than the table) are results,
// not failures.

#include "DisplayRecords.h"
#include "SearchParameters.h"
#include "Ups.h"
#include "base/FormatSettings.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace kvx {

class IProductData;
class TLanguages;

// What BatteryPower gives when the efficiency table has no positive efficiency for the load.
inline constexpr float kNoBatteryPower = -1.0f;

// Batteries are replaced at 80 % of their capacity; to give the same runtime then, every battery must
// deliver 1 / 0.8 = 1.25 times the power (the ageing factor of the usual battery sizing practice).
inline constexpr float kEndOfLifeCapacity = 0.8f;
inline constexpr float kAgeingFactor = 1.25f;

// More kits than this in one configuration only come from broken data.
inline constexpr std::int32_t kMaxKitCount = 100000;

// The load decides the table only when the cabinet asks for it; otherwise the high-load table is used.
TDischargeDiagramType ChooseDischargeDiagram(const TUps& ups, const TSearchParameters& parameters);

// The requested power of one cabinet in percent of its installed module power (0 without modules).
float UsagePercent(const TUps& ups, const TSearchParameters& parameters);

// W the batteries of one inverter cabinet deliver at the runtime's share of the requested power: the
// load divided by the modules' efficiency at that load, or kNoBatteryPower.
float BatteryPower(const TUps& ups, const TSearchParameters& parameters);

// The W one cabinet's requested share of the runtime load amounts to (before the modules' losses).
float RequestedLoadPerCabinet(const TUps& ups, const TSearchParameters& parameters);

// The modules' efficiency (a fraction) at `loadPercent` of one cabinet's module power; 0 without a
// diagram, -1 or -2 when the diagram does not reach the load.
float ModuleEfficiencyAt(const TUps& ups, float loadPercent);

// W the batteries of one inverter cabinet deliver while it carries `load` W: the load divided by the
// modules' efficiency at it (read at no more than full load), or kNoBatteryPower.
float BatteryPowerAtLoad(const TUps& ups, float load);

// The fewest kits whose parallel strings carry the installed VA (KB_PowerThreshold VA per 9 Ah), but at
// least KB_Installed. -1 when the threshold or the capacity is not positive, or the count would be absurd.
std::int32_t MinimumKitsForPower(const TUps& ups, float batteryAh);

// Kits of this kind needed to deliver `batteryPower` W for `runtime` minutes (at least 1). -1 when the
// runtime lies outside the discharge table or the kit data cannot be used.
std::int32_t KitsForRuntime(const TBatteryKitDatabase& kit, std::int32_t runtime, float batteryPower);

// Outside kits needed when the inside kits (at their Quantity) are of another kind: the power the inside
// kits leave over, carried by the outside kind. -1 when either table does not reach `runtime`.
std::int32_t CabinetKitsWhenInternalFull(const TBatteryKit& inside, const TBatteryKitDatabase& outside,
                                         std::int32_t runtime, float batteryPower);

// Whether the kits are sized for the end of battery life: chosen, and batteries the search sizes for a
// runtime (customer batteries are not).
bool SizesForEndOfLife(const TSearchParameters& parameters);

// The power a new set of batteries would carry to last as long as an aged one carrying `batteryPower`:
// kAgeingFactor times it. kNoBatteryPower stays what it is.
float EndOfLifeBatteryPower(float batteryPower);

// Gives the configuration its kits, battery cabinets, splitters, covers and reference price for
// RuntimeData.CustomRequested. False when it cannot be given batteries (the caller drops it).
bool SizeBatteries(TUps& ups, const TSearchParameters& parameters, IProductData& data);

// The cheapest mix of the configuration's battery-cabinet models that holds `outsideKits` kits: Parents
// become the models used, largest first, with their quantities. Models without kit slots are ignored.
void DistributeBatteryCabinets(TUps& ups, std::int32_t outsideKits, IProductData& data);

// Cover kits for the free slots: ceiling((slots − used) / ItemPerKit), 0 without a valid cover or free
// slot. False (quantity 0) when free slots need a cover that covers no slot.
bool CountCovers(std::int32_t slots, std::int32_t used, TCovers& covers);

// Runtime of the kits the configuration has while its batteries deliver `batteryPower` W: one kind of
// kit read from its table and truncated, two kinds as their equivalent count and rounded. With `clamp` a
// real runtime below `requested` reads as `requested`.
void RuntimeOfKits(const TUps& ups, std::int32_t requested, float batteryPower, bool clamp,
                   std::int32_t& maxManaged, std::int32_t& runtime);

// Fills RuntimeData.WithNeededKB, MaxManaged and WithoutOneKB for the kits the configuration has.
void ComputeRuntime(TUps& ups, const TSearchParameters& parameters);

// Runtime of `kitCount` kits of one kind: runtime := -1 and maxManaged := -1 unless the discharge table is
// usable; maxManaged is the table's longest time; runtime is the table's time at the W per battery
// (truncated or rounded), raised to `requested` when `clamp` and it is a real figure.
void RuntimeFromTable(std::int32_t requested, const TBatteryKitDatabase& kit, bool clamp,
                      std::int32_t& maxManaged, std::int32_t& runtime, bool truncate, float kitCount,
                      float batteryPower);

// The W per battery of the row at exactly 60 minutes; 0 without one.
float PowerAt60Minutes(std::string_view dischargeText);

// Runtime of the inside kits together with `outsideKits` kits of another kind, both expressed in kits of
// the larger battery by their W at 60 minutes.
void MixedKitsRuntime(const TUps& ups, std::int32_t outsideKits, std::int32_t requested,
                      std::int32_t& maxManaged, std::int32_t& runtime, bool truncate, bool clamp,
                      float batteryPower);

// The kits a configuration keeps when it has one kit less.
struct TKitsLeft {
    std::int64_t Inside = 0;
    std::int64_t Outside = 0;
};

// One kit goes from the last battery cabinet while that cabinet keeps at least its minimum of kits; a
// cabinet that would fall below its minimum goes with all its kits. Without battery-cabinet kits an inside
// kit goes. std::nullopt when no kit would be left.
std::optional<TKitsLeft> KitsWithOneKitLess(const TUps& ups);

// RuntimeData.WithoutOneKB: the runtime of the kits KitsWithOneKitLess leaves, truncated and never
// clamped; -1 when the kit count is a minimum or no kit would be left.
void RuntimeWithoutOneKit(TUps& ups, std::int32_t requested, float batteryPower);

// Minutes to recharge every kit with the modules' chargers plus `extraCurrent` A, with a tenth added.
// 0 when there is no kit or no charging current.
std::int32_t RechargeTime(const TUps& ups, float extraCurrent);

// A of the extra chargers fitted, inside and in the battery cabinets.
float ExtraChargerCurrent(const TUps& ups);

// Extra chargers the inverter cabinet itself can take (never below 0). Modular cabinets (technology 5)
// share the slots with modules, and keep them for modules when power scalability is wanted.
std::int32_t MaxExtraChargersInCabinet(const TUps& ups, const TSearchParameters& parameters);

// The extra-charger counts the batteries can take (charging current up to a quarter of the kit capacity),
// each with its recharge time; inside the cabinet when it has room, else in the battery cabinets. A
// charger kind without a positive current offers only the count 0. Returns the index of the last entry
// (0 when none).
std::int32_t AllowedExtraChargers(const TUps& ups, const TSearchParameters& parameters,
                                  const TLanguages& languages, const TFormatSettings& settings,
                                  TBatteryChargersAllowed& list);

// Whether the chargers dialog has a choice to offer, and if not, why: the cabinets have no place or no
// kind of extra charger, or the batteries cannot take the current of even one more.
enum class TExtraChargersOffer { ecOffered, ecNoRoom, ecBatteriesTooSmall };
TExtraChargersOffer ExtraChargersOffer(const TUps& ups, const TSearchParameters& parameters,
                                       const TLanguages& languages, const TFormatSettings& settings);
// The text that says why no choice is offered; empty when one is. Identifiers of the language file.
const char* ExtraChargersOfferReasonId(TExtraChargersOffer offer);

// Puts `count` extra chargers into the battery cabinets when they have a charger kind (true), else into
// the inverter cabinet (false); a count of 0 or less removes both.
bool SetExtraChargers(TUps& ups, std::int32_t count);

// Sizes the batteries again from scratch for RuntimeData.CustomRequested, the battery-cabinet models read
// again from IdList. On success the result replaces `ups` (true); otherwise `ups` is unchanged. With
// `onlyIfNotMinimum` a configuration already at its minimum of kits is left alone (false).
bool ResizeBatteries(TUps& ups, const TSearchParameters& parameters, bool onlyIfNotMinimum,
                     IProductData& data);

} // namespace kvx
