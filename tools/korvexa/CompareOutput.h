#pragma once
// The comparison of a search's configurations on the command line: written as a text table, CSV or JSON,
// and saved as the comparison dialog saves it.

#include "Output.h"
#include "base/GlobalSetupData.h"
#include "core/Comparison.h"
#include "report/ComparisonExport.h"

#include <QString>

#include <ostream>
#include <vector>

namespace kvx {

// The table as text (captions, then one column per configuration; rows that differ marked "*" and a mark
// in parentheses after a marked value), CSV (the lines the saved file holds) or JSON.
void WriteComparison(std::ostream& out, TOutputFormat format, const TComparison& table);

// Saves the table as the file's extension asks, on the paper of the installation's report template (A4
// when it cannot be read), each column headed on paper by its configuration's cabinet layout.
TSaveOutcome SaveComparisonFile(const TComparison& table, const std::vector<TUps>& compared,
                                TComparisonFormat format, const QString& fileName,
                                const TResultContext& context);

} // namespace kvx
