#include "ipc/StartProgram.h"

#include <QFileInfo>
#include <QProcess>

namespace kvx {

bool StartProgram(const QString& program, const QStringList& arguments) {
    // A bare name would be looked up in the search path.
    if (!QFileInfo(program).isAbsolute()) {
        return false;
    }
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(QFileInfo(program).absolutePath());
    process.setStandardInputFile(QProcess::nullDevice());
    return process.startDetached();
}

} // namespace kvx
