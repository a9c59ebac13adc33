#pragma once
// The about dialog TFrmAbout: branding, the versions and folders of the installed modules and data
// files, the licence text, the operating system and its memory.

#include "base/FormatSettings.h"

#include <QDialog>
#include <QString>

#include <string>

class QLabel;
class QTabWidget;
class QTextBrowser;
class QTreeWidget;
class QWidget;

namespace kvx {

class TCommandPanelEx;
class TLauncherSession;

// The address as the dialog shows it: without its scheme and cut after the first "/" of the rest, in
// lower case ("http://www.example.com/a/b" gives "www.example.com/").
QString ShortHomePage(const QString& address);

// A version text whose first eight characters are a year, month and day, in the user's short date format;
// empty when they are not a calendar date.
std::string CatalogueDateText(const std::string& version, const TFormatSettings& settings);

// The licence text of a language (rich text), or of English when the language has none.
QString LicenceText(const std::string& languageId);
// The languages a licence text ships for, in upper case.
QStringList LicenceLanguages();

class TFrmAbout : public QDialog {
    Q_OBJECT

public:
    TFrmAbout(TLauncherSession& session, QWidget* parent = nullptr);

private:
    QWidget* AddPage(const char* name, const QString& caption);
    void SetCaptions();
    void ShowSystem();
    void ShowBranding();
    void FillModules();
    void ArrangeLayout();

    TLauncherSession& session_;
    TFormatSettings formatSettings_;
    QTabWidget* pageControl_;
    QWidget* pnlAboutBack_;
    QLabel* imgLogo_;
    QLabel* lblProductName_;
    QLabel* lblProductVersion_;
    QLabel* lblHomePage_;
    QLabel* lblCopyright_;
    QTextBrowser* richNotes_;
    QTreeWidget* lvModules_;
    QTextBrowser* richLicence_;
    TCommandPanelEx* pnlCommands_;
    QLabel* lblOsInfo_;
    QLabel* lblOsMemory_;
};

} // namespace kvx
