#include "dlgMain.h"

#include "Countries.h"
#include "LauncherSettings.h"
#include "WaitCursor.h"
#include "dlgAbout.h"
#include "dlgSetup.h"

#include "base/Format.h"
#include "ipc/WindowClass.h"
#include "skin/EngineForm.h"
#include "skin/InterfaceMetrics.h"
#include "skin/KitFont.h"
#include "skin/Skin.h"

#include <QAction>
#include <QEnterEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMoveEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>

#include <exception>

namespace kvx {
namespace {

// Sizes of the window's parts, in logical pixels.
constexpr int kTitleBandTop = 3;
constexpr int kTitleBandHeight = 56;
constexpr int kTitleHeight = 54;
constexpr int kTitlePixelSize = 27;
constexpr int kContentWidth = 1015;
constexpr int kContentHeight = 608;
constexpr QSize kWelcomeSize{521, 213};
// Where the welcome panel sits in a window of the designed size; it keeps that place in proportion.
constexpr int kWelcomeDesignTop = 200;

constexpr int kMainPointSize = 16;
constexpr int kMainHoverPointSize = 18;
constexpr int kMinorPointSize = 12;
constexpr int kMinorHoverPointSize = 14;
// The least an entry keeps clear of the welcome panel's right edge.
constexpr int kEntryEdgeGap = 8;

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

// A line picture of 24 x 24 in `box`, in the entry's text colour: a magnifier for the selector, sliders
// for the settings, an "i" for the about dialog.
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
    SetSkinSection(this, kind == TKind::ekMain ? QStringLiteral("LAUNCHER_MAIN_ITEM")
                                               : QStringLiteral("LAUNCHER_MINOR_ITEM"));
    RestoreCaption();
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
    const int room = panel != nullptr ? panel->width() - x() - kEntryEdgeGap : width();
    if (width() > room && room > 0) {
        const int frame = width() - fontMetrics().horizontalAdvance(caption);
        setText(fontMetrics().elidedText(caption, Qt::ElideRight, room - frame));
        resize(room, height());
        // As the language file writes it, also while the entry shows in capitals.
        setToolTip(caption_ ? caption_() : caption);
    } else {
        setToolTip(QString());
    }
}

void TEntryLabel::RestoreCaption() {
    highlighted_ = false;
    SetLook(kind_ == TKind::ekMain ? kMainPointSize : kMinorPointSize, false);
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
        for (const char* entry : {"lblUpsSelectorAdvanced", "lblUpsSelectorModular", "lblUpsSelectorRuntime"})
            pnlWelcome_->findChild<TEntryLabel*>(QString::fromLatin1(entry))->show();
    }
    idleHandlerInstalled_ = true;

    windowClass_ = new TWindowClassServer(this);
    connect(windowClass_, &TWindowClassServer::QuitRequested, this, &QWidget::close);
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
         {100, 50},
         &TItemsCaption::UpsSelBase,
         TEntryIcon::eiSelector,
         [this] {
             RunSelector(EngineExports::SelectorBase);
         }},
        {"lblSetup",
         "actSetup",
         "MinorItems",
         TEntryLabel::TKind::ekMinor,
         {100, 104},
         &TItemsCaption::Setup,
         TEntryIcon::eiSetup,
         [this] {
             OpenSetupDialog();
         }},
        {"lblAbout",
         "actAbout",
         "MinorItems",
         TEntryLabel::TKind::ekMinor,
         {100, 150},
         &TItemsCaption::About,
         TEntryIcon::eiAbout,
         [this] {
             OpenAboutDialog();
         }},
        {"lblUpsSelectorAdvanced",
         "actUpsSelectorAdvanced",
         "MainItems",
         TEntryLabel::TKind::ekMain,
         {288, 108},
         &TItemsCaption::UpsSelAdvanced,
         TEntryIcon::eiSelector,
         [this] {
             RunSelector(EngineExports::SelectorAdvanced);
         }},
        {"lblUpsSelectorModular",
         "actUpsSelectorModular",
         "MainItems",
         TEntryLabel::TKind::ekMain,
         {288, 142},
         &TItemsCaption::UpsSelModular,
         TEntryIcon::eiSelector,
         [this] {
             RunSelector(EngineExports::SelectorModular);
         }},
        {"lblUpsSelectorRuntime",
         "actUpsSelectorRuntime",
         "MainItems",
         TEntryLabel::TKind::ekMain,
         {288, 172},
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
    // Tab order follows the entries top to bottom.
    for (std::size_t i = 1; i < entries_.size(); ++i) {
        setTabOrder(entries_[i - 1], entries_[i]);
    }
}

void TFrmMireltaMain::LayoutWindow() {
    // The advanced, modular and runtime selectors are offered only with the settings file's debug switch,
    // which the start-up reads.
    for (const char* hidden : {"lblUpsSelectorAdvanced", "lblUpsSelectorModular", "lblUpsSelectorRuntime"}) {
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

    const int designHeight = kContentHeight - kWelcomeSize.height();
    const int freeHeight = std::max(0, scrContainer_->height() - kWelcomeSize.height());
    const int welcomeTop = contentTop + (kWelcomeDesignTop - contentTop) * freeHeight / designHeight;
    pnlWelcome_->move((width - pnlWelcome_->width()) / 2, welcomeTop);

    if (!imgLogo_->pixmap().isNull()) {
        imgLogo_->move((width - imgLogo_->width()) / 2, height - imgLogo_->height());
    }
    pnlWelcome_->raise();
    imgLogo_->raise();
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
    itemsCaption_.UpsSelAdvanced = Translate(languages, "IDS_WIZ_ADVANCED_01");
    itemsCaption_.UpsSelModular = Translate(languages, "IDS_WIZ_MODULAR_01");
    itemsCaption_.UpsSelRuntime = Translate(languages, "IDS_WIZ_RUNTIME_01");
    itemsCaption_.Setup = Translate(languages, "IDS_CONTAINER_02");
    itemsCaption_.About = Translate(languages, "IDS_CONTAINER_03");
    for (TEntryLabel* entry : entries_) {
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
}

} // namespace kvx
