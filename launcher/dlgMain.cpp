#include "dlgMain.h"

#include "Countries.h"
#include "LauncherSettings.h"
#include "WaitCursor.h"
#include "dlgAbout.h"
#include "dlgSetup.h"

#include "base/Format.h"
#include "ini/RecentOffersFile.h"
#include "ipc/WindowClass.h"
#include "skin/EngineForm.h"
#include "skin/InterfaceMetrics.h"
#include "skin/KitFont.h"
#include "skin/Skin.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMoveEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>
#include <exception>
#include <optional>
#include <utility>

namespace kvx {
namespace {

// Sizes of the window's parts, in logical pixels.
constexpr int kTitleBandTop = 3;
constexpr int kTitleBandHeight = 56;
constexpr int kTitleHeight = 54;
constexpr int kTitlePixelSize = 27;
constexpr int kContentWidth = 1015;
constexpr int kContentHeight = 608;
// The welcome panel of the first design (three entries) and where it sat in a window of the designed size:
// a panel of any height keeps that place in proportion to the room around it.
constexpr QSize kWelcomeSize{521, 213};
constexpr int kWelcomeDesignTop = 200;
// The least the welcome panel keeps clear of the title band and of the logo.
constexpr int kWelcomeMargin = 8;

// The welcome panel's column of entries, top to bottom: the selector, "open saved offer" with the recent
// offers below it, set in, then the settings and about entries. The panel grows with the list.
constexpr int kEntryLeft = 100;
constexpr int kBaseSelectorTop = 50;
constexpr int kOpenOfferTop = 88;
constexpr int kRecentLeft = kEntryLeft + 14;
constexpr int kRecentTop = 122;
constexpr int kRecentRowHeight = 22;
constexpr int kAfterRecentGap = 18;
constexpr int kSetupAfterOpenOffer = 54;
constexpr int kAboutAfterSetup = 46;
constexpr int kBelowAbout = 63;
// The debug mode's selectors stand in a second column beside the recent offers, which end short of the
// column's pictures.
constexpr int kDebugColumnLeft = 288;
constexpr int kMainIconRoom = 24 + 14;

constexpr int kMainPointSize = 16;
constexpr int kMainHoverPointSize = 18;
constexpr int kMinorPointSize = 12;
constexpr int kMinorHoverPointSize = 14;
constexpr int kRecentPointSize = 11;
// The least an entry keeps clear of the welcome panel's right edge.
constexpr int kEntryEdgeGap = 8;

const char* const kDebugSelectors[] = {"lblUpsSelectorAdvanced", "lblUpsSelectorModular",
                                       "lblUpsSelectorRuntime"};

int SetupEntryTop(int recentShown) {
    return recentShown > 0 ? kRecentTop + recentShown * kRecentRowHeight + kAfterRecentGap
                           : kOpenOfferTop + kSetupAfterOpenOffer;
}

int WelcomeHeight(int recentShown) {
    return SetupEntryTop(recentShown) + kAboutAfterSetup + kBelowAbout;
}

// The one window the engine's display callback reaches (the callback carries no context).
TFrmMireltaMain* gCallbackWindow = nullptr;

void KVX_CALL HostDisplayCallback(std::int32_t showWelcome, std::int32_t showContainer) {
    if (gCallbackWindow != nullptr) {
        gCallbackWindow->ShowViews(showWelcome != 0, showContainer != 0);
    }
}

QFrame* NewPanel(const char* name, const char* section, QWidget* parent, QFrame* panel = nullptr) {
    if (panel == nullptr) {
        panel = new QFrame(parent);
    }
    panel->setObjectName(QString::fromLatin1(name));
    SetSkinSection(panel, QString::fromLatin1(section));
    return panel;
}

// A line picture of 24 x 24 in `box`, in the entry's text colour: a magnifier for the selector, a folder
// for the saved offers, sliders for the settings, an "i" for the about dialog.
void PaintEntryIcon(QPainter& painter, TEntryIcon icon, const QRectF& box, const QColor& colour) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.topLeft());
    painter.scale(box.width() / 24.0, box.height() / 24.0);
    QPen pen(colour, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    switch (icon) {
    case TEntryIcon::eiSelector:
        painter.drawEllipse(QPointF(10, 10), 6.5, 6.5);
        pen.setWidthF(3.0);
        painter.setPen(pen);
        painter.drawLine(QPointF(15, 15), QPointF(21, 21));
        break;
    case TEntryIcon::eiOffer: {
        QPainterPath folder;
        folder.moveTo(2.5, 19);
        folder.lineTo(2.5, 5.5);
        folder.lineTo(9, 5.5);
        folder.lineTo(11, 8);
        folder.lineTo(21.5, 8);
        folder.lineTo(21.5, 19);
        folder.closeSubpath();
        painter.drawPath(folder);
        painter.drawLine(QPointF(2.5, 11.5), QPointF(21.5, 11.5));
        break;
    }
    case TEntryIcon::eiSetup:
        for (const auto& [y, knob] : {std::pair{5.0, 15.0}, std::pair{12.0, 8.0}, std::pair{19.0, 17.0}}) {
            painter.drawLine(QPointF(3, y), QPointF(21, y));
            painter.setBrush(Qt::white);
            painter.drawEllipse(QPointF(knob, y), 2.5, 2.5);
            painter.setBrush(Qt::NoBrush);
        }
        break;
    case TEntryIcon::eiAbout:
        painter.drawEllipse(QPointF(12, 12), 9.5, 9.5);
        painter.drawLine(QPointF(12, 11), QPointF(12, 17));
        painter.setBrush(colour);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPointF(12, 7.3), 1.4, 1.4);
        break;
    case TEntryIcon::eiNone:
        break;
    }
    painter.restore();
}

// A tool tip that shows a file's folder as it is written: a tool tip that looks like markup is shown as
// markup, and folder names are the user's (or whoever handed the file over).
QString PlainToolTip(const QString& text) {
    return Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}

// The welcome panel draws each visible entry's picture to the left of it.
class TWelcomePanel : public QFrame {
public:
    using QFrame::QFrame;

protected:
    void paintEvent(QPaintEvent* event) override {
        QFrame::paintEvent(event);
        QPainter painter(this);
        for (const TEntryLabel* entry : findChildren<TEntryLabel*>(Qt::FindDirectChildrenOnly)) {
            if (entry->isHidden() || entry->Icon() == TEntryIcon::eiNone) {
                continue;
            }
            const int size = entry->font().pointSize() >= 16 ? 24 : 20;
            const QRectF box(entry->x() - size - 14, entry->y() + (entry->height() - size) / 2.0, size, size);
            PaintEntryIcon(painter, entry->Icon(), box, entry->palette().color(entry->foregroundRole()));
        }
    }
};

} // namespace

QString Translate(const TLanguages& languages, const char* id) {
    return QString::fromStdString(languages.GetTranslation(id));
}

// ---------------------------------------------------------------------------------------------------

TEntryLabel::TEntryLabel(TKind kind, QAction* action, std::function<QString()> caption, QWidget* parent)
    : QLabel(parent), kind_(kind), action_(action), caption_(std::move(caption)) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setTextFormat(Qt::PlainText);
    SetSkinSection(this, kind == TKind::ekMain    ? QStringLiteral("LAUNCHER_MAIN_ITEM")
                         : kind == TKind::ekMinor ? QStringLiteral("LAUNCHER_MINOR_ITEM")
                                                  : QStringLiteral("LAUNCHER_RECENT_ITEM"));
    RestoreCaption();
}

void TEntryLabel::SetDetail(const QString& detail) {
    detail_ = detail;
    setAccessibleDescription(detail);
    ShowCaption(shownCaption_);
}

void TEntryLabel::SetRightLimit(int right) {
    rightLimit_ = right;
    ShowCaption(shownCaption_);
}

void TEntryLabel::SetLook(int pointSize, bool bold) {
    setFont(KitFont(pointSize, bold));
    adjustSize();
}

void TEntryLabel::ShowCaption(const QString& caption) {
    shownCaption_ = caption;
    setText(caption);
    adjustSize();
    // The entries stand where the panel's design puts them: a caption longer than the room left to the
    // panel's edge is shortened there rather than cut, and shows whole in the tool tip.
    const QWidget* panel = parentWidget();
    const int right = rightLimit_ >= 0 ? rightLimit_ : panel != nullptr ? panel->width() - kEntryEdgeGap : -1;
    const int room = right >= 0 ? right - x() : width();
    if (width() > room && room > 0) {
        const int frame = width() - fontMetrics().horizontalAdvance(caption);
        setText(fontMetrics().elidedText(caption, Qt::ElideRight, room - frame));
        resize(room, height());
        // As the language file writes it, also while the entry shows in capitals.
        const QString whole = caption_ ? caption_() : caption;
        setToolTip(detail_.isEmpty() ? whole : PlainToolTip(whole + QLatin1Char('\n') + detail_));
    } else {
        setToolTip(detail_.isEmpty() ? QString() : PlainToolTip(detail_));
    }
}

void TEntryLabel::RestoreCaption() {
    highlighted_ = false;
    SetLook(kind_ == TKind::ekMain    ? kMainPointSize
            : kind_ == TKind::ekMinor ? kMinorPointSize
                                      : kRecentPointSize,
            false);
    const QString caption = caption_ ? caption_() : QString();
    ShowCaption(caption);
    setAccessibleName(caption);
}

void TEntryLabel::moveEvent(QMoveEvent* event) {
    QLabel::moveEvent(event);
    ShowCaption(shownCaption_);
}

void TEntryLabel::enterEvent(QEnterEvent* event) {
    QLabel::enterEvent(event);
    if (!isEnabled()) {
        return;
    }
    highlighted_ = true;
    if (kind_ == TKind::ekRecent) {
        SetLook(kRecentPointSize, true);
        ShowCaption(shownCaption_);
        return;
    }
    SetLook(kind_ == TKind::ekMain ? kMainHoverPointSize : kMinorHoverPointSize, true);
    ShowCaption(shownCaption_.toUpper());
    parentWidget()->update(); // the picture beside the entry follows its new height
}

void TEntryLabel::leaveEvent(QEvent* event) {
    QLabel::leaveEvent(event);
    if (isEnabled()) {
        RestoreCaption();
        parentWidget()->update();
    }
}

void TEntryLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && action_) {
        action_->trigger();
    }
}

void TEntryLabel::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (action_) {
            action_->trigger();
        }
        return;
    default:
        QLabel::keyPressEvent(event);
    }
}

// ---------------------------------------------------------------------------------------------------

TFrmMireltaMain::TFrmMireltaMain(TLauncherEnvironment environment, TMessagePresenter& presenter,
                                 QWidget* parent)
    : QWidget(parent), session_(std::move(environment)), boxes_(presenter, session_.Languages, this) {
    setObjectName(QString::fromLatin1(MainWindowClassName));
    setWindowTitle(QString::fromLatin1(FatalErrorCaption));
    gCallbackWindow = this;

    // Before anything opens the databases: an interrupted update is put right first.
    const TUpdateRecovery recovery = session_.TidyUpdateLeftovers();
    CreateParts();
    LayoutWindow();
    if (!RunStartUp()) {
        return;
    }
    ShowUpdateRecovery(recovery);
    SetCaptions();
    ApplyBranding();
    if (session_.Setup.DebugMode) {
        for (const char* entry : kDebugSelectors)
            pnlWelcome_->findChild<TEntryLabel*>(QString::fromLatin1(entry))->show();
    }
    RefreshRecentOffers();
    idleHandlerInstalled_ = true;

    windowClass_ = new TWindowClassServer(this);
    connect(windowClass_, &TWindowClassServer::QuitRequested, this, &QWidget::close);
    connect(windowClass_, &TWindowClassServer::OpenOfferRequested, this,
            &TFrmMireltaMain::OpenOfferWhenReady);
    windowClass_->Register();
}

TFrmMireltaMain::~TFrmMireltaMain() {
    // The engine's dialogs in the container are made of the engine library's code: they must go while
    // the library is still loaded.
    for (QWidget* child : pnlContainer_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        delete child;
    }
    session_.End();
    if (gCallbackWindow == this) {
        gCallbackWindow = nullptr;
    }
}

QString TFrmMireltaMain::WindowClassSocket() const {
    return windowClass_ != nullptr ? windowClass_->SocketName() : QString();
}

void TFrmMireltaMain::CreateParts() {
    SetSkinSection(this, QStringLiteral("LAUNCHER_CONTENT"));

    pnlBackTitle_ = NewPanel("pnlBackTitle", "LAUNCHER_TITLE_BACK", this);
    pnlTitle_ = new QLabel(pnlBackTitle_);
    pnlTitle_->setObjectName(QStringLiteral("pnlTitle"));
    SetSkinSection(pnlTitle_, QStringLiteral("LAUNCHER_TITLE"));
    QFont titleFont = KitFont(20, true);
    titleFont.setPixelSize(kTitlePixelSize);
    pnlTitle_->setFont(titleFont);
    pnlTitle_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    pnlTitle_->setTextFormat(Qt::PlainText);

    pnlContainer_ = NewPanel("pnlContainer", "LAUNCHER_CONTENT", this);
    pnlContainer_->setFrameShape(QFrame::Box);
    pnlContainer_->setLineWidth(1);
    pnlContainer_->setContentsMargins(0, 0, 0, 0);
    scrContainer_ = new QScrollArea(this);
    scrContainer_->setObjectName(QStringLiteral("scrContainer"));
    scrContainer_->setFrameShape(QFrame::NoFrame);
    scrContainer_->setWidgetResizable(true);
    scrContainer_->setWidget(pnlContainer_);

    pnlWelcome_ = NewPanel("pnlWelcome", "LAUNCHER_WELCOME", this, new TWelcomePanel(this));
    pnlWelcome_->resize(kWelcomeSize);

    imgLogo_ = new TPictureLabel(this);
    imgLogo_->setObjectName(QStringLiteral("imgLogo"));
    imgLogo_->hide();

    struct TEntry {
        const char* Label;
        const char* Action;
        const char* Category;
        TEntryLabel::TKind Kind;
        QPoint Position;
        QString TItemsCaption::*Caption;
        TEntryIcon Icon;
        std::function<void()> Run;
    };
    const TEntry entries[] = {
        {"lblUpsSelectorBase",
         "actUpsSelectorBase",
         "MainItems",
         TEntryLabel::TKind::ekMain,
         {kEntryLeft, kBaseSelectorTop},
         &TItemsCaption::UpsSelBase,
         TEntryIcon::eiSelector,
         [this] {
             RunSelector(EngineExports::SelectorBase);
         }},
        {"lblOpenOffer",
         "actOpenOffer",
         "MainItems",
         TEntryLabel::TKind::ekMain,
         {kEntryLeft, kOpenOfferTop},
         &TItemsCaption::OpenOffer,
         TEntryIcon::eiOffer,
         [this] {
             OpenSavedOfferDialog();
         }},
        {"lblSetup",
         "actSetup",
         "MinorItems",
         TEntryLabel::TKind::ekMinor,
         {kEntryLeft, SetupEntryTop(0)},
         &TItemsCaption::Setup,
         TEntryIcon::eiSetup,
         [this] {
             OpenSetupDialog();
         }},
        {"lblAbout",
         "actAbout",
         "MinorItems",
         TEntryLabel::TKind::ekMinor,
         {kEntryLeft, SetupEntryTop(0) + kAboutAfterSetup},
         &TItemsCaption::About,
         TEntryIcon::eiAbout,
         [this] {
             OpenAboutDialog();
         }},
        {"lblUpsSelectorAdvanced",
         "actUpsSelectorAdvanced",
         "MainItems",
         TEntryLabel::TKind::ekMain,
         {kDebugColumnLeft, kRecentTop},
         &TItemsCaption::UpsSelAdvanced,
         TEntryIcon::eiSelector,
         [this] {
             RunSelector(EngineExports::SelectorAdvanced);
         }},
        {"lblUpsSelectorModular",
         "actUpsSelectorModular",
         "MainItems",
         TEntryLabel::TKind::ekMain,
         {kDebugColumnLeft, kRecentTop + 34},
         &TItemsCaption::UpsSelModular,
         TEntryIcon::eiSelector,
         [this] {
             RunSelector(EngineExports::SelectorModular);
         }},
        {"lblUpsSelectorRuntime",
         "actUpsSelectorRuntime",
         "MainItems",
         TEntryLabel::TKind::ekMain,
         {kDebugColumnLeft, kRecentTop + 64},
         &TItemsCaption::UpsSelRuntime,
         TEntryIcon::eiSelector,
         [this] {
             RunSelector(EngineExports::SelectorRuntime);
         }},
    };
    for (const TEntry& entry : entries) {
        auto* action = new QAction(this);
        action->setObjectName(QString::fromLatin1(entry.Action));
        action->setProperty("category", QString::fromLatin1(entry.Category));
        connect(action, &QAction::triggered, this, entry.Run);
        const auto field = entry.Caption;
        auto* label = new TEntryLabel(
            entry.Kind, action, [this, field] { return itemsCaption_.*field; }, pnlWelcome_);
        label->setObjectName(QString::fromLatin1(entry.Label));
        label->SetIcon(entry.Icon);
        label->move(entry.Position);
        entries_.push_back(label);
    }
    CreateRecentEntries();
    UpdateTabOrder();
}

void TFrmMireltaMain::CreateRecentEntries() {
    for (std::size_t i = 0; i < kMaxRecentOffers; ++i) {
        auto* action = new QAction(this);
        action->setObjectName(QStringLiteral("actRecentOffer%1").arg(i + 1));
        action->setProperty("category", QStringLiteral("RecentOffers"));
        // The list may change under the entry (another window saved an offer): the file is the one the entry
        // shows at the moment it is chosen.
        connect(action, &QAction::triggered, this, [this, i] {
            if (i < recentOffers_.size()) {
                OpenOffer(recentOffers_[i]);
            }
        });
        auto* label = new TEntryLabel(
            TEntryLabel::TKind::ekRecent, action,
            [this, i] {
                return i < recentOffers_.size() ? QFileInfo(recentOffers_[i]).completeBaseName() : QString();
            },
            pnlWelcome_);
        label->setObjectName(QStringLiteral("lblRecentOffer%1").arg(i + 1));
        label->move(kRecentLeft, kRecentTop + static_cast<int>(i) * kRecentRowHeight);
        label->hide();
        recentEntries_.push_back(label);
    }
}

void TFrmMireltaMain::UpdateTabOrder() {
    // Top to bottom: the selector, "open saved offer" and its recent offers, settings, about, then the debug
    // column.
    std::vector<QWidget*> order{entries_[0], entries_[1]};
    order.insert(order.end(), recentEntries_.begin(), recentEntries_.end());
    order.insert(order.end(), entries_.begin() + 2, entries_.end());
    for (std::size_t i = 1; i < order.size(); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }
}

void TFrmMireltaMain::LayoutWindow() {
    // The advanced, modular and runtime selectors are offered only with the settings file's debug switch,
    // which the start-up reads.
    for (const char* hidden : kDebugSelectors) {
        if (auto* entry = pnlWelcome_->findChild<TEntryLabel*>(QString::fromLatin1(hidden))) {
            entry->hide();
        }
    }
    SelectSkin(QString::fromStdString(session_.Environment().ProgramFolder));
    ApplyInterfaceMetrics();

    FitToScreen(QGuiApplication::primaryScreen());
    PlaceParts();
    scrContainer_->hide();
    pnlContainer_->hide();
}

void TFrmMireltaMain::FitToScreen(const QScreen* screen) {
    // The area below the title band is 1015 x 608; the window cannot be made smaller where the screen
    // has the room.
    const QSize client(kContentWidth, kTitleBandTop + kTitleBandHeight + kContentHeight);
    const QRect area = screen ? screen->availableGeometry() : QRect();
    // The window manager's frame is known once the window is shown; before that it is taken as none.
    const QSize frameExtra = frameGeometry().size() - geometry().size();
    QRect frame(QPoint(), client + frameExtra);
    frame.moveCenter(area.isEmpty() ? frameGeometry().center() : area.center());
    frame = ClampToAvailableScreen(frame, area);
    const QSize fitted = frame.size() - frameExtra;
    setMinimumSize(client.boundedTo(fitted));
    resize(fitted);
    move(frame.topLeft());
}

void TFrmMireltaMain::PlaceParts() {
    const int width = this->width();
    const int height = this->height();
    pnlBackTitle_->setGeometry(0, kTitleBandTop, width, kTitleBandHeight);
    pnlTitle_->setGeometry(0, 0, width, kTitleHeight);
    const int contentTop = kTitleBandTop + kTitleBandHeight;
    scrContainer_->setGeometry(0, contentTop, width, height - contentTop);

    if (!imgLogo_->pixmap().isNull()) {
        imgLogo_->move((width - imgLogo_->width()) / 2, height - imgLogo_->height());
    }
    LayoutWelcome();
    pnlWelcome_->raise();
    imgLogo_->raise();
}

void TFrmMireltaMain::LayoutWelcome() {
    const int contentTop = kTitleBandTop + kTitleBandHeight;
    const int top = contentTop + kWelcomeMargin;
    const int bottom = (imgLogo_->pixmap().isNull() ? height() : imgLogo_->y()) - kWelcomeMargin;
    // As many recent offers as the room between the title band and the logo takes; the others wait for a
    // larger window.
    int shown = static_cast<int>(std::min(recentOffers_.size(), recentEntries_.size()));
    while (shown > 0 && WelcomeHeight(shown) > bottom - top) {
        --shown;
    }
    const bool debugColumn = std::any_of(entries_.begin(), entries_.end(), [](const TEntryLabel* entry) {
        return !entry->isHidden() && entry->x() >= kDebugColumnLeft;
    });
    for (int i = 0; i < static_cast<int>(recentEntries_.size()); ++i) {
        TEntryLabel* entry = recentEntries_[static_cast<std::size_t>(i)];
        entry->SetRightLimit(debugColumn ? kDebugColumnLeft - kMainIconRoom - kEntryEdgeGap : -1);
        entry->setVisible(i < shown);
    }
    const int setupTop = SetupEntryTop(shown);
    for (TEntryLabel* entry : entries_) {
        if (entry->objectName() == QLatin1String("lblSetup")) {
            entry->move(kEntryLeft, setupTop);
        } else if (entry->objectName() == QLatin1String("lblAbout")) {
            entry->move(kEntryLeft, setupTop + kAboutAfterSetup);
        }
    }
    pnlWelcome_->resize(kWelcomeSize.width(), WelcomeHeight(shown));

    // The panel keeps its designed place in proportion to the room left around it, and stays clear of the
    // title band and the logo where the window is small.
    const int panelHeight = pnlWelcome_->height();
    const int designHeight = kContentHeight - kWelcomeSize.height();
    const int freeHeight = std::max(0, height() - contentTop - panelHeight);
    int welcomeTop = contentTop + (kWelcomeDesignTop - contentTop) * freeHeight / designHeight;
    welcomeTop = std::max(top, std::min(welcomeTop, bottom - panelHeight));
    pnlWelcome_->move((width() - pnlWelcome_->width()) / 2, welcomeTop);
    pnlWelcome_->update();
}

void TFrmMireltaMain::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    PlaceParts();
}

THostLink TFrmMireltaMain::HostLink() {
    return {static_cast<QWidget*>(this), static_cast<QWidget*>(pnlContainer_), &HostDisplayCallback};
}

bool TFrmMireltaMain::RunStartUp() {
    TWaitCursor wait;
    const TStartUpFailure failure = session_.RunStartUpSequence(HostLink());
    if (failure != TStartUpFailure::sfNone) {
        FatalError(failure);
        return false;
    }
    return true;
}

void TFrmMireltaMain::ShowUpdateRecovery(TUpdateRecovery recovery) {
    switch (recovery) {
    case TUpdateRecovery::urRolledBack:
        boxes_.ShowInformation("IDS_UPDATER_04", true);
        break;
    case TUpdateRecovery::urCompleted:
        boxes_.ShowInformation("IDS_UPDATER_05", true);
        break;
    case TUpdateRecovery::urFailed:
        boxes_.ShowError("IDS_UPDATER_06", true);
        break;
    case TUpdateRecovery::urNothing:
    case TUpdateRecovery::urBusy:
        break;
    }
}

void TFrmMireltaMain::FatalError(TStartUpFailure failure) {
    boxes_.ShowFatalError(StartUpFailureText(failure));
    close();
}

void TFrmMireltaMain::SetCaptions() {
    const TLanguages& languages = session_.Languages;
    itemsCaption_.UpsSelBase = Translate(languages, "IDS_WIZ_BASE_01");
    itemsCaption_.OpenOffer = Translate(languages, "IDS_OFFER_70");
    itemsCaption_.UpsSelAdvanced = Translate(languages, "IDS_WIZ_ADVANCED_01");
    itemsCaption_.UpsSelModular = Translate(languages, "IDS_WIZ_MODULAR_01");
    itemsCaption_.UpsSelRuntime = Translate(languages, "IDS_WIZ_RUNTIME_01");
    itemsCaption_.Setup = Translate(languages, "IDS_CONTAINER_02");
    itemsCaption_.About = Translate(languages, "IDS_CONTAINER_03");
    for (TEntryLabel* entry : entries_) {
        entry->RestoreCaption();
    }
    for (TEntryLabel* entry : recentEntries_) {
        entry->RestoreCaption();
    }
}

bool TFrmMireltaMain::LoadOemData(TOemData& oem, bool infoLogo) {
    return session_.LoadOemData(oem, infoLogo);
}

int TFrmMireltaMain::FindIndexOfInstalledCatalogue(const std::string& code) const {
    return session_.FindIndexOfInstalledCatalogue(code);
}

void TFrmMireltaMain::ApplyBranding() {
    imgLogo_->hide();
    TOemData oem{};
    if (LoadOemData(oem, false)) {
        const QString product = QString::fromUtf16(oem.sProduct ? oem.sProduct : u"");
        titleWindow_ = QString::fromUtf16(oem.sName ? oem.sName : u"") + QLatin1Char(' ') + product +
                       QLatin1Char(' ') + QStringLiteral("%1.%2").arg(oem.wMajor).arg(oem.wMinor);
        SetWindowTitle();
        pnlTitle_->setText(QLatin1Char(' ') + product);
        QImage logo;
        if (oem.Logo != nullptr && oem.Logo->Data != nullptr && oem.Logo->Size > 0) {
            logo.loadFromData(oem.Logo->Data, static_cast<int>(oem.Logo->Size), "PNG");
        }
        imgLogo_->SetPicture(logo);
        PlaceParts();
        imgLogo_->show();
    }
    session_.ReleaseOemData(oem);
}

void TFrmMireltaMain::SetWindowTitle() {
    const TLauncherSetupData& setup = session_.Setup;
    const QString country = QString::fromStdString(GetCountryName(setup.CountryCode)).toUpper();
    std::string title = FormatText("%s  [%s : %s]", {titleWindow_.toStdString(),
                                                     session_.Languages.GetTranslation("IDS_CONTAINER_25"),
                                                     country.toStdString()});
    if (setup.DebugMode) {
        title += "  [DEBUG MODE]";
    }
    setWindowTitle(QString::fromStdString(title));
}

void TFrmMireltaMain::ShowViews(bool showWelcome, bool showContainer) {
    scrContainer_->setVisible(showContainer);
    pnlContainer_->setVisible(showContainer);
    pnlWelcome_->setVisible(showWelcome);
    imgLogo_->setVisible(showWelcome);
    if (showWelcome) {
        // The engine may have saved an offer while its dialogs were up.
        RefreshRecentOffers();
        imgLogo_->repaint();
        // Back from a form, the keyboard starts again at the first entry, where Enter opens it.
        TEntryLabel* first = nullptr;
        for (TEntryLabel* entry : pnlWelcome_->findChildren<TEntryLabel*>(Qt::FindDirectChildrenOnly)) {
            if (!entry->isHidden() && entry->isEnabled() &&
                (!first || entry->y() < first->y() ||
                 (entry->y() == first->y() && entry->x() < first->x()))) {
                first = entry;
            }
        }
        if (first) {
            first->setFocus(Qt::OtherFocusReason);
        }
    }
}

void TFrmMireltaMain::RunSelector(const char* exportName) {
    if (session_.IsEngineReady()) {
        session_.Engine.CallSelector(exportName);
    }
}

void TFrmMireltaMain::OpenSetupDialog() {
    bool accepted = false;
    try {
        TFrmSetup dialog(session_, this, &boxes_.Presenter());
        accepted = dialog.exec() == QDialog::Accepted;
    } catch (const std::exception&) {
        boxes_.ShowError("IDS_MESSAGES_11", true, FatalErrorCaption);
        accepted = false;
    }
    if (accepted) {
        ApplySetup();
    }
}

void TFrmMireltaMain::ApplySetup() {
    TWaitCursor wait;
    WriteSetupFile(session_.Setup);
    session_.ReadPathsAndSettings();
    SetCaptions();
    if (const TStartUpFailure failure = session_.RestartEngine(HostLink());
        failure != TStartUpFailure::sfNone) {
        FatalError(TStartUpFailure::sfEngineInit);
        return;
    }
    SetWindowTitle();
}

void TFrmMireltaMain::OpenAboutDialog() {
    try {
        TFrmAbout dialog(session_, this);
        dialog.exec();
    } catch (const std::exception&) {
        boxes_.ShowError("IDS_MESSAGES_11", true, FatalErrorCaption);
    }
}

void TFrmMireltaMain::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (idleHandlerInstalled_) {
        QTimer::singleShot(0, this, &TFrmMireltaMain::MyIdleHandler);
    }
}

void TFrmMireltaMain::MyIdleHandler() {
    if (!idleHandlerInstalled_) {
        return;
    }
    idleHandlerInstalled_ = false;
    if (session_.Setup.AutoCheckUpdates && updateCheck_) {
        TWaitCursor wait;
        updateCheck_();
    }
    startUpDone_ = true;
    // After whatever the check queued: when it closes the window for an installation, no offer opens.
    QMetaObject::invokeMethod(this, &TFrmMireltaMain::OpenPendingOffer, Qt::QueuedConnection);
}

void TFrmMireltaMain::RefreshRecentOffers() {
    recentOffers_.clear();
    for (const std::string& file : ReadRecentOffers(session_.Setup.SetupFile)) {
        recentOffers_.push_back(QString::fromStdString(file));
    }
    for (std::size_t i = 0; i < recentEntries_.size(); ++i) {
        TEntryLabel* entry = recentEntries_[i];
        const bool listed = i < recentOffers_.size();
        const QFileInfo file(listed ? recentOffers_[i] : QString());
        SetSkinSection(entry, listed && !file.isFile() ? QStringLiteral("LAUNCHER_RECENT_MISSING")
                                                       : QStringLiteral("LAUNCHER_RECENT_ITEM"));
        entry->RestoreCaption();
        entry->SetDetail(listed ? QDir::toNativeSeparators(file.absolutePath()) : QString());
    }
    LayoutWelcome();
}

void TFrmMireltaMain::OpenSavedOfferDialog() {
    const TLanguages& languages = session_.Languages;
    // Where the last offer is; the documents folder before there is one.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!recentOffers_.empty() && QFileInfo(QFileInfo(recentOffers_.front()).absolutePath()).isDir()) {
        folder = QFileInfo(recentOffers_.front()).absolutePath();
    }
    const QString caption = Translate(languages, "IDS_OFFER_70");
    const QString filter = Translate(languages, "IDS_OFFER_71");
    const QString file = chooseOfferFile_ ? chooseOfferFile_(this, caption, folder, filter)
                                          : QFileDialog::getOpenFileName(this, caption, folder, filter);
    if (!file.isEmpty()) {
        OpenOffer(file);
    }
}

void TFrmMireltaMain::OpenOffer(const QString& file) {
    const QString full = QFileInfo(file).absoluteFilePath();
    const std::string name = full.toStdString();
    const std::string shown = QDir::toNativeSeparators(full).toStdString();
    if (!QFileInfo(full).isFile()) {
        const bool listed =
            std::find(recentOffers_.begin(), recentOffers_.end(), full) != recentOffers_.end();
        if (listed) {
            RemoveRecentOffer(session_.Setup.SetupFile, name);
            RefreshRecentOffers();
        }
        const std::string text = session_.Languages.GetTranslation(listed ? "IDS_OFFER_72" : "IDS_OFFER_74");
        boxes_.ShowError(FormatText(text, {shown}), false);
        return;
    }
    const std::optional<std::int32_t> answer = session_.Engine.OpenSavedOffer(name);
    if (answer == KVX_OK) {
        AddRecentOffer(session_.Setup.SetupFile, name);
        RefreshRecentOffers();
    } else if (answer != KVX_OFFER_NOT_OPENED) {
        // Not opened, and the engine said nothing about it.
        boxes_.ShowError(FormatText(session_.Languages.GetTranslation("IDS_OFFER_73"), {shown}), false);
    }
}

void TFrmMireltaMain::OpenOfferWhenReady(const QString& file) {
    // Only the latest: an offer opened after another would take its place at once anyway.
    pendingOffer_ = file;
    if (isVisible()) {
        if (isMinimized()) {
            showNormal();
        }
        raise();
        activateWindow();
    }
    QMetaObject::invokeMethod(this, &TFrmMireltaMain::OpenPendingOffer, Qt::QueuedConnection);
}

void TFrmMireltaMain::OpenPendingOffer() {
    // Until the update check is over (it may wait for the server in an event loop of its own) the offer
    // waits; the idle handler comes back here.
    if (pendingOffer_.isEmpty() || !startUpDone_ || !isVisible()) {
        return;
    }
    // A modal dialog (a question of the engine, the settings) has the user's attention: the offer waits
    // until it is answered rather than changing what lies under it.
    if (QApplication::activeModalWidget() != nullptr) {
        QTimer::singleShot(250, this, &TFrmMireltaMain::OpenPendingOffer);
        return;
    }
    const QString file = std::exchange(pendingOffer_, QString());
    OpenOffer(file);
}

} // namespace kvx
