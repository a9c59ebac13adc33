#pragma once
// The runtime chart: how the runtime falls as the load grows, at the beginning and at the end of the
// batteries' life, with the requested load marked. One routine draws it on the screen, into the PDF, on
// the printer and into the RTF's picture, so that all of them show the same chart; every size is taken
// from the rectangle it is given.

#include "core/RuntimeChartScale.h"
#include "core/RuntimeEnergy.h"
#include "lang/Languages.h"

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>

class QPainter;

namespace kvx {

struct TRuntimeChartContent {
    TRuntimeCurve Curve;
    TRuntimeChartScale Scale;
    QString LoadAxisTitle;    // "Load (% of nominal power)"
    QString RuntimeAxisTitle; // "Runtime (min)" or "Runtime (h)", as the scale reads
    QString RuntimeLegend;
    QString EndOfLifeLegend;
    QString RequestedLabel; // over the requested load's line; empty when there is none
    QString NotAvailable;   // shown instead of the lines when the configuration has no batteries
    bool operator==(const TRuntimeChartContent&) const = default;
};

// The lines' colours; they also differ in dash, so that a black and white print tells them apart.
inline const QColor kRuntimeLineColour{0x1f, 0x5f, 0xbf};
inline const QColor kEndOfLifeLineColour{0xd9, 0x5f, 0x0e};

// The chart of a configuration's figures with the texts in the user's language.
TRuntimeChartContent RuntimeChartContent(const TRuntimeEnergy& figures, const TLanguages& languages,
                                         const TFormatSettings& settings);

// Draws the chart into `rect` on a white ground; font sizes and line widths follow the rectangle's height.
void DrawRuntimeChart(QPainter& painter, const QRectF& rect, const TRuntimeChartContent& content);

// The chart as a picture of `size` pixels (for the clipboard, a saved file, the RTF).
QImage RuntimeChartImage(const TRuntimeChartContent& content, const QSize& size);

} // namespace kvx
