/*
 * Paints each cell of the customisation grids in one of two looks chosen at construction. paint
 * lays down the background with the kit's table drawing, with one fill and group lines for the
 * components look and row-dependent fills for the technicals look. It then covers a selected cell
 * with the skin's selection or the palette highlight, and writes the text in the font CellFont
 * picks for the row's item type, cut to fit. sizeHint measures with that same font, so the widths
 * it asks for match what paint draws.
 */
#include "CustomizeGrids.h"

#include "core/Enumerations.h"
#include "skin/InterfaceMetrics.h"
#include "skin/Skin.h"
#include "skin/SkinnedGrid.h"
#include "skin/TableDrawing.h"

#include <QPainter>

namespace kvx {

namespace {

constexpr int kCellPadding = 5;
const QString kEllipsis = QStringLiteral("\u2026");

// Relies on the item-type enumeration ordering every component type at or after itInverterCabinet.
bool IsComponentRow(int itemType) {
    return itemType >= itInverterCabinet;
}

// The table drawing makes a subtotal row bold; the grand total is drawn the same way.
int FontItemType(int itemType) {
    // For example, a grand total row is asked for as a subtotal and so gets the subtotal's bold
    // font.
    return itemType == itGrandTotal ? int{itSubtotal} : itemType;
}

} // namespace

TCustomizeGridDelegate::TCustomizeGridDelegate(TLook look, QObject* parent)
    : QStyledItemDelegate(parent), look_(look) {}

void TCustomizeGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const int row = index.row();
    const int column = index.column();
    const int itemType = index.data(grItemType).toInt();
    // The last column is a filler: it never shows text, and in the technicals look it takes the
    // first column's drawing.
    const bool filler = index.model() && column == index.model()->columnCount(index.parent()) - 1;

    painter->save();
    if (look_ == TLook::glComponents) {
        // One fill for every row; the lines under the rows mark the groups of a divided list, and a double
        // line closes it under the grand total.
        const bool bottomLine = !(divided_ && IsComponentRow(itemType));
        const bool groupRow = itemType == itGroupSeparator || IsTotalRow(static_cast<std::uint8_t>(itemType));
        // Row 0 is passed for every row so the components grid never alternates its fill;
        // separators and totals take the group look.
        PaintTableCell(*painter, opt.rect, 0, groupRow, bottomLine, false);
        // A one-pixel grey line two pixels above the cell's bottom pairs with the bottom line to
        // form the double line: with a bottom at y 19, the extra line sits at y 17.
        if (itemType == itGrandTotal)
            painter->fillRect(QRect(opt.rect.left(), opt.rect.bottom() - 2, opt.rect.width(), 1),
                              QColor(192, 192, 192));
    } else {
        PaintTableCell(*painter, opt.rect, row, false, false, column == 0 || filler);
    }
    const bool selected = (opt.state & QStyle::State_Selected) != 0;
    if (selected) {
        const TSkin* skin = ActiveSkin();
        if (skin && skin->HasSection(QString::fromLatin1(SkinSections::Selection)))
            PaintSelectionCell(*painter, opt.rect);
        else
            painter->fillRect(opt.rect, opt.palette.color(QPalette::Active, QPalette::Highlight));
    }

    // With a 100 px cell, the text gets 90 px after the 5 px padding on each side.
    if (!filler && !opt.text.isEmpty()) {
        const TCellFont cell = CellFont(opt.font, row, column == 0, FontItemType(itemType));
        painter->setFont(cell.Font);
        painter->setPen(selected ? HighlightFontColour() : cell.Colour);
        const QRect content = opt.rect.adjusted(kCellPadding, 0, -kCellPadding, 0);
        const QFontMetrics metrics(cell.Font);
        // Column 1 of a total row is its caption, which is right-aligned and cut only at word
        // breaks.
        if (look_ == TLook::glComponents && IsTotalRow(static_cast<std::uint8_t>(itemType)) && column == 1) {
            // A total's caption stands against the amount beside it.
            painter->drawText(content, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                              ElideAtWord(opt.text, metrics, content.width()));
        } else {
            painter->drawText(content, static_cast<int>(opt.displayAlignment) | Qt::TextSingleLine,
                              metrics.elidedText(opt.text, Qt::ElideRight, content.width()));
        }
    }
    painter->restore();
}

QSize TCustomizeGridDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const TCellFont cell =
        CellFont(opt.font, index.row(), index.column() == 0, FontItemType(index.data(grItemType).toInt()));
    // The height ignores the content and always takes the metrics' row height; the width is the
    // text's advance plus both paddings.
    return {QFontMetrics(cell.Font).horizontalAdvance(opt.text) + 2 * kCellPadding,
            InterfaceMetrics().GridRowHeight};
}

QString ElideAtWord(const QString& text, const QFontMetrics& metrics, int width) {
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    // Drop words from the end until what is left and the ellipsis fit.
    QString shown = text;
    for (;;) {
        const qsizetype blank = shown.lastIndexOf(QLatin1Char(' '));
        // No blank left, or one only at index 0, means no word can be dropped, so the loop falls
        // back to cutting by characters.
        if (blank <= 0)
            break;
        // trimmed drops the blanks before the cut, so "A  B" becomes "A" rather than "A ".
        shown = shown.left(blank).trimmed();
        if (!shown.isEmpty() && metrics.horizontalAdvance(shown + kEllipsis) <= width)
            return shown + kEllipsis;
    }
    // For example, "Total before discount" tries "Total before…", then "Total…"; if neither fits,
    // it is cut inside its characters.
    return metrics.elidedText(text, Qt::ElideRight, width);
}

} // namespace kvx
