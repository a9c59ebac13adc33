#include "Program.h"

#include "TerminationRequest.h"
#include "UpdaterCommandLine.h"
#include "dlgUpdater.h"

#include <QApplication>

namespace kvx {

int RunUpdater(int argc, char** argv) {
    // The system has already split the command line here, so each element is one argument.
    QStringList arguments;
    for (int index = 1; index < argc; ++index) {
        arguments << QString::fromLocal8Bit(argv[index]);
    }
    // Checked before the application exists, so that a start without a proper command line needs no
    // display and leaves no trace.
    TGlobalSetupData setupData;
    TPaths paths;
    if (!ReadUpdaterParameters(arguments, setupData, paths)) {
        return 0;
    }

    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(UpdaterTitle));
    QApplication::setApplicationDisplayName(QString::fromLatin1(UpdaterTitle));
    QApplication::setDesktopFileName(QString::fromLatin1(UpdaterTitle));

    TFrmUpdater window(DefaultUpdaterEnvironment());
    if (!window.ReadInputParameters(arguments)) {
        return 0;
    }
    // Ending the session or being told to stop by a supervisor closes the window as its close box
    // does, so a finished update still restarts the launcher.
    TTerminationRequest termination;
    QObject::connect(&termination, &TTerminationRequest::Requested, &window, &TFrmUpdater::RequestClose);
    window.show();
    return QApplication::exec();
}

} // namespace kvx
