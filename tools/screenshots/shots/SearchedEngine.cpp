/*
 * Loads the engine from the program folder's libEngine.so, starts it on catalogue 380 of the
 * settings folder, sets the search parameters and runs one search. A caller gets back an object
 * that the window showing the results then owns. SearchSample fills the start record, initializes,
 * searches and only then creates the context, so every non-null result carries one. Adopt hands
 * that object over to a window so both go together.
 */
#include "SearchedEngine.h"

#include "base/BuildConstants.h"
#include "core/CandidateSearch.h"
#include "interface/Selectors.h"

#include <QDir>

#include <cstdio>
#include <string>

namespace kvxshots {

using namespace kvx;

TSearchedEngine::TSearchedEngine(const TContext& shot)
    : Engine((QDir(shot.ProgramFolder).absolutePath() + QStringLiteral("/libEngine.so")).toStdString()) {}

std::unique_ptr<TSearchedEngine> SearchSample(const TContext& shot, float kva, int minutes, bool debugMode,
                                              const std::u16string& language) {
    auto searched = std::make_unique<TSearchedEngine>(shot);
    const std::u16string catalogue =
        (QDir(shot.SettingsFolder).absolutePath() + QStringLiteral("/Catalogues/380/")).toStdU16String();
    const std::u16string chosen = language.empty() ? shot.Language.toStdU16String() : language;
    const std::string passwordText = kDefaultDatabasePassword;
    // Each byte of the password becomes one UTF-16 unit.
    const std::u16string password(passwordText.begin(), passwordText.end());
    const TEngineStartRecord record{
        &searched->Window, &searched->Window, nullptr,          u"",
        chosen.c_str(),    catalogue.c_str(), password.c_str(), debugMode ? u"DEBUG_ON" : u""};
    const std::int32_t started = searched->Engine.InitializeForArvenor(&record, nullptr, nullptr, nullptr);
    // A start without a price list still counts as started.
    if (started != KVX_OK && started != KVX_NO_PRICE_LIST) {
        std::fprintf(stderr, "kvxscreenshots: the engine did not start (%d)\n", started);
        return nullptr;
    }
    TSearchParameters& parameters = searched->Engine.SearchParameters;
    InitSearchParameters(parameters, *searched->Engine.Ups);
    parameters.InputCfg.Value = 1;
    parameters.OutputCfg.Value = 1;
    parameters.PowerRequested = {kva, 2, true};
    parameters.RuntimeRequested.Value = minutes;
    searched->Engine.Setup.ShowWizard = true;
    if (!searched->Engine.Selection->SearchConfigurations()) {
        std::fprintf(stderr, "kvxscreenshots: the sample search found nothing\n");
        return nullptr;
    }
    searched->Context = std::make_unique<TEngineContext>(EngineContext(searched->Engine));
    return searched;
}

void Adopt(QWidget& window, std::unique_ptr<TSearchedEngine> searched) {
    // Windows of the results close for good at the end; the engine goes with them.
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    // The engine is released from the unique_ptr and deleted by the lambda once the window is
    // destroyed. With WA_DeleteOnClose off, closing the window does not destroy it and so does not
    // take the engine with it.
    TSearchedEngine* owner = searched.release();
    QObject::connect(&window, &QObject::destroyed, [owner] { delete owner; });
}

} // namespace kvxshots
