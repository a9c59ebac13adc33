/*
 * Paints item-view cells and headers in the skinned look and installs that look on tree and table
 * views. For each cell the item delegate draws the background with PaintTableCell, then the
 * selection from the skin's selection section or the palette highlight, then a check box or radio,
 * an icon and elided text, laid out from left to right. It also toggles check states from mouse
 * and key events, keeping the pressed index from press to release so the check image can show its
 * pressed state. The header view paints sections through PaintHeaderCell, with bold text and a
 * sort arrow. InstallSkinnedGrid swaps in the delegate and new headers, copying settings from the
 * headers they replace.
 */
#include "skin/SkinnedGrid.h"

#include "skin/InterfaceMetrics.h"
#include "skin/Skin.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QTableView>
#include <QTreeView>

#include <algorithm>

namespace kvx {

namespace {

// Gap between the cell's left edge and its first element, and between elements: a 13 px check box
// in a cell starting at x=100 spans 105–117, and the content after it starts at 123.
constexpr int kCellPadding = 5;
constexpr int kHeaderPadding = 8;

// A style option without a widget falls back to the application style.
const QStyle* StyleOf(const QStyleOptionViewItem& option) {
    return option.widget ? option.widget->style() : QApplication::style();
}

// Grids whose first columns hold no text (a check column) give the first-column look to another one.
bool IsFirstColumn(const QModelIndex& index) {
    // A model can name its first-looking column through the grFirstColumn role; without that data,
    // column 0 counts.
    const QVariant first = index.data(grFirstColumn);
    return first.isValid() ? first.toBool() : index.column() == 0;
}

bool IsRadio(const QModelIndex& index) {
    return index.data(grCheckKind).toInt() == static_cast<int>(TCheckKind::ckRadio);
}

// A radio has only off and on images, so a partially checked radio is drawn as on.
TCheckImageKind ImageKind(bool radio, Qt::CheckState state) {
    if (radio)
        return state == Qt::Unchecked ? TCheckImageKind::ciRadioOff : TCheckImageKind::ciRadioOn;
    switch (state) {
    case Qt::Checked:
        return TCheckImageKind::ciBoxTicked;
    case Qt::PartiallyChecked:
        return TCheckImageKind::ciBoxMixed;
    default:
        return TCheckImageKind::ciBoxClear;
    }
}

} // namespace

TSkinnedItemDelegate::TSkinnedItemDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

void TSkinnedItemDelegate::SetLines(bool bottomLine, bool rightLine) {
    bottomLine_ = bottomLine;
    rightLine_ = rightLine;
}

void TSkinnedItemDelegate::SetCheckImages(const TCheckImageList& images) {
    checkImages_ = images;
}

// Used by paint, sizeHint and editorEvent alike, so the click test matches the drawn box. The size
// comes from the check images when there are any, otherwise from the style's indicator metrics.
// The box is centred vertically: for a cell at top 20, height 24, and a 13 px box, top = 20 + 11/2
// = 25.
QRect TSkinnedItemDelegate::CheckRect(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize size = checkImages_.Size();
    if (checkImages_.IsEmpty()) {
        const QStyle* style = StyleOf(option);
        const bool radio = IsRadio(index);
        size =
            QSize(style->pixelMetric(radio ? QStyle::PM_ExclusiveIndicatorWidth : QStyle::PM_IndicatorWidth,
                                     &option, option.widget),
                  style->pixelMetric(radio ? QStyle::PM_ExclusiveIndicatorHeight : QStyle::PM_IndicatorHeight,
                                     &option, option.widget));
    }
    const QRect& cell = option.rect;
    return {cell.left() + kCellPadding, cell.top() + (cell.height() - size.height()) / 2, size.width(),
            size.height()};
}

void TSkinnedItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const int row = index.row();
    // Cells with grHeaderLook data are painted as header cells and never as selected.
    const QVariant headerLook = index.data(grHeaderLook);
    const THeaderKind headerKind = static_cast<THeaderKind>(headerLook.toInt());
    const bool selected = (opt.state & QStyle::State_Selected) && !headerLook.isValid();

    // Saved and restored so the font and pen set below do not leak into later painting.
    painter->save();
    PaintTableCell(*painter, opt.rect, row, index.data(grGroupRow).toBool(), bottomLine_, rightLine_,
                   headerKind, headerLook.isValid());
    if (selected) {
        const TSkin* skin = ActiveSkin();
        if (skin && skin->HasSection(QString::fromLatin1(SkinSections::Selection)))
            PaintSelectionCell(*painter, opt.rect);
        else
            painter->fillRect(opt.rect, opt.palette.color(QPalette::Active, QPalette::Highlight));
    }

    // Shrinks from the left as the check box and the icon take their places.
    QRect content = opt.rect.adjusted(kCellPadding, 0, -kCellPadding, 0);
    if (opt.features & QStyleOptionViewItem::HasCheckIndicator) {
        const QRect box = CheckRect(opt, index);
        const bool radio = IsRadio(index);
        const TCheckImageKind kind = ImageKind(radio, opt.checkState);
        // Disabled wins over pressed, and pressed wins over hover; pressed needs the mouse to be
        // held on this very index.
        TCheckImageState state = TCheckImageState::csNormal;
        if (!(opt.state & QStyle::State_Enabled))
            state = TCheckImageState::csDisabled;
        else if (pressed_.isValid() && pressed_ == index)
            state = TCheckImageState::csPressed;
        else if (opt.state & QStyle::State_MouseOver)
            state = TCheckImageState::csHot;
        // The painter's device ratio lets the image list pick twice-dense images; a painter
        // without a device counts as ratio 1.
        const QImage image =
            checkImages_.Image(kind, state, painter->device() ? painter->device()->devicePixelRatio() : 1);
        if (!image.isNull()) {
            // Drawn at its device-independent size, so a twice-dense image fills the same box.
            painter->drawImage(QRectF(box.topLeft(), image.deviceIndependentSize()), image);
        } else {
            // With no image for this kind and state, the style draws the indicator.
            const QStyle* style = StyleOf(opt);
            if (radio) {
                QStyleOptionButton button;
                button.rect = box;
                button.palette = opt.palette;
                button.state = (opt.state & QStyle::State_Enabled) |
                               (opt.checkState == Qt::Unchecked ? QStyle::State_Off : QStyle::State_On);
                style->drawPrimitive(QStyle::PE_IndicatorRadioButton, &button, painter, opt.widget);
            } else {
                QStyleOptionViewItem check = opt;
                check.rect = box;
                // Focus is cleared so the style draws no focus frame around the small box.
                check.state &= ~QStyle::State_HasFocus;
                check.state |= opt.checkState == Qt::Checked            ? QStyle::State_On
                               : opt.checkState == Qt::PartiallyChecked ? QStyle::State_NoChange
                                                                        : QStyle::State_Off;
                style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &check, painter, opt.widget);
            }
        }
        content.setLeft(box.right() + 1 + kCellPadding);
    }
    if (opt.features & QStyleOptionViewItem::HasDecoration) {
        const QSize size = opt.decorationSize;
        const QRect icon(content.left(), opt.rect.top() + (opt.rect.height() - size.height()) / 2,
                         size.width(), size.height());
        opt.icon.paint(painter, icon, Qt::AlignCenter,
                       (opt.state & QStyle::State_Enabled) ? QIcon::Normal : QIcon::Disabled);
        content.setLeft(icon.right() + 1 + kCellPadding);
    }
    if (opt.features & QStyleOptionViewItem::HasDisplay) {
        // Font and colour depend on the row, the first-column look and the grItemType role; on a
        // selected row the pen takes HighlightFontColour() instead.
        const TCellFont cell = CellFont(opt.font, row, IsFirstColumn(index), index.data(grItemType).toInt());
        painter->setFont(cell.Font);
        painter->setPen(selected ? HighlightFontColour() : cell.Colour);
        // Elided to the width left after the check box and icon.
        const QString text = QFontMetrics(cell.Font).elidedText(opt.text, opt.textElideMode, content.width());
        painter->drawText(content, static_cast<int>(opt.displayAlignment), text);
    }
    painter->restore();
}

// Adds up the same pieces paint lays out; the height is always GridRowHeight. With a 13 px box and
// 60 px of text: 10 + 13 + 5 + 60 = 88.
QSize TSkinnedItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    int width = 2 * kCellPadding;
    if (opt.features & QStyleOptionViewItem::HasCheckIndicator)
        width += CheckRect(opt, index).width() + kCellPadding;
    if (opt.features & QStyleOptionViewItem::HasDecoration)
        width += opt.decorationSize.width() + kCellPadding;
    if (opt.features & QStyleOptionViewItem::HasDisplay) {
        const TCellFont cell =
            CellFont(opt.font, index.row(), IsFirstColumn(index), index.data(grItemType).toInt());
        width += QFontMetrics(cell.Font).horizontalAdvance(opt.text);
    }
    return {width, InterfaceMetrics().GridRowHeight};
}

bool TSkinnedItemDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                       const QStyleOptionViewItem& option, const QModelIndex& index) {
    const Qt::ItemFlags flags = model->flags(index);
    const QVariant value = index.data(Qt::CheckStateRole);
    // Only enabled, user-checkable items that have check-state data react; everything else goes to
    // the view.
    if (!(flags & Qt::ItemIsUserCheckable) || !(flags & Qt::ItemIsEnabled) ||
        !(option.state & QStyle::State_Enabled) || !value.isValid())
        return false;

    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const bool onBox =
            mouse->button() == Qt::LeftButton && CheckRect(opt, index).contains(mouse->position().toPoint());
        // A press only records whether it landed on the box and returns false, so the view still
        // selects the row.
        if (event->type() == QEvent::MouseButtonPress) {
            pressed_ = onBox ? QPersistentModelIndex(index) : QPersistentModelIndex();
            return false; // the view still selects the row
        }
        // A release toggles only when its press landed on this same index's box; any release
        // clears the pressed index.
        const bool wasPressed = pressed_.isValid() && pressed_ == index;
        pressed_ = QPersistentModelIndex();
        if (!onBox)
            return false;
        // A double click on the box is swallowed without a toggle. Press, release (toggle), double
        // click (swallowed) and release (no recorded press, swallowed) therefore toggle only once.
        if (event->type() == QEvent::MouseButtonDblClick || !wasPressed)
            return true;
        break;
    }
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Space && key != Qt::Key_Select)
            return false;
        break;
    }
    default:
        return false;
    }

    // Clicking a radio always checks it and never clears it. A tristate item cycles 0 → 1 → 2 → 0;
    // any other item flips between checked and unchecked.
    auto state = static_cast<Qt::CheckState>(value.toInt());
    if (IsRadio(index))
        state = Qt::Checked;
    else if (flags & Qt::ItemIsUserTristate)
        state = static_cast<Qt::CheckState>((state + 1) % 3);
    else
        state = state == Qt::Checked ? Qt::Unchecked : Qt::Checked;
    return model->setData(index, state, Qt::CheckStateRole);
}

TSkinnedHeaderView::TSkinnedHeaderView(Qt::Orientation orientation, QWidget* parent)
    : QHeaderView(orientation, parent) {
    // Stops the header from highlighting the sections of selected rows.
    setHighlightSections(false);
}

void TSkinnedHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    if (!rect.isValid())
        return;
    painter->save();
    PaintHeaderCell(*painter, rect,
                    orientation() == Qt::Horizontal ? THeaderKind::hkColumn : THeaderKind::hkRow, this);
    const QAbstractItemModel* source = model();
    if (source) {
        const QString text = source->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
        const QVariant alignment = source->headerData(logicalIndex, orientation(), Qt::TextAlignmentRole);
        const QVariant foreground = source->headerData(logicalIndex, orientation(), Qt::ForegroundRole);
        QRect textRect = rect.adjusted(kHeaderPadding, 0, -kHeaderPadding, 0);
        // Only the section that carries the sort indicator gets an arrow; ascending order draws
        // the SortDown arrow.
        if (isSortIndicatorShown() && sortIndicatorSection() == logicalIndex) {
            QStyleOptionHeader arrow;
            arrow.initFrom(this);
            arrow.sortIndicator = sortIndicatorOrder() == Qt::AscendingOrder ? QStyleOptionHeader::SortDown
                                                                             : QStyleOptionHeader::SortUp;
            // The arrow is a third of the section height (8 px for 24) and sits at the right of
            // the text area; the text then ends half a padding before it.
            const int size = rect.height() / 3;
            arrow.rect = QRect(textRect.right() - size, rect.top() + (rect.height() - size) / 2, size, size);
            style()->drawPrimitive(QStyle::PE_IndicatorHeaderArrow, &arrow, painter, this);
            textRect.setRight(arrow.rect.left() - kHeaderPadding / 2);
        }
        QFont font = this->font();
        font.setBold(true);
        painter->setFont(font);
        painter->setPen(foreground.isValid() ? foreground.value<QColor>()
                                             : palette().color(QPalette::ButtonText));
        // The model's alignment wins; otherwise the header default is used, which SetHeaderHeight
        // sets to left and vertically centred.
        const int flags = alignment.isValid() ? alignment.toInt() : static_cast<int>(defaultAlignment());
        painter->drawText(textRect, flags,
                          QFontMetrics(font).elidedText(text, Qt::ElideRight, textRect.width()));
    }
    painter->restore();
}

// Measured in bold, since paintSection draws bold, and padded on both sides, so the text fits
// without eliding. Horizontal headers keep GridHeaderHeight whatever their contents.
QSize TSkinnedHeaderView::sectionSizeFromContents(int logicalIndex) const {
    QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
    QFont font = this->font();
    font.setBold(true);
    if (const QAbstractItemModel* source = model()) {
        const QString text = source->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
        size.setWidth(
            std::max(size.width(), QFontMetrics(font).horizontalAdvance(text) + 2 * kHeaderPadding));
    }
    if (orientation() == Qt::Horizontal)
        size.setHeight(InterfaceMetrics().GridHeaderHeight);
    return size;
}

namespace {

TSkinnedItemDelegate* InstallCommon(QAbstractItemView* grid) {
    // The grid is the delegate's parent, so the grid owns it.
    auto* delegate = new TSkinnedItemDelegate(grid);
    grid->setItemDelegate(delegate);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setAlternatingRowColors(false);
    // Mouse tracking and WA_Hover make the viewport deliver State_MouseOver, which selects the hot
    // check image.
    grid->setMouseTracking(true);
    grid->viewport()->setAttribute(Qt::WA_Hover);
    return delegate;
}

void SetHeaderHeight(QHeaderView* header) {
    // The dialogs' grids have filler and check columns narrower than Qt's default smallest section.
    header->setMinimumSectionSize(1);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setFixedHeight(InterfaceMetrics().GridHeaderHeight);
}

} // namespace

TSkinnedItemDelegate* InstallSkinnedGrid(QTreeView* grid) {
    if (!grid)
        return nullptr;
    // The new header copies stretchLastSection from the grid's current header before replacing it;
    // a null grid gives nullptr.
    auto* header = new TSkinnedHeaderView(Qt::Horizontal, grid);
    header->setStretchLastSection(grid->header()->stretchLastSection());
    grid->setHeader(header);
    SetHeaderHeight(header);
    grid->setUniformRowHeights(true);
    grid->setAllColumnsShowFocus(true);
    return InstallCommon(grid);
}

TSkinnedItemDelegate* InstallSkinnedGrid(QTableView* grid) {
    if (!grid)
        return nullptr;
    auto* horizontal = new TSkinnedHeaderView(Qt::Horizontal, grid);
    horizontal->setStretchLastSection(grid->horizontalHeader()->stretchLastSection());
    grid->setHorizontalHeader(horizontal);
    SetHeaderHeight(horizontal);
    auto* vertical = new TSkinnedHeaderView(Qt::Vertical, grid);
    // Visibility is copied from the old vertical header; rows get the fixed GridRowHeight that the
    // delegate's sizeHint also returns.
    vertical->setVisible(!grid->verticalHeader()->isHidden());
    grid->setVerticalHeader(vertical);
    vertical->setSectionResizeMode(QHeaderView::Fixed);
    vertical->setDefaultSectionSize(InterfaceMetrics().GridRowHeight);
    // The built-in grid is turned off; cell lines come from the delegate's bottom and right line
    // settings through PaintTableCell.
    grid->setShowGrid(false);
    return InstallCommon(grid);
}

} // namespace kvx
