/*
 * A settings dialog over the session's settings: tabbed pages for update checks, language,
 * catalogue, running costs and offer details, plus an advanced page only in debug mode, above an
 * OK/Cancel panel, all captions taken from the session's language file. The fields are filled from
 * session_.Setup when the dialog is first shown, not when it is built. OK checks both energy
 * figures first and writes into session_.Setup only when both pass, then accepts. Cancel rejects
 * and leaves Setup as it was. The dialog changes the settings in memory only.
 */
#include "dlgSetup.h"

#include "Countries.h"
#include "LauncherSession.h"
#include "MessageBoxes.h"
#include "dlgMain.h"

#include "base/Format.h"
#include "base/TextUtils.h"
#include "ini/EnergySettingsFile.h"
#include "ini/OfferSettingsFile.h"

#include "skin/KitFont.h"
#include "skin/MireltaComponents.h"
#include "skin/PanelLayout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace kvx {
namespace {

// The height is fixed; the width is only a minimum, which the constructor raises when the tabs
// need more.
constexpr QSize kDialogSize{365, 167};
constexpr int kMargin = 8;
constexpr int kPageMargin = 12;
// What the page control's frame and the skin's tab spacing add to the tabs' own width.
constexpr int kTabBarSlack = 8;
// Room for any value the energy figures take, in the user's way of writing it.
constexpr int kEnergyEditWidth = 80;
// Caps what can be typed into each energy edit, whatever its value.
constexpr int kEnergyMaxLength = 24;
constexpr int kMaxCurrencySymbolLength = 8;

} // namespace

// ownPresenter_ exists only when no presenter is passed, and presenter_ binds to it then, so
// ownPresenter_ must be declared before presenter_ to be built first.
TFrmSetup::TFrmSetup(TLauncherSession& session, QWidget* parent, TMessagePresenter* presenter)
    : QDialog(parent), session_(session),
      ownPresenter_(presenter == nullptr ? std::make_unique<TQtMessagePresenter>() : nullptr),
      presenter_(presenter == nullptr ? *ownPresenter_ : *presenter) {
    setObjectName(QStringLiteral("TFrmSetup"));
    setFont(KitFont(8, false));
    // Drops the title bar's context help button, which the dialog has no use for.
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
    // The page control gets stretch 1, so it takes all the height above the command panel.
    layout->addLayout(pages, 1);

    // The order of AddPage calls is the order of the tabs; index 0, chosen below, is this updates
    // page.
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

    QWidget* costsPage = AddPage("TabRunningCosts", "IDS_CONTAINER_30");
    auto* costs = new QGridLayout;
    costs->setContentsMargins(0, 0, 0, 0);
    costs->setColumnStretch(3, 1);
    // AddPage always gives a page a QVBoxLayout, which the cast relies on. The grid must be added
    // here, before its rows, because the rows find their page through the grid's parent widget.
    static_cast<QVBoxLayout*>(costsPage->layout())->addLayout(costs);
    // The price row gets no fixed unit; its column 2 holds lblEnergyPriceUnit_, which
    // ShowPriceCurrency fills.
    edtEnergyPrice_ = AddEnergyRow(costs, 0, "EnergyPrice", "IDS_CONTAINER_31", {});
    // The price is in the currency of the catalogue in use, which is the one chosen here once OK is given.
    lblEnergyPriceUnit_ = new QLabel(costsPage);
    lblEnergyPriceUnit_->setObjectName(QStringLiteral("lblEnergyPriceUnit"));
    lblEnergyPriceUnit_->setTextFormat(Qt::PlainText);
    costs->addWidget(lblEnergyPriceUnit_, 0, 2);
    edtCO2PerKWh_ =
        AddEnergyRow(costs, 1, "CO2PerKWh", "IDS_CONTAINER_32", Translate(languages, "IDS_CONTAINER_33"));

    QWidget* offersPage = AddPage("TabOffers", "IDS_OFFER_17");
    auto* offers = new QGridLayout;
    offers->setContentsMargins(0, 0, 0, 0);
    offers->setColumnStretch(1, 1);
    static_cast<QVBoxLayout*>(offersPage->layout())->addLayout(offers);
    edtOfferPrefix_ = AddOfferRow(offers, 0, "OfferPrefix", "IDS_OFFER_18");
    auto* prefixHint = new QLabel(Translate(languages, "IDS_OFFER_19"), offersPage);
    prefixHint->setObjectName(QStringLiteral("lblOfferPrefixHint"));
    // The hint sits in row 1 under the prefix edit, which is why the remaining rows start at 2.
    offers->addWidget(prefixHint, 1, 1);
    edtOfferEngineer_ = AddOfferRow(offers, 2, "OfferEngineer", "IDS_OFFER_20");
    edtOfferCompany_ = AddOfferRow(offers, 3, "OfferCompany", "IDS_OFFER_10");
    edtOfferContact_ = AddOfferRow(offers, 4, "OfferContact", "IDS_OFFER_11");

    // Outside debug mode chkAdvancedMode_ stays null, which FillFromSettings and btnOkClick both
    // test.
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
    // As default button, OK also runs btnOkClick on Enter in any edit.
    pnlCommands_->ButtonOk()->setDefault(true);
    connect(pnlCommands_->ButtonOk(), &QPushButton::clicked, this, &TFrmSetup::btnOkClick);
    connect(pnlCommands_->ButtonCancel(), &QPushButton::clicked, this, &QDialog::reject);

    // The catalogue list must be filled and selected before the currency is shown. The signal is
    // connected only afterwards, so the filling does not trigger it and the explicit call is
    // needed.
    FillCatalogues();
    ShowPriceCurrency();
    connect(cmbCatalogues_, &QComboBox::currentTextChanged, this, &TFrmSetup::ShowPriceCurrency);

    // Every tab shows whole: with the debug page, or in a language with longer names, the dialog grows
    // wider rather than hiding tabs behind scroll arrows.
    QTabBar* tabs = pageControl_->tabBar();
    // Polishing first lets the tab bar's size hint reflect the style and font actually used.
    tabs->ensurePolished();
    // For example, a tab bar hint of 380 gives max(365, 380 + 2·8 + 8) = 404 as the width; a hint
    // of 300 keeps 365.
    setFixedSize(std::max(kDialogSize.width(), tabs->sizeHint().width() + 2 * kMargin + kTabBarSlack),
                 kDialogSize.height());

    setWindowTitle(Translate(languages, "IDS_CONTAINER_02"));
    pnlCommands_->ButtonOk()->setText(Translate(languages, "IDS_COMMON_20"));
    pnlCommands_->ButtonCancel()->setText(Translate(languages, "IDS_COMMON_21"));
    pageControl_->setCurrentIndex(0);
    // On a page change the tab bar takes the focus when it accepts focus. TakeEnergyValue moves
    // the focus on to its edit afterwards, so its order of steps matters.
    connect(pageControl_, &QTabWidget::currentChanged, this, [this] {
        if (pageControl_->focusPolicy() != Qt::NoFocus) {
            pageControl_->setFocus();
        }
    });
}

// Each page gets a top-aligned vertical layout with kPageMargin on every side. A caption missing
// from the language file leaves the tab's text empty.
QWidget* TFrmSetup::AddPage(const char* name, const char* captionId) {
    auto* page = new QWidget(pageControl_);
    page->setObjectName(QString::fromLatin1(name));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(kPageMargin, kPageMargin, kPageMargin, kPageMargin);
    layout->setAlignment(Qt::AlignTop);
    pageControl_->addTab(page, Translate(session_.Languages, captionId));
    return page;
}

TFrmSetup::~TFrmSetup() = default;

// Builds one grid row: the caption with a colon in column 0, then a fixed-width, right-aligned
// edit in column 1. A unit label goes into column 2 only when unit is non-empty. The edit's
// accessible name is the caption without the colon.
QLineEdit* TFrmSetup::AddEnergyRow(QGridLayout* grid, int row, const char* name, const char* captionId,
                                   const QString& unit) {
    QWidget* page = grid->parentWidget();
    const QString caption = Translate(session_.Languages, captionId);
    auto* label = new QLabel(QString::fromStdString(CaptionWithColon(caption.toStdString())), page);
    label->setObjectName(QStringLiteral("lbl") + QLatin1String(name));
    auto* edit = new QLineEdit(page);
    edit->setObjectName(QStringLiteral("edt") + QLatin1String(name));
    edit->setAccessibleName(QString::fromStdString(CaptionWithoutColon(caption.toStdString())));
    edit->setFixedWidth(kEnergyEditWidth);
    edit->setMaxLength(kEnergyMaxLength);
    edit->setAlignment(Qt::AlignRight);
    // The label's accelerator, if its caption has one, moves the focus to the edit.
    label->setBuddy(edit);
    grid->addWidget(label, row, 0);
    grid->addWidget(edit, row, 1);
    if (!unit.isEmpty()) {
        auto* unitLabel = new QLabel(unit, page);
        unitLabel->setObjectName(QStringLiteral("lbl") + QLatin1String(name) + QStringLiteral("Unit"));
        grid->addWidget(unitLabel, row, 2);
    }
    return edit;
}

QLineEdit* TFrmSetup::AddOfferRow(QGridLayout* grid, int row, const char* name, const char* captionId) {
    QWidget* page = grid->parentWidget();
    const QString caption = Translate(session_.Languages, captionId);
    auto* label = new QLabel(QString::fromStdString(CaptionWithColon(caption.toStdString())), page);
    label->setObjectName(QStringLiteral("lbl") + QLatin1String(name));
    auto* edit = new QLineEdit(page);
    edit->setObjectName(QStringLiteral("edt") + QLatin1String(name));
    edit->setAccessibleName(QString::fromStdString(CaptionWithoutColon(caption.toStdString())));
    // Keeps each offer text within the length the offer settings allow.
    edit->setMaxLength(static_cast<int>(kMaxOfferSettingLength));
    label->setBuddy(edit);
    grid->addWidget(label, row, 0);
    grid->addWidget(edit, row, 1);
    return edit;
}

// Adds one name for each country row whose IdRef matches an installed catalogue's code. A code
// with no row adds nothing; two rows with one code add both. The names are sorted for the user's
// locale. When the current country's name is not in the list, findText gives -1, nothing is
// selected, and btnOkClick then keeps the country.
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

// Maps the shown name back to a code and looks up the installed catalogue. When none matches, the
// unit shows empty. A symbol longer than kMaxCurrencySymbolLength after trimming is also shown as
// empty.
void TFrmSetup::ShowPriceCurrency() {
    std::string code;
    GetCountryCode(cmbCatalogues_->currentText().toStdString(), code);
    const int index = session_.FindIndexOfInstalledCatalogue(code);
    const std::string symbol =
        index >= 0 ? session_.InstalledVersion.Catalogues[static_cast<std::size_t>(index)].Currency : "";
    // A symbol is a few characters; a longer text from a damaged price list is none, and would stretch
    // the page.
    const QString shown = QString::fromStdString(symbol).trimmed();
    lblEnergyPriceUnit_->setText(shown.size() <= kMaxCurrencySymbolLength ? shown : QString());
}

void TFrmSetup::FillFromSettings() {
    const TLauncherSetupData& setup = session_.Setup;
    chkAutoUpdate_->setChecked(setup.AutoCheckUpdates);
    cmbLanguages_->clear();
    // The language list is cleared first, so a failed load leaves it empty. Index -1 from an
    // unknown LanguageId selects nothing, and btnOkClick then keeps the language.
    if (session_.Languages.LoadAvailableLanguages(false)) {
        for (const TLanguage& language : session_.Languages.AvailableLanguages()) {
            cmbLanguages_->addItem(QString::fromStdString(language.Desc));
        }
        cmbLanguages_->setCurrentIndex(session_.Languages.IndexOfLanguageId(setup.LanguageId));
    }
    const std::string& separator = setup.FormatSettings.DecimalSeparator;
    // The figures are written with the settings' decimal separator, the one EnergyValueFromText
    // reads them back with.
    edtEnergyPrice_->setText(QString::fromStdString(EnergyValueText(setup.Energy.PricePerKWh, separator)));
    edtCO2PerKWh_->setText(QString::fromStdString(EnergyValueText(setup.Energy.CO2PerKWh, separator)));
    edtOfferPrefix_->setText(QString::fromStdString(setup.Offer.NumberPrefix));
    edtOfferEngineer_->setText(QString::fromStdString(setup.Offer.Engineer));
    edtOfferCompany_->setText(QString::fromStdString(setup.Offer.Company));
    edtOfferContact_->setText(QString::fromStdString(setup.Offer.Contact));
    if (chkAdvancedMode_ != nullptr) {
        chkAdvancedMode_->setChecked(setup.AdvancedMode);
    }
}

// On success, writes value and returns true. On failure value is untouched. The warning reads
// "<field>: <range>", the range being IDS_MESSAGES_09 filled with 0 and largest in the user's
// number format.
bool TFrmSetup::TakeEnergyValue(QLineEdit* edit, const char* captionId, double largest, double& value) {
    if (const std::optional<double> taken = EnergyValueFromText(edit->text().toStdString(), largest)) {
        value = *taken;
        return true;
    }
    const TFormatSettings& settings = session_.Setup.FormatSettings;
    const std::string range = FormatText(session_.Languages.GetTranslation("IDS_MESSAGES_09"),
                                         {EnergyValueText(0.0, settings.DecimalSeparator),
                                          EnergyValueText(largest, settings.DecimalSeparator)},
                                         settings);
    const std::string field = CaptionWithoutColon(session_.Languages.GetTranslation(captionId));
    // The edit's parent is its page, so this switches to the refused figure's tab. The page change
    // moves the focus to the tab bar, so focusing the edit must come after it.
    pageControl_->setCurrentWidget(edit->parentWidget());
    TMessageBoxes(presenter_, session_.Languages, this).ShowWarning(field + ": " + range, false);
    edit->setFocus();
    edit->selectAll();
    return false;
}

void TFrmSetup::showEvent(QShowEvent* event) {
    // The fields are filled once per dialog object, on its first show.
    if (!filled_) {
        filled_ = true;
        FillFromSettings();
    }
    QDialog::showEvent(event);
}

void TFrmSetup::btnOkClick() {
    TLauncherSetupData& setup = session_.Setup;
    const TLanguages& languages = session_.Languages;
    // Nothing is taken over while a figure is refused: Cancel must still leave everything as it was.
    TEnergySettings energy;
    // Both figures go into a local first. When the price is refused, the CO2 check does not run,
    // so at most one warning appears.
    if (!TakeEnergyValue(edtEnergyPrice_, "IDS_CONTAINER_31", kMaxPricePerKWh, energy.PricePerKWh) ||
        !TakeEnergyValue(edtCO2PerKWh_, "IDS_CONTAINER_32", kMaxCO2PerKWh, energy.CO2PerKWh)) {
        return;
    }
    setup.Energy = energy;
    // Offer texts are stored trimmed of surrounding spaces.
    setup.Offer.NumberPrefix = edtOfferPrefix_->text().trimmed().toStdString();
    setup.Offer.Engineer = edtOfferEngineer_->text().trimmed().toStdString();
    setup.Offer.Company = edtOfferCompany_->text().trimmed().toStdString();
    setup.Offer.Contact = edtOfferContact_->text().trimmed().toStdString();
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
    // Accepts only after all values are taken, so a refused figure keeps the dialog open.
    accept();
}

} // namespace kvx
