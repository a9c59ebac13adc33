#pragma once
// Efficiency and discharge tables as the product data stores them: "x;y|x;y|...".

#include "DisplayRecords.h"

#include <string_view>

namespace kvx {

// Rows at "|", the two numbers of a row at ";", every piece trimmed; an empty piece at the very end is
// ignored. A number may use "," as decimal separator and is taken to four decimals; a piece that is not
// a number (or is missing) reads as -1. True when at least one row was read.
bool ParseTable(std::string_view text, TDatasheetData& pairs);

// Linear interpolation keyed on the first column (ByFirstColumn) or the second. An exact key gives its
// row's value; below the first row -1, beyond the last -2 (and -2 for an empty table). Rows are taken in
// order: the first column rising, the second falling.
float InterpolateTable(const TDatasheetData& pairs, bool byFirstColumn, float x);

} // namespace kvx
