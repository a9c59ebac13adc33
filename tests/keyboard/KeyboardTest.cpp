// The engine's dialogs used from the keyboard alone: Tab visits every enabled control once in reading
// order, and the Alt+letter keys of a window never clash, in each language of the sample installation.

#include "KeyboardChecks.h"
#include "SampleEngine.h"
#include "interface/Selectors.h"
#include "results/FramePreview.h"
#include "results/dlgAccessories.h"
#include "results/dlgAllResults.h"
#include "results/dlgBatteryChargers.h"
#include "results/dlgCustomizeResult.h"
#include "results/dlgPreviewResults.h"
#include "results/dlgZoom.h"
#include "skin/Mnemonics.h"
#include "wizards/dlgWizardAdvanced.h"
#include "wizards/dlgWizardAdvancedDevice.h"
#include "wizards/dlgWizardBase.h"
#include "wizards/dlgWizardBaseExtraParams.h"
#include "wizards/dlgWizardModular.h"
#include "wizards/dlgWizardRuntime.h"

#include <QApplication>
#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <map>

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

// How a dialog is opened, and controls its Tab chain must hold in that state.
struct TDialogCase {
    std::function<TOpened(TSampleEngine&)> Open;
    QStringList MustReach;
};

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
        {QStringLiteral("modular wizard, families"),
         {[](TSampleEngine& s) {
              return Embedded(new TFrmWizardModular(*Fresh(s).context, &s.container), s);
          },
          {"optCorvane", "ButtonNext"}}},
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
          {"VstComponents", "btnHardware", "btnSave", "ButtonOk"}}},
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
        const TOpened opened = Dialogs().at(dialog).Open(sample);
        QTest::qWait(20);
        AssignMnemonics(opened.Window);
        const QString clash = LetterClash(opened.Window);
        QVERIFY2(clash.isEmpty(), qPrintable(clash));
        delete opened.Form;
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
