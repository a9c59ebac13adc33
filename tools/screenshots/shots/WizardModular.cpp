// The modular wizard's pages, on the sample installation's engine.

#include "ScreenshotRegistry.h"
#include "StartedEngine.h"

#include "context/EngineContext.h"
#include "wizards/dlgWizardModular.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QPointer>
#include <QVBoxLayout>

#include <memory>

namespace {

using namespace kvx;

// The engine started on the installation's catalogue 380, standing in for the launcher's container.
class TModularHostWindow : public QWidget {
public:
    // Ready mirrors the started engine. When the engine did not start, no wizard is built and Host
    // returns nullptr. Zero margins make the window exactly the wizard's size.
    explicit TModularHostWindow(const kvxshots::TContext& shot) : started_(shot, *this) {
        Ready = started_.Ready;
        if (!Ready) {
            return;
        }
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        Wizard = new TFrmWizardModular(*started_.Context, this);
        layout->addWidget(Wizard);
        resize(Wizard->size());
        setWindowTitle(Wizard->windowTitle());
    }
    // Deleted here because the body runs before started_ is destroyed, so the wizard goes before
    // the engine context it was built on. The QPointer is null if the wizard was already deleted.
    ~TModularHostWindow() override { delete Wizard; }

    bool Ready = false;
    QPointer<TFrmWizardModular> Wizard;

private:
    kvxshots::TStartedEngine started_;
};

std::unique_ptr<QWidget> Host(const kvxshots::TContext& context) {
    auto host = std::make_unique<TModularHostWindow>(context);
    if (!host->Ready) {
        return nullptr;
    }
    return host;
}

// A missing button is ignored, so a control not found by that name leaves the wizard on its
// current page rather than failing the shot.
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
    // Picks the last entry. On an empty list count() - 1 is -1, which clears the selection.
    if (auto* frames = window.findChild<QComboBox*>(QStringLiteral("cmbExpandibility"))) {
        frames->setCurrentIndex(frames->count() - 1);
    }
}

void ToFrames(QWidget& window) {
    ToFramesWithOutput(window, "optOutputThreeThree");
}

// From the frames page, the first Next leads to the system-redundancy page (as the
// system-redundancy shot shows), and the second to the backup page.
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
                   // The single-phase output is what makes the next page the per-phase redundancy
                   // page instead of the system one.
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
