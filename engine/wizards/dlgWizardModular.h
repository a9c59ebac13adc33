#pragma once
// The modular selector's wizard: family, phases, the frame (by its largest power and slot counts), the
// redundancy per phase or of the system, then power, runtime and battery cabinets. Finish searches the
// chosen family's chosen frame only.
//
// Life cycle, as the results flow sees it (the same as the base wizard's):
// - the flow creates it (embedded in the host's container) and shows it; at the first idle moment it
//   initialises itself from the engine's search parameters and calls the host display callback with
//   (0, 1);
// - it deletes itself when it closes and emits `closed` with its ExitValue just before: 0 after a search
//   that found configurations of the chosen frame (the flow shows the results), 8 when cancelled (the
//   flow ends a new selection with the host display callback (1, 0), or shows the results again).

#include "core/Ups.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <vector>

class QComboBox;
class QRadioButton;
class QSpinBox;
class QStackedWidget;

namespace kvx {

struct TEngineContext;
class TSectionPanelEx;
class TWizardCommandPanelEx;
class TWizardStepBand;

class TFrmWizardModular : public QWidget {
    Q_OBJECT

public:
    static constexpr int kExitFinished = 0;
    static constexpr int kExitCancelled = 8;

    // Pages, in the order the wizard walks them.
    enum TPage { pgFamily, pgInOutCfg, pgPower, pgPhaseRedundancy, pgSystemRedundancy, pgBackupTime };

    explicit TFrmWizardModular(TEngineContext& context, QWidget* parent = nullptr);

    int ExitValue() const { return ExitValue_; }
    int CurrentPage() const;
    // The chosen family's identifier, -1 when none is chosen.
    std::int32_t ChosenFamily() const;
    // Input 1 single, 2 three; output 1 single, 2 three, 3 three in / single out; 0 when none is chosen.
    std::int32_t ChosenInput() const;
    std::int32_t ChosenOutput() const;
    // The frames on the expandability page, in the order listed.
    const std::vector<TUps>& UpsList() const { return UpsList_; }

    // Initialises from the engine's search parameters, as the first idle moment after creation does.
    void InitializeWizard();

signals:
    void closed(int exitValue);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildFamilyPage(QWidget* page);
    void BuildInOutPage(QWidget* page);
    void BuildPowerPage(QWidget* page);
    void BuildPhaseRedundancyPage(QWidget* page);
    void BuildSystemRedundancyPage(QWidget* page);
    void BuildBackupTimePage(QWidget* page);
    void BuildCommands();
    void ShowPage(int page);
    void FocusPage();
    void BuildFrameList();
    void FillRedundancyLists();
    // After a search of this wizard: its family, frame and redundancy again; false when they are gone.
    bool RestoreLastChoices();

    void ButtonBackClick();
    void ButtonNextClick();
    void WarnMissingChoice(const QString& panelTitle);
    void ButtonCancelClick();
    bool FinishSearch();
    void Finish(int exitValue);

    std::int32_t ChosenUnit() const;
    int RedundancyPage() const;
    QString Tr(const char* id) const;

    TEngineContext& context_;
    int ExitValue_ = kExitCancelled;
    bool initialised_ = false;
    QString NextCaption;
    QString FinishCaption;
    std::vector<TUps> UpsList_;

    TWizardStepBand* pnlStepBand_ = nullptr;
    QStackedWidget* pgcWizard_ = nullptr;
    TSectionPanelEx* pnlFamily_ = nullptr;
    QRadioButton* optCorvane_ = nullptr;
    QRadioButton* optCorvane_HE_ = nullptr;
    QRadioButton* optStellix_ = nullptr;
    QRadioButton* optStellix_HE_ = nullptr;
    TSectionPanelEx* pnlInput_ = nullptr;
    TSectionPanelEx* pnlOutput_ = nullptr;
    QRadioButton* optInputThree_ = nullptr;
    QRadioButton* optInputSingle_ = nullptr;
    QRadioButton* optOutputThreeThree_ = nullptr;
    QRadioButton* optOutputThreeSingle_ = nullptr;
    QRadioButton* optOutputSingle_ = nullptr;
    QComboBox* cmbExpandibility_ = nullptr;
    QSpinBox* spnPower_ = nullptr;
    QRadioButton* opt_VA_ = nullptr;
    QRadioButton* opt_KVA_ = nullptr;
    QRadioButton* opt_W_ = nullptr;
    QRadioButton* opt_KW_ = nullptr;
    QComboBox* cmbPhase_L1_ = nullptr;
    QComboBox* cmbPhase_L2_ = nullptr;
    QComboBox* cmbPhase_L3_ = nullptr;
    QComboBox* cmbSystem_ = nullptr;
    QSpinBox* spnHours_ = nullptr;
    QSpinBox* spnMinutes_ = nullptr;
    QSpinBox* spnPowerPercent_ = nullptr;
    QRadioButton* optModular_ = nullptr;
    QRadioButton* optConventional_ = nullptr;
    TWizardCommandPanelEx* pnlCommands_ = nullptr;
};

} // namespace kvx
