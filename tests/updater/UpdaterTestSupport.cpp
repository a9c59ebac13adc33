/*
 * Builds and inspects folder trees for the updater tests. WriteTree turns a path-to-content map
 * into files and folders, and ReadTree reads a folder back into the same shape. WithFolders and
 * Overlay build the expected map, so that one equality compares a whole installation.
 * QuietEnvironment replaces waits, launcher lookup, quit posting, launcher start and beeps with
 * no-ops while keeping the real file copy. InstallKilledAtCopy reuses that environment in a forked
 * child that ends in the middle of a copy.
 */
#include "UpdaterTestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <sys/wait.h>
#include <unistd.h>

namespace kvx::test {

void WriteTree(const QString& root, const TTree& tree) {
    // The root is created even for an empty tree, so WriteTree(path, {}) leaves an empty folder.
    QDir().mkpath(root);
    for (auto entry = tree.cbegin(); entry != tree.cend(); ++entry) {
        const QString path = QDir(root).filePath(entry.key());
        if (entry.key().endsWith(QLatin1Char('/'))) {
            QDir().mkpath(path);
            continue;
        }
        // For "a/b/c.kv4", root/a/b is created before the file is opened.
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        // Truncate makes a rewrite replace old content instead of leaving its tail; a failed open
        // or a short write ends the process, because the expected tree would no longer hold.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(entry.value()) != entry.value().size()) {
            qFatal("cannot write %s", qPrintable(path));
        }
    }
}

// Hidden and system entries are read too, so dot-files and other leftovers show up in the map;
// folders get a trailing '/' as in WriteTree, and QMap keeps the keys sorted, so the order of the
// listing never matters.
TTree ReadTree(const QString& root) {
    TTree tree;
    const QDir base(root);
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = base.relativeFilePath(path);
        if (it.fileInfo().isDir()) {
            tree.insert(relative + QLatin1Char('/'), QByteArray());
        } else {
            QFile file(path);
            // A file that cannot be opened is listed with empty content.
            file.open(QIODevice::ReadOnly);
            tree.insert(relative, file.readAll());
        }
    }
    return tree;
}

// Walks every slash of every key and inserts the prefix up to and including it, e.g. "a/b/c" adds
// "a/" and "a/b/"; the keys are taken beforehand, so the inserts do not disturb the loop.
TTree WithFolders(TTree tree) {
    const QStringList names = tree.keys();
    for (const QString& name : names) {
        for (qsizetype slash = name.indexOf(QLatin1Char('/')); slash >= 0;
             slash = name.indexOf(QLatin1Char('/'), slash + 1)) {
            tree.insert(name.left(slash + 1), QByteArray());
        }
    }
    return tree;
}

// Keys of update replace the same keys in base, and other base entries stay: base
// {"a":"old","b":"x"} with update {"a":"new","d/e":"y"} gives
// {"a":"new","b":"x","d/":"","d/e":"y"}.
TTree Overlay(TTree base, const TTree& update) {
    for (auto entry = update.cbegin(); entry != update.cend(); ++entry) {
        base.insert(entry.key(), entry.value());
    }
    return WithFolders(base);
}

QString WriteLanguageFile(const QString& folder) {
    // WindowTest compares the button and status labels with these values, so a change here needs
    // the same change there.
    static const char kText[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<LST_TRANSLATIONS>
  <TRANSLATION translation_ids="IDS_COMMON_20"><LST_VALUES>
    <VALUE value_language="ENG" value_string="OK"/><VALUE value_language="FRA" value_string="Valider"/>
  </LST_VALUES></TRANSLATION>
  <TRANSLATION translation_ids="IDS_UPDATER_01"><LST_VALUES>
    <VALUE value_language="ENG" value_string="Updating..."/><VALUE value_language="FRA" value_string="Mise à jour..."/>
  </LST_VALUES></TRANSLATION>
  <TRANSLATION translation_ids="IDS_UPDATER_02"><LST_VALUES>
    <VALUE value_language="ENG" value_string="Done."/><VALUE value_language="FRA" value_string="Terminé."/>
  </LST_VALUES></TRANSLATION>
  <TRANSLATION translation_ids="IDS_UPDATER_03"><LST_VALUES>
    <VALUE value_language="ENG" value_string="Failed."/><VALUE value_language="FRA" value_string="Échec."/>
  </LST_VALUES></TRANSLATION>
  <TRANSLATION translation_ids="IDS_UPDATER_04"><LST_VALUES>
    <VALUE value_language="ENG" value_string="Undone."/><VALUE value_language="FRA" value_string="Annulée."/>
  </LST_VALUES></TRANSLATION>
  <TRANSLATION translation_ids="IDS_UPDATER_05"><LST_VALUES>
    <VALUE value_language="ENG" value_string="Completed."/><VALUE value_language="FRA" value_string="Achevée."/>
  </LST_VALUES></TRANSLATION>
  <TRANSLATION translation_ids="IDS_UPDATER_06"><LST_VALUES>
    <VALUE value_language="ENG" value_string="Not undone."/><VALUE value_language="FRA" value_string="Pas annulée."/>
  </LST_VALUES></TRANSLATION>
</LST_TRANSLATIONS>
)";
    // WriteTree returns nothing, so the path is built here; callers pass it as /LF=.
    const QString name = QDir(folder).filePath(QStringLiteral("Languages.xml"));
    WriteTree(folder, {{QStringLiteral("Languages.xml"), QByteArray(kText)}});
    return name;
}

TUpdaterEnvironment QuietEnvironment() {
    TUpdaterEnvironment environment;
    environment.Wait = [](int) {
    };
    environment.FindLauncher = [] {
        return false;
    };
    environment.PostQuitToLauncher = [] {
        return 0;
    };
    // The real content copy, so an install with this environment really changes the folders.
    environment.CopyFile = CopyFileContents;
    environment.StartLauncher = [](const QString&) {
        return true;
    };
    environment.Beep = [] {
    };
    // Zero delay enables OK as soon as the outcome is shown.
    environment.ButtonDelay = 0;
    // Tests only record this path through StartLauncher; the stub never runs it.
    environment.LauncherFile = QStringLiteral("/nowhere/Mirelta");
    return environment;
}

// The child counts its copies: calls before killAt copy normally, and call number killAt writes
// "half" into the target and exits with code 9 without destructors. With killAt 2 and two files,
// the first is copied and the second is left half-written. The parent returns true only if the
// child exited with 9; a child that finishes all its copies first exits with 0.
bool InstallKilledAtCopy(const TPaths& paths, int killAt) {
    const pid_t child = ::fork();
    if (child == 0) {
        TUpdaterEnvironment environment = QuietEnvironment();
        int copies = 0;
        environment.CopyFile = [&](const QString& source, const QString& target) {
            // Pre-increment makes the killAt-th call the one that stops; killAt 1 stops at the
            // very first copy.
            if (++copies < killAt) {
                return CopyFileContents(source, target);
            }
            QFile file(target);
            if (file.open(QIODevice::WriteOnly)) {
                // Flushed so that the partial bytes reach the file before _exit.
                file.write("half");
                file.flush();
            }
            ::_exit(9); // as a kill: no destructor, no roll-back
        };
        InstallUpdate(paths, environment);
        ::_exit(0);
    }
    // child > 0 rules out a failed fork, and WIFEXITED rules out an end by signal.
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 9;
}

} // namespace kvx::test
