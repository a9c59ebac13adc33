/*
 * Builds a vertical list of items that open and close, inside a scroll area. TFrameBarTitle is a
 * checkable button whose checked state means its item is open; it paints its own arrow and
 * caption. TFrameBar stacks the titles, plus the frame of each open item, in a content widget
 * whose height is the sum of the parts, so the scroll bar appears once they outgrow the view. A
 * frame is made through the item's callback the first time its title opens. A suspension counter
 * holds back arranging and scrolling while many changes are made.
 */
#include "skin/FrameBar.h"

#include "skin/Mnemonics.h"
#include "skin/Skin.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>

namespace kvx {

namespace {

// The arrow spans x 6 to 14, leaving 6 px before the caption starts at 20.
constexpr int kArrowLeft = 6;
constexpr int kArrowSize = 8;
constexpr int kCaptionLeft = 20;
constexpr int kCaptionRight = 6;

} // namespace

// Being checkable makes the checked state the item's open state; toggled drives TFrameBar.
TFrameBarTitle::TFrameBarTitle(QWidget* parent) : QAbstractButton(parent) {
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    // The titles are the items of a list, as many as there are configurations: Alt+letter keys stay with
    // the commands.
    KeepWithoutMnemonic(this);
}

// Example: a caption 100 px wide gives 20 + 100 + 6 = 126 px.
QSize TFrameBarTitle::sizeHint() const {
    return {kCaptionLeft + fontMetrics().horizontalAdvance(text()) + kCaptionRight, TFrameBar::kTitleHeight};
}

void TFrameBarTitle::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    if (isChecked())
        option.state |= QStyle::State_On;
    if (isDown())
        option.state |= QStyle::State_Sunken;
    // The skin's section look (background, border, hover and focus) comes from the style sheet.
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    // Without a skin the title draws a plain button background and a bottom line in its place.
    if (!ActiveSkin()) {
        painter.fillRect(rect(), palette().color(QPalette::Button));
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawLine(0, height() - 1, width() - 1, height() - 1);
    }

    // The arrow points right while the item is closed and down while it is open.
    const QPointF centre(kArrowLeft + kArrowSize / 2.0, height() / 2.0);
    const double half = kArrowSize / 2.0;
    QPainterPath arrow;
    if (isChecked()) {
        arrow.moveTo(centre.x() - half, centre.y() - half / 2);
        arrow.lineTo(centre.x() + half, centre.y() - half / 2);
        arrow.lineTo(centre.x(), centre.y() + half * 0.75);
    } else {
        arrow.moveTo(centre.x() - half / 2, centre.y() - half);
        arrow.lineTo(centre.x() + half * 0.75, centre.y());
        arrow.lineTo(centre.x() - half / 2, centre.y() + half);
    }
    arrow.closeSubpath();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Highlight));
    painter.drawPath(arrow);
    painter.setRenderHint(QPainter::Antialiasing, false);

    // The caption fills x 20 to width−6 and ends in an ellipsis where it is longer.
    const QRect captionRect = rect().adjusted(kCaptionLeft, 0, -kCaptionRight, 0);
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(captionRect, Qt::AlignLeft | Qt::AlignVCenter,
                     fontMetrics().elidedText(text(), Qt::ElideRight, captionRect.width()));

    // Under a skin the style sheet shows focus, so the focus rectangle is drawn only without one.
    if (hasFocus() && !ActiveSkin()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect().adjusted(1, 1, -1, -2);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

void TFrameBarTitle::keyPressEvent(QKeyEvent* event) {
    // Space toggles as on every button; Enter does too, as the title has no other use for it.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

TFrameBar::TFrameBar(QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    verticalScrollBar()->setSingleStep(kScrollStep);
    verticalScrollBar()->setTracking(true);
    // The content's size is set by ArrangeTitles rather than by the scroll area.
    setWidgetResizable(false);

    content_ = new QWidget;
    content_->setObjectName(QStringLiteral("FrameBarContent"));
    setWidget(content_);
    // The bar's own background shows between and below the items.
    content_->setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    Rearrange();
}

// New items start closed, with their title visible and no frame; the index returned is the item
// count before the call.
int TFrameBar::AddItem(const QString& caption, const QString& titleSection, TCreateFrame createFrame) {
    const int index = Count();
    auto* title = new TFrameBarTitle(content_);
    title->setObjectName(QStringLiteral("FrameBarTitle_%1").arg(index));
    title->setText(caption);
    title->setAccessibleName(caption);
    SetSkinSection(title, titleSection);
    items_.push_back({title, nullptr, std::move(createFrame), true});
    // The title is looked up at toggle time rather than captured by index.
    connect(title, &QAbstractButton::toggled, this, [this, title](bool open) { TitleToggled(title, open); });
    title->show();
    Rearrange();
    return index;
}

// Frames were reparented to the content widget, so they are deleted here with their titles.
void TFrameBar::Clear() {
    for (TItem& item : items_) {
        delete item.Frame;
        delete item.Title;
    }
    items_.clear();
    Rearrange();
}

// Out-of-range indices give nullptr, so every accessor built on Item is safe to call with any
// index.
const TFrameBar::TItem* TFrameBar::Item(int index) const {
    if (index < 0 || index >= Count())
        return nullptr;
    return &items_[static_cast<std::size_t>(index)];
}

TFrameBarTitle* TFrameBar::Title(int index) const {
    const TItem* item = Item(index);
    return item ? item->Title : nullptr;
}

QWidget* TFrameBar::Frame(int index) const {
    const TItem* item = Item(index);
    return item ? item->Frame : nullptr;
}

bool TFrameBar::IsOpen(int index) const {
    const TItem* item = Item(index);
    return item && item->Title->isChecked();
}

// setChecked emits toggled only on a change, and that runs TitleToggled, which creates the frame
// on the first opening.
void TFrameBar::SetOpen(int index, bool open) {
    if (const TItem* item = Item(index))
        item->Title->setChecked(open);
}

bool TFrameBar::IsTitleVisible(int index) const {
    const TItem* item = Item(index);
    return item && item->TitleVisible;
}

// A hidden title hides its frame as well, but the item keeps its open state for when the title
// returns.
void TFrameBar::SetTitleVisible(int index, bool visible) {
    if (index < 0 || index >= Count())
        return;
    items_[static_cast<std::size_t>(index)].TitleVisible = visible;
    Rearrange();
}

// Calls nest; arranging and scrolling resume only when every suspension is matched by
// ResumeArranging.
void TFrameBar::SuspendArranging() {
    ++suspended_;
}

// No arranging happens here; the next toggle, visibility change or resize places the items again.
void TFrameBar::ResumeArranging() {
    if (suspended_ > 0)
        --suspended_;
}

void TFrameBar::TitleToggled(TFrameBarTitle* title, bool open) {
    int index = 0;
    while (index < Count() && items_[static_cast<std::size_t>(index)].Title != title)
        ++index;
    // A title that is no longer in the list is ignored.
    if (index == Count())
        return;
    // The frame is created before Rearrange, so it is placed in the same pass.
    if (open && !items_[static_cast<std::size_t>(index)].Frame)
        CreateFrame(index);
    Rearrange();
    QWidget* frame = items_[static_cast<std::size_t>(index)].Frame;
    if (open && frame && suspended_ == 0) {
        // As much of the opened frame as fits comes into view, its title first.
        ensureWidgetVisible(frame, 0, 0);
        ensureWidgetVisible(title, 0, 0);
    }
    // The signal is sent even while arranging is suspended.
    emit itemToggled(index, open);
}

void TFrameBar::CreateFrame(int index) {
    TItem& item = items_[static_cast<std::size_t>(index)];
    if (!item.CreateFrame)
        return;
    QWidget* frame = item.CreateFrame(index);
    // A null frame leaves the item without one, and the next opening asks the callback again.
    if (!frame)
        return;
    // Indexed afresh rather than through `item`, because the callback runs in between.
    items_[static_cast<std::size_t>(index)].Frame = frame;
    frame->setParent(content_);
    // Tab goes from the title into its frame before the next title.
    QWidget* previous = items_[static_cast<std::size_t>(index)].Title;
    for (QWidget* child : frame->findChildren<QWidget*>()) {
        if (child->focusPolicy() & Qt::TabFocus) {
            setTabOrder(previous, child);
            previous = child;
        }
    }
}

void TFrameBar::Rearrange() {
    if (suspended_ == 0)
        ArrangeTitles();
}

// Frames keep their own height and take the view's width. Example: two visible titles, the first
// open with a 200 px frame, end at 2 × kTitleHeight + 200, which becomes the content height.
void TFrameBar::ArrangeTitles() {
    const int width = viewport()->width();
    int top = 0;
    for (const TItem& item : items_) {
        item.Title->setVisible(item.TitleVisible);
        const bool frameShown = item.TitleVisible && item.Title->isChecked();
        if (item.TitleVisible) {
            item.Title->setGeometry(0, top, width, kTitleHeight);
            top += kTitleHeight;
        }
        if (!item.Frame)
            continue;
        if (frameShown) {
            item.Frame->setGeometry(0, top, width, item.Frame->height());
            top += item.Frame->height();
        }
        item.Frame->setVisible(frameShown);
    }
    content_->resize(width, top);
}

void TFrameBar::resizeEvent(QResizeEvent* event) {
    // Called for the viewport: a scroll bar coming or going changes the width the items take.
    QScrollArea::resizeEvent(event);
    // Only a change of width needs the items placed again; their heights do not depend on the
    // view.
    if (content_->width() != viewport()->width())
        Rearrange();
}

} // namespace kvx
