// The runtime chart as drawn: both lines, a line broken where a runtime cannot be computed, and "Not
// available" instead of lines without batteries.

#include "report/RuntimeChart.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <limits>

using namespace kvx;

namespace {

// Texts are drawn with the application's fonts.
class GuiApplication : public ::testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "kvx_report_tests";
        static char* argv[] = {name, nullptr};
        if (!qGuiApp)
            new QGuiApplication(argc, argv);
    }
};
const ::testing::Environment* const kGuiApplication = ::testing::AddGlobalTestEnvironment(new GuiApplication);

TRuntimeChartContent Content(bool batteries) {
    TRuntimeChartContent content;
    TRuntimeCurve& curve = content.Curve;
    curve.HasBatteries = batteries;
    curve.MaxManaged = 120;
    curve.Points = {{10, -2, 110, false}, {40, 60, 45, true}, {70, 30, 22, false}, {100, 15, 10, false}};
    content.Scale = RuntimeChartScale(curve, {});
    content.LoadAxisTitle = QStringLiteral("Load (% of nominal power)");
    content.RuntimeAxisTitle = QStringLiteral("Runtime (min)");
    content.RuntimeLegend = QStringLiteral("Runtime");
    content.EndOfLifeLegend = QStringLiteral("Runtime at end of battery life");
    content.RequestedLabel = QStringLiteral("Requested load: 40 %");
    content.NotAvailable = QStringLiteral("Not available");
    return content;
}

// Pixels of exactly the colour; the lines are wide enough at this size to have a solid core.
int CountColour(const QImage& image, const QColor& colour) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y).rgb() == colour.rgb();
    return count;
}

bool Differs(const QImage& a, const QImage& b) {
    return a.convertToFormat(QImage::Format_RGB32) != b.convertToFormat(QImage::Format_RGB32);
}

const QSize kSize(900, 540);

} // namespace

TEST(RuntimeChart, DrawsBothLinesInTheirColours) {
    const TRuntimeChartContent content = Content(true);
    const QImage chart = RuntimeChartImage(content, kSize);
    const int runtime = CountColour(chart, kRuntimeLineColour);
    const int endOfLife = CountColour(chart, kEndOfLifeLineColour);
    // Well beyond the legend's samples: the lines themselves are there.
    EXPECT_GT(runtime, 1500);
    EXPECT_GT(endOfLife, 1000);

    // A point that cannot be computed breaks its line: the pieces around it draw less.
    TRuntimeChartContent broken = content;
    broken.Curve.Points[2].MinutesEndOfLife = -1;
    const QImage brokenChart = RuntimeChartImage(broken, kSize);
    EXPECT_LT(CountColour(brokenChart, kEndOfLifeLineColour), endOfLife * 3 / 4);
    EXPECT_EQ(CountColour(brokenChart, kRuntimeLineColour), runtime);

    // Sizes follow the rectangle: a chart twice the size is drawn twice as large, not with more room.
    const QImage large = RuntimeChartImage(content, kSize * 2);
    EXPECT_GT(CountColour(large, kRuntimeLineColour), 3 * runtime);
}

TEST(RuntimeChart, WithoutBatteriesAxesAndNotAvailable) {
    TRuntimeChartContent content = Content(false);
    const QImage chart = RuntimeChartImage(content, kSize);
    EXPECT_EQ(CountColour(chart, kRuntimeLineColour), 0);
    EXPECT_EQ(CountColour(chart, kEndOfLifeLineColour), 0);
    // The text is what tells the two apart; the axes are there with or without it.
    content.NotAvailable.clear();
    const QImage withoutText = RuntimeChartImage(content, kSize);
    EXPECT_TRUE(Differs(chart, withoutText));
    QImage white(kSize, QImage::Format_RGB32);
    white.fill(Qt::white);
    EXPECT_TRUE(Differs(withoutText, white));
}

TEST(RuntimeChart, DegenerateRectanglesDrawNothingAndNeverFault) {
    const TRuntimeChartContent content = Content(true);
    for (const QSize size : {QSize(0, 0), QSize(1, 1), QSize(3, 400), QSize(400, 3)}) {
        const QImage chart = RuntimeChartImage(content, size);
        if (!chart.isNull()) {
            EXPECT_EQ(CountColour(chart, kRuntimeLineColour), 0) << size.width() << "x" << size.height();
        }
    }
    QImage image(50, 50, QImage::Format_RGB32);
    QPainter painter(&image);
    DrawRuntimeChart(painter, QRectF(0, 0, 1e12, 1e12), content);
    DrawRuntimeChart(painter, QRectF(0, 0, std::numeric_limits<double>::quiet_NaN(), 20), content);
}
