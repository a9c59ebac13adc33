#pragma once
// The report as an RTF document: the same pictures, tables and notes as the printed report, laid out as
// flowing text on A4 so that a word processor can edit the offer further. The header picture is written
// as given; the report export hands over the template's header with its texts drawn in.

#include "ReportContent.h"

#include <QString>

#include <string>

namespace kvx {

// The complete document (plain ASCII; every other character is written as a Unicode escape).
std::string ReportRtf(const TReportContent& content);

// Writes ReportRtf(content) under a temporary name beside `fileName` and renames it over `fileName`, so
// that a failed write leaves neither a partial file nor a damaged earlier one. A target that is a folder,
// a device or a pipe is refused. False with the reason ("<file> cannot be written: ...") otherwise.
bool WriteReportRtf(const TReportContent& content, const QString& fileName, QString* error = nullptr);

} // namespace kvx
