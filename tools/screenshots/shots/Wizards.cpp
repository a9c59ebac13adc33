// The base wizard's two pages and its extra-parameters dialog, on the sample installation's engine.

#include "ScreenshotRegistry.h"

#include "base/BuildConstants.h"
#include "context/EngineContext.h"
#include "core/CandidateSearch.h"
#include "interface/Engine.h"
#include "platform/Folders.h"
#include "wizards/MessageBoxes.h"
#include "wizards/dlgWizardBase.h"
#include "wizards/dlgWizardBaseExtraParams.h"

#include <QAbstractButton>
#include <QDir>
#include <QPointer>
#include <QVBoxLayout>

#include <cstdio>
#include <memory>

namespace {

using namespace kvx;

// Messages go to the console: a box would wait for a click that never comes.
class TConsolePresenter : public TMessageBoxPresenter {
public:
    bool Present(QWidget*, TMessageBoxKind, const QString& caption, const QString& text) override {
        std::fprintf(stderr, "kvxscreenshots: %s: %s\n", qPrintable(caption), qPrintable(text));
        return false;
    }
};

// The engine started on the installation's catalogue 380, standing in for the launcher's container.
class TEngineHostWindow : public QWidget {
public:
    explicit TEngineHostWindow(const kvxshots::TContext& shot) {
        static TConsolePresenter presenter;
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
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        Wizard = new TFrmWizardBase(*context_, this);
        layout->addWidget(Wizard);
        resize(Wizard->size());
        setWindowTitle(Wizard->windowTitle());
    }
    ~TEngineHostWindow() override {
        delete Wizard;
        SetMessageBoxPresenter(nullptr);
    }

    TEngineContext& Context() { return *context_; }

    bool Ready = false;
    QPointer<TFrmWizardBase> Wizard;

private:
    std::unique_ptr<TEngine> engine_;
    std::unique_ptr<TEngineContext> context_;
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
