#include "RowLimits.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace kvx {

namespace {

// Lists as text: identifiers (KB_ID is an integer in the tables of ready-made models, a list of one) and
// accessories with their quantities.
constexpr const char* kListColumns[] = {"KB_ID", "BatteryCabinet_ID", "HardwareAccessories",
                                        "ManagementAccessories", "ServiceAccessories"};

} // namespace

bool RowWithinLimits(const TRecord& row) {
    for (const TRowCountBound& bound : kRowCountBounds) {
        // NULL reads as 0; a value that is no number (NaN) fails the comparison.
        if (row.HasField(bound.Column) && !(std::fabs(row.Double(bound.Column)) <= bound.Most)) {
            return false;
        }
    }
    for (const char* column : kListColumns) {
        if (!row.HasField(column)) {
            continue;
        }
        const std::string text = row.Text(column);
        const auto separators = static_cast<std::size_t>(
            std::count_if(text.begin(), text.end(), [](char c) { return c == '|' || c == ';'; }));
        if (separators + 1 > kMaxRowListNumbers) {
            return false;
        }
    }
    return true;
}

} // namespace kvx
