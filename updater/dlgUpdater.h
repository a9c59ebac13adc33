#pragma once
// The updater's only window: it shows that the update is running, runs it once at the first idle
// moment after it appeared, shows the outcome, and starts the launcher again when the window is closed
// after a successful update.

#include "UpdateRun.h"
#include "UpdaterCommandLine.h"

#include "base/GlobalSetupData.h"
#include "lang/Languages.h"

#include <QPixmap>
#include <QStringList>
#include <QWidget>

#include <array>

class QFrame;
class QLabel;
class QPushButton;

namespace kvx {

inline constexpr char UpdaterTitle[] = "Updater";

// The status pictures, by index.
enum TUpdaterStatusPicture : int { spNone = -1, spInProgress = 0, spSuccess = 1, spFailure = 2 };

class TFrmUpdater : public QWidget {
    Q_OBJECT

public:
    explicit TFrmUpdater(TUpdaterEnvironment environment, QWidget* parent = nullptr);

    // Reads the command line and checks whether the updater may go on.
    bool ReadInputParameters(const QStringList& arguments);

    const TLauncherSetupData& SetupData() const { return setupData_; }
    const TPaths& Paths() const { return paths_; }
    bool UpdateOk() const { return fUpdateOk; }
    // What the update found of an interrupted earlier one.
    TUpdateRecovery Recovery() const { return recovery_; }
    TUpdaterStatusPicture StatusPicture() const { return statusPicture_; }

    static QPixmap DrawStatusPicture(TUpdaterStatusPicture picture);

    // A request to close from outside the window (the system ending the program): handled like the
    // close box, but never dropped: before the outcome is shown it waits for OK to be enabled.
    void RequestClose();

signals:
    // The outcome is on screen; OK follows after the button delay.
    void UpdateShown(bool ok);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormIdleHandler();
    void btnOkClick();
    bool RunUpdate();
    void SetStatus(TUpdaterStatusPicture picture, const QString& text, bool bold);
    QString Translation(const char* id) const;

    TUpdaterEnvironment environment_;
    TLauncherSetupData setupData_;
    TLanguages languages_{setupData_.LanguageId};
    TPaths paths_;
    bool fUpdateOk = false;
    TUpdateRecovery recovery_ = TUpdateRecovery::urNothing;
    bool idleHandlerPending_ = true;
    bool launcherStarted_ = false;
    bool closeRequested_ = false;
    TUpdaterStatusPicture statusPicture_ = spNone;
    std::array<QPixmap, 3> statusPictures_;

    QFrame* pnlStatus;
    QLabel* imgStatus;
    QLabel* lblStatus;
    QPushButton* btnOk;
};

} // namespace kvx
