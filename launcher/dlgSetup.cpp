#include "dlgSetup.h"

#include "Countries.h"
#include "LauncherSession.h"
#include "dlgMain.h"

#include "skin/KitFont.h"
#include "skin/MireltaComponents.h"
#include "skin/PanelLayout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace kvx {
namespace {

constexpr QSize kDialogSize{365, 167};
constexpr int kMargin = 8;
constexpr int kPageMargin = 12;

} // namespace

TFrmSetup::TFrmSetup(TLauncherSession& session, QWidget* parent) : QDialog(parent), session_(session) {
    setObjectName(QStringLiteral("TFrmSetup"));
    setFont(KitFont(8, false));
    setFixedSize(kDialogSize);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    const TLanguages& languages = session_.Languages;

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    pageControl_ = new QTabWidget(this);
    pageControl_->setObjectName(QStringLiteral("PageControl"));
    auto* pages = new QVBoxLayout;
    pages->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    pages->addWidget(pageControl_);
    layout->addLayout(pages, 1);

    QWidget* updates = AddPage("TabUpdates", "IDS_CONTAINER_05");
    chkAutoUpdate_ = new QCheckBox(Translate(languages, "IDS_CONTAINER_06"), updates);
    chkAutoUpdate_->setObjectName(QStringLiteral("chkAutoUpdate"));
    updates->layout()->addWidget(chkAutoUpdate_);

    QWidget* languagePage = AddPage("TabLanguages", "IDS_CONTAINER_04");
    cmbLanguages_ = new QComboBox(languagePage);
    cmbLanguages_->setObjectName(QStringLiteral("cmbLanguages"));
    cmbLanguages_->setAccessibleName(Translate(languages, "IDS_CONTAINER_04"));
    languagePage->layout()->addWidget(cmbLanguages_);

    QWidget* cataloguePage = AddPage("TabCatalogues", "IDS_CONTAINER_25");
    cmbCatalogues_ = new QComboBox(cataloguePage);
    cmbCatalogues_->setObjectName(QStringLiteral("cmbCatalogues"));
    cmbCatalogues_->setAccessibleName(Translate(languages, "IDS_CONTAINER_25"));
    cataloguePage->layout()->addWidget(cmbCatalogues_);

    if (session_.Setup.DebugMode) {
        QWidget* advanced = AddPage("TabAdvanced", "IDS_CONTAINER_15");
        chkAdvancedMode_ = new QCheckBox(Translate(languages, "IDS_CONTAINER_16"), advanced);
        chkAdvancedMode_->setObjectName(QStringLiteral("chkAdvancedMode"));
        advanced->layout()->addWidget(chkAdvancedMode_);
    }

    pnlCommands_ = new TCommandPanelEx(this);
    pnlCommands_->setObjectName(QStringLiteral("pnlCommands"));
    layout->addWidget(pnlCommands_);
    LayoutCommandPanel(pnlCommands_, true);
    pnlCommands_->ButtonOk()->setDefault(true);
    connect(pnlCommands_->ButtonOk(), &QPushButton::clicked, this, &TFrmSetup::btnOkClick);
    connect(pnlCommands_->ButtonCancel(), &QPushButton::clicked, this, &QDialog::reject);

    FillCatalogues();

    setWindowTitle(Translate(languages, "IDS_CONTAINER_02"));
    pnlCommands_->ButtonOk()->setText(Translate(languages, "IDS_COMMON_20"));
    pnlCommands_->ButtonCancel()->setText(Translate(languages, "IDS_COMMON_21"));
    pageControl_->setCurrentIndex(0);
    connect(pageControl_, &QTabWidget::currentChanged, this, [this] {
        if (pageControl_->focusPolicy() != Qt::NoFocus) {
            pageControl_->setFocus();
        }
    });
}

QWidget* TFrmSetup::AddPage(const char* name, const char* captionId) {
    auto* page = new QWidget(pageControl_);
    page->setObjectName(QString::fromLatin1(name));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(kPageMargin, kPageMargin, kPageMargin, kPageMargin);
    layout->setAlignment(Qt::AlignTop);
    pageControl_->addTab(page, Translate(session_.Languages, captionId));
    return page;
}

void TFrmSetup::FillCatalogues() {
    QStringList names;
    for (const TInstalledCatalogue& catalogue : session_.InstalledVersion.Catalogues) {
        for (const TAvailableCountries& country : CountryTable()) {
            if (catalogue.Code == country.IdRef) {
                names << QString::fromUtf8(country.Desc);
            }
        }
    }
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return QString::localeAwareCompare(a, b) < 0; });
    cmbCatalogues_->addItems(names);
    cmbCatalogues_->setCurrentIndex(
        cmbCatalogues_->findText(QString::fromStdString(GetCountryName(session_.Setup.CountryCode))));
}

void TFrmSetup::FillFromSettings() {
    const TLauncherSetupData& setup = session_.Setup;
    chkAutoUpdate_->setChecked(setup.AutoCheckUpdates);
    cmbLanguages_->clear();
    if (session_.Languages.LoadAvailableLanguages(false)) {
        for (const TLanguage& language : session_.Languages.AvailableLanguages()) {
            cmbLanguages_->addItem(QString::fromStdString(language.Desc));
        }
        cmbLanguages_->setCurrentIndex(session_.Languages.IndexOfLanguageId(setup.LanguageId));
    }
    if (chkAdvancedMode_ != nullptr) {
        chkAdvancedMode_->setChecked(setup.AdvancedMode);
    }
}

void TFrmSetup::showEvent(QShowEvent* event) {
    if (!filled_) {
        filled_ = true;
        FillFromSettings();
    }
    QDialog::showEvent(event);
}

void TFrmSetup::btnOkClick() {
    TLauncherSetupData& setup = session_.Setup;
    const TLanguages& languages = session_.Languages;
    // Without a chosen language (the current one is not offered, "REF" for one) the language stays.
    const int language = languages.IndexOfLanguageDesc(cmbLanguages_->currentText().toStdString());
    if (language >= 0) {
        setup.LanguageId = languages.AvailableLanguages()[static_cast<std::size_t>(language)].IdRef;
    }
    setup.AutoCheckUpdates = chkAutoUpdate_->isChecked();
    // Likewise the catalogue, when the current one is not in the list.
    if (cmbCatalogues_->currentIndex() >= 0) {
        std::string code;
        GetCountryCode(cmbCatalogues_->currentText().toStdString(), code);
        setup.CountryCode = code;
    }
    if (chkAdvancedMode_ != nullptr) {
        setup.AdvancedMode = chkAdvancedMode_->isChecked();
    }
    accept();
}

} // namespace kvx
