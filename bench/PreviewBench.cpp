// From Finish on the base wizard's second page to the result preview painted, on the sample installation,
// in-process with the engine's own dialogs: the search, the wizard closing, the preview built with its
// three panels (preview texts, pictures, the price with one kit less) and its first paint. Target: at most
// 100 ms.
//   build/bin/kvx_bench_preview

#include "base/BuildConstants.h"
#include "interface/Engine.h"
#include "interface/Selectors.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <string>

using namespace kvx;

namespace {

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
    const std::u16string catalogue = QString::fromUtf8(KVX_INSTALL_TREE "/settings/Catalogues/380/").toStdU16String();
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
    Click(wizard, "ButtonNext");
    if (!wizard || !wizard->findChild<QSpinBox*>(QStringLiteral("edtPowerValue"))) {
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
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
