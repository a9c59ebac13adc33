/*
 * Seeds an empty settings folder from the template beside the program. Each template catalogue not
 * yet present is copied into Catalogues under a temporary dot name and then renamed into place.
 * After that, the template settings file is written with its [Catalogue] sPath pointing at the
 * user's catalogues. Nothing is done once the settings file exists, so after a failure a later
 * call tries again and skips the catalogues already in place.
 */
#include "SettingsTemplate.h"

#include "Folders.h"

#include "base/BuildConstants.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QString>

namespace kvx {
namespace {

bool CopyFolder(const QString& from, const QString& to, QString& error) {
    // mkpath also creates missing parents, and it succeeds when the folder already exists.
    if (!QDir().mkpath(to)) {
        error = QStringLiteral("cannot create %1").arg(to);
        return false;
    }
    const QDir source(from);
    for (const QFileInfo& entry :
         source.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name)) {
        const QString target = to + QLatin1Char('/') + entry.fileName();
        if (entry.isSymLink()) {
            continue; // a template holds plain files only
        }
        if (entry.isDir()) {
            if (!CopyFolder(entry.filePath(), target, error)) {
                return false;
            }
        } else if (!QFile::copy(entry.filePath(), target)) {
            error = QStringLiteral("cannot copy %1 to %2").arg(entry.filePath(), target);
            return false;
        }
        // The template is read-only in a system folder; the user's copy must be the user's to update.
        QFile::setPermissions(
            target, QFile::permissions(target) | QFile::WriteOwner | QFile::ReadOwner |
                        (entry.isDir() ? QFile::Permissions(QFile::ExeOwner) : QFile::Permissions()));
    }
    return true;
}

// The settings file with the catalogues path of section [Catalogue] replaced, line ends kept.
QByteArray WithCataloguesPath(const QByteArray& settings, const QByteArray& path) {
    QByteArray result;
    bool inCatalogue = false;
    bool written = false;
    qsizetype start = 0;
    // Each pass takes one line with its '\n', or the rest of the data when no line end follows.
    // Lines are matched trimmed but copied unchanged.
    while (start < settings.size()) {
        qsizetype end = settings.indexOf('\n', start);
        end = end < 0 ? settings.size() : end + 1;
        const QByteArray line = settings.mid(start, end - start);
        const QByteArray content = line.trimmed();
        if (content.startsWith('[')) {
            // When [Catalogue] ends without an sPath, the key is added at the end of that section,
            // before the next header, with CR LF.
            if (inCatalogue && !written) {
                result += "sPath=" + path + "\r\n";
                written = true;
            }
            // The section name is compared without regard to case, as is the key below.
            inCatalogue = content.compare("[Catalogue]", Qt::CaseInsensitive) == 0;
        } else if (inCatalogue && content.toLower().startsWith("spath=")) {
            const QByteArray ending = line.endsWith("\r\n") ? "\r\n" : line.endsWith('\n') ? "\n" : "";
            result += "sPath=" + path + ending;
            written = true;
            start = end;
            continue;
        }
        result += line;
        start = end;
    }
    // When no key was written, a missing final line end is added first. Then comes the key, under
    // a new header unless the data ended inside [Catalogue]. Example: "[Main]\r\nx=1" becomes
    // "[Main]\r\nx=1\r\n[Catalogue]\r\nsPath=<path>\r\n".
    if (!written) {
        if (!result.isEmpty() && !result.endsWith('\n')) {
            result += "\r\n";
        }
        result += (inCatalogue ? "" : "[Catalogue]\r\n") + QByteArray("sPath=") + path + "\r\n";
    }
    return result;
}

} // namespace

std::string SettingsTemplateFolder(const std::string& programFolder) {
    return WithTrailingSeparator(
        QDir::cleanPath(QString::fromStdString(programFolder) + QLatin1String(kSettingsTemplateFromProgram))
            .toStdString());
}

TSettingsTemplateResult CopySettingsTemplate(const std::string& templateFolder,
                                             const std::string& settingsFolder, std::string& error) {
    // cleanPath turns separators into '/' and drops the trailing one the folder functions add, so
    // the names below are joined with a single '/'.
    const QString settings = QDir::cleanPath(QString::fromStdString(settingsFolder));
    const QString source = QDir::cleanPath(QString::fromStdString(templateFolder));
    const QString settingsFile = settings + QLatin1Char('/') + QLatin1String(SettingsFileName);
    // An existing settings file means the folder is already set up, and nothing is copied over the
    // user's files.
    if (QFileInfo::exists(settingsFile)) {
        return TSettingsTemplateResult::stNotNeeded;
    }
    QFile templateFile(source + QLatin1Char('/') + QLatin1String(SettingsFileName));
    if (!templateFile.exists()) {
        return TSettingsTemplateResult::stNoTemplate;
    }
    QString problem;
    const QString catalogues = settings + QStringLiteral("/Catalogues");
    if (!QDir().mkpath(catalogues)) {
        error = "cannot create " + catalogues.toStdString();
        return TSettingsTemplateResult::stFailed;
    }
    const QDir templateCatalogues(source + QStringLiteral("/Catalogues"));
    for (const QString& code : templateCatalogues.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString target = catalogues + QLatin1Char('/') + code;
        // A catalogue already in place is kept whatever the template holds.
        if (QFileInfo::exists(target)) {
            continue;
        }
        // Copied beside the target and renamed, so that no half catalogue is ever taken for a whole one.
        const QString partial = catalogues + QStringLiteral("/.") + code + QStringLiteral(".tmp");
        // Leftovers of an interrupted earlier copy are removed first, so the copy starts from an
        // empty folder.
        QDir(partial).removeRecursively();
        if (!CopyFolder(templateCatalogues.filePath(code), partial, problem) ||
            !QDir().rename(partial, target)) {
            QDir(partial).removeRecursively();
            // A failed rename leaves problem empty, so a general reason is reported instead.
            error = problem.isEmpty() ? "cannot put the catalogue " + code.toStdString() + " in place"
                                      : problem.toStdString();
            return TSettingsTemplateResult::stFailed;
        }
    }
    if (!templateFile.open(QIODevice::ReadOnly)) {
        error = "cannot read " + templateFile.fileName().toStdString();
        return TSettingsTemplateResult::stFailed;
    }
    // The settings file comes last and through QSaveFile, so it appears only when complete and
    // only after every catalogue is in place.
    QSaveFile out(settingsFile);
    if (!out.open(QIODevice::WriteOnly) ||
        out.write(WithCataloguesPath(templateFile.readAll(), QDir::toNativeSeparators(catalogues).toUtf8())) <
            0 ||
        !out.commit()) {
        error = "cannot write " + settingsFile.toStdString();
        return TSettingsTemplateResult::stFailed;
    }
    return TSettingsTemplateResult::stCopied;
}

} // namespace kvx
