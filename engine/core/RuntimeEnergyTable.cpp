/*
 * Turns the runtime and energy figures into the rows of one table. The energy rows from
 * BuildEnergyData come first, then a bold heading row, then either a single row for a
 * configuration without batteries or one row per point of the curve with its load and both
 * runtimes.
 */
#include "RuntimeEnergyTable.h"

#include "Enumerations.h"
#include "RuntimeChartScale.h"
#include "base/Format.h"

namespace kvx {

void BuildRuntimeEnergyRows(const TRuntimeEnergy& figures, TRuntimeEnergyRows& rows,
                            const TResultContext& context) {
    // The rows are replaced, not appended to, so a rebuilt table never repeats old rows.
    rows.clear();
    TTechnicalDataList energy;
    BuildEnergyData(figures, energy, context);
    // Each energy row moves its texts over and leaves EndOfLife empty with no emphasis.
    for (TTechnicalData& row : energy)
        rows.push_back({std::move(row.Parameter), std::move(row.Value), {}, itNone});

    const TLanguages& languages = context.Languages;
    rows.push_back({languages.GetTranslation("IDS_ENERGY_37"), languages.GetTranslation("IDS_ENERGY_34"),
                    languages.GetTranslation("IDS_ENERGY_35"), itSubtotal});
    const TRuntimeCurve& curve = figures.Curve;
    if (!curve.HasBatteries) {
        // Without batteries there is no runtime at any load.
        const std::string none = languages.GetTranslation("IDS_COMMON_48");
        rows.push_back({{}, none, none, itNone});
        return;
    }
    // The points keep the curve's order of rising load. The requested point's load is wrapped in
    // its own translated text and its row is set bold.
    for (const TRuntimePoint& point : curve.Points) {
        const std::string load = LoadPercentText(point.LoadPercent, languages, context.Setup.FormatSettings);
        rows.push_back({point.Requested ? FormatText(languages.GetTranslation("IDS_ENERGY_39"), {load},
                                                     context.Setup.FormatSettings)
                                        : load,
                        RuntimePointText(point.Minutes, curve.MaxManaged, context),
                        RuntimePointText(point.MinutesEndOfLife, curve.MaxManaged, context),
                        static_cast<std::uint8_t>(point.Requested ? itSubtotal : itNone)});
    }
}

} // namespace kvx
