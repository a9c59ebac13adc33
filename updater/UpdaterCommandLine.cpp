/*
 * Turns the launcher's command line into the language settings and the three folders of one
 * update, then decides whether the updater may go on. SplitCommandLine breaks a raw line into
 * arguments; ParseUpdaterArguments then fills the caller's TGlobalSetupData and TPaths from
 * switch=value pairs, leaving fields whose switch is absent as they were. UpdaterStartCondition
 * checks that what was filled in exists on disk, and ReadUpdaterParameters runs the parse and the
 * check in that order.
 */
#include "UpdaterCommandLine.h"

#include "platform/Folders.h"

#include <QDir>
#include <QFileInfo>

namespace kvx {
namespace {

QString WithoutQuotes(const QString& argument) {
    QString text = argument;
    text.remove(QLatin1Char('"'));
    return text;
}

// An empty value is returned untouched rather than given a separator, so FolderExists later
// rejects it as missing.
QString FolderValue(const QString& value) {
    if (value.isEmpty()) {
        return value;
    }
    return QString::fromStdString(WithTrailingSeparator(value.toStdString()));
}

bool FolderExists(const QString& folder) {
    return !folder.isEmpty() && QFileInfo(folder).isDir();
}

} // namespace

// hasArgument, not a non-empty current, decides whether an argument is emitted. Example: a "b c"
// "" gives three arguments, a, b c and an empty one, because a quote alone marks an argument as
// present.
QStringList SplitCommandLine(const QString& commandLine) {
    QStringList arguments;
    QString current;
    bool inQuotes = false;
    bool hasArgument = false;
    for (const QChar c : commandLine) {
        if (c == QLatin1Char('"')) {
            inQuotes = !inQuotes;
            hasArgument = true;
        } else if (!inQuotes && (c == QLatin1Char(' ') || c == QLatin1Char('\t'))) {
            if (hasArgument) {
                arguments << current;
                current.clear();
                hasArgument = false;
            }
        } else {
            current += c;
            hasArgument = true;
        }
    }
    if (hasArgument) {
        arguments << current;
    }
    return arguments;
}

void ParseUpdaterArguments(const QStringList& arguments, TGlobalSetupData& setupData, TPaths& paths) {
    for (const QString& argument : arguments) {
        const QString text = WithoutQuotes(argument);
        const qsizetype equals = text.indexOf(QLatin1Char('='));
        if (equals < 0) {
            continue;
        }
        // The name keeps its "=" and the value is everything after the first "=". Example: /lf=a=b
        // gives name "/LF=" and value "a=b".
        const QString name = text.left(equals + 1).toUpper();
        const QString value = text.mid(equals + 1);
        if (name == QLatin1String("/LF=")) {
            setupData.LanguageFile = value.toStdString();
        } else if (name == QLatin1String("/LI=")) {
            setupData.LanguageId = value.toUpper().toStdString();
        } else if (name == QLatin1String("/SP=")) {
            paths.Source = FolderValue(value);
        } else if (name == QLatin1String("/DP=")) {
            paths.MainData = FolderValue(value);
        } else if (name == QLatin1String("/CP=")) {
            paths.Catalogues = FolderValue(value);
        }
    }
}

// The language file must be a regular file and each folder a directory. The checks short-circuit
// left to right, so an empty name never reaches QFileInfo.
bool UpdaterStartCondition(const TGlobalSetupData& setupData, const TPaths& paths) {
    const QString languageFile = QString::fromStdString(setupData.LanguageFile);
    return !languageFile.isEmpty() && QFileInfo(languageFile).isFile() && !setupData.LanguageId.empty() &&
           FolderExists(paths.Source) && FolderExists(paths.MainData) && FolderExists(paths.Catalogues);
}

bool ReadUpdaterParameters(const QStringList& arguments, TGlobalSetupData& setupData, TPaths& paths) {
    ParseUpdaterArguments(arguments, setupData, paths);
    return UpdaterStartCondition(setupData, paths);
}

} // namespace kvx
