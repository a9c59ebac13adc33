/*
 * Builds the deliverables' folders from the toolkit's standard locations, in native separators.
 * Each result passes through WithTrailingSeparator, so callers can append file names directly.
 */
#include "Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace kvx {
namespace {

std::string StandardFolder(QStandardPaths::StandardLocation location) {
    return WithTrailingSeparator(
        QDir::toNativeSeparators(QStandardPaths::writableLocation(location)).toStdString());
}

} // namespace

std::string WithTrailingSeparator(const std::string& folder) {
    if (folder.empty()) {
        return folder;
    }
    const char separator = QDir::separator().toLatin1();
    const char last = folder.back();
    // A '/' counts as an ending beside the native separator, so a path that already ends in '/'
    // gets no second separator.
    if (last == separator || last == '/') {
        return folder;
    }
    return folder + separator;
}

std::string ProgramFolder() {
    // Without an application object the toolkit cannot report the executable's folder, so
    // ModuleFolder with a null address resolves the executable itself.
    if (QCoreApplication::instance() != nullptr) {
        return WithTrailingSeparator(
            QDir::toNativeSeparators(QCoreApplication::applicationDirPath()).toStdString());
    }
    return ModuleFolder(nullptr);
}

std::string LocalAppDataFolder() {
    return StandardFolder(QStandardPaths::GenericDataLocation);
}

std::string SettingsFolder() {
    const char separator = QDir::separator().toLatin1();
    // Vendor and product folders go below local application data, giving
    // ~/.local/share/Arvenor/Korvexa/ on Linux.
    return LocalAppDataFolder() + "Arvenor" + separator + "Korvexa" + separator;
}

std::string DocumentsFolder() {
    return StandardFolder(QStandardPaths::DocumentsLocation);
}

std::string PicturesFolder() {
    return StandardFolder(QStandardPaths::PicturesLocation);
}

std::string HomeFolder() {
    return WithTrailingSeparator(QDir::toNativeSeparators(QDir::homePath()).toStdString());
}

std::string FirstExistingFolder(std::initializer_list<std::string> folders) {
    for (const std::string& folder : folders) {
        // Empty entries are skipped, and the folder found gets a trailing separator even when it
        // was given without one.
        if (!folder.empty() && QFileInfo(QString::fromStdString(folder)).isDir()) {
            return WithTrailingSeparator(folder);
        }
    }
    return HomeFolder();
}

std::string TempFolder() {
    return StandardFolder(QStandardPaths::TempLocation);
}

std::string ModuleFolder(const void* address) {
    const QString file = QString::fromStdString(ModuleFileName(address));
    // A binary that cannot be resolved yields an empty folder rather than a bare separator.
    if (file.isEmpty()) {
        return {};
    }
    return WithTrailingSeparator(QDir::toNativeSeparators(QFileInfo(file).absolutePath()).toStdString());
}

} // namespace kvx
