// The comparison of the three configurations of a base search of the sample installation, with every row
// and with only the rows that differ.

#include "ScreenshotRegistry.h"
#include "SearchedEngine.h"

#include "results/dlgCompareResults.h"

#include <QCheckBox>

#include <memory>

namespace {

using namespace kvx;

std::unique_ptr<QWidget> Compare(const kvxshots::TContext& shot) {
    auto searched = kvxshots::SearchSample(shot, 3, 30);
    if (!searched)
        return nullptr;
    auto compare =
        std::make_unique<TFrmCompareResults>(*searched->Context, std::vector<std::size_t>{0, 1, 2});
    kvxshots::Adopt(*compare, std::move(searched));
    return compare;
}

void OnlyDifferences(QWidget& window) {
    if (auto* only = window.findChild<QCheckBox*>(QStringLiteral("chkOnlyDifferences")))
        only->setChecked(true);
}

KVX_SCREENSHOT("engine-compare", "The comparison of the three configurations of a base search", Compare, {});
KVX_SCREENSHOT("engine-compare-differences", "The comparison showing only the rows whose values differ",
               Compare, OnlyDifferences);

} // namespace
