#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace kvx {

class TFrmMireltaMain;
class TMessagePresenter;

// Gives the window the update check its idle handler runs: questions and messages through
// `presenter`, and the window closes after a successful installation so that the installer or the
// updater takes over. Both must outlive the window.
void AttachUpdateCheck(TFrmMireltaMain& window, TMessagePresenter& presenter);

// The offer file named on the command line (`arguments` as the application has them, its own name first):
// the first argument that is no option ("--" ends the options), made absolute against `currentFolder`.
std::optional<QString> OfferFileArgument(const QStringList& arguments, const QString& currentFolder);

// The launcher's run from start to end: holds the named mutex, creates the application and the main
// window (which runs the start-up), and runs the message loop only when the engine is ready. Returns
// the process's exit status. Started with an offer file while a launcher of this user runs, it hands the
// file over to that one and ends with 0; without a file it runs beside the others.
int RunMirelta(int argc, char** argv);

} // namespace kvx
