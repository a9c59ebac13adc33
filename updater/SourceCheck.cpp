/*
 * Checks a folder that is about to be copied, before any file of it is copied. Every entry is
 * looked at with symlink_status, so a link is reported as a link and never followed. The first
 * entry that is not a regular file or a folder stops the walk and is named in `problem`. A missing
 * root counts as a pass.
 */
#include "SourceCheck.h"

#include "platform/OutsideFiles.h"

#include <QDir>

#include <filesystem>
#include <system_error>

namespace kvx {

namespace {

namespace fs = std::filesystem;

// Nothing but folders and regular files; links are looked at, never followed.
bool IsPlainEntry(const fs::path& entry, QString& problem) {
    std::error_code error;
    // symlink_status reports on the entry itself, so a link to a regular file is still caught as a
    // link.
    const fs::file_status status = fs::symlink_status(entry, error);
    const QString name = QString::fromStdString(entry.string());
    if (error) {
        problem = QStringLiteral("%1 cannot be looked at").arg(name);
        return false;
    }
    if (fs::is_symlink(status)) {
        problem = QStringLiteral("%1 is a link").arg(name);
        return false;
    }
    if (!fs::is_regular_file(status) && !fs::is_directory(status)) {
        problem = QStringLiteral("%1 is not a regular file").arg(name);
        return false;
    }
    return true;
}

} // namespace

bool IsPlainSourceTree(const QString& folder, QString& problem) {
    // Without its trailing separator: with one, the status of a link to a folder is the folder's.
    const fs::path root = FileSystemPath(QDir::cleanPath(folder));
    std::error_code error;
    const fs::file_status status = fs::symlink_status(root, error);
    // Only "not found" passes here; any other failure to read the root is reported by
    // IsPlainEntry, which looks at the root again.
    if (status.type() == fs::file_type::not_found) {
        return true;
    }
    if (!IsPlainEntry(root, problem)) {
        return false;
    }
    if (!fs::is_directory(status)) {
        problem = QStringLiteral("%1 is not a folder").arg(QString::fromStdString(root.string()));
        return false;
    }
    // The walk stops at the first entry that is not plain, or at the first error. An error while
    // iterating ends the loop and is reported just below.
    for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
        if (!IsPlainEntry(it->path(), problem)) {
            return false;
        }
    }
    if (error) {
        problem = QStringLiteral("%1 cannot be read through").arg(QString::fromStdString(root.string()));
        return false;
    }
    return true;
}

} // namespace kvx
