#pragma once
// The base wizard's finer choices: families, cabinet form, structure, technology, scalability,
// redundancy, free power margin, long-life batteries, sizing for the batteries' end of life and prices. It
// works directly on the wizard's copy of the search parameters: Reset changes the copy at once (Cancel keeps
// that), OK stores the choices only when they pass the checks.

#include <QDialog>

class QCheckBox;
class QListWidget;
class QRadioButton;
class QSpinBox;
class QToolButton;

namespace kvx {

struct TEngineContext;
class TFrmWizardBase;
class TSectionPanelEx;
class TCommandPanelEx;

class TFrmWizardBaseExtraParams : public QDialog {
    Q_OBJECT

public:
    TFrmWizardBaseExtraParams(TEngineContext& context, TFrmWizardBase& wizard, QWidget* parent = nullptr);

    // Fills the controls from the wizard's copy.
    void LoadControls();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildControls();
    void SelectFamilies(bool all);
    void btnResetClick();
    void btnOkClick();
    QString Tr(const char* id) const;

    TEngineContext& context_;
    TFrmWizardBase& wizard_;

    TSectionPanelEx* pnlFamilies_ = nullptr;
    QListWidget* lstFamilies_ = nullptr;
    QToolButton* spdSelectAll_ = nullptr;
    QToolButton* spdSelectNone_ = nullptr;
    TSectionPanelEx* pnlCabinet_ = nullptr;
    QRadioButton* optCabinetTower_ = nullptr;
    QRadioButton* optCabinetRack_ = nullptr;
    TSectionPanelEx* pnlStructure_ = nullptr;
    QCheckBox* chkModular_ = nullptr;
    QCheckBox* chkConventional_ = nullptr;
    TSectionPanelEx* pnlTechnology_ = nullptr;
    QCheckBox* chkOnLine_ = nullptr;
    QCheckBox* chkLineInteractive_ = nullptr;
    TSectionPanelEx* pnlScalability_ = nullptr;
    QCheckBox* chkPowerScalable_ = nullptr;
    QCheckBox* chkRuntimeScalable_ = nullptr;
    TSectionPanelEx* pnlRedoundancy_ = nullptr;
    QRadioButton* optRedoundancyNo_ = nullptr;
    QRadioButton* optRedoundancyYes_ = nullptr;
    QSpinBox* edtRedoundancyLevel_ = nullptr;
    TSectionPanelEx* pnlFreePowerMarginPercent_ = nullptr;
    QSpinBox* edtFreePowerMarginPercent_ = nullptr;
    TSectionPanelEx* pnlMiscellaneous_ = nullptr;
    QCheckBox* chkLongLifeBatteries_ = nullptr;
    QCheckBox* chkSizeForEndOfLife_ = nullptr;
    QCheckBox* chkShowPrices_ = nullptr;
    TCommandPanelEx* pnlCommands_ = nullptr;
    QPushButton* btnReset_ = nullptr;
};

} // namespace kvx
