#pragma once
// One configuration's summary in the results browser: its runtime, its price and its components, with
// the button that chooses it for customisation.

#include "context/EngineContext.h"
#include "core/DisplayRecords.h"

#include <QFrame>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace kvx {

class TFrameSummary : public QFrame {
    Q_OBJECT

public:
    static constexpr int kWidth = 560;
    static constexpr int kListTop = 55;
    // The list's small images are this high; a row is 2 px more.
    static constexpr int kSmallImageHeight = 16;

    TFrameSummary(TEngineContext& context, QWidget* parent = nullptr);

    // Fills the summary with the results-list entry at `upsIndex`, refreshing its runtime figures there.
    void Fill(int upsIndex);
    // The same with the configuration's components list already built.
    void Fill(int upsIndex, const TComponentsDataList& components);

    // The index in the results list of the shown configuration.
    int Tag = -1;

    QPushButton* SelectButton() const { return btnSelect_; }

signals:
    // The user chose this summary's configuration; `upsIndex` is the select button's tag.
    void selected(int upsIndex);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    TEngineContext& context_;
    QFrame* panelData_;
    QLabel* lblRuntimeParam_;
    QLabel* lblRuntimeValue_;
    QLabel* lblPriceParam_;
    QLabel* lblPriceValue_;
    QPushButton* btnSelect_;
    QTreeWidget* listView_;
};

} // namespace kvx
