#pragma once
// The reference price of a configuration: what ranks configurations against each other. Extra chargers
// and accessories are chosen later by the user and so stay out of it.

#include "Ups.h"

namespace kvx {

// Quantity × MultiplierToKb × RefPrice for a valid kit with a quantity, else 0.
float KitPrice(const TBatteryKit& kit);

// One inverter cabinet with its modules, inside kits and covers, plus (when it has battery cabinets) the
// outside kits, the cabinets, their covers and the splitters; times the parallel cabinets. Summed as a
// Single, each addition stored as such.
float ConfigurationPrice(const TUps& ups);

} // namespace kvx
