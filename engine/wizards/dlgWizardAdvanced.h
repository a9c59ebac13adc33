#pragma once
// The advanced selector's first window: the list of devices to protect. Devices are added and edited in
// TFrmWizardAdvancedDevice; going on hands their power sum to the base wizard, where the power is fixed.
//
// Life cycle, as the results flow sees it:
// - the flow creates it (embedded in the host's container) and shows it; at the first idle moment after
//   it is shown it initialises itself and calls the host display callback with (0, 1);
// - on OK it writes the power sum (in W) into the engine's search parameters, then closes;
// - it deletes itself when it closes and emits `closed` with its ExitValue just before: 0 to go on to the
//   base wizard, 8 when cancelled. A cancelled new selection has emptied the device list already; the
//   flow then calls the host display callback with (1, 0), or shows the results again when the user came
//   from them.

#include "dlgWizardAdvancedDevice.h"

#include "core/DisplayRecords.h"

#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace kvx {

struct TEngineContext;
class TCommandPanelEx;
class TSectionPanelEx;

class TFrmWizardAdvanced : public QWidget {
    Q_OBJECT

public:
    static constexpr int kExitNext = 0;
    static constexpr int kExitCancelled = 8;

    // `selectedDevices` is the engine's list; it outlives the window and keeps the devices between the
    // advanced window, the base wizard and the results.
    TFrmWizardAdvanced(TEngineContext& context, TDeviceLookup lookup, TDeviceArray& selectedDevices,
                       QWidget* parent = nullptr);

    int ExitValue() const { return ExitValue_; }

    // Initialises as the first idle moment after creation does; safe to call again.
    void InitializeWizard();

    // The commands, as the buttons (and a double click for Edit) run them.
    void AddClick();
    void EditClick();
    void DeleteClick();
    void ClearClick();

signals:
    void closed(int exitValue);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildGrid();
    void BuildButtons();
    void BuildCommands();
    void FillGrid();
    void UpdateButtons();
    void FocusGrid();
    int FocusedRow() const;
    bool RunDeviceDialog(TDeviceItem& device, bool add);
    void OkClick();
    void Finish(int exitValue);
    QString Tr(const char* id) const;

    TEngineContext& context_;
    TDeviceLookup lookup_;
    TDeviceArray& SelectedDevices;
    int ExitValue_ = kExitCancelled;
    bool initialised_ = false;

    TSectionPanelEx* pnlDevices_ = nullptr;
    QTreeWidget* VstData_ = nullptr;
    QLabel* lblNoDevices_ = nullptr;
    QPushButton* btnAdd_ = nullptr;
    QPushButton* btnEdit_ = nullptr;
    QPushButton* btnDelete_ = nullptr;
    QPushButton* btnClear_ = nullptr;
    TCommandPanelEx* pnlCommands_ = nullptr;
};

} // namespace kvx
