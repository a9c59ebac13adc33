/*
 * Computes one configuration's reference price. It sums the inverter cabinet's kits, installed
 * modules, cabinet and covers, adds outside battery items only when battery cabinets exist, then
 * multiplies by the parallel cabinet count. Each addition is stored as a Single, so rounding
 * follows single-precision accumulation step by step.
 */
#include "ConfigurationPrice.h"

#include "Arithmetic.h"
#include "base/ItemIds.h"

namespace kvx {
namespace {

// An item counts only with a valid identifier and a positive quantity.
double ItemPrice(std::int32_t id, std::int32_t quantity, float price) {
    // An invalid identifier or a zero or negative quantity adds nothing, never a negative amount.
    return IsValidId(id) && quantity > 0 ? static_cast<double>(quantity) * price : 0.0;
}

void Add(float& total, double amount) {
    total = AsSingle(total + amount);
}

} // namespace

float KitPrice(const TBatteryKit& kit) {
    if (!IsValidId(kit.ID) || kit.Quantity <= 0) {
        return 0.0f;
    }
    return AsSingle(static_cast<double>(kit.Quantity) * kit.Database.MultiplierToKb * kit.RefPrice);
}

float ConfigurationPrice(const TUps& ups) {
    const TInverterCabinet& cabinet = ups.InverterCabinet;
    float price = KitPrice(cabinet.BatteryKits);
    Add(price, static_cast<double>(cabinet.PM_Installed) * cabinet.PowerModules.RefPrice);
    Add(price, cabinet.RefPrice);
    Add(price, ItemPrice(cabinet.PM_Covers.ID, cabinet.PM_Covers.Quantity, cabinet.PM_Covers.RefPrice));
    Add(price, ItemPrice(cabinet.KB_Covers.ID, cabinet.KB_Covers.Quantity, cabinet.KB_Covers.RefPrice));

    const TBatteryCabinets& outside = ups.BatteryCabinets;
    // Outside kits, cabinet models, covers and splitters are ignored while TotalQuantity is zero,
    // whatever their fields hold.
    if (outside.TotalQuantity > 0) {
        Add(price, KitPrice(outside.BatteryKits));
        for (const TBatteryCabinetParent& model : outside.Parents) {
            Add(price, ItemPrice(model.ID, model.Quantity, model.RefPrice));
        }
        Add(price, ItemPrice(outside.Covers.ID, outside.Covers.Quantity, outside.Covers.RefPrice));
        Add(price, ItemPrice(ups.Splitters.ID, ups.Splitters.Quantity, ups.Splitters.RefPrice));
    }
    // Parallel cabinets repeat the whole per-cabinet sum; for example, 1000 with Quantity 2 gives
    // 2000, and Quantity 0 gives 0.
    return AsSingle(static_cast<double>(cabinet.Quantity) * price);
}

} // namespace kvx
