#pragma once
// The result preview: the best configurations of a search side by side, from where the user opens one for
// customisation, goes back to change the search parameters, or leaves.

#include "context/EngineContext.h"
#include "core/SearchParameters.h"

#include <QWidget>

#include <array>
#include <cstddef>
#include <vector>

class QPushButton;

namespace kvx {

class TCommandPanelEx;
class TFrmPreview;

class TFrmPreviewResults : public QWidget {
    Q_OBJECT

public:
    static constexpr int kClientWidth = 928;
    static constexpr int kClientHeight = 588;
    static constexpr int kBackgroundHeight = 535;

    // How the dialog ended.
    enum : int { evClose = 8, evChangeParameters = -1, evCustomize = -2, evCompare = -3 };

    explicit TFrmPreviewResults(TEngineContext& context, QWidget* parent = nullptr);

    int ExitValue() const { return exitValue_; }
    // The configuration chosen for customisation (an entry of the results list) and the search
    // parameters it was found with; set when the dialog ends with evCustomize.
    TUps* UpsSelected() const { return upsSelected_; }
    const TSearchParameters& SearchParamsUsed() const { return searchParamsUsed_; }
    // The entries of the results list the preview shows, for the comparison evCompare asks for.
    std::vector<std::size_t> ShownIndices() const;

    // The solution panel `index` (0 to 2).
    TFrmPreview* Panel(int index) const { return panels_.at(static_cast<std::size_t>(index)); }

    void ActivateCustomizeForm();
    // Says below each shown picture what sets look-alike configurations apart.
    void ShowDistinctions();

signals:
    // Sent as the dialog closes; it is deleted afterwards.
    void closed(int exitValue);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void SelectConfiguration(int upsIndex);
    void btnChangeParamsClick();
    void btnCompareClick();
    void btnCancelClick();
    void MyIdleHandler();

    TEngineContext& context_;
    int exitValue_ = evClose;
    TUps* upsSelected_ = nullptr;
    TSearchParameters searchParamsUsed_;
    std::array<TFrmPreview*, 3> panels_{};
    QWidget* pnlBackground_;
    int panelCount_ = 0;
    TCommandPanelEx* pnlCommands_;
    QPushButton* btnChangeParams_;
    QPushButton* btnCompare_;
    // Where the focus goes once the preview is shown. Not a focus proxy: Tab passing the form on its way
    // round would jump to it.
    QWidget* firstControl_ = nullptr;
};

} // namespace kvx
