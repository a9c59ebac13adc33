#pragma once
// The customisation dialog: one configuration in full, with its components list, technical data, runtime
// and energy figures and cabinet layout, and the buttons that change its extra chargers, accessories and
// services. Every change is made on a working copy; OK writes it back into the results list, Cancel drops it.

#include "CabinetLayout.h"
#include "base/Currency.h"
#include "context/EngineContext.h"
#include "core/DisplayRecords.h"
#include "core/Enumerations.h"
#include "core/OfferDetails.h"
#include "core/ResultContext.h"
#include "core/RuntimeEnergy.h"
#include "core/RuntimeEnergyTable.h"
#include "core/SearchParameters.h"
#include "core/TableTexts.h"
#include "core/Ups.h"
#include "report/ReportContent.h"

#include <QImage>
#include <QRect>
#include <QWidget>

#include <functional>

class QAction;
class QDialog;
class QLabel;
class QMenu;
class QPrinter;
class QPushButton;
class QStandardItemModel;
class QTabWidget;
class QTreeView;

namespace kvx {

class TCommandPanelEx;
class TCustomizeGridDelegate;
class TRuntimeChartView;
class TSectionPanelEx;

class TFrmCustomizeResult : public QWidget {
    Q_OBJECT

public:
    static constexpr int kClientWidth = 995;
    static constexpr int kClientHeight = 588;
    static constexpr int kBackgroundHeight = 535;
    // Widths of the components' description column with and without the price columns, and of the
    // technical data's value column.
    static constexpr int kDescriptionWidth = 371;
    static constexpr int kDescriptionWidthNoPrices = 534;
    static constexpr int kValueWidth = 282;

    // How the dialog ended.
    enum : int { evOk = 0, evCancel = 8 };

    explicit TFrmCustomizeResult(TEngineContext& context, QWidget* parent = nullptr);
    ~TFrmCustomizeResult() override;

    // An entry of context.Results; set by the opener before the dialog is shown.
    void SetUpsToCustomize(TUps* ups);
    void SetSearchParameters(const TSearchParameters& parameters);
    TUps* UpsToCustomize() const { return upsToCustomize_; }

    int ExitValue() const { return exitValue_; }
    // The working copy: what OK writes back.
    const TUps& TempUps() const { return tempUps_; }
    // The display rows of the components grid (the report reads them).
    const TVstComponents& ComponentRows() const { return componentRows_; }
    const TTechnicalDataList& TechDataList() const { return techDataList_; }
    // The working copy's runtime curve and energy figures, and the rows their grid shows.
    const TRuntimeEnergy& RuntimeEnergy() const { return runtimeEnergy_; }
    const TRuntimeEnergyRows& RuntimeEnergyRows() const { return runtimeEnergyRows_; }
    // The drawn part of the cabinet layout, with its captions.
    QImage CopyLayoutImageToBitmap() const;
    QRect ExportImageCoordinates() const { return layout_.ExportImageCoordinates; }

    // Who the offer goes to and its number; the report and the proposed file name show them.
    const TOfferDetails& Offer() const { return offer_; }
    void SetOffer(const TOfferDetails& offer) { offer_ = offer; }
    // The offer file the configuration was opened from: saving the offer proposes it again.
    void SetOfferFile(const QString& file) { offerFile_ = file; }
    const QString& OfferFile() const { return offerFile_; }
    // An offer of another catalogue is shown as it is: nothing may be added, and it is not saved again under
    // this catalogue's prices. `reason` says so on the buttons that are off.
    void SetReadOnly(const QString& reason);
    bool IsReadOnly() const { return !readOnlyReason_.isEmpty(); }
    // Writes the working copy as an offer to `file`; reports the outcome itself. True when written.
    bool SaveOfferTo(const QString& file);

    // What the report of the working copy shows, as the dialog shows it now.
    TReportContent ReportContent() const;
    // Prepares the report and prints the pages the range chooses (both 0: every page) on a set-up printer;
    // reports a failure itself.
    void PrintTo(QPrinter& printer, int fromPage, int toPage);

    // The grid of the active page as the clipboard gets it.
    TTableText ActiveGridTable() const;

signals:
    // Sent as the dialog closes; it deletes itself afterwards (WA_DeleteOnClose).
    void closed(int exitValue);

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void CreateControls();
    void SetTexts();
    void SetUpLayout();
    // The description and value columns fitted to the grids' vertical scroll bars.
    void FitColumns();
    // The sections follow the dialog's size: the data grow with it, the picture grows in height and the
    // options stay at the bottom right.
    void PlaceSections();
    // The cabinet layout's thumbnail fitted to the room it has, sharp on the screen it is shown on.
    void ShowThumbnail();
    void MyIdleHandler();
    void LoadConfiguration();
    void RefreshAll();
    void ComposeLayout();
    void BuildComponents();
    void BuildTechnicals();
    void BuildRuntimeEnergy();
    // Everything the extra chargers and accessories change.
    void RebuildAfterChange();
    void UpdateExtraButtons();
    void FocusPage();
    TResultContext ResultContext();
    bool ShowPrices() const;
    bool DividedDisplay() const;

    void btnChargersClick();
    void AccessoriesClick(TAccessoryType type);
    void btnZoomClick();
    void btnOkClick();
    void btnSaveClick();
    void btnPrintClick();
    void btnOfferClick();
    void btnSaveOfferClick();
    // An offer saved or printed under the proposed number uses it up: the counter moves on.
    void UseOfferNumber();
    QString TemplateFile() const;
    void btnCancelClick();
    void mnuPopupVstCopyClick();
    // Shows a small dialog of the working copy modally; on failure the copy is put back as it was and
    // the user is told. True when the dialog was accepted.
    bool RunSmallDialog(const std::function<QDialog*()>& create,
                        const std::function<void(QDialog&)>& accepted);

    TEngineContext& context_;
    TUps* upsToCustomize_ = nullptr;
    TSearchParameters searchParameters_;
    TUps tempUps_;
    TVstComponents componentRows_;
    TTechnicalDataList techDataList_;
    TRuntimeEnergy runtimeEnergy_;
    TRuntimeEnergyRows runtimeEnergyRows_;
    TComposedLayout layout_;
    int exitValue_ = evCancel;
    bool loaded_ = false;
    // How much wider than designed the grids are, given to their description and value columns.
    int gridExtraWidth_ = 0;

    QWidget* pnlBackground_ = nullptr;
    TSectionPanelEx* pnlData_ = nullptr;
    QTabWidget* pageControl_ = nullptr;
    QWidget* tabComponents_ = nullptr;
    QWidget* tabTechnicals_ = nullptr;
    QTreeView* vstComponents_ = nullptr;
    QStandardItemModel* componentsModel_ = nullptr;
    TCustomizeGridDelegate* componentsDelegate_ = nullptr;
    QWidget* pnlPrice_ = nullptr;
    QLabel* lblTxtTotalPrice_ = nullptr;
    QLabel* lblTotalPrice_ = nullptr;
    QTreeView* vstTechnicals_ = nullptr;
    QStandardItemModel* technicalsModel_ = nullptr;
    QWidget* tabRuntimeEnergy_ = nullptr;
    TRuntimeChartView* imgRuntimeChart_ = nullptr;
    QTreeView* vstEnergy_ = nullptr;
    QStandardItemModel* energyModel_ = nullptr;
    TSectionPanelEx* pnlThumbnail_ = nullptr;
    QWidget* pnlThumbnailBorder_ = nullptr;
    QLabel* imgThumbnail_ = nullptr;
    QPushButton* btnZoom_ = nullptr;
    TSectionPanelEx* pnlExtra_ = nullptr;
    QPushButton* btnChargers_ = nullptr;
    QPushButton* btnHardware_ = nullptr;
    QPushButton* btnManagement_ = nullptr;
    QPushButton* btnServices_ = nullptr;
    TCommandPanelEx* pnlCommands_ = nullptr;
    Currency total_;
    QPushButton* btnSave_ = nullptr;
    QPushButton* btnPrint_ = nullptr;
    QPushButton* btnOffer_ = nullptr;
    QPushButton* btnSaveOffer_ = nullptr;
    TOfferDetails offer_;
    QString offerFile_;
    QString readOnlyReason_;
    QMenu* mnuPopupVst_ = nullptr;
    QAction* mnuPopupVstCopy_ = nullptr;
};

} // namespace kvx
