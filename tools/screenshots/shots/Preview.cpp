// The result preview after a base search of the sample installation: three configurations side by side.

#include "ScreenshotRegistry.h"

#include "base/BuildConstants.h"
#include "core/CandidateSearch.h"
#include "interface/Engine.h"
#include "interface/Selectors.h"
#include "results/dlgPreviewResults.h"

#include <QDir>

#include <cstdio>
#include <memory>
#include <string>

namespace {

using namespace kvx;

// The engine with its search done, and the window its dialogs belong to.
struct TSearchedEngine {
    QWidget Window;
    TEngine Engine;
    std::unique_ptr<TEngineContext> Context;

    explicit TSearchedEngine(const kvxshots::TContext& shot)
        : Engine((QDir(shot.ProgramFolder).absolutePath() + QStringLiteral("/libEngine.so")).toStdString()) {}
};

std::unique_ptr<QWidget> Preview(const kvxshots::TContext& shot) {
    auto searched = std::make_unique<TSearchedEngine>(shot);
    const std::u16string catalogue =
        (QDir(shot.SettingsFolder).absolutePath() + QStringLiteral("/Catalogues/380/")).toStdU16String();
    const std::string passwordText = kDefaultDatabasePassword;
    const std::u16string password(passwordText.begin(), passwordText.end());
    const TEngineStartRecord record{&searched->Window, &searched->Window, nullptr, u"", u"ENG",
                                    catalogue.c_str(), password.c_str(),  u""};
    const std::int32_t started = searched->Engine.InitializeForArvenor(&record, nullptr, nullptr, nullptr);
    if (started != KVX_OK && started != KVX_NO_PRICE_LIST) {
        std::fprintf(stderr, "kvxscreenshots: the engine did not start (%d)\n", started);
        return nullptr;
    }
    TSearchParameters& parameters = searched->Engine.SearchParameters;
    InitSearchParameters(parameters, *searched->Engine.Ups);
    parameters.InputCfg.Value = 1;
    parameters.OutputCfg.Value = 1;
    parameters.PowerRequested = {3, 2, true};
    parameters.RuntimeRequested.Value = 30;
    searched->Engine.Setup.ShowWizard = true;
    if (!searched->Engine.Selection->SearchConfigurations()) {
        std::fprintf(stderr, "kvxscreenshots: the sample search found nothing\n");
        return nullptr;
    }
    searched->Context = std::make_unique<TEngineContext>(EngineContext(searched->Engine));
    auto preview = std::make_unique<TFrmPreviewResults>(*searched->Context);
    // The dialog closes for good at the end; the engine goes with it.
    preview->setAttribute(Qt::WA_DeleteOnClose, false);
    TSearchedEngine* owner = searched.release();
    QObject::connect(preview.get(), &QObject::destroyed, [owner] { delete owner; });
    return preview;
}

KVX_SCREENSHOT("engine-preview", "The result preview with three configurations of a base search", Preview,
               {});

} // namespace
