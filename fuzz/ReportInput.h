#pragma once
// A configuration's report content read from a fuzzer's input, so that every text of it can be hostile:
//
//   flags byte (bit 0 prices shown, bit 1 divided by category)
//   then records separated by 0x1E, their fields by 0x1F:
//     the first record: title, author, subject, model, components caption, the five column headers,
//       total caption, total value, technical data caption, notes caption, the three notes, data note
//     every further record: a kind letter (C component, S subtotal, - separator, D technical data)
//       followed by its fields (code, description, quantity, price, amount; or parameter, value)
//
// Seeds stay readable: a flags byte of '1' shows prices, '3' also divides them by category.

#include "report/ReportContent.h"

#include <string_view>

namespace kvx::fuzz {

TReportContent ReportContentOf(std::string_view input);

} // namespace kvx::fuzz
