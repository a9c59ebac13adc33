/*
 * Loads a cabinet's slice picture from the product database and decodes it as JPEG.
 */
#include "CabinetPicture.h"

#include "base/ItemIds.h"

#include <vector>

namespace kvx {

QImage CabinetPicture(IProductData& data, const TSearchParameters& parameters, const char* table,
                      std::int32_t id) {
    if (!IsValidId(id)) {
        return {};
    }
    // A cabinet type value of 2 reads the rack field; any other value reads the tower field.
    const char* field =
        parameters.InverterCabinetType.Value == 2 ? "SliceImageRack_ID" : "SliceImageTower_ID";
    std::vector<std::uint8_t> bytes;
    if (!data.GetImageAsStream(table, field, id, true, bytes) || bytes.empty()) {
        return {};
    }
    QImage picture;
    // A failed decode leaves the image null, the same as no picture.
    picture.loadFromData(bytes.data(), static_cast<int>(bytes.size()), "JPEG");
    return picture;
}

} // namespace kvx
