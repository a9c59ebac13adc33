#pragma once

namespace kvx {

// The launcher's run from start to end: holds the named mutex, creates the application and the main
// window (which runs the start-up), and runs the message loop only when the engine is ready. Returns
// the process's exit status.
int RunMirelta(int argc, char** argv);

} // namespace kvx
