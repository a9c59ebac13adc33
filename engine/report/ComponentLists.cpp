#include "ComponentLists.h"

#include <QSaveFile>

#include <algorithm>
#include <initializer_list>

namespace kvx {

namespace {

bool IsComponentRow(std::uint8_t itemType) {
    return itemType >= itInverterCabinet && itemType <= itService;
}

// Fields joined by `separator`, empty ones left out with their separator.
std::string JoinPresent(std::initializer_list<std::string> fields, char separator) {
    std::string line;
    for (const std::string& field : fields) {
        if (field.empty())
            continue;
        if (!line.empty())
            line += separator;
        line += field;
    }
    return line;
}

// A quote inside a value is doubled, so that a description such as 19" rack reads back whole.
std::string Quoted(const std::string& value) {
    if (value.empty())
        return {};
    std::string out = "\"";
    for (const char c : value) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
    return out;
}

} // namespace

std::vector<std::string> ComponentsCsvLines(const TVstComponents& rows, bool pricesVisible) {
    std::vector<std::string> lines;
    for (const TVstComponent& row : rows) {
        if (row.ItemType == itGrandTotal && pricesVisible) {
            // Every field keeps its column, so that the caption stands under the descriptions and the sum
            // under the amounts.
            lines.push_back(";" + Quoted(row.Description) + ";;;" + Quoted(row.Amount));
            continue;
        }
        if (!IsComponentRow(row.ItemType))
            continue;
        const std::string price = pricesVisible ? Quoted(row.Price) : std::string();
        const std::string amount = pricesVisible ? Quoted(row.Amount) : std::string();
        lines.push_back(JoinPresent(
            {Quoted(row.ProductCode), Quoted(row.Description), Quoted(row.Quantity), price, amount}, ';'));
    }
    return lines;
}

std::vector<std::string> OrderListLines(const TVstComponents& rows) {
    std::vector<std::string> lines;
    for (const TVstComponent& row : rows) {
        if (!IsComponentRow(row.ItemType))
            continue;
        std::string code = row.ProductCode;
        code.erase(std::remove(code.begin(), code.end(), ' '), code.end());
        lines.push_back(JoinPresent({code.empty() ? std::string() : "QX-" + code, row.Quantity}, ','));
    }
    return lines;
}

bool WriteTextLines(const std::vector<std::string>& lines, const QString& fileName) {
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    for (const std::string& line : lines) {
        if (file.write(line.data(), static_cast<qint64>(line.size())) != static_cast<qint64>(line.size()) ||
            file.write("\r\n", 2) != 2) {
            file.cancelWriting();
            return false;
        }
    }
    return file.commit();
}

} // namespace kvx
