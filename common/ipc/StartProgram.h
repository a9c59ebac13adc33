#pragma once
// Starting another program (the updater, a downloaded installer): detached, as a process of its own,
// with its arguments as a list. No shell sees them, so nothing in them is ever interpreted.

#include <QString>
#include <QStringList>

namespace kvx {

// True when the program was started; the launcher never waits for it.
bool StartProgram(const QString& program, const QStringList& arguments = {});

} // namespace kvx
