// The result preview after a base search of the sample installation: three configurations side by side.

#include "ScreenshotRegistry.h"
#include "SearchedEngine.h"

#include "results/dlgPreviewResults.h"

#include <memory>

namespace {

using namespace kvx;

std::unique_ptr<QWidget> Preview(const kvxshots::TContext& shot) {
    auto searched = kvxshots::SearchSample(shot, 3, 30);
    if (!searched)
        return nullptr;
    auto preview = std::make_unique<TFrmPreviewResults>(*searched->Context);
    kvxshots::Adopt(*preview, std::move(searched));
    return preview;
}

KVX_SCREENSHOT("engine-preview", "The result preview with three configurations of a base search", Preview,
               {});

} // namespace
