#pragma once
// The slice picture of a cabinet as the search's cabinet form shows it (rack or tower), from the product
// database.

#include "core/ProductData.h"
#include "core/SearchParameters.h"

#include <QImage>

#include <cstdint>

namespace kvx {

inline constexpr char kInverterCabinetsTable[] = "InverterCabinets";
inline constexpr char kBatteryCabinetsTable[] = "BatteryCabinets";

// The picture of cabinet `id` of `table`; a null image when the identifier is not valid or the database
// has no readable picture for it.
QImage CabinetPicture(IProductData& data, const TSearchParameters& parameters, const char* table,
                      std::int32_t id);

} // namespace kvx
