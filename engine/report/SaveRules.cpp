/*
 * Builds the save dialog's filter strings from five translated texts and maps the filter the
 * dialog reports back to a format. It also proposes a file name from the model name and expands
 * the chosen format into the files to write. Formats are recovered from list positions, so the
 * order of texts, patterns and TSaveFormat values must match.
 */
#include "SaveRules.h"

#include "base/TextUtils.h"

#include <algorithm>

namespace kvx {

namespace {

// The pattern at index i belongs to the format numbered i + 1.
constexpr std::array<const char*, 5> kPatterns = {"*.rtf", "*.pdf", "*.csv", "*.xlsx", "*.*"};

} // namespace

QString SaveDialogFilter(const TSaveFilterTexts& texts) {
    QStringList entries;
    for (std::size_t i = 0; i < texts.size(); ++i)
        entries << texts[i] + QLatin1String("|") + QLatin1String(kPatterns[i]);
    return entries.join(QLatin1Char('|'));
}

QStringList SaveDialogNameFilters(const TSaveFilterTexts& texts) {
    QStringList filters;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const QString pattern = QLatin1String("(") + QLatin1String(kPatterns[i]) + QLatin1String(")");
        const QString text = texts[i].trimmed();
        // Anything else in final parentheses, such as "(PDF, RTF, CSV)", would be read as patterns.
        filters << (text.endsWith(pattern) ? text : text + QLatin1Char(' ') + pattern);
    }
    return filters;
}

// The filter is compared with the exact strings SaveDialogNameFilters builds, so the texts passed
// must be the same ones that built the dialog; index 0 becomes sfRtf.
bool SaveFormatOfNameFilter(const TSaveFilterTexts& texts, const QString& nameFilter, TSaveFormat& format) {
    const int index = SaveDialogNameFilters(texts).indexOf(nameFilter);
    if (index < 0)
        return false;
    format = static_cast<TSaveFormat>(index + 1);
    return true;
}

QString ProposedFileName(const QString& modelName) {
    // A model name is no path: a colon or backslash in it is a character to replace, not a folder
    // boundary to cut at.
    QString name = modelName.trimmed();
    name.replace(QLatin1Char(':'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
    std::string fileName;
    if (!MakeValidFileName(name.toStdString(), fileName))
        return {};
    return QString::fromStdString(fileName);
}

// A dot before the last separator is not an extension: "C:\a.b\offer" gives "C:\a.b\offer.pdf",
// while "offer.v2" gives "offer.pdf".
QString ReplaceExtension(const QString& fileName, const QString& extension) {
    const qsizetype nameStart =
        std::max(fileName.lastIndexOf(QLatin1Char('/')), fileName.lastIndexOf(QLatin1Char('\\'))) + 1;
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    const qsizetype cut = dot >= nameStart ? dot : fileName.size();
    return fileName.left(cut) + extension;
}

std::vector<TSaveStep> SaveSteps(TSaveFormat format, const QString& chosenFileName) {
    const auto step = [&](TSaveOutput output, const char* extension) {
        return TSaveStep{output, ReplaceExtension(chosenFileName, QLatin1String(extension))};
    };
    switch (format) {
    case TSaveFormat::sfRtf:
        return {step(TSaveOutput::soRtfReport, ".rtf")};
    case TSaveFormat::sfPdf:
        return {step(TSaveOutput::soPdfReport, ".pdf")};
    case TSaveFormat::sfComponentsList:
        return {step(TSaveOutput::soComponentsList, ".csv")};
    case TSaveFormat::sfSpreadsheet:
        return {step(TSaveOutput::soSpreadsheet, ".xlsx")};
    case TSaveFormat::sfAll:
        // Choosing all formats writes four files that share one base name; the CSV written here is
        // the order list, not the components list.
        return {step(TSaveOutput::soPdfReport, ".pdf"), step(TSaveOutput::soRtfReport, ".rtf"),
                step(TSaveOutput::soSpreadsheet, ".xlsx"), step(TSaveOutput::soOrderList, ".csv")};
    }
    return {};
}

} // namespace kvx
