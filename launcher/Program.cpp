#include "Program.h"

#include "LauncherSession.h"
#include "MessageBoxes.h"
#include "NamedMutex.h"
#include "UpdateCheck.h"
#include "base/BuildConstants.h"
#include "dlgMain.h"
#include "ipc/WindowClass.h"
#include "skin/Mnemonics.h"

#include <QApplication>
#include <QDir>
#include <QMetaObject>

namespace kvx {

void AttachUpdateCheck(TFrmMireltaMain& window, TMessagePresenter& presenter) {
    window.SetUpdateCheck([&window, &presenter] {
        const TLauncherSession& session = window.Session();
        const TMessageBoxes boxes(presenter, session.Languages, &window);
        // The window closes once the check has returned, so the installer or the updater takes over.
        TUpdateCheck check(
            UpdateCheckSettings(session), session.InstalledVersion, boxes, session.Languages, &window,
            [&window] { QMetaObject::invokeMethod(&window, &QWidget::close, Qt::QueuedConnection); });
        check.Run();
    });
}

std::optional<QString> OfferFileArgument(const QStringList& arguments, const QString& currentFolder) {
    bool options = true;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (options && argument == QLatin1String("--")) {
            options = false;
        } else if (!argument.isEmpty() && (!options || !argument.startsWith(QLatin1Char('-')))) {
            return QDir::cleanPath(QDir(currentFolder).absoluteFilePath(argument));
        }
    }
    return std::nullopt;
}

int RunMirelta(int argc, char** argv) {
    const TNamedMutex mutex(LauncherMutexName);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Mirelta"));
    // The menu entry the package installs, so that a desktop shows its name and icon for the window.
    QApplication::setDesktopFileName(QString::fromLatin1(kDesktopEntryId));
    KeepMnemonics(application);

    // The running launcher opens the offer where the user already works; this start has done its part.
    const std::optional<QString> offer = OfferFileArgument(QApplication::arguments(), QDir::currentPath());
    if (offer && TWindowClassServer::PostOpenOffer(*offer)) {
        return 0;
    }

    TQtMessagePresenter presenter;
    TFrmMireltaMain window(DefaultLauncherEnvironment(), presenter);
    if (!window.IsEngineReady()) {
        return 1;
    }
    AttachUpdateCheck(window, presenter);
    if (offer) {
        window.OpenOfferWhenReady(*offer);
    }
    window.show();
    return QApplication::exec();
}

} // namespace kvx
