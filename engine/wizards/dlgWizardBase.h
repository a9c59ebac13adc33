#pragma once
// The base selector's wizard: phases and voltage on the first page; power, runtime and battery cabinets on
// the second; the finer choices in the extra-parameters dialog. It works on its own copy of the search
// parameters and writes the engine's only when the second page is accepted, right before the search.
//
// Life cycle, as the results flow sees it:
// - the flow creates it (embedded in the host's container) and shows it; at the first idle moment after
//   it is shown the wizard initialises itself from the engine's search parameters and calls the host
//   display callback with (0, 1);
// - it deletes itself when it closes and emits `closed` with its ExitValue just before: 0 after a search
//   that found configurations, 8 when cancelled, -5 Back to the advanced selector's device list, 5 when
//   the extra-parameters dialog failed. The wizard shows nothing after itself: the flow shows the results,
//   or on a cancelled new selection calls the host display callback with (1, 0).

#include "core/SearchParameters.h"
#include "core/SearchParametersCheck.h"

#include <QString>
#include <QWidget>

#include <cstdint>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;

namespace kvx {

struct TEngineContext;
class TSectionPanelEx;
class TWizardCommandPanelEx;
class TWizardStepBand;

class TFrmWizardBase : public QWidget {
    Q_OBJECT

public:
    // The ends of a wizard, as ExitValue reports them.
    static constexpr int kExitFinished = 0;
    static constexpr int kExitCancelled = 8;
    static constexpr int kExitBackToDevices = -5;
    static constexpr int kExitError = 5;

    explicit TFrmWizardBase(TEngineContext& context, QWidget* parent = nullptr);

    int ExitValue() const { return ExitValue_; }

    // The working copy and what the families checked in the extra-parameters dialog offer; the dialog
    // changes both in place.
    TSearchParameters TempSearchParameters;
    TControlParameters ControlParameters;

    // Initialises from the engine's search parameters, as the first idle moment after creation does. Safe
    // to call again: it reloads every control.
    void InitializeWizard();
    // The page on show: 0 phases and voltage, 1 power and runtime.
    int CurrentPage() const;

signals:
    void closed(int exitValue);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildFirstPage(QWidget* page);
    void BuildSecondPage(QWidget* page);
    void BuildCommands();
    void ApplyStandardBatteriesLayout();
    void LoadControls();
    void EnableControls();
    void ApplyStandardBatteriesRule();
    void ShowPage(int page);
    void UpdateUlCheckBox();
    void UpdatePercentAtPower();
    void FocusFirstPage();

    void ButtonBackClick();
    void ButtonNextClick();
    void ButtonCancelClick();
    void btnExtraParamsClick();
    bool NextOnFirstPage();
    bool NextOnSecondPage();
    void Finish(int exitValue);

    bool IsAdvancedSelector() const;
    std::int32_t ChosenUnit() const;
    QString Tr(const char* id) const;
    std::string MissingChoice(const TSectionPanelEx* panel) const;

    TEngineContext& context_;
    int ExitValue_ = kExitCancelled;
    bool bInOutCfgChanged = false;
    // North American voltage is offered only where the catalogue enables such cabinets.
    bool usVoltageOffered_ = false;
    bool initialised_ = false;
    QString NextCaption;
    QString FinishCaption;

    TWizardStepBand* pnlStepBand_ = nullptr;
    QStackedWidget* pgcWizard_ = nullptr;
    TSectionPanelEx* pnlInput_ = nullptr;
    TSectionPanelEx* pnlOutput_ = nullptr;
    TSectionPanelEx* pnlVoltage_ = nullptr;
    QRadioButton* optInSinglePhase_ = nullptr;
    QRadioButton* optInThreePhase_ = nullptr;
    QRadioButton* optOutSinglePhase_ = nullptr;
    QRadioButton* optOutThreePhase_ = nullptr;
    QRadioButton* optOutThreeSinglePhase_ = nullptr;
    QRadioButton* opt_VoltageInternational_ = nullptr;
    QRadioButton* opt_VoltageUsa_ = nullptr;
    QCheckBox* chkCertificate_UL_ = nullptr;

    TSectionPanelEx* pnlPower_ = nullptr;
    QLabel* lblPowerValue_ = nullptr;
    QSpinBox* edtPowerValue_ = nullptr;
    QRadioButton* opt_VA_ = nullptr;
    QRadioButton* opt_kVA_ = nullptr;
    QRadioButton* opt_W_ = nullptr;
    QRadioButton* opt_kW_ = nullptr;
    TSectionPanelEx* pnlRuntime_ = nullptr;
    QCheckBox* chkRuntimeStandardBatteries_ = nullptr;
    QWidget* pnlRuntimeValues_ = nullptr;
    QLabel* lblRuntimeHours_ = nullptr;
    QSpinBox* edtRuntimeHours_ = nullptr;
    QLabel* lblRuntimeSep_ = nullptr;
    QSpinBox* edtRuntimeMinutes_ = nullptr;
    QLabel* lblRuntimeMinutes_ = nullptr;
    QLabel* lblRuntimePowerPercent_ = nullptr;
    QSpinBox* edtRuntimePowerPercent_ = nullptr;
    QLabel* lblRuntimePercentAtPower_ = nullptr;
    TSectionPanelEx* pnlBatteryCabinets_ = nullptr;
    QCheckBox* chkBattCabModular_ = nullptr;
    QCheckBox* chkBattCabConventional_ = nullptr;

    TWizardCommandPanelEx* pnlCommands_ = nullptr;
    QPushButton* btnExtraParams_ = nullptr;
};

} // namespace kvx
