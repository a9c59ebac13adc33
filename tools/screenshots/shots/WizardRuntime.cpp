// The runtime wizard on the sample installation's engine, with a modular model chosen.

#include "ScreenshotRegistry.h"
#include "StartedEngine.h"

#include "context/EngineContext.h"
#include "core/RuntimeWizardRules.h"
#include "interface/Selectors.h"
#include "wizards/dlgWizardRuntime.h"

#include <QComboBox>
#include <QPointer>
#include <QVBoxLayout>

#include <memory>

namespace {

using namespace kvx;

// The engine started on the installation's catalogue 380, standing in for the launcher's container.
class TRuntimeHostWindow : public QWidget {
public:
    explicit TRuntimeHostWindow(const kvxshots::TContext& shot) : started_(shot, *this) {
        Ready = started_.Ready;
        if (!Ready) {
            return;
        }
        TDbaseUps& ups = *started_.Engine->Ups;
        const TRuntimeModelData models = RuntimeModelData(ups);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        Wizard = new TFrmWizardRuntime(*started_.Context, models, choice_, this);
        layout->addWidget(Wizard);
        resize(Wizard->size());
        setWindowTitle(Wizard->windowTitle());
        Wizard->InitializeWizard();
    }
    ~TRuntimeHostWindow() override { delete Wizard; }

    bool Ready = false;
    QPointer<TFrmWizardRuntime> Wizard;

private:
    kvxshots::TStartedEngine started_;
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
