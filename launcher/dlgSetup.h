#pragma once
// The setup dialog TFrmSetup: automatic update checks, language, country catalogue and, in debug mode,
// the engine's advanced mode. OK takes the choices over into the launcher's settings; the caller
// writes them and restarts the engine.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QTabWidget;
class QWidget;

namespace kvx {

class TCommandPanelEx;
class TLauncherSession;

class TFrmSetup : public QDialog {
    Q_OBJECT

public:
    TFrmSetup(TLauncherSession& session, QWidget* parent = nullptr);

    // Takes the choices over and closes with the OK result.
    void btnOkClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* AddPage(const char* name, const char* captionId);
    void FillCatalogues();
    void FillFromSettings();

    TLauncherSession& session_;
    bool filled_ = false;
    QTabWidget* pageControl_;
    QCheckBox* chkAutoUpdate_;
    QComboBox* cmbLanguages_;
    QComboBox* cmbCatalogues_;
    QCheckBox* chkAdvancedMode_ = nullptr;
    TCommandPanelEx* pnlCommands_;
};

} // namespace kvx
