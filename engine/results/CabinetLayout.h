#pragma once
// The cabinet layout picture of a configuration: its inverter cabinet and one picture per kind of battery
// cabinet, side by side or stacked, each with a caption saying how many of them there are. The geometry
// works on entries that already carry their pictures, so it can be checked without a database.

#include "core/ProductData.h"
#include "core/SearchParameters.h"
#include "core/Ups.h"
#include "lang/Languages.h"

#include <QImage>
#include <QRect>
#include <QString>

#include <cstdint>
#include <vector>

namespace kvx {

struct TCoordinates {
    std::int32_t X = 0;
    std::int32_t Y = 0;
};

struct TCabinetImage {
    QImage Bitmap;
    TCoordinates Coordinates; // top-left corner in the layout picture
};

struct TCabinetText {
    QString Text;
    TCoordinates Coordinates; // left edge and top of the box the caption is centred in
};

struct TCabinetLayout {
    TCabinetImage Image;
    std::int32_t ImageWidth = 0;
    std::int32_t ImageHeight = 0;
    TCabinetText Description;
};

// The entries of a configuration's layout: its inverter cabinet first, then one per battery-cabinet kind.
std::vector<TCabinetLayout> GatherCabinetLayout(IProductData& data, const TSearchParameters& parameters,
                                                const TLanguages& languages, const TUps& ups);

struct TComposedLayout {
    QImage LayoutImage;                  // 710 x 432, white, captions drawn
    QRect ExportImageCoordinates;        // the drawn part
    QImage Thumbnail;                    // the drawn part before the captions were drawn
    std::vector<TCabinetLayout> Entries; // with their final positions and captions (empty caption = none)
};

TComposedLayout ComposeCabinetLayout(std::vector<TCabinetLayout> entries, std::int32_t inverterQuantity);

// The drawn part, with captions.
QImage CopyLayoutImageToBitmap(const TComposedLayout& layout);

} // namespace kvx
