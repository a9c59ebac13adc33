// The real save dialog, shown on a folder holding a file that blocks whoever reads it.

#include "results/SaveFileDialog.h"

#include <QApplication>
#include <QDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

using namespace kvx;

class TSaveFileDialogTest : public QObject {
    Q_OBJECT

private slots:
    void opensOnAFolderWithAPipeWithoutReadingIt();
};

void TSaveFileDialogTest::opensOnAFolderWithAPipeWithoutReadingIt() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // A named pipe without an extension: sniffing its type would wait for a writer for ever, as a
    // kernel file such as /proc/kmsg does.
    QCOMPARE(mkfifo(folder.filePath(QStringLiteral("kmsg")).toLocal8Bit().constData(), 0600), 0);

    // A blocked event loop cannot fail the test itself, so a watchdog ends the process.
    std::atomic<bool> finished{false};
    std::thread watchdog([&finished] {
        for (int i = 0; i < 200 && !finished; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (!finished) {
            std::fputs("FAIL: the save dialog blocked its event loop\n", stderr);
            std::_Exit(1);
        }
    });

    int ticks = 0;
    QTimer timer;
    connect(&timer, &QTimer::timeout, [&ticks] {
        // A few turns of a responsive loop, then the dialog is cancelled as a user would.
        if (++ticks == 5) {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                dialog->reject();
        }
    });
    timer.start(100);
    TSaveFileRequest request;
    request.Folder = folder.path();
    request.FileName = QStringLiteral("VELTRA 10 kVA");
    request.Filters = {QStringLiteral("Rich text (*.rtf)"), QStringLiteral("PDF (*.pdf)"),
                       QStringLiteral("All files (*.*)")};
    TSaveFileChoice choice;
    const bool chosen = AskSaveFileName(nullptr, request, choice);
    finished = true;
    watchdog.join();
    QVERIFY(!chosen);
    QVERIFY(ticks >= 5);
}

QTEST_MAIN(TSaveFileDialogTest)
#include "SaveFileDialogTest.moc"
