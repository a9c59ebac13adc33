/*
 * Builds the updater's fixed-size window and drives one update through it. showEvent loads the
 * language file and queues FormIdleHandler. That handler runs RunUpdate, which calls
 * InstallUpdate, then shows the outcome together with any recovery message and enables OK after
 * the environment's button delay. Until OK is enabled, closeEvent refuses to close. Once OK is
 * enabled, a close after a successful update starts the launcher, at most once.
 * idleHandlerPending_, closeRequested_ and launcherStarted_ are the flags shared between these
 * steps.
 */
#include "dlgUpdater.h"

#include "skin/KitFont.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace kvx {
namespace {

constexpr int kFormWidth = 374;
constexpr int kFormHeight = 142;
constexpr int kPictureSize = 16;

} // namespace

// Fills a 16x16 transparent pixmap with a coloured circle and a white mark. The picture value
// indexes kFill directly, so after the spNone check only 0 to 2 are valid.
QPixmap TFrmUpdater::DrawStatusPicture(TUpdaterStatusPicture picture) {
    QPixmap pixmap(kPictureSize, kPictureSize);
    pixmap.fill(Qt::transparent);
    if (picture == spNone) {
        return pixmap;
    }
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    static const QColor kFill[] = {QColor(0x2f, 0x6f, 0xc0), QColor(0x2e, 0x9a, 0x3c),
                                   QColor(0xc8, 0x2a, 0x2a)};
    painter.setPen(Qt::NoPen);
    painter.setBrush(kFill[picture]);
    painter.drawEllipse(QRectF(0.5, 0.5, 15, 15));
    QPen mark(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(mark);
    painter.setBrush(Qt::NoBrush);
    switch (picture) {
    case spInProgress: // clock hands
        painter.drawLine(QPointF(8, 8), QPointF(8, 4));
        painter.drawLine(QPointF(8, 8), QPointF(11, 10));
        break;
    case spSuccess: { // tick
        QPainterPath tick;
        tick.moveTo(4.5, 8.5);
        tick.lineTo(7, 11);
        tick.lineTo(11.5, 5);
        painter.drawPath(tick);
        break;
    }
    case spFailure: // cross
        painter.drawLine(QPointF(5, 5), QPointF(11, 11));
        painter.drawLine(QPointF(11, 5), QPointF(5, 11));
        break;
    case spNone:
        break;
    }
    return pixmap;
}

TFrmUpdater::TFrmUpdater(TUpdaterEnvironment environment, QWidget* parent)
    : QWidget(parent), environment_(std::move(environment)) {
    setObjectName(QStringLiteral("TFrmUpdater"));
    setWindowTitle(QString::fromLatin1(UpdaterTitle));
    setFixedSize(kFormWidth, kFormHeight);
    // The same face and size as the launcher's dialogs.
    setFont(KitFont(8, false));

    // Only the three drawable pictures get a slot; spNone (-1) has none, and SetStatus clears the
    // label instead of looking it up.
    for (int picture = spInProgress; picture <= spFailure; ++picture) {
        statusPictures_[picture] = DrawStatusPicture(static_cast<TUpdaterStatusPicture>(picture));
    }

    pnlStatus = new QFrame(this);
    pnlStatus->setObjectName(QStringLiteral("pnlStatus"));
    pnlStatus->setFrameStyle(QFrame::Panel | QFrame::Raised);
    pnlStatus->setGeometry(8, 8, kFormWidth - 16, 80);

    imgStatus = new QLabel(pnlStatus);
    imgStatus->setObjectName(QStringLiteral("imgStatus"));
    imgStatus->setGeometry(12, 32, kPictureSize, kPictureSize);

    lblStatus = new QLabel(pnlStatus);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setWordWrap(true);
    lblStatus->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lblStatus->setGeometry(40, 17, 301, 46);

    btnOk = new QPushButton(this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setGeometry((kFormWidth - 90) / 2, 100, 90, 28);
    btnOk->setEnabled(false);
    btnOk->setDefault(true);
    connect(btnOk, &QPushButton::clicked, this, &TFrmUpdater::btnOkClick);

    // Centres the window on the primary screen's available area; without a primary screen it stays
    // where Qt placed it.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
}

bool TFrmUpdater::ReadInputParameters(const QStringList& arguments) {
    return ReadUpdaterParameters(arguments, setupData_, paths_);
}

QString TFrmUpdater::Translation(const char* id) const {
    return QString::fromStdString(languages_.GetTranslation(id));
}

// statusPicture_ is kept so StatusPicture() can report what is shown; bold applies to the whole
// label text.
void TFrmUpdater::SetStatus(TUpdaterStatusPicture picture, const QString& text, bool bold) {
    statusPicture_ = picture;
    if (picture == spNone) {
        imgStatus->clear();
    } else {
        imgStatus->setPixmap(statusPictures_[picture]);
    }
    QFont font = lblStatus->font();
    font.setBold(bold);
    lblStatus->setFont(font);
    lblStatus->setText(text);
}

void TFrmUpdater::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!idleHandlerPending_) {
        return;
    }
    // An unreadable language file leaves the texts empty; the update runs all the same.
    languages_.LoadLanguageFile(setupData_.LanguageFile);
    // The OK caption comes from the language file just loaded, so it has to follow the load.
    btnOk->setText(Translation("IDS_COMMON_20"));
    // The work starts once the window is on screen.
    QTimer::singleShot(0, this, &TFrmUpdater::FormIdleHandler);
}

void TFrmUpdater::FormIdleHandler() {
    if (!idleHandlerPending_) {
        return;
    }
    // Cleared before the work starts, so a second queued call, for example from a repeated show,
    // returns at once.
    idleHandlerPending_ = false;
    // The wait cursor stays on through the button delay and is restored only in the delayed lambda
    // below.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    fUpdateOk = RunUpdate();
    // What was put right of an interrupted earlier update is said before this update's outcome.
    QString recovered;
    switch (recovery_) {
    case TUpdateRecovery::urRolledBack:
        recovered = Translation("IDS_UPDATER_04");
        break;
    case TUpdateRecovery::urCompleted:
        recovered = Translation("IDS_UPDATER_05");
        break;
    case TUpdateRecovery::urFailed:
        recovered = Translation("IDS_UPDATER_06");
        break;
    case TUpdateRecovery::urNothing:
    case TUpdateRecovery::urBusy:
        break;
    }
    // With a completed recovery the label reads the IDS_UPDATER_05 text, a line break, then the
    // IDS_UPDATER_02 text; urNothing and urBusy add no line.
    const auto withRecovery = [&recovered](const QString& outcome) {
        return recovered.isEmpty() ? outcome : recovered + QLatin1Char('\n') + outcome;
    };
    if (fUpdateOk) {
        SetStatus(spSuccess, withRecovery(Translation("IDS_UPDATER_02")), false);
    } else {
        // Only a failure beeps, and its text is shown in bold.
        environment_.Beep();
        SetStatus(spFailure, withRecovery(Translation("IDS_UPDATER_03")), true);
    }
    emit UpdateShown(fUpdateOk);
    // After ButtonDelay (2000 ms by default) OK becomes usable, and a close request that arrived
    // in the meantime is carried out now.
    QTimer::singleShot(environment_.ButtonDelay, this, [this] {
        btnOk->setEnabled(true);
        activateWindow();
        btnOk->setFocus();
        QGuiApplication::restoreOverrideCursor();
        if (closeRequested_) {
            close();
        }
    });
}

bool TFrmUpdater::RunUpdate() {
    SetStatus(spInProgress, Translation("IDS_UPDATER_01"), false);
    // Lets the in-progress status paint before the blocking InstallUpdate call. User input is
    // excluded, so no click reaches the window mid-work.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const bool ok = InstallUpdate(paths_, environment_, &recovery_);
    // The outcome's picture replaces the work's.
    SetStatus(spNone, lblStatus->text(), false);
    return ok;
}

void TFrmUpdater::btnOkClick() {
    close();
}

// While OK is still disabled, only the flag is set; the delayed lambda in FormIdleHandler sees it
// and closes the window.
void TFrmUpdater::RequestClose() {
    closeRequested_ = true;
    if (btnOk->isEnabled()) {
        close();
    }
}

void TFrmUpdater::closeEvent(QCloseEvent* event) {
    // Until OK is enabled the work is running or its outcome is still being shown: the window stays.
    if (!btnOk->isEnabled()) {
        event->ignore();
        return;
    }
    // launcherStarted_ makes sure the launcher is started at most once, even if closeEvent is
    // accepted again.
    if (fUpdateOk && !launcherStarted_) {
        launcherStarted_ = true;
        environment_.StartLauncher(environment_.LauncherFile);
    }
    event->accept();
}

} // namespace kvx
