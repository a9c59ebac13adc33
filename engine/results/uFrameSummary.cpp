/*
 * Summarises one result in a frame: the runtime and, when a price list is loaded, the total price
 * in a panel at the top left, a select button at the top right, and below them a read-only list of
 * components with code, description and quantity. Fill(upsIndex) builds the components from the
 * context and passes them to Fill(upsIndex, components), which does the display work and stores
 * the index in Tag and in the button's "Tag" property. Pressing the button emits selected with
 * that index. The list never scrolls, so each Fill resizes it to its row count, and the frame's
 * fixed height follows. resizeEvent places the button, panel, labels and list from the current
 * width.
 */
#include "uFrameSummary.h"

#include "core/Batteries.h"
#include "core/BillOfMaterials.h"
#include "core/MoneyTexts.h"
#include "core/RuntimeTexts.h"
#include "core/SummaryRules.h"
#include "skin/Skin.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QTreeWidget>

namespace kvx {

namespace {

constexpr int kMargin = 5;
constexpr int kPanelTop = 6;
constexpr int kPanelHeight = 43;
constexpr int kButtonWidth = 150;
constexpr int kButtonHeight = 45;
constexpr int kButtonGap = 10;
constexpr int kLabelLeft = 10;
constexpr int kLabelHeight = 16;
constexpr int kRuntimeTop = 5;
constexpr int kPriceTop = 23;
constexpr int kCodeWidth = 90;
constexpr int kQuantityWidth = 90;
constexpr int kFillerWidth = 8;
// lcFiller is an empty 8 px column after the quantity; lcCount is the number of columns, not a
// column.
enum TListColumn : int { lcCode, lcDescription, lcQuantity, lcFiller, lcCount };

// The font size is in pixels, so the text keeps the same size in pixels at any screen DPI.
QFont SummaryFont(int pixelSize, bool bold) {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

// A caption (bold, left-aligned) and its value (plain, right-aligned) share a row. resizeEvent
// stretches both to the panel width, so together they read as one line with text at each end.
QLabel* AddLabel(QWidget* parent, const char* name, int top, bool caption) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setFont(SummaryFont(11, caption));
    label->setAlignment((caption ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
    label->move(kLabelLeft, top);
    label->setFixedHeight(kLabelHeight);
    // Transparent, so the panel's skin shows through behind the text.
    label->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    return label;
}

} // namespace

TFrameSummary::TFrameSummary(TEngineContext& context, QWidget* parent) : QFrame(parent), context_(context) {
    setObjectName(QStringLiteral("TFrameSummary"));
    setFont(SummaryFont(11, false));
    SetSkinSection(this, QStringLiteral("GROUPBOX"));
    // A starting size only; the constructor ends by fixing the height for an empty list, and each
    // Fill changes it again.
    resize(kWidth, 155);

    panelData_ = new QFrame(this);
    panelData_->setObjectName(QStringLiteral("PanelData"));
    SetSkinSection(panelData_, QStringLiteral("EDIT"));
    lblRuntimeParam_ = AddLabel(panelData_, "lblRuntimeParam", kRuntimeTop, true);
    lblRuntimeValue_ = AddLabel(panelData_, "lblRuntimeValue", kRuntimeTop, false);
    lblPriceParam_ = AddLabel(panelData_, "lblPriceParam", kPriceTop, true);
    lblPriceValue_ = AddLabel(panelData_, "lblPriceValue", kPriceTop, false);

    btnSelect_ = new QPushButton(this);
    btnSelect_->setObjectName(QStringLiteral("btnSelect"));
    btnSelect_->setFont(SummaryFont(12, false));
    // Enter presses the focused button, as in the other dialogs.
    btnSelect_->setAutoDefault(true);
    connect(btnSelect_, &QPushButton::clicked, this,
            [this] { emit selected(btnSelect_->property("Tag").toInt()); });

    // A list to read, not to work in: the bar scrolls, the list never does.
    listView_ = new QTreeWidget(this);
    listView_->setObjectName(QStringLiteral("ListView"));
    SetSkinSection(listView_, QStringLiteral("EDIT"));
    listView_->setColumnCount(lcCount);
    listView_->setHeaderHidden(true);
    listView_->header()->setSectionsClickable(false);
    listView_->header()->setStretchLastSection(false);
    // A minimum of 1 lets the 8 px filler column stay that narrow.
    listView_->header()->setMinimumSectionSize(1);
    listView_->header()->setSectionResizeMode(QHeaderView::Fixed);
    // Only the description stretches. At 560 px wide the list is 550 px, and the description gets
    // what is left after 90 + 90 + 8.
    listView_->header()->setSectionResizeMode(lcDescription, QHeaderView::Stretch);
    listView_->setColumnWidth(lcCode, kCodeWidth);
    listView_->setColumnWidth(lcQuantity, kQuantityWidth);
    listView_->setColumnWidth(lcFiller, kFillerWidth);
    listView_->setRootIsDecorated(false);
    listView_->setUniformRowHeights(true);
    listView_->setIconSize(QSize(kSmallImageHeight, kSmallImageHeight));
    listView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    listView_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    listView_->setSelectionMode(QAbstractItemView::NoSelection);
    listView_->setFocusPolicy(Qt::NoFocus);
    listView_->setEnabled(false);
    // Disabled only so that it takes no input: its rows read like an enabled list's.
    QPalette palette = listView_->palette();
    // Copies the Active colours of text and background into the Disabled group, so the disabled
    // list is not greyed.
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::Base})
        palette.setColor(QPalette::Disabled, role, palette.color(QPalette::Active, role));
    listView_->setPalette(palette);
    listView_->move(kMargin, kListTop);
    // The height of a list with no rows.
    listView_->setFixedHeight(SummaryListHeight(0, kSmallImageHeight));
    setFixedHeight(kListTop + listView_->height() + kMargin);
}

void TFrameSummary::Fill(int upsIndex) {
    // An index outside the results list leaves the summary unchanged.
    if (upsIndex < 0 || upsIndex >= static_cast<int>(context_.Results.size()))
        return;
    TUps& ups = context_.Results[static_cast<std::size_t>(upsIndex)];
    const TResultContext result{context_.Data, context_.Prices, context_.Setup, context_.SearchParameters,
                                context_.Languages};
    TComponentsDataList components;
    // The component list is built anew on each call from the current context.
    BuildComponentsList(ups, components, result);
    Fill(upsIndex, components);
}

void TFrameSummary::Fill(int upsIndex, const TComponentsDataList& components) {
    if (upsIndex < 0 || upsIndex >= static_cast<int>(context_.Results.size()))
        return;
    TUps& ups = context_.Results[static_cast<std::size_t>(upsIndex)];
    // Set only after the range check, so Tag names an entry that existed at that moment.
    Tag = upsIndex;

    // Runs on each Fill, before RuntimeData is read for the label.
    ComputeRuntime(ups, context_.SearchParameters);
    lblRuntimeParam_->setText(QString::fromStdString(context_.Languages.GetTranslation("IDS_RESULTS_13")));
    lblRuntimeValue_->setText(
        QString::fromStdString(FormatRuntime(ups.RuntimeData.WithNeededKB, ups.RuntimeData.MaxManaged, true,
                                             context_.Languages, context_.Setup.FormatSettings)));

    // Only the price list decides here: the browser is a debugging view and shows prices whenever
    // there are any, even for a search that hides them.
    const bool pricesShown = context_.Setup.Database.Pricelist.IsValid;
    // The price texts are written only when they will be shown; hidden labels keep their old text.
    if (pricesShown) {
        lblPriceParam_->setText(QString::fromStdString(context_.Languages.GetTranslation("IDS_RESULTS_08")));
        lblPriceValue_->setText(
            QString::fromStdString(FormatMoney(context_.Setup, ComponentsTotal(components))));
    }
    lblPriceParam_->setVisible(pricesShown);
    lblPriceValue_->setVisible(pricesShown);

    // Cleared first, so a refill replaces the rows instead of adding to them.
    listView_->clear();
    for (const TComponentsData& line : components) {
        auto* row = new QTreeWidgetItem(listView_);
        row->setText(lcCode, QString::fromStdString(line.ProductCode));
        row->setText(lcDescription, QString::fromStdString(line.Description));
        row->setText(lcQuantity, QString::number(line.Quantity));
        row->setTextAlignment(lcQuantity, Qt::AlignRight | Qt::AlignVCenter);
        // Each row is kSmallImageHeight + 2 px high.
        row->setSizeHint(lcCode, QSize(0, kSmallImageHeight + 2));
    }
    const int rows = static_cast<int>(components.size());
    // Scroll bars are off, so the list is made tall enough to hold every row.
    listView_->setFixedHeight(SummaryListHeight(rows, kSmallImageHeight));
    setFixedHeight(kListTop + listView_->height() + kMargin);

    btnSelect_->setProperty("Tag", upsIndex);
    btnSelect_->setText(QString::fromStdString(context_.Languages.GetTranslation("IDS_RESULTS_51")));
}

void TFrameSummary::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    // Designed at 560 px; a wider summary keeps the button and the list at the right edge.
    const int width = event->size().width();
    // The button goes at the top right: x = width − 5 − 150, which is 405 at 560 px.
    btnSelect_->setGeometry(width - kMargin - kButtonWidth, kMargin, kButtonWidth, kButtonHeight);
    // The panel runs from the left margin to 10 px short of the button: 405 − 10 − 5 = 390 px wide
    // at 560.
    panelData_->setGeometry(kMargin, kPanelTop, btnSelect_->x() - kButtonGap - kMargin, kPanelHeight);
    for (QLabel* label : {lblRuntimeParam_, lblRuntimeValue_, lblPriceParam_, lblPriceValue_})
        label->setFixedWidth(panelData_->width() - 2 * kLabelLeft);
    // The list spans the full width less both margins: 550 px at 560.
    listView_->setFixedWidth(width - 2 * kMargin);
}

} // namespace kvx
