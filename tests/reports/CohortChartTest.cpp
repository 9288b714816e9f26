// The cohort's calibration plot as a reader sees it: what is drawn at given places of the picture.

#include "reports/CohortChart.h"
#include "reports/ReportEntries.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

using namespace orbika;

namespace {

double expit(double x)
{
    return 1 / (1 + std::exp(-x));
}

double logit(double p)
{
    return std::log(p / (1 - p));
}

// A fitted flexible curve of `observed`, its interval half a unit either side on the logit scale, over reports
// whose estimates run from `lowest` to `highest`.
CohortMetrics curveMetrics(double (*observed)(double), double lowest = 0.01, double highest = 0.99)
{
    CohortMetrics m;
    m.n = 200;
    m.events = 60;
    CohortFlexibleCalibration &flexible = m.flexibleCalibration;
    flexible.status = stats::LogisticFit::Status::Fitted;
    flexible.lowestPredicted = lowest;
    flexible.highestPredicted = highest;
    for (int i = 0; i < CalibrationCurvePoints; ++i) {
        CohortCurvePoint &point = flexible.curve[std::size_t(i)];
        point.predicted = (i + 1) / 100.0;
        point.observed = observed(point.predicted);
        point.low = expit(logit(point.observed) - 0.5);
        point.high = expit(logit(point.observed) + 0.5);
    }
    return m;
}

struct Plot
{
    QImage image;
    QRectF area;
    int range;

    int xOf(double percent) const { return qRound(area.left() + percent / range * area.width()); }
    int yOf(double percent) const { return qRound(area.bottom() - percent / range * area.height()); }
};

Plot paint(const CohortMetrics &metrics, int range = 100, int width = 600,
           const QString &title = QStringLiteral("Final estimate"))
{
    Plot plot{QImage(width, 560, QImage::Format_RGB32), {}, range};
    plot.image.fill(Qt::white);
    QPainter painter(&plot.image);
    paintCalibrationPlot(painter, plot.image.rect(), metrics, title, Language::English, range);
    painter.end();
    plot.area = calibrationPlotArea(plot.image.rect(), metrics, title, Language::English);
    return plot;
}

bool near(QRgb pixel, QRgb colour, int tolerance)
{
    return std::abs(qRed(pixel) - qRed(colour)) <= tolerance && std::abs(qGreen(pixel) - qGreen(colour)) <= tolerance
        && std::abs(qBlue(pixel) - qBlue(colour)) <= tolerance;
}

bool isCurve(QRgb pixel)
{
    return near(pixel, qRgb(0, 130, 90), 20);
}

// The curve's interval, translucent over white.
bool isBand(QRgb pixel)
{
    return near(pixel, qRgb(210, 233, 226), 5);
}

bool isPoint(QRgb pixel)
{
    return near(pixel, qRgb(25, 55, 110), 40);
}

// The rows of one column between two heights of the plot (from below `fromY` up to `toY`) that pass `test`.
int countIn(const Plot &plot, int x, int fromY, int toY, bool (*test)(QRgb))
{
    int found = 0;
    for (int y = std::min(fromY, toY); y <= std::max(fromY, toY); ++y)
        found += test(plot.image.pixel(x, y));
    return found;
}

double identity(double p)
{
    return p;
}

double tripled(double p)
{
    return std::min(0.98, 3 * p);
}

} // namespace

// The interval is the region between its upper and its lower edge: around the curve on both sides wherever it is
// drawn, and the curve only where there are reports to draw it from.
TEST(CohortChart, CurveAndItsIntervalLieWhereTheReportsAre)
{
    const Plot whole = paint(curveMetrics(identity));
    for (const double percent : {10.0, 30.0, 50.0, 70.0, 90.0}) {
        SCOPED_TRACE(percent);
        const int x = whole.xOf(percent);
        const int y = whole.yOf(percent);
        const int above = whole.yOf(100 * expit(logit(percent / 100) + 0.5));
        const int below = whole.yOf(100 * expit(logit(percent / 100) - 0.5));
        EXPECT_GT(countIn(whole, x, y - 2, y + 2, isCurve), 0);
        EXPECT_GT(countIn(whole, x, y - 3, above + 1, isBand), 0) << "above the curve";
        EXPECT_GT(countIn(whole, x, y + 3, below - 1, isBand), 0) << "below the curve";
    }

    const Plot narrow = paint(curveMetrics(identity, 0.2, 0.6));
    const int top = qRound(narrow.area.top()) + 2;
    const int bottom = qRound(narrow.area.bottom()) - 2;
    for (const double percent : {40.0, 55.0})
        EXPECT_GT(countIn(narrow, narrow.xOf(percent), top, bottom, isCurve), 0) << percent;
    for (const double percent : {10.0, 15.0, 65.0, 90.0}) {
        EXPECT_EQ(countIn(narrow, narrow.xOf(percent), top, bottom, isCurve), 0) << percent;
        EXPECT_EQ(countIn(narrow, narrow.xOf(percent), top, bottom, isBand), 0) << percent;
    }
}

// In the 0-20 % view what lies above 20 % is off the plot, not on its top edge as if it were 20 %: the curve and
// its interval leave the frame, a band above the scale is cut at the edge and marked there.
TEST(CohortChart, NarrowViewClipsWhatLiesAboveItsRange)
{
    CohortMetrics metrics = curveMetrics(tripled);
    CohortBin &bin = metrics.bins[1]; // 10-20 %
    bin.n = 20;
    bin.events = 10;
    bin.meanPredicted = 0.15;
    bin.observed = 0.5;
    bin.observedInterval = stats::Interval{0.3, 0.7};
    const Plot plot = paint(metrics, 20);
    const int top = qRound(plot.area.top());
    // At 12 % the curve is at 36 %, its interval from 25 to 48 %: all of it above the range.
    const int x = plot.xOf(12);
    EXPECT_EQ(countIn(plot, x, top + 1, qRound(plot.area.bottom()) - 2, isCurve), 0);
    EXPECT_EQ(countIn(plot, x, top + 1, qRound(plot.area.bottom()) - 2, isBand), 0);
    // Under 6 % the curve is in the range.
    EXPECT_GT(countIn(plot, plot.xOf(4), plot.yOf(12) - 2, plot.yOf(12) + 2, isCurve), 0);

    const int band = plot.xOf(15);
    EXPECT_EQ(countIn(plot, band, top - 8, top - 2, isPoint), 0) << "nothing over the frame";
    EXPECT_GT(countIn(plot, band, top + 2, top + 8, isPoint), 0) << "the mark at the edge";
    EXPECT_EQ(countIn(plot, band, top + 14, qRound(plot.area.bottom()) - 2, isPoint), 0);
}

// A narrow panel, as the window draws it: the legend and the heading take another line rather than run off the
// panel's edge.
TEST(CohortChart, LegendAndHeadingStayInsideANarrowPanel)
{
    const auto blankRight = [](const QImage &image, int toY) {
        int inked = 0;
        for (int x = image.width() - 6; x < image.width(); ++x) {
            for (int y = 0; y < toY; ++y)
                inked += qGray(image.pixel(x, y)) < 200;
        }
        return inked;
    };
    for (const Language language : {Language::English, Language::Italian}) {
        SCOPED_TRACE(language == Language::English ? "en" : "it");
        const Plot plot = paint(curveMetrics(identity), 100, 250,
                                UiTexts::text(language, "txt_cohort_final") + QStringLiteral(": ")
                                    + UiTexts::text(language, "txt_cohort_chart_inset"));
        EXPECT_EQ(blankRight(plot.image, qRound(plot.area.top()) - 2), 0);

        CohortAnalysis analysis;
        QImage decision(420, 300, QImage::Format_RGB32);
        decision.fill(Qt::white);
        QPainter painter(&decision);
        paintDecisionCurve(painter, decision.rect(), analysis, language);
        painter.end();
        EXPECT_EQ(blankRight(decision, 60), 0);
    }
}

// No one involved and every estimate at 40 %: the net benefit of each estimate falls as t/(1-t), out of the plot
// below a few percent; it leaves the frame there instead of running along its bottom edge.
TEST(CohortChart, DecisionCurveLeavesThePlotBelowItsScale)
{
    QList<QByteArray> reports;
    for (int i = 0; i < 20; ++i)
        reports << "<id_>" + QByteArray::number(i) + "<c02_>5<c12_>0<user>user1<appv>v1.66<end!>";
    const CohortAnalysis analysis = analyseCohort(readCohort(ReportEntries(reports), {}));
    ASSERT_LT(*analysis.final.decisionCurve.back().netBenefit, -0.4);
    QImage image(420, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    paintDecisionCurve(painter, image.rect(), analysis, Language::English);
    painter.end();
    int drawn = 0;
    for (int y = 70; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            drawn += near(pixel, qRgb(25, 55, 110), 40) || near(pixel, qRgb(0, 130, 90), 40)
                || near(pixel, qRgb(150, 60, 160), 40);
        }
    }
    EXPECT_LT(drawn, image.width() / 4);
}
