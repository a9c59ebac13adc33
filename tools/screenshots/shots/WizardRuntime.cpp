// The runtime wizard on the sample installation's engine, with a modular model chosen.

#include "ScreenshotRegistry.h"

#include "base/BuildConstants.h"
#include "context/EngineContext.h"
#include "core/CandidateSearch.h"
#include "core/RuntimeWizardRules.h"
#include "interface/Engine.h"
#include "interface/Selectors.h"
#include "platform/Folders.h"
#include "wizards/MessageBoxes.h"
#include "wizards/dlgWizardRuntime.h"

#include <QComboBox>
#include <QDir>
#include <QPointer>
#include <QVBoxLayout>

#include <cstdio>
#include <memory>

namespace {

using namespace kvx;

class TRuntimeConsolePresenter : public TMessageBoxPresenter {
public:
    bool Present(QWidget*, TMessageBoxKind, const QString& caption, const QString& text) override {
        std::fprintf(stderr, "kvxscreenshots: %s: %s\n", qPrintable(caption), qPrintable(text));
        return false;
    }
};

// The engine started on the installation's catalogue 380, standing in for the launcher's container.
class TRuntimeHostWindow : public QWidget {
public:
    explicit TRuntimeHostWindow(const kvxshots::TContext& shot) {
        static TRuntimeConsolePresenter presenter;
        SetMessageBoxPresenter(&presenter);
        const std::string program = QDir(shot.ProgramFolder).absolutePath().toStdString() + "/";
        const std::string catalogue =
            QDir(shot.SettingsFolder).absolutePath().toStdString() + "/Catalogues/380/";
        engine_ = std::make_unique<TEngine>(program + EngineLibraryFileName(), program);
        const std::int32_t started =
            engine_->InitializeHeadless("ENG", catalogue, kDefaultDatabasePassword, false);
        Ready = started == KVX_OK || started == KVX_NO_PRICE_LIST;
        if (!Ready) {
            return;
        }
        InitSearchParameters(engine_->SearchParameters, *engine_->Ups);
        engine_->Setup.NewConfiguration = true;
        context_ = std::make_unique<TEngineContext>(TEngineContext{
            engine_->Setup, engine_->SearchParameters, engine_->Languages, *engine_->Ups,
            engine_->PriceList.get(), *engine_->Selection, *engine_->Results, TEngineHost{this, {}},
            engine_->Ups->AllowCustomBatteries(), [this](std::int32_t id, TFamilyDatabase& data) {
                return engine_->Ups->GetFamiliesRecord(id, data);
            }});
        TDbaseUps& ups = *engine_->Ups;
        const TRuntimeModelData models = RuntimeModelData(ups);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        Wizard = new TFrmWizardRuntime(*context_, models, choice_, this);
        layout->addWidget(Wizard);
        resize(Wizard->size());
        setWindowTitle(Wizard->windowTitle());
        Wizard->InitializeWizard();
    }
    ~TRuntimeHostWindow() override {
        delete Wizard;
        SetMessageBoxPresenter(nullptr);
    }

    bool Ready = false;
    QPointer<TFrmWizardRuntime> Wizard;

private:
    std::unique_ptr<TEngine> engine_;
    std::unique_ptr<TEngineContext> context_;
    TRuntimeWizardChoice choice_;
};

std::unique_ptr<QWidget> RuntimeHost(const kvxshots::TContext& context) {
    auto host = std::make_unique<TRuntimeHostWindow>(context);
    if (!host->Ready) {
        return nullptr;
    }
    return host;
}

// A modular family, so the battery-cabinet choice is open, and its first model.
void ChooseModularModel(QWidget& window) {
    auto* families = window.findChild<QComboBox*>(QStringLiteral("cmbFamily"));
    auto* models = window.findChild<QComboBox*>(QStringLiteral("cmbModel"));
    if (families == nullptr || models == nullptr) {
        return;
    }
    families->setCurrentIndex(families->findText(QStringLiteral("Corvane")));
    if (models->count() > 0) {
        models->setCurrentIndex(0);
    }
}

KVX_SCREENSHOT("wizard-runtime", "The runtime wizard: model, power, runtime and battery cabinets",
               RuntimeHost, ChooseModularModel);

} // namespace
