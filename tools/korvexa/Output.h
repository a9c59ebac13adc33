#pragma once
// What the result dialogs show, written as text, JSON or CSV.

#include "core/ResultContext.h"
#include "core/Ups.h"

#include <nlohmann/json.hpp>

#include <ostream>
#include <vector>

namespace kvx {

enum class TOutputFormat { Text, Json, Csv };

// Completes every result (runtime figures, title, components, technical data, preview) and writes it.
// `dividedByCategory` is the catalogue's choice of a components list divided by category.
void WriteResults(std::ostream& out, TOutputFormat format, std::vector<TUps>& results,
                  const TResultContext& context, std::int64_t evaluationMs, bool dividedByCategory);

// The components list of one configuration as the customisation dialog's CSV export writes it: one line
// per component row with code, description, quantity, unit price and amount, each non-empty value in
// double quotes, fields separated by ";", empty values left out; a list divided by category (with prices)
// ends with its grand total.
void WriteComponentsCsv(std::ostream& out, TUps& ups, const TResultContext& context, bool dividedByCategory);

} // namespace kvx
