/*
 * Starts an engine headless with the shot's language on catalogue 380, gives it fresh search
 * parameters, and routes its message boxes to stderr while it lives. The constructor sets Ready
 * and builds Context only on a successful start. The destructor clears the presenter again.
 */
#include "StartedEngine.h"

#include "base/BuildConstants.h"
#include "core/CandidateSearch.h"
#include "interface/Selectors.h"
#include "platform/Folders.h"
#include "wizards/MessageBoxes.h"

#include <QDir>

#include <cstdio>
#include <string>

namespace kvxshots {

using namespace kvx;

namespace {

class TConsolePresenter : public TMessageBoxPresenter {
public:
    bool Present(QWidget*, TMessageBoxKind, const QString& caption, const QString& text) override {
        std::fprintf(stderr, "kvxscreenshots: %s: %s\n", qPrintable(caption), qPrintable(text));
        return false;
    }
};

} // namespace

TStartedEngine::TStartedEngine(const TContext& shot, QWidget& host) {
    // The presenter is static so it outlives every engine that points at it; the destructor resets
    // the pointer to nullptr.
    static TConsolePresenter presenter;
    SetMessageBoxPresenter(&presenter);
    const std::string program = QDir(shot.ProgramFolder).absolutePath().toStdString() + "/";
    const std::string catalogue = QDir(shot.SettingsFolder).absolutePath().toStdString() + "/Catalogues/380/";
    Engine = std::make_unique<TEngine>(program + EngineLibraryFileName(), program);
    const std::int32_t started =
        Engine->InitializeHeadless(shot.Language.toStdString(), catalogue, kDefaultDatabasePassword, false);
    Ready = started == KVX_OK || started == KVX_NO_PRICE_LIST;
    if (!Ready) {
        std::fprintf(stderr, "kvxscreenshots: the engine did not start (%d)\n", started);
        return;
    }
    InitSearchParameters(Engine->SearchParameters, *Engine->Ups);
    Engine->Setup.NewConfiguration = true;
    Context = std::make_unique<TEngineContext>(EngineContext(*Engine));
    // The context's host points at the caller's widget, so that widget has to outlive the context.
    Context->Host = TEngineHost{&host, {}};
}

TStartedEngine::~TStartedEngine() {
    SetMessageBoxPresenter(nullptr);
}

} // namespace kvxshots
