/*
 * Paints grid cells, headers and selections and builds the check images, choosing between the
 * active skin, the widget or application style, and a hand-drawn raised frame when neither can
 * paint. Cell colours and font weights come from InterfaceMetrics by row, so painting needs a row
 * number and never reads the view. FitColumn splits a column's width with a filler column beside
 * the vertical scroll bar. TCheckImageList::BuildFromSkin turns the skin's check images into a
 * fixed 21-place list, which SetSkinnedCheckImages then hands to a grid's TSkinnedItemDelegate
 * before repainting the viewport.
 */
#include "skin/TableDrawing.h"

#include "skin/InterfaceMetrics.h"
#include "skin/Skin.h"
#include "skin/SkinnedGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QTreeView>

#include <algorithm>
#include <array>

namespace kvx {

namespace {

const QColor kSilver(192, 192, 192);
const QColor kFrameShadow(160, 160, 164);

// The application palette's button colour, so header frames and ordinary bottom grid lines follow
// the palette rather than a fixed colour.
QColor ButtonFace() {
    return QGuiApplication::palette().color(QPalette::Button);
}

// Only the weight is chosen; italic, underline and strike-out inherited from the current font are
// always cleared so that cells look alike.
void ApplyWeight(QFont& font, bool bold) {
    font.setBold(bold);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
}

// The fill covers the whole rect, then white lines go on its top row and left column and the
// shadow on its bottom row and right column, each 1 px, all inside the rect.
void PaintRaisedHeader(QPainter& canvas, const QRect& rect) {
    canvas.fillRect(rect, ButtonFace());
    canvas.fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), Qt::white);
    canvas.fillRect(QRect(rect.left(), rect.top(), 1, rect.height()), Qt::white);
    canvas.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), kFrameShadow);
    canvas.fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), kFrameShadow);
}

// A template because QTreeView and QTableView each have setColumnWidth and setColumnHidden but
// share no base class that declares them.
template <class TGrid>
void FitColumn(TGrid* grid, QHeaderView* header, int column, int width, int fillerColumn) {
    if (!grid)
        return;
    const QScrollBar* bar = grid->verticalScrollBar();
    if (bar && bar->isVisibleTo(grid)) {
        const int barWidth = grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, bar);
        // A narrow scroll bar must not be widened to the header's smallest section.
        if (header && header->minimumSectionSize() > barWidth)
            header->setMinimumSectionSize(barWidth);
        // For example, with a width of 400 and a 17 px bar, `column` gets 383 and the filler 17.
        grid->setColumnWidth(column, width - barWidth);
        grid->setColumnWidth(fillerColumn, barWidth);
        grid->setColumnHidden(fillerColumn, false);
    } else {
        // Without a visible bar the filler is hidden, so it takes no space and `column` gets the
        // whole width.
        grid->setColumnWidth(column, width);
        grid->setColumnHidden(fillerColumn, true);
    }
}

// The frames a state image takes: normal and disabled frame 0, hot and pressed by the frame count.
std::array<int, 4> StateFrames(int frames) {
    // Indices are ordered normal, hot, pressed, disabled. One frame serves every state; with two,
    // hot and pressed share frame 1; with three or more, hot is 1 and pressed 2. Disabled always
    // uses frame 0.
    if (frames <= 1)
        return {0, 0, 0, 0};
    if (frames == 2)
        return {0, 1, 1, 0};
    return {0, 1, 2, 0};
}

// The order matches TCheckImageKind, so the name at index i supplies kind i and its four places in
// the list.
constexpr std::array<const char*, 5> kCheckImageNames = {"RADIOUNCHECKED", "RADIOCHECKED", "BOXUNCHECKED",
                                                         "BOXCHECKED", "BOXGRAYED"};

} // namespace

void PaintTableCell(QPainter& canvas, const QRect& cell, int row, bool groupRow, bool bottomLine,
                    bool rightLine, THeaderKind headerKind, bool headerLook) {
    const TInterfaceMetrics& metrics = InterfaceMetrics();
    canvas.fillRect(cell, metrics.CellFill(row));
    if (rightLine)
        canvas.fillRect(QRect(cell.right(), cell.top(), 1, cell.height()), metrics.GridLineColour(row));
    if (bottomLine)
        canvas.fillRect(QRect(cell.left(), cell.bottom(), cell.width(), 1),
                        groupRow ? kSilver : ButtonFace());
    // The header look is painted after the fill and lines, so it covers them.
    if (headerLook)
        PaintHeaderCell(canvas, cell, headerKind);
}

TCellFont CellFont(const QFont& current, int row, bool firstColumn, int itemType) {
    const TInterfaceMetrics& metrics = InterfaceMetrics();
    TCellFont result{current, {}};
    if (firstColumn) {
        ApplyWeight(result.Font, metrics.FirstColumnBold);
        result.Colour = metrics.FirstColumnColour(row);
    } else {
        // A subtotal row only gains bold, keeping any italic or underline of the current font,
        // while other rows get ApplyWeight's full reset.
        if (itemType == SubtotalItemType)
            result.Font.setBold(true);
        else
            ApplyWeight(result.Font, metrics.OtherColumnsBold);
        result.Colour = metrics.OtherColumnsColour;
    }
    return result;
}

void SetCellFont(QPainter& canvas, int row, bool firstColumn, int itemType) {
    const TCellFont cell = CellFont(canvas.font(), row, firstColumn, itemType);
    canvas.setFont(cell.Font);
    canvas.setPen(cell.Colour);
}

void PaintHeaderCell(QPainter& canvas, const QRect& rect, THeaderKind kind, const QWidget* widget) {
    const TSkin* skin = ActiveSkin();
    const QString section = kind == THeaderKind::hkColumn ? QString::fromLatin1(SkinSections::ColumnHeader)
                                                          : QString::fromLatin1(SkinSections::RowHeader);
    // With a skin, the style is never consulted: a skin lacking the section falls back to the
    // hand-drawn frame.
    if (skin) {
        if (!skin->PaintSection(canvas, section, rect))
            PaintRaisedHeader(canvas, rect);
        return;
    }
    // The widget's style comes first. QApplication::style is used only when the running
    // application is a QApplication, because a plain QGuiApplication has no widget style and the
    // frame is drawn instead.
    const QStyle* style = widget                                                      ? widget->style()
                          : qobject_cast<QApplication*>(QCoreApplication::instance()) ? QApplication::style()
                                                                                      : nullptr;
    if (!style) {
        PaintRaisedHeader(canvas, rect);
        return;
    }
    QStyleOptionHeader option;
    // The section is handed to the style 1 px larger to the right and bottom than the cell.
    option.rect = rect.adjusted(0, 0, 1, 1);
    option.orientation = kind == THeaderKind::hkColumn ? Qt::Horizontal : Qt::Vertical;
    option.state = QStyle::State_Enabled | QStyle::State_Raised;
    if (option.orientation == Qt::Horizontal)
        option.state |= QStyle::State_Horizontal;
    option.palette = widget ? widget->palette() : QGuiApplication::palette();
    style->drawControl(QStyle::CE_HeaderSection, &option, &canvas, widget);
}

void PaintSelectionCell(QPainter& canvas, const QRect& rect) {
    // Without a skin nothing is drawn, which leaves the selection look to the caller.
    if (const TSkin* skin = ActiveSkin())
        skin->PaintSection(canvas, QString::fromLatin1(SkinSections::Selection), rect.adjusted(-1, 0, 1, 0));
}

QColor HighlightFontColour() {
    const TSkin* skin = ActiveSkin();
    return skin ? skin->HighlightFontColour() : QColor(Qt::white);
}

void FitColumnToScrollBar(QTreeView* grid, int column, int width, int fillerColumn) {
    FitColumn(grid, grid ? grid->header() : nullptr, column, width, fillerColumn);
}

void FitColumnToScrollBar(QTableView* grid, int column, int width, int fillerColumn) {
    FitColumn(grid, grid ? grid->horizontalHeader() : nullptr, column, width, fillerColumn);
}

QImage TCheckImageList::Image(TCheckImageKind kind, TCheckImageState state, qreal devicePixelRatio) const {
    const auto index = static_cast<std::size_t>(IndexOf(kind, state));
    // The dense list is used only above ratio 1 and only when the skin gave a 2x image. An index
    // past the end, as in an empty list, yields a null image.
    const std::vector<QImage>& images = devicePixelRatio > 1 && !images2x_.empty() ? images2x_ : images_;
    return index < images.size() ? images[index] : QImage();
}

void TCheckImageList::Clear() {
    images_.clear();
    images2x_.clear();
    size_ = {};
}

void TCheckImageList::BuildFromSkin(const TSkin& skin) {
    Clear();
    // Missing images stay null here and later become null places, which keeps every kind at
    // IndexOf.
    std::array<const TSkinImage*, kCheckImageNames.size()> sources{};
    QSize size;
    bool dense = false;
    for (std::size_t i = 0; i < kCheckImageNames.size(); ++i) {
        sources[i] = skin.GlobalImage(QString::fromLatin1(kCheckImageNames[i]));
        if (sources[i]) {
            // The list's size is the largest frame of all the images found, so smaller ones are
            // centred in it.
            size = size.expandedTo(sources[i]->FrameSize());
            dense = dense || !sources[i]->Image2x.isNull();
        }
    }
    // A skin with none of the images leaves the grid to the style's indicators.
    if (size.isEmpty())
        return;
    size_ = size;
    // Each list has 1 + 5 × 4 = 21 entries (Count). A missing source still walks four
    // StateFrames(1) entries, each pushing a null image.
    auto build = [&](std::vector<QImage>& images, int ratio) {
        QImage empty(size * ratio, QImage::Format_ARGB32_Premultiplied);
        empty.setDevicePixelRatio(ratio);
        empty.fill(Qt::transparent);
        // Index 0 is the transparent empty image, and IndexOf starts counting at 1 after it.
        images.push_back(empty);
        for (const TSkinImage* source : sources) {
            for (const int frame : StateFrames(source ? source->Frames : 1)) {
                if (!source) {
                    images.emplace_back();
                    continue;
                }
                // Centred in device-independent pixels; a 1x frame on the dense canvas is enlarged smoothly.
                const QImage image = source->Frame(frame, ratio);
                const QSizeF extent = image.deviceIndependentSize();
                QImage state = empty.copy();
                QPainter painter(&state);
                painter.setRenderHint(QPainter::SmoothPixmapTransform);
                // The offset uses integer halves in device-independent pixels. For example, a
                // 13×13 frame in a 16×16 list starts at (1, 1). On the ratio-2 canvas the rect
                // stays in logical units, so a 1x frame is drawn scaled up.
                painter.drawImage(QRectF(QPointF((size.width() - static_cast<int>(extent.width())) / 2,
                                                 (size.height() - static_cast<int>(extent.height())) / 2),
                                         extent),
                                  image);
                painter.end();
                images.push_back(state);
            }
        }
    };
    build(images_, 1);
    if (dense)
        build(images2x_, 2);
}

void SetSkinnedCheckImages(QAbstractItemView* grid, TCheckImageList& imageList) {
    if (const TSkin* skin = ActiveSkin())
        imageList.BuildFromSkin(*skin);
    else
        imageList.Clear();
    if (!grid)
        return;
    // The list goes only to a TSkinnedItemDelegate; any other delegate is left alone, but the
    // viewport is still repainted.
    if (auto* delegate = qobject_cast<TSkinnedItemDelegate*>(grid->itemDelegate()))
        delegate->SetCheckImages(imageList);
    grid->viewport()->update();
}

} // namespace kvx
