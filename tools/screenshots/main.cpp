// kvxscreenshots: renders the program's windows offscreen into PNG files, so that the look can be judged
// and the README's pictures come from the program itself.

#include "ScreenshotRegistry.h"

#include "skin/InterfaceMetrics.h"
#include "skin/Mnemonics.h"
#include "skin/Skin.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPixmap>
#include <QTemporaryFile>
#include <QTimer>

#include <cstdio>

namespace {

// Lets the window finish its layout, its idle work and its first paint.
void Settle(int milliseconds) {
    // Waits by time, not until the events run out: events are processed in slices of up to 20 ms
    // and posted events are sent until the time has passed, so a window still busy then is grabbed
    // as it stands.
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents();
    }
}

} // namespace

// Exits with 0 when every wanted window was saved, 1 when the output folder can't be made or any
// shot fails, and 2 when --out or --program is missing.
int main(int argc, char** argv) {
    // The windows are judged on a 1600 x 1000 screen rather than on the offscreen platform's small default
    // one, which the main window would have to shrink to.
    QTemporaryFile screens(QDir::tempPath() + QStringLiteral("/kvxscreenshots-XXXXXX.json"));
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    // Only an unset or plain offscreen platform gets the configured screen, and any other platform
    // is kept. If the temporary file can't be opened, the offscreen platform runs with its default
    // screen.
    if (platform.isEmpty() || platform == "offscreen") {
        QByteArray chosen = "offscreen";
        if (screens.open()) {
            // One screen at 96 dpi with a device pixel ratio of 1, so one logical pixel is one
            // pixel in the PNG.
            screens.write(R"({"screens": [{"name": "Screen", "x": 0, "y": 0, "width": 1600, "height": 1000,)"
                          R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
            // Flushed because the platform reads the file while QApplication starts, with the file
            // still open; `screens` lives until main returns.
            screens.flush();
            chosen += ":configfile=" + QFile::encodeName(screens.fileName());
        }
        // Set before QApplication is built, since the platform is chosen in its constructor.
        qputenv("QT_QPA_PLATFORM", chosen);
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kvxscreenshots"));
    kvx::KeepMnemonics(app);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Renders the program's windows into PNG files."));
    parser.addHelpOption();
    const QCommandLineOption outOption(QStringLiteral("out"), QStringLiteral("Output folder."),
                                       QStringLiteral("dir"));
    const QCommandLineOption programOption(QStringLiteral("program"), QStringLiteral("Program folder."),
                                           QStringLiteral("dir"));
    const QCommandLineOption settingsOption(QStringLiteral("settings"), QStringLiteral("Settings folder."),
                                            QStringLiteral("dir"));
    const QCommandLineOption unskinnedOption(
        QStringLiteral("unskinned"), QStringLiteral("Render without the skin (names end in -unskinned)."));
    const QCommandLineOption listOption(QStringLiteral("list"), QStringLiteral("List the windows and stop."));
    const QCommandLineOption languageOption(
        QStringLiteral("language"),
        QStringLiteral("The engine's language: ENG (default), ITA or FRA (names end in -ita, -fra)."),
        QStringLiteral("id"), QStringLiteral("ENG"));
    parser.addOptions(
        {outOption, programOption, settingsOption, unskinnedOption, listOption, languageOption});
    parser.addPositionalArgument(QStringLiteral("names"),
                                 QStringLiteral("Windows to render (all by default)."),
                                 QStringLiteral("[names...]"));
    parser.process(app);

    // A sorted copy, so both the list and the rendering go in name order.
    const auto screenshots = kvxshots::Registered();
    if (parser.isSet(listOption)) {
        for (const auto& shot : screenshots)
            std::printf("%-24s %s\n", qPrintable(shot.Name), qPrintable(shot.Description));
        return 0;
    }
    if (!parser.isSet(outOption) || !parser.isSet(programOption)) {
        std::fprintf(stderr, "kvxscreenshots: --out and --program are needed (see --help)\n");
        return 2;
    }
    const QDir out(parser.value(outOption));
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(out.path())) {
        std::fprintf(stderr, "kvxscreenshots: cannot create %s\n", qPrintable(out.path()));
        return 1;
    }

    kvxshots::TContext context;
    context.ProgramFolder = QDir(parser.value(programOption)).absolutePath();
    context.SettingsFolder = parser.value(settingsOption);
    context.Skinned = !parser.isSet(unskinnedOption);
    // Upper-cased so that ita and ITA mean the same. For example, --language fra gives FRA and the
    // suffix -fra, while ENG adds no suffix.
    context.Language = parser.value(languageOption).toUpper();
    const QString languageSuffix =
        context.Language == QLatin1String("ENG") ? QString() : QLatin1Char('-') + context.Language.toLower();
    // A missing skin is only a warning: Skinned stays true, so the files keep names without
    // -unskinned.
    if (context.Skinned && !kvx::SelectSkin(context.ProgramFolder))
        std::fprintf(stderr, "kvxscreenshots: no skin in %s/Skins, rendering unskinned\n",
                     qPrintable(context.ProgramFolder));
    kvx::ApplyInterfaceMetrics();

    const QStringList wanted = parser.positionalArguments();
    int failures = 0;
    for (const auto& shot : screenshots) {
        // An empty list renders every shot; names that match no shot are ignored without a
        // message.
        if (!wanted.isEmpty() && !wanted.contains(shot.Name))
            continue;
        std::unique_ptr<QWidget> window = shot.Create(context);
        // A null window, which the shots return when their sample search fails, counts as a
        // failure and the other shots still run.
        if (!window) {
            std::fprintf(stderr, "kvxscreenshots: %s: no window\n", qPrintable(shot.Name));
            ++failures;
            continue;
        }
        window->show();
        window->activateWindow();
        Settle(150);
        if (shot.AfterShow) {
            shot.AfterShow(*window);
            // A second wait, so the changes made after showing are laid out and painted before the
            // grab.
            Settle(150);
        }
        // A shot's host window stands in for the launcher's, which gives its forms their Alt+letter keys.
        kvx::AssignMnemonics(window.get());
        Settle(20);
        // For example, engine-compare with --language ita --unskinned gives
        // engine-compare-ita-unskinned.png.
        const QString file =
            out.filePath(shot.Name + languageSuffix +
                         (context.Skinned ? QString() : QStringLiteral("-unskinned")) + ".png");
        if (!window->grab().save(file, "PNG")) {
            std::fprintf(stderr, "kvxscreenshots: cannot write %s\n", qPrintable(file));
            ++failures;
            // On this path the window is destroyed at the end of the iteration, when its pointer
            // goes out of scope, without the wait below.
            continue;
        }
        std::printf("%s\n", qPrintable(file));
        // One window at a time: it is destroyed before the next is created, and the wait then runs
        // the events that follow its destruction.
        window.reset();
        Settle(20);
    }
    return failures == 0 ? 0 : 1;
}
