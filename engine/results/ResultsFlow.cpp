/*
 * Drives the sequence of wizard, preview or browser, comparison and customisation dialogs. Each
 * Show method creates a dialog, and Track connects that dialog's closed(int) signal to the
 * matching slot. The slot reads the exit value, and any selection, from sender(), then shows the
 * next dialog or calls Leave. The flags deviceListShown_, offerShown_ and compareFromBrowser_
 * record how the current dialog was reached, so that its slot knows where to return. current_ is
 * cleared on each close and set again only when a new dialog is tracked.
 */
#include "ResultsFlow.h"

#include "dlgAllResults.h"
#include "dlgCompareResults.h"
#include "dlgCustomizeResult.h"
#include "dlgPreviewResults.h"
#include "skin/EngineForm.h"
#include "wizards/WaitCursor.h"

#include <algorithm>
#include <utility>

namespace kvx {

namespace {

// How a search wizard ends.
enum : int { wvFinished = 0, wvCancelled = 8, wvBackToDevices = -5 };

} // namespace

TResultsFlow::TResultsFlow(TEngineContext& context, TWizardFactory wizards)
    : context_(context), wizards_(std::move(wizards)) {}

// Disconnecting before the delete means no closed signal sent during destruction reaches a slot
// that would open another dialog.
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

// Entries whose dialogs are gone are dropped before the new one is added. A null dialog is neither
// listed nor made current. The direct connection runs the slot inside the dialog's emit, and the
// function returns whether the connection was made.
bool TResultsFlow::Track(QWidget* dialog, const char* slot) {
    if (!dialog)
        return false;
    dialogs_.erase(std::remove_if(dialogs_.begin(), dialogs_.end(), [](const auto& d) { return d.isNull(); }),
                   dialogs_.end());
    dialogs_.emplace_back(dialog);
    current_ = dialog;
    return static_cast<bool>(connect(dialog, SIGNAL(closed(int)), this, slot, Qt::DirectConnection));
}

bool TResultsFlow::ShowWizard(TWizardStep step) {
    current_ = nullptr;
    // Set only for the first step of the advanced selector; WizardClosed reads this flag to treat
    // the device list's close differently.
    deviceListShown_ = step == TWizardStep::wsFirst && context_.Setup.ConfigurationType == ctAdvanced;
    // False when no factory is set or when the factory returns nullptr.
    return wizards_ && Track(wizards_(context_, step), SLOT(WizardClosed(int)));
}

void TResultsFlow::ShowResults() {
    if (context_.Setup.DebugMode)
        ShowBrowser();
    else
        ShowPreview();
}

void TResultsFlow::ShowPreview() {
    TEngineWaitCursor wait;
    TFrmPreviewResults* preview = nullptr;
    CreateEngineForm(preview, context_.Host, true, false, context_, nullptr);
    Track(preview, SLOT(PreviewClosed(int)));
}

void TResultsFlow::ShowBrowser() {
    TEngineWaitCursor wait;
    TFrmAllResults* browser = nullptr;
    CreateEngineForm(browser, context_.Host, true, false, context_, nullptr);
    Track(browser, SLOT(BrowserClosed(int)));
}

// offerShown_ is set only once the customisation exists. A missing configuration leaves the flag
// false, and ShowCustomize has already called Leave.
bool TResultsFlow::StartWithOffer(TUps* ups, const TSearchParameters& parameters, const TOpenedOffer& offer) {
    TFrmCustomizeResult* customize = ShowCustomize(ups, parameters);
    if (!customize)
        return false;
    offerShown_ = true;
    customize->SetOffer(offer.Details);
    customize->SetOfferFile(offer.File);
    if (!offer.ReadOnlyReason.isEmpty())
        customize->SetReadOnly(offer.ReadOnlyReason);
    return true;
}

TFrmCustomizeResult* TResultsFlow::ShowCustomize(TUps* ups, const TSearchParameters& parameters) {
    // With no configuration, for example an empty results list in the runtime selector, the flow
    // leaves instead of opening the dialog.
    if (!ups) {
        Leave();
        return nullptr;
    }
    TEngineWaitCursor wait;
    TFrmCustomizeResult* customize = nullptr;
    CreateEngineForm(customize, context_.Host, false, false, context_, nullptr);
    customize->SetUpsToCustomize(ups);
    customize->SetSearchParameters(parameters);
    customize->show();
    Track(customize, SLOT(CustomizeClosed(int)));
    return customize;
}

void TResultsFlow::ShowCompare(std::vector<std::size_t> indices, bool fromBrowser) {
    TEngineWaitCursor wait;
    compareFromBrowser_ = fromBrowser;
    TFrmCompareResults* compare = nullptr;
    CreateEngineForm(compare, context_.Host, true, false, context_, std::move(indices), nullptr);
    Track(compare, SLOT(CompareClosed(int)));
}

void TResultsFlow::Leave() {
    current_ = nullptr;
    if (context_.Host.Display)
        context_.Host.Display(1, 0);
}

void TResultsFlow::WizardClosed(int exitValue) {
    current_ = nullptr;
    // std::exchange reads and clears the flag in one step. A later wizard close is therefore
    // treated as the device list's only if ShowWizard sets the flag again.
    if (std::exchange(deviceListShown_, false)) {
        // The device list hands its power sum to the search wizard, or goes back where it came from.
        if (exitValue == wvFinished) {
            if (!ShowWizard(TWizardStep::wsSearch))
                Leave();
        } else if (context_.Setup.NewConfiguration) {
            Leave();
        } else {
            ShowResults();
        }
        return;
    }
    // The runtime selector's one configuration goes straight to its customisation.
    const bool runtime = context_.Setup.ConfigurationType == ctRuntime;
    // Example: when the runtime selector's wizard ends with wvFinished, the customisation of the
    // first result opens. Any exit value not listed leaves.
    switch (exitValue) {
    case wvFinished:
        if (runtime)
            ShowCustomize(context_.Results.empty() ? nullptr : &context_.Results.front(),
                          context_.SearchParameters);
        else
            ShowResults();
        break;
    case wvCancelled:
        // Cancelling a change of parameters goes back to the results it came from.
        if (context_.Setup.NewConfiguration)
            Leave();
        else if (runtime)
            ShowCustomize(context_.Results.empty() ? nullptr : &context_.Results.front(),
                          context_.SearchParameters);
        else
            ShowResults();
        break;
    case wvBackToDevices:
        if (!ShowWizard(TWizardStep::wsFirst))
            Leave();
        break;
    default:
        Leave();
        break;
    }
}

void TResultsFlow::PreviewClosed(int exitValue) {
    // sender() is the preview whose signal triggered this slot. Without it, there is no selection,
    // and the context's parameters are used.
    const auto* preview = qobject_cast<TFrmPreviewResults*>(sender());
    if (exitValue == TFrmPreviewResults::evCompare && preview) {
        current_ = nullptr;
        ShowCompare(preview->ShownIndices(), false);
        return;
    }
    ResultsLeft(exitValue, preview ? preview->UpsSelected() : nullptr,
                preview ? preview->SearchParamsUsed() : context_.SearchParameters);
}

void TResultsFlow::BrowserClosed(int exitValue) {
    const auto* browser = qobject_cast<TFrmAllResults*>(sender());
    if (exitValue == TFrmAllResults::evCompare && browser) {
        current_ = nullptr;
        ShowCompare(browser->TickedIndices(), true);
        return;
    }
    TUps* selected = nullptr;
    // The index is checked against the results list. A negative or out-of-range index gives no
    // selection, which ShowCustomize turns into Leave.
    if (browser && browser->SelectedIndex() >= 0 &&
        static_cast<std::size_t>(browser->SelectedIndex()) < context_.Results.size())
        selected = &context_.Results[static_cast<std::size_t>(browser->SelectedIndex())];
    // The browser hands the customisation a copy of the parameters as they are now.
    const TSearchParameters parameters = context_.SearchParameters;
    ResultsLeft(exitValue, selected, parameters);
}

// Shared by the preview and the browser. The browser's exit values are compared with the preview's
// constants, so both dialogs must use the same numbers.
void TResultsFlow::ResultsLeft(int exitValue, TUps* selected, const TSearchParameters& parameters) {
    current_ = nullptr;
    switch (exitValue) {
    case TFrmPreviewResults::evCustomize:
        ShowCustomize(selected, parameters);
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

void TResultsFlow::CompareClosed(int exitValue) {
    const auto* compare = qobject_cast<TFrmCompareResults*>(sender());
    current_ = nullptr;
    if (exitValue == TFrmCompareResults::evCustomize && compare) {
        // On to the customisation exactly as from the preview: the results-list entry and the parameters
        // it was found with.
        ShowCustomize(compare->UpsSelected(), compare->SearchParamsUsed());
        return;
    }
    // Any other exit returns to whichever list opened the comparison.
    if (compareFromBrowser_)
        ShowBrowser();
    else
        ShowPreview();
}

void TResultsFlow::CustomizeClosed(int exitValue) {
    current_ = nullptr;
    const TConfigurationType type = context_.Setup.ConfigurationType;
    // The flag is cleared on every close. From an opened offer, only the runtime selector's OK
    // goes on; it passes the debug check and reaches the runtime branch below.
    if (std::exchange(offerShown_, false) && !(type == ctRuntime && exitValue == TFrmCustomizeResult::evOk)) {
        // An opened offer came from the welcome view, not from a search: there is no preview to go back to.
        Leave();
        return;
    }
    if (context_.Setup.DebugMode && type == ctBase) {
        ShowBrowser();
        return;
    }
    if (type == ctRuntime) {
        if (exitValue == TFrmCustomizeResult::evOk) {
            // Marks the configuration as no longer new, so cancelling the wizard that follows
            // returns to the customisation instead of leaving.
            context_.Setup.NewConfiguration = false;
            if (!ShowWizard())
                Leave();
        } else {
            Leave();
        }
        return;
    }
    // The preview is built anew from the results list, so what was customised shows.
    ShowPreview();
}

} // namespace kvx
