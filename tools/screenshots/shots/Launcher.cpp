// The launcher's windows on an installation: the main window with its welcome entries (also with recent
// offers), and the setup and about dialogs over it.

#include "ScreenshotRegistry.h"

#include "dlgAbout.h"
#include "dlgMain.h"
#include "dlgSetup.h"
#include "ini/IniFile.h"
#include "ini/RecentOffersFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>

#include <cstdio>
#include <filesystem>

namespace {

using namespace kvx;

// Messages go to the console: a box would wait for a click that never comes.
class TConsolePresenter : public TMessagePresenter {
public:
    // Every message is printed to stderr as caption then text, and false is returned for each one,
    // whatever its kind.
    bool Present(QWidget*, TMessageKind, const QString& caption, const QString& text) override {
        std::fprintf(stderr, "kvxscreenshots: %s: %s\n", qPrintable(caption), qPrintable(text));
        return false;
    }
};

// A function-local static gives one presenter for the whole run, built on first call. The
// reference handed to every main window therefore stays valid as long as any window lives.
TConsolePresenter& Presenter() {
    static TConsolePresenter presenter;
    return presenter;
}

TLauncherEnvironment Environment(const kvxshots::TContext& context) {
    TLauncherEnvironment environment;
    environment.ProgramFolder = QDir(context.ProgramFolder).absolutePath().toStdString() + "/";
    environment.SettingsFolder = QDir(context.SettingsFolder).absolutePath().toStdString() + "/";
    environment.ExecutableFile = environment.ProgramFolder + "Mirelta";
    return environment;
}

std::unique_ptr<TFrmMireltaMain> MainWindow(const kvxshots::TContext& context) {
    auto window = std::make_unique<TFrmMireltaMain>(Environment(context), Presenter());
    if (!window->IsEngineReady()) {
        return nullptr;
    }
    return window;
}

// The main window on a copy of the installation's settings whose recent list names a few offers, the
// oldest of them gone from its folder, so that it shows greyed; in the shot's language. The copy goes with
// the window.
std::unique_ptr<QWidget> MainWindowWithRecentOffers(const kvxshots::TContext& context) {
    // This is held by a raw pointer so it can outlive this function. It is deleted on failure
    // below or when the window is destroyed, and deleting a QTemporaryDir removes its folder.
    auto* folder = new QTemporaryDir;
    const QString settings = folder->filePath(QStringLiteral("settings"));
    const QString offers = folder->filePath(QStringLiteral("Offers/2026"));
    std::error_code ec;
    std::filesystem::copy(QDir(context.SettingsFolder).absolutePath().toStdString(), settings.toStdString(),
                          std::filesystem::copy_options::recursive, ec);
    QDir().mkpath(offers);
    const char* const names[] = {"KX-2026-0098 Laboratoire Vernier",   "KX-2026-0120 Scuola Rodari",
                                 "KX-2026-0127 Clinique des Tilleuls", "KX-2026-0131 Banca Veneta",
                                 "KX-2026-0139 Data centre Lyon-Est",  "KX-2026-0142 Ospedale San Marco"};
    for (const char* name : names) {
        const QString file = QDir(offers).filePath(QString::fromUtf8(name) + QStringLiteral(".kvxoffer"));
        // This compares pointers against the array's first element. Only the first name gets no
        // file, so that offer is recorded in the list while missing from its folder.
        if (name != names[0]) {
            QFile(file).open(QIODevice::WriteOnly);
        }
        AddRecentOffer(QDir(settings).filePath(QStringLiteral("Mirelta.ini")).toStdString(),
                       file.toStdString());
    }
    // The copy speaks the language the shot asks for.
    TIniFile ini;
    const std::string iniFile = QDir(settings).filePath(QStringLiteral("Mirelta.ini")).toStdString();
    // The language is set only when the copied ini could be loaded; otherwise the copy keeps
    // whatever language it had.
    if (ini.Load(iniFile)) {
        ini.Set("Language", "iLangId", context.Language.toStdString());
        ini.Save(iniFile);
    }
    // The shot's context is copied with only the settings folder swapped, so the window reads the
    // temporary copy and never the installation's own settings.
    kvxshots::TContext copy = context;
    copy.SettingsFolder = settings;
    std::unique_ptr<TFrmMireltaMain> window = MainWindow(copy);
    if (!window) {
        delete folder;
        return nullptr;
    }
    // The lambda holds only the pointer. On the window's destroyed signal it deletes the folder,
    // which takes the copied settings and the offer files with it.
    QObject::connect(window.get(), &QObject::destroyed, [folder] { delete folder; });
    return window;
}

// A dialog over the main window it belongs to; the window goes when the dialog goes.
template <class TDialog>
std::unique_ptr<QWidget> Dialog(const kvxshots::TContext& context) {
    std::unique_ptr<TFrmMireltaMain> window = MainWindow(context);
    if (!window) {
        return nullptr;
    }
    // The dialog is built on the window's session before ownership changes hands, so the window
    // has to stay alive as long as the dialog.
    auto dialog = std::make_unique<TDialog>(window->Session());
    TFrmMireltaMain* owner = window.release();
    // destroyed is emitted from the QObject destructor, after the dialog's own destructor has run.
    // So the window and its session are deleted only once the dialog is done with them.
    QObject::connect(dialog.get(), &QObject::destroyed, [owner] { delete owner; });
    return dialog;
}

void ShowPage(QWidget& dialog, int index) {
    // The tab widget is looked up by object name, and a dialog without a "PageControl" child stays
    // on its current page. The index is zero-based: 1 is the second tab.
    if (auto* pages = dialog.findChild<QTabWidget*>(QStringLiteral("PageControl"))) {
        pages->setCurrentIndex(index);
    }
}

KVX_SCREENSHOT("mirelta-main", "The launcher's main window with its welcome entries",
               [](const kvxshots::TContext& context) -> std::unique_ptr<QWidget> {
                   return MainWindow(context);
               },
               {});
KVX_SCREENSHOT(
    "mirelta-main-hover", "The launcher's main window, the mouse over the settings entry",
    [](const kvxshots::TContext& context) -> std::unique_ptr<QWidget> { return MainWindow(context); },
    [](QWidget& window) {
        if (auto* entry = window.findChild<QWidget*>(QStringLiteral("lblSetup"))) {
            // The local, window and screen positions are all (2, 2). The event is sent directly,
            // so the entry reacts as if the mouse had entered it, with no real cursor movement.
            QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
            QCoreApplication::sendEvent(entry, &enter);
        }
    });
KVX_SCREENSHOT("mirelta-main-recent", "The launcher's main window with recent offers, one of them gone",
               &MainWindowWithRecentOffers, {});
KVX_SCREENSHOT("mirelta-main-recent-hover",
               "The launcher's main window, the mouse over the newest recent offer",
               &MainWindowWithRecentOffers, [](QWidget& window) {
                   if (auto* entry = window.findChild<QWidget*>(QStringLiteral("lblRecentOffer1"))) {
                       QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
                       QCoreApplication::sendEvent(entry, &enter);
                   }
               });
KVX_SCREENSHOT("mirelta-setup", "The launcher's setup dialog, language page", &Dialog<TFrmSetup>,
               [](QWidget& dialog) { ShowPage(dialog, 1); });
KVX_SCREENSHOT("mirelta-setup-costs", "The launcher's setup dialog, running costs page", &Dialog<TFrmSetup>,
               [](QWidget& dialog) { ShowPage(dialog, 3); });
KVX_SCREENSHOT("mirelta-about", "The launcher's about dialog", &Dialog<TFrmAbout>, {});
KVX_SCREENSHOT("mirelta-about-modules", "The launcher's about dialog, modules page", &Dialog<TFrmAbout>,
               [](QWidget& dialog) { ShowPage(dialog, 2); });
KVX_SCREENSHOT("mirelta-about-licence", "The launcher's about dialog, licence page", &Dialog<TFrmAbout>,
               [](QWidget& dialog) { ShowPage(dialog, 3); });

} // namespace
