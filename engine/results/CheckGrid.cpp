/*
 * TCheckRowsModel shows TCheckRow values as a flat table and carries the check state in column 0.
 * The model never changes a row's check state itself: setData hands the request to the check
 * handler, and the change appears once the owner passes updated rows to SetRows. TCheckGrid
 * configures a tree view as a flat, single-selection, read-only list. Install swaps in delegates
 * that close the table under its last row. Space or Select on the current row sends a check
 * request for that row through the model.
 */
#include "CheckGrid.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>

#include <utility>

namespace kvx {

namespace {

constexpr int kCheckColumn = 0;

// The skinned cells, with a line in the button-face colour closing the table under the last row.
class TClosedTableDelegate : public TSkinnedItemDelegate {
public:
    TClosedTableDelegate(bool rightLine, QObject* parent) : TSkinnedItemDelegate(parent) {
        // Install passes false only for the one column given to it as having no right-hand line.
        SetLines(false, rightLine);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        TSkinnedItemDelegate::paint(painter, option, index);
        const QAbstractItemModel* model = index.model();
        // Each cell of the last row draws one pixel along its bottom edge, so together the cells
        // form a line across the whole table.
        if (model && index.row() == model->rowCount(index.parent()) - 1) {
            const QRect& cell = option.rect;
            painter->fillRect(QRect(cell.left(), cell.bottom(), cell.width(), 1),
                              QGuiApplication::palette().color(QPalette::Button));
        }
    }
};

} // namespace

TCheckRowsModel::TCheckRowsModel(TCheckKind kind, QStringList headers, std::vector<Qt::Alignment> alignments,
                                 QObject* parent)
    : QAbstractTableModel(parent), kind_(kind), headers_(std::move(headers)),
      alignments_(std::move(alignments)) {}

void TCheckRowsModel::SetRows(std::vector<TCheckRow> rows) {
    // A reset would drop the current index and scroll position. An equal row count is therefore
    // reported as a change of every cell. With no rows, no signal is sent because there is no
    // valid range.
    if (rows.size() == rows_.size()) {
        // The same rows with new contents: the view keeps its current row and scroll position.
        rows_ = std::move(rows);
        if (!rows_.empty())
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
        return;
    }
    // A different row count needs a full reset, since rows are not inserted or removed one by one.
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

int TCheckRowsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TCheckRowsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(headers_.size());
}

QVariant TCheckRowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const TCheckRow& row = rows_[static_cast<std::size_t>(index.row())];
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        // A row with fewer texts than columns shows empty cells for the rest.
        return column < row.Texts.size() ? row.Texts[column] : QString();
    case Qt::CheckStateRole:
        if (column == kCheckColumn)
            return row.Checked ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::TextAlignmentRole:
        if (static_cast<std::size_t>(column) < alignments_.size())
            return static_cast<int>(alignments_[static_cast<std::size_t>(column)]);
        return {};
    // The custom roles answer from the model's own settings for every row. The header look and the
    // check state are given only for the check column.
    case grItemType:
        return itemType_;
    case grCheckKind:
        return static_cast<int>(kind_);
    case grHeaderLook:
        if (column == kCheckColumn)
            return static_cast<int>(THeaderKind::hkColumn);
        return {};
    case grFirstColumn:
        return column == firstTextColumn_;
    default:
        return {};
    }
}

bool TCheckRowsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Only check-state changes in the check column are accepted; edit triggers are off, so nothing
    // else reaches here.
    if (role != Qt::CheckStateRole || !index.isValid() || index.column() != kCheckColumn ||
        index.row() >= rowCount())
        return false;
    // The handler gets the row and the requested state. The call returns true even without a
    // handler, and no dataChanged is emitted here.
    if (checkHandler_)
        checkHandler_(index.row(), static_cast<Qt::CheckState>(value.toInt()));
    return true;
}

Qt::ItemFlags TCheckRowsModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == kCheckColumn)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QVariant TCheckRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return {};
    if (role == Qt::DisplayRole)
        return headers_[section];
    if (role == Qt::TextAlignmentRole && static_cast<std::size_t>(section) < alignments_.size())
        return static_cast<int>(alignments_[static_cast<std::size_t>(section)]);
    return {};
}

TCheckGrid::TCheckGrid(QWidget* parent) : QTreeView(parent) {
    // No root decoration and no expanding make the tree view behave as a plain list.
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // One wheel notch or arrow click moves one row.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
}

void TCheckGrid::Install(int headerPixelSize, int columnWithoutRightLine) {
    // The view is pointed at the new delegate before the installed one is deleted, so it never
    // holds a deleted delegate.
    TSkinnedItemDelegate* installed = InstallSkinnedGrid(this);
    setItemDelegate(new TClosedTableDelegate(true, this));
    delete installed;
    setItemDelegateForColumn(columnWithoutRightLine, new TClosedTableDelegate(false, this));
    header()->setStretchLastSection(false);
    // The widths are the dialog's; the user may still widen a column to read it.
    header()->setSectionResizeMode(QHeaderView::Interactive);
    header()->setSectionsMovable(false);
    QFont font = header()->font();
    font.setFamily(QStringLiteral("Arial"));
    font.setPixelSize(headerPixelSize);
    font.setBold(true);
    header()->setFont(font);
    SetSkinnedCheckImages(this, checkImages_);
}

void TCheckGrid::SetColumnWidths(const std::vector<int>& widths) {
    for (std::size_t column = 0; column < widths.size(); ++column)
        setColumnWidth(static_cast<int>(column), widths[column]);
}

void TCheckGrid::SetCurrentRow(int row) {
    if (!model() || row < 0 || row >= model()->rowCount())
        return;
    // Moving to another row keeps the current column; with no current index it starts at the check
    // column.
    const int column = currentIndex().isValid() ? currentIndex().column() : kCheckColumn;
    setCurrentIndex(model()->index(row, column));
}

void TCheckGrid::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Space || event->key() == Qt::Key_Select) &&
        event->modifiers() == Qt::NoModifier && model() && currentIndex().isValid()) {
        const QModelIndex check = model()->index(currentIndex().row(), kCheckColumn);
        // A radio row is always asked to become Checked, so the key never unchecks it. A check box
        // row toggles: Checked asks for Unchecked, anything else asks for Checked.
        const bool radio = check.data(grCheckKind).toInt() == static_cast<int>(TCheckKind::ckRadio);
        const bool checked = check.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        model()->setData(check, radio || !checked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
        // The key is accepted and not passed on to the tree view.
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

} // namespace kvx
