#include "Output.h"

#include "RecordJson.h"
#include "core/Batteries.h"
#include "core/BillOfMaterials.h"
#include "core/MoneyTexts.h"
#include "core/TechnicalData.h"

#include <iomanip>

namespace kvx {
namespace {

std::string Quoted(const std::string& value) {
    std::string quoted = "\"";
    for (char c : value) {
        quoted += c;
        if (c == '"') {
            quoted += '"'; // a quote inside a value is doubled, as CSV readers expect
        }
    }
    return quoted + "\"";
}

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

void WriteComponentsCsv(std::ostream& out, TUps& ups, const TResultContext& context) {
    TVstComponents rows;
    BuildComponentRows(ups, rows, true, context);
    for (const TVstComponent& row : rows) {
        if (row.ItemType < 10 || row.ItemType > 20) {
            continue;
        }
        std::string line;
        for (const std::string* value :
             {&row.ProductCode, &row.Description, &row.Quantity, &row.Price, &row.Amount}) {
            if (value->empty()) {
                continue;
            }
            if (!line.empty()) {
                line += ';';
            }
            line += Quoted(*value);
        }
        out << line << "\r\n";
    }
}

void WriteResults(std::ostream& out, TOutputFormat format, std::vector<TUps>& results,
                  const TResultContext& context, std::int64_t evaluationMs) {
    switch (format) {
    case TOutputFormat::Text:
        WriteText(out, results, context);
        break;
    case TOutputFormat::Csv:
        for (TUps& ups : results) {
            WriteComponentsCsv(out, ups, context);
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
