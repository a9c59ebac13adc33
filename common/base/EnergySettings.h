#pragma once
// What running a UPS costs rests on two figures of the user's own grid. They are the user's settings
// ([Energy] in Mirelta.ini), so every figure built on them must say which values it used.

namespace kvx {

struct TEnergySettings {
    double PricePerKWh = 0.25; // in the catalogue's currency
    double CO2PerKWh = 0.4;    // kg of CO2 per kWh drawn from the grid
    bool operator==(const TEnergySettings&) const = default;
};

} // namespace kvx
