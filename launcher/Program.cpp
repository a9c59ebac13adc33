#include "Program.h"

#include "LauncherSession.h"
#include "MessageBoxes.h"
#include "NamedMutex.h"
#include "dlgMain.h"

#include <QApplication>

namespace kvx {

int RunMirelta(int argc, char** argv) {
    const TNamedMutex mutex(LauncherMutexName);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Mirelta"));
    QApplication::setDesktopFileName(QStringLiteral("Mirelta"));

    TQtMessagePresenter presenter;
    TFrmMireltaMain window(DefaultLauncherEnvironment(), presenter);
    if (!window.IsEngineReady()) {
        return 1;
    }
    window.show();
    return QApplication::exec();
}

} // namespace kvx
