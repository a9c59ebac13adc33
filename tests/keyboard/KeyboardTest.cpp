// The engine's dialogs used from the keyboard alone: Tab visits every enabled control once in reading
// order, and the Alt+letter keys of a window never clash, in each language of the sample installation.

#include "SampleEngine.h"
#include "results/dlgCustomizeResult.h"
#include "results/dlgPreviewResults.h"
#include "skin/MireltaComponents.h"
#include "skin/Mnemonics.h"
#include "wizards/dlgWizardAdvanced.h"
#include "wizards/dlgWizardAdvancedDevice.h"
#include "wizards/dlgWizardBase.h"
#include "wizards/dlgWizardBaseExtraParams.h"
#include "wizards/dlgWizardModular.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>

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

using TOpen = std::function<TOpened(TSampleEngine&)>;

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

const std::map<QString, TOpen>& Dialogs() {
    static TDeviceArray devices;
    static const std::map<QString, TOpen> dialogs = {
        {QStringLiteral("base wizard"),
         [](TSampleEngine& s) {
             return Embedded(new TFrmWizardBase(*s.context, &s.container), s);
         }},
        {QStringLiteral("extra parameters"),
         [](TSampleEngine& s) {
             auto* wizard = new TFrmWizardBase(*Fresh(s).context, &s.container);
             return Windowed(new TFrmWizardBaseExtraParams(*s.context, *wizard, wizard));
         }},
        {QStringLiteral("modular wizard"),
         [](TSampleEngine& s) {
             return Embedded(new TFrmWizardModular(*s.context, &s.container), s);
         }},
        {QStringLiteral("advanced wizard"),
         [](TSampleEngine& s) {
             devices.clear();
             Fresh(s).engine.Setup.ConfigurationType = ctAdvanced;
             return Embedded(new TFrmWizardAdvanced(*s.context, NoDevices(), devices, &s.container), s);
         }},
        {QStringLiteral("device"),
         [](TSampleEngine& s) {
             return Windowed(new TFrmWizardAdvancedDevice(*s.context, NoDevices()));
         }},
        {QStringLiteral("preview"),
         [](TSampleEngine& s) {
             s.Search(3, 10);
             return Embedded(new TFrmPreviewResults(*s.context, &s.container), s);
         }},
        {QStringLiteral("customisation"),
         [](TSampleEngine& s) {
             s.Search(3, 10);
             auto* form = new TFrmCustomizeResult(*s.context);
             form->SetUpsToCustomize(&s.engine.Results->front());
             form->SetSearchParameters(s.engine.SearchParameters);
             return Windowed(form);
         }},
    };
    return dialogs;
}

// Reading order: top to bottom, and left to right where two overlap vertically.
bool Before(const QRect& a, const QRect& b) {
    if (a.top() < b.bottom() && b.top() < a.bottom())
        return a.left() < b.left();
    return a.top() < b.top();
}

QRect InWindow(const QWidget* widget, const QWidget* window) {
    return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
}

// The section a control reads in: its titled section, or the command bar, or the control itself.
const QWidget* Block(const QWidget* control) {
    for (const QWidget* w = control->parentWidget(); w; w = w->parentWidget()) {
        if (qobject_cast<const TSectionPanelEx*>(w) || qobject_cast<const TCommandPanelBase*>(w))
            return w;
    }
    return control;
}

bool ReadsBefore(const QWidget* a, const QWidget* b, const QWidget* window) {
    const QWidget* blockA = Block(a);
    const QWidget* blockB = Block(b);
    if (blockA != blockB)
        return Before(InWindow(blockA, window), InWindow(blockB, window));
    return Before(InWindow(a, window), InWindow(b, window));
}

QList<QWidget*> TabStops(QWidget* form) {
    QList<QWidget*> stops;
    for (QWidget* w : form->findChildren<QWidget*>()) {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(form->window()) &&
            !w->focusProxy() && w->window() == form->window())
            stops << w;
    }
    return stops;
}

QString Describe(const QWidget* w) {
    return w ? QStringLiteral("%1 (%2)").arg(w->objectName(), QLatin1String(w->metaObject()->className()))
             : QStringLiteral("nothing");
}

class TKeyboardTest : public QObject {
    Q_OBJECT

private slots:
    void tabVisitsEveryControlOnceInReadingOrder_data() {
        QTest::addColumn<QString>("dialog");
        for (const auto& [name, open] : Dialogs())
            QTest::newRow(qPrintable(name)) << name;
    }
    void tabVisitsEveryControlOnceInReadingOrder() {
        QFETCH(QString, dialog);
        TSampleEngine sample;
        QVERIFY(sample.Started);
        const TOpened opened = Dialogs().at(dialog)(sample);
        QWidget* window = opened.Window;
        QApplication::setActiveWindow(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::qWait(20); // the forms fill themselves at their first idle moment

        const QList<QWidget*> stops = TabStops(opened.Form);
        QVERIFY(!stops.isEmpty());
        QWidget* first = stops.front();
        for (QWidget* stop : stops) {
            if (ReadsBefore(stop, first, window))
                first = stop;
        }
        first->setFocus(Qt::TabFocusReason);
        QList<QWidget*> visited{first};
        for (int i = 0; i < stops.size() * 2; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* now = QApplication::focusWidget();
            QVERIFY2(now && opened.Form->isAncestorOf(now), qPrintable(Describe(now)));
            if (now == first)
                break;
            QVERIFY2(!visited.contains(now), qPrintable(QStringLiteral("again: ") + Describe(now)));
            QVERIFY2(ReadsBefore(visited.back(), now, window),
                     qPrintable(Describe(visited.back()) + QStringLiteral(" before ") + Describe(now)));
            visited << now;
        }
        for (QWidget* stop : stops) {
            // Tab enters a group of options once, at its chosen one; the arrow keys move within it.
            const auto sameGroup = [stop](QWidget* other) {
                auto* option = qobject_cast<QRadioButton*>(stop);
                return other == stop ||
                       (option && option->autoExclusive() && qobject_cast<QRadioButton*>(other) &&
                        other->parentWidget() == stop->parentWidget());
            };
            QVERIFY2(std::any_of(visited.begin(), visited.end(), sameGroup),
                     qPrintable(QStringLiteral("never reached: ") + Describe(stop)));
        }
        delete opened.Form;
    }

    void lettersDoNotClash_data() {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("language");
        for (const auto& [name, open] : Dialogs()) {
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
        const TOpened opened = Dialogs().at(dialog)(sample);
        QCoreApplication::processEvents();
        AssignMnemonics(opened.Window);

        std::map<QKeySequence, QString> owners;
        int lettered = 0;
        for (QWidget* w : opened.Window->findChildren<QWidget*>()) {
            if (!w->isVisibleTo(opened.Window))
                continue;
            QString text;
            if (auto* button = qobject_cast<QAbstractButton*>(w))
                text = button->text();
            else if (auto* label = qobject_cast<QLabel*>(w); label && label->buddy())
                text = label->text();
            const QKeySequence key = QKeySequence::mnemonic(text);
            if (key.isEmpty())
                continue;
            ++lettered;
            const auto [owner, added] = owners.emplace(key, text);
            QVERIFY2(added, qPrintable(owner->second + QStringLiteral(" and ") + text + QStringLiteral(": ") +
                                       key.toString()));
        }
        QVERIFY(lettered > 0);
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
