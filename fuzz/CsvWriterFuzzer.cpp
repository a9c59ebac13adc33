// The text lists written beside a report, and the clipboard's comma-separated table, fed with hostile
// texts: read back by the rules of comma-separated files, every list holds exactly the records and
// values that were written, and the order list keeps one line per component.

#include "FuzzSupport.h"
#include "ReportInput.h"

#include "core/Enumerations.h"
#include "core/TableTexts.h"
#include "report/ComponentLists.h"

#include <algorithm>

using namespace kvx;
using namespace kvx::fuzz;

namespace {

using TCsvRecord = std::vector<std::string>;

// Records ended by CR LF, fields separated by `separator`, a field in double quotes holding anything
// with its quotes doubled. `quotedOnly`: an unquoted field must be empty. An empty line is a record
// without fields.
std::vector<TCsvRecord> ReadCsv(const std::string& text, char separator, bool quotedOnly) {
    std::vector<TCsvRecord> records;
    std::size_t at = 0;
    while (at < text.size()) {
        TCsvRecord record;
        if (text.compare(at, 2, "\r\n") == 0) {
            records.push_back(record);
            at += 2;
            continue;
        }
        for (;;) {
            std::string field;
            if (at < text.size() && text[at] == '"') {
                ++at;
                for (;;) {
                    Check(at < text.size(), "a quoted value is never closed", text);
                    if (text[at] == '"') {
                        if (at + 1 < text.size() && text[at + 1] == '"') {
                            field += '"';
                            at += 2;
                            continue;
                        }
                        ++at;
                        break;
                    }
                    field += text[at++];
                }
            } else {
                while (at < text.size() && text[at] != separator && text[at] != '\r' && text[at] != '\n' &&
                       text[at] != '"')
                    field += text[at++];
                Check(!quotedOnly || field.empty(), "a value is not quoted", field);
            }
            record.push_back(field);
            if (at < text.size() && text[at] == separator) {
                ++at;
                continue;
            }
            Check(text.compare(at, 2, "\r\n") == 0,
                  "a value is followed by neither a separator nor a line end", text.substr(at, 20));
            at += 2;
            break;
        }
        records.push_back(record);
    }
    return records;
}

bool IsComponentRow(std::uint8_t type) {
    return type >= itInverterCabinet && type <= itService;
}

std::string WrittenList(const std::vector<std::string>& lines, const char* name) {
    const std::filesystem::path file = ScratchFolder() / name;
    Check(WriteTextLines(lines, QString::fromStdString(file.string())), "a list could not be written", name);
    return ReadFile(file);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const TReportContent content = ReportContentOf(Text(data, size));

    // The components list: each component's non-empty values in order, prices only when shown.
    for (const bool prices : {true, false}) {
        std::vector<TCsvRecord> expected;
        for (const TVstComponent& row : content.Components) {
            if (!IsComponentRow(row.ItemType))
                continue;
            TCsvRecord record;
            for (const std::string* value : {&row.ProductCode, &row.Description, &row.Quantity})
                if (!value->empty())
                    record.push_back(*value);
            if (prices) {
                for (const std::string* value : {&row.Price, &row.Amount})
                    if (!value->empty())
                        record.push_back(*value);
            }
            expected.push_back(record);
        }
        const std::string written = WrittenList(ComponentsCsvLines(content.Components, prices), "list.csv");
        Check(ReadCsv(written, ';', true) == expected, "the components list reads back differently", written);
    }

    // The order list: one line per component, "QX-" and the code without blanks, "," and the quantity.
    const auto components = static_cast<std::size_t>(
        std::count_if(content.Components.begin(), content.Components.end(),
                      [](const TVstComponent& row) { return IsComponentRow(row.ItemType); }));
    const std::string orders = WrittenList(OrderListLines(content.Components), "orders.csv");
    const std::vector<std::string> lines = Split(orders, '\n');
    Check(lines.size() == components + 1 && lines.back().empty(),
          "the order list does not hold one line per component", orders);
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        Check(!lines[i].empty() && lines[i].back() == '\r' && lines[i].find('\r') == lines[i].size() - 1,
              "an order line holds a line break", lines[i]);
    }

    // The clipboard's table: every cell as it was, the header first.
    TTableText table;
    for (const QString& column : content.ItemColumns)
        table.Columns.push_back({column.toStdString(), 60, TTextAlignment::taLeft});
    std::vector<TCsvRecord> expected{{}};
    for (const TTableColumn& column : table.Columns)
        expected.front().push_back(column.Title);
    for (const TVstComponent& row : content.Components) {
        table.Rows.push_back({row.ProductCode, row.Description, row.Quantity, row.Price, row.Amount});
        expected.push_back(table.Rows.back());
    }
    for (const char separator : {',', ';', '\t'}) {
        const std::string csv = TableToCsv(table, separator);
        Check(ReadCsv(csv, separator, false) == expected, "the clipboard's table reads back differently",
              csv);
    }
    return 0;
}
