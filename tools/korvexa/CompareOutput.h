#pragma once
// The comparison of a search's configurations on the command line: written as a text table, CSV or JSON,
// and saved as the comparison dialog saves it.

#include "Output.h"
#include "base/GlobalSetupData.h"
#include "core/Comparison.h"
#include "report/ComparisonExport.h"

#include <QString>

#include <ostream>

namespace kvx {

// The table as text (captions, then one column per configuration; rows that differ marked "*" and a mark
// in parentheses after a marked value), CSV (the lines the saved file holds) or JSON.
void WriteComparison(std::ostream& out, TOutputFormat format, const TComparison& table);

// Saves the table as the file's extension asks, on the paper of the report template in `root`'s
// Reports folder (A4 when it cannot be read).
TSaveOutcome SaveComparisonFile(const TComparison& table, TComparisonFormat format, const QString& fileName,
                                const TGlobalSetupData& setup);

} // namespace kvx
