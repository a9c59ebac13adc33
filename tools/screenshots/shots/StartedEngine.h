#pragma once
// The engine started on the sample installation's catalogue 380 with new search parameters, for the
// wizards' pictures: `host` stands in for the launcher's container. Its message boxes go to the console
// while it lives: a box would wait for a click that never comes.

#include "ScreenshotRegistry.h"

#include "context/EngineContext.h"
#include "interface/Engine.h"

#include <QWidget>

#include <memory>

namespace kvxshots {

struct TStartedEngine {
    TStartedEngine(const TContext& shot, QWidget& host);
    ~TStartedEngine();
    TStartedEngine(const TStartedEngine&) = delete;
    TStartedEngine& operator=(const TStartedEngine&) = delete;

    bool Ready = false; // false (with the reason on stderr) when the engine did not start
    std::unique_ptr<kvx::TEngine> Engine;
    std::unique_ptr<kvx::TEngineContext> Context;
};

} // namespace kvxshots
