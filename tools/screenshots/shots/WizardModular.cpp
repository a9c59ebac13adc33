// The modular wizard's pages, on the sample installation's engine.

#include "ScreenshotRegistry.h"

#include "base/BuildConstants.h"
#include "context/EngineContext.h"
#include "core/CandidateSearch.h"
#include "interface/Engine.h"
#include "platform/Folders.h"
#include "wizards/MessageBoxes.h"
#include "wizards/dlgWizardModular.h"

#include <QAbstractButton>
#include <QComboBox>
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
class TModularHostWindow : public QWidget {
public:
    explicit TModularHostWindow(const kvxshots::TContext& shot) {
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
        Wizard = new TFrmWizardModular(*context_, this);
        layout->addWidget(Wizard);
        resize(Wizard->size());
        setWindowTitle(Wizard->windowTitle());
    }
    ~TModularHostWindow() override {
        delete Wizard;
        SetMessageBoxPresenter(nullptr);
    }

    bool Ready = false;
    QPointer<TFrmWizardModular> Wizard;

private:
    std::unique_ptr<TEngine> engine_;
    std::unique_ptr<TEngineContext> context_;
};

std::unique_ptr<QWidget> Host(const kvxshots::TContext& context) {
    auto host = std::make_unique<TModularHostWindow>(context);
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

void ToInOut(QWidget& window) {
    Click(window, "optCorvane");
    Click(window, "ButtonNext");
}

// Corvane with the given output, three-phase in, the larger frame chosen.
void ToFramesWithOutput(QWidget& window, const char* output) {
    ToInOut(window);
    Click(window, "optInputThree");
    Click(window, output);
    Click(window, "ButtonNext");
    if (auto* frames = window.findChild<QComboBox*>(QStringLiteral("cmbExpandibility"))) {
        frames->setCurrentIndex(frames->count() - 1);
    }
}

void ToFrames(QWidget& window) {
    ToFramesWithOutput(window, "optOutputThreeThree");
}

void ToBackupTime(QWidget& window) {
    ToFrames(window);
    Click(window, "ButtonNext");
    Click(window, "ButtonNext");
}

KVX_SCREENSHOT("wizard-modular-family", "The modular wizard's first page: the family", Host, {});
KVX_SCREENSHOT("wizard-modular-inout", "The modular wizard's input and output page", Host,
               [](QWidget& window) { ToInOut(window); });
KVX_SCREENSHOT("wizard-modular-frames", "The modular wizard's expandability and power page", Host,
               [](QWidget& window) { ToFrames(window); });
KVX_SCREENSHOT("wizard-modular-phase-redundancy",
               "The modular wizard's redundancy per phase (three-phase in, single-phase out)", Host,
               [](QWidget& window) {
                   ToFramesWithOutput(window, "optOutputThreeSingle");
                   Click(window, "ButtonNext");
               });
KVX_SCREENSHOT("wizard-modular-system-redundancy", "The modular wizard's redundancy of the system", Host,
               [](QWidget& window) {
                   ToFrames(window);
                   Click(window, "ButtonNext");
               });
KVX_SCREENSHOT("wizard-modular-backup", "The modular wizard's last page: backup time and battery cabinets",
               Host, [](QWidget& window) { ToBackupTime(window); });

} // namespace
