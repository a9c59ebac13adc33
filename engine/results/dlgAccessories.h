#pragma once
// The accessories dialog: the hardware, management or service accessories of one configuration, each
// with a check mark and a quantity. The user edits a copy; OK writes it back into the configuration.

#include "context/EngineContext.h"
#include "core/Enumerations.h"
#include "core/Ups.h"

#include <QDialog>

#include <string>
#include <vector>

namespace kvx {

class TCheckGrid;
class TCheckRowsModel;
class TCommandPanelEx;

class TFrmAccessories : public QDialog {
    Q_OBJECT

public:
    static constexpr int kClientWidth = 640;
    static constexpr int kClientHeight = 362;

    enum Column : int { colCheck, colCode, colDescription, colQuantity, colFiller, colCount };

    // Edits a copy of aUps->Accessories; accept() writes all three lists back into *aUps.
    TFrmAccessories(TEngineContext& context, TUps* aUps, TAccessoryType accessoryType,
                    QWidget* parent = nullptr);

    TUps* AUps() const { return aUps_; }
    TAccessoryType AccessoryType() const { return accessoryType_; }
    // The copy being edited.
    const TAccessories& TempAccessories() const { return tempAccessories_; }
    // 18 hardware, 19 management, 20 services.
    int ItemType() const { return itemType_; }
    TCheckGrid* VstItems() const { return vstItems_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString Tr(const char* id) const;
    TAccessoryArray& CurrentList();
    // Every row again from the copy, so that the check marks mirror the quantities.
    void InitRows();
    void FitDescriptionColumn();
    void VstItemsChecked(int row, Qt::CheckState state);
    // Asks for a quantity from 1 to `available` until one is given or the box is cancelled.
    void AskQuantity(TAccessory& accessory, std::int32_t available);
    void btnOkClick();

    TEngineContext& context_;
    TUps* aUps_;
    TAccessoryType accessoryType_;
    TAccessories tempAccessories_;
    int itemType_ = 0;
    std::vector<std::string> codes_; // the public codes of the rows' accessories
    int descriptionWidth_ = 433;     // as if no scroll bar showed
    TCheckGrid* vstItems_ = nullptr;
    TCheckRowsModel* rows_ = nullptr;
    TCommandPanelEx* pnlCommands_ = nullptr;
};

} // namespace kvx
