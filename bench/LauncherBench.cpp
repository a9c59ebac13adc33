// Start of the launcher on the sample installation, in-process: from creating the main window (which
// runs the whole start-up: settings, language file, catalogue scan, skin, engine library and its
// initialisation, branding) to the window shown on screen. Target: at most 0.5 s, at most 150 MB peak.
// The pieces of the start-up are measured one by one below, to say where the time goes.
//   build/bin/kvx_bench_launcher

#include "DataModule.h"
#include "LauncherSession.h"
#include "LauncherSettings.h"
#include "MessageBoxes.h"
#include "dlgMain.h"

#include "db/DatabasePassword.h"
#include "skin/Skin.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QWindow>

#include <sys/resource.h>

#include <cstdio>
#include <memory>

using namespace kvx;

namespace {

const std::string kProgram = KVX_INSTALL_TREE "/program/";
const std::string kSettings = KVX_INSTALL_TREE "/settings/";

class TNoBoxes : public TMessagePresenter {
public:
    bool Present(QWidget*, TMessageKind, const QString&, const QString& text) override {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        return false;
    }
};

TLauncherEnvironment Environment() {
    TLauncherEnvironment environment;
    environment.ProgramFolder = kProgram;
    environment.SettingsFolder = kSettings;
    environment.ExecutableFile = kProgram + "Mirelta";
    return environment;
}

double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void WaitUntilShown(QWidget& window) {
    window.show();
    while (window.windowHandle() == nullptr || !window.windowHandle()->isExposed()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    QCoreApplication::processEvents(); // the first paint
}

// The whole start: window created (start-up included) and shown.
void BM_MireltaStartToWindowShown(benchmark::State& state) {
    TNoBoxes boxes;
    for (auto _ : state) {
        auto window = std::make_unique<TFrmMireltaMain>(Environment(), boxes);
        if (!window->IsEngineReady()) {
            state.SkipWithError("the launcher did not start on the sample installation");
            break;
        }
        WaitUntilShown(*window);
        state.PauseTiming();
        window.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["peak_MB"] = PeakMegabytes();
}
// The first start in the process pays for fonts, style and plugins as a real start does.
BENCHMARK(BM_MireltaStartToWindowShown)
    ->Name("MireltaStart/first")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MireltaStartToWindowShown)->Name("MireltaStart/again")->Unit(benchmark::kMillisecond);

void BM_ReadSettings(benchmark::State& state) {
    for (auto _ : state) {
        TLauncherSetupData setup;
        benchmark::DoNotOptimize(ReadPathsAndSettings(setup, kProgram, kSettings));
    }
}
BENCHMARK(BM_ReadSettings)->Unit(benchmark::kMicrosecond);

void BM_LoadLanguageFile(benchmark::State& state) {
    const std::string language = "ENG";
    for (auto _ : state) {
        TLanguages languages(language);
        benchmark::DoNotOptimize(languages.LoadLanguageFile(kProgram + "Lang/Languages.xml"));
    }
}
BENCHMARK(BM_LoadLanguageFile)->Unit(benchmark::kMillisecond);

// Opens every installed catalogue and, with the database password, every price list.
void BM_CatalogueScan(benchmark::State& state) {
    const TDM dm(DatabasePasswordSetting());
    for (auto _ : state) {
        TInstalledCataloguesArray catalogues;
        benchmark::DoNotOptimize(dm.ScanInstalledCatalogues(kSettings + "Catalogues/", catalogues));
    }
}
BENCHMARK(BM_CatalogueScan)->Unit(benchmark::kMillisecond);

void BM_SelectSkin(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(SelectSkin(QString::fromStdString(kProgram)));
    }
}
BENCHMARK(BM_SelectSkin)->Unit(benchmark::kMillisecond);

// Library loaded by its full path, InitializeForArvenor (product, catalogue, price-list and devices
// databases opened, versions read), UninitializeLibrary, library unloaded.
void BM_EngineLoadAndInitialize(benchmark::State& state) {
    QWidget host;
    QWidget container(&host);
    TLauncherSession session(Environment());
    if (!session.ReadPathsAndSettings()) {
        state.SkipWithError("no settings");
        return;
    }
    for (auto _ : state) {
        if (session.InitializeEngine({&host, &container, nullptr}) != TStartUpFailure::sfNone) {
            state.SkipWithError("the engine did not start");
            break;
        }
        session.Engine.Unload();
    }
}
BENCHMARK(BM_EngineLoadAndInitialize)->Unit(benchmark::kMillisecond);

void BM_Branding(benchmark::State& state) {
    QWidget host;
    QWidget container(&host);
    TLauncherSession session(Environment());
    session.ReadPathsAndSettings();
    if (session.InitializeEngine({&host, &container, nullptr}) != TStartUpFailure::sfNone) {
        state.SkipWithError("the engine did not start");
        return;
    }
    for (auto _ : state) {
        TOemData oem{};
        session.LoadOemData(oem, false);
        QPixmap logo;
        if (oem.Logo != nullptr) {
            logo.loadFromData(oem.Logo->Data, static_cast<uint>(oem.Logo->Size), "PNG");
        }
        session.ReleaseOemData(oem);
        benchmark::DoNotOptimize(logo);
    }
}
BENCHMARK(BM_Branding)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
