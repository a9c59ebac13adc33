/*
 * Keeps one metrics object, made on first use and replaced whole by each ApplyInterfaceMetrics.
 */
#include "skin/InterfaceMetrics.h"

#include "skin/Skin.h"

namespace kvx {

namespace {

TInterfaceMetrics& Metrics() {
    static TInterfaceMetrics metrics;
    return metrics;
}

} // namespace

const TInterfaceMetrics& InterfaceMetrics() {
    return Metrics();
}

void ApplyInterfaceMetrics() {
    // Starts from the defaults, so no earlier skin's colour lingers.
    TInterfaceMetrics metrics;
    if (const TSkin* skin = ActiveSkin())
        metrics.OtherColumnsColour = skin->EditFontColour();
    Metrics() = metrics;
}

} // namespace kvx
