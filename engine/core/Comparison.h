#pragma once
// Configurations side by side: one column per configuration, one row per figure. Every value is the text
// the configuration's own technical data, energy figures or preview show, built by the same routines, so
// that the table never tells a customer something the customisation does not.

#include "ResultContext.h"
#include "Ups.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kvx {

// Fewer than two is no comparison; more than six no longer fits a page or a screen legibly.
inline constexpr std::size_t kMinComparedConfigurations = 2;
inline constexpr std::size_t kMaxComparedConfigurations = 6;

// The figures in the order the table shows them. A row whose figure no compared configuration has (battery
// cabinet sizes without any battery cabinet, the price while prices are hidden) is left out.
enum class TComparisonRowKind : std::uint8_t {
    crModel,
    crTechnology,
    crStructure,
    crNominalPower,
    crLoadLevel,
    crRuntime,
    crRuntimeOneKitLess,
    crRechargeTime,
    crRuntimeEndOfLife,
    crEfficiency,
    crHeat,
    crYearlyCost,
    crTotalWeight,
    crUpsDimensions,
    crBatteryCabinetDimensions,
    crFootprint,
    crPowerExpandability,
    crParallelExpandability,
    crBatteryExpandability,
    crCabinets,
    crPrice,
};

struct TComparisonColumn {
    std::string Title; // the model name, as the preview panel's title
    // What sets it apart from a compared configuration of the same name, as the preview says it; empty if
    // no other has its name.
    std::string Distinction;
    bool operator==(const TComparisonColumn&) const = default;
};

struct TComparisonRow {
    TComparisonRowKind Kind = TComparisonRowKind::crModel;
    std::string Caption;
    // One text per column. A figure the configuration has several of (the sizes of two battery cabinet
    // models) gives one line each, joined by "\n".
    std::vector<std::string> Values;
    // The figure behind a value, where the value is a plain number a spreadsheet can sum: the price in the
    // catalogue's currency, the number of cabinets. Nothing in the cells of every other row.
    std::vector<std::optional<double>> Numbers;
    bool Differs = false; // not every column shows the same text
    // Per column: the cheapest price or the longest runtime of the table. Every tied column is marked;
    // a row no mark applies to has none set.
    std::vector<bool> Marked;
    std::string Mark; // what a marked cell stands for ("cheapest"); empty for rows that are never marked
    bool operator==(const TComparisonRow&) const = default;
};

struct TComparison {
    std::string Heading;        // the table's name, for the printed and saved forms
    std::string CaptionHeading; // the header of the captions' column
    std::string MarkedFormat;   // "%s (%s)": a marked value, then its mark
    std::string PageFormat;     // "Page %d of %d", for the printed form
    std::string DiffersNote;    // says how the printed form sets off the rows that differ
    std::vector<TComparisonColumn> Columns;
    std::vector<TComparisonRow> Rows;
    bool operator==(const TComparison&) const = default;
};

// Replaces `table` with the comparison of `configurations`, one column each in their order, so a column's
// index is its configuration's. The configurations are completed on copies (runtime figures, title, bill
// of materials) as the preview completes them. False, with an empty table, for fewer than
// kMinComparedConfigurations or more than kMaxComparedConfigurations.
bool BuildComparison(const std::vector<TUps>& configurations, TComparison& table,
                     const TResultContext& context);

// The same table with only the rows whose values differ.
TComparison DifferingRows(const TComparison& table);

// The cell's text as saved and printed: the value, followed by the row's mark where the cell is marked.
// Empty for a cell outside the table.
std::string MarkedValueText(const TComparison& table, std::size_t row, std::size_t column);

// The column's title with its distinction, as one line ("NAME — distinction").
std::string ColumnTitleText(const TComparisonColumn& column);

} // namespace kvx
