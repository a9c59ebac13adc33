#pragma once
// What saving a configuration offers and which files it writes: the save dialog's filters, the proposed
// file name and the file names each choice produces.

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace kvx {

// The save dialog's choices, numbered as its filter entries (1-based).
// Nothing stores these numbers (the dialog asks afresh each time), and "all formats" stays the last entry.
enum class TSaveFormat { sfRtf = 1, sfPdf = 2, sfComponentsList = 3, sfSpreadsheet = 4, sfAll = 5 };

// The filter entries' texts in the order of the choices.
using TSaveFilterTexts = std::array<QString, 5>;

// The filter in its "text|pattern|text|pattern..." form: "<text>|*.rtf", "|*.pdf", "|*.csv", "|*.xlsx",
// "|*.*".
QString SaveDialogFilter(const TSaveFilterTexts& texts);
// The same entries as Qt's name filters, "<text> (*.rtf)"; a text that already ends with its own pattern
// in parentheses is kept as it stands.
QStringList SaveDialogNameFilters(const TSaveFilterTexts& texts);
// The choice behind a name filter the dialog reports; false when it is none of them.
bool SaveFormatOfNameFilter(const TSaveFilterTexts& texts, const QString& nameFilter, TSaveFormat& format);

// The file name offered for a model: every character a file name cannot hold ("/" and ":" among them)
// becomes "_". Empty when the model has no name.
QString ProposedFileName(const QString& modelName);

// `fileName` with its extension (from the last dot of its last path element) replaced by `extension`
// (given with its dot), or `extension` appended when it has none.
QString ReplaceExtension(const QString& fileName, const QString& extension);

enum class TSaveOutput { soRtfReport, soPdfReport, soComponentsList, soOrderList, soSpreadsheet };

struct TSaveStep {
    TSaveOutput Output;
    QString FileName;
    bool operator==(const TSaveStep&) const = default;
};

// The files a choice writes, in the order to write them, each stopping the save when it fails. The file
// reported afterwards is the last step's on success and the failed step's otherwise.
std::vector<TSaveStep> SaveSteps(TSaveFormat format, const QString& chosenFileName);

} // namespace kvx
