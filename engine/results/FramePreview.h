#pragma once
// One solution panel of the result preview: a configuration of the results list with its picture, its
// key figures and price, and the same configuration with one battery kit less.

#include "context/EngineContext.h"

#include <QFrame>

class QLabel;
class QPushButton;

namespace kvx {

class TFrmPreviewResults;
class TSectionPanelEx;

class TFrmPreview : public QFrame {
    Q_OBJECT

public:
    static constexpr int kWidth = 296;
    static constexpr int kHeight = 515;

    TFrmPreview(TEngineContext& context, QWidget* parent = nullptr);

    // Binds the panel to the results-list entry at `upsIndex` and fills it.
    void Activate(int upsIndex);
    // What sets this configuration apart from a shown one of the same name; empty when nothing need be said.
    void ShowDistinction(const QString& distinction);
    // The shown configuration, an entry of the results list; nullptr before Activate.
    TUps* UpsPreview() const;
    int UpsIndex() const { return upsIndex_; }

    TFrmPreviewResults* ParentForm = nullptr;

    QPushButton* SelectButton() const { return btnSelect_; }

signals:
    // The user chose this panel's configuration (its button or its picture).
    void selected(int upsIndex);
    // This panel's configuration changed (its runtime lowered or reset), and with it perhaps what sets
    // the shown configurations apart.
    void configurationChanged(int upsIndex);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Fill();
    void ShowPicture();
    void ChangeRuntime(bool lowering);
    void btnRuntimeLowerClick();
    void btnResetClick();
    // Value texts carry one blank on the side their label is aligned to.
    static void SetLabelText(QLabel* label, const QString& text);
    QLabel* AddLabel(QWidget* parent, const char* name, int left, int top, bool caption);

    TEngineContext& context_;
    int upsIndex_ = -1;
    QImage picture_;

    TSectionPanelEx* pnlFrame_;
    QLabel* imgThumbnail_;
    QLabel* lblDistinction_;
    QLabel* lblTxtTechnology_;
    QLabel* lblTxtStructure_;
    QLabel* lblTxtNominalPower_;
    QLabel* lblTxtUsagePercent_;
    QLabel* lblTxtRuntime_;
    QLabel* lblTxtPrice_;
    QLabel* lblTechnology_;
    QLabel* lblStructure_;
    QLabel* lblNominalPower_;
    QLabel* lblUsagePercent_;
    QLabel* lblRuntime_;
    QLabel* lblPrice_;
    QFrame* pnlBackRuntime_;
    TSectionPanelEx* pnlRuntime_;
    QLabel* lblTxtRuntimeLower_;
    QLabel* lblRuntimeLower_;
    QLabel* lblTxtPriceRuntimeLower_;
    QLabel* lblPriceRuntimeLower_;
    QPushButton* btnRuntimeLower_;
    QPushButton* btnReset_;
    QPushButton* btnSelect_;
};

} // namespace kvx
