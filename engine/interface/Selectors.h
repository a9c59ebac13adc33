#pragma once
// The selector entries' work: a selection started inside the host's container, from the search wizard on
// through the results dialogs.

#include "Engine.h"
#include "base/GlobalSetupData.h"
#include "context/EngineContext.h"
#include "core/RuntimeWizardRules.h"

#include <cstdint>
#include <string>

namespace kvx {

// Starts the selector of `type`: 0 when its first window is on screen, 1 when the engine is not
// initialised, 14 for the advanced selector without the devices database, 5 on a failure.
std::int32_t StartSelector(TEngine& engine, TConfigurationType type);

// Opens the saved offer `file` in the host's container; the codes of the OpenSavedOffer entry.
std::int32_t OpenSavedOffer(TEngine& engine, const std::u16string& file);

// What the dialogs of an initialised engine work with.
TEngineContext EngineContext(TEngine& engine);

// What the runtime selector's wizard reads of the product database.
TRuntimeModelData RuntimeModelData(TDbaseUps& ups);

// Shows the wizard of the engine's configuration type; 0 or 5.
std::int32_t RunSelector(TEngine& engine);

} // namespace kvx
