/*
 * Writes the results of a search for the command line as text, as component CSV or as one JSON
 * document. For text and JSON, each configuration first goes through Complete, which fills the
 * preview, component list, component rows with their total, technical data and the runtime and
 * energy figures. The text form prints these per result, and the JSON form serialises them after
 * the search parameters, the evaluation time and whether prices are visible. EnergyJson and
 * AddMinutes turn figures that cannot be given into nulls. The CSV form builds only each result's
 * component rows, and results are taken by non-const reference because Complete and the builders
 * take TUps&.
 */
#include "Output.h"

#include "RecordJson.h"
#include "base/Format.h"
#include "base/Rounding.h"
#include "core/Batteries.h"
#include "core/BillOfMaterials.h"
#include "core/DisplayFormats.h"
#include "core/MoneyTexts.h"
#include "core/RuntimeEnergy.h"
#include "core/TechnicalData.h"
#include "report/ComponentLists.h"

#include <iomanip>

namespace kvx {
namespace {

// Holds everything Complete builds for one configuration, so text and JSON output each read from a
// single pass over the builders.
struct TResultTexts {
    TComponentsDataList components;
    TVstComponents rows;
    Currency total;
    TTechnicalDataList technical;
    TDataForPreview preview;
    TRuntimeEnergy energy;
    TTechnicalDataList energyRows;
};

TResultTexts Complete(TUps& ups, const TResultContext& context) {
    TResultTexts texts;
    BuildPreviewData(ups, texts.preview, context); // builds the components list and the title too
    BuildComponentsList(ups, texts.components, context);
    // Passes true, the value WriteComponentsCsv passes when the rows are not divided by category;
    // the returned total is what JSON writes as ComponentsTotal.
    texts.total = BuildComponentRows(ups, texts.rows, true, context);
    BuildTechnicalData(ups, texts.technical, context);
    // The energy figures and runtime curve come from the search parameters and the setup's energy
    // assumptions, and are then turned into rows for the text output.
    texts.energy = ComputeRuntimeEnergy(ups, context.Parameters, context.Setup.Energy);
    BuildEnergyData(texts.energy, texts.energyRows, context);
    return texts;
}

// A figure the data cannot give is null, never a number a reader could take for a real one.
TJson Figure(bool available, double value) {
    return available ? TJson(value) : TJson(nullptr);
}

// The loss and cost figures go null together when the energy is not available, and the load
// figures are null on their own when the load percent is not above zero. The price, CO2 factor and
// currency are always written, as the assumptions the figures rest on.
TJson EnergyJson(const TEnergyFigures& energy, const TResultContext& context) {
    const bool available = energy.Available;
    const bool loaded = energy.LoadPercent > 0.0;
    // The efficiency and the load share come from Singles: written in their shortest form (93.4, not
    // 93.4000015258789) as the records' floats are. The figures worked out from them are kept to what
    // their units can tell, a thousandth of a W, kWh or kg, a hundredth of the currency.
    const auto single = [](double value) {
        return ShortestDouble(static_cast<float>(value));
    };
    const auto thousandths = [](double value) {
        return RoundTo(value, 3);
    };
    return TJson{{"EfficiencyPercent", Figure(available, single(energy.EfficiencyPercent))},
                 {"LossesW", Figure(available, thousandths(energy.LossesW))},
                 {"HeatBtuPerHour", Figure(available, thousandths(energy.HeatBtuPerHour))},
                 {"YearlyLossKWh", Figure(available, thousandths(energy.YearlyLossKWh))},
                 {"YearlyLossCost", Figure(available, RoundTo(energy.YearlyLossCost, 2))},
                 {"YearlyCO2Kg", Figure(available, thousandths(energy.YearlyCO2Kg))},
                 {"PricePerKWh", energy.Assumptions.PricePerKWh},
                 {"CO2PerKWh", energy.Assumptions.CO2PerKWh},
                 {"Currency", context.Setup.MoneySymbol},
                 {"LoadW", Figure(loaded, thousandths(energy.LoadW))},
                 {"LoadPercent", Figure(loaded, single(energy.LoadPercent))}};
}

// Minutes as a reader of the JSON can use them: null when not computable, the table's longest time
// (flagged) when the kits last beyond it.
void AddMinutes(TJson& point, const char* name, const char* beyondName, std::int32_t minutes,
                std::int32_t maxManaged) {
    // -2 means the kits last beyond the table, and it is flagged only when the table's longest
    // time is known. So -2 with 480 gives 480 and true, -2 with -1 gives null, and any other
    // negative is null and unflagged.
    const bool beyond = minutes == -2 && maxManaged >= 0;
    point[name] = beyond ? TJson(maxManaged) : minutes >= 0 ? TJson(minutes) : TJson(nullptr);
    point[beyondName] = beyond;
}

TJson CurveJson(const TRuntimeCurve& curve) {
    TJson points = TJson::array();
    for (const TRuntimePoint& point : curve.Points) {
        TJson entry;
        entry["LoadPercent"] = point.LoadPercent;
        AddMinutes(entry, "Minutes", "MinutesBeyondTable", point.Minutes, curve.MaxManaged);
        AddMinutes(entry, "MinutesEndOfLife", "MinutesEndOfLifeBeyondTable", point.MinutesEndOfLife,
                   curve.MaxManaged);
        entry["Requested"] = point.Requested;
        points.push_back(entry);
    }
    return points;
}

// The curve as a small table under the technical data's own words: load, runtime, runtime at end of
// battery life, the requested load marked with "*".
void WriteCurve(std::ostream& out, const TRuntimeCurve& curve, const TResultContext& context) {
    // An empty curve writes nothing, not even the heading row.
    if (curve.Points.empty()) {
        return;
    }
    const TLanguages& languages = context.Languages;
    const TFormatSettings& settings = context.Setup.FormatSettings;
    const auto row = [&out](const std::string& mark, const std::string& load, const std::string& runtime,
                            const std::string& endOfLife) {
        // The load sits right-aligned in 11 characters and the runtime left-aligned in 28.
        // std::left persists on the stream, so std::right is restored before the end-of-life text
        // and any later output.
        out << "     " << mark << std::setw(11) << load << "   " << std::left << std::setw(28) << runtime
            << std::right << " " << endOfLife << "\n";
    };
    // The heading row takes a blank mark so its captions line up with the marked points below.
    row(" ", languages.GetTranslation("IDS_RESULTS_35"), languages.GetTranslation("IDS_RESULTS_13"),
        languages.GetTranslation("IDS_ENERGY_20"));
    for (const TRuntimePoint& point : curve.Points) {
        row(point.Requested ? "*" : " ",
            FormatText("%s %%", {FormatPercent(point.LoadPercent, settings)}, settings),
            RuntimePointText(point.Minutes, curve.MaxManaged, context),
            RuntimePointText(point.MinutesEndOfLife, curve.MaxManaged, context));
    }
}

void WriteText(std::ostream& out, std::vector<TUps>& results, const TResultContext& context) {
    // Prices, both per result and per component row, are printed only when PricesVisible allows
    // them.
    const bool prices = PricesVisible(context.Setup, context.Parameters);
    int number = 0;
    for (TUps& ups : results) {
        const TResultTexts texts = Complete(ups, context);
        // Results are numbered from 1 in their order in the vector.
        out << ++number << ". " << ups.ModelName << "\n";
        out << "   " << texts.preview.sTechnology << ", " << texts.preview.sStructure << "\n";
        out << "   " << texts.preview.sNominalPower << ", " << texts.preview.iUsagePercent << " %\n";
        out << "   " << texts.preview.sRuntime << "\n";
        if (prices) {
            out << "   " << FormatMoney(context.Setup, texts.preview.cPrice) << "\n";
        }
        out << "   Components:\n";
        for (const TVstComponent& row : texts.rows) {
            // The product code is left-aligned in 18 characters, with right alignment restored for
            // the quantity on the next row.
            out << "     " << std::setw(4) << row.Quantity << "  " << std::left << std::setw(18)
                << row.ProductCode << std::right << " " << row.Description;
            if (prices) {
                out << "   " << row.Price << "   " << row.Amount;
            }
            out << "\n";
        }
        out << "   Technical data:\n";
        for (const TTechnicalData& row : texts.technical) {
            out << "     " << row.Parameter << ": " << row.Value << "\n";
        }
        out << "   Runtime and energy:\n";
        for (const TTechnicalData& row : texts.energyRows) {
            out << "     " << row.Parameter << ": " << row.Value << "\n";
        }
        // The curve follows the energy rows, and a blank line separates one result from the next.
        WriteCurve(out, texts.energy.Curve, context);
        out << "\n";
    }
}

} // namespace

void WriteComponentsCsv(std::ostream& out, TUps& ups, const TResultContext& context, bool dividedByCategory) {
    const bool prices = PricesVisible(context.Setup, context.Parameters);
    TVstComponents rows;
    // Rows are divided by category only when that is asked for and prices are visible;
    // dividedByCategory true with prices hidden still passes true, the undivided form.
    BuildComponentRows(ups, rows, !(dividedByCategory && prices), context);
    for (const std::string& line : ComponentsCsvLines(rows, prices)) {
        out << line << "\r\n";
    }
}

// evaluationMs and addFields take part only in JSON; CSV writes each result's lines one after
// another with no separator.
void WriteResults(std::ostream& out, TOutputFormat format, std::vector<TUps>& results,
                  const TResultContext& context, std::int64_t evaluationMs, bool dividedByCategory,
                  const std::function<void(std::size_t index, TJson& result)>& addFields) {
    switch (format) {
    case TOutputFormat::Text:
        WriteText(out, results, context);
        break;
    case TOutputFormat::Csv:
        for (TUps& ups : results) {
            WriteComponentsCsv(out, ups, context, dividedByCategory);
        }
        break;
    case TOutputFormat::Json: {
        TJson document;
        document["SearchParameters"] = ToJson(context.Parameters);
        document["EvaluationMilliseconds"] = evaluationMs;
        document["PricesVisible"] = PricesVisible(context.Setup, context.Parameters);
        document["MoneySymbol"] = context.Setup.MoneySymbol;
        TJson list = TJson::array();
        for (TUps& ups : results) {
            const TResultTexts texts = Complete(ups, context);
            TJson result;
            result["Ups"] = ToJson(ups);
            TJson components = TJson::array();
            for (const TComponentsData& line : texts.components) {
                components.push_back(ToJson(line));
            }
            result["Components"] = components;
            result["ComponentsTotal"] = texts.total.ToDouble();
            TJson technical = TJson::array();
            for (const TTechnicalData& row : texts.technical) {
                technical.push_back(ToJson(row));
            }
            result["TechnicalData"] = technical;
            result["Preview"] = ToJson(texts.preview);
            result["Energy"] = EnergyJson(texts.energy.Energy, context);
            result["RuntimeCurve"] = CurveJson(texts.energy.Curve);
            if (addFields) {
                // The index passed is the count of results already listed, so 0 for the first; the
                // callback may add to or change the result before it is appended.
                addFields(list.size(), result);
            }
            list.push_back(result);
        }
        document["Results"] = list;
        out << JsonText(document) << "\n";
        break;
    }
    }
}

} // namespace kvx
