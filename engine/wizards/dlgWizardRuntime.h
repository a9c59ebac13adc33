#pragma once
// The runtime selector's wizard: one page where the user picks a family and one of its ready-made models,
// states the load and the runtime wanted and, for the two modular families, the battery-cabinet
// structure; OK sizes the batteries for exactly that model.
//
// Life cycle, as the results flow sees it:
// - the flow creates it (embedded in the host's container) with the engine's remembered choice and shows
//   it; at the first idle moment it initialises itself from that choice (a new selection resets it first)
//   and calls the host display callback with (0, 1);
// - it deletes itself when it closes and emits `closed` with its ExitValue just before: 0 after a search
//   that found a configuration (the choice then holds a copy of it and of its search parameters, and the
//   first result is the one to customise), 8 when cancelled. The wizard shows nothing after itself.

#include "core/RuntimeWizardRules.h"
#include "core/SearchParameters.h"

#include <QString>
#include <QWidget>

#include <cstdint>

class QCheckBox;
class QComboBox;
class QRadioButton;
class QSpinBox;

namespace kvx {

struct TEngineContext;
class TCommandPanelEx;
class TSectionPanelEx;

class TFrmWizardRuntime : public QWidget {
    Q_OBJECT

public:
    static constexpr int kExitFinished = 0;
    static constexpr int kExitCancelled = 8;

    // `choice` outlives the wizard: it is what the next opening starts from.
    TFrmWizardRuntime(TEngineContext& context, TRuntimeModelData models, TRuntimeWizardChoice& choice,
                      QWidget* parent = nullptr);

    int ExitValue() const { return ExitValue_; }

    TSearchUpsFamilyArray FamilyList;
    TWizardRuntimeInvCabArray ModelList;

    // Initialises from the remembered choice; the first idle moment after creation does it unless it was
    // called before.
    void InitializeWizard();

signals:
    void closed(int exitValue);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    void BuildCommands();
    void cmbFamilyChange();
    void cmbModelChange();
    void btnOkClick();
    void Finish(int exitValue);
    std::int32_t FamilyId(const QString& name) const;
    std::int32_t ChosenUnit() const;
    void CheckUnit(std::int32_t unit);
    void SetStructureBoxes(std::int32_t structure);
    QString Tr(const char* id) const;

    TEngineContext& context_;
    TRuntimeModelData models_;
    TRuntimeWizardChoice& choice_;
    int ExitValue_ = kExitCancelled;
    bool initialised_ = false;

    TSectionPanelEx* pnlUps_ = nullptr;
    QComboBox* cmbFamily_ = nullptr;
    QComboBox* cmbModel_ = nullptr;
    TSectionPanelEx* pnlPower_ = nullptr;
    QSpinBox* spnPower_ = nullptr;
    QRadioButton* optPercent_ = nullptr;
    QRadioButton* opt_VA_ = nullptr;
    QRadioButton* opt_KVA_ = nullptr;
    QRadioButton* opt_W_ = nullptr;
    QRadioButton* opt_KW_ = nullptr;
    TSectionPanelEx* pnlRuntime_ = nullptr;
    QSpinBox* spnHours_ = nullptr;
    QSpinBox* spnMinutes_ = nullptr;
    TSectionPanelEx* pnlBatteryCabinets_ = nullptr;
    QCheckBox* chkBattCabModular_ = nullptr;
    QCheckBox* chkBattCabConventional_ = nullptr;
    TCommandPanelEx* pnlCommands_ = nullptr;
};

} // namespace kvx
