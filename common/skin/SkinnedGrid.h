#pragma once
// A grid in the kit's look: install it on a QTreeView or QTableView and the cells, headers, selection
// and check boxes are painted with the table drawing routines. What a row needs beyond text comes from
// the model through the roles below.

#include "skin/TableDrawing.h"

#include <QHeaderView>
#include <QPersistentModelIndex>
#include <QStyledItemDelegate>

class QTableView;
class QTreeView;

namespace kvx {

// Model roles the skinned grid reads (all optional).
enum TGridRole : int {
    grItemType = Qt::UserRole + 0x4b00, // int: SubtotalItemType makes the row's other cells bold
    grGroupRow,                         // bool: a group row (silver bottom line)
    grHeaderLook,                       // int: a THeaderKind; the cell is painted as a header of it
    grCheckKind,                        // int: a TCheckKind; how a checkable cell shows its state
    grFirstColumn,                      // bool: the text takes the first column's look (default: column 0)
};

enum class TCheckKind { ckBox, ckRadio };

class TSkinnedItemDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit TSkinnedItemDelegate(QObject* parent = nullptr);

    // Which grid lines the cells draw (both by default).
    void SetLines(bool bottomLine, bool rightLine);
    // The check images to draw with; an empty list draws the style's indicators.
    void SetCheckImages(const TCheckImageList& images);
    const TCheckImageList& CheckImages() const { return checkImages_; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    QRect CheckRect(const QStyleOptionViewItem& option, const QModelIndex& index) const;

    TCheckImageList checkImages_;
    QPersistentModelIndex pressed_; // the cell whose check box the mouse is pressing
    bool bottomLine_ = true;
    bool rightLine_ = true;
};

// Header sections painted with PaintHeaderCell, their text bold, `GridHeaderHeight` high.
class TSkinnedHeaderView : public QHeaderView {
    Q_OBJECT

public:
    explicit TSkinnedHeaderView(Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    QSize sectionSizeFromContents(int logicalIndex) const override;
};

// Gives the grid the skinned delegate and header, the metrics' row and header heights, whole-row
// selection and no grid lines of its own; returns the delegate (owned by the grid).
TSkinnedItemDelegate* InstallSkinnedGrid(QTreeView* grid);
TSkinnedItemDelegate* InstallSkinnedGrid(QTableView* grid);

} // namespace kvx
