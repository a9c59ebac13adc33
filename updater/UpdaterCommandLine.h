#pragma once
// What the launcher tells the updater on its command line: the language to show and the three folders
// to work with. The launcher writes every value in double quotes and a folder ends in a separator, so
// the quotes here only group text; a backslash before a quote stays an ordinary character.

#include "base/GlobalSetupData.h"

#include <QString>
#include <QStringList>

namespace kvx {

// The folders of one update; each is kept with a trailing separator.
struct TPaths {
    QString Source;     // holds "Data" and "Catalogues" as downloaded and unpacked
    QString MainData;   // where "Data" goes: the program's data folder
    QString Catalogues; // where "Catalogues" goes: the installed catalogues folder
};

// Splits a whole command line into arguments: blanks outside double quotes separate them, a double
// quote only starts or ends a quoted stretch and is dropped.
QStringList SplitCommandLine(const QString& commandLine);

// Reads arguments of the form switch=value ("/LF=", "/LI=", "/SP=", "/DP=", "/CP=", any letter case).
// Each argument may still carry its quotes, as the launcher writes it; they are removed by the same rule
// as SplitCommandLine. Unknown switches and arguments without "=" are ignored; a repeated switch
// replaces the earlier value. The language code is upper-cased, the folders get a trailing separator.
void ParseUpdaterArguments(const QStringList& arguments, TGlobalSetupData& setupData, TPaths& paths);

// The updater goes on only when the language file exists, a language code is given and the three
// folders exist.
bool UpdaterStartCondition(const TGlobalSetupData& setupData, const TPaths& paths);

// Both of the above: false means the updater ends at once without a word.
bool ReadUpdaterParameters(const QStringList& arguments, TGlobalSetupData& setupData, TPaths& paths);

} // namespace kvx
