#pragma once
// The figures of a configuration's summary in the results browser that do not depend on widgets.

#include "DisplayRecords.h"
#include "base/Currency.h"

namespace kvx {

// Quantity × unit price summed over the lines, rounded to the currency's precision after each addition.
Currency ComponentsTotal(const TComponentsDataList& list);

// The height of a summary's components list: each row as high as the list's small images plus 2, and 4
// for the list's border.
int SummaryListHeight(int rows, int imageHeight);

} // namespace kvx
