#include "dlgAbout.h"

#include "LauncherSession.h"
#include "SystemInfo.h"
#include "dlgMain.h"

#include "base/DateTexts.h"
#include "base/Format.h"
#include "platform/Folders.h"
#include "platform/LocaleSettings.h"
#include "platform/VersionStamp.h"
#include "skin/KitFont.h"
#include "skin/MireltaComponents.h"
#include "skin/PanelLayout.h"
#include "skin/Skin.h"
#include "skin/SkinnedGrid.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <filesystem>

namespace kvx {
namespace {

// The dialog has a fixed size. The logo box is 296×86 logical pixels, which ShowBranding fits the
// logo into.
constexpr QSize kDialogSize{519, 308};
constexpr QSize kLogoSize{296, 86};
constexpr int kMargin = 8;
constexpr int kProductNamePixelSize = 24;
// Widths of the name, version and folder columns, applied in that order.
constexpr int kModuleColumnWidths[] = {95, 90, 308};
// A Qt resource folder whose licence files are named "Licence_<code>.<ext>".
constexpr char kLicenceFolder[] = ":/licences/";
constexpr char kLicencePrefix[] = "Licence_";
constexpr char kFallbackLicence[] = "ENG";

bool FileExists(const std::string& file) {
    std::error_code ec;
    // u8path reads the text as UTF-8. The error_code overload turns a failure into false instead
    // of an exception, and a folder is false too.
    return std::filesystem::is_regular_file(std::filesystem::u8path(file), ec);
}

QString FileVersionText(const std::string& file) {
    TFileVersion version;
    ReadVersionStamp(file, version);
    return QString::fromStdString(VersionText(version));
}

// The licence resources by upper-case language code.
QMap<QString, QString> LicenceResources() {
    QMap<QString, QString> resources;
    const QDir folder(QString::fromLatin1(kLicenceFolder));
    for (const QString& name : folder.entryList(QDir::Files)) {
        // "Licence_deu.html" gives base "Licence_deu" and key "DEU". The prefix match ignores
        // case.
        const QString base = QFileInfo(name).completeBaseName();
        if (base.startsWith(QLatin1String(kLicencePrefix), Qt::CaseInsensitive)) {
            // A later file with the same key replaces an earlier one in the map.
            resources.insert(base.mid(int(sizeof kLicencePrefix) - 1).toUpper(), folder.filePath(name));
        }
    }
    return resources;
}

QString ReadResource(const QString& path) {
    QFile file(path);
    // A resource that cannot be opened gives empty text.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

QString ShortHomePage(const QString& address) {
    // Upper-cased so the scheme matches in any case; the result is lowered again at the end.
    QString rest = address.toUpper();
    // Secure addresses are cut like plain ones; taking "https:/" for the host would be no help.
    for (const QLatin1String scheme : {QLatin1String("HTTP://"), QLatin1String("HTTPS://")}) {
        const int at = int(rest.indexOf(scheme));
        if (at >= 0) {
            rest = rest.mid(at + scheme.size());
            break;
        }
    }
    const int slash = int(rest.indexOf(QLatin1Char('/')));
    if (slash >= 0) {
        rest.truncate(slash + 1);
    }
    return rest.toLower();
}

std::string CatalogueDateText(const std::string& version, const TFormatSettings& settings) {
    // Only the first eight characters, a YYYYMMDD text, are formatted. A shorter version gives
    // empty text, which FillModules shows as missing.
    return version.size() < 8 ? std::string() : FormatDateText(version.substr(0, 8), settings);
}

QString LicenceText(const std::string& languageId) {
    const QMap<QString, QString> resources = LicenceResources();
    QString path = resources.value(QString::fromStdString(languageId).toUpper());
    if (path.isEmpty()) {
        // When the session language has no licence, the "ENG" one is used; when that is missing as
        // well, the licence page stays empty.
        path = resources.value(QString::fromLatin1(kFallbackLicence));
    }
    return path.isEmpty() ? QString() : ReadResource(path);
}

QStringList LicenceLanguages() {
    // A QMap returns its keys sorted, so the codes come in ascending order.
    return LicenceResources().keys();
}

TFrmAbout::TFrmAbout(TLauncherSession& session, QWidget* parent)
    : QDialog(parent), session_(session), formatSettings_(FormatSettingsFromSystemLocale()) {
    setObjectName(QStringLiteral("TFrmAbout"));
    setFont(KitFont(8, false));
    setFixedSize(kDialogSize);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    pageControl_ = new QTabWidget(this);
    pageControl_->setObjectName(QStringLiteral("PageControl"));
    auto* pages = new QVBoxLayout;
    // No bottom margin, so the command panel sits directly under the tabs.
    pages->setContentsMargins(kMargin, kMargin, kMargin, 0);
    pages->addWidget(pageControl_);
    layout->addLayout(pages, 1);

    // Tabs are added in the order about 0, notes 1, modules 2, licence 3. The captions stay empty
    // until SetCaptions fills them by these indexes.
    QWidget* about = AddPage("tabAbout", {});
    pnlAboutBack_ = new QFrame(about);
    pnlAboutBack_->setObjectName(QStringLiteral("pnlAboutBack"));
    SetSkinSection(pnlAboutBack_, QStringLiteral("ABOUT_BACK"));
    pnlAboutBack_->setAutoFillBackground(true);
    QPalette white = pnlAboutBack_->palette();
    white.setColor(QPalette::Window, Qt::white);
    pnlAboutBack_->setPalette(white);
    about->layout()->addWidget(pnlAboutBack_);
    auto* back = new QVBoxLayout(pnlAboutBack_);
    back->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    back->setSpacing(2);
    imgLogo_ = new QLabel(pnlAboutBack_);
    imgLogo_->setObjectName(QStringLiteral("imgLogo"));
    imgLogo_->setFixedSize(kLogoSize);
    imgLogo_->setAlignment(Qt::AlignCenter);
    lblProductName_ = new QLabel(pnlAboutBack_);
    lblProductName_->setObjectName(QStringLiteral("lblProductName"));
    QFont nameFont = KitFont(18, true);
    nameFont.setPixelSize(kProductNamePixelSize);
    lblProductName_->setFont(nameFont);
    lblProductVersion_ = new QLabel(pnlAboutBack_);
    lblProductVersion_->setObjectName(QStringLiteral("lblProductVersion"));
    lblHomePage_ = new QLabel(pnlAboutBack_);
    lblHomePage_->setObjectName(QStringLiteral("lblHomePage"));
    lblHomePage_->setTextFormat(Qt::RichText);
    lblHomePage_->setOpenExternalLinks(true);
    lblHomePage_->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    lblCopyright_ = new QLabel(pnlAboutBack_);
    lblCopyright_->setObjectName(QStringLiteral("lblCopyright"));
    back->addStretch(1);
    back->addWidget(imgLogo_, 0, Qt::AlignHCenter);
    back->addSpacing(4);
    for (QLabel* label : {lblProductName_, lblProductVersion_, lblHomePage_, lblCopyright_}) {
        label->setTextFormat(label == lblHomePage_ ? Qt::RichText : Qt::PlainText);
        back->addWidget(label, 0, Qt::AlignHCenter);
    }
    back->addStretch(1);

    QWidget* notes = AddPage("tabNotes", {});
    richNotes_ = new QTextBrowser(notes);
    richNotes_->setObjectName(QStringLiteral("richNotes"));
    notes->layout()->addWidget(richNotes_);

    QWidget* modules = AddPage("tabModules", {});
    lvModules_ = new QTreeWidget(modules);
    lvModules_->setObjectName(QStringLiteral("lvModules"));
    lvModules_->setColumnCount(3);
    lvModules_->setRootIsDecorated(false);
    lvModules_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvModules_->setSelectionBehavior(QAbstractItemView::SelectRows);
    InstallSkinnedGrid(lvModules_);
    for (int column = 0; column < 3; ++column) {
        lvModules_->setColumnWidth(column, kModuleColumnWidths[column]);
    }
    modules->layout()->addWidget(lvModules_);

    QWidget* licence = AddPage("tabLicence", {});
    richLicence_ = new QTextBrowser(licence);
    richLicence_->setObjectName(QStringLiteral("richLicence"));
    richLicence_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    richLicence_->setOpenExternalLinks(true);
    licence->layout()->addWidget(richLicence_);

    pnlCommands_ = new TCommandPanelEx(this);
    pnlCommands_->setObjectName(QStringLiteral("pnlCommands"));
    layout->addWidget(pnlCommands_);
    lblOsInfo_ = new QLabel(pnlCommands_);
    lblOsInfo_->setObjectName(QStringLiteral("lblOsInfo"));
    lblOsMemory_ = new QLabel(pnlCommands_);
    lblOsMemory_->setObjectName(QStringLiteral("lblOsMemory"));
    // Both buttons accept, because the dialog only informs and there is nothing to cancel.
    for (QPushButton* button : {pnlCommands_->ButtonOk(), pnlCommands_->ButtonCancel()}) {
        connect(button, &QPushButton::clicked, this, &QDialog::accept);
    }

    // The fill steps run only now, after every widget they touch exists. ArrangeLayout comes last
    // so adjustSize measures the final texts.
    SetCaptions();
    ShowSystem();
    ShowBranding();
    FillModules();
    richLicence_->setHtml(LicenceText(session_.Setup.LanguageId));
    ArrangeLayout();
    pageControl_->setCurrentIndex(0);
}

QWidget* TFrmAbout::AddPage(const char* name, const QString& caption) {
    auto* page = new QWidget(pageControl_);
    page->setObjectName(QString::fromLatin1(name));
    // No margins, so each page's single widget fills the page.
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    pageControl_->addTab(page, caption);
    return page;
}

void TFrmAbout::SetCaptions() {
    const TLanguages& languages = session_.Languages;
    // One text serves as both the window title and the first tab's caption.
    const QString about = Translate(languages, "IDS_CONTAINER_03");
    setWindowTitle(about);
    pageControl_->setTabText(0, about);
    pageControl_->setTabText(1, Translate(languages, "IDS_NOTES_01"));
    pageControl_->setTabText(2, Translate(languages, "IDS_CONTAINER_08"));
    pageControl_->setTabText(3, Translate(languages, "IDS_CONTAINER_24"));
    lvModules_->setHeaderLabels({QLatin1Char(' ') + Translate(languages, "IDS_CONTAINER_09"),
                                 QLatin1Char(' ') + Translate(languages, "IDS_CONTAINER_10"),
                                 QLatin1Char(' ') + Translate(languages, "IDS_CONTAINER_11")});
    const QString ok = Translate(languages, "IDS_COMMON_20");
    pnlCommands_->ButtonOk()->setText(ok);
    // Both buttons get the same caption, matching their identical action.
    pnlCommands_->ButtonCancel()->setText(ok);

    // The notes are an empty line, three note lines, three empty lines and a last note, joined by
    // newlines.
    QStringList notes{QString()};
    for (const char* id : {"IDS_NOTES_02", "IDS_NOTES_03", "IDS_NOTES_04"}) {
        notes << Translate(languages, id);
    }
    notes << QString() << QString() << QString() << Translate(languages, "IDS_NOTES_05");
    richNotes_->setPlainText(notes.join(QLatin1Char('\n')));
}

void TFrmAbout::ShowSystem() {
    lblOsInfo_->setText(QString::fromStdString(OperatingSystemText()));
    // Divided as integers before the conversion: 8589934592 bytes gives 8388608. A zero result
    // gives an empty argument instead of "0".
    const double kilobytes = static_cast<double>(TotalPhysicalMemory() / 1024);
    lblOsMemory_->setText(QString::fromStdString(
        FormatText(session_.Languages.GetTranslation("IDS_CONTAINER_23"),
                   {kilobytes > 0 ? FormatFixed(kilobytes, 0, true, formatSettings_) : std::string()},
                   formatSettings_)));
}

void TFrmAbout::ShowBranding() {
    TOemData oem{};
    // The strings may be null and then show as empty. ReleaseOemData runs whether or not loading
    // succeeded.
    if (session_.LoadOemData(oem, true)) {
        lblProductName_->setText(QString::fromUtf16(oem.sProduct ? oem.sProduct : u""));
        lblCopyright_->setText(QString::fromUtf16(oem.sCopyright ? oem.sCopyright : u""));
        const QString homePage = QString::fromUtf16(oem.sHomePage ? oem.sHomePage : u"");
        // The address is escaped both in the href and in the visible text, so quotes or '<' in it
        // cannot break the markup.
        lblHomePage_->setText(QStringLiteral("<a href=\"%1\">%2</a>")
                                  .arg(homePage.toHtmlEscaped(), ShortHomePage(homePage).toHtmlEscaped()));
        lblProductVersion_->setText(QString::fromStdString(
            FormatText(session_.Languages.GetTranslation("IDS_CONTAINER_07"),
                       {QStringLiteral("%1.%2").arg(oem.wMajor).arg(oem.wMinor).toStdString()})));
        // A logo needs data and a positive size and is decoded as PNG; when decoding fails, the
        // label stays empty.
        if (oem.Logo != nullptr && oem.Logo->Data != nullptr && oem.Logo->Size > 0) {
            QPixmap logo;
            if (logo.loadFromData(oem.Logo->Data, static_cast<uint>(oem.Logo->Size), "PNG")) {
                // Fitted with the screen's pixels, so that a dense logo stays sharp on a dense screen.
                const qreal ratio = imgLogo_->devicePixelRatioF();
                // At ratio 2 the logo is scaled into 592×172 device pixels and then shown at the
                // box's 296×86.
                QPixmap fitted = logo.scaled((QSizeF(kLogoSize) * ratio).toSize(), Qt::KeepAspectRatio,
                                             Qt::SmoothTransformation);
                fitted.setDevicePixelRatio(ratio);
                imgLogo_->setPixmap(fitted);
            }
        }
    }
    session_.ReleaseOemData(oem);
}

void TFrmAbout::FillModules() {
    const TLauncherSetupData& setup = session_.Setup;
    const TInstalledVersion& installed = session_.InstalledVersion;
    const QString missing = Translate(session_.Languages, "IDS_COMMON_51");
    // The catalogue is found by the setup's country code. Without a match, the catalogue and
    // price-list rows have empty versions, shown as the missing text.
    const int index = session_.FindIndexOfInstalledCatalogue(setup.CountryCode);
    const TInstalledCatalogue* catalogue =
        index >= 0 ? &installed.Catalogues[static_cast<std::size_t>(index)] : nullptr;

    struct TModule {
        std::string File;
        QString Version;
    };
    const std::string& root = setup.RootPath;
    // Rows in a fixed order. The updater's version comes from its file's version stamp, the others
    // from the installed-version data.
    const TModule modules[] = {
        {root + LauncherFileName(), QString::fromStdString(InfoVersionText(installed.Executable))},
        {root + UpdaterFileName(), FileVersionText(root + UpdaterFileName())},
        {root + EngineLibraryFileName(), QString::fromStdString(InfoVersionText(installed.Engine))},
        {root + "Data/Data.kv4", QString::fromStdString(InfoVersionText(installed.DbMain))},
        {root + "Data/Devices.kv4", QString::fromStdString(InfoVersionText(installed.DbDevices))},
        {setup.CataloguePath + "Catalogue.kv4",
         catalogue ? QString::fromStdString(CatalogueDateText(catalogue->Database, formatSettings_))
                   : QString()},
        {setup.CataloguePath + "Pricelist.kv4",
         catalogue ? QString::fromStdString(CatalogueDateText(catalogue->Pricelist, formatSettings_))
                   : QString()},
    };
    for (const TModule& module : modules) {
        // A file that does not exist gets no row at all.
        if (!FileExists(module.File)) {
            continue;
        }
        const QFileInfo info(QString::fromStdString(module.File));
        auto* row = new QTreeWidgetItem(lvModules_);
        row->setText(0, info.fileName());
        row->setText(1, module.Version.isEmpty() ? missing : module.Version);
        row->setText(2, QDir::toNativeSeparators(info.absolutePath()));
        // The full folder is also a tooltip, since the 308-pixel column may cut it off.
        row->setToolTip(2, row->text(2));
    }
}

void TFrmAbout::ArrangeLayout() {
    LayoutCommandPanel(pnlCommands_, true);
    ApplyCloseButtonRule(pnlCommands_);
    // Cancel is the default button, so Enter closes the dialog.
    pnlCommands_->ButtonCancel()->setDefault(true);
    // The two system labels sit at fixed spots in the command panel, one above the other.
    lblOsInfo_->move(kMargin + 2, 7);
    lblOsMemory_->move(kMargin + 2, 22);
    for (QLabel* label : {lblOsInfo_, lblOsMemory_}) {
        label->adjustSize();
    }
    ApplyCommandPanelLabelColours(pnlCommands_);
    // The notes tab is hidden, though SetCaptions still fills its text.
    pageControl_->setTabVisible(1, false);
}

} // namespace kvx
