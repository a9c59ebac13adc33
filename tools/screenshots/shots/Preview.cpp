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

// 40 kVA for 30 minutes: two frames of one model, apart only in their battery drawers.
std::unique_ptr<QWidget> PreviewLookAlikes(const kvxshots::TContext& shot) {
    auto searched = kvxshots::SearchSample(shot, 40, 30);
    if (!searched)
        return nullptr;
    auto preview = std::make_unique<TFrmPreviewResults>(*searched->Context);
    kvxshots::Adopt(*preview, std::move(searched));
    return preview;
}

KVX_SCREENSHOT("engine-preview-lookalikes",
               "The result preview with two configurations of one model, each saying what sets it apart",
               PreviewLookAlikes, {});

} // namespace
