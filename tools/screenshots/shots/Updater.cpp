// The updater's window after an update that succeeded, after one whose copy failed, and after one that
// first undid an earlier update killed half-way, on folders of its own; nothing is waited for, no
// launcher is asked or started.

#include "ScreenshotRegistry.h"

#include "dlgUpdater.h"
#include "update/UpdateJournal.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace {

using namespace kvx;

// The window with the folders it works on; they go when it goes.
std::unique_ptr<QWidget> Updater(const kvxshots::TContext& context, bool copyFails,
                                 bool interrupted = false) {
    auto folders = std::make_shared<QTemporaryDir>();
    if (!folders->isValid()) {
        return nullptr;
    }
    const QDir root(folders->path());
    for (const char* folder : {"source/Data", "source/Catalogues", "data", "catalogues"}) {
        root.mkpath(QString::fromLatin1(folder));
    }
    QFile data(root.filePath(QStringLiteral("source/Data/Data.kv4")));
    if (!data.open(QIODevice::WriteOnly) || data.write("new data") < 0) {
        return nullptr;
    }
    data.close();
    if (interrupted) {
        // What an updater killed after replacing the data file leaves: the kept original and its journal.
        QFile half(root.filePath(QStringLiteral("data/Data.kv4")));
        QFile kept(root.filePath(QStringLiteral("data/Data.kv4.kvx-old")));
        TUpdateJournal journal;
        QString error;
        if (!half.open(QIODevice::WriteOnly) || half.write("new data") < 0 ||
            !kept.open(QIODevice::WriteOnly) || kept.write("old data") < 0 ||
            !journal.Begin(root.filePath(QStringLiteral("data")), root.filePath(QStringLiteral("catalogues")),
                           error) ||
            !journal.AddFile(half.fileName(), half.fileName() + QStringLiteral(".kvx-new"),
                             kept.fileName())) {
            return nullptr;
        }
    }

    TUpdaterEnvironment environment;
    environment.Wait = [](int) {
    };
    environment.FindLauncher = [] {
        return false;
    };
    environment.PostQuitToLauncher = [] {
        return 0;
    };
    environment.CopyFile = [copyFails](const QString& source, const QString& target) {
        return !copyFails && CopyFileContents(source, target);
    };
    environment.StartLauncher = [](const QString&) {
        return false;
    };
    environment.Beep = [] {
    };
    environment.ButtonDelay = 0;
    auto window = std::make_unique<TFrmUpdater>(environment);
    const QString language =
        QDir(context.ProgramFolder).absoluteFilePath(QStringLiteral("Lang/Languages.xml"));
    const auto quoted = [&root](const char* switchText, const char* folder) {
        return QString::fromLatin1(switchText) + QLatin1Char('"') +
               root.filePath(QString::fromLatin1(folder)) + QStringLiteral("/\"");
    };
    if (!window->ReadInputParameters({quoted("/SP=", "source"), quoted("/DP=", "data"),
                                      quoted("/CP=", "catalogues"), QStringLiteral("/LF=\"") + language + '"',
                                      QStringLiteral("/LI=\"ENG\"")})) {
        return nullptr;
    }
    QObject::connect(window.get(), &QObject::destroyed, [folders] {});
    return window;
}

KVX_SCREENSHOT("updater-success", "The updater's window after a successful update",
               [](const kvxshots::TContext& c) { return Updater(c, false); }, {});
KVX_SCREENSHOT("updater-failure", "The updater's window after a copy that failed (the old files are kept)",
               [](const kvxshots::TContext& c) { return Updater(c, true); }, {});
KVX_SCREENSHOT("updater-recovered",
               "The updater's window after it undid an earlier update killed half-way, then updated",
               [](const kvxshots::TContext& c) { return Updater(c, false, true); }, {});

} // namespace
