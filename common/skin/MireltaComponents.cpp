/*
 * Builds the titled section panel and the two command bars. The section panel stacks a header
 * label over a content layout and re-renders its title, padded and possibly elided, whenever the
 * header is shown, resized or restyled, which it learns through an event filter on the header. The
 * command bars share a base that creates buttons at left positions worked out from the bar's
 * initial width and then shifts them by every width change, so their distance to the right edge
 * holds. The base also filters its parent's resize and show events to pin itself to the parent's
 * bottom, and moves that filter when it is reparented.
 */
#include "skin/MireltaComponents.h"

#include "skin/KitFont.h"
#include "skin/Skin.h"

#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace kvx {

namespace {

// A new panel's size before anything places it.
constexpr int kInitialPanelWidth = 185;
constexpr int kSectionPanelHeight = 100;
constexpr int kSectionHeaderHeight = 25;
constexpr int kCommandPanelHeight = 44;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 30;
constexpr int kRightMargin = 10;
constexpr int kButtonGap = 5;
constexpr int kWizardNextGap = 10;
constexpr int kContentMargin = 8;
constexpr int kContentSpacing = 6;

} // namespace

TSectionPanelEx::TSectionPanelEx(QWidget* parent) : QFrame(parent) {
    resize(kInitialPanelWidth, kSectionPanelHeight);
    setFont(KitFont(8, false));
    SetSkinSection(this, SkinSections::SectionPanel);

    header_ = new QLabel(this);
    header_->setObjectName(QStringLiteral("Header"));
    header_->setFixedHeight(kSectionHeaderHeight);
    header_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header_->setFont(KitFont(9, true));
    SetUseSkinColour(header_, false);
    SetSkinSection(header_, SkinSections::SectionPanelTitle);
    // The title's fit depends on the header's final size and font, so ShowTitle runs again on
    // these header events.
    header_->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header_);
    content_ = new QVBoxLayout;
    content_->setContentsMargins(kContentMargin, kContentMargin, kContentMargin, kContentMargin);
    content_->setSpacing(kContentSpacing);
    layout->addLayout(content_, 1);

    SetTitle(QStringLiteral("Title"));
}

void TSectionPanelEx::SetTitle(const QString& title) {
    title_ = title;
    ShowTitle();
}

void TSectionPanelEx::ShowTitle() {
    // Only the horizontal part of the alignment decides the padding blank.
    const Qt::Alignment horizontal = header_->alignment() & Qt::AlignHorizontal_Mask;
    QString shown = title_;
    if (horizontal & Qt::AlignRight)
        shown += QLatin1Char(' ');
    else if (!(horizontal & Qt::AlignHCenter))
        shown.prepend(QLatin1Char(' '));
    // A label cut at its edges loses both ends of a centred title; an ellipsis at least says so.
    const QFontMetrics metrics(header_->font());
    // A negative indent lets the label pick its own, so it counts as 0 here; a 185 px header with
    // no margin gives 185 px of room.
    const int room = header_->contentsRect().width() - 2 * header_->margin() - std::max(header_->indent(), 0);
    // Only a shown header has its final width; it is measured again when it shows.
    const bool shorten = header_->isVisible() && metrics.horizontalAdvance(shown) > room;
    // Clamped so a room below zero still elides rather than passing a negative width.
    if (shorten)
        shown = metrics.elidedText(shown, Qt::ElideRight, std::max(room, 0));
    header_->setText(shown);
    // The tool tip is cleared only if this code set it, so a tool tip set elsewhere survives while
    // the title fits.
    if (shorten) {
        header_->setToolTip(title_);
    } else if (titleShortened_) {
        header_->setToolTip(QString());
    }
    titleShortened_ = shorten;
}

bool TSectionPanelEx::eventFilter(QObject* watched, QEvent* event) {
    if (watched == header_) {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Resize:
        case QEvent::FontChange:
        case QEvent::StyleChange:
            ShowTitle();
            break;
        default:
            break;
        }
    }
    return QFrame::eventFilter(watched, event);
}

TCommandPanelBase::TCommandPanelBase(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::NoFrame);
    resize(kInitialPanelWidth, kCommandPanelHeight);
    setFixedHeight(kCommandPanelHeight);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFont(KitFont(8, false));
    SetSkinSection(this, SkinSections::CommandPanel);
    // The subclasses compute their button positions from this width, so it is the first anchor for
    // the shifts in resizeEvent.
    anchorWidth_ = width();
    // Lets FollowParent run on the parent's resize and show; event() moves the filter on
    // reparenting.
    if (parent)
        parent->installEventFilter(this);
}

int TCommandPanelBase::InitialButtonTop(int panelHeight) {
    // With the 44 px bar and 30 px buttons: (44 - 30) / 2 + 1 = 8.
    return (panelHeight - kButtonHeight) / 2 + 1;
}

QPushButton* TCommandPanelBase::AddButton(const QString& name, int left) {
    auto* button = new QPushButton(name, this);
    button->setObjectName(name);
    button->setGeometry(left, InitialButtonTop(height()), kButtonWidth, kButtonHeight);
    buttons_.push_back(button);
    return button;
}

QSize TCommandPanelBase::sizeHint() const {
    // The buttons keep their distance to the right edge; the bar needs that much and a margin on the left.
    int needed = 0;
    // Explicitly hidden buttons take no room, so hiding OK narrows the hint. With the initial 185
    // px bar, Cancel at 95 gives 90, OK at 10 gives 175, so the hint is 185 wide.
    for (const QPushButton* button : buttons_) {
        if (!button->isHidden())
            needed = std::max(needed, anchorWidth_ - button->x());
    }
    return {needed + kRightMargin, height()};
}

QSize TCommandPanelBase::minimumSizeHint() const {
    return sizeHint();
}

void TCommandPanelBase::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    // Every button moves by the width change: going from 185 to 400 moves Cancel from 95 to 310,
    // still 10 px from the right edge.
    const int shift = width() - anchorWidth_;
    if (shift != 0) {
        for (QPushButton* button : buttons_)
            button->move(button->x() + shift, button->y());
        anchorWidth_ = width();
    }
    // A new height changes the bar's top within the parent, so it is placed again.
    if (event->oldSize().height() != height())
        FollowParent();
}

bool TCommandPanelBase::event(QEvent* event) {
    // The filter is taken off the old parent before the change and put on the new one after, then
    // the bar is placed at once.
    if (event->type() == QEvent::ParentAboutToChange && parentWidget()) {
        parentWidget()->removeEventFilter(this);
    } else if (event->type() == QEvent::ParentChange && parentWidget()) {
        parentWidget()->installEventFilter(this);
        FollowParent();
    }
    return QFrame::event(event);
}

bool TCommandPanelBase::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        FollowParent();
    return QFrame::eventFilter(watched, event);
}

void TCommandPanelBase::FollowParent() {
    QWidget* parent = parentWidget();
    // A parent with a layout places the bar itself; a window or an orphan has nothing to follow.
    if (!parent || isWindow() || parent->layout())
        return;
    setGeometry(0, parent->height() - height(), parent->width(), height());
}

TCommandPanelEx::TCommandPanelEx(QWidget* parent) : TCommandPanelBase(parent) {
    // At the initial width, Cancel is at 185 - 80 - 10 = 95 and OK at 95 - 80 - 5 = 10.
    const int cancelLeft = width() - kButtonWidth - kRightMargin;
    // Created in tab order: OK first.
    buttonOk_ = AddButton(QStringLiteral("ButtonOk"), cancelLeft - kButtonWidth - kButtonGap);
    buttonCancel_ = AddButton(QStringLiteral("ButtonCancel"), cancelLeft);
}

TWizardCommandPanelEx::TWizardCommandPanelEx(QWidget* parent) : TCommandPanelBase(parent) {
    const int cancelLeft = width() - kButtonWidth - kRightMargin;
    // Positions are taken at the initial width; resizeEvent then carries them along as the bar
    // widens.
    const int nextLeft = cancelLeft - kButtonWidth - kWizardNextGap;
    buttonBack_ = AddButton(QStringLiteral("ButtonBack"), nextLeft - kButtonWidth - kButtonGap);
    buttonNext_ = AddButton(QStringLiteral("ButtonNext"), nextLeft);
    buttonCancel_ = AddButton(QStringLiteral("ButtonCancel"), cancelLeft);
}

} // namespace kvx
