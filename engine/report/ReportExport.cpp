/*
 * Turns a save choice into files. SaveSteps lists the files a format needs, and WriteStep sends
 * each one to the PDF, RTF, text-list or workbook writer. Every report step prepares the template
 * anew from its file, so a template that cannot be read fails that step. Steps run in order, and
 * the first failure ends the loop, leaving the files written before it in place.
 */
#include "ReportExport.h"

#include "ComponentLists.h"
#include "ReportPainter.h"
#include "ReportPreparation.h"
#include "RtfWriter.h"
#include "XlsxWriter.h"

#include <QFileInfo>

namespace kvx {

namespace {

// Returns false with `reason` as the writer left it, which may still be empty; the caller supplies
// a fallback text.
bool WriteStep(const QString& templateFile, const TReportContent& content, const TSaveStep& step,
               QString& reason) {
    switch (step.Output) {
    case TSaveOutput::soPdfReport: {
        TPreparedReport prepared;
        return PrepareReportFromFile(templateFile, content, prepared, &reason) &&
               ExportPdf(prepared, content, step.FileName, &reason);
    }
    case TSaveOutput::soRtfReport: {
        // The RTF follows the same content; the template must still be there, as for every report. Its
        // header is the template's, drawn as one picture: the texts over the header picture stay in place.
        TPreparedReport prepared;
        if (!PrepareReportFromFile(templateFile, content, prepared, &reason))
            return false;
        // A copy, so the caller's content keeps its own header picture while the RTF gets the
        // template's whole header rendered as one image.
        TReportContent rtf = content;
        rtf.HeaderImage = RenderPageHeader(prepared);
        return WriteReportRtf(rtf, step.FileName, &reason);
    }
    case TSaveOutput::soComponentsList:
        return WriteTextLines(ComponentsCsvLines(content.Components, content.PricesVisible), step.FileName,
                              &reason);
    case TSaveOutput::soOrderList:
        return WriteTextLines(OrderListLines(content.Components), step.FileName, &reason);
    case TSaveOutput::soSpreadsheet:
        return WriteOfferWorkbook(content, step.FileName, &reason);
    }
    // Reached only for a value outside the enumeration, which counts as a failure.
    return false;
}

} // namespace

TSaveOutcome SaveReportFiles(const QString& templateFile, const TReportContent& content, TSaveFormat format,
                             const QString& chosenFileName) {
    TSaveOutcome outcome;
    const std::vector<TSaveStep> steps = SaveSteps(format, chosenFileName);
    for (const TSaveStep& step : steps) {
        outcome.FileName = step.FileName;
        if (!WriteStep(templateFile, content, step, outcome.Reason)) {
            // A writer may fail without giving a reason; the fallback still names the file.
            if (outcome.Reason.isEmpty())
                outcome.Reason = QStringLiteral("%1 cannot be written").arg(step.FileName);
            return outcome;
        }
    }
    // An empty step list never enters the loop, so it reports failure with an empty file name and
    // no reason.
    outcome.Ok = !steps.empty();
    return outcome;
}

bool SaveFormatOfFileName(const QString& fileName, TSaveFormat& format) {
    // QFileInfo::suffix takes the text after the last dot, so "offer.tar.PDF" maps to sfPdf;
    // ".csv" stands for the components list only.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("pdf"))
        format = TSaveFormat::sfPdf;
    else if (suffix == QLatin1String("rtf"))
        format = TSaveFormat::sfRtf;
    else if (suffix == QLatin1String("csv"))
        format = TSaveFormat::sfComponentsList;
    else if (suffix == QLatin1String("xlsx"))
        format = TSaveFormat::sfSpreadsheet;
    else
        return false;
    return true;
}

} // namespace kvx
