// An embedded form following the main window: the container resized between the window's smallest size
// and 1920 x 1200 with a form open, the form placed again, its sections laid out and painted. Target: at
// most 16 ms, one frame.
//   build/bin/kvx_bench_formresize

#include "base/BuildConstants.h"
#include "context/EngineContext.h"
#include "core/CandidateSearch.h"
#include "interface/Engine.h"
#include "interface/Selectors.h"
#include "results/dlgAllResults.h"
#include "results/dlgCustomizeResult.h"
#include "results/dlgPreviewResults.h"
#include "skin/EngineForm.h"
#include "wizards/MessageBoxes.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>

#include <cstdio>
#include <memory>
#include <string>

using namespace kvx;

namespace {

// A box would wait for a click that never comes: its text goes to the console instead.
class TConsoleBoxes : public TMessageBoxPresenter {
public:
    // Each message is printed to stderr and the call returns false at once, so no benchmark blocks
    // on a dialog.
    bool Present(QWidget*, TMessageBoxKind, const QString&, const QString& text) override {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        return false;
    }
};

// These values are the benchmark arguments, turned back into a form by state.range(0).
enum TForm : int { fmCustomize, fmBrowser, fmPreview };

// The customisation form is created through its out-parameter and then given the first result and
// the search parameters before it is shown. The other two forms come straight from
// CreateEngineForm. A value outside the enum yields nullptr.
QWidget* OpenForm(TForm which, TEngine& engine, TEngineContext& context) {
    switch (which) {
    case fmCustomize: {
        TFrmCustomizeResult* form = nullptr;
        CreateEngineForm(form, context.Host, false, false, context, nullptr);
        form->SetUpsToCustomize(&engine.Results->front());
        form->SetSearchParameters(engine.SearchParameters);
        form->show();
        return form;
    }
    case fmBrowser: {
        TFrmAllResults* form = nullptr;
        return CreateEngineForm(form, context.Host, true, false, context, nullptr);
    }
    case fmPreview: {
        TFrmPreviewResults* form = nullptr;
        return CreateEngineForm(form, context.Host, true, false, context, nullptr);
    }
    }
    return nullptr;
}

void BM_FormFollowsWindow(benchmark::State& state) {
    QWidget window;
    QWidget container(&window);
    const QSize smallest(1015, 608);
    const QSize large(1920, 1141);
    // The window stays at the large size so the container fits inside it at both of its sizes.
    window.resize(large);
    container.resize(smallest);
    window.show();
    TEngine engine(KVX_INSTALL_TREE "/program/libEngine.so");
    const std::u16string catalogue =
        QString::fromUtf8(KVX_INSTALL_TREE "/settings/Catalogues/380/").toStdU16String();
    const std::string passwordText = kDefaultDatabasePassword;
    const std::u16string password(passwordText.begin(), passwordText.end());
    const TEngineStartRecord record{&window, &container,        nullptr,          u"",
                                    u"ENG",  catalogue.c_str(), password.c_str(), u""};
    // KVX_NO_PRICE_LIST counts as started, and the benchmark runs without prices.
    const std::int32_t started = engine.InitializeForArvenor(&record, nullptr, nullptr, nullptr);
    if (started != KVX_OK && started != KVX_NO_PRICE_LIST) {
        state.SkipWithError("the engine did not start");
        return;
    }
    // The parameters are reset from the database first, then set to single-phase input and output,
    // power 3 and 30 minutes of runtime.
    InitSearchParameters(engine.SearchParameters, *engine.Ups);
    engine.SearchParameters.InputCfg.Value = 1;
    engine.SearchParameters.OutputCfg.Value = 1;
    engine.SearchParameters.PowerRequested = {3, 2, true};
    engine.SearchParameters.RuntimeRequested.Value = 30;
    // OpenForm's customisation case reads Results->front(), so an empty result list stops the
    // benchmark here.
    if (!engine.Selection->SearchConfigurations() || engine.Results->empty()) {
        state.SkipWithError("nothing found");
        return;
    }
    TEngineContext context = EngineContext(engine);
    QWidget* form = OpenForm(static_cast<TForm>(state.range(0)), engine, context);
    // The form's first layout and paint happen here, outside the timed loop.
    QApplication::processEvents();

    // Sizes alternate, large then smallest, so every iteration is a real resize.
    bool grow = true;
    for (auto _ : state) {
        container.resize(grow ? large : smallest);
        // Layout requests are flushed synchronously and repaint paints at once, so both land
        // inside the timed iteration.
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        form->repaint();
        grow = !grow;
    }
    // The form is deleted before the engine and the widgets it sits in go out of scope.
    delete form;
}
BENCHMARK(BM_FormFollowsWindow)
    ->ArgName("form")
    ->Arg(fmCustomize)
    ->Arg(fmBrowser)
    ->Arg(fmPreview)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    TConsoleBoxes boxes;
    // The presenter is installed before any benchmark runs and lives in main's scope until they
    // all end.
    SetMessageBoxPresenter(&boxes);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
