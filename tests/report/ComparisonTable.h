#pragma once
// A small comparison for the export tests: two columns, a marked runtime, a value of two lines, a text
// that a spreadsheet would take for a formula, an empty value and a price as a number.

#include "core/Comparison.h"

namespace kvx::testing {

inline TComparison SmallComparison() {
    TComparison table;
    table.Heading = "Comparison";
    table.CaptionHeading = "Parameter";
    table.MarkedFormat = "%s (%s)";
    table.Columns = {{"KX 40", "Long-life"}, {"KX \"60\"", ""}};
    const auto row = [](TComparisonRowKind kind, std::string caption, std::vector<std::string> values) {
        TComparisonRow r;
        r.Kind = kind;
        r.Caption = std::move(caption);
        r.Values = std::move(values);
        r.Numbers.resize(r.Values.size());
        r.Marked.resize(r.Values.size(), false);
        r.Differs = r.Values.front() != r.Values.back();
        return r;
    };
    table.Rows.push_back(row(TComparisonRowKind::crRuntime, "Runtime", {"1 h 5 min", "2 h"}));
    table.Rows.back().Marked = {false, true};
    table.Rows.back().Mark = "longest";
    table.Rows.push_back(row(TComparisonRowKind::crBatteryCabinetDimensions, "Battery cabinets",
                             {"2 × W 600\n1 × W 800", "None"}));
    table.Rows.push_back(row(TComparisonRowKind::crModel, "Model", {"=cmd|' /C calc'!A0", ""}));
    table.Rows.push_back(row(TComparisonRowKind::crPrice, "Total price", {"€ 1,234.50", "€ 2,000.00"}));
    table.Rows.back().Numbers = {1234.5, 2000.0};
    table.Rows.back().Marked = {true, false};
    table.Rows.back().Mark = "cheapest";
    return table;
}

} // namespace kvx::testing
