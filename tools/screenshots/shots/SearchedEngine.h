#pragma once
// The engine of the sample installation with a base search done, for the windows that show results. The
// window that uses it owns it: `Adopt` ties the engine's life to the window's.

#include "ScreenshotRegistry.h"

#include "context/EngineContext.h"
#include "interface/Engine.h"

#include <QWidget>

#include <memory>
#include <string>

namespace kvxshots {

struct TSearchedEngine {
    QWidget Window;
    kvx::TEngine Engine;
    std::unique_ptr<kvx::TEngineContext> Context;

    explicit TSearchedEngine(const TContext& shot);
};

// Starts the engine on the catalogue "380" in `language` (empty: the shot's) and searches `kva` kVA
// single-phase for `minutes` of runtime; nullptr (with the reason on stderr) when the engine does not start
// or finds nothing.
std::unique_ptr<TSearchedEngine> SearchSample(const TContext& shot, float kva, int minutes,
                                              bool debugMode = false, const std::u16string& language = {});

// Deletes `searched` when `window` goes.
void Adopt(QWidget& window, std::unique_ptr<TSearchedEngine> searched);

} // namespace kvxshots
