/*
 * Shows chosen entries of the results list side by side in a table and ends with a choice of one,
 * a save, or going back. The constructor keeps the valid indices, builds the controls, fills a
 * QStandardItemModel from BuildComparison's result, selects the first configuration and lays out
 * the panels. A deferred call fits the columns again once the sizes are real. The cell delegate
 * and the header view both read selectedColumn_ through a callback at paint time, so SelectColumn
 * only has to repaint them. The custom roles carry each row's difference flag and each cell's mark
 * from the comparison to the painting and to the only-differences filter. Closing emits closed
 * with the exit value that the clicked button set.
 */
#include "dlgCompareResults.h"

#include "CabinetLayout.h"
#include "SaveFileDialog.h"
#include "base/Format.h"
#include "core/MoneyTexts.h"
#include "report/ComparisonExport.h"
#include "report/SaveRules.h"
#include "skin/DialogKit.h"
#include "skin/InterfaceMetrics.h"
#include "skin/MireltaComponents.h"
#include "skin/PanelLayout.h"
#include "skin/Skin.h"
#include "skin/SkinnedGrid.h"
#include "skin/TableDrawing.h"
#include "wizards/MessageBoxes.h"
#include "wizards/WaitCursor.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QShortcut>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <iterator>
#include <utility>

namespace kvx {

namespace {

// Model roles of the comparison's cells.
enum : int {
    // Offset from Qt::UserRole so these roles stay clear of Qt's own roles; crMarked takes the
    // next value.
    crDiffers = Qt::UserRole + 0x4c00, // bool: the row's values are not all the same
    crMarked,                          // bool: the cell holds the cheapest price or the longest runtime
};

constexpr int kMargin = 10;
constexpr int kSectionTitleHeight = 40;
constexpr int kSectionTitlePixels = 21;
constexpr int kOptionsHeight = 26;
// The fixed width of model column 0, the captions; FitColumns divides what is left among the
// configurations.
constexpr int kCaptionWidth = 220;
// Narrower, a value of a few words no longer fits on two lines; the grid scrolls instead.
constexpr int kMinValueWidth = 110;
constexpr int kCellPadding = 5;
// The band under a picture for the configuration's title and what sets it apart.
constexpr int kTitleBandHeight = 40;
// The pictures take this share of the grid's height, within these bounds.
constexpr int kMinPictureHeight = 80;
constexpr int kMaxPictureHeight = 220;
// Picture height is the grid height divided by this, clamped to the bounds above: a 600-pixel grid
// gives 150, a 1000-pixel grid gives 250 and so 220.
constexpr int kPictureShareDivisor = 4;
constexpr int kPicturePadding = 4;
constexpr int kSaveButtonWidth = 90;
// Width of the OK button, which serves as Customize; PlaceSections sets it left of Cancel with
// kOkGap between them.
constexpr int kCustomizeWidth = 220;
constexpr int kOkGap = 5;
// How strongly a differing row takes the skin's highlight colour over the plain cell fill.
constexpr int kDifferTintPercent = 16;
// The selected column: the highlight laid over its cells at this opacity (0..255).
constexpr int kSelectedAlpha = 48;

// The size is in pixels, like the layout constants, so text keeps its relation to the fixed
// heights above.
QFont DialogFont(int pixelSize, bool bold) {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

// Interpolates each channel linearly: 0 gives base, 100 gives tint. For example, base 255 and tint
// 0 at 16 give 255 + (-255*16)/100 = 255 - 40 = 215, since integer division truncates. Alpha is
// not mixed, so the result is opaque.
QColor Mixed(const QColor& base, const QColor& tint, int percent) {
    const auto mix = [percent](int a, int b) {
        return a + (b - a) * percent / 100;
    };
    return QColor(mix(base.red(), tint.red()), mix(base.green(), tint.green()),
                  mix(base.blue(), tint.blue()));
}

QColor DifferTint(const QPalette& palette) {
    return Mixed(palette.color(QPalette::Base), palette.color(QPalette::Highlight), kDifferTintPercent);
}

// The grid's cells: the captions in the first-column look, the values plain; a differing row tinted with
// the skin's highlight colour, a marked value bold and framed so that it still stands out printed in
// grey, the selected configuration's column overlaid with the highlight.
class TCompareDelegate : public QStyledItemDelegate {
public:
    // The callback returns the selected configuration counted from 0, so model column c+1 is
    // selected when it returns c; reading it at paint time keeps the delegate current without
    // notification.
    TCompareDelegate(std::function<int()> selectedColumn, QObject* parent)
        : QStyledItemDelegate(parent), selectedColumn_(std::move(selectedColumn)) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // A copy filled by initStyleOption carries the item's text and font from the model.
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const bool caption = index.column() == 0;
        const bool differs = index.data(crDiffers).toBool();
        const bool marked = index.data(crMarked).toBool();
        painter->save();
        // Every row in the even fill: alternating rows would read as a difference.
        PaintTableCell(*painter, opt.rect, 0, false, true, true);
        // The one-pixel shrink keeps the cell's right and bottom edge pixels as PaintTableCell
        // left them.
        if (differs)
            painter->fillRect(opt.rect.adjusted(0, 0, -1, -1), DifferTint(opt.palette));
        // Column 0 holds the captions and is never overlaid.
        if (!caption && index.column() - 1 == selectedColumn_()) {
            QColor highlight = opt.palette.color(QPalette::Highlight);
            highlight.setAlpha(kSelectedAlpha);
            // The overlay is translucent, so a differing row's tint still shows through in the
            // selected column.
            painter->fillRect(opt.rect.adjusted(0, 0, -1, -1), highlight);
        }
        TCellFont cell = CellFont(opt.font, 0, caption, marked ? SubtotalItemType : 0);
        painter->setFont(cell.Font);
        painter->setPen(cell.Colour);
        const QRect content = opt.rect.adjusted(kCellPadding, 0, -kCellPadding, 0);
        // Word wrap here matches the wrapped measurement in sizeHint, so the painted text fits the
        // row height computed there.
        painter->drawText(content, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, opt.text);
        if (marked) {
            QPen frame(cell.Colour);
            frame.setWidthF(1.5);
            painter->setPen(frame);
            painter->setRenderHint(QPainter::Antialiasing);
            // The frame is inset inside the cell rect so that the 1.5-pixel antialiased line is
            // not cut at the edges.
            painter->drawRoundedRect(QRectF(opt.rect).adjusted(2.5, 2.5, -3.5, -3.5), 3, 3);
        }
        painter->restore();
    }

    // The text is measured with the same font choice and padded width as paint, so that the
    // vertical header's ResizeToContents gives each row room for its wrapped text. Height is the
    // text plus half a grid row, but never less than one row: with a 24-pixel row and 30 pixels of
    // text, the result is max(24, 30 + 12) = 42.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const TCellFont cell =
            CellFont(opt.font, 0, index.column() == 0, index.data(crMarked).toBool() ? SubtotalItemType : 0);
        // Kept at 1 or more so a very narrow rect never gives a zero or negative wrap width; the
        // 10000-high bound lets all lines be measured.
        const int width = std::max(1, opt.rect.width() - 2 * kCellPadding);
        const QRect text = QFontMetrics(cell.Font).boundingRect(QRect(0, 0, width, 10000),
                                                                Qt::AlignLeft | Qt::TextWordWrap, opt.text);
        const int rowHeight = InterfaceMetrics().GridRowHeight;
        return {text.width() + 2 * kCellPadding, std::max(rowHeight, text.height() + rowHeight / 2)};
    }

private:
    std::function<int()> selectedColumn_;
};

} // namespace

// The grid's column headers: above each configuration's column its layout picture, fitted and drawn at the
// screen's density, with its title and distinction in a band below; the captions' column keeps its heading
// in that band. A click on a configuration's header selects it.
class TCompareHeader : public QHeaderView {
public:
    // Widths are fixed because FitColumns sets them. Clicks are enabled for sectionClicked, while
    // Qt's own section highlighting is off because paintSection draws the selection.
    TCompareHeader(std::function<int()> selectedColumn, QWidget* parent)
        : QHeaderView(Qt::Horizontal, parent), selectedColumn_(std::move(selectedColumn)) {
        setSectionsClickable(true);
        setHighlightSections(false);
        setSectionsMovable(false);
        setSectionResizeMode(QHeaderView::Fixed);
        setDefaultAlignment(Qt::AlignLeft | Qt::AlignBottom);
    }

    // Only the pointer is kept; the vector must outlive the header. Fitted rebuilds its cache when
    // the vector's size changes.
    void SetPictures(const std::vector<QImage>* pictures) { pictures_ = pictures; }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override {
        if (!rect.isValid())
            return;
        painter->save();
        PaintHeaderCell(*painter, rect, THeaderKind::hkColumn, this);
        // The title band is the bottom kTitleBandHeight pixels of the section; the picture takes
        // the area above it.
        const QRect band(rect.left(), rect.bottom() - kTitleBandHeight + 1, rect.width(), kTitleBandHeight);
        // Section 0 is the captions' column and is never selected.
        const bool selected = logicalIndex > 0 && logicalIndex - 1 == selectedColumn_();
        if (selected) {
            // The skin's selection where it has one, the highlight colour otherwise.
            const TSkin* skin = ActiveSkin();
            if (skin && skin->HasSection(QString::fromLatin1(SkinSections::Selection)))
                PaintSelectionCell(*painter, band);
            else
                painter->fillRect(band, palette().color(QPalette::Active, QPalette::Highlight));
        }
        // For section 0 this wraps round, which is harmless because the check below requires
        // logicalIndex > 0 first.
        const std::size_t picture = static_cast<std::size_t>(logicalIndex - 1);
        if (logicalIndex > 0 && pictures_ && picture < pictures_->size()) {
            // Inset on the top and the sides but not the bottom, so the picture's box meets the
            // title band.
            const QRect room = QRect(rect.left(), rect.top(), rect.width(), rect.height() - kTitleBandHeight)
                                   .adjusted(kPicturePadding, kPicturePadding, -kPicturePadding - 1, 0);
            painter->fillRect(room, Qt::white);
            painter->setPen(InterfaceMetrics().PictureBorderColour);
            painter->drawRect(room.adjusted(0, 0, -1, -1));
            const QImage& image = (*pictures_)[picture];
            const QRect inner = room.adjusted(2, 2, -2, -2);
            // A short header can leave no inner room; nothing is drawn then.
            if (!image.isNull() && inner.isValid()) {
                // Without a device, the picture is scaled for a density of 1.
                const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
                const QImage& scaled = Fitted(picture, image, inner.size(), ratio);
                const QSizeF fitted = scaled.deviceIndependentSize();
                // Centres the picture: with 200 pixels of inner width and a 120-wide picture, it
                // starts 40 pixels in.
                const QPointF at(inner.left() + (inner.width() - fitted.width()) / 2,
                                 inner.top() + (inner.height() - fitted.height()) / 2);
                painter->drawImage(at, scaled);
            }
        }
        // FillTable stores the title and, after a newline, the distinction, so the text splits
        // into the two lines below.
        const QString title =
            model() ? model()->headerData(logicalIndex, Qt::Horizontal).toString() : QString();
        QFont font = DialogFont(12, true);
        painter->setFont(font);
        painter->setPen(selected ? HighlightFontColour() : InterfaceMetrics().OtherColumnsColour);
        const QRect textRoom = band.adjusted(kCellPadding, 2, -kCellPadding, -2);
        // The first line is bold at 12 pixels; anything after the first newline is drawn regular
        // at 11. Each line is elided to its width.
        const QString shown = title.section(QLatin1Char('\n'), 0, 0);
        const QString second = title.section(QLatin1Char('\n'), 1);
        const QFontMetrics metrics(font);
        if (second.isEmpty()) {
            painter->drawText(textRoom, Qt::AlignLeft | Qt::AlignVCenter,
                              metrics.elidedText(shown, Qt::ElideRight, textRoom.width()));
        } else {
            // With two lines, the band's text room is halved: 36 pixels high gives 18 for each
            // line.
            const QRect top(textRoom.left(), textRoom.top(), textRoom.width(), textRoom.height() / 2);
            const QRect bottom(textRoom.left(), top.bottom() + 1, textRoom.width(),
                               textRoom.height() - top.height());
            painter->drawText(top, Qt::AlignLeft | Qt::AlignVCenter,
                              metrics.elidedText(shown, Qt::ElideRight, top.width()));
            QFont small = DialogFont(11, false);
            painter->setFont(small);
            painter->drawText(bottom, Qt::AlignLeft | Qt::AlignVCenter,
                              QFontMetrics(small).elidedText(second, Qt::ElideRight, bottom.width()));
        }
        painter->restore();
    }

private:
    // The picture scaled down to fit `room`, never enlarged, and to the device's pixels rather than to the
    // logical size blown up, so that it is sharp on a dense screen too; kept until the room changes.
    const QImage& Fitted(std::size_t picture, const QImage& image, QSize room, qreal ratio) const {
        // When the picture count changes, the whole cache is discarded and resized to one entry
        // per picture.
        if (fitted_.size() != pictures_->size())
            fitted_.assign(pictures_->size(), {});
        TFitted& cached = fitted_[picture];
        if (cached.Room != room || cached.Ratio != ratio || cached.Image.isNull()) {
            // The picture is fitted to the room and bounded by its own size, so it is never
            // enlarged. A 400x300 picture in a 200x200 room gives 200x150; at density 2 that needs
            // 400x300 device pixels, again bounded by the source.
            const QSize logical = image.size().scaled(room, Qt::KeepAspectRatio).boundedTo(image.size());
            const QSize pixels = (QSizeF(logical) * ratio).toSize().boundedTo(image.size());
            cached.Image = image.scaled(pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            // The density is derived from the pixels actually produced, so the logical size stays
            // 200x150 even if scaling rounds. With a 100x80 picture in the same room, the logical
            // size is 100x80 and the density is 1, since no pixels were added. The max guards
            // against division by zero.
            cached.Image.setDevicePixelRatio(qreal(cached.Image.width()) / std::max(1, logical.width()));
            cached.Room = room;
            cached.Ratio = ratio;
        }
        return cached.Image;
    }

    // The room and density the cached image was made for; Ratio starts at 0, and the image starts
    // null, so the first call always scales.
    struct TFitted {
        QSize Room;
        qreal Ratio = 0;
        QImage Image;
    };

    std::function<int()> selectedColumn_;
    const std::vector<QImage>* pictures_ = nullptr;
    // Mutable because paintSection and Fitted are const.
    mutable std::vector<TFitted> fitted_;
};

// The search parameters are copied into the member when the dialog is built, and SearchParamsUsed
// returns that copy.
TFrmCompareResults::TFrmCompareResults(TEngineContext& context, std::vector<std::size_t> indices,
                                       QWidget* parent)
    : QWidget(parent), context_(context), searchParameters_(context.SearchParameters) {
    setObjectName(QStringLiteral("TFrmCompareResults"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(kClientWidth, kClientHeight);
    // The more of the table shows at once, the better: the dialog takes the room the main window gives.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setFont(DialogFont(12, false));

    // Keeps the order given and any duplicates. Indices past the end of the results list are
    // dropped, and only the first kMaxComparedConfigurations valid ones are kept.
    for (const std::size_t index : indices) {
        if (index < context_.Results.size() && indices_.size() < kMaxComparedConfigurations)
            indices_.push_back(index);
    }
    // The wait cursor object lives until the constructor returns, so it spans building and
    // filling.
    TEngineWaitCursor wait;
    CreateControls();
    // FillTable needs the model, the grid, the checkbox and the label that CreateControls makes.
    FillTable();
    // SelectColumn checks ColumnCount and uses model indices, so it must come after the fill; it
    // also enables the Customize button.
    if (!indices_.empty())
        SelectColumn(0);
    // Sizes are not final before the dialog is shown, which is why MyIdleHandler fits the columns
    // again.
    PlaceSections();
    // The first idle moment comes once the dialog is on screen.
    QTimer::singleShot(0, this, &TFrmCompareResults::MyIdleHandler);
}

TFrmCompareResults::~TFrmCompareResults() = default;

void TFrmCompareResults::CreateControls() {
    // Looks up a translation by id and converts it for Qt.
    const auto tr = [this](const char* id) {
        return Text(context_.Languages.GetTranslation(id));
    };
    setWindowTitle(tr("IDS_COMPARE_30"));

    pnlBackground_ = new QWidget(this);
    pnlBackground_->setObjectName(QStringLiteral("pnlBackground"));
    SetBackgroundStyle(pnlBackground_);

    pnlData_ = Section(pnlBackground_, "pnlData");
    pnlData_->Header()->setFixedHeight(kSectionTitleHeight);
    pnlData_->Header()->setFont(DialogFont(kSectionTitlePixels, true));
    pnlData_->Header()->setAlignment(Qt::AlignCenter);
    pnlData_->SetTitle(tr("IDS_COMPARE_30"));
    pnlData_->ContentLayout()->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    pnlData_->ContentLayout()->setSpacing(kMargin / 2);

    auto* options = new QWidget(pnlData_);
    options->setObjectName(QStringLiteral("pnlOptions"));
    options->setFixedHeight(kOptionsHeight);
    chkOnlyDifferences_ = Named(new QCheckBox(tr("IDS_COMPARE_31"), options), "chkOnlyDifferences");
    // What the tint and the frames mean; the table's own note says the former, so that screen and paper
    // agree.
    lblDiffers_ = Named(new QLabel(options), "lblDiffers");
    lblLegend_ = Named(new QLabel(tr("IDS_COMPARE_35"), options), "lblLegend");
    lblLegend_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* optionsLayout = new QHBoxLayout(options);
    optionsLayout->setContentsMargins(0, 0, 0, 0);
    optionsLayout->addWidget(chkOnlyDifferences_);
    optionsLayout->addStretch();
    optionsLayout->addWidget(lblDiffers_);
    optionsLayout->addSpacing(3 * kMargin);
    optionsLayout->addWidget(lblLegend_);
    pnlData_->ContentLayout()->addWidget(options);
    // The toggled flag is ignored; ShowOnlyDifferences reads the checkbox itself.
    connect(chkOnlyDifferences_, &QCheckBox::toggled, this, &TFrmCompareResults::ShowOnlyDifferences);

    grid_ = new QTableView(pnlData_);
    grid_->setObjectName(QStringLiteral("VstComparison"));
    grid_->setAccessibleName(tr("IDS_COMPARE_30"));
    grid_->setAccessibleDescription(tr("IDS_COMPARE_37"));
    model_ = new QStandardItemModel(this);
    grid_->setModel(model_);
    // Captures this and reads selectedColumn_ on each call, so the header and the delegate follow
    // every change made by SelectColumn.
    const auto selected = [this] {
        return selectedColumn_;
    };
    header_ = new TCompareHeader(selected, grid_);
    header_->setObjectName(QStringLiteral("hdrConfigurations"));
    // Points at the dialog's own vector, which FillTable refills.
    header_->SetPictures(&pictures_);
    grid_->setHorizontalHeader(header_);
    grid_->setItemDelegate(new TCompareDelegate(selected, grid_));
    grid_->verticalHeader()->hide();
    // Row heights come from the delegate's sizeHint, so rows with wrapped values grow taller.
    grid_->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    grid_->setShowGrid(false);
    grid_->setWordWrap(true);
    // The view's selection is not used; the selected configuration lives in selectedColumn_ and is
    // painted by the delegate and the header. The current index still drives scrolling.
    grid_->setSelectionMode(QAbstractItemView::NoSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the grid; Left and Right choose among the configurations.
    grid_->setTabKeyNavigation(false);
    grid_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    grid_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    grid_->setFont(DialogFont(12, false));
    // The grid's filter handles the arrow keys and resizes; the viewport's handles clicks and
    // resizes.
    grid_->installEventFilter(this);
    grid_->viewport()->installEventFilter(this);
    connect(header_, &QHeaderView::sectionClicked, this, [this](int section) {
        // A click on the captions' heading selects nothing.
        if (section > 0)
            SelectColumn(section - 1);
    });
    pnlData_->ContentLayout()->addWidget(grid_, 1);

    pnlCommands_ = new TCommandPanelEx(this);
    pnlCommands_->setObjectName(QStringLiteral("pnlCommands"));
    LayoutCommandPanel(pnlCommands_, true);
    // The panel's OK button becomes Customize; PlaceSections moves it and widens it.
    QPushButton* ok = pnlCommands_->ButtonOk();
    QPushButton* cancel = pnlCommands_->ButtonCancel();
    ok->setObjectName(QStringLiteral("btnCustomize"));
    ok->setText(tr("IDS_COMPARE_33"));
    cancel->setText(tr("IDS_COMMON_23"));
    btnSave_ = Named(new QPushButton(tr("IDS_RESULTS_40"), pnlCommands_), "btnSave");
    connect(ok, &QPushButton::clicked, this, &TFrmCompareResults::btnCustomizeClick);
    connect(cancel, &QPushButton::clicked, this, &TFrmCompareResults::btnBackClick);
    connect(btnSave_, &QPushButton::clicked, this, &TFrmCompareResults::btnSaveClick);
    for (QPushButton* button : {btnSave_, ok, cancel}) {
        // Enter presses the focused button; elsewhere it goes on with the selected configuration.
        button->setAutoDefault(true);
    }

    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // The shortcut fires while focus is anywhere inside the dialog.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &TFrmCompareResults::btnBackClick);

    // Chains the focus order pairwise: each widget is followed by the next in this array.
    QWidget* order[] = {chkOnlyDifferences_, grid_, btnSave_, ok, cancel};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void TFrmCompareResults::FillTable() {
    // Copies the compared configurations, in column order, for BuildComparison.
    std::vector<TUps> configurations;
    configurations.reserve(indices_.size());
    for (const std::size_t index : indices_)
        configurations.push_back(context_.Results[index]);
    const TResultContext result{context_.Data, context_.Prices, context_.Setup, searchParameters_,
                                context_.Languages};
    // On failure the comparison is emptied, so no configuration columns or rows are built from it.
    if (!BuildComparison(configurations, comparison_, result))
        comparison_ = {};

    // One picture per compared configuration, in the same order, whether or not the comparison
    // succeeded.
    pictures_.clear();
    for (const TUps& ups : configurations) {
        pictures_.push_back(CopyLayoutImageToBitmap(ComposeCabinetLayout(
            GatherCabinetLayout(context_.Data, searchParameters_, context_.Languages, ups),
            ups.InverterCabinet.Quantity)));
    }

    lblDiffers_->setText(Text(comparison_.DiffersNote));
    const int columns = static_cast<int>(comparison_.Columns.size());
    // clear() also drops header data, so the headers are set after it.
    model_->clear();
    model_->setColumnCount(columns + 1);
    model_->setHeaderData(0, Qt::Horizontal, Text(comparison_.CaptionHeading));
    for (int c = 0; c < columns; ++c) {
        const TComparisonColumn& column = comparison_.Columns[static_cast<std::size_t>(c)];
        QString title = Text(column.Title);
        // The header paints what follows the newline as a second, smaller line.
        if (!column.Distinction.empty())
            title += QLatin1Char('\n') + Text(column.Distinction);
        model_->setHeaderData(c + 1, Qt::Horizontal, title);
        // A title cut to its column can still be read in full, with how to select it.
        model_->setHeaderData(c + 1, Qt::Horizontal,
                              title + QLatin1Char('\n') +
                                  Text(context_.Languages.GetTranslation("IDS_COMPARE_37")),
                              Qt::ToolTipRole);
    }
    for (const TComparisonRow& row : comparison_.Rows) {
        QList<QStandardItem*> items;
        auto* caption = new QStandardItem(Text(row.Caption));
        // The caption carries the flag too, so the tint spans the whole row and
        // ShowOnlyDifferences can read it from column 0.
        caption->setData(row.Differs, crDiffers);
        items.append(caption);
        for (int c = 0; c < columns; ++c) {
            const std::size_t at = static_cast<std::size_t>(c);
            // A row with fewer values than columns gets empty cells, and a short Marked list
            // counts as unmarked.
            auto* value = new QStandardItem(at < row.Values.size() ? Text(row.Values[at]) : QString());
            const bool marked = at < row.Marked.size() && row.Marked[at];
            value->setData(row.Differs, crDiffers);
            value->setData(marked, crMarked);
            // A value cut to its column can still be read in full, and a framed one says why it is framed.
            value->setToolTip(marked ? value->text() + QStringLiteral("\n") + Text(row.Mark) : value->text());
            items.append(value);
        }
        model_->appendRow(items);
    }
    // Applies the checkbox's current state to the rows just added.
    ShowOnlyDifferences();
}

QImage TFrmCompareResults::LayoutPicture(int column) const {
    // An out-of-range column gives a null image.
    if (column < 0 || static_cast<std::size_t>(column) >= pictures_.size())
        return {};
    return pictures_[static_cast<std::size_t>(column)];
}

TUps* TFrmCompareResults::UpsSelected() const {
    if (selectedColumn_ < 0 || static_cast<std::size_t>(selectedColumn_) >= indices_.size())
        return nullptr;
    // Maps the column through indices_ to its entry of the results list.
    return &context_.Results[indices_[static_cast<std::size_t>(selectedColumn_)]];
}

void TFrmCompareResults::SelectColumn(int column) {
    // Out-of-range requests, including any when there are no configurations, leave the selection
    // as it was.
    if (column < 0 || column >= ColumnCount())
        return;
    selectedColumn_ = column;
    // Keeps the current row (row 0 when there is none) and moves to the column, so scrollTo brings
    // the configuration into view.
    const QModelIndex current = model_->index(std::max(0, grid_->currentIndex().row()), column + 1);
    if (current.isValid()) {
        grid_->setCurrentIndex(current);
        grid_->scrollTo(current);
    }
    // Both views paint from selectedColumn_, so repainting them is all the selection needs.
    grid_->viewport()->update();
    header_->viewport()->update();
    const QString title = model_->headerData(column + 1, Qt::Horizontal).toString();
    // The Customize button's accessible description names the configuration it will act on.
    pnlCommands_->ButtonOk()->setAccessibleDescription(title);
    pnlCommands_->ButtonOk()->setEnabled(true);
}

void TFrmCompareResults::ShowOnlyDifferences() {
    const bool only = chkOnlyDifferences_->isChecked();
    for (int row = 0; row < model_->rowCount(); ++row)
        grid_->setRowHidden(row, only && !model_->index(row, 0).data(crDiffers).toBool());
}

void TFrmCompareResults::PlaceSections() {
    const TInterfaceMetrics& metrics = InterfaceMetrics();
    const int commandsHeight = metrics.CommandPanelHeight;
    // The command panel sits at the bottom and the background takes the rest, less a margin. At
    // 588 pixels high with a 50-pixel panel, the background is 528 high and the data panel 508
    // high, starting 10 pixels down.
    const int backgroundHeight = std::max(0, height() - commandsHeight - kMargin);
    pnlBackground_->setGeometry(0, 0, width(), backgroundHeight);
    pnlData_->setGeometry(kMargin, kMargin, width() - 2 * kMargin, backgroundHeight - 2 * kMargin);
    pnlCommands_->setGeometry(0, height() - commandsHeight, width(), commandsHeight);
    QPushButton* ok = pnlCommands_->ButtonOk();
    const QPushButton* cancel = pnlCommands_->ButtonCancel();
    // Placed relative to Cancel, so it relies on the geometry LayoutCommandPanel gave that button.
    ok->setGeometry(cancel->x() - kOkGap - kCustomizeWidth, cancel->y(), kCustomizeWidth, cancel->height());
    btnSave_->setGeometry(kMargin, cancel->y(), kSaveButtonWidth, cancel->height());
    FitColumns();
}

void TFrmCompareResults::FitColumns() {
    // The pictures grow with the grid's height, the configurations share its width.
    const int gridHeight = grid_->height();
    // With a 600-pixel grid the pictures get 150 pixels and the header 190.
    const int picture = std::clamp(gridHeight / kPictureShareDivisor, kMinPictureHeight, kMaxPictureHeight);
    header_->setFixedHeight(picture + kTitleBandHeight);
    const int columns = ColumnCount();
    // Before the dialog is shown the viewport can have no width; the grid's width stands in then.
    const int room = grid_->viewport()->width() > 0 ? grid_->viewport()->width() : grid_->width();
    grid_->setColumnWidth(0, kCaptionWidth);
    if (columns > 0) {
        // With a 900-pixel room and 3 columns, the share is max(110, 680/3) = 226 and the rest is
        // 2, so the last column gets 228. With 8 columns, 680/8 = 85 is raised to 110, the rest is
        // 0, and the grid scrolls sideways.
        const int share = std::max(kMinValueWidth, (room - kCaptionWidth) / columns);
        // The last column takes what the division leaves, so that the columns reach the scroll bar.
        const int rest = std::max(0, room - kCaptionWidth - share * columns);
        for (int c = 1; c <= columns; ++c)
            grid_->setColumnWidth(c, share + (c == columns ? rest : 0));
    }
}

void TFrmCompareResults::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Every resize places the panels again, and with them the columns.
    PlaceSections();
}

void TFrmCompareResults::MyIdleHandler() {
    // By now the grid has its real size, so the columns and the picture height are fitted again.
    FitColumns();
    // The host's Display callback is called only when one is set.
    if (context_.Host.Display)
        context_.Host.Display(0, 1);
    // Focus on the grid lets Left, Right, Home and End choose configurations at once.
    grid_->setFocus(Qt::OtherFocusReason);
}

void TFrmCompareResults::btnCustomizeClick() {
    // Without a selected configuration, the button does nothing.
    if (!UpsSelected())
        return;
    // The exit value is set before close so that closeEvent emits it.
    exitValue_ = evCustomize;
    close();
}

void TFrmCompareResults::btnBackClick() {
    exitValue_ = evBack;
    close();
}

void TFrmCompareResults::btnSaveClick() {
    const auto text = [this](const char* id) {
        return Text(context_.Languages.GetTranslation(id));
    };
    TSaveFileRequest request;
    // Starts in the last folder a comparison or configuration was saved to, with a name proposed
    // from the comparison's heading.
    request.Folder = Text(context_.Setup.LastConfigSavePath);
    request.FileName = ProposedFileName(Text(comparison_.Heading));
    // The order of these filters must match kFormats and kExtensions: PDF, XLSX, CSV.
    request.Filters = {text("IDS_COMMON_31"), text("IDS_OFFER_13"), text("IDS_COMPARE_36")};
    TSaveFileChoice choice;
    if (!AskSaveFileName(this, request, choice) || choice.FileName.isEmpty()) {
        // Cancelling, or an empty name, only returns focus to the grid.
        grid_->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The filter chosen decides the format, unless the name typed says another the table can be saved in.
    static constexpr TComparisonFormat kFormats[] = {TComparisonFormat::cfPdf, TComparisonFormat::cfXlsx,
                                                     TComparisonFormat::cfCsv};
    static const char* const kExtensions[] = {".pdf", ".xlsx", ".csv"};
    // A filter not found in the list gives -1, which is clamped to 0, the PDF entry.
    const int filter = std::max(0, static_cast<int>(request.Filters.indexOf(choice.SelectedFilter)));
    QString fileName = choice.FileName;
    TComparisonFormat format = kFormats[filter];
    // When the name's own extension gives no known format, the filter's format is restored and its
    // extension is put on the name: with the CSV filter, a plain name gets ".csv".
    if (!ComparisonFormatOfFileName(fileName, format)) {
        format = kFormats[filter];
        fileName = ChangeFileExt(fileName, QLatin1String(kExtensions[filter]));
    }
    TComparisonFileOptions options;
    // The page setup is read from the report template under the installation's root path.
    options.Page = ComparisonPaper(
        QDir(Text(context_.Setup.RootPath)).filePath(QStringLiteral("Reports/MainReport.fr3")));
    options.Author = Text(context_.Setup.ProductName).trimmed();
    options.MoneySymbol = Text(context_.Setup.MoneySymbol).trimmed();
    options.MoneyDecimals = MoneyDecimals(context_.Setup);
    // The export gets the same layout pictures as the column headers.
    options.Pictures = pictures_;
    TSaveOutcome outcome;
    {
        TEngineWaitCursor wait;
        // The wait cursor is shown only while the file is written.
        outcome = SaveComparison(comparison_, format, fileName, options);
    }
    const bool saved = outcome.Ok;
    // The saver may report the name it actually used; the message and the remembered folder use
    // that name.
    if (!outcome.FileName.isEmpty())
        fileName = outcome.FileName;
    // Only a folder that took the file is remembered.
    if (saved) {
        // Stored with a trailing separator, in the platform's native form.
        QString folder = QFileInfo(fileName).absolutePath();
        if (!folder.endsWith(QLatin1Char('/')))
            folder += QLatin1Char('/');
        context_.Setup.LastConfigSavePath = QDir::toNativeSeparators(folder).toStdString();
    }
    // The same text pattern serves both outcomes, with the file name filled in.
    const std::string message =
        FormatText(context_.Languages.GetTranslation(saved ? "IDS_MESSAGES_12" : "IDS_MESSAGES_13"),
                   {QDir::toNativeSeparators(fileName).toStdString()}, context_.Setup.FormatSettings);
    if (saved)
        ShowInformation(this, context_.Languages, {message, false, {}});
    else
        ShowError(this, context_.Languages, {message, false, {}});
    grid_->setFocus(Qt::OtherFocusReason);
}

void TFrmCompareResults::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    // Emitted on every close, including the window's own close button, which leaves the initial
    // evBack. WA_DeleteOnClose then deletes the dialog, so receivers should use the value passed
    // rather than the object.
    emit closed(exitValue_);
}

void TFrmCompareResults::keyPressEvent(QKeyEvent* event) {
    // Enter that no focused button took goes on with the selected configuration.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        QPushButton* ok = pnlCommands_->ButtonOk();
        if (ok->isVisible() && ok->isEnabled()) {
            ok->click();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

bool TFrmCompareResults::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grid_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // With no configurations this is -1: Right and End then give -1 and are not handled, while
        // Left and Home give 0, which SelectColumn ignores.
        const int last = ColumnCount() - 1;
        int column = -1;
        switch (key->key()) {
        case Qt::Key_Left:
            // Clamped at both ends; with no selection (-1), Left and Right both give the first
            // column.
            column = std::max(0, selectedColumn_ - 1);
            break;
        case Qt::Key_Right:
            column = std::min(last, selectedColumn_ + 1);
            break;
        case Qt::Key_Home:
            column = 0;
            break;
        case Qt::Key_End:
            column = last;
            break;
        default:
            break;
        }
        // Only unmodified keys are taken; with Shift or Ctrl the keys go on to the grid.
        if (column >= 0 && key->modifiers() == Qt::NoModifier) {
            SelectColumn(column);
            return true;
        }
    }
    if (watched == grid_->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QModelIndex index = grid_->indexAt(mouse->position().toPoint());
        // A left click on any value cell selects its configuration. The caption column is ignored,
        // and the press is still passed on to the view.
        if (mouse->button() == Qt::LeftButton && index.isValid() && index.column() > 0)
            SelectColumn(index.column() - 1);
    }
    // The viewport narrows as the vertical scroll bar comes: the columns follow, so no horizontal one comes
    // with it.
    if ((watched == grid_ || watched == grid_->viewport()) && event->type() == QEvent::Resize)
        FitColumns();
    return QWidget::eventFilter(watched, event);
}

} // namespace kvx
