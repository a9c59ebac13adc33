#pragma once
// The battery chargers dialog: how many extra chargers a configuration carries, chosen among the counts
// its cabinets allow, each with the recharge time it gives. The configuration stays as it is; the caller
// applies the chosen count.

#include "context/EngineContext.h"
#include "core/DisplayRecords.h"
#include "core/SearchParameters.h"
#include "core/Ups.h"

#include <QDialog>

#include <cstdint>

namespace kvx {

class TCheckGrid;
class TCheckRowsModel;
class TCommandPanelEx;

class TFrmBatteryChargers : public QDialog {
    Q_OBJECT

public:
    static constexpr int kClientWidth = 320;
    static constexpr int kClientHeight = 270;

    enum Column : int { colRadio, colRechargeTime, colCount, colFiller, colColumns };

    TFrmBatteryChargers(TEngineContext& context, TUps* upsChargerForm, std::int32_t extraCbInstalled,
                        QWidget* parent = nullptr);
    // The chosen count, read by the caller after accept.
    std::int32_t ExtraCbInstalled() const;

    // The counts are those the engine's search parameters allow; a caller working with the parameters a
    // configuration was found with passes them here.
    void SetSearchParameters(const TSearchParameters& parameters);

    TUps* UpsChargerForm() const { return upsChargerForm_; }
    const TBatteryChargersAllowed& Chargers() const { return chargers_; }
    TCheckGrid* VstItems() const { return vstItems_; }

    // Cancel, Escape and closing keep the caller's count.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString Tr(const char* id) const;
    void LoadChargers(const TSearchParameters& parameters);
    void InitRows();
    void FitCountColumn();
    void VstItemsChecked(int row, Qt::CheckState state);

    TEngineContext& context_;
    TUps* upsChargerForm_;
    std::int32_t extraCbInstalled_;
    std::int32_t callersCount_; // what Cancel gives back
    TBatteryChargersAllowed chargers_;
    TCheckGrid* vstItems_ = nullptr;
    TCheckRowsModel* rows_ = nullptr;
    TCommandPanelEx* pnlCommands_ = nullptr;
};

} // namespace kvx
