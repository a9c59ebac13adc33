#pragma once

namespace kvx {

// The updater's run from start to end: reads the command line, ends at once and silently when it does
// not allow an update, otherwise shows the window that runs it. Returns the process's exit status.
int RunUpdater(int argc, char** argv);

} // namespace kvx
