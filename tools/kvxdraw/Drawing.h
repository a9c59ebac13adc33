#pragma once

#include "PictureList.h"

#include <QImage>

namespace kvxdraw {

// The picture of one list entry, exactly entry.width x entry.height.
QImage DrawPicture(const PictureEntry& entry);

} // namespace kvxdraw
