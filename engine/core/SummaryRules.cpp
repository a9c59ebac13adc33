/*
 * Computes a summary's price total and components-list height using plain arithmetic, with no
 * widget state involved.
 */
#include "SummaryRules.h"

namespace kvx {

Currency ComponentsTotal(const TComponentsDataList& list) {
    Currency total;
    for (const TComponentsData& line : list)
        total += line.Price * line.Quantity;
    return total;
}

int SummaryListHeight(int rows, int imageHeight) {
    return rows * imageHeight + rows * 2 + 4;
}

} // namespace kvx
