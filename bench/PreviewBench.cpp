// From Finish on the base wizard's second page to the result preview painted, on the sample installation,
// in-process with the engine's own dialogs: the search, the wizard closing, the preview built with its
// three panels (preview texts, pictures, the price with one kit less) and its first paint. Target: at most
// 100 ms.
//   build/bin/kvx_bench_preview

#include "base/BuildConstants.h"
#include "interface/Engine.h"
#include "interface/Selectors.h"
#include "wizards/MessageBoxes.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <cstdio>
#include <string>

using namespace kvx;

namespace {

// A box would wait for a click that never comes: its text goes to the console instead.
class TConsoleBoxes : public TMessageBoxPresenter {
public:
    bool Present(QWidget*, TMessageBoxKind, const QString&, const QString& text) override {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        return false;
    }
};

QWidget* Find(QWidget& parent, const char* name) {
    return parent.findChild<QWidget*>(QString::fromLatin1(name));
}

void Click(QWidget* parent, const char* name) {
    if (auto* button = parent ? parent->findChild<QPushButton*>(QString::fromLatin1(name)) : nullptr)
        button->click();
}

void BM_FinishToPreviewPainted(benchmark::State& state) {
    QWidget window;
    window.resize(1000, 700);
    QWidget container(&window);
    container.resize(1000, 700);
    window.show();
    TEngine engine(KVX_INSTALL_TREE "/program/libEngine.so");
    const std::u16string catalogue =
        QString::fromUtf8(KVX_INSTALL_TREE "/settings/Catalogues/380/").toStdU16String();
    const std::string passwordText = kDefaultDatabasePassword;
    const std::u16string password(passwordText.begin(), passwordText.end());
    const TEngineStartRecord record{&window, &container,        nullptr,          u"",
                                    u"ENG",  catalogue.c_str(), password.c_str(), u""};
    const std::int32_t started = engine.InitializeForArvenor(&record, nullptr, nullptr, nullptr);
    if ((started != KVX_OK && started != KVX_NO_PRICE_LIST) || StartSelector(engine, ctBase) != KVX_OK) {
        state.SkipWithError("the engine did not start");
        return;
    }
    QApplication::processEvents();
    QWidget* wizard = Find(container, "TFrmWizardBase");
    if (!wizard || !wizard->findChild<QSpinBox*>(QStringLiteral("edtPowerValue"))) {
        state.SkipWithError("no wizard");
        return;
    }
    for (const char* phase : {"optInSinglePhase", "optOutSinglePhase"})
        wizard->findChild<QRadioButton*>(QString::fromLatin1(phase))->setChecked(true);
    Click(wizard, "ButtonNext");
    if (!wizard->findChild<QSpinBox*>(QStringLiteral("edtPowerValue"))->isVisible()) {
        state.SkipWithError("no wizard");
        return;
    }
    wizard->findChild<QSpinBox*>(QStringLiteral("edtPowerValue"))->setValue(3);
    wizard->findChild<QRadioButton*>(QStringLiteral("opt_kVA"))->setChecked(true);
    wizard->findChild<QSpinBox*>(QStringLiteral("edtRuntimeMinutes"))->setValue(30);

    for (auto _ : state) {
        Click(wizard, "ButtonNext");
        QWidget* preview = Find(container, "TFrmPreviewResults");
        if (!preview) {
            state.SkipWithError("no preview");
            break;
        }
        preview->repaint();

        state.PauseTiming();
        QApplication::processEvents();
        Click(preview, "btnChangeParams");
        QApplication::processEvents();
        wizard = Find(container, "TFrmWizardBase");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FinishToPreviewPainted)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    TConsoleBoxes boxes;
    SetMessageBoxPresenter(&boxes);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
