// The chart of the estimate as orbika-cli writes it and the log window shows it: what it plots, what it marks,
// and what a reader sees at given places of the picture.

#include "calc/EstimateChart.h"
#include "calc/NumberFormat.h"
#include "reports/ReportText.h"

#include <QFile>
#include <QImageReader>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace orbika;

namespace {

EstimateTrace traceOf(const QString &report)
{
    StagingInputs inputs;
    loadReportText(report, inputs);
    EstimateTrace trace;
    runEstimate(inputs, {}, &trace);
    return trace;
}

EstimateTrace workedCase()
{
    QFile file(QStringLiteral(ORBIKA_TEST_DATA "/WorkedCase.txt"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return traceOf(QString::fromLatin1(file.readAll()));
}

bool isMarkColour(QRgb pixel)
{
    return qRed(pixel) > qGreen(pixel) + 80 && qBlue(pixel) > qGreen(pixel) + 80;
}

// Whether the ring of the marked step passes around a point: its colour on a circle of the ring's radius.
bool ringedAt(const QImage &image, QPointF point)
{
    int hits = 0;
    for (int angle = 0; angle < 360; angle += 15) {
        const double a = angle * M_PI / 180;
        const QPoint at(qRound(point.x() + 8 * std::cos(a)), qRound(point.y() + 8 * std::sin(a)));
        hits += isMarkColour(image.pixel(at));
    }
    return hits >= 16;
}

} // namespace

// The points of the chart are the figures of the log, to the last digit, in the log's order.
TEST(EstimateChart, PlotsTheFiguresOfTheLog)
{
    const EstimateTrace trace = workedCase();
    ASSERT_NEAR(trace.result, 52.9249602452283, 1e-12);
    const QStringList log = estimateLog(trace, true);
    QStringList figures; // the base, then what each step ends with
    QStringList ratios; // the "lp: " and "ln: " figures, in order
    for (const QString &line : log) {
        if (line.startsWith(QLatin1String("Base: ")))
            figures << line.mid(6);
        else if (line.contains(QLatin1String(" -> ")))
            figures << line.section(QStringLiteral(" -> "), 1);
        else if (line.startsWith(QLatin1String("lp: ")) || line.startsWith(QLatin1String("ln: ")))
            ratios << line.mid(4);
    }
    ASSERT_EQ(figures.size(), EstimateTrace::StepCount + 1);
    ASSERT_EQ(ratios, (QStringList{"2.8947", "4.2727", "0.0909"}));

    const QRect rect(QPoint(0, 0), EstimateChartSize);
    const EstimateChartLayout layout = layoutEstimateChart(rect, trace, Language::English);
    ASSERT_EQ(layout.points.size(), figures.size());
    QStringList chartRatios;
    for (int i = 0; i < figures.size(); ++i) {
        SCOPED_TRACE(i);
        const double plotted = i == 0 ? trace.base : trace.steps[i - 1].after;
        EXPECT_EQ(formatGeneral(plotted), figures.at(i));
        // The height of the point is that figure on the 0-100 scale.
        const double shown = (layout.plot.bottom() - layout.points.at(i).y()) / layout.plot.height() * 100;
        EXPECT_NEAR(shown, figures.at(i).toDouble(), 1e-9);
        if (i > 0 && trace.steps[i - 1].ratioKind != EstimateStep::Ratio::None)
            chartRatios << formatGeneral(trace.steps[i - 1].ratio);
    }
    EXPECT_EQ(chartRatios, ratios);
    // Left to right, one step after the other.
    for (int i = 1; i < layout.points.size(); ++i)
        EXPECT_GT(layout.points.at(i).x(), layout.points.at(i - 1).x());
}

TEST(EstimateChart, StepNamesExistInBothLanguages)
{
    const EstimateTrace trace = workedCase();
    EXPECT_TRUE(UiTexts::hasKey("txt_step_base"));
    for (const EstimateStep &step : trace.steps) {
        SCOPED_TRACE(step.label);
        ASSERT_TRUE(UiTexts::hasKey(step.nameKey));
    }
    EXPECT_EQ(UiTexts::text(Language::English, trace.steps[6].nameKey), "CT");
    EXPECT_EQ(UiTexts::text(Language::Italian, trace.steps[6].nameKey), "TC");
}

TEST(EstimateChart, MarksTheStepThatMovedTheEstimateMost)
{
    const struct
    {
        const char *report;
        int step; // index into the trace's steps
    } cases[] = {
        {"", 0}, // only the size moves: 2 -> 4
        {"<c07_>2<end!>", 6}, // CT positive: 4 -> 10.8 beats the size's +2
        {"<c01_>2<c02_>3<c04_>2<c05_>3<c07_>2<c08_>2<c10_>3<end!>", 9}, // EBUS negative: a fall of 39.6
        {"<c02_>2<c04_>3<c05_>1<end!>", 0}, // size +13 against the custom rule's -8
        {"<c01_>2<c02_>1<c03_>2<end!>", 1}, // central and pleural contact +4 each: the first of equals
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.report);
        const EstimateTrace trace = traceOf(QString::fromLatin1(c.report));
        EXPECT_EQ(largestStep(trace), c.step);
        const EstimateChartLayout layout =
            layoutEstimateChart(QRect(QPoint(0, 0), EstimateChartSize), trace, Language::Italian);
        ASSERT_EQ(layout.marked, c.step + 1);

        const QImage image = renderEstimateChart(trace, Language::Italian);
        for (int i = 0; i < layout.points.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(ringedAt(image, layout.points.at(i)), i == layout.marked);
        }
    }

    EstimateTrace flat; // nothing moved: nothing to mark
    EXPECT_EQ(largestStep(flat), -1);
    EXPECT_EQ(layoutEstimateChart(QRect(0, 0, 600, 400), flat, Language::English).marked, -1);
}

TEST(EstimateChart, PictureShowsTheBandsOfTheResultSquare)
{
    const EstimateTrace trace = workedCase();
    for (Language language : {Language::English, Language::Italian}) {
        const QImage image = renderEstimateChart(trace, language);
        ASSERT_EQ(image.size(), EstimateChartSize);
        QSet<QRgb> colours;
        for (int y = 0; y < image.height(); y += 3)
            for (int x = 0; x < image.width(); x += 3)
                colours.insert(image.pixel(x, y));
        EXPECT_GT(colours.size(), 20) << "a blank or nearly blank picture";

        // At the left edge of the plot, clear of the line and the labels.
        const EstimateChartLayout layout = layoutEstimateChart(QRect(QPoint(0, 0), EstimateChartSize), trace, language);
        const int x = qRound(layout.plot.left()) + 4;
        const auto at = [&](double percent) { return image.pixel(x, qRound(layout.yOf(percent))); };
        const QRgb lime = at(4), yellow = at(9.5), red = at(50), top = at(95);
        for (QRgb light : {lime, yellow, red, top})
            EXPECT_GT(qMin(qRed(light), qMin(qGreen(light), qBlue(light))), 120) << "not a light shade";
        EXPECT_GT(qGreen(lime), qRed(lime) + 40);
        EXPECT_GT(qGreen(lime), qBlue(lime) + 40);
        EXPECT_GT(qRed(yellow), qBlue(yellow) + 40);
        EXPECT_GT(qGreen(yellow), qBlue(yellow) + 40);
        EXPECT_GT(qRed(red), qGreen(red) + 40);
        EXPECT_GT(qRed(red), qBlue(red) + 40);
        EXPECT_EQ(red, top);
        // Outside the plot the picture is white.
        EXPECT_EQ(image.pixel(image.width() - 2, image.height() / 2), qRgb(255, 255, 255));
    }
}

TEST(EstimateChart, PlotKeepsItsRoomWithTheLongestNames)
{
    // The names under the axis and the legend take their room from the plot; neither language squeezes it.
    const EstimateTrace trace = workedCase();
    const QRect rect(QPoint(0, 0), EstimateChartSize);
    for (Language language : {Language::English, Language::Italian}) {
        const EstimateChartLayout layout = layoutEstimateChart(rect, trace, language);
        EXPECT_TRUE(QRectF(rect).contains(layout.plot));
        EXPECT_GT(layout.plot.height(), rect.height() / 2);
        EXPECT_GT(layout.plot.width(), rect.width() * 3 / 4);
    }
}

TEST(EstimateChart, SavesAPngWholeOrReportsWhy)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("chart.png"));
    const EstimateTrace trace = workedCase();
    const FileSaveResult saved = saveEstimateChart(path, trace, Language::English);
    ASSERT_TRUE(saved.ok) << saved.message.toStdString();
    QImageReader reader(path);
    EXPECT_EQ(reader.format(), "png");
    const QImage read = reader.read();
    EXPECT_EQ(read.size(), EstimateChartSize);
    EXPECT_EQ(read.convertToFormat(QImage::Format_RGB32), renderEstimateChart(trace, Language::English));

    const QString unwritable = dir.filePath(QStringLiteral("missing/chart.png"));
    const FileSaveResult failed = saveEstimateChart(unwritable, trace, Language::English);
    EXPECT_FALSE(failed.ok);
    EXPECT_TRUE(failed.message.contains(QLatin1String("chart.png"))) << failed.message.toStdString();
    EXPECT_FALSE(QFile::exists(unwritable));
}
