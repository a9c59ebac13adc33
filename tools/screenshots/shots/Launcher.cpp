// The launcher's windows on an installation: the main window with its welcome entries, and the setup
// and about dialogs over it.

#include "ScreenshotRegistry.h"

#include "dlgAbout.h"
#include "dlgMain.h"
#include "dlgSetup.h"

#include <QCoreApplication>
#include <QDir>
#include <QEnterEvent>
#include <QTabWidget>

#include <cstdio>

namespace {

using namespace kvx;

// Messages go to the console: a box would wait for a click that never comes.
class TConsolePresenter : public TMessagePresenter {
public:
    bool Present(QWidget*, TMessageKind, const QString& caption, const QString& text) override {
        std::fprintf(stderr, "kvxscreenshots: %s: %s\n", qPrintable(caption), qPrintable(text));
        return false;
    }
};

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

// A dialog over the main window it belongs to; the window goes when the dialog goes.
template <class TDialog>
std::unique_ptr<QWidget> Dialog(const kvxshots::TContext& context) {
    std::unique_ptr<TFrmMireltaMain> window = MainWindow(context);
    if (!window) {
        return nullptr;
    }
    auto dialog = std::make_unique<TDialog>(window->Session());
    TFrmMireltaMain* owner = window.release();
    QObject::connect(dialog.get(), &QObject::destroyed, [owner] { delete owner; });
    return dialog;
}

void ShowPage(QWidget& dialog, int index) {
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
