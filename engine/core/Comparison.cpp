/*
 * Builds the side-by-side comparison of several configurations. Each configuration is first
 * completed once, on a copy, into its preview, bill-of-materials total, technical and energy data
 * and cabinet totals, and every row then takes one text per configuration from that. TableBuilder
 * adds rows in a fixed order, most of them by looking up a translated caption in the technical or
 * energy lists. Runtime and price mark their best columns, and every row finally records whether
 * its texts differ. The last functions filter the finished table and format marked cells and
 * column titles for display.
 */
#include "Comparison.h"

#include "BillOfMaterials.h"
#include "MoneyTexts.h"
#include "PreviewTitles.h"
#include "RuntimeEnergy.h"
#include "TechnicalData.h"
#include "base/Format.h"
#include "base/TextUtils.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace kvx {
namespace {

// What one configuration shows wherever it is displayed, completed once.
struct Shown {
    // A completed copy, so building the comparison leaves the caller's configurations as they
    // were.
    TUps Ups;
    TDataForPreview Preview;
    TTechnicalDataList Technical;
    TTechnicalDataList Energy;
    Currency Total;
    TCabinetTotals Cabinets;
};

// Each builder works on the copy in turn. The bill rows are built flat and only their total is
// kept, and the energy figures come from the copy with the context's search parameters and energy
// setup.
Shown Complete(const TUps& configuration, const TResultContext& context) {
    Shown shown{configuration, {}, {}, {}, {}, {}};
    TUps& ups = shown.Ups;
    BuildPreviewData(ups, shown.Preview, context);
    TVstComponents rows;
    shown.Total = BuildComponentRows(ups, rows, true, context);
    BuildTechnicalData(ups, shown.Technical, context);
    const TRuntimeEnergy figures = ComputeRuntimeEnergy(ups, context.Parameters, context.Setup.Energy);
    BuildEnergyData(figures, shown.Energy, context);
    shown.Cabinets = CabinetTotals(ups, context);
    return shown;
}

// Every value the list gives under `caption`, in its order.
std::vector<std::string> ValuesUnder(const TTechnicalDataList& list, const std::string& caption) {
    // Captions match by exact text, so a lookup finds only rows written under the same
    // translation.
    std::vector<std::string> values;
    for (const TTechnicalData& row : list) {
        if (row.Parameter == caption) {
            values.push_back(row.Value);
        }
    }
    return values;
}

std::string Lines(const std::vector<std::string>& values) {
    // Puts each value on its own line for cells that list several.
    std::string joined;
    for (const std::string& value : values) {
        if (!joined.empty()) {
            joined += '\n';
        }
        joined += value;
    }
    return joined;
}

// Marks the columns whose figure is the best of the row: the lowest or the highest, every tie included.
void MarkBest(TComparisonRow& row, const std::vector<std::optional<double>>& figures, bool lowest,
              std::string mark) {
    // Missing figures are skipped, and when all are missing nothing is marked. Example: the
    // highest of {12, 30, 30} marks the second and third columns.
    std::optional<double> best;
    for (const std::optional<double>& figure : figures) {
        if (figure && (!best || (lowest ? *figure < *best : *figure > *best))) {
            best = figure;
        }
    }
    // The mark text is stored even when no column ends up marked.
    row.Mark = std::move(mark);
    for (std::size_t i = 0; i < figures.size(); ++i) {
        row.Marked[i] = best.has_value() && figures[i] == best;
    }
}

// The runtime as a figure to compare: one beyond the discharge table is longer than any within it; one
// that cannot be computed takes no part.
std::optional<double> RuntimeFigure(const TRuntimeData& runtime) {
    // Example: a table that reaches 120 minutes gives 120.5 for a runtime beyond it. Any other
    // negative value gives no figure.
    if (runtime.WithNeededKB >= 0) {
        return runtime.WithNeededKB;
    }
    if (runtime.WithNeededKB == -2) {
        return runtime.MaxManaged + 0.5;
    }
    return std::nullopt;
}

class TableBuilder {
public:
    // Holds references only, so the shown list, the table and the context must outlive the
    // builder.
    TableBuilder(const std::vector<Shown>& shown, TComparison& table, const TResultContext& context)
        : shown_(shown), table_(table), context_(context) {}

    std::string Text(const char* id) const { return context_.Languages.GetTranslation(id); }

    // Appends a row with one text per configuration, in column order. Numbers start empty and
    // Marked false, so MarkBest and the numeric rows can fill them by index.
    TComparisonRow& Add(TComparisonRowKind kind, std::string caption,
                        const std::function<std::string(const Shown&)>& value) {
        TComparisonRow& row = table_.Rows.emplace_back();
        row.Kind = kind;
        row.Caption = std::move(caption);
        for (const Shown& configuration : shown_) {
            row.Values.push_back(value(configuration));
        }
        row.Numbers.resize(shown_.size());
        row.Marked.resize(shown_.size(), false);
        return row;
    }

    // A row of the technical data's (or the energy figures') own texts; "Not available" where a
    // configuration has no such row.
    TComparisonRow& AddListed(TComparisonRowKind kind, const char* captionId,
                              TTechnicalDataList Shown::*list) {
        // The caption is both the row's caption and the key looked up in each configuration's
        // list.
        const std::string caption = Text(captionId);
        const std::string notAvailable = Text("IDS_COMMON_48");
        return Add(kind, caption, [&](const Shown& configuration) {
            const std::vector<std::string> values = ValuesUnder(configuration.*list, caption);
            return values.empty() ? notAvailable : Lines(values);
        });
    }

private:
    const std::vector<Shown>& shown_;
    TComparison& table_;
    const TResultContext& context_;
};

std::string OneKitLessCaption(const Shown& shown, const TResultContext& context) {
    // Structure 1 takes the modules' text and any other structure the kits' text, both filled with
    // "1".
    const bool modular = shown.Ups.BatteryCabinets.Structure == 1;
    return FormatText(context.Languages.GetTranslation(modular ? "IDS_RESULTS_16" : "IDS_RESULTS_17"), {"1"},
                      context.Setup.FormatSettings);
}

} // namespace

bool BuildComparison(const std::vector<TUps>& configurations, TComparison& table,
                     const TResultContext& context) {
    // Reset first, so a count outside the allowed range returns false with an empty table.
    table = TComparison();
    if (configurations.size() < kMinComparedConfigurations ||
        configurations.size() > kMaxComparedConfigurations) {
        return false;
    }
    const TLanguages& languages = context.Languages;
    const TFormatSettings& settings = context.Setup.FormatSettings;
    std::vector<Shown> shown;
    std::vector<TUps> completed;
    // completed keeps the copies after completion, so the column titles come from the same data as
    // the rows.
    for (const TUps& configuration : configurations) {
        shown.push_back(Complete(configuration, context));
        completed.push_back(shown.back().Ups);
    }
    for (const TPanelTitle& title : PreviewPanelTitles(completed, context)) {
        table.Columns.push_back(TComparisonColumn{Trim(title.Name), title.Distinction});
    }
    table.Heading = languages.GetTranslation("IDS_COMPARE_01");
    table.CaptionHeading = languages.GetTranslation("IDS_RESULTS_09");
    table.MarkedFormat = languages.GetTranslation("IDS_COMPARE_11");
    table.PageFormat = languages.GetTranslation("IDS_COMPARE_12");
    table.DiffersNote = languages.GetTranslation("IDS_COMPARE_13");

    TableBuilder rows(shown, table, context);
    const std::string notAvailable = rows.Text("IDS_COMMON_48");
    rows.Add(TComparisonRowKind::crModel, rows.Text("IDS_COMPARE_02"),
             [](const Shown& s) { return Trim(s.Ups.ModelName); });
    rows.Add(TComparisonRowKind::crTechnology, rows.Text("IDS_WIZ_BASE_22"),
             [](const Shown& s) { return s.Preview.sTechnology; });
    rows.Add(TComparisonRowKind::crStructure, rows.Text("IDS_WIZ_BASE_18"),
             [](const Shown& s) { return s.Preview.sStructure; });
    rows.AddListed(TComparisonRowKind::crNominalPower, "IDS_RESULTS_11", &Shown::Technical);
    rows.AddListed(TComparisonRowKind::crLoadLevel, "IDS_RESULTS_35", &Shown::Technical);

    TComparisonRow& runtime =
        rows.AddListed(TComparisonRowKind::crRuntime, "IDS_RESULTS_13", &Shown::Technical);
    std::vector<std::optional<double>> minutes;
    for (const Shown& s : shown) {
        minutes.push_back(RuntimeFigure(s.Ups.RuntimeData));
    }
    // The longest runtime is best, and columns without a figure are never marked.
    MarkBest(runtime, minutes, false, languages.GetTranslation("IDS_COMPARE_10"));

    // Modules or kits: the technical data names what the configuration's batteries are made of, and a
    // table of both kinds needs a caption that fits either.
    std::string oneKitLess = OneKitLessCaption(shown.front(), context);
    // When all configurations share one caption, it heads the row. Any mismatch swaps in a caption
    // that fits both, while each value is still looked up under the configuration's own caption.
    for (const Shown& s : shown) {
        if (OneKitLessCaption(s, context) != oneKitLess) {
            oneKitLess = rows.Text("IDS_COMPARE_03");
            break;
        }
    }
    rows.Add(TComparisonRowKind::crRuntimeOneKitLess, oneKitLess, [&](const Shown& s) {
        const std::vector<std::string> values = ValuesUnder(s.Technical, OneKitLessCaption(s, context));
        return values.empty() ? notAvailable : Lines(values);
    });
    rows.AddListed(TComparisonRowKind::crRechargeTime, "IDS_RESULTS_18", &Shown::Technical);
    rows.AddListed(TComparisonRowKind::crRuntimeEndOfLife, "IDS_ENERGY_20", &Shown::Technical);
    rows.AddListed(TComparisonRowKind::crEfficiency, "IDS_ENERGY_01", &Shown::Energy);
    rows.AddListed(TComparisonRowKind::crHeat, "IDS_ENERGY_05", &Shown::Energy);
    rows.AddListed(TComparisonRowKind::crYearlyCost, "IDS_ENERGY_09", &Shown::Energy);

    // A configuration without battery cabinets has the total among its technical data; the others show
    // the UPS and the cabinets apart, and their total is the sum of what those rows show.
    const std::string totalWeight = rows.Text("IDS_RESULTS_27");
    rows.Add(TComparisonRowKind::crTotalWeight, totalWeight, [&](const Shown& s) {
        const std::vector<std::string> values = ValuesUnder(s.Technical, totalWeight);
        return values.empty() ? TotalWeightText(s.Cabinets.WeightKg, context) : values.front();
    });
    rows.AddListed(TComparisonRowKind::crUpsDimensions, "IDS_RESULTS_32", &Shown::Technical);
    const std::string batteryCabinets = rows.Text("IDS_RESULTS_33");
    const std::string none = rows.Text("IDS_COMPARE_08");
    rows.Add(TComparisonRowKind::crBatteryCabinetDimensions, batteryCabinets, [&](const Shown& s) {
        const std::vector<std::string> values = ValuesUnder(s.Technical, batteryCabinets);
        return values.empty() ? none : Lines(values);
    });
    // When no configuration has a battery cabinet, the row just added is removed again.
    if (std::all_of(shown.begin(), shown.end(),
                    [](const Shown& s) { return s.Ups.BatteryCabinets.TotalQuantity < 1; })) {
        table.Rows.pop_back();
    }
    rows.Add(TComparisonRowKind::crFootprint, rows.Text("IDS_COMPARE_04"), [&](const Shown& s) {
        // The area appears only when the cabinet totals hold a footprint; otherwise the cell reads
        // as not available.
        return s.Cabinets.FootprintM2 ? FormatText(languages.GetTranslation("IDS_COMPARE_05"),
                                                   {*s.Cabinets.FootprintM2}, settings)
                                      : notAvailable;
    });
    rows.AddListed(TComparisonRowKind::crPowerExpandability, "IDS_RESULTS_19", &Shown::Technical);
    rows.AddListed(TComparisonRowKind::crParallelExpandability, "IDS_RESULTS_52", &Shown::Technical);
    rows.AddListed(TComparisonRowKind::crBatteryExpandability, "IDS_RESULTS_20", &Shown::Technical);

    TComparisonRow& cabinets = rows.Add(TComparisonRowKind::crCabinets, rows.Text("IDS_COMPARE_06"),
                                        [](const Shown& s) { return std::to_string(s.Cabinets.Cabinets); });
    // The cabinet counts fill Numbers, but no column of this row is marked.
    for (std::size_t i = 0; i < shown.size(); ++i) {
        cabinets.Numbers[i] = static_cast<double>(shown[i].Cabinets.Cabinets);
    }

    // Hidden prices leave the row out, as the customisation leaves out its total.
    if (PricesVisible(context.Setup, context.Parameters)) {
        TComparisonRow& price =
            rows.Add(TComparisonRowKind::crPrice, rows.Text("IDS_COMPARE_07"), [&](const Shown& s) {
                return FormatPrice(context.Setup, context.Parameters, s.Total, true);
            });
        // The lowest total is best. Every column has a figure here, so all columns tied at the
        // lowest get marked.
        for (std::size_t i = 0; i < shown.size(); ++i) {
            price.Numbers[i] = shown[i].Total.ToDouble();
        }
        MarkBest(price, price.Numbers, true, languages.GetTranslation("IDS_COMPARE_09"));
    }

    // Each row compares its texts with the first column's. Equal formatted texts therefore count
    // as equal even when the figures behind them differ.
    for (TComparisonRow& row : table.Rows) {
        row.Differs = std::any_of(row.Values.begin(), row.Values.end(),
                                  [&](const std::string& value) { return value != row.Values.front(); });
    }
    return true;
}

TComparison DifferingRows(const TComparison& table) {
    // Copies the whole table, columns and headings included, and keeps only the rows whose texts
    // differ.
    TComparison differing = table;
    std::erase_if(differing.Rows, [](const TComparisonRow& row) { return !row.Differs; });
    return differing;
}

std::string MarkedValueText(const TComparison& table, std::size_t row, std::size_t column) {
    // A row or column out of range gives an empty text.
    if (row >= table.Rows.size() || column >= table.Rows[row].Values.size()) {
        return {};
    }
    const TComparisonRow& cells = table.Rows[row];
    const std::string& value = cells.Values[column];
    // A column beyond the Marked list counts as unmarked.
    if (column >= cells.Marked.size() || !cells.Marked[column]) {
        return value;
    }
    // Example: value "45 min" with mark M and the fallback format gives "45 min (M)". Default
    // format settings are used.
    return FormatText(table.MarkedFormat.empty() ? std::string("%s (%s)") : table.MarkedFormat,
                      {value, cells.Mark}, TFormatSettings());
}

std::string ColumnTitleText(const TComparisonColumn& column) {
    // An empty distinction leaves the title alone; otherwise the title and distinction are joined
    // by a dash.
    return column.Distinction.empty() ? column.Title : column.Title + " — " + column.Distinction;
}

} // namespace kvx
