#pragma once
// The setup dialog TFrmSetup: automatic update checks, language, country catalogue, the energy figures
// running costs are worked out with, the offer number's prefix and the engineer's details and, in debug mode,
// the engine's advanced mode. OK takes the choices over into the launcher's settings; the caller writes them
// and restarts the engine.

#include <QDialog>

#include <memory>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QTabWidget;
class QWidget;

namespace kvx {

class TCommandPanelEx;
class TLauncherSession;
class TMessagePresenter;

class TFrmSetup : public QDialog {
    Q_OBJECT

public:
    // `presenter` shows the dialog's messages (the real boxes when null) and must outlive it.
    TFrmSetup(TLauncherSession& session, QWidget* parent = nullptr, TMessagePresenter* presenter = nullptr);
    ~TFrmSetup() override;

    // Takes the choices over and closes with the OK result; an energy figure that cannot be taken is
    // refused with a message that names it, and the dialog stays open on it.
    void btnOkClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* AddPage(const char* name, const char* captionId);
    void FillCatalogues();
    void FillFromSettings();
    // The currency symbol of the chosen catalogue's price list beside the price; none without one.
    void ShowPriceCurrency();
    QLineEdit* AddEnergyRow(QGridLayout* grid, int row, const char* name, const char* captionId,
                            const QString& unit);
    bool TakeEnergyValue(QLineEdit* edit, const char* captionId, double largest, double& value);
    QLineEdit* AddOfferRow(QGridLayout* grid, int row, const char* name, const char* captionId);

    TLauncherSession& session_;
    bool filled_ = false;
    QTabWidget* pageControl_;
    QCheckBox* chkAutoUpdate_;
    QComboBox* cmbLanguages_;
    QComboBox* cmbCatalogues_;
    QLineEdit* edtEnergyPrice_;
    QLabel* lblEnergyPriceUnit_;
    QLineEdit* edtCO2PerKWh_;
    QLineEdit* edtOfferPrefix_;
    QLineEdit* edtOfferEngineer_;
    QLineEdit* edtOfferCompany_;
    QLineEdit* edtOfferContact_;
    QCheckBox* chkAdvancedMode_ = nullptr;
    TCommandPanelEx* pnlCommands_;
    std::unique_ptr<TMessagePresenter> ownPresenter_;
    TMessagePresenter& presenter_;
};

} // namespace kvx
