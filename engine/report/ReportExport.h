#pragma once
// Writes a configuration's report files as a save choice asks: the template is loaded anew for every
// report, each file is written in turn, and a failure stops the rest (files written before it stay).

#include "ReportContent.h"
#include "SaveRules.h"

#include <QString>

namespace kvx {

struct TSaveOutcome {
    bool Ok = false;
    // The file to name to the user: the last one written on success, the one that failed otherwise.
    QString FileName;
    // Why the report could not be made: the template's own reason or the file's ("<file> cannot be
    // written: it is not a regular file"); empty on success.
    QString Reason;
};

TSaveOutcome SaveReportFiles(const QString& templateFile, const TReportContent& content, TSaveFormat format,
                             const QString& chosenFileName);

// The save choice a file's extension stands for (".pdf", ".rtf", ".csv", ".xlsx", without regard to case);
// false for any other.
bool SaveFormatOfFileName(const QString& fileName, TSaveFormat& format);

} // namespace kvx
