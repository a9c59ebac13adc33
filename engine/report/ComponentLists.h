#pragma once
// The two text lists saved beside a report: the components list (semicolon-separated, one line per
// component, closed by the grand total of a list divided by category) and the order list
// ("QX-<code>,<quantity>" per component). Lines are UTF-8 without their line end; separator and subtotal
// rows never appear in either list.

#include "core/DisplayRecords.h"

#include <QString>

#include <string>
#include <vector>

namespace kvx {

// One line per component row: code, description, quantity and, with prices, unit price and amount.
// Every non-empty value is quoted (quotes inside doubled) and preceded by ";" when the line already holds a
// field; empty values are left out together with their separator. With prices, a grand total row gives a
// line of its own with every separator kept: ;"<caption>";;;"<sum>".
std::vector<std::string> ComponentsCsvLines(const TVstComponents& rows, bool pricesVisible);

// One line per component row: "QX-" and the code with its blanks removed, then "," and the quantity.
// Control characters (line breaks, tabs) are removed from both. An empty value is left out together with
// its separator.
std::vector<std::string> OrderListLines(const TVstComponents& rows);

// Writes the lines, each ended by CR LF, replacing `fileName` only once everything is written: a failed
// write leaves an existing file as it was and no partial file behind. A target that is a folder, a device
// or a pipe is refused. False with the reason ("<file> cannot be written: ...") otherwise.
bool WriteTextLines(const std::vector<std::string>& lines, const QString& fileName, QString* error = nullptr);

} // namespace kvx
