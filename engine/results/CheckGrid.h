#pragma once
// The grid of the accessories and chargers dialogs: one check or radio per row in a first column drawn in
// the column-header look, text columns after it, a line in the button-face colour under the last row.
// The rows live in the dialog; the grid only shows them and hands each check the user makes to the
// dialog, which decides what it means and fills the rows again.

#include "skin/SkinnedGrid.h"

#include <QAbstractTableModel>
#include <QTreeView>

#include <functional>
#include <vector>

namespace kvx {

struct TCheckRow {
    QStringList Texts; // one per column; the check column's stays empty
    bool Checked = false;
};

class TCheckRowsModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // `alignments` and `headers` have one entry per column; column 0 is the check column.
    TCheckRowsModel(TCheckKind kind, QStringList headers, std::vector<Qt::Alignment> alignments,
                    QObject* parent = nullptr);

    // The column whose text takes the first-column look; -1 for none.
    void SetFirstTextColumn(int column) { firstTextColumn_ = column; }
    // The item type of every row (its text style).
    void SetItemType(int itemType) { itemType_ = itemType; }
    // Receives the check state the user asked for on `row`; the rows shown do not change by themselves.
    void SetCheckHandler(std::function<void(int row, Qt::CheckState state)> handler) {
        checkHandler_ = std::move(handler);
    }

    // Replaces the rows in one update.
    void SetRows(std::vector<TCheckRow> rows);
    const std::vector<TCheckRow>& Rows() const { return rows_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    TCheckKind kind_;
    QStringList headers_;
    std::vector<Qt::Alignment> alignments_;
    int firstTextColumn_ = -1;
    int itemType_ = 0;
    std::vector<TCheckRow> rows_;
    std::function<void(int, Qt::CheckState)> checkHandler_;
};

class TCheckGrid : public QTreeView {
    Q_OBJECT

public:
    explicit TCheckGrid(QWidget* parent = nullptr);

    // Installs the skinned drawing for `model` (set it first): the metrics' row and header heights, the
    // header text `headerPixelSize` px bold, a right-hand line on every column but `columnWithoutRightLine`,
    // the skin's check images.
    void Install(int headerPixelSize, int columnWithoutRightLine);
    // Fixed column widths, as many as the model has columns.
    void SetColumnWidths(const std::vector<int>& widths);
    // Makes `row` the current row, keeping the current column's place.
    void SetCurrentRow(int row);

protected:
    // Space checks the current row whichever of its cells is current.
    void keyPressEvent(QKeyEvent* event) override;

private:
    TCheckImageList checkImages_;
};

} // namespace kvx
