#pragma once

namespace kvx {

class TFrmMireltaMain;
class TMessagePresenter;

// Gives the window the update check its idle handler runs: questions and messages through
// `presenter`, and the window closes after a successful installation so that the installer or the
// updater takes over. Both must outlive the window.
void AttachUpdateCheck(TFrmMireltaMain& window, TMessagePresenter& presenter);

// The launcher's run from start to end: holds the named mutex, creates the application and the main
// window (which runs the start-up), and runs the message loop only when the engine is ready. Returns
// the process's exit status.
int RunMirelta(int argc, char** argv);

} // namespace kvx
