#pragma once
// Which engine dialog follows which. Every dialog of a selection reports how it ended through its
// closed(int exitValue) signal and deletes itself; the flow then creates and embeds the next one. The flow
// owns no dialog while it is open, but deletes every one still alive when it goes, so that none outlives
// the engine state it works on.

#include "context/EngineContext.h"
#include "core/OfferDetails.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstddef>
#include <functional>
#include <vector>

namespace kvx {

class TFrmCustomizeResult;

class TResultsFlow : public QObject {
    Q_OBJECT

public:
    // Which of a selector's windows the flow asks for: the one it opens with (the device list of the
    // advanced selector, the search wizard of the others), or the search wizard.
    enum class TWizardStep { wsFirst, wsSearch };
    // Creates, embeds and shows that window for the context's configuration type; nullptr when the selector
    // has none. The window has a closed(int exitValue) signal.
    using TWizardFactory = std::function<QWidget*(TEngineContext&, TWizardStep)>;

    TResultsFlow(TEngineContext& context, TWizardFactory wizards);
    ~TResultsFlow() override;
    TResultsFlow(const TResultsFlow&) = delete;
    TResultsFlow& operator=(const TResultsFlow&) = delete;

    // Shows the wizard of a selector start; false when there is none.
    bool Start();

    // A saved offer opened again: its configuration (an entry of the results list) with its details.
    struct TOpenedOffer {
        TOfferDetails Details;
        QString File;
        QString ReadOnlyReason; // empty: the offer may be changed and saved
    };
    // Shows the customisation of an opened offer; leaving it goes back to the host's welcome view (the
    // runtime selector's "change parameters" goes on to its wizard, as it says).
    bool StartWithOffer(TUps* ups, const TSearchParameters& parameters, const TOpenedOffer& offer);

    // The dialog on screen, nullptr when the user has left.
    QWidget* CurrentDialog() const;

private slots:
    void WizardClosed(int exitValue);
    void PreviewClosed(int exitValue);
    void BrowserClosed(int exitValue);
    void CustomizeClosed(int exitValue);
    void CompareClosed(int exitValue);

private:
    bool ShowWizard(TWizardStep step = TWizardStep::wsFirst);
    // The results as the engine's mode shows them: every candidate in debug mode, the best ones otherwise.
    void ShowResults();
    void ShowPreview();
    void ShowBrowser();
    // The customisation dialog, or nullptr when there is no configuration.
    TFrmCustomizeResult* ShowCustomize(TUps* ups, const TSearchParameters& parameters);
    // The comparison of the results-list entries `indices`; back from it goes to the preview, or with
    // `fromBrowser` to the results browser.
    void ShowCompare(std::vector<std::size_t> indices, bool fromBrowser);
    void ResultsLeft(int exitValue, TUps* selected, const TSearchParameters& parameters);
    void Leave();
    bool Track(QWidget* dialog, const char* slot);

    TEngineContext& context_;
    TWizardFactory wizards_;
    // Every dialog created; closed ones are still listed until their deferred deletion ran.
    std::vector<QPointer<QWidget>> dialogs_;
    QPointer<QWidget> current_;
    // The advanced selector's device list is on screen (it leads to the search wizard).
    bool deviceListShown_ = false;
    // The customisation on screen shows an offer opened from its file.
    bool offerShown_ = false;
    // The comparison on screen was opened from the results browser rather than the preview.
    bool compareFromBrowser_ = false;
};

} // namespace kvx
