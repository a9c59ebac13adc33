#pragma once
// Who the offer goes to and under which number, typed in before the configuration is saved or printed.

#include "context/EngineContext.h"
#include "core/OfferDetails.h"

#include <QDialog>

class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;

namespace kvx {

class TCommandPanelEx;

class TFrmOfferDetails : public QDialog {
    Q_OBJECT

public:
    TFrmOfferDetails(const TEngineContext& context, const TOfferDetails& details, QWidget* parent = nullptr);

    // What the fields hold now (the details the dialog was given while it was cancelled).
    TOfferDetails Details() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString Tr(const char* id) const;

    const TEngineContext& context_;
    QLineEdit* edtCustomer_ = nullptr;
    QLineEdit* edtProject_ = nullptr;
    QLineEdit* edtOfferNumber_ = nullptr;
    QDateEdit* edtDate_ = nullptr;
    QSpinBox* edtValidity_ = nullptr;
    QLineEdit* edtEngineer_ = nullptr;
    QLineEdit* edtCompany_ = nullptr;
    QLineEdit* edtContact_ = nullptr;
    QPlainTextEdit* memNotes_ = nullptr;
    TCommandPanelEx* pnlCommands_ = nullptr;
};

} // namespace kvx
