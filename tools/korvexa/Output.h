#pragma once
// What the result dialogs show, written as text, JSON or CSV.

#include "core/ResultContext.h"
#include "core/SearchParametersJson.h"
#include "core/Ups.h"

#include <functional>
#include <ostream>
#include <vector>

namespace kvx {

enum class TOutputFormat { Text, Json, Csv };

// Completes every result (runtime figures, title, components, technical data, preview) and writes it.
// `dividedByCategory` is the catalogue's choice of a components list divided by category. In JSON,
// `addFields` may add fields of its own to each result's object (the index counts from 0).
void WriteResults(std::ostream& out, TOutputFormat format, std::vector<TUps>& results,
                  const TResultContext& context, std::int64_t evaluationMs, bool dividedByCategory,
                  const std::function<void(std::size_t index, TJson& result)>& addFields = {});

// The components list of one configuration as the customisation dialog's CSV export writes it: one line
// per component row with code, description, quantity, unit price and amount, each non-empty value in
// double quotes, fields separated by ";", empty values left out; a list divided by category (with prices)
// ends with its grand total.
void WriteComponentsCsv(std::ostream& out, TUps& ups, const TResultContext& context, bool dividedByCategory);

} // namespace kvx
