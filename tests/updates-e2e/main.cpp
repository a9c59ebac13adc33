// The environment is made private before anything reads it: the launcher's settings folder, its folder of
// update downloads, the shared temporary folder and the folder of its window-class sockets all follow
// from it, here and in every process the test starts.

#include "UpdateEndToEndTest.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

int main(int argc, char** argv) {
    QTemporaryDir root;
    if (!root.isValid()) {
        return 1;
    }
    const struct {
        const char* Variable;
        const char* Folder;
    } folders[] = {{"XDG_DATA_HOME", "data"},
                   {"XDG_CACHE_HOME", "cache"},
                   {"TMPDIR", "tmp"},
                   {"XDG_RUNTIME_DIR", "runtime"}};
    for (const auto& folder : folders) {
        const QString path = root.filePath(QString::fromLatin1(folder.Folder));
        if (!QDir().mkpath(path) ||
            !QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
            return 1;
        }
        qputenv(folder.Variable, QFile::encodeName(path));
    }
    QApplication application(argc, argv);
    TUpdateEndToEndTest test(root.path());
    return QTest::qExec(&test, argc, argv);
}
