#include "ResultsFlow.h"

#include "dlgPreviewResults.h"
#include "skin/EngineForm.h"
#include "wizards/WaitCursor.h"

#include <algorithm>

namespace kvx {

namespace {

// How a search wizard ends.
enum : int { wvFinished = 0, wvCancelled = 8, wvBackToDevices = -5 };

} // namespace

TResultsFlow::TResultsFlow(TEngineContext& context, TWizardFactory wizards)
    : context_(context), wizards_(std::move(wizards)) {}

TResultsFlow::~TResultsFlow() {
    for (const QPointer<QWidget>& dialog : dialogs_) {
        if (dialog) {
            dialog->disconnect(this);
            delete dialog.data();
        }
    }
}

bool TResultsFlow::Start() {
    return ShowWizard();
}

QWidget* TResultsFlow::CurrentDialog() const {
    return current_.data();
}

bool TResultsFlow::Track(QWidget* dialog, const char* slot) {
    if (!dialog)
        return false;
    dialogs_.erase(std::remove_if(dialogs_.begin(), dialogs_.end(), [](const auto& d) { return d.isNull(); }),
                   dialogs_.end());
    dialogs_.emplace_back(dialog);
    current_ = dialog;
    return static_cast<bool>(connect(dialog, SIGNAL(closed(int)), this, slot, Qt::DirectConnection));
}

bool TResultsFlow::ShowWizard() {
    current_ = nullptr;
    return wizards_ && Track(wizards_(context_), SLOT(WizardClosed(int)));
}

void TResultsFlow::ShowResults() {
    // Debug mode will show the results browser here once it exists; until then both modes preview.
    TEngineWaitCursor wait;
    TFrmPreviewResults* preview = nullptr;
    CreateEngineForm(preview, context_.Host, true, false, context_, nullptr);
    Track(preview, SLOT(ResultsClosed(int)));
}

void TResultsFlow::Leave() {
    current_ = nullptr;
    if (context_.Host.Display)
        context_.Host.Display(1, 0);
}

void TResultsFlow::WizardClosed(int exitValue) {
    current_ = nullptr;
    switch (exitValue) {
    case wvFinished:
        ShowResults();
        break;
    case wvCancelled:
        // Cancelling a change of parameters goes back to the results it came from.
        if (context_.Setup.NewConfiguration)
            Leave();
        else
            ShowResults();
        break;
    case wvBackToDevices: // the advanced selector's device list comes with that selector
    default:
        Leave();
        break;
    }
}

void TResultsFlow::ResultsClosed(int exitValue) {
    current_ = nullptr;
    switch (exitValue) {
    case TFrmPreviewResults::evCustomize:
        // The customisation dialog is not there yet: the results come back, rebuilt from the list.
        ShowResults();
        break;
    case TFrmPreviewResults::evChangeParameters:
        if (!ShowWizard())
            Leave();
        break;
    default:
        Leave();
        break;
    }
}

} // namespace kvx
