#pragma once

#include "PictureList.h"

#include <QImage>

namespace kvxdraw {

// How many pixels a picture of that kind has per pixel of its listed size. The logos are drawn at twice
// the density (and their files say 192 dpi), so that the launcher shows them at the listed size and sharp
// on screens of twice the density; the others are shown at their pixel size or scaled by the program.
int PictureDensity(PictureKind kind);

// The picture of one list entry, exactly entry.width x entry.height times its density.
QImage DrawPicture(const PictureEntry& entry);

} // namespace kvxdraw
