/*
 * Shows one configuration as a working copy that the user can change. A page control holds three
 * pages: a components grid with its total price, a technical data grid, and a runtime chart above
 * its energy grid. Beside it are a cabinet layout thumbnail and four option buttons, which open
 * smaller dialogs that change chargers and accessories. The opener must pass the configuration
 * through SetUpsToCustomize before the first idle moment; LoadConfiguration then copies it into
 * tempUps_, RefreshAll fills the pages, and an accepted option dialog rebuilds them from that
 * copy. OK writes the copy back to the opener's object, and closing emits closed with the exit
 * value. Saving, printing and storing the offer all use the rows, layout and chart that were last
 * built, and the whole layout grows from a designed size by the surplus width and height.
 */
#include "dlgCustomizeResult.h"

#include "CustomizeGrids.h"
#include "ReportContentBuilder.h"
#include "ResultImages.h"
#include "RuntimeChartView.h"
#include "SaveFileDialog.h"
#include "base/Format.h"
#include "base/ItemIds.h"
#include "core/Batteries.h"
#include "core/BillOfMaterials.h"
#include "core/MoneyTexts.h"
#include "core/SavedOffer.h"
#include "core/TechnicalData.h"
#include "dlgAccessories.h"
#include "dlgBatteryChargers.h"
#include "dlgOfferDetails.h"
#include "dlgZoom.h"
#include "report/ReportExport.h"
#include "report/ReportPainter.h"
#include "report/ReportPreparation.h"
#include "skin/DialogKit.h"
#include "skin/InterfaceMetrics.h"
#include "skin/MireltaComponents.h"
#include "skin/PanelLayout.h"
#include "skin/Skin.h"
#include "skin/SkinnedGrid.h"
#include "skin/TableDrawing.h"
#include "wizards/MessageBoxes.h"
#include "wizards/WaitCursor.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDate>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <memory>

namespace kvx {

namespace {

// Column order of the components grid. ccFiller is an empty last column and ccCount sizes the
// model, so a new real column must go before ccFiller and needs a matching cell in
// BuildComponents.
enum TComponentsColumn : int { ccCode, ccDescription, ccQuantity, ccPrice, ccAmount, ccFiller, ccCount };
// Column order of the technical data grid; tcFiller is the empty column that FitColumns and
// ActiveGridTable treat apart.
enum TTechnicalsColumn : int { tcParameter, tcValue, tcFiller, tcCount };
// Column order of the energy grid; ecEndOfLife is left empty on rows that TEnergyGridDelegate
// paints across two columns.
enum TEnergyColumn : int { ecParameter, ecValue, ecEndOfLife, ecFiller, ecCount };

// The code column's designed width, which is also the baseline FitColumns measures any growth of
// the code column from.
constexpr int kCodeWidth = 80;
// The narrowest the description gets when long codes widen their column.
constexpr int kMinDescriptionWidth = 200;
// Added to each measured code width in FitColumns; the comment there explains why.
constexpr int kCodeSlack = 2;
constexpr int kQuantityWidth = 75;
constexpr int kPriceWidth = 75;
constexpr int kAmountWidth = 88;
// The technical grid's parameter column; together with kValueWidth it fills kColumnsWidth.
constexpr int kParameterWidth = 407;
// The energy grid's columns: a figure's name, then its value, or a load with its two runtimes.
constexpr int kEnergyParameterWidth = 270;
constexpr int kEnergyValueWidth = 190;
// 270 + 190 + 229 = 689, so the energy grid's three columns add up to kColumnsWidth exactly.
constexpr int kEnergyEndOfLifeWidth = 229;
// The chart takes this share of the page's height; the grid below it the rest.
constexpr int kChartStretch = 3;
constexpr int kEnergyGridStretch = 2;
// Both grids' columns take this much (without the filler column), whatever is shown.
constexpr int kColumnsWidth = 689;

constexpr int kMargin = 10;
// The bar around the 22 px total label; CreateControls splits it into a 10 px top margin and a 9
// px bottom margin.
constexpr int kPriceBarHeight = 41;
// Used only for a runtime configuration, whose OK button SetUpLayout widens to this size.
constexpr int kRuntimeOkWidth = 250;
// Save and Print share this width; SetUpLayout sets them at x 10 and 105, so a 5 px gap is left
// between them.
constexpr int kSideButtonWidth = 90;
constexpr int kOfferButtonWidth = 130;
constexpr int kSaveOfferButtonWidth = 130;
// The space between an option button's picture and its text.
constexpr int kPictureSpacing = 10;

// What a button's picture is, for whoever inspects the dialog.
constexpr char kImageNameProperty[] = "imageName";

// Every font in the dialog is set by pixel size, so text keeps its scale against the geometry that
// is placed by hand.
QFont DialogFont(int pixelSize, bool bold) {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

// QString::fromStdString reads the engine's strings as UTF-8.
QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

// The dialog's sections are placed by hand and carry a taller, centred title than the kit's.
TSectionPanelEx* PlacedSection(QWidget* parent, const char* name, const QRect& geometry, int headerHeight,
                               int headerPixels) {
    auto* panel = Section(parent, name);
    panel->setGeometry(geometry);
    // The header height and font size come from the caller: 40 px and 21 px for the data section,
    // 25 px and 13 px for the two side sections.
    panel->Header()->setFixedHeight(headerHeight);
    panel->Header()->setFont(DialogFont(headerPixels, true));
    panel->Header()->setAlignment(Qt::AlignCenter);
    // The parts below the title are placed by hand; the title stays on top.
    panel->ContentLayout()->addStretch();
    return panel;
}

// Builds a read-only flat list view over the model, with single selection, no tree decoration, no
// horizontal scroll bar and columns that cannot be moved. The look picks how
// TCustomizeGridDelegate paints the cells.
QTreeView* Grid(QWidget* parent, const char* name, QStandardItemModel* model,
                TCustomizeGridDelegate::TLook look) {
    auto* grid = new QTreeView(parent);
    grid->setObjectName(QLatin1String(name));
    grid->setModel(model);
    // The kit's header, heights and selection, with the cells painted the way this dialog's grids are.
    QAbstractItemDelegate* kitDelegate = InstallSkinnedGrid(grid);
    grid->setItemDelegate(new TCustomizeGridDelegate(look, grid));
    // A view does not own its delegate, so the kit's one is deleted once it has been replaced; the
    // new delegate is parented to the grid and is destroyed with it.
    delete kitDelegate;
    grid->setRootIsDecorated(false);
    grid->setItemsExpandable(false);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // One row per step of the scroll bar.
    grid->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // The requests are answered in CreateControls, which pops up the shared copy menu.
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    grid->header()->setStretchLastSection(false);
    grid->header()->setSectionsMovable(false);
    // The widths are the dialog's; the user may still widen a column to read it.
    grid->header()->setSectionResizeMode(QHeaderView::Interactive);
    grid->setFont(DialogFont(12, false));
    grid->header()->setFont(DialogFont(12, true));
    return grid;
}

// An energy figure has no end-of-life runtime: its value runs on over that empty column instead of being
// cut at its own.
class TEnergyGridDelegate : public TCustomizeGridDelegate {
public:
    using TCustomizeGridDelegate::TCustomizeGridDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // A cell is spanned only when three things hold: it sits in the value or end-of-life
        // column, its row's end-of-life text is empty, and its own item type is itNone. A row with
        // two runtimes keeps its two cells.
        const bool spanned = (index.column() == ecValue || index.column() == ecEndOfLife) &&
                             index.siblingAtColumn(ecEndOfLife).data().toString().isEmpty() &&
                             index.data(grItemType).toInt() == itNone;
        // Without the view the width of the neighbouring column is unknown, so the cell is painted
        // on its own.
        const auto* view = qobject_cast<const QTreeView*>(option.widget);
        if (!spanned || !view) {
            TCustomizeGridDelegate::paint(painter, option, index);
            return;
        }
        // The value's cell draws both; the empty one is left to it.
        if (index.column() == ecEndOfLife)
            return;
        // With the designed widths, a 190 px value cell is widened by the 229 px end-of-life
        // column, giving a 419 px rectangle that starts at the value cell's left edge.
        QStyleOptionViewItem wide = option;
        wide.rect.setWidth(option.rect.width() + view->columnWidth(ecEndOfLife));
        TCustomizeGridDelegate::paint(painter, wide, index);
    }
};

// Every cell of the three models is made here. The item type goes into the grItemType role, which
// the delegates read, and vertical centring is added to the horizontal alignment that is passed
// in.
QStandardItem* Cell(const std::string& text, int itemType, Qt::Alignment alignment) {
    auto* item = new QStandardItem(Text(text));
    // A code or text cut to its column can still be read in full.
    item->setToolTip(item->text());
    item->setData(itemType, grItemType);
    item->setData(QVariant::fromValue(alignment | Qt::AlignVCenter), Qt::TextAlignmentRole);
    item->setEditable(false);
    return item;
}

// The header's alignment is stored in the same role as the cells' alignment, so that
// ActiveGridTable can read it back when a table is copied.
void SetHeader(QStandardItemModel* model, int column, const QString& title, Qt::Alignment alignment) {
    model->setHeaderData(column, Qt::Horizontal, title);
    model->setHeaderData(column, Qt::Horizontal, QVariant::fromValue(alignment | Qt::AlignVCenter),
                         Qt::TextAlignmentRole);
}

// Right wins over centre, and anything else is left. The quantity header's AlignHCenter |
// AlignVCenter becomes taCentre, and a missing alignment reads as 0 and becomes taLeft.
TTextAlignment TableAlignment(const QVariant& alignment) {
    const auto value = static_cast<Qt::Alignment>(alignment.toInt());
    if (value & Qt::AlignRight)
        return TTextAlignment::taRight;
    if (value & Qt::AlignHCenter)
        return TTextAlignment::taCentre;
    return TTextAlignment::taLeft;
}

// False for an empty list, and also for a list whose quantities are all zero.
bool HasChosen(const TAccessoryArray& accessories) {
    return std::any_of(accessories.begin(), accessories.end(),
                       [](const TAccessory& a) { return a.Quantity > 0; });
}

// The picture shows one of three states: riNo on a disabled button, riOk when something is chosen,
// and riAdd otherwise. A disabled button shows riNo even when something is chosen.
void ShowState(QPushButton* button, bool enabled, bool chosen) {
    const TResultImage image = !enabled ? TResultImage::riNo
                               : chosen ? TResultImage::riOk
                                        : TResultImage::riAdd;
    button->setEnabled(enabled);
    // The picture with room after it, so that the text keeps its distance; for ordinary screens, for
    // double-density ones and for the button's own.
    QIcon icon;
    for (const qreal ratio : {1.0, 2.0, button->devicePixelRatioF()}) {
        const QSize logical(ResultImageSize + kPictureSpacing, ResultImageSize);
        // The pixmap is the logical size times the ratio. If ResultImageSize were 16, the logical
        // 26 x 16 would become 52 x 32 pixels at ratio 2, with the picture drawn at the left edge.
        QPixmap padded((QSizeF(logical) * ratio).toSize());
        padded.setDevicePixelRatio(ratio);
        padded.fill(Qt::transparent);
        QPainter painter(&padded);
        painter.drawPixmap(0, 0, ResultImagePixmap(image, ratio));
        painter.end();
        icon.addPixmap(padded);
    }
    button->setIcon(icon);
    button->setProperty(kImageNameProperty, ResultImageName(image));
}

} // namespace

TFrmCustomizeResult::TFrmCustomizeResult(TEngineContext& context, QWidget* parent)
    : QWidget(parent), context_(context), searchParameters_(context.SearchParameters) {
    setObjectName(QStringLiteral("TFrmCustomizeResult"));
    // Closing schedules deletion, so the opener should drop its pointer once closed has been
    // emitted.
    setAttribute(Qt::WA_DeleteOnClose);
    // A hidden widget receives its resize event when it is shown, so PlaceSections runs only after
    // CreateControls has made the widgets it moves.
    resize(kClientWidth, kClientHeight);
    // The grids and the layout picture have use for all the room the main window gives.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setFont(DialogFont(12, false));

    // The order matters: SetTexts and SetUpLayout work on the widgets that CreateControls creates.
    CreateControls();
    SetTexts();
    SetUpLayout();
    // The proposed number is only shown here; it is used up when the offer is saved or printed.
    offer_ = NewOfferDetails(context_.Setup.Offer, QDate::currentDate().year(),
                             QDate::currentDate().toString(QStringLiteral("yyyyMMdd")).toStdString());

    // The configuration is loaded at the first idle moment, once the opener has set it and the dialog is
    // on screen.
    QTimer::singleShot(0, this, &TFrmCustomizeResult::MyIdleHandler);
}

TFrmCustomizeResult::~TFrmCustomizeResult() = default;

// Creates every widget at the designed geometry. PlaceSections later moves and grows them from the
// same numbers, so a rectangle changed here needs the same change there.
void TFrmCustomizeResult::CreateControls() {
    pnlBackground_ = new QWidget(this);
    pnlBackground_->setObjectName(QStringLiteral("pnlBackground"));
    pnlBackground_->setGeometry(0, 0, kClientWidth, kBackgroundHeight);

    // ---- the data section: components and technical data on two pages
    pnlData_ = PlacedSection(pnlBackground_, "pnlData", QRect(10, 10, 740, 515), 40, 21);
    pageControl_ = new QTabWidget(pnlData_);
    pageControl_->setObjectName(QStringLiteral("PageControl"));
    pageControl_->setGeometry(10, 55, 720, 450);
    pageControl_->tabBar()->setFont(DialogFont(15, true));
    pageControl_->tabBar()->setExpanding(false);
    // Three tabs of 238 x 30 with the skin's 1 px border fill the page control's width; the text is centred.
    pageControl_->tabBar()->setStyleSheet(
        QStringLiteral("QTabBar::tab { width: 236px; height: 28px; padding: 0px; }"));

    // The pages are made without a parent; addTab takes them over.
    tabComponents_ = new QWidget;
    tabComponents_->setObjectName(QStringLiteral("tabComponents"));
    componentsModel_ = new QStandardItemModel(0, ccCount, this);
    vstComponents_ =
        Grid(tabComponents_, "VstComponents", componentsModel_, TCustomizeGridDelegate::TLook::glComponents);
    // The cast holds because Grid installed a TCustomizeGridDelegate and the components grid keeps
    // it; BuildComponents calls SetDivided on it.
    componentsDelegate_ = static_cast<TCustomizeGridDelegate*>(vstComponents_->itemDelegate());
    pnlPrice_ = new QWidget(tabComponents_);
    pnlPrice_->setObjectName(QStringLiteral("pnlPrice"));
    pnlPrice_->setFixedHeight(kPriceBarHeight);
    lblTxtTotalPrice_ = new QLabel(pnlPrice_);
    lblTxtTotalPrice_->setObjectName(QStringLiteral("lblTxtTotalPrice"));
    lblTxtTotalPrice_->setFont(DialogFont(12, true));
    lblTxtTotalPrice_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblTotalPrice_ = new QLabel(pnlPrice_);
    lblTotalPrice_->setObjectName(QStringLiteral("lblTotalPrice"));
    lblTotalPrice_->setFixedSize(115, 22);
    lblTotalPrice_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblTotalPrice_->setFont(DialogFont(12, true));
    SetSkinSection(lblTotalPrice_, QStringLiteral("STATIC_TEXT"));
    lblTxtTotalPrice_->setBuddy(lblTotalPrice_);
    auto* priceLayout = new QHBoxLayout(pnlPrice_);
    // The top margin of 10 and the bottom margin of 41 - 10 - 22 = 9 hold the 22 px total label
    // inside the 41 px bar.
    priceLayout->setContentsMargins(0, kMargin, 0, kPriceBarHeight - kMargin - 22);
    priceLayout->setSpacing(8);
    priceLayout->addStretch();
    priceLayout->addWidget(lblTxtTotalPrice_);
    priceLayout->addWidget(lblTotalPrice_);
    auto* componentsLayout = new QVBoxLayout(tabComponents_);
    componentsLayout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    componentsLayout->setSpacing(0);
    // The grid is centred because SetUpLayout fixes its width; the price bar is given the same
    // width, so the total ends under the grid's right edge.
    componentsLayout->addWidget(vstComponents_, 1, Qt::AlignHCenter);
    componentsLayout->addWidget(pnlPrice_, 0, Qt::AlignHCenter);

    tabTechnicals_ = new QWidget;
    tabTechnicals_->setObjectName(QStringLiteral("tabTechnicals"));
    technicalsModel_ = new QStandardItemModel(0, tcCount, this);
    vstTechnicals_ =
        Grid(tabTechnicals_, "VstTechnicals", technicalsModel_, TCustomizeGridDelegate::TLook::glTechnicals);
    auto* technicalsLayout = new QVBoxLayout(tabTechnicals_);
    technicalsLayout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    technicalsLayout->addWidget(vstTechnicals_, 1, Qt::AlignHCenter);

    tabRuntimeEnergy_ = new QWidget;
    tabRuntimeEnergy_->setObjectName(QStringLiteral("tabRuntimeEnergy"));
    imgRuntimeChart_ = new TRuntimeChartView(context_, tabRuntimeEnergy_);
    energyModel_ = new QStandardItemModel(0, ecCount, this);
    vstEnergy_ =
        Grid(tabRuntimeEnergy_, "VstEnergy", energyModel_, TCustomizeGridDelegate::TLook::glTechnicals);
    // The energy grid replaces the delegate that Grid gave it with a TEnergyGridDelegate of the
    // same look, and deletes the old one, which the view does not own.
    QAbstractItemDelegate* technicalsDelegate = vstEnergy_->itemDelegate();
    vstEnergy_->setItemDelegate(
        new TEnergyGridDelegate(TCustomizeGridDelegate::TLook::glTechnicals, vstEnergy_));
    delete technicalsDelegate;
    auto* energyLayout = new QVBoxLayout(tabRuntimeEnergy_);
    energyLayout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    energyLayout->setSpacing(kMargin);
    energyLayout->addWidget(imgRuntimeChart_, kChartStretch);
    energyLayout->addWidget(vstEnergy_, kEnergyGridStretch, Qt::AlignHCenter);

    pageControl_->addTab(tabComponents_, QString());
    pageControl_->addTab(tabTechnicals_, QString());
    pageControl_->addTab(tabRuntimeEnergy_, QString());
    for (QTreeView* grid : {vstComponents_, vstTechnicals_, vstEnergy_}) {
        // The filler column follows the vertical scroll bar as it comes and goes.
        grid->verticalScrollBar()->installEventFilter(this);
        // A right-click on any of the three grids pops up the one shared menu at the click, mapped
        // from the grid's viewport coordinates.
        connect(grid, &QWidget::customContextMenuRequested, this, [this, grid](const QPoint& position) {
            mnuPopupVst_->popup(grid->viewport()->mapToGlobal(position));
        });
    }

    // ---- the cabinet layout thumbnail
    pnlThumbnail_ = PlacedSection(pnlBackground_, "pnlThumbnail", QRect(760, 10, 225, 285), 25, 13);
    pnlThumbnailBorder_ = new QFrame(pnlThumbnail_);
    pnlThumbnailBorder_->setObjectName(QStringLiteral("pnlThumbnailBorder"));
    pnlThumbnailBorder_->setGeometry(12, 38, 201, 197);
    imgThumbnail_ = new QLabel(pnlThumbnailBorder_);
    imgThumbnail_->setObjectName(QStringLiteral("imgThumbnail"));
    imgThumbnail_->setGeometry(1, 1, 199, 195);
    imgThumbnail_->setAlignment(Qt::AlignCenter);
    imgThumbnail_->setStyleSheet(QStringLiteral("background: white; border: none;"));
    // eventFilter turns a left-button release on the picture into a zoom.
    imgThumbnail_->installEventFilter(this);
    btnZoom_ = new QPushButton(pnlThumbnail_);
    btnZoom_->setObjectName(QStringLiteral("btnZoom"));
    btnZoom_->setGeometry(73, 252, 80, 22);
    connect(btnZoom_, &QPushButton::clicked, this, &TFrmCustomizeResult::btnZoomClick);

    // ---- the options that change the configuration
    pnlExtra_ = PlacedSection(pnlBackground_, "pnlExtra", QRect(760, 305, 225, 220), 25, 13);
    // The option buttons are 196 x 34 and stacked 45 px apart, starting at 38. Their icon size
    // leaves room for the picture plus kPictureSpacing, which matches the padded pixmaps that
    // ShowState draws.
    const auto extraButton = [this](const char* name, int top) {
        auto* button = new QPushButton(pnlExtra_);
        button->setObjectName(QLatin1String(name));
        button->setGeometry(15, top, 196, 34);
        button->setIconSize(QSize(ResultImageSize + kPictureSpacing, ResultImageSize));
        SetSkinSection(button, QStringLiteral("SPEEDBUTTON_AS_BUTTON"));
        return button;
    };
    btnChargers_ = extraButton("btnChargers", 38);
    btnHardware_ = extraButton("btnHardware", 83);
    btnManagement_ = extraButton("btnManagement", 128);
    btnServices_ = extraButton("btnServices", 173);
    connect(btnChargers_, &QPushButton::clicked, this, &TFrmCustomizeResult::btnChargersClick);
    // The three accessory buttons share AccessoriesClick and differ only in the accessory type
    // they pass.
    connect(btnHardware_, &QPushButton::clicked, this, [this] { AccessoriesClick(acHardware); });
    connect(btnManagement_, &QPushButton::clicked, this, [this] { AccessoriesClick(acSoftware); });
    connect(btnServices_, &QPushButton::clicked, this, [this] { AccessoriesClick(acServices); });

    // ---- the command bar
    pnlCommands_ = new TCommandPanelEx(this);
    pnlCommands_->setObjectName(QStringLiteral("pnlCommands"));
    btnSave_ = new QPushButton(pnlCommands_);
    btnSave_->setObjectName(QStringLiteral("btnSave"));
    btnPrint_ = new QPushButton(pnlCommands_);
    btnPrint_->setObjectName(QStringLiteral("btnPrint"));
    btnOffer_ = new QPushButton(pnlCommands_);
    btnOffer_->setObjectName(QStringLiteral("btnOffer"));
    btnSaveOffer_ = new QPushButton(pnlCommands_);
    btnSaveOffer_->setObjectName(QStringLiteral("btnSaveOffer"));
    connect(btnOffer_, &QPushButton::clicked, this, &TFrmCustomizeResult::btnOfferClick);
    connect(btnSaveOffer_, &QPushButton::clicked, this, &TFrmCustomizeResult::btnSaveOfferClick);
    connect(btnSave_, &QPushButton::clicked, this, &TFrmCustomizeResult::btnSaveClick);
    connect(btnPrint_, &QPushButton::clicked, this, &TFrmCustomizeResult::btnPrintClick);
    connect(pnlCommands_->ButtonOk(), &QPushButton::clicked, this, &TFrmCustomizeResult::btnOkClick);
    connect(pnlCommands_->ButtonCancel(), &QPushButton::clicked, this, &TFrmCustomizeResult::btnCancelClick);

    for (QPushButton* button :
         {btnZoom_, btnChargers_, btnHardware_, btnManagement_, btnServices_, btnSave_, btnPrint_, btnOffer_,
          btnSaveOffer_, pnlCommands_->ButtonOk(), pnlCommands_->ButtonCancel()}) {
        // Enter presses the focused button; elsewhere it means OK.
        button->setAutoDefault(true);
    }

    // ---- the grids' pop-up menu
    mnuPopupVst_ = new QMenu(this);
    mnuPopupVst_->setObjectName(QStringLiteral("mnuPopupVst"));
    // One action serves both the pop-up menu and the copy key. Because it is added to each grid
    // with a widget shortcut context, the key works on whichever grid has focus, and it always
    // copies the grid of the current page.
    mnuPopupVstCopy_ = new QAction(this);
    mnuPopupVstCopy_->setObjectName(QStringLiteral("mnuPopupVstCopy"));
    mnuPopupVstCopy_->setShortcut(QKeySequence::Copy);
    mnuPopupVstCopy_->setShortcutContext(Qt::WidgetShortcut);
    mnuPopupVst_->addAction(mnuPopupVstCopy_);
    vstComponents_->addAction(mnuPopupVstCopy_);
    vstTechnicals_->addAction(mnuPopupVstCopy_);
    vstEnergy_->addAction(mnuPopupVstCopy_);
    connect(mnuPopupVstCopy_, &QAction::triggered, this, &TFrmCustomizeResult::mnuPopupVstCopyClick);

    // Escape within the dialog or any of its children acts as Cancel.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &TFrmCustomizeResult::btnCancelClick);

    // Tab runs through the pages, the thumbnail and the options, then over the command bar. The chain
    // starts at the tab bar itself: the page control's place in it would come after its own pages' grids
    // and close the chain on the tab bar.
    QWidget* order[] = {pageControl_->tabBar(),
                        vstComponents_,
                        vstTechnicals_,
                        imgRuntimeChart_,
                        vstEnergy_,
                        btnZoom_,
                        btnChargers_,
                        btnHardware_,
                        btnManagement_,
                        btnServices_,
                        btnSave_,
                        btnPrint_,
                        btnOffer_,
                        btnSaveOffer_,
                        pnlCommands_->ButtonOk(),
                        pnlCommands_->ButtonCancel()};
    // Each step links the previous widget to the next, so the chain follows the array; 16 entries
    // make 15 links.
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

// All visible texts come from translation ids. A runtime configuration gets other OK and Cancel
// texts, and SetUpLayout widens its OK button to fit them; the filler headers stay empty.
void TFrmCustomizeResult::SetTexts() {
    const auto tr = [this](const char* id) {
        return Text(context_.Languages.GetTranslation(id));
    };
    setWindowTitle(tr("IDS_RESULTS_38"));
    pageControl_->setTabText(0, tr("IDS_RESULTS_06"));
    pageControl_->setTabText(1, tr("IDS_RESULTS_07"));
    pageControl_->setTabText(2, tr("IDS_ENERGY_30"));
    SetHeader(componentsModel_, ccCode, tr("IDS_COMMON_34"), Qt::AlignLeft);
    SetHeader(componentsModel_, ccDescription, tr("IDS_COMMON_35"), Qt::AlignLeft);
    SetHeader(componentsModel_, ccQuantity, tr("IDS_COMMON_36"), Qt::AlignHCenter);
    SetHeader(componentsModel_, ccPrice, tr("IDS_COMMON_37"), Qt::AlignRight);
    SetHeader(componentsModel_, ccAmount, tr("IDS_COMMON_38"), Qt::AlignRight);
    SetHeader(componentsModel_, ccFiller, QString(), Qt::AlignLeft);
    lblTxtTotalPrice_->setText(tr("IDS_RESULTS_08"));
    SetHeader(technicalsModel_, tcParameter, tr("IDS_RESULTS_09"), Qt::AlignLeft);
    SetHeader(technicalsModel_, tcValue, tr("IDS_RESULTS_10"), Qt::AlignLeft);
    SetHeader(technicalsModel_, tcFiller, QString(), Qt::AlignLeft);
    SetHeader(energyModel_, ecParameter, tr("IDS_RESULTS_09"), Qt::AlignLeft);
    SetHeader(energyModel_, ecValue, tr("IDS_RESULTS_10"), Qt::AlignLeft);
    SetHeader(energyModel_, ecEndOfLife, QString(), Qt::AlignLeft);
    SetHeader(energyModel_, ecFiller, QString(), Qt::AlignLeft);
    pnlThumbnail_->SetTitle(tr("IDS_RESULTS_05"));
    btnZoom_->setText(tr("IDS_RESULTS_48"));
    pnlExtra_->SetTitle(tr("IDS_RESULTS_39"));
    btnChargers_->setText(tr("IDS_RESULTS_43"));
    btnHardware_->setText(tr("IDS_RESULTS_44"));
    btnManagement_->setText(tr("IDS_RESULTS_49"));
    btnServices_->setText(tr("IDS_RESULTS_45"));
    btnSave_->setText(tr("IDS_RESULTS_40"));
    btnPrint_->setText(tr("IDS_RESULTS_41"));
    btnOffer_->setText(tr("IDS_OFFER_01"));
    btnSaveOffer_->setText(tr("IDS_OFFER_50"));
    const bool runtime = context_.Setup.ConfigurationType == ctRuntime;
    pnlCommands_->ButtonOk()->setText(tr(runtime ? "IDS_RESULTS_42" : "IDS_COMMON_20"));
    pnlCommands_->ButtonCancel()->setText(tr(runtime ? "IDS_COMMON_46" : "IDS_COMMON_21"));
    mnuPopupVstCopy_->setText(tr("IDS_RESULTS_47"));
    imgThumbnail_->setAccessibleName(tr("IDS_RESULTS_05"));
}

// Runs from the constructor, after each search change, after loading, and whenever the surplus
// width changes. It must therefore stay repeatable: each call resets widths and visibility from
// the constants and gridExtraWidth_, then refits the columns.
void TFrmCustomizeResult::SetUpLayout() {
    const TInterfaceMetrics& metrics = InterfaceMetrics();
    SetBackgroundStyle(pnlBackground_);
    LayoutCommandPanel(pnlCommands_, true);
    // The command bar sits at the bottom of the current height; the side buttons then take the
    // Cancel button's row and height.
    pnlCommands_->setGeometry(0, height() - metrics.CommandPanelHeight, width(), metrics.CommandPanelHeight);
    const QPushButton* cancel = pnlCommands_->ButtonCancel();
    btnSave_->setGeometry(10, cancel->y(), kSideButtonWidth, cancel->height());
    btnPrint_->setGeometry(105, cancel->y(), kSideButtonWidth, cancel->height());
    btnOffer_->setGeometry(200, cancel->y(), kOfferButtonWidth, cancel->height());
    // Save offer starts 5 px after Offer: 200 + 130 + 5 = 335.
    btnSaveOffer_->setGeometry(200 + kOfferButtonWidth + 5, cancel->y(), kSaveOfferButtonWidth,
                               cancel->height());
    if (context_.Setup.ConfigurationType == ctRuntime) {
        QPushButton* ok = pnlCommands_->ButtonOk();
        // The OK button keeps its right edge and grows to the left. With x 800 and width 90, right
        // is 890 and the new x is 640.
        const int right = ok->x() + ok->width();
        ok->setGeometry(right - kRuntimeOkWidth, ok->y(), kRuntimeOkWidth, ok->height());
    }

    vstComponents_->setColumnWidth(ccCode, kCodeWidth);
    vstComponents_->setColumnWidth(ccQuantity, kQuantityWidth);
    vstComponents_->setColumnWidth(ccPrice, kPriceWidth);
    vstComponents_->setColumnWidth(ccAmount, kAmountWidth);
    const bool prices = ShowPrices();
    // Only the description column changes with prices, and it also takes all the surplus width.
    vstComponents_->setColumnWidth(ccDescription, (prices ? kDescriptionWidth : kDescriptionWidthNoPrices) +
                                                      gridExtraWidth_);
    // Hidden price columns are also left out of copied tables, since ActiveGridTable skips hidden
    // columns.
    vstComponents_->setColumnHidden(ccPrice, !prices);
    vstComponents_->setColumnHidden(ccAmount, !prices);
    // The single total bar is shown only when prices show and the list is not divided by category.
    pnlPrice_->setVisible(prices && !context_.DivideItemsListByCategory);

    vstTechnicals_->setColumnWidth(tcParameter, kParameterWidth);
    vstTechnicals_->setColumnWidth(tcValue, kValueWidth + gridExtraWidth_);
    vstEnergy_->setColumnWidth(ecParameter, kEnergyParameterWidth);
    vstEnergy_->setColumnWidth(ecValue, kEnergyValueWidth);
    vstEnergy_->setColumnWidth(ecEndOfLife, kEnergyEndOfLifeWidth + gridExtraWidth_);
    // The grids are as wide as their columns, so that with a scroll bar the filler column lies wholly
    // beyond it and without one no empty strip is left.
    for (QTreeView* grid : {vstComponents_, vstTechnicals_, vstEnergy_}) {
        // Polishing first makes the style's frame width known before it is used in the fixed
        // width.
        grid->ensurePolished();
        // With no surplus width and a 1 px frame, each grid is 689 + 2 = 691 px wide.
        grid->setFixedWidth(kColumnsWidth + gridExtraWidth_ + 2 * grid->frameWidth());
    }
    pnlPrice_->setFixedWidth(vstComponents_->width());

    pnlThumbnailBorder_->setStyleSheet(
        QStringLiteral("#pnlThumbnailBorder { background: white; border: 1px solid %1; }")
            .arg(metrics.PictureBorderColour.name()));
    imgThumbnail_->setCursor(MagnifyCursor());

    FitColumns();
}

// Runs after each grid is rebuilt, whenever a grid's vertical scroll bar appears or disappears,
// and at the end of SetUpLayout. It measures every code through the delegate's size hint.
void TFrmCustomizeResult::FitColumns() {
    // Codes longer than the code column was made for take their room from the description, so that no
    // code is cut; the description keeps enough to be read.
    const int description = (ShowPrices() ? kDescriptionWidth : kDescriptionWidthNoPrices) + gridExtraWidth_;
    int codeWidth = kCodeWidth;
    // The option carries the grid's own font, so the sizes measured match what the delegate
    // paints.
    QStyleOptionViewItem option;
    option.initFrom(vstComponents_);
    option.font = vstComponents_->font();
    for (int row = 0; row < componentsModel_->rowCount(); ++row) {
        const QModelIndex code = componentsModel_->index(row, ccCode);
        // A pixel to spare: the elision measures a little wider than the text's advance.
        codeWidth =
            std::max(codeWidth, vstComponents_->itemDelegate()->sizeHint(option, code).width() + kCodeSlack);
    }
    // The code column may grow to at most 80 + D - 200 for a description width D. For D = 370 the
    // code stops at 250 and the description keeps its 200 px.
    codeWidth = std::min(codeWidth, kCodeWidth + description - kMinDescriptionWidth);
    vstComponents_->setColumnWidth(ccCode, codeWidth);
    // The description loses exactly what the code gained, so their sum stays fixed: a code
    // measured at 150 px becomes 152, leaving the description D - 72.
    FitColumnToScrollBar(vstComponents_, ccDescription, description - (codeWidth - kCodeWidth), ccFiller);
    FitColumnToScrollBar(vstTechnicals_, tcValue, kValueWidth + gridExtraWidth_, tcFiller);
    FitColumnToScrollBar(vstEnergy_, ecEndOfLife, kEnergyEndOfLifeWidth + gridExtraWidth_, ecFiller);
}

// Moves and grows the sections by the surplus over the designed size, never shrinking below it. At
// 100 px wider, for example, the data section becomes 840 px wide and the side column starts at
// 860.
void TFrmCustomizeResult::PlaceSections() {
    // Everything is measured from the designed size, so that at that size the dialog is as designed.
    const int wider = std::max(0, width() - kClientWidth);
    const int taller = std::max(0, height() - kClientHeight);
    const int backgroundHeight = kBackgroundHeight + taller;
    pnlBackground_->setGeometry(0, 0, kClientWidth + wider, backgroundHeight);
    pnlData_->setGeometry(10, 10, 740 + wider, 515 + taller);
    pageControl_->setGeometry(10, 55, 720 + wider, 450 + taller);
    const int right = 760 + wider;
    pnlThumbnail_->setGeometry(right, 10, 225, 285 + taller);
    pnlThumbnailBorder_->setGeometry(12, 38, 201, 197 + taller);
    imgThumbnail_->setGeometry(1, 1, 199, 195 + taller);
    btnZoom_->setGeometry(73, 252 + taller, 80, 22);
    pnlExtra_->setGeometry(right, 305 + taller, 225, 220);
    // Only a change in surplus width reruns SetUpLayout to widen the grids; a change in height
    // alone needs no new widths.
    if (gridExtraWidth_ != wider) {
        gridExtraWidth_ = wider;
        SetUpLayout();
    }
    // The thumbnail box may have grown, so the picture is fitted to it again.
    ShowThumbnail();
}

void TFrmCustomizeResult::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    PlaceSections();
}

// Only stores the pointer. Nothing is read until LoadConfiguration runs at the first idle moment,
// and btnOkClick writes back through this pointer, so it must stay valid until then.
void TFrmCustomizeResult::SetUpsToCustomize(TUps* ups) {
    upsToCustomize_ = ups;
}

void TFrmCustomizeResult::SetSearchParameters(const TSearchParameters& parameters) {
    searchParameters_ = parameters;
    // Whether prices show depends on the search.
    SetUpLayout();
}

// Built afresh on each call, so it always carries the current searchParameters_.
TResultContext TFrmCustomizeResult::ResultContext() {
    return TResultContext{context_.Data, context_.Prices, context_.Setup, searchParameters_,
                          context_.Languages};
}

bool TFrmCustomizeResult::ShowPrices() const {
    return PricesVisible(context_.Setup, searchParameters_);
}

// A divided list needs prices to show; without them the components are listed undivided.
bool TFrmCustomizeResult::DividedDisplay() const {
    return context_.DivideItemsListByCategory && ShowPrices();
}

// The wait cursor covers only the loading. After it, the host's Display callback is called if one
// is set, and the page takes focus.
void TFrmCustomizeResult::MyIdleHandler() {
    {
        TEngineWaitCursor wait;
        LoadConfiguration();
    }
    if (context_.Host.Display)
        context_.Host.Display(0, 1);
    FocusPage();
}

void TFrmCustomizeResult::LoadConfiguration() {
    // Without a configuration nothing is loaded and loaded_ stays false, which keeps OK from
    // writing back and Save offer from saving.
    if (!upsToCustomize_)
        return;
    // The option dialogs change this copy; the opener's object changes only on OK.
    tempUps_ = *upsToCustomize_;
    loaded_ = true;
    SetUpLayout();
    RefreshAll();
    pageControl_->setCurrentIndex(0);
}

void TFrmCustomizeResult::RefreshAll() {
    ComposeLayout();
    BuildComponents();
    BuildTechnicals();
    BuildRuntimeEnergy();
    // Building the components gives the working copy its title, also when the entry never had one shown.
    pnlData_->SetTitle(Text(tempUps_.ModelName));
}

// The layout is gathered from the data and the working copy, then composed for the inverter
// cabinet count. The result in layout_ feeds the thumbnail, the zoom and the reports.
void TFrmCustomizeResult::ComposeLayout() {
    layout_ = ComposeCabinetLayout(
        GatherCabinetLayout(context_.Data, searchParameters_, context_.Languages, tempUps_),
        tempUps_.InverterCabinet.Quantity);
    ShowThumbnail();
}

void TFrmCustomizeResult::ShowThumbnail() {
    QImage shown = layout_.Thumbnail;
    if (shown.isNull()) {
        imgThumbnail_->clear();
        return;
    }
    // Scaled down to fit, never enlarged; on a high-density screen to its pixels rather than to the
    // logical size blown up.
    const QSize room = imgThumbnail_->size();
    // Take a 400 x 300 image in a 199 x 195 box: it fits as 199 x 149. At ratio 2 that asks for
    // 398 x 298 pixels, which stay within the image's own 400 x 300.
    if (shown.width() > room.width() || shown.height() > room.height()) {
        const QSize fitted = shown.size().scaled(room, Qt::KeepAspectRatio);
        const QSize pixels =
            (QSizeF(fitted) * imgThumbnail_->devicePixelRatioF()).toSize().boundedTo(shown.size());
        shown = shown.scaled(pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // The ratio maps the scaled pixels back to the fitted logical width, for example 397 / 199
        // ≈ 1.99. The max keeps a zero width from dividing by zero.
        shown.setDevicePixelRatio(qreal(shown.width()) / std::max(1, fitted.width()));
    }
    imgThumbnail_->setPixmap(QPixmap::fromImage(shown));
}

// Keeps the rows in componentRows_ and the total in total_, because the report later reuses them
// instead of building them again.
void TFrmCustomizeResult::BuildComponents() {
    const bool divided = DividedDisplay();
    componentsDelegate_->SetDivided(divided);
    total_ = BuildComponentRows(tempUps_, componentRows_, !divided, ResultContext());
    const Currency total = total_;

    // Only the rows are removed; the six columns and their headers stay in place.
    componentsModel_->removeRows(0, componentsModel_->rowCount());
    for (const TVstComponent& row : componentRows_) {
        const int type = row.ItemType;
        // The six cells follow the order of TComponentsColumn, ending with the empty filler cell.
        componentsModel_->appendRow(
            {Cell(row.ProductCode, type, Qt::AlignLeft), Cell(row.Description, type, Qt::AlignLeft),
             Cell(row.Quantity, type, Qt::AlignHCenter), Cell(row.Price, type, Qt::AlignRight),
             Cell(row.Amount, type, Qt::AlignRight), Cell({}, type, Qt::AlignLeft)});
    }
    vstComponents_->doItemsLayout();
    FitColumns();

    lblTotalPrice_->setText(Text(FormatPrice(context_.Setup, searchParameters_, total, true)) +
                            QLatin1Char(' '));
    // The option buttons' state is refreshed with every rebuild of the components.
    UpdateExtraButtons();
}

void TFrmCustomizeResult::BuildTechnicals() {
    // The rows are kept in techDataList_ for the report.
    BuildTechnicalData(tempUps_, techDataList_, ResultContext());
    technicalsModel_->removeRows(0, technicalsModel_->rowCount());
    for (const TTechnicalData& row : techDataList_) {
        technicalsModel_->appendRow({Cell(row.Parameter, itNone, Qt::AlignLeft),
                                     Cell(row.Value, itNone, Qt::AlignLeft),
                                     Cell({}, itNone, Qt::AlignLeft)});
    }
    vstTechnicals_->doItemsLayout();
    FitColumns();
}

void TFrmCustomizeResult::BuildRuntimeEnergy() {
    const TResultContext results = ResultContext();
    runtimeEnergy_ = ComputeRuntimeEnergy(tempUps_, searchParameters_, context_.Setup.Energy);
    BuildRuntimeEnergyRows(runtimeEnergy_, runtimeEnergyRows_, results);
    // The chart caption is the trimmed model name, a dash, and a translated text.
    const QString caption = Text(tempUps_.ModelName).trimmed() + QStringLiteral(" - ") +
                            Text(context_.Languages.GetTranslation("IDS_ENERGY_40"));
    imgRuntimeChart_->SetContent(
        RuntimeChartContent(runtimeEnergy_, context_.Languages, context_.Setup.FormatSettings), caption);

    energyModel_->removeRows(0, energyModel_->rowCount());
    for (const TRuntimeEnergyRow& row : runtimeEnergyRows_) {
        energyModel_->appendRow(
            {Cell(row.Parameter, row.ItemType, Qt::AlignLeft), Cell(row.Value, row.ItemType, Qt::AlignLeft),
             Cell(row.EndOfLife, row.ItemType, Qt::AlignLeft), Cell({}, row.ItemType, Qt::AlignLeft)});
    }
    vstEnergy_->doItemsLayout();
    FitColumns();
}

// Rebuilds the three pages but not the layout. ComposeLayout runs only from RefreshAll, so the
// thumbnail, the zoom and the report keep the layout composed at load.
void TFrmCustomizeResult::RebuildAfterChange() {
    TEngineWaitCursor wait;
    BuildComponents();
    BuildTechnicals();
    BuildRuntimeEnergy();
}

void TFrmCustomizeResult::UpdateExtraButtons() {
    const TUps& ups = tempUps_;
    // A single allowed count (none) leaves nothing to choose; the disabled button says why.
    const TExtraChargersOffer offer =
        ExtraChargersOffer(ups, searchParameters_, context_.Languages, context_.Setup.FormatSettings);
    const bool chargers = offer == TExtraChargersOffer::ecOffered;
    btnChargers_->setToolTip(
        chargers ? QString() : Text(context_.Languages.GetTranslation(ExtraChargersOfferReasonId(offer))));
    // Chargers count as fitted when either cabinet has a valid charger id with a positive
    // quantity.
    const bool chargersFitted =
        (IsValidId(ups.InverterCabinet.ExtraChargers.ID) && ups.InverterCabinet.ExtraChargers.Quantity > 0) ||
        (IsValidId(ups.BatteryCabinets.ExtraChargers.ID) && ups.BatteryCabinets.ExtraChargers.Quantity > 0);
    ShowState(btnChargers_, chargers, chargersFitted);
    // An accessory button is enabled only when its list has entries; its picture shows whether any
    // of them has a quantity.
    ShowState(btnHardware_, !ups.Accessories.Hardware.empty(), HasChosen(ups.Accessories.Hardware));
    ShowState(btnManagement_, !ups.Accessories.Management.empty(), HasChosen(ups.Accessories.Management));
    ShowState(btnServices_, !ups.Accessories.Services.empty(), HasChosen(ups.Accessories.Services));
    // Read-only mode overrides the enabling above, but each picture keeps the state ShowState gave
    // it.
    if (IsReadOnly()) {
        // The pictures still say what the offer holds; the buttons say why nothing can change.
        for (QPushButton* button : {btnChargers_, btnHardware_, btnManagement_, btnServices_}) {
            button->setEnabled(false);
            button->setToolTip(readOnlyReason_);
        }
    }
}

// An empty reason enables Save offer again and clears its tool tip. Before loading, the option
// buttons are left alone, because BuildComponents sets them once a configuration is loaded.
void TFrmCustomizeResult::SetReadOnly(const QString& reason) {
    readOnlyReason_ = reason;
    btnSaveOffer_->setEnabled(reason.isEmpty());
    btnSaveOffer_->setToolTip(reason);
    if (loaded_)
        UpdateExtraButtons();
}

// Focus goes to the page control when it can take it; otherwise it goes to OK.
void TFrmCustomizeResult::FocusPage() {
    if (pageControl_->isEnabled() && pageControl_->isVisible())
        pageControl_->setFocus(Qt::OtherFocusReason);
    else
        pnlCommands_->ButtonOk()->setFocus(Qt::OtherFocusReason);
}

// The create function runs under a wait cursor, and exec is modal. Returns true only when the
// dialog is accepted and the accepted callback returns normally. Any exception from create, exec
// or accepted restores tempUps_ from the copy taken on entry and shows an error. The dialog is
// deleted on every return.
bool TFrmCustomizeResult::RunSmallDialog(const std::function<QDialog*()>& create,
                                         const std::function<void(QDialog&)>& accepted) {
    const TUps before = tempUps_;
    try {
        std::unique_ptr<QDialog> dialog;
        {
            TEngineWaitCursor wait;
            dialog.reset(create());
        }
        if (dialog->exec() != QDialog::Accepted)
            return false;
        accepted(*dialog);
        return true;
    } catch (...) {
        // Whatever the dialog did to the working copy is undone.
        tempUps_ = before;
        ShowError(this, context_.Languages, {"IDS_MESSAGES_11", true, {}});
        return false;
    }
}

void TFrmCustomizeResult::btnChargersClick() {
    // The current count is read from the battery cabinets when their charger id is valid, and from
    // the inverter cabinet otherwise.
    const bool inBatteryCabinets = IsValidId(tempUps_.BatteryCabinets.ExtraChargers.ID);
    const std::int32_t current = inBatteryCabinets ? tempUps_.BatteryCabinets.ExtraChargers.Quantity
                                                   : tempUps_.InverterCabinet.ExtraChargers.Quantity;
    const bool changed = RunSmallDialog(
        [&]() -> QDialog* {
            // The dialog receives the working copy itself and the current count; RunSmallDialog
            // owns and deletes it.
            auto* chargers = new TFrmBatteryChargers(context_, &tempUps_, current, this);
            // The counts follow the search the configuration was found with.
            chargers->SetSearchParameters(searchParameters_);
            return chargers;
        },
        [&](QDialog& dialog) {
            // The chosen chargers are written into the working copy only after the dialog has been
            // accepted.
            SetExtraChargers(tempUps_, static_cast<TFrmBatteryChargers&>(dialog).ExtraCbInstalled());
        });
    if (changed)
        RebuildAfterChange();
    FocusPage();
}

void TFrmCustomizeResult::AccessoriesClick(TAccessoryType type) {
    const bool changed = RunSmallDialog(
        [&]() -> QDialog* { return new TFrmAccessories(context_, &tempUps_, type, this); }, [](QDialog&) {});
    if (changed)
        RebuildAfterChange();
    FocusPage();
}

void TFrmCustomizeResult::btnZoomClick() {
    // The zoom shows the same layout image that the reports use, titled with the model name.
    ShowZoom(context_, Text(tempUps_.ModelName), CopyLayoutImageToBitmap(), this);
}

QImage TFrmCustomizeResult::CopyLayoutImageToBitmap() const {
    return kvx::CopyLayoutImageToBitmap(layout_);
}

void TFrmCustomizeResult::btnOkClick() {
    // Before the configuration is loaded there is no working copy to write back.
    if (loaded_ && upsToCustomize_)
        *upsToCustomize_ = tempUps_;
    // The exit value is set before close, because closeEvent emits it.
    exitValue_ = evOk;
    close();
}

void TFrmCustomizeResult::btnCancelClick() {
    exitValue_ = evCancel;
    close();
}

// Collects the current page's grid as a table for copying; any page index other than 0 and 1 maps
// to the energy grid. The filler column and hidden columns are left out, and each kept column
// carries its header, its current width and its alignment.
TTableText TFrmCustomizeResult::ActiveGridTable() const {
    const int page = pageControl_->currentIndex();
    const QTreeView* grid = page == 0 ? vstComponents_ : page == 1 ? vstTechnicals_ : vstEnergy_;
    const QStandardItemModel* model = page == 0   ? componentsModel_
                                      : page == 1 ? technicalsModel_
                                                  : energyModel_;
    const int filler = page == 0   ? static_cast<int>(ccFiller)
                       : page == 1 ? static_cast<int>(tcFiller)
                                   : static_cast<int>(ecFiller);
    TTableText table;
    std::vector<int> columns;
    for (int c = 0; c < model->columnCount(); ++c) {
        if (c == filler || grid->isColumnHidden(c))
            continue;
        columns.push_back(c);
        table.Columns.push_back(
            {model->headerData(c, Qt::Horizontal).toString().toStdString(), grid->columnWidth(c),
             TableAlignment(model->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole))});
    }
    for (int r = 0; r < model->rowCount(); ++r) {
        std::vector<std::string> row;
        row.reserve(columns.size());
        for (const int c : columns)
            row.push_back(model->index(r, c).data().toString().toStdString());
        table.Rows.push_back(std::move(row));
    }
    return table;
}

// Places the same table on the clipboard as CSV, HTML, plain text and RTF, offering RTF under two
// MIME types. The clipboard takes ownership of the MIME data.
void TFrmCustomizeResult::mnuPopupVstCopyClick() {
    const TTableText table = ActiveGridTable();
    auto* mime = new QMimeData;
    mime->setData(QStringLiteral("text/csv"), QByteArray::fromStdString(TableToCsv(table)));
    mime->setHtml(Text(TableToHtml(table)));
    mime->setText(Text(TableToPlainText(table)));
    const QByteArray rtf = QByteArray::fromStdString(TableToRtf(table));
    mime->setData(QStringLiteral("text/rtf"), rtf);
    mime->setData(QStringLiteral("application/rtf"), rtf);
    QGuiApplication::clipboard()->setMimeData(mime);
}

void TFrmCustomizeResult::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    // The opener learns the outcome through closed: evOk after OK, evCancel after Cancel or
    // Escape.
    emit closed(exitValue_);
}

void TFrmCustomizeResult::keyPressEvent(QKeyEvent* event) {
    // Enter that no focused button took means OK.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        QPushButton* ok = pnlCommands_->ButtonOk();
        if (ok->isVisible() && ok->isEnabled()) {
            ok->click();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

bool TFrmCustomizeResult::eventFilter(QObject* watched, QEvent* event) {
    // A left-button release inside the thumbnail opens the zoom and is consumed; a release dragged
    // off the picture does nothing.
    if (watched == imgThumbnail_ && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton &&
            imgThumbnail_->rect().contains(mouse->position().toPoint())) {
            btnZoomClick();
            return true;
        }
    }
    // Showing or hiding a grid's scroll bar refits the columns, and the event still goes on to the
    // scroll bar.
    if ((event->type() == QEvent::Show || event->type() == QEvent::Hide) &&
        (watched == vstComponents_->verticalScrollBar() || watched == vstTechnicals_->verticalScrollBar() ||
         watched == vstEnergy_->verticalScrollBar()))
        FitColumns();
    return QWidget::eventFilter(watched, event);
}

// Built from the rows, total, layout and chart content of the last rebuild, without computing them
// again, and extended with the current offer details.
TReportContent TFrmCustomizeResult::ReportContent() const {
    TReportContent content =
        BuildReportContent(context_, searchParameters_, tempUps_, componentRows_, total_, techDataList_,
                           CopyLayoutImageToBitmap(), imgRuntimeChart_->Content(), runtimeEnergyRows_);
    AddOfferDetails(content, context_, offer_);
    return content;
}

void TFrmCustomizeResult::btnOfferClick() {
    // The offer details change only when this dialog is accepted.
    TFrmOfferDetails dialog(context_, offer_, this);
    if (dialog.exec() == QDialog::Accepted)
        offer_ = dialog.Details();
    FocusPage();
}

// Runs only after a successful report save, offer save or print, and only while the offer still
// uses the proposed number.
void TFrmCustomizeResult::UseOfferNumber() {
    if (!UsesProposedNumber(offer_, context_.Setup.Offer, QDate::currentDate().year()))
        return;
    // The file's own counter wins: another window may have used numbers since this one started. Without a
    // file the counter still moves on here, so this window never proposes the same number twice.
    const std::int64_t next = context_.AdvanceOfferCounter ? context_.AdvanceOfferCounter() : 0;
    // A counter callback that returns 42 makes the next number 42. A return of 0, or no callback
    // at all, moves the stored counter on with AdvancedOfferCounter.
    context_.Setup.Offer.NextNumber = next > 0 ? next : AdvancedOfferCounter(context_.Setup.Offer.NextNumber);
}

void TFrmCustomizeResult::btnSaveOfferClick() {
    // Saving needs both a loaded configuration and an editable dialog.
    if (IsReadOnly() || !loaded_)
        return;
    const QString extension =
        QString::fromLatin1(kOfferFileExtension.data(), static_cast<qsizetype>(kOfferFileExtension.size()));
    TSaveFileRequest request;
    // The first save proposes the remembered folder and a name built from the offer and the model;
    // later saves propose the file saved last.
    if (offerFile_.isEmpty()) {
        request.Folder = QString::fromStdString(context_.Setup.LastConfigSavePath);
        const QString stem =
            ProposedFileName(QString::fromStdString(OfferFileStem(offer_, tempUps_.ModelName)));
        // An empty stem proposes no name rather than the extension alone.
        request.FileName = stem.isEmpty() ? QString() : stem + extension;
    } else {
        request.Folder = QFileInfo(offerFile_).absolutePath();
        request.FileName = QFileInfo(offerFile_).fileName();
    }
    request.Filters = {QString::fromStdString(context_.Languages.GetTranslation("IDS_OFFER_51"))};
    // The default suffix is the extension without its first character.
    request.DefaultSuffix = extension.mid(1);
    TSaveFileChoice choice;
    if (AskSaveFileName(this, request, choice) && !choice.FileName.isEmpty()) {
        QString file = choice.FileName;
        // A model name may hold dots: the extension is added, never put in the place of a "last" one.
        if (!file.endsWith(extension, Qt::CaseInsensitive))
            file += extension;
        SaveOfferTo(file);
    }
    FocusPage();
}

bool TFrmCustomizeResult::SaveOfferTo(const QString& file) {
    // The name in messages uses the platform's separators.
    const std::string shownName = QDir::toNativeSeparators(file).toStdString();
    TOfferFault fault;
    {
        TEngineWaitCursor wait;
        const TOfferSource source = context_.OfferSource ? context_.OfferSource() : TOfferSource{};
        const TSavedOffer saved = MakeSavedOffer(
            tempUps_, searchParameters_, context_.Setup.ConfigurationType, offer_, ResultContext(), source);
        // The path is built from UTF-16, so names outside ASCII reach the file system intact.
        fault = StoreSavedOffer(std::filesystem::path(file.toStdU16String()), saved);
    }
    // After a failure nothing is remembered and the offer number is not used.
    if (fault) {
        ShowError(this, context_.Languages,
                  {OfferFaultMessage(fault, shownName, context_.Languages), false, {}});
        return false;
    }
    UseOfferNumber();
    // Later saves propose this file, and the folder becomes the start of the next save dialog.
    offerFile_ = QFileInfo(file).absoluteFilePath();
    QString folder = QFileInfo(file).absolutePath();
    // Folders are kept with a trailing separator.
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    context_.Setup.LastConfigSavePath = QDir::toNativeSeparators(folder).toStdString();
    // The host may keep the saved offer's path through this callback.
    if (context_.RememberOffer)
        context_.RememberOffer(offerFile_.toStdString());
    ShowInformation(this, context_.Languages,
                    {FormatText(context_.Languages.GetTranslation("IDS_OFFER_52"), {shownName},
                                context_.Setup.FormatSettings),
                     false,
                     {}});
    return true;
}

QString TFrmCustomizeResult::TemplateFile() const {
    // The report template is a fixed file under the engine's root path.
    return QDir(QString::fromStdString(context_.Setup.RootPath))
        .filePath(QStringLiteral("Reports/MainReport.fr3"));
}

// Saves the report to one or more files in the chosen format. A cancelled dialog or an empty name
// changes nothing.
void TFrmCustomizeResult::btnSaveClick() {
    const auto text = [this](const char* id) {
        return QString::fromStdString(context_.Languages.GetTranslation(id));
    };
    // The five translated texts name the filters in the save dialog, and they are also used to map
    // the chosen filter back to a format.
    const TSaveFilterTexts filterTexts{text("IDS_COMMON_30"), text("IDS_COMMON_31"), text("IDS_COMMON_32"),
                                       text("IDS_OFFER_13"), text("IDS_COMMON_33")};
    TSaveFileRequest request;
    request.Folder = QString::fromStdString(context_.Setup.LastConfigSavePath);
    request.FileName = ProposedFileName(QString::fromStdString(OfferFileStem(offer_, tempUps_.ModelName)));
    request.Filters = SaveDialogNameFilters(filterTexts);
    TSaveFileChoice choice;
    if (!AskSaveFileName(this, request, choice) || choice.FileName.isEmpty()) {
        FocusPage();
        return;
    }
    TSaveFormat format = TSaveFormat::sfRtf;
    // The chosen filter decides the format. Failing that, the file name decides, and failing both,
    // every format is written.
    if (!SaveFormatOfNameFilter(filterTexts, choice.SelectedFilter, format) &&
        !SaveFormatOfFileName(choice.FileName, format))
        format = TSaveFormat::sfAll;
    TSaveOutcome outcome;
    {
        TEngineWaitCursor wait;
        // The report content is built at this point, from the rows of the last rebuild.
        outcome = SaveReportFiles(TemplateFile(), ReportContent(), format, choice.FileName);
    }
    // Only a folder that took the files is remembered: the next dialog must not open in a place such
    // as /proc, whose files the dialog cannot even list safely.
    if (outcome.Ok) {
        UseOfferNumber();
        // Folders are kept with a trailing separator, as the engine sets them up.
        QString folder = QFileInfo(choice.FileName).absolutePath();
        if (!folder.endsWith(QLatin1Char('/')))
            folder += QLatin1Char('/');
        context_.Setup.LastConfigSavePath = QDir::toNativeSeparators(folder).toStdString();
    }
    // The message names the file that SaveReportFiles reports, which may differ from the name
    // chosen.
    const std::string shownName = QDir::toNativeSeparators(outcome.FileName).toStdString();
    const std::string message =
        FormatText(context_.Languages.GetTranslation(outcome.Ok ? "IDS_MESSAGES_12" : "IDS_MESSAGES_13"),
                   {shownName}, context_.Setup.FormatSettings);
    if (outcome.Ok)
        ShowInformation(this, context_.Languages, {message, false, {}});
    else
        ShowError(this, context_.Languages, {message, false, {}});
    FocusPage();
}

void TFrmCustomizeResult::btnPrintClick() {
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    // The report offers two pages, so the range runs from 1 to 2.
    dialog.setMinMax(1, 2);
    dialog.setFromTo(1, 2);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (dialog.exec() != QDialog::Accepted) {
        FocusPage();
        return;
    }
    // A printer the system does not know prints nothing.
    if (printer.outputFormat() == QPrinter::NativeFormat &&
        QPrinterInfo::printerInfo(printer.printerName()).isNull()) {
        FocusPage();
        return;
    }
    const bool range = printer.printRange() == QPrinter::PageRange;
    // Pages 0 and 0 are passed when the user chose no page range.
    PrintTo(printer, range ? printer.fromPage() : 0, range ? printer.toPage() : 0);
    FocusPage();
}

// Prepares the report from the template and then prints it, each step under its own wait cursor
// and each with its own error message.
void TFrmCustomizeResult::PrintTo(QPrinter& printer, int fromPage, int toPage) {
    TPreparedReport prepared;
    bool ready = false;
    {
        TEngineWaitCursor wait;
        ready = PrepareReportFromFile(TemplateFile(), ReportContent(), prepared);
    }
    if (!ready) {
        ShowError(this, context_.Languages, {"IDS_MESSAGES_17", true, {}});
        return;
    }
    bool printed = false;
    {
        TEngineWaitCursor wait;
        printed = PrintReport(prepared, printer, fromPage, toPage);
    }
    if (!printed)
        ShowError(this, context_.Languages, {"IDS_MESSAGES_18", true, {}});
    else
        UseOfferNumber();
}

} // namespace kvx
