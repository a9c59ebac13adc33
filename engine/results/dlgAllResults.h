#pragma once
// The results browser: every configuration a debug-mode search kept, one collapsible title each. From
// here the user opens one configuration for customisation, goes back to the search wizard, or leaves.

#include "context/EngineContext.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstddef>
#include <vector>

class QCheckBox;
class QPushButton;

namespace kvx {

class TCommandPanelEx;
class TFrameBar;
class TSectionPanelEx;

class TFrmAllResults : public QWidget {
    Q_OBJECT

public:
    enum : int { evCancel = 8, evChangeParameters = -1, evSelect = -2, evCompare = -3 };

    static constexpr int kClientWidth = 690;
    static constexpr int kClientHeight = 563;

    explicit TFrmAllResults(TEngineContext& context, QWidget* parent = nullptr);

    int ExitValue() const { return exitValue_; }
    // The index in the results list of the configuration chosen; meaningful after evSelect.
    int SelectedIndex() const { return selectedIndex_; }
    // The indices in the results list of the configurations ticked for comparison, in the list's order.
    std::vector<std::size_t> TickedIndices() const;
    // The tick of the configuration at `index` in the results list.
    QCheckBox* Tick(int index) const;

    TFrameBar* FrameBar() const { return frameBar_; }

signals:
    // Sent as the dialog closes; it is deleted afterwards.
    void closed(int exitValue);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* FrameBarItemsCreateFrame(int index);
    void SelectConfiguration(int upsIndex);
    void chkShowOnlyOpenedClick();
    void UpdateCompareButton();
    void btnCompareClick();
    void btnOkClick();
    void btnCancelClick();
    void MyIdleHandler();

    TEngineContext& context_;
    int exitValue_ = evCancel;
    int selectedIndex_ = -1;
    // The window the browser is shown in and its caption when the browser came; put back on close.
    QPointer<QWidget> mainWindow_;
    QString oldMainFormCaption_;

    QWidget* pnlBackground_;
    TSectionPanelEx* pnlData_;
    TFrameBar* frameBar_;
    TCommandPanelEx* pnlCommands_;
    QCheckBox* chkShowOnlyOpened_;
    QPushButton* btnCompare_;
    // One per configuration, on its title's right end.
    std::vector<QCheckBox*> ticks_;
    // Where the focus goes once the browser is shown. Not a focus proxy: Tab passing the form on its way
    // round would jump to it.
    QPointer<QWidget> firstControl_;
};

} // namespace kvx
