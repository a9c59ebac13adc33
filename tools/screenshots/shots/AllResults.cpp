// The results browser after a debug-mode search of the sample installation: every configuration kept by
// the search, two of them opened.

#include "ScreenshotRegistry.h"
#include "SearchedEngine.h"

#include "results/dlgAllResults.h"
#include "skin/FrameBar.h"

#include <QScrollBar>

#include <memory>

namespace {

using namespace kvx;

std::unique_ptr<QWidget> AllResults(const kvxshots::TContext& shot) {
    auto searched = kvxshots::SearchSample(shot, 3, 30, true);
    if (!searched)
        return nullptr;
    auto browser = std::make_unique<TFrmAllResults>(*searched->Context);
    kvxshots::Adopt(*browser, std::move(searched));
    return browser;
}

void OpenTwo(QWidget& window) {
    auto& browser = static_cast<TFrmAllResults&>(window);
    browser.FrameBar()->SetOpen(0, true);
    browser.FrameBar()->SetOpen(2, true);
    browser.FrameBar()->verticalScrollBar()->setValue(0);
}

KVX_SCREENSHOT("engine-allresults", "The results browser of a debug-mode search with two titles opened",
               AllResults, OpenTwo);

} // namespace
