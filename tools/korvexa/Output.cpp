#include "Output.h"

#include "RecordJson.h"
#include "core/Batteries.h"
#include "core/BillOfMaterials.h"
#include "core/MoneyTexts.h"
#include "core/TechnicalData.h"
#include "report/ComponentLists.h"

#include <iomanip>

namespace kvx {
namespace {

struct TResultTexts {
    TComponentsDataList components;
    TVstComponents rows;
    Currency total;
    TTechnicalDataList technical;
    TDataForPreview preview;
};

TResultTexts Complete(TUps& ups, const TResultContext& context) {
    TResultTexts texts;
    BuildPreviewData(ups, texts.preview, context); // builds the components list and the title too
    BuildComponentsList(ups, texts.components, context);
    texts.total = BuildComponentRows(ups, texts.rows, true, context);
    BuildTechnicalData(ups, texts.technical, context);
    return texts;
}

void WriteText(std::ostream& out, std::vector<TUps>& results, const TResultContext& context) {
    const bool prices = PricesVisible(context.Setup, context.Parameters);
    int number = 0;
    for (TUps& ups : results) {
        const TResultTexts texts = Complete(ups, context);
        out << ++number << ". " << ups.ModelName << "\n";
        out << "   " << texts.preview.sTechnology << ", " << texts.preview.sStructure << "\n";
        out << "   " << texts.preview.sNominalPower << ", " << texts.preview.iUsagePercent << " %\n";
        out << "   " << texts.preview.sRuntime << "\n";
        if (prices) {
            out << "   " << FormatMoney(context.Setup, texts.preview.cPrice) << "\n";
        }
        out << "   Components:\n";
        for (const TVstComponent& row : texts.rows) {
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
        out << "\n";
    }
}

} // namespace

void WriteComponentsCsv(std::ostream& out, TUps& ups, const TResultContext& context, bool dividedByCategory) {
    const bool prices = PricesVisible(context.Setup, context.Parameters);
    TVstComponents rows;
    BuildComponentRows(ups, rows, !(dividedByCategory && prices), context);
    for (const std::string& line : ComponentsCsvLines(rows, prices)) {
        out << line << "\r\n";
    }
}

void WriteResults(std::ostream& out, TOutputFormat format, std::vector<TUps>& results,
                  const TResultContext& context, std::int64_t evaluationMs, bool dividedByCategory) {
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
            list.push_back(result);
        }
        document["Results"] = list;
        out << JsonText(document) << "\n";
        break;
    }
    }
}

} // namespace kvx
