#pragma once
// Cells, headers, selections and check images of the grids in the metrics' colours and the skin's look.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QSize>

#include <vector>

class QAbstractItemView;
class QPainter;
class QRect;
class QTableView;
class QTreeView;
class QWidget;

namespace kvx {

class TSkin;

enum class THeaderKind { hkColumn, hkRow };

// The item type of a subtotal row, whose cells outside the first column are bold.
inline constexpr int SubtotalItemType = 2;

// Fills the cell with its row's fill; `rightLine` draws a 1 px line in the row's grid-line colour on the
// cell's last pixel column, `bottomLine` one on its last pixel row (silver on a group row, the button
// face colour otherwise); `headerLook` then paints the cell as a header of `headerKind`.
void PaintTableCell(QPainter& canvas, const QRect& cell, int row, bool groupRow, bool bottomLine,
                    bool rightLine, THeaderKind headerKind = THeaderKind::hkColumn, bool headerLook = false);

// The font and colour of a cell's text: in the first column the metrics' first-column colour of the row's
// parity and the first-column weight; elsewhere the other columns' colour, bold added for a subtotal row
// and the other columns' weight otherwise.
struct TCellFont {
    QFont Font;
    QColor Colour;
};
TCellFont CellFont(const QFont& current, int row, bool firstColumn, int itemType);
// The same applied to the painter's font and pen.
void SetCellFont(QPainter& canvas, int row, bool firstColumn, int itemType);

// A header cell: the skin's "COLHEADER_FOR_TABLE" / "ROWHEADER_FOR_TABLE" section when the active skin
// has it; otherwise the button face with a 1 px raised frame, or without a skin and with a widget style
// the style's header section (1 px larger to the right and bottom). `widget` is the grid, if any.
void PaintHeaderCell(QPainter& canvas, const QRect& rect, THeaderKind kind, const QWidget* widget = nullptr);

// The skin's "SELECTION_FOR_TABLE" section, 1 px wider on each side; nothing without it.
void PaintSelectionCell(QPainter& canvas, const QRect& rect);

// The text colour on a selection: the active skin's, white without one.
QColor HighlightFontColour();

// With a vertical scroll bar showing, `column` gets `width` less the scroll bar's width and the filler
// column that width and shows; otherwise `column` gets all of `width` and the filler column is hidden.
// `width` is what the columns may take inside the grid's frame as if no scroll bar showed, so with the
// scroll bar the filler column lies beyond the viewport: give such grids no horizontal scroll bar.
void FitColumnToScrollBar(QTreeView* grid, int column, int width, int fillerColumn);
void FitColumnToScrollBar(QTableView* grid, int column, int width, int fillerColumn);

// The 21 check images a grid draws its check and radio cells with: an empty image, then four states
// (normal, hot, pressed, disabled) of radio off, radio on, box clear, box ticked and box mixed.
enum class TCheckImageKind { ciRadioOff, ciRadioOn, ciBoxClear, ciBoxTicked, ciBoxMixed };
enum class TCheckImageState { csNormal, csHot, csPressed, csDisabled };
class TCheckImageList {
public:
    static constexpr int Count = 21;
    static constexpr int IndexOf(TCheckImageKind kind, TCheckImageState state) {
        return 1 + 4 * static_cast<int>(kind) + static_cast<int>(state);
    }

    bool IsEmpty() const { return images_.empty(); }
    // In device-independent pixels, at either density.
    QSize Size() const { return size_; }
    const std::vector<QImage>& Images() const { return images_; }
    // The same at twice the density (device pixel ratio 2); empty when the skin has no such image, and a
    // kind the skin has only at 1x is its 1x frame enlarged.
    const std::vector<QImage>& DenseImages() const { return images2x_; }
    // The image of that kind and state for a device of `devicePixelRatio`; a null image when the list is
    // empty or the skin lacked it.
    QImage Image(TCheckImageKind kind, TCheckImageState state, qreal devicePixelRatio = 1) const;

    void Clear();
    // Rebuilds the list from the skin's GLOBALINFO images. A kind the skin lacks keeps its four places
    // with null images, so that every other kind stays at its index.
    void BuildFromSkin(const TSkin& skin);

private:
    QSize size_;
    std::vector<QImage> images_;
    std::vector<QImage> images2x_;
};

// With an active skin the list is rebuilt from it and becomes the grid's check images (the grid's
// delegate must be a TSkinnedItemDelegate); without one the list is cleared and the grid draws the
// style's check indicators.
void SetSkinnedCheckImages(QAbstractItemView* grid, TCheckImageList& imageList);

} // namespace kvx
