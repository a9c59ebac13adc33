// The engine's dialogs used from the keyboard alone: Tab visits every enabled control once in reading
// order, the Alt+letter keys of a window never clash, in each language of the sample installation, and a
// whole selection goes from the first wizard page to a saved offer without the mouse.

#include "KeyboardChecks.h"
#include "SampleEngine.h"
#include "interface/Selectors.h"
#include "results/FramePreview.h"
#include "results/dlgAccessories.h"
#include "results/dlgAllResults.h"
#include "results/dlgBatteryChargers.h"
#include "results/dlgCustomizeResult.h"
#include "results/dlgOfferChanges.h"
#include "results/dlgOfferDetails.h"
#include "results/dlgPreviewResults.h"
#include "results/dlgZoom.h"
#include "skin/Mnemonics.h"
#include "wizards/dlgWizardAdvanced.h"
#include "wizards/dlgWizardAdvancedDevice.h"
#include "wizards/dlgWizardBase.h"
#include "wizards/dlgWizardBaseExtraParams.h"
#include "wizards/dlgWizardModular.h"
#include "wizards/dlgWizardRuntime.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <map>
#include <utility>

namespace kvx {
// A window of ours, as the keeper recognises them by their class.
class TLetterWindow : public QWidget {
    Q_OBJECT
};
} // namespace kvx

using namespace kvx;
using namespace kvx::testing;

namespace {

// A dialog under test and the window its keys belong to (the host's for an embedded form).
struct TOpened {
    QPointer<QWidget> Form;
    QWidget* Window = nullptr;
};

// How a dialog is opened, controls its Tab chain must hold in that state, and what is done once it has
// filled itself to bring it to the page under test.
struct TDialogCase {
    using TOpen = std::function<TOpened(TSampleEngine&)>;
    using TThen = std::function<void(QWidget*)>;
    TDialogCase(TOpen open, QStringList mustReach, TThen then = {})
        : Open(std::move(open)), MustReach(std::move(mustReach)), Then(std::move(then)) {}
    TOpen Open;
    QStringList MustReach;
    TThen Then;
};

// Clicks the buttons named in `form` in turn; a name with "=n" instead chooses line n of that list.
std::function<void(QWidget*)> Steps(QStringList steps) {
    return [steps](QWidget* form) {
        for (const QString& step : steps) {
            if (step.contains(QLatin1Char('='))) {
                form->findChild<QComboBox*>(step.section(QLatin1Char('='), 0, 0))
                    ->setCurrentIndex(step.section(QLatin1Char('='), 1).toInt());
            } else {
                form->findChild<QAbstractButton*>(step)->click();
            }
        }
    };
}

TDeviceLookup NoDevices() {
    TDeviceLookup lookup;
    lookup.GetBrandsList = [](TDeviceCategory, std::vector<std::string>& brands) {
        brands.clear();
        return false;
    };
    lookup.GetDevicesListByBrand = [](TDeviceCategory, std::string_view, TDeviceArray& devices) {
        devices.clear();
        return false;
    };
    return lookup;
}

// The engine as a new selection finds it.
TSampleEngine& Fresh(TSampleEngine& sample) {
    InitSearchParameters(sample.engine.SearchParameters, *sample.engine.Ups);
    sample.engine.Setup.NewConfiguration = true;
    return sample;
}

// The engine after a search whose first configuration can have its runtime lowered and reset.
TSampleEngine& Searched(TSampleEngine& sample) {
    sample.Search(5, 120);
    sample.engine.Setup.NewConfiguration = false;
    return sample;
}

TOpened Embedded(QWidget* form, TSampleEngine& sample) {
    sample.window.resize(1000, 700);
    sample.container.resize(1000, 700);
    sample.window.show();
    form->show();
    return {form, &sample.window};
}

TOpened Windowed(QWidget* form) {
    form->show();
    return {form, form};
}

TOpened FreshModular(TSampleEngine& s) {
    return Embedded(new TFrmWizardModular(*Fresh(s).context, &s.container), s);
}

const std::map<QString, TDialogCase>& Dialogs() {
    static TDeviceArray devices;
    static TRuntimeWizardChoice runtimeChoice;
    static TUps ups;
    static const std::map<QString, TDialogCase> dialogs = {
        {QStringLiteral("base wizard, phases"),
         {[](TSampleEngine& s) { return Embedded(new TFrmWizardBase(*Fresh(s).context, &s.container), s); },
          {"optInSinglePhase", "optOutSinglePhase", "opt_VoltageInternational", "ButtonNext"}}},
        {QStringLiteral("base wizard, power and runtime"),
         {[](TSampleEngine& s) {
              return Embedded(new TFrmWizardBase(*Searched(s).context, &s.container), s);
          },
          {"edtPowerValue", "opt_kVA", "edtRuntimeMinutes", "edtRuntimePowerPercent", "chkBattCabModular",
           "btnExtraParams", "ButtonBack"}}},
        {QStringLiteral("extra parameters"),
         {[](TSampleEngine& s) {
              auto* wizard = new TFrmWizardBase(*Fresh(s).context, &s.container);
              return Windowed(new TFrmWizardBaseExtraParams(*s.context, *wizard, wizard));
          },
          {"chkShowPrices", "ButtonOk"}}},
        // The battery choices are offered only when the search gives batteries, as a new search does.
        {QStringLiteral("extra parameters, with batteries"),
         {[](TSampleEngine& s) {
              auto* wizard = new TFrmWizardBase(*Fresh(s).context, &s.container);
              CopySearchParameters(s.engine.SearchParameters, wizard->TempSearchParameters);
              return Windowed(new TFrmWizardBaseExtraParams(*s.context, *wizard, wizard));
          },
          {"chkLongLifeBatteries", "chkSizeForEndOfLife", "chkShowPrices", "ButtonOk"}}},
        {QStringLiteral("modular wizard, families"),
         {[](TSampleEngine& s) {
              return Embedded(new TFrmWizardModular(*Fresh(s).context, &s.container), s);
          },
          {"optCorvane", "ButtonNext"}}},
        {QStringLiteral("modular wizard, input and output"),
         {FreshModular,
          {"optInputThree", "optOutputThreeThree", "ButtonBack", "ButtonNext"},
          Steps({"optCorvane", "ButtonNext"})}},
        {QStringLiteral("modular wizard, frame and power"),
         {FreshModular,
          {"cmbExpandibility", "spnPower", "opt_KVA", "ButtonNext"},
          Steps({"optCorvane", "ButtonNext", "optInputThree", "optOutputThreeThree", "ButtonNext"})}},
        {QStringLiteral("modular wizard, redundancy per phase"),
         {FreshModular,
          {"cmbPhase_L1", "cmbPhase_L2", "cmbPhase_L3", "ButtonNext"},
          Steps({"optCorvane", "ButtonNext", "optInputThree", "optOutputThreeSingle", "ButtonNext",
                 "cmbExpandibility=0", "ButtonNext"})}},
        {QStringLiteral("modular wizard, redundancy of the system"),
         {FreshModular,
          {"cmbSystem", "ButtonNext"},
          Steps({"optCorvane", "ButtonNext", "optInputThree", "optOutputThreeThree", "ButtonNext",
                 "cmbExpandibility=1", "ButtonNext"})}},
        {QStringLiteral("modular wizard, runtime"),
         {[](TSampleEngine& s) {
              return Embedded(new TFrmWizardModular(*Searched(s).context, &s.container), s);
          },
          {"spnHours", "spnMinutes", "spnPowerPercent", "optModular", "ButtonNext"}}},
        {QStringLiteral("advanced wizard"),
         {[](TSampleEngine& s) {
              devices = {{7, dcServer, "Brand", "Model", 400, 2}};
              Fresh(s).engine.Setup.ConfigurationType = ctAdvanced;
              return Embedded(new TFrmWizardAdvanced(*s.context, NoDevices(), devices, &s.container), s);
          },
          {"VstData", "btnAdd", "btnClear", "ButtonOk"}}},
        {QStringLiteral("device"),
         {[](TSampleEngine& s) { return Windowed(new TFrmWizardAdvancedDevice(*s.context, NoDevices())); },
          {"optServer", "ButtonCancel"}}},
        {QStringLiteral("device, a known one edited"),
         {[](TSampleEngine& s) {
              auto* dialog = new TFrmWizardAdvancedDevice(*s.context, NoDevices());
              dialog->AddDevice = false;
              dialog->TheDevice = {7, dcServer, "Brand", "Model", 400, 2};
              return Windowed(dialog);
          },
          {"spnQtyStandard", "ButtonNext"}}},
        {QStringLiteral("device, a custom one edited"),
         {[](TSampleEngine& s) {
              auto* dialog = new TFrmWizardAdvancedDevice(*s.context, NoDevices());
              dialog->AddDevice = false;
              dialog->TheDevice = {-1, dcCustom, "Brand", "Model", 400, 2};
              return Windowed(dialog);
          },
          {"edtBrandCustom", "edtModelCustom", "spnQtyCustom", "spnPowerCustom", "ButtonNext"}}},
        {QStringLiteral("runtime wizard"),
         {[](TSampleEngine& s) {
              runtimeChoice = {};
              return Embedded(new TFrmWizardRuntime(*Fresh(s).context, RuntimeModelData(*s.engine.Ups),
                                                    runtimeChoice, &s.container),
                              s);
          },
          {"cmbFamily", "ButtonOk"}}},
        {QStringLiteral("preview"),
         {[](TSampleEngine& s) {
              Searched(s);
              auto* preview = new TFrmPreviewResults(*s.context, &s.container);
              // Lowered once, so that Reset has something to undo and Reduce can go on.
              preview->Panel(0)->findChild<QPushButton*>(QStringLiteral("btnRuntimeLower"))->click();
              return Embedded(preview, s);
          },
          {"btnRuntimeLower", "btnReset", "btnSelect", "btnChangeParams"}}},
        {QStringLiteral("results browser"),
         {[](TSampleEngine& s) {
              Searched(s);
              return Embedded(new TFrmAllResults(*s.context, &s.container), s);
          },
          {"ButtonCancel"}}},
        {QStringLiteral("customisation"),
         {[](TSampleEngine& s) {
              Searched(s);
              auto* form = new TFrmCustomizeResult(*s.context);
              form->SetUpsToCustomize(&s.engine.Results->front());
              form->SetSearchParameters(s.engine.SearchParameters);
              return Windowed(form);
          },
          {"VstComponents", "btnHardware", "btnSave", "btnOffer", "ButtonOk"}}},
        {QStringLiteral("customisation, technical data"),
         {[](TSampleEngine& s) {
              Searched(s);
              auto* form = new TFrmCustomizeResult(*s.context);
              form->SetUpsToCustomize(&s.engine.Results->front());
              form->SetSearchParameters(s.engine.SearchParameters);
              form->findChild<QTabWidget*>()->setCurrentIndex(1);
              return Windowed(form);
          },
          {"btnZoom", "btnSave", "ButtonOk"}}},
        {QStringLiteral("customisation, runtime and energy"),
         {[](TSampleEngine& s) {
              Searched(s);
              auto* form = new TFrmCustomizeResult(*s.context);
              form->SetUpsToCustomize(&s.engine.Results->front());
              form->SetSearchParameters(s.engine.SearchParameters);
              return Windowed(form);
          },
          {"imgRuntimeChart", "VstEnergy", "btnZoom", "btnSave", "ButtonOk"},
          // Loading the configuration shows the first page; the third is chosen once it is loaded.
          [](QWidget* form) {
              form->findChild<QTabWidget*>()->setCurrentIndex(2);
          }}},
        {QStringLiteral("accessories"),
         {[](TSampleEngine& s) {
              Searched(s);
              ups = s.engine.Results->front();
              return Windowed(new TFrmAccessories(*s.context, &ups, acHardware));
          },
          {"VstItems", "ButtonOk", "ButtonCancel"}}},
        {QStringLiteral("chargers"),
         {[](TSampleEngine& s) {
              Searched(s);
              ups = s.engine.Results->front();
              return Windowed(new TFrmBatteryChargers(*s.context, &ups, 0));
          },
          {"VstItems", "ButtonOk", "ButtonCancel"}}},
        {QStringLiteral("offer details"),
         {[](TSampleEngine& s) { return Windowed(new TFrmOfferDetails(*s.context, TOfferDetails{})); },
          {"edtCustomer", "edtDate", "edtValidity", "memNotes", "ButtonOk", "ButtonCancel"}}},
        {QStringLiteral("offer changes"),
         {[](TSampleEngine& s) {
              const std::vector<TOfferChangeRow> rows = {
                  {"Battery kit (IT.KB20)", "2 x 772.80", "3 x 772.80"},
                  {"Serial card (IT.RS232)", "1 x 96.00", "gone"}};
              return Windowed(
                  new TFrmOfferChanges(*s.context, "KX-2026-0042 was saved on 2026-03-14:", rows));
          },
          {"vstChanges", "ButtonOk", "ButtonCancel"}}},
        {QStringLiteral("zoom"),
         {[](TSampleEngine& s) {
              QImage picture(300, 200, QImage::Format_RGB32);
              picture.fill(Qt::gray);
              return Windowed(new TFrmZoom(*s.context, QStringLiteral("OL 3 kVA"), picture));
          },
          {"ButtonCancel"}}},
    };
    return dialogs;
}

// Presses Tab until one of the controls named has the focus; false when Tab goes round without one.
bool TabTo(std::initializer_list<const char*> names) {
    for (int i = 0; i < 40; ++i) {
        QWidget* focused = QApplication::focusWidget();
        if (focused && std::any_of(names.begin(), names.end(), [focused](const char* name) {
                return focused->objectName() == QLatin1String(name);
            }))
            return true;
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    return false;
}

template <class... TNames>
bool TabTo(TNames... names) {
    return TabTo({names...});
}

// Alt and the letter `control` shows underlined, pressed where the focus is in `window`.
void PressLetterOf(QWidget* window, QAbstractButton* control) {
    const QKeySequence letter = QKeySequence::mnemonic(control->text());
    QVERIFY2(!letter.isEmpty(), qPrintable(control->text()));
    const auto key = static_cast<Qt::Key>(letter[0].key());
    QWidget* focused = QApplication::focusWidget();
    QSignalSpy clicked(control, &QAbstractButton::clicked);
    QTest::keyClick(focused && focused->window() == window ? focused : window, key, Qt::AltModifier);
    // The button shows itself pressed for a moment before it acts.
    QTRY_COMPARE(clicked.count(), 1);
}

class TKeyboardTest : public QObject {
    Q_OBJECT

private slots:
    void tabVisitsEveryControlOnceInReadingOrder_data() {
        QTest::addColumn<QString>("dialog");
        for (const auto& [name, dialog] : Dialogs())
            QTest::newRow(qPrintable(name)) << name;
    }
    void tabVisitsEveryControlOnceInReadingOrder() {
        QFETCH(QString, dialog);
        TSampleEngine sample;
        QVERIFY(sample.Started);
        const TDialogCase& tested = Dialogs().at(dialog);
        const TOpened opened = tested.Open(sample);
        QWidget* window = opened.Window;
        QApplication::setActiveWindow(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
        // The forms fill themselves at their first idle moment, after they are shown.
        QTest::qWait(20);
        if (tested.Then) {
            TRecordingBoxes boxes;
            tested.Then(opened.Form);
            QTest::qWait(20);
            QVERIFY2(boxes.Shown.empty(), boxes.Shown.empty() ? "" : qPrintable(boxes.Shown.front().second));
        }
        const QString fault = TabChainFault(opened.Form, window, tested.MustReach);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        delete opened.Form;
    }

    void lettersDoNotClash_data() {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("language");
        for (const auto& [name, dialog] : Dialogs()) {
            for (const char* language : {"ENG", "FRA", "ITA"})
                QTest::newRow(qPrintable(name + QLatin1Char(' ') + QLatin1String(language)))
                    << name << QString::fromLatin1(language);
        }
    }
    void lettersDoNotClash() {
        QFETCH(QString, dialog);
        QFETCH(QString, language);
        TSampleEngine sample(false, reinterpret_cast<const char16_t*>(language.utf16()));
        QVERIFY(sample.Started);
        const TDialogCase& tested = Dialogs().at(dialog);
        const TOpened opened = tested.Open(sample);
        QTest::qWait(20);
        if (tested.Then) {
            TRecordingBoxes boxes;
            tested.Then(opened.Form);
            QTest::qWait(20);
            QVERIFY2(boxes.Shown.empty(), boxes.Shown.empty() ? "" : qPrintable(boxes.Shown.front().second));
        }
        AssignMnemonics(opened.Window);
        const QString clash = LetterClash(opened.Window);
        QVERIFY2(clash.isEmpty(), qPrintable(clash));
        delete opened.Form;
    }

    // A whole selection without the mouse: the base wizard's two pages, the preview, the customisation and
    // the save, with Tab, Space, Enter and Alt+letter only.
    void wholeSelectionFromTheKeyboard() {
        KeepMnemonics(*qApp);
        TSampleEngine sample;
        QVERIFY(sample.Started);
        TChosenFile file;
        QTemporaryDir folder;
        file.Choice.FileName = folder.filePath(QStringLiteral("offer.pdf"));
        file.FilterIndex = 1;
        TRecordingBoxes boxes;
        boxes.Answer = true;
        sample.window.resize(1000, 700);
        sample.container.resize(1000, 700);
        sample.window.show();
        QApplication::setActiveWindow(&sample.window);
        QVERIFY(QTest::qWaitForWindowActive(&sample.window));
        QCOMPARE(StartSelector(sample.engine, ctBase), KVX_OK);
        auto* wizard = sample.container.findChild<TFrmWizardBase*>();
        QVERIFY(wizard);
        QTRY_VERIFY(QApplication::focusWidget() && wizard->isAncestorOf(QApplication::focusWidget()));

        // Phases: Space chooses the option Tab landed on.
        QVERIFY(TabTo("optInSinglePhase", "optInThreePhase"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QVERIFY(TabTo("optOutSinglePhase", "optOutThreePhase"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(wizard->CurrentPage(), 1);

        // Power and runtime: the power entry has the focus with its figure chosen, so typing replaces it.
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("edtPowerValue"));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("3"));
        QVERIFY(TabTo("opt_VA", "opt_kVA", "opt_W", "opt_kW"));
        while (QApplication::focusWidget()->objectName() != QStringLiteral("opt_kVA"))
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QVERIFY(TabTo("chkBattCabModular"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY2(boxes.Shown.empty(), boxes.Shown.empty() ? "" : qPrintable(boxes.Shown.front().second));
        QVERIFY(!sample.engine.Results->empty());
        QCOMPARE(sample.engine.SearchParameters.PowerRequested.Value, 3.0f);
        QCOMPARE(sample.engine.SearchParameters.PowerRequested.Units, 2);

        // The preview: its first Select button has the focus, and Enter takes that configuration.
        TFrmPreviewResults* preview = nullptr;
        QTRY_VERIFY((preview = sample.container.findChild<TFrmPreviewResults*>()) != nullptr);
        QTRY_COMPARE(QApplication::focusWidget(), preview->Panel(0)->SelectButton());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

        // The customisation takes the preview's place. The launcher's window keeps its letters up to date;
        // this host is a plain widget, so they are chosen here once the form is in.
        TFrmCustomizeResult* customize = nullptr;
        QTRY_VERIFY((customize = sample.container.findChild<TFrmCustomizeResult*>()) != nullptr);
        QTRY_VERIFY(QApplication::focusWidget() && customize->isAncestorOf(QApplication::focusWidget()));
        AssignMnemonics(&sample.window);
        PressLetterOf(&sample.window, customize->findChild<QPushButton*>(QStringLiteral("btnSave")));
        QCOMPARE(file.Asked.size(), std::size_t{1});
        QVERIFY(QFileInfo(file.Choice.FileName).size() > 0);

        // OK by its letter closes it, and the preview comes back with the focus on a Select button.
        PressLetterOf(&sample.window, customize->findChild<QPushButton*>(QStringLiteral("ButtonOk")));
        QTRY_VERIFY((preview = sample.container.findChild<TFrmPreviewResults*>()) != nullptr);
        QTRY_COMPARE(QApplication::focusWidget(), preview->Panel(0)->SelectButton());
        sample.engine.RunningSelection.reset();
    }

    // The offer details without the mouse: typing, Tab and a label's letter move through the fields, Tab
    // leaves the notes rather than typing a tab into them, Enter takes the details and Esc leaves them.
    void offerDetailsFromTheKeyboard() {
        TSampleEngine sample;
        QVERIFY(sample.Started);
        const TOfferDetails given{"", "", "KX-2026-0042", "20260314", 30, "", "Ada Rossi", "", ""};
        for (const bool accept : {true, false}) {
            TFrmOfferDetails dialog(*sample.context, given);
            dialog.show();
            QApplication::setActiveWindow(&dialog);
            QVERIFY(QTest::qWaitForWindowActive(&dialog));
            AssignMnemonics(&dialog);
            QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("edtCustomer"));
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Acme"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("edtProject"));
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Ward B"));

            auto* notesLabel = dialog.findChild<QLabel*>(QStringLiteral("lblNotes"));
            const QKeySequence letter = QKeySequence::mnemonic(notesLabel->text());
            QVERIFY2(!letter.isEmpty(), qPrintable(notesLabel->text()));
            QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(letter[0].key()),
                            Qt::AltModifier);
            QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("memNotes"));
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Line"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("ButtonOk"));

            QSignalSpy finished(&dialog, &QDialog::finished);
            QTest::keyClick(QApplication::focusWidget(), accept ? Qt::Key_Return : Qt::Key_Escape);
            QTRY_COMPARE(finished.count(), 1);
            QCOMPARE(dialog.result(), accept ? int{QDialog::Accepted} : int{QDialog::Rejected});
            if (accept) {
                TOfferDetails expected = given;
                expected.Customer = "Acme";
                expected.Project = "Ward B";
                expected.Notes = "Line";
                QCOMPARE(dialog.Details(), expected);
            }
        }
    }

    // A window of ours: the letters follow the texts the program sets, and a "&" in a text stays one.
    void lettersFollowTheTexts() {
        KeepMnemonics(*qApp);
        TLetterWindow window;
        auto* layout = new QVBoxLayout(&window);
        const auto button = [&](const char* text) {
            auto* b = new QPushButton(QString::fromUtf8(text), &window);
            layout->addWidget(b);
            return b;
        };
        QPushButton* save = button("Save & close");
        QPushButton* search = button("Search");
        QPushButton* dots = button("...");
        QPushButton* ok = button("OK");
        QPushButton* cancel = button("Cancel");
        window.show();
        QTRY_COMPARE(save->text(), QStringLiteral("&Save && close"));
        QCOMPARE(search->text(), QStringLiteral("S&earch"));
        QCOMPARE(dots->text(), QStringLiteral("..."));
        QCOMPARE(ok->text(), QStringLiteral("&OK"));
        QCOMPARE(cancel->text(), QStringLiteral("&Cancel"));
        QCOMPARE(MnemonicFree(save->text()), QStringLiteral("Save & close"));

        // A letter already shown stays while the new text has it.
        ok->setText(QStringLiteral("Close"));
        QTRY_COMPARE(ok->text(), QStringLiteral("Cl&ose"));
        QCOMPARE(cancel->text(), QStringLiteral("&Cancel"));

        // A hidden control gives its letter up and takes a free one when shown again.
        cancel->hide();
        search->setText(QStringLiteral("Copy"));
        QTRY_COMPARE(search->text(), QStringLiteral("&Copy"));
        QCOMPARE(cancel->text(), QStringLiteral("Cancel"));
        cancel->show();
        QTRY_COMPARE(cancel->text(), QStringLiteral("C&ancel"));
    }
};

} // namespace

QTEST_MAIN(TKeyboardTest)
#include "KeyboardTest.moc"
