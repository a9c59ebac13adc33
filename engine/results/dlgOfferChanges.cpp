/*
 * Builds a modal dialog that lists offer changes in a three-column read-only grid, with an intro
 * label above it, an outcome label below it and a command panel whose two buttons accept or reject
 * the dialog. The rows are copied into a QStandardItemModel once, in the constructor, so later
 * changes to the caller's vector are not shown. Ctrl+C on the grid copies the whole list through
 * ListText. FitColumns sizes the columns when the dialog is shown, once more after the event loop
 * has run, and on every resize while the dialog is visible.
 */
#include "dlgOfferChanges.h"

#include "skin/DialogKit.h"
#include "skin/EngineForm.h"
#include "skin/InterfaceMetrics.h"
#include "skin/MireltaComponents.h"
#include "skin/PanelLayout.h"
#include "skin/SkinnedGrid.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QShowEvent>
#include <QStandardItemModel>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace kvx {

namespace {

constexpr int kClientWidth = 620;
constexpr int kClientHeight = 400;
constexpr int kMargin = 10;
// The price columns take what a price with its currency needs; the item takes the rest.
constexpr int kThenNowMinimum = 120;

// colCount is both the model's column count and the loop bound in ListText, so the order here must
// match the header labels and the field order used when the rows are built.
enum TColumn : int { colItem, colThen, colNow, colCount };

} // namespace

TFrmOfferChanges::TFrmOfferChanges(const TEngineContext& context, const std::string& intro,
                                   const std::vector<TOfferChangeRow>& rows, QWidget* parent)
    : QDialog(parent), context_(context) {
    setObjectName(QStringLiteral("TFrmOfferChanges"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFont(SmallDialogFont());
    setMinimumSize(kClientWidth, kClientHeight);
    resize(kClientWidth, kClientHeight);
    setSizeGripEnabled(true);
    setWindowTitle(Tr("IDS_OFFER_55"));

    auto* background = new QWidget(this);
    background->setObjectName(QStringLiteral("pnlBackground"));
    SetBackgroundStyle(background);

    lblIntro_ = Named(new QLabel(QString::fromStdString(intro), background), "lblIntro");
    lblIntro_->setWordWrap(true);
    lblIntro_->setTextFormat(Qt::PlainText);

    model_ = new QStandardItemModel(0, colCount, this);
    model_->setHorizontalHeaderLabels({Tr("IDS_OFFER_58"), Tr("IDS_OFFER_59"), Tr("IDS_OFFER_60")});
    for (const TOfferChangeRow& row : rows) {
        QList<QStandardItem*> cells;
        // The order of this list puts Item, Then and Now in colItem, colThen and colNow; the
        // tooltip shows the full text when a column cuts it off.
        for (const std::string* text : {&row.Item, &row.Then, &row.Now}) {
            auto* cell = new QStandardItem(QString::fromStdString(*text));
            cell->setToolTip(cell->text());
            cells.append(cell);
        }
        cells[colThen]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        cells[colNow]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        model_->appendRow(cells);
    }
    vstChanges_ = Named(new QTreeView(background), "vstChanges", Tr("IDS_OFFER_55"));
    vstChanges_->setModel(model_);
    InstallSkinnedGrid(vstChanges_);
    vstChanges_->setRootIsDecorated(false);
    vstChanges_->setItemsExpandable(false);
    vstChanges_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vstChanges_->setSelectionMode(QAbstractItemView::SingleSelection);
    vstChanges_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    vstChanges_->header()->setStretchLastSection(false);
    vstChanges_->header()->setSectionsMovable(false);
    vstChanges_->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The price headers are right-aligned like their cells, overriding the header's left default
    // set just above.
    model_->horizontalHeaderItem(colThen)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    model_->horizontalHeaderItem(colNow)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // An empty list leaves the grid with no current index.
    if (model_->rowCount() > 0)
        vstChanges_->setCurrentIndex(model_->index(0, 0));

    // Ctrl+C takes the whole list, to paste into a mail to the customer or a colleague.
    auto* copy = new QAction(vstChanges_);
    copy->setShortcut(QKeySequence::Copy);
    // With WidgetShortcut the copy fires only while the grid has focus, so Ctrl+C pressed
    // elsewhere in the dialog is not taken by this action.
    copy->setShortcutContext(Qt::WidgetShortcut);
    vstChanges_->addAction(copy);
    connect(copy, &QAction::triggered, this, [this] { QApplication::clipboard()->setText(ListText()); });

    lblOutcome_ = Named(new QLabel(Tr("IDS_OFFER_57"), background), "lblOutcome");
    lblOutcome_->setWordWrap(true);

    auto* column = new QVBoxLayout(background);
    column->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    column->setSpacing(8);
    column->addWidget(lblIntro_);
    column->addWidget(vstChanges_, 1);
    column->addWidget(lblOutcome_);

    pnlCommands_ = new TCommandPanelEx(this);
    pnlCommands_->setObjectName(QStringLiteral("pnlCommands"));
    LayoutCommandPanel(pnlCommands_, true);
    QPushButton* open = pnlCommands_->ButtonOk();
    QPushButton* cancel = pnlCommands_->ButtonCancel();
    open->setText(Tr("IDS_OFFER_61"));
    cancel->setText(Tr("IDS_COMMON_21"));
    open->setDefault(true);
    connect(open, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(background, 1);
    // The fixed height keeps the command panel out of the stretch, so only the background grows
    // with the dialog.
    pnlCommands_->setFixedHeight(InterfaceMetrics().CommandPanelHeight);
    outer->addWidget(pnlCommands_);

    // Focus starts on the open button, which is also the default, so Enter opens the offer.
    setTabOrder(vstChanges_, open);
    setTabOrder(open, cancel);
    open->setFocus();
}

QString TFrmOfferChanges::Tr(const char* id) const {
    return QString::fromStdString(context_.Languages.GetTranslation(id));
}

QString TFrmOfferChanges::ListText() const {
    QStringList lines;
    // Row -1 yields the header line; two data rows give three tab-joined lines, and the last one
    // also ends in a newline.
    for (int row = -1; row < model_->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < colCount; ++column)
            cells << (row < 0 ? model_->horizontalHeaderItem(column)->text()
                              : model_->item(row, column)->text());
        lines << cells.join(QLatin1Char('\t'));
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

void TFrmOfferChanges::FitColumns() {
    const QFontMetrics metrics(vstChanges_->font());
    // Example: with a 600-pixel viewport and a widest price text of 150 pixels, the price width is
    // 150 + 16 = 166, within the cap of 200, so the item column gets 600 - 332 = 268.
    int priceWidth = kThenNowMinimum;
    for (int row = 0; row < model_->rowCount(); ++row)
        for (int column : {colThen, colNow})
            priceWidth =
                std::max(priceWidth, metrics.horizontalAdvance(model_->item(row, column)->text()) + 16);
    const int room = vstChanges_->viewport()->width();
    // Capping each price column at a third of the viewport keeps at least a third for the item
    // column, even when a price is very wide.
    priceWidth = std::min(priceWidth, room / 3);
    vstChanges_->setColumnWidth(colThen, priceWidth);
    vstChanges_->setColumnWidth(colNow, priceWidth);
    vstChanges_->setColumnWidth(colItem, std::max(0, room - 2 * priceWidth));
}

void TFrmOfferChanges::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events, such as a restore from the taskbar, neither recentre the dialog nor
    // refit its columns.
    if (event->spontaneous())
        return;
    CentreOnMainWindow(this, context_.Host);
    FitColumns();
    // The scroll bar shows only once the rows are laid out.
    QTimer::singleShot(0, this, &TFrmOfferChanges::FitColumns);
}

void TFrmOfferChanges::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // Resizes before the first show are skipped; showEvent fits the columns then.
    if (isVisible())
        FitColumns();
}

} // namespace kvx
