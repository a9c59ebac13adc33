// The base wizard's two pages and its extra-parameters dialog, on the sample installation's engine.

#include "ScreenshotRegistry.h"
#include "StartedEngine.h"

#include "context/EngineContext.h"
#include "wizards/dlgWizardBase.h"
#include "wizards/dlgWizardBaseExtraParams.h"

#include <QAbstractButton>
#include <QPointer>
#include <QVBoxLayout>

#include <memory>

namespace {

using namespace kvx;

// The engine started on the installation's catalogue 380, standing in for the launcher's container.
class TEngineHostWindow : public QWidget {
public:
    explicit TEngineHostWindow(const kvxshots::TContext& shot) : started_(shot, *this) {
        Ready = started_.Ready;
        if (!Ready) {
            return;
        }
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        Wizard = new TFrmWizardBase(*started_.Context, this);
        layout->addWidget(Wizard);
        resize(Wizard->size());
        setWindowTitle(Wizard->windowTitle());
    }
    ~TEngineHostWindow() override { delete Wizard; }

    TEngineContext& Context() { return *started_.Context; }

    bool Ready = false;
    QPointer<TFrmWizardBase> Wizard;

private:
    kvxshots::TStartedEngine started_;
};

std::unique_ptr<QWidget> Host(const kvxshots::TContext& context) {
    auto host = std::make_unique<TEngineHostWindow>(context);
    if (!host->Ready) {
        return nullptr;
    }
    return host;
}

void Click(QWidget& window, const char* name) {
    if (auto* button = window.findChild<QAbstractButton*>(QString::fromLatin1(name))) {
        button->click();
    }
}

// The second page as a user reaches it: single-phase in and out, Next.
void ToSecondPage(QWidget& window) {
    Click(window, "optInSinglePhase");
    Click(window, "optOutSinglePhase");
    Click(window, "ButtonNext");
}

// The extra-parameters dialog of a wizard on its second page; the host goes when the dialog goes.
std::unique_ptr<QWidget> ExtraParameters(const kvxshots::TContext& context) {
    auto host = std::make_unique<TEngineHostWindow>(context);
    if (!host->Ready) {
        return nullptr;
    }
    host->show();
    host->Wizard->InitializeWizard();
    ToSecondPage(*host);
    auto dialog = std::make_unique<TFrmWizardBaseExtraParams>(host->Context(), *host->Wizard);
    TEngineHostWindow* owner = host.release();
    owner->hide();
    QObject::connect(dialog.get(), &QObject::destroyed, [owner] { delete owner; });
    return dialog;
}

KVX_SCREENSHOT("wizard-base-phases", "The base wizard's first page: phases and voltage", Host, {});
KVX_SCREENSHOT("wizard-base-power", "The base wizard's second page: power, runtime and battery cabinets",
               Host, [](QWidget& window) { ToSecondPage(window); });
KVX_SCREENSHOT("wizard-base-extra", "The base wizard's extra-parameters dialog", ExtraParameters, {});

} // namespace
