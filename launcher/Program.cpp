#include "Program.h"

#include "LauncherSession.h"
#include "MessageBoxes.h"
#include "NamedMutex.h"
#include "UpdateCheck.h"
#include "base/BuildConstants.h"
#include "dlgMain.h"
#include "skin/Mnemonics.h"

#include <QApplication>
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

int RunMirelta(int argc, char** argv) {
    const TNamedMutex mutex(LauncherMutexName);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Mirelta"));
    // The menu entry the package installs, so that a desktop shows its name and icon for the window.
    QApplication::setDesktopFileName(QString::fromLatin1(kDesktopEntryId));
    KeepMnemonics(application);

    TQtMessagePresenter presenter;
    TFrmMireltaMain window(DefaultLauncherEnvironment(), presenter);
    if (!window.IsEngineReady()) {
        return 1;
    }
    AttachUpdateCheck(window, presenter);
    window.show();
    return QApplication::exec();
}

} // namespace kvx
