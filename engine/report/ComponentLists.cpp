#include "ComponentLists.h"

#include "platform/OutsideFiles.h"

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

// The value without the characters `drop` names and without control characters: a line break or a tab in
// a code or quantity would split or garble the order line it stands in.
template <typename Drop>
std::string OrderValue(const std::string& value, Drop drop) {
    std::string out;
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7F && !drop(c))
            out += c;
    }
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
        const std::string code = OrderValue(row.ProductCode, [](char c) { return c == ' '; });
        const std::string quantity = OrderValue(row.Quantity, [](char) { return false; });
        lines.push_back(JoinPresent({code.empty() ? std::string() : "QX-" + code, quantity}, ','));
    }
    return lines;
}

bool WriteTextLines(const std::vector<std::string>& lines, const QString& fileName, QString* error) {
    QByteArray text;
    for (const std::string& line : lines) {
        text.append(line.data(), static_cast<qsizetype>(line.size()));
        text.append("\r\n", 2);
    }
    QString reason;
    if (!WriteWholeFile(fileName, text, reason)) {
        if (error)
            *error = QStringLiteral("%1 cannot be written: %2").arg(fileName, reason);
        return false;
    }
    return true;
}

} // namespace kvx
