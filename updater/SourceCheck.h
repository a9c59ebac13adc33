#pragma once
// What the updater copies must be what the launcher unpacked: plain files in plain folders. A link would
// install whatever it points to (a system file as Data.kv4), and a pipe or device would stop the copy
// half-way, so the whole source is looked at before the first file is copied.

#include <QString>

namespace kvx {

// True when `folder` is missing, or is a folder (not a link to one) holding only regular files and
// folders, all the way down; otherwise false, with `problem` naming the first entry that is not
// ("<path> is a link", "<path> is not a regular file").
bool IsPlainSourceTree(const QString& folder, QString& problem);

} // namespace kvx
