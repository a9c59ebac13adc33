#pragma once
// Draws prepared report pages: onto any painter, into a PDF file, or onto a printer.

#include "ReportContent.h"
#include "ReportPreparation.h"

#include <QImage>
#include <QString>

#include <vector>

class QPainter;
class QPrinter;

namespace kvx {

// Draws one page; the painter's device gives the resolution, its origin is the paper's top left corner.
void PaintReportPage(QPainter& painter, const TPreparedReport& report, int pageIndex);

// The first page's header band (its picture with the texts over it) as one picture at `dotsPerInch`, for
// outputs that cannot lay text over a picture; null when the template has no page header.
QImage RenderPageHeader(const TPreparedReport& report, int dotsPerInch = 300);

// Writes the report as a PDF: text as text, pictures without lossy compression. The document information
// names the model as title, the product as author and the report's title as subject. The document is made
// in memory and written as WriteWholeFile writes (platform/OutsideFiles.h): a target that is a folder, a
// device or a pipe is refused, and a failed write leaves no partial file. False with the reason otherwise.
bool ExportPdf(const TPreparedReport& report, const TReportContent& content, const QString& fileName,
               QString* error = nullptr);

// The pages (1-based) to print for a chosen range; a range is chosen when both ends are at least 1.
// A range whose last page is not after its first prints the odd pages when it starts at page 1 and the even
// pages otherwise (so that a two-sided report can be printed front and back by hand); any other choice
// prints every page.
std::vector<int> PagesToPrint(int pageCount, int fromPage, int toPage);

// Prints the pages PagesToPrint chooses on an already set-up printer; false when the printer cannot be
// started.
bool PrintReport(const TPreparedReport& report, QPrinter& printer, int fromPage, int toPage);

} // namespace kvx
