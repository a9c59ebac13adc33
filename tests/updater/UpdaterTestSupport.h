#pragma once
// Folder trees written and read back as maps, so that a test compares a whole installation (content of
// every file, every folder, any leftover) in one comparison; a small language file; an environment
// without pauses or a launcher.

#include "UpdateRun.h"

#include <QByteArray>
#include <QMap>
#include <QString>

namespace kvx::test {

// Relative path -> content; a folder is listed as "path/" with no content.
using TTree = QMap<QString, QByteArray>;

void WriteTree(const QString& root, const TTree& tree);
TTree ReadTree(const QString& root);
// The tree with an entry for every folder its files lie in, as ReadTree lists them.
TTree WithFolders(TTree tree);
// `base` with the files and folders of `update` added or replaced, folders listed.
TTree Overlay(TTree base, const TTree& update);

// A language file with the updater's texts in English and French (see the .cpp for the texts).
QString WriteLanguageFile(const QString& folder);

// Nothing waits, no launcher runs, nothing is started, no beep.
TUpdaterEnvironment QuietEnvironment();

// Installs the update in a process of its own that is killed while it copies its `killAt`-th file (half
// of it written): nothing of the updater's own clean-up runs. True when it ended there.
bool InstallKilledAtCopy(const TPaths& paths, int killAt);

} // namespace kvx::test
