#pragma once
// The windows kvxscreenshots renders. Each area registers its windows from its own file in shots/:
//
//   #include "ScreenshotRegistry.h"
//   namespace {
//   std::unique_ptr<QWidget> MainWindow(const kvxshots::TContext& context) { ... }
//   KVX_SCREENSHOT("mirelta-main", "The launcher's main window", MainWindow);
//   }
//
// The window is shown offscreen at the size it gives itself, the events are run until it settles, and it
// is saved as "<name>.png". The skin of the program folder is active (unless --unskinned) and the
// interface metrics are applied before any window is created.

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace kvxshots {

struct TContext {
    QString ProgramFolder;  // the installation's program folder (Skins/, Lang/, Data/, the engine)
    QString SettingsFolder; // its settings folder (Mirelta.ini, Catalogues/)
    bool Skinned = true;
    QString Language = QStringLiteral("ENG"); // the engine's language, as the language file names it
};

struct TScreenshot {
    QString Name;
    QString Description;
    std::function<std::unique_ptr<QWidget>(const TContext&)> Create;
    // Optional: runs once the window is shown (hover or focus a control, open a page...).
    std::function<void(QWidget&)> AfterShow;
};

// Adds a window; returns true so that it can initialise a static.
bool Register(TScreenshot screenshot);
// Every registered window, in name order.
std::vector<TScreenshot> Registered();

} // namespace kvxshots

#define KVX_SCREENSHOT_CONCAT2(a, b) a##b
#define KVX_SCREENSHOT_CONCAT(a, b) KVX_SCREENSHOT_CONCAT2(a, b)
// Registers `create` (and optionally an after-show function) under `name`.
#define KVX_SCREENSHOT(name, description, ...)                                                               \
    [[maybe_unused]] const bool KVX_SCREENSHOT_CONCAT(kvxScreenshot, __LINE__) =                             \
        kvxshots::Register(kvxshots::TScreenshot{name, description, __VA_ARGS__})
