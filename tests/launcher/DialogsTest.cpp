// The setup dialog (what it offers, what OK writes and restarts) and the about dialog.

#include "DialogsTest.h"
#include "KeyboardChecks.h"
#include "LauncherTestSupport.h"

#include "dlgAbout.h"
#include "dlgMain.h"
#include "dlgSetup.h"

#include "ini/EnergySettingsFile.h"
#include "skin/MireltaComponents.h"
#include "skin/Mnemonics.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeWidget>

#include <dlfcn.h>

#include <filesystem>
#include <memory>

using namespace kvx;
using namespace kvx::test;

namespace {

// Returns nullptr when no child has that object name and type; the callers here use the result
// without checking it, so each name must match the dialog's object name exactly.
template <class T>
T* Child(QWidget& parent, const char* name) {
    return parent.findChild<T*>(QString::fromLatin1(name));
}

// Texts are collected in index order, so a comparison with a list also checks the order the dialog
// sorted them into.
QStringList Items(QComboBox* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i) {
        items << list->itemText(i);
    }
    return items;
}

} // namespace

// Each row drives the dialog from a timer callback. "written" holds six lines in a fixed order,
// four keys and then the two energy figures, and setupConfirmed reads it by index: 0 to 3 replace
// the sample's key lines and 4 and 5 are appended.
void TDialogsTest::setupConfirmed_data() {
    QTest::addColumn<QString>("language");  // chosen in the dialog; empty: left as it is
    QTest::addColumn<QString>("catalogue"); // likewise
    QTest::addColumn<QString>("separator"); // the user's decimal separator
    QTest::addColumn<QString>("price");     // typed in the dialog; empty: left as it is
    QTest::addColumn<QString>("co2");       // likewise
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("written"); // key lines of the settings file after the dialog
    QTest::addColumn<QString>("engineLanguage");
    QTest::addColumn<QString>("engineCatalogue");
    QTest::addColumn<QString>("title");

    // The user's separator is ",", so "0,32" is typed the user's way, yet the file gets
    // "PricePerKWh=0.32". "0.05" with a point is accepted too. The engine restarts with ITA and
    // code 250, and the title shows the catalogue in capitals after the Italian word for
    // catalogue.
    QTest::newRow("Italian and France")
        << "Italiano"
        << "France and countries with French standard"
        << ","
        << "0,32"
        << "0.05" << true << QStringList{"bAutoCheck=1", "ILANGID=ITA",      "sCode=250",
                                         "iOemId=0",     "PricePerKWh=0.32", "CO2PerKWh=0.05"}
        << "ITA"
        << "250"
        << "Arvenor Test Testvexa 3.7  [Catalogo : FRANCE AND COUNTRIES WITH FRENCH STANDARD]";
    // Nothing is picked or typed, yet the file still changes. bAutoCheck becomes 1 because the
    // callback always ticks the box, and "ILANGID=eng" is rewritten as "ENG". The default figures
    // 0.25 and 0.4 are written into a new [Energy] section.
    QTest::newRow("unchanged") << ""
                               << ""
                               << "."
                               << ""
                               << "" << true
                               << QStringList{"bAutoCheck=1", "ILANGID=ENG",      "sCode=380",
                                              "iOemId=0",     "PricePerKWh=0.25", "CO2PerKWh=0.4"}
                               << "ENG"
                               << "380"
                               << "Arvenor Test Testvexa 3.7  [Catalogue : ITALY]";
    // " 1000 " is taken with its spaces and written as 1000, the price's upper bound; CO2 0 is its
    // lower bound.
    QTest::newRow("energy at its bounds")
        << ""
        << ""
        << "."
        << " 1000 "
        << "0" << true << QStringList{"bAutoCheck=1", "ILANGID=ENG",      "sCode=380",
                                      "iOemId=0",     "PricePerKWh=1000", "CO2PerKWh=0"}
        << "ENG"
        << "380"
        << "Arvenor Test Testvexa 3.7  [Catalogue : ITALY]";
    // An empty "written" means the file must match its text from before the dialog byte for byte.
    // The engine is not restarted, so it keeps ENG and 380.
    QTest::newRow("cancelled") << "Italiano"
                               << "France and countries with French standard"
                               << "."
                               << "0.5"
                               << "0.1" << false << QStringList{} << "ENG"
                               << "380"
                               << "Arvenor Test Testvexa 3.7  [Catalogue : ITALY]";
}

// The whole round trip: open the setup action, change the fields, press OK or Cancel, then check
// the settings file, the reloaded session, the engine's init counts and the main window's texts.
void TDialogsTest::setupConfirmed() {
    QFETCH(QString, language);
    QFETCH(QString, catalogue);
    QFETCH(QString, separator);
    QFETCH(QString, price);
    QFETCH(QString, co2);
    QFETCH(bool, ok);
    QFETCH(QStringList, written);
    QFETCH(QString, engineLanguage);
    QFETCH(QString, engineCatalogue);
    QFETCH(QString, title);

    TInstallation installation("sample");
    // This snapshot is the base the expected file text is built from, by editing.
    const std::string before = installation.IniText();
    TRecordingPresenter presenter;
    TFrmMireltaMain window(installation.Environment(), presenter);
    // Set before the dialog opens, because the dialog formats the figures when it opens; the
    // shownPrice check below depends on it.
    window.Session().Setup.FormatSettings.DecimalSeparator = separator.toStdString();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    bool answered = false;
    QString shownPrice;
    // The setup action runs the dialog modally and does not return until it closes. The zero timer
    // queues this callback so it runs inside the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TFrmSetup*>(QApplication::activeModalWidget());
        // When no modal dialog is up, the callback leaves answered false, so the QVERIFY after the
        // trigger fails.
        if (dialog == nullptr) {
            return;
        }
        if (!language.isEmpty()) {
            Child<QComboBox>(*dialog, "cmbLanguages")->setCurrentText(language);
        }
        if (!catalogue.isEmpty()) {
            Child<QComboBox>(*dialog, "cmbCatalogues")->setCurrentText(catalogue);
        }
        // Read before any edit, so the check sees the default 0.25 as the dialog formats it.
        shownPrice = Child<QLineEdit>(*dialog, "edtEnergyPrice")->text();
        if (!price.isEmpty()) {
            Child<QLineEdit>(*dialog, "edtEnergyPrice")->setText(price);
        }
        if (!co2.isEmpty()) {
            Child<QLineEdit>(*dialog, "edtCO2PerKWh")->setText(co2);
        }
        // Ticked in every row, so bAutoCheck=1 appears in every accepted row.
        Child<QCheckBox>(*dialog, "chkAutoUpdate")->setChecked(true);
        auto* commands = Child<TCommandPanelEx>(*dialog, "pnlCommands");
        QTest::mouseClick(ok ? commands->ButtonOk() : commands->ButtonCancel(), Qt::LeftButton);
        // Had OK refused a value, the dialog would stay open and the trigger below would never
        // return. Rejecting it closes it, and the file and engine checks then show the refusal.
        if (dialog->isVisible()) { // a value refused: the comparisons below tell
            dialog->reject();
        }
        answered = true;
    });
    // Blocks until the dialog closes, so the queued callback has run by the next line.
    window.findChild<QAction*>(QStringLiteral("actSetup"))->trigger();
    QVERIFY(answered);
    // The figures are shown the user's way.
    QCOMPARE(shownPrice, QStringLiteral("0") + separator + QStringLiteral("25"));

    // For "cancelled", IniText() must equal the snapshot exactly.
    if (written.isEmpty()) {
        QCOMPARE(installation.IniText(), before);
    } else {
        // Only the four keys change and the energy figures are added, always with "."; comments, unknown
        // keys and sections, and the two keys the launcher only reads stay as they were.
        std::string expected = before;
        // Each search text is an exact line of the sample file, and find takes its first
        // occurrence. For example, "ILANGID=eng" becomes written[1], "ILANGID=ITA".
        const std::pair<const char*, QString> keys[] = {{"bAutoCheck=0", written[0]},
                                                        {"ILANGID=eng", written[1]},
                                                        {"sCode=380", written[2]},
                                                        {"iOemId=0", written[3]}};
        for (const auto& [from, to] : keys) {
            expected.replace(expected.find(from), std::string(from).size(), to.toStdString());
        }
        // The sample has no [Energy] section, so the expected text gains one at the very end.
        expected += "[Energy]\n" + written[4].toStdString() + "\n" + written[5].toStdString() + "\n";
        QCOMPARE(installation.IniText(), expected);
        // ...and read back for the restart.
        const TEnergySettings& energy = window.Session().Setup.Energy;
        // Formatting the session's reloaded values with EnergyValueText must give the same lines
        // as the file, so a value that differed after reading back would show here.
        QCOMPARE(QStringLiteral("PricePerKWh=") + QString::fromStdString(EnergyValueText(energy.PricePerKWh)),
                 written[4]);
        QCOMPARE(QStringLiteral("CO2PerKWh=") + QString::fromStdString(EnergyValueText(energy.CO2PerKWh)),
                 written[5]);
    }

    const TTestEngineState* state = installation.EngineState();
    // The startup accounts for one initialization. OK adds a shutdown and a second start, giving 2
    // and 1; Cancel leaves 1 and 0.
    QCOMPARE(state->Initializations, ok ? 2 : 1);
    QCOMPARE(state->Uninitializations, ok ? 1 : 0);
    QVERIFY(window.IsEngineReady());
    QCOMPARE(FromUtf16(state->LanguageId), engineLanguage);
    // The catalogue path ends in a folder named after the catalogue code, so "250" means France
    // was loaded.
    QVERIFY(FromUtf16(state->CataloguePath).endsWith(QLatin1Char('/') + engineCatalogue + QLatin1Char('/')));
    QCOMPARE(window.windowTitle(), title);
    // The main window's label follows the language the engine restarted with.
    QCOMPARE(Child<QLabel>(window, "lblSetup")->text(), engineLanguage == QStringLiteral("ITA")
                                                            ? QStringLiteral("Impostazioni")
                                                            : QStringLiteral("Settings"));
    // An accepted or cancelled dialog raises no message at all.
    QVERIFY(presenter.Messages.empty());
}

// ApplySetup is called directly, without the dialog, so only the restart path is tested.
void TDialogsTest::failedRestartEndsTheLauncher() {
    TInstallation installation("sample");
    TRecordingPresenter presenter;
    TFrmMireltaMain window(installation.Environment(), presenter);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Written after the window has started, so only the restart run by ApplySetup meets it.
    WriteText(installation.Program() / "answer", "6"); // the engine's databases are gone meanwhile
    window.ApplySetup();
    QVERIFY(!window.IsEngineReady());
    // Exactly one message, whose two lines are joined with "\r\n"; after it the main window is
    // hidden.
    QCOMPARE(presenter.Messages.size(), std::size_t(1));
    QCOMPARE(presenter.Messages[0].Text,
             QStringLiteral("Error initializing the engine.\r\nImpossible to continue."));
    QVERIFY(!window.isVisible());
}

// Rows vary debug mode, the stored language, the [Energy] section and the user's separator. The
// checks cover the pages, lists and figures the dialog shows when it opens.
void TDialogsTest::setupContents_data() {
    QTest::addColumn<QString>("debug");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("pages");
    QTest::addColumn<QString>("selectedLanguage");
    QTest::addColumn<QString>("energy");    // [Energy] of the settings file; empty: none
    QTest::addColumn<QString>("separator"); // the user's decimal separator
    QTest::addColumn<QStringList>("shown"); // price, CO2

    // With no [Energy] section, the defaults 0.25 and 0.4 are shown.
    QTest::newRow("normal") << "0"
                            << "ITA"
                            << QStringList{"TabUpdates", "TabLanguages", "TabCatalogues", "TabRunningCosts",
                                           "TabOffers"}
                            << "Italiano"
                            << ""
                            << "." << QStringList{"0.25", "0.4"};
    // Debug mode adds TabAdvanced as the last page. "0,125" in the file is read despite its comma
    // and shown with the user's ",".
    QTest::newRow("debug mode") << "1"
                                << "ENG" << QStringList{"TabUpdates",      "TabLanguages", "TabCatalogues",
                                                        "TabRunningCosts", "TabOffers",    "TabAdvanced"}
                                << "English"
                                << "PricePerKWh=0.3\nCO2PerKWh=0,125"
                                << "," << QStringList{"0,3", "0,125"};
    // REF is not in the language list, so the combo shows nothing selected. "abc" cannot be read
    // and 11 exceeds the CO2 bound of 10, so both figures fall back to 0.25 and 0.4.
    QTest::newRow("reference language")
        << "0"
        << "REF" << QStringList{"TabUpdates", "TabLanguages", "TabCatalogues", "TabRunningCosts", "TabOffers"}
        << ""
        << "PricePerKWh=abc\nCO2PerKWh=11"
        << "." << QStringList{"0.25", "0.4"};
}

// The dialog is built and shown without exec, so it is not modal and the test reads its widgets
// directly.
void TDialogsTest::setupContents() {
    QFETCH(QString, debug);
    QFETCH(QString, language);
    QFETCH(QStringList, pages);
    QFETCH(QString, selectedLanguage);
    QFETCH(QString, energy);
    QFETCH(QString, separator);
    QFETCH(QStringList, shown);

    TInstallation installation("sample");
    // Both keys are written before the window is built, because the window reads the file while it
    // starts.
    installation.SetIni("Misc", "bDebugMode", debug.toStdString());
    installation.SetIni("Language", "iLangId", language.toStdString());
    if (!energy.isEmpty()) {
        // The section is appended to the end of the file's current text.
        WriteText(installation.IniFile(),
                  installation.IniText() + "[Energy]\n" + energy.toStdString() + "\n");
    }
    TRecordingPresenter presenter;
    TFrmMireltaMain window(installation.Environment(), presenter);
    QVERIFY(window.IsEngineReady());
    window.Session().Setup.FormatSettings.DecimalSeparator = separator.toStdString();

    TFrmSetup dialog(window.Session(), &window);
    dialog.show();
    auto* pageControl = Child<QTabWidget>(dialog, "PageControl");
    QStringList names;
    for (int i = 0; i < pageControl->count(); ++i) {
        names << pageControl->widget(i)->objectName();
    }
    // The object names of the pages must match in count and order.
    QCOMPARE(names, pages);
    // The dialog always opens on its first page.
    QCOMPARE(pageControl->currentIndex(), 0);

    // The reference language is never offered.
    QCOMPARE(Items(Child<QComboBox>(dialog, "cmbLanguages")), (QStringList{"English", "Italiano"}));
    // For REF this is the empty string, since nothing in the list is selected.
    QCOMPARE(Child<QComboBox>(dialog, "cmbLanguages")->currentText(), selectedLanguage);
    // The installed catalogues that the country table names (999 is not in it), sorted by name.
    auto* catalogues = Child<QComboBox>(dialog, "cmbCatalogues");
    QCOMPARE(Items(catalogues),
             (QStringList{"France and countries with French standard", "Greece", "Italy", "United States"}));
    // The sample's sCode=380 selects Italy.
    QCOMPARE(catalogues->currentText(), QStringLiteral("Italy"));
    QCOMPARE(Child<QLineEdit>(dialog, "edtEnergyPrice")->text(), shown[0]);
    QCOMPARE(Child<QLineEdit>(dialog, "edtCO2PerKWh")->text(), shown[1]);
    // The price is in the currency of the catalogue chosen; one without a price list names none, nor does
    // one whose symbol is no symbol.
    auto* currency = Child<QLabel>(dialog, "lblEnergyPriceUnit");
    // Italy's price list supplies the euro sign. The next two selections show an empty label for a
    // catalogue without a usable symbol.
    QCOMPARE(currency->text(), QStringLiteral("€"));
    catalogues->setCurrentText(QStringLiteral("France and countries with French standard"));
    QCOMPARE(currency->text(), QString());
    catalogues->setCurrentText(QStringLiteral("Greece"));
    QCOMPARE(currency->text(), QString());
    // Italy is put back before OK, so only the language check below is in play.
    catalogues->setCurrentText(QStringLiteral("Italy"));

    // OK with the reference language, which the list cannot show, keeps it.
    dialog.btnOkClick();
    // With nothing selected in the list, OK leaves LanguageId as it was read, so REF survives.
    QCOMPARE(QString::fromStdString(window.Session().Setup.LanguageId), language);
}

// The offer page shows what the file holds, writes what the user typed and leaves the engine's counter alone.
void TDialogsTest::setupKeepsTheOfferSettings() {
    // The appended [Offer] section has a prefix, a counter and a contact, but no Engineer or
    // Company key.
    TInstallation installation("sample");
    WriteText(installation.IniFile(),
              installation.IniText() +
                  "[Offer]\nNumberPrefix=KX-{yyyy}-\nNextNumber=42\nContact=old@example.com\n");
    TRecordingPresenter presenter;
    TFrmMireltaMain window(installation.Environment(), presenter);
    QVERIFY(window.IsEngineReady());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The engine moved the counter on since the launcher read the file.
    {
        // 13 is the length of "NextNumber=42". The file changes after the launcher loaded it, and
        // the check below expects 43, so OK must not write back the counter value it loaded.
        std::string text = installation.IniText();
        text.replace(text.find("NextNumber=42"), 13, "NextNumber=43");
        WriteText(installation.IniFile(), text);
    }

    QStringList shown;
    // Queued as in setupConfirmed, so it runs inside the modal loop of the setup action.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TFrmSetup*>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            return;
        // Engineer and Company are absent from the file, so their fields show empty strings.
        for (const char* name : {"edtOfferPrefix", "edtOfferEngineer", "edtOfferCompany", "edtOfferContact"})
            shown << Child<QLineEdit>(*dialog, name)->text();
        // The surrounding spaces are trimmed: the file and the session get "Q-{yyyy}/".
        Child<QLineEdit>(*dialog, "edtOfferPrefix")->setText(QStringLiteral(" Q-{yyyy}/ "));
        Child<QLineEdit>(*dialog, "edtOfferEngineer")->setText(QStringLiteral("Ada Rossi"));
        // A cleared field is still written, as the key with an empty value.
        Child<QLineEdit>(*dialog, "edtOfferContact")->clear();
        QTest::mouseClick(Child<TCommandPanelEx>(*dialog, "pnlCommands")->ButtonOk(), Qt::LeftButton);
    });
    window.findChild<QAction*>(QStringLiteral("actSetup"))->trigger();
    QCOMPARE(shown, (QStringList{QStringLiteral("KX-{yyyy}-"), QString(), QString(),
                                 QStringLiteral("old@example.com")}));

    const std::string text = installation.IniText();
    for (const char* line :
         {"NumberPrefix=Q-{yyyy}/\n", "NextNumber=43\n", "Engineer=Ada Rossi\n", "Contact=\n"})
        QVERIFY2(text.find(line) != std::string::npos, line);
    // Engineer was also absent from the file but is written because a value was typed; Company was
    // never given, so no line appears.
    QVERIFY2(text.find("Company=") == std::string::npos, "a key never given is not written");
    const TOfferSettings& offer = window.Session().Setup.Offer;
    QCOMPARE(offer.NumberPrefix, std::string("Q-{yyyy}/"));
    QCOMPARE(offer.Engineer, std::string("Ada Rossi"));
    QCOMPARE(offer.Contact, std::string());
}

// Each row puts one bad text into one field; the expected message names that field and its range.
void TDialogsTest::setupRefusesEnergyFigures_data() {
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");

    // The price must lie between 0 and 1000 and CO2 between 0 and 10; the bounds themselves pass,
    // as the "energy at its bounds" row shows.
    const QString price = QStringLiteral("Energy price per kWh: Please enter a value between 0 and 1000.");
    const QString co2 = QStringLiteral("CO2 per kWh: Please enter a value between 0 and 10.");
    // The rows cover text, a lone space, a negative number, "1000,01" just above the bound in the
    // comma form, a trailing currency, "10.5" above the CO2 bound, exponent notation and "inf".
    QTest::newRow("price not a number") << "edtEnergyPrice"
                                        << "abc" << price;
    QTest::newRow("price empty") << "edtEnergyPrice"
                                 << " " << price;
    QTest::newRow("price negative") << "edtEnergyPrice"
                                    << "-0.1" << price;
    QTest::newRow("price above the bound") << "edtEnergyPrice"
                                           << "1000,01" << price;
    QTest::newRow("price with a currency") << "edtEnergyPrice"
                                           << "0.3 EUR" << price;
    QTest::newRow("CO2 above the bound") << "edtCO2PerKWh"
                                         << "10.5" << co2;
    QTest::newRow("CO2 with an exponent") << "edtCO2PerKWh"
                                          << "4e-1" << co2;
    QTest::newRow("CO2 not finite") << "edtCO2PerKWh"
                                    << "inf" << co2;
}

// A figure that cannot be taken keeps the dialog open on it, says which and what it takes, and takes
// nothing over, not even the choices of the other pages.
void TDialogsTest::setupRefusesEnergyFigures() {
    QFETCH(QString, edit);
    QFETCH(QString, text);
    QFETCH(QString, message);

    TInstallation installation("sample");
    TRecordingPresenter presenter;
    TFrmMireltaMain window(installation.Environment(), presenter);
    QVERIFY(window.IsEngineReady());
    // A full copy of the setup, so anything the refused OK changed would show in the comparisons.
    const TLauncherSetupData before = window.Session().Setup;

    // The presenter is passed so the warning is recorded rather than shown.
    TFrmSetup dialog(window.Session(), &window, &presenter);
    dialog.show();
    // The dialog must be the active window, or the focus check below cannot hold.
    QApplication::setActiveWindow(&dialog);
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // The language change sits on another page; it shows that a refusal takes over none of the
    // pages.
    Child<QComboBox>(dialog, "cmbLanguages")->setCurrentText(QStringLiteral("Italiano"));
    auto* refused = Child<QLineEdit>(dialog, edit.toLatin1().constData());
    refused->setText(text);
    dialog.btnOkClick();

    // The refused OK leaves the dialog open.
    QVERIFY(dialog.isVisible());
    QCOMPARE(presenter.Messages.size(), std::size_t(1));
    QCOMPARE(presenter.Messages[0].Kind, TMessageKind::mkWarning);
    QCOMPARE(presenter.Messages[0].Caption, QStringLiteral("Warning"));
    QCOMPARE(presenter.Messages[0].Text, message);
    // The dialog has switched to the page that holds the refused field.
    QCOMPARE(Child<QTabWidget>(dialog, "PageControl")->currentWidget()->objectName(),
             QStringLiteral("TabRunningCosts"));
    // Focus lands on the refused field itself.
    QCOMPARE(QApplication::focusWidget(), refused);
    QCOMPARE(window.Session().Setup.LanguageId, before.LanguageId);
    QCOMPARE(window.Session().Setup.Energy, before.Energy);

    // Put right, it is taken.
    refused->setText(QStringLiteral("0,5"));
    // The same dialog accepts the second OK, and no new message is added.
    dialog.btnOkClick();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(presenter.Messages.size(), std::size_t(1));
    const TEnergySettings& energy = window.Session().Setup.Energy;
    // "0,5" is read as 0.5 in whichever field was refused.
    QCOMPARE(edit == QLatin1String("edtEnergyPrice") ? energy.PricePerKWh : energy.CO2PerKWh, 0.5);
    // The language chosen before the refusal is taken over now.
    QCOMPARE(window.Session().Setup.LanguageId, std::string("ITA"));
}

// Code 380 has a price list whose validity is a date; for code 300 the version column shows "Not
// available".
void TDialogsTest::aboutDialog_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("pricelistVersion"); // empty: a date
    QTest::newRow("valid price list") << "380"
                                      << "";
    QTest::newRow("validity not a date") << "300"
                                         << "Not available";
}

void TDialogsTest::aboutDialog() {
    QFETCH(QString, code);
    QFETCH(QString, pricelistVersion);

    TInstallation installation("sample");
    // The code is set before the window starts, so the session loads that catalogue.
    installation.SetIni("Catalogue", "sCode", code.toStdString());
    TRecordingPresenter presenter;
    TFrmMireltaMain window(installation.Environment(), presenter);
    QVERIFY(window.IsEngineReady());

    TFrmAbout dialog(window.Session(), &window);
    // Building the dialog is enough for the engine to have been asked for the logo.
    QCOMPARE(installation.EngineState()->LastLogoForInfo, 1);
    QCOMPARE(Child<QLabel>(dialog, "lblProductName")->text(), QStringLiteral("Testvexa"));
    QCOMPARE(Child<QLabel>(dialog, "lblProductVersion")->text(), QStringLiteral("Version 3.7"));
    // Only the shortened link text is checked; the markup around it may vary.
    QVERIFY(Child<QLabel>(dialog, "lblHomePage")->text().contains(QStringLiteral(">www.test.example/<")));
    QCOMPARE(Child<QLabel>(dialog, "lblCopyright")->text(), QStringLiteral("(c) Test"));
    QVERIFY(!Child<QLabel>(dialog, "imgLogo")->pixmap().isNull());
    QVERIFY(Child<QLabel>(dialog, "lblOsMemory")->text().startsWith(QStringLiteral("Memory: ")));

    auto* pageControl = Child<QTabWidget>(dialog, "PageControl");
    QCOMPARE(pageControl->currentIndex(), 0);
    // Index 1 is hidden.
    QVERIFY(!pageControl->isTabVisible(1)); // the notes

    // Only the files that exist: the test installation has no program, updater or databases of its own.
    auto* modules = Child<QTreeWidget>(dialog, "lvModules");
    // Three rows: the engine library and the two files of the catalogue folder.
    QCOMPARE(modules->topLevelItemCount(), 3);
    const QString catalogueFolder =
        QString::fromStdString((installation.Settings() / "Catalogues").string()) + QLatin1Char('/') + code;
    // An empty expected version is checked only for being present and not "Not available", since
    // its text depends on date formatting.
    const QStringList expected[] = {
        {"libEngine.so", "1.2.3.4", QString::fromStdString(installation.Program().string())},
        {"Catalogue.kv4", "", catalogueFolder},
        {"Pricelist.kv4", pricelistVersion, catalogueFolder},
    };
    for (int row = 0; row < 3; ++row) {
        const QTreeWidgetItem* item = modules->topLevelItem(row);
        QCOMPARE(item->text(0), expected[row][0]);
        if (expected[row][1].isEmpty()) {
            QVERIFY(!item->text(1).isEmpty() && item->text(1) != QStringLiteral("Not available"));
        } else {
            QCOMPARE(item->text(1), expected[row][1]);
        }
        QCOMPARE(item->text(2), expected[row][2]);
    }
    // The licence shown names the licensor.
    QVERIFY(Child<QTextBrowser>(dialog, "richLicence")->toPlainText().contains(QStringLiteral("Korvexa")));
}

void TDialogsTest::homePage_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("shown");
    QTest::newRow("host and path") << "http://www.Example.com/products/ups"
                                   << "www.example.com/";
    QTest::newRow("host alone") << "HTTP://WWW.EXAMPLE.COM"
                                << "www.example.com";
    QTest::newRow("secure address") << "https://www.example.com/korvexa"
                                    << "www.example.com/";
    QTest::newRow("no scheme") << "www.example.com/a/b"
                               << "www.example.com/";
}

void TDialogsTest::homePage() {
    QFETCH(QString, address);
    QFETCH(QString, shown);
    QCOMPARE(ShortHomePage(address), shown);
}

// CatalogueDateText reads yyyymmdd from the first eight characters and formats it with
// ShortDateFormat. Trailing text such as the "x" is ignored. 2012-02-29 is a leap day, while
// 20110229 and month 13 give empty strings, as do short and non-digit texts.
void TDialogsTest::dateText() {
    TFormatSettings settings;
    settings.ShortDateFormat = "dd/MM/yyyy";
    QCOMPARE(CatalogueDateText("20111231", settings), std::string("31/12/2011"));
    QCOMPARE(CatalogueDateText("20120229x", settings), std::string("29/02/2012"));
    for (const char* notADate : {"", "20", "-1", "20111331", "20110229", "abcdefgh"}) {
        QCOMPARE(CatalogueDateText(notADate, settings), std::string());
    }
}

// The licence texts are looked up by language code. "ita" in lower case finds the Italian one.
void TDialogsTest::licences() {
    const QStringList languages = LicenceLanguages();
    QVERIFY(languages.contains(QStringLiteral("ENG")));
    QVERIFY(languages.contains(QStringLiteral("ITA")));
    QVERIFY(LicenceText("ita").contains(QStringLiteral("Contratto di licenza")));
    // A language without a licence text of its own shows the English one.
    QCOMPARE(LicenceText("REF"), LicenceText("ENG"));
}

// Six rows, each dialog in each shipped language, named like "setup FRA".
void TDialogsTest::keyboardUse_data() {
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("language");
    for (const char* dialog : {"setup", "about"}) {
        for (const char* language : {"ENG", "FRA", "ITA"}) {
            QTest::newRow(
                qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(dialog), QLatin1String(language))))
                << QString::fromLatin1(dialog) << QString::fromLatin1(language);
        }
    }
}

// Each page of the launcher's dialogs from the keyboard: Tab visits every enabled control once in reading
// order, and no two controls share an Alt+letter key.
void TDialogsTest::keyboardUse() {
    QFETCH(QString, dialog);
    QFETCH(QString, language);
    TInstallation installation("sample");
    // The texts of the three languages the program ships with, not the fixture's short list.
    std::filesystem::copy_file(std::filesystem::path(KVX_INSTALL_TREE) / "program/Lang/Languages.xml",
                               installation.Program() / "Lang/Languages.xml",
                               std::filesystem::copy_options::overwrite_existing);
    // Debug mode, so the setup dialog has all its pages, including TabAdvanced.
    installation.SetIni("Misc", "bDebugMode", "1"); // every page the setup dialog has
    installation.SetIni("Language", "iLangId", language.toStdString());
    TRecordingPresenter presenter;
    TFrmMireltaMain window(installation.Environment(), presenter);
    QVERIFY(window.IsEngineReady());
    // Declared after the window, so it is destroyed first, while its parent window still exists.
    std::unique_ptr<QDialog> opened;
    if (dialog == QLatin1String("setup"))
        opened = std::make_unique<TFrmSetup>(window.Session(), &window);
    else
        opened = std::make_unique<TFrmAbout>(window.Session(), &window);
    opened->show();
    QApplication::setActiveWindow(opened.get());
    QVERIFY(QTest::qWaitForWindowActive(opened.get()));
    auto* pageControl = Child<QTabWidget>(*opened, "PageControl");
    // Both dialogs must have a tab widget with this object name.
    QVERIFY(pageControl);
    // Tabs behind scroll arrows are pages the user may never find.
    QVERIFY(pageControl->tabBar()->width() >= pageControl->tabBar()->sizeHint().width());
    for (int page = 0; page < pageControl->count(); ++page) {
        // processEvents lets the newly shown page lay out before its controls are checked.
        pageControl->setCurrentIndex(page);
        QCoreApplication::processEvents();
        const QString where = pageControl->widget(page)->objectName() + QStringLiteral(": ");
        // The tab bar, by its Qt object name, is passed to TabChainFault as an exception to its
        // checks.
        const QString fault =
            kvx::testing::TabChainFault(opened.get(), opened.get(), {QStringLiteral("qt_tabwidget_tabbar")});
        QVERIFY2(fault.isEmpty(), qPrintable(where + fault));
        // The letters are assigned with the current page showing, then LetterClash looks for two
        // controls sharing one.
        AssignMnemonics(opened.get());
        const QString clash = kvx::testing::LetterClash(opened.get());
        QVERIFY2(clash.isEmpty(), qPrintable(where + clash));
        // Every labelled entry is reached with its label's letter.
        for (const QLabel* label : pageControl->widget(page)->findChildren<QLabel*>()) {
            // A label with a buddy must carry a mnemonic letter in its text; a label without a
            // buddy passes.
            QVERIFY2(!label->buddy() || !QKeySequence::mnemonic(label->text()).isEmpty(),
                     qPrintable(where + label->text()));
        }
    }
}
