#pragma once
// The launcher's one window, TFrmMireltaMain: a title band, and below it either the welcome panel with
// its entries or the engine's dialogs in the content panel. Creating it runs the launcher's start-up;
// when that fails the failure has been shown and the window is never shown.

#include "LauncherSession.h"
#include "MessageBoxes.h"
#include "PictureLabel.h"

#include <QLabel>
#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QFrame;
class QScreen;
class QScrollArea;

namespace kvx {

class TWindowClassServer;

// The entries' captions as the language file gives them; hovering changes the shown text, leaving
// restores it from here.
struct TItemsCaption {
    QString UpsSelBase;
    QString OpenOffer;
    QString UpsSelAdvanced;
    QString UpsSelModular;
    QString UpsSelRuntime;
    QString Setup;
    QString About;
};

// The picture the welcome panel draws beside an entry.
enum class TEntryIcon { eiNone, eiSelector, eiOffer, eiSetup, eiAbout };

// An entry of the welcome panel: a label that runs its action when clicked (or, with the focus, on
// Enter or Space), and grows, turns bold and upper case while the mouse is over it. A recent offer only
// turns bold: its caption is a file's name, which capitals would misspell.
class TEntryLabel : public QLabel {
    Q_OBJECT

public:
    enum class TKind { ekMain, ekMinor, ekRecent };
    TEntryLabel(TKind kind, QAction* action, std::function<QString()> caption, QWidget* parent);

    void RestoreCaption();
    bool IsHighlighted() const { return highlighted_; }
    TEntryIcon Icon() const { return icon_; }
    void SetIcon(TEntryIcon icon) { icon_ = icon; }
    // What the tool tip always shows (a recent offer's folder); a shortened caption shows above it.
    void SetDetail(const QString& detail);
    // The right edge the entry keeps clear of, in the panel's coordinates; -1 for the panel's own edge.
    void SetRightLimit(int right);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void SetLook(int pointSize, bool bold);
    void ShowCaption(const QString& caption);

    TKind kind_;
    QAction* action_;
    std::function<QString()> caption_;
    bool highlighted_ = false;
    QString shownCaption_; // whole, before any shortening to the room there is
    QString detail_;
    int rightLimit_ = -1;
    TEntryIcon icon_ = TEntryIcon::eiNone;
};

// Chooses an offer file to open: the dialog's caption, the folder it starts in and its file filter; the
// chosen file's full name, or an empty text when the user cancelled.
using TOfferFileChooser = std::function<QString(QWidget* parent, const QString& caption,
                                                const QString& folder, const QString& filter)>;

class TFrmMireltaMain : public QWidget {
    Q_OBJECT

public:
    // `presenter` shows the message boxes and must outlive the window.
    TFrmMireltaMain(TLauncherEnvironment environment, TMessagePresenter& presenter,
                    QWidget* parent = nullptr);
    ~TFrmMireltaMain() override;

    bool IsEngineReady() const { return session_.IsEngineReady(); }
    // The engine's branding; release `oem` with Session().ReleaseOemData whatever the answer.
    bool LoadOemData(TOemData& oem, bool infoLogo);
    int FindIndexOfInstalledCatalogue(const std::string& code) const;

    TLauncherSession& Session() { return session_; }
    const TLauncherSession& Session() const { return session_; }
    const TItemsCaption& ItemsCaption() const { return itemsCaption_; }
    const QString& TitleWindow() const { return titleWindow_; }
    // The local socket by which other programs find this window and ask it to quit.
    QString WindowClassSocket() const;

    // The welcome entries' captions from the language file.
    void SetCaptions();
    // "<branding>  [<catalogue> : <COUNTRY>]", and "  [DEBUG MODE]" in debug mode.
    void SetWindowTitle();
    // What the engine asks through its display callback.
    void ShowViews(bool showWelcome, bool showContainer);
    // The designed size centred on `screen`, shrunk and moved where the screen's free area is smaller, so
    // that the title band and the logo show; the minimum size gives way only there.
    void FitToScreen(const QScreen* screen);

    // The entries' actions.
    void OpenSavedOfferDialog();
    // Opens the offer `file` (a full name) in the engine: a missing file is reported (and taken off the
    // recent list), an offer the engine shows goes first in the list.
    void OpenOffer(const QString& file);
    // Opens `file` as soon as the window is on screen, its start-up done (the update check included) and no
    // modal dialog is up; brings the window to the front. For a file named at start and one handed over by
    // another start of the launcher.
    void OpenOfferWhenReady(const QString& file);
    // The recent offers as the settings file lists them now, each entry greyed when its file is gone.
    void RefreshRecentOffers();
    const std::vector<QString>& RecentOffers() const { return recentOffers_; }
    // Replaces the file dialog (tests choose without one).
    void SetOfferFileChooser(TOfferFileChooser chooser) { chooseOfferFile_ = std::move(chooser); }
    void OpenSetupDialog();
    void OpenAboutDialog();
    // After the setup dialog was confirmed: the settings are written and read back, and captions, engine
    // and title follow them.
    void ApplySetup();

    // What the first idle moment runs when automatic update checks are on.
    void SetUpdateCheck(std::function<void()> check) { updateCheck_ = std::move(check); }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void CreateParts();
    void LayoutWindow();
    void PlaceParts();
    bool RunStartUp();
    void ApplyBranding();
    void FatalError(TStartUpFailure failure);
    // Tells the user what the start-up found of an interrupted update and put right.
    void ShowUpdateRecovery(TUpdateRecovery recovery);
    void MyIdleHandler();
    THostLink HostLink();
    void RunSelector(const char* exportName);
    void CreateRecentEntries();
    void LayoutWelcome();
    void UpdateTabOrder();
    void OpenPendingOffer();

    TLauncherSession session_;
    TMessageBoxes boxes_;
    TItemsCaption itemsCaption_;
    QString titleWindow_;
    std::function<void()> updateCheck_;
    bool idleHandlerInstalled_ = false;
    bool startUpDone_ = false; // the idle moment's update check has returned

    QFrame* pnlBackTitle_ = nullptr;
    QLabel* pnlTitle_ = nullptr;
    // The container scrolls where the screen is too small for a form (a large scale factor).
    QScrollArea* scrContainer_ = nullptr;
    QFrame* pnlContainer_ = nullptr;
    QFrame* pnlWelcome_ = nullptr;
    TPictureLabel* imgLogo_ = nullptr;
    std::vector<TEntryLabel*> entries_;
    // One entry for each place of the recent list, shown as far as the list and the room go.
    std::vector<TEntryLabel*> recentEntries_;
    std::vector<QString> recentOffers_;
    TOfferFileChooser chooseOfferFile_;
    QString pendingOffer_;
    TWindowClassServer* windowClass_ = nullptr;
};

// The dialogs' captions and the window's parts take their texts from here; a text that is not in the
// language file stays empty.
QString Translate(const TLanguages& languages, const char* id);

} // namespace kvx
