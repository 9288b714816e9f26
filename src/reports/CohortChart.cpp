#include "CohortChart.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace orbika {

namespace {

constexpr double Margin = 10;
constexpr double Gap = 6;
constexpr int LabelPixels = 12;
constexpr int HeadingPixels = 14;
constexpr double PointRadius = 4.5;
constexpr double CapHalfWidth = 4;
// The histogram's share of the height under the plot.
constexpr double HistogramShare = 0.2;
// The histogram's bars, in whole percent of the estimate.
constexpr int HistogramBarWidth = 2;

const QColor PointColour(25, 55, 110);
const QColor DiagonalColour(120, 120, 120);
const QColor ThresholdColour(200, 60, 0);
const QColor BarColour(140, 160, 200);
const QColor GridColour(0, 0, 0, 35);
const QColor FrameColour(120, 120, 120);
const QColor CurveColour(0, 130, 90);
const QColor CurveBandColour(0, 130, 90, 45);
// Staging no one, the net benefit of 0: dotted grey, unlike any estimate's solid line.
const QPen StageNonePen(QColor(90, 90, 90), 1.5, Qt::DotLine);
// Final, after imaging, pre-test.
const QColor EstimateColours[] = {QColor(25, 55, 110), QColor(0, 130, 90), QColor(150, 60, 160)};

QFont chartFont(int pixelSize, bool bold = false)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

// One entry of a legend: its sample, drawn in a box `swatch` wide beside its text.
struct LegendEntry
{
    double swatch;
    std::function<void(QPainter &, double x, double middle, double height)> sample;
    QString text;
};

constexpr double LegendSpacing = 16;

// Where each entry of a legend starts, from `left` on, a new line wherever the next would pass `right`: x, and the
// line counted from 0.
std::vector<std::pair<double, int>> flowLegend(const std::vector<LegendEntry> &entries, const QFontMetricsF &fm,
                                               double left, double right)
{
    std::vector<std::pair<double, int>> at;
    double x = left;
    int line = 0;
    for (const LegendEntry &entry : entries) {
        const double width = entry.swatch + fm.horizontalAdvance(entry.text);
        if (x > left && x + width > right) {
            ++line;
            x = left;
        }
        at.emplace_back(x, line);
        x += width + LegendSpacing;
    }
    return at;
}

int legendLines(const std::vector<LegendEntry> &entries, const QFontMetricsF &fm, double left, double right)
{
    const auto at = flowLegend(entries, fm, left, right);
    return at.empty() ? 1 : at.back().second + 1;
}

void paintLegend(QPainter &painter, const std::vector<LegendEntry> &entries, const QFontMetricsF &fm, double left,
                 double right, double top)
{
    const auto at = flowLegend(entries, fm, left, right);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const double x = at[i].first;
        const double lineTop = top + at[i].second * fm.height();
        entries[i].sample(painter, x, lineTop + fm.height() / 2, fm.height());
        const double textLeft = x + entries[i].swatch;
        painter.setPen(Qt::black);
        painter.drawText(QRectF(textLeft, lineTop, std::max(right - textLeft, 1.0), fm.height()),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         fm.elidedText(entries[i].text, Qt::ElideRight, std::max(right - textLeft, 1.0)));
    }
}

LegendEntry lineEntry(const QPen &pen, const QString &text)
{
    return {28,
            [pen](QPainter &painter, double x, double middle, double) {
                painter.setPen(pen);
                painter.drawLine(QPointF(x, middle), QPointF(x + 22, middle));
            },
            text};
}

// A heading on one line, or two where it does not fit.
double headingHeight(const QFontMetricsF &hm, const QString &title, double width)
{
    const QRectF needed = hm.boundingRect(QRectF(0, 0, width, 10 * hm.height()), Qt::TextWordWrap, title);
    return needed.height() > hm.height() * 1.5 ? 2 * hm.height() : hm.height();
}

std::vector<LegendEntry> calibrationLegend(const CohortMetrics &metrics, Language language)
{
    std::vector<LegendEntry> entries;
    entries.push_back(lineEntry(QPen(DiagonalColour, 1.5, Qt::DashLine),
                                UiTexts::text(language, QT_TRID_NOOP("txt_cohort_chart_diagonal"))));
    entries.push_back({14,
                       [](QPainter &painter, double x, double middle, double height) {
                           painter.setPen(QPen(ThresholdColour, 1.5, Qt::DashLine));
                           painter.drawLine(QPointF(x + 6, middle - height / 2), QPointF(x + 6, middle + height / 2));
                       },
                       UiTexts::text(language, QT_TRID_NOOP("txt_cohort_chart_threshold"))});
    entries.push_back({16,
                       [](QPainter &painter, double x, double middle, double height) {
                           painter.setPen(QPen(PointColour, 1.5));
                           painter.drawLine(QPointF(x + 5, middle - height / 2), QPointF(x + 5, middle + height / 2));
                           painter.setPen(Qt::NoPen);
                           painter.setBrush(PointColour);
                           painter.drawEllipse(QPointF(x + 5, middle), PointRadius, PointRadius);
                           painter.setBrush(Qt::NoBrush);
                       },
                       UiTexts::text(language, QT_TRID_NOOP("txt_cohort_bin_observed"))});
    if (metrics.flexibleCalibration.fitted())
        entries.push_back(
            lineEntry(QPen(CurveColour, 2), UiTexts::text(language, QT_TRID_NOOP("txt_cohort_chart_flexible"))));
    return entries;
}

// The heading and the counts, the legend under them, the plot, the histogram, the axis title.
struct CalibrationLayout
{
    double headingTop;
    double headingHeight;
    double countsTop;
    double legendTop;
    double legendLeft;
    double legendRight;
    double figureWidth;
    QRectF plot;
    QRectF bars;
};

CalibrationLayout calibrationLayout(const QRect &rect, const QString &title, const std::vector<LegendEntry> &legend)
{
    const QFontMetricsF fm(chartFont(LabelPixels));
    const QFontMetricsF hm(chartFont(HeadingPixels, true));
    CalibrationLayout layout;
    layout.headingTop = rect.top() + Margin;
    layout.headingHeight = headingHeight(hm, title, rect.width() - 2 * Margin);
    layout.countsTop = layout.headingTop + layout.headingHeight + Gap / 2;
    layout.legendTop = layout.countsTop + fm.height() + Gap;
    layout.figureWidth = fm.horizontalAdvance(QStringLiteral("100"));
    const double left = rect.left() + Margin + fm.height() + Gap + layout.figureWidth + Gap;
    const double right = rect.left() + rect.width() - Margin - fm.horizontalAdvance(QStringLiteral("0")) / 2;
    layout.legendLeft = rect.left() + Margin;
    layout.legendRight = rect.left() + rect.width() - Margin;
    const int lines = legendLines(legend, fm, layout.legendLeft, layout.legendRight);
    const double top = layout.legendTop + lines * fm.height() + 2 * Gap;
    const double bottom = rect.top() + rect.height() - Margin - fm.height() - Gap - fm.height() - Gap;
    const double total = std::max(bottom - top, 20.0);
    const double histogramHeight = total * HistogramShare;
    const double between = fm.height() + Gap; // room for the figures of both scales where they meet
    layout.plot =
        QRectF(QPointF(left, top), QPointF(std::max(right, left + 20), top + total - histogramHeight - between));
    layout.bars =
        QRectF(QPointF(layout.plot.left(), layout.plot.bottom() + between), QPointF(layout.plot.right(), top + total));
    return layout;
}

// A band whose share or interval lies above the scale: an arrow at the top edge, pointing up.
void paintOffScale(QPainter &painter, double x, double top)
{
    const QPolygonF arrow{QPointF(x, top + 1), QPointF(x - 5, top + 10), QPointF(x + 5, top + 10)};
    painter.setPen(Qt::NoPen);
    painter.setBrush(PointColour);
    painter.drawPolygon(arrow);
    painter.setBrush(Qt::NoBrush);
}

} // namespace

QRectF calibrationPlotArea(const QRect &rect, const CohortMetrics &metrics, const QString &title, Language language)
{
    return calibrationLayout(rect, title, calibrationLegend(metrics, language)).plot;
}

void paintCalibrationPlot(QPainter &painter, const QRect &rect, const CohortMetrics &metrics, const QString &title,
                          Language language, int range)
{
    const double scale = double(range);
    const QFont font = chartFont(LabelPixels);
    const QFont heading = chartFont(HeadingPixels, true);
    const QFontMetricsF fm(font);
    const QFontMetricsF hm(heading);

    painter.save();
    painter.setClipRect(rect);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.fillRect(rect, Qt::white);

    const std::vector<LegendEntry> legend = calibrationLegend(metrics, language);
    const CalibrationLayout layout = calibrationLayout(rect, title, legend);
    const double headingTop = layout.headingTop;
    const double countsTop = layout.countsTop;
    const double figureWidth = layout.figureWidth;
    const QRectF plot = layout.plot;
    const QRectF bars = layout.bars;
    // Off the scale is off the plot: what lies beyond is clipped there, never drawn at the edge as if it were on it.
    const auto xOf = [&](double percent) { return plot.left() + percent / scale * plot.width(); };
    const auto yOf = [&](double percent) { return plot.bottom() - percent / scale * plot.height(); };

    const double textWidth = rect.width() - 2 * Margin;
    painter.setFont(heading);
    painter.setPen(Qt::black);
    painter.drawText(QRectF(rect.left() + Margin, headingTop, textWidth, layout.headingHeight),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, title);
    painter.setFont(font);
    const QString countsText = UiTexts::text(language, QT_TRID_NOOP("txt_cohort_chart_counts"))
                                   .arg(QString::number(metrics.n), QString::number(metrics.events));
    painter.drawText(QRectF(rect.left() + Margin, countsTop, textWidth, fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     fm.elidedText(countsText, Qt::ElideRight, textWidth));

    // The grid and the figures of both axes, every 20 %.
    for (int percent = 0; percent <= range; percent += range / 5) {
        painter.setPen(QPen(GridColour, 1));
        if (percent > 0 && percent < range) {
            painter.drawLine(QPointF(plot.left(), yOf(percent)), QPointF(plot.right(), yOf(percent)));
            painter.drawLine(QPointF(xOf(percent), plot.top()), QPointF(xOf(percent), plot.bottom()));
        }
        painter.setPen(Qt::black);
        const QString figure = QString::number(percent);
        painter.drawText(
            QRectF(plot.left() - Gap - figureWidth, yOf(percent) - fm.height() / 2, figureWidth, fm.height()),
            Qt::AlignRight | Qt::AlignVCenter, figure);
        const double width = fm.horizontalAdvance(figure);
        painter.drawText(QRectF(xOf(percent) - width / 2 - 1, bars.bottom() + Gap / 2, width + 2, fm.height()),
                         Qt::AlignCenter, figure);
    }

    // Perfect calibration, and the threshold below which the estimate sends a patient to surgery.
    painter.setPen(QPen(DiagonalColour, 1.5, Qt::DashLine));
    painter.drawLine(QPointF(xOf(0), yOf(0)), QPointF(xOf(scale), yOf(scale)));
    painter.setPen(QPen(ThresholdColour, 1.5, Qt::DashLine));
    const double threshold = xOf(CohortThreshold * 100);
    painter.drawLine(QPointF(threshold, plot.top()), QPointF(threshold, bars.bottom()));

    // The flexible calibration curve with its pointwise interval, under the bands, only where there are reports:
    // beyond the lowest and the highest estimate the spline is an extrapolation.
    const CohortFlexibleCalibration &flexible = metrics.flexibleCalibration;
    painter.save();
    painter.setClipRect(plot);
    if (flexible.fitted()) {
        QPolygonF upper;
        QPolygonF lower;
        QPolygonF line;
        for (const CohortCurvePoint &point : flexible.curve) {
            if (point.predicted < flexible.lowestPredicted - 1e-9 || point.predicted > flexible.highestPredicted + 1e-9
                || point.predicted * 100 > scale + 1)
                continue;
            const double x = xOf(point.predicted * 100);
            upper << QPointF(x, yOf(point.high * 100));
            lower << QPointF(x, yOf(point.low * 100));
            line << QPointF(x, yOf(point.observed * 100));
        }
        // The upper edge forward, the lower edge back.
        QPolygonF band = upper;
        for (auto it = lower.crbegin(); it != lower.crend(); ++it)
            band << *it;
        painter.setPen(Qt::NoPen);
        painter.setBrush(CurveBandColour);
        painter.drawPolygon(band);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(CurveColour, 2));
        painter.drawPolyline(line);
    }

    // The bands: the observed share with its interval at the band's mean estimate.
    for (const CohortBin &bin : metrics.bins) {
        if (!bin.observed || !bin.meanPredicted || !bin.observedInterval || *bin.meanPredicted * 100 > scale)
            continue;
        const double x = xOf(*bin.meanPredicted * 100);
        const double low = yOf(bin.observedInterval->low * 100);
        const double high = yOf(bin.observedInterval->high * 100);
        painter.setPen(QPen(PointColour, 1.5));
        painter.drawLine(QPointF(x, low), QPointF(x, high));
        painter.drawLine(QPointF(x - CapHalfWidth, low), QPointF(x + CapHalfWidth, low));
        painter.drawLine(QPointF(x - CapHalfWidth, high), QPointF(x + CapHalfWidth, high));
        painter.setPen(Qt::NoPen);
        painter.setBrush(PointColour);
        painter.drawEllipse(QPointF(x, yOf(*bin.observed * 100)), PointRadius, PointRadius);
        painter.setBrush(Qt::NoBrush);
        if (bin.observedInterval->high * 100 > scale)
            paintOffScale(painter, x, plot.top());
    }
    painter.restore();

    // The histogram of the estimates, its tallest bar the height of the strip; a bar a percent in a narrow view.
    const int barWidth = range < 100 ? 1 : HistogramBarWidth;
    std::vector<qint64> counts(std::size_t(range / barWidth), 0);
    for (std::size_t i = 0; i < metrics.histogram.size() && int(i) < range; ++i)
        counts[i / std::size_t(barWidth)] += metrics.histogram[i];
    const qint64 tallest = *std::max_element(counts.begin(), counts.end());
    if (tallest > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(BarColour);
        for (std::size_t i = 0; i < counts.size(); ++i) {
            if (counts[i] == 0)
                continue;
            const double height = std::max(1.0, double(counts[i]) / double(tallest) * (bars.height() - 1));
            const double from = xOf(double(i) * barWidth);
            const double to = xOf(double(i + 1) * barWidth);
            painter.drawRect(QRectF(QPointF(from + 0.5, bars.bottom() - height), QPointF(to - 0.5, bars.bottom())));
        }
        painter.setBrush(Qt::NoBrush);
        painter.setPen(Qt::black);
        const QString most = QString::number(tallest);
        painter.drawText(QRectF(bars.left() - Gap - figureWidth * 3, bars.top(), figureWidth * 3, fm.height()),
                         Qt::AlignRight | Qt::AlignTop, most);
    }
    painter.setPen(QPen(FrameColour, 1));
    painter.drawRect(plot);
    painter.drawLine(bars.bottomLeft(), bars.bottomRight());

    if (metrics.n == 0) {
        painter.setPen(Qt::black);
        painter.drawText(plot.adjusted(Gap * 3, Gap * 3, -Gap * 3, -Gap * 3), Qt::AlignCenter | Qt::TextWordWrap,
                         UiTexts::text(language, QT_TRID_NOOP("txt_cohort_no_outcome")));
    }

    // The axis titles.
    painter.setPen(Qt::black);
    painter.save();
    painter.translate(rect.left() + Margin + fm.height() / 2, plot.center().y());
    painter.rotate(-90);
    painter.drawText(QRectF(-plot.height() / 2, -fm.height() / 2, plot.height(), fm.height()), Qt::AlignCenter,
                     fm.elidedText(UiTexts::text(language, QT_TRID_NOOP("txt_cohort_chart_observed")), Qt::ElideRight,
                                   plot.height()));
    painter.restore();
    painter.save();
    painter.translate(rect.left() + Margin + fm.height() / 2, bars.center().y());
    painter.rotate(-90);
    painter.drawText(QRectF(-bars.height(), -fm.height() / 2, 2 * bars.height(), fm.height()), Qt::AlignCenter,
                     fm.elidedText(UiTexts::text(language, QT_TRID_NOOP("txt_cohort_chart_reports")), Qt::ElideRight,
                                   2 * bars.height()));
    painter.restore();
    painter.drawText(QRectF(plot.left(), rect.top() + rect.height() - Margin - fm.height(), plot.width(), fm.height()),
                     Qt::AlignCenter, UiTexts::text(language, QT_TRID_NOOP("txt_cohort_chart_predicted")));

    // The legend: the diagonal, the threshold, a band with its interval, the flexible curve; on as many lines as
    // it takes.
    paintLegend(painter, legend, fm, layout.legendLeft, layout.legendRight, layout.legendTop);
    painter.restore();
}

void paintDecisionCurve(QPainter &painter, const QRect &rect, const CohortAnalysis &analysis, Language language)
{
    const QFont font = chartFont(LabelPixels);
    const QFont heading = chartFont(HeadingPixels, true);
    const QFontMetricsF fm(font);
    const QFontMetricsF hm(heading);
    painter.save();
    painter.setClipRect(rect);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.fillRect(rect, Qt::white);

    // The legend: the three estimates, staging everyone, staging no one, the 8 % line; on as many lines as it takes.
    std::vector<LegendEntry> legend;
    for (std::size_t e = 0; e < CohortEstimates.size(); ++e) {
        const QString name = UiTexts::text(language, cohortEstimateTextKey(CohortEstimates[e]));
        legend.push_back(lineEntry(QPen(EstimateColours[e], 2), name.section(QStringLiteral(" ("), 0, 0)));
    }
    legend.push_back(lineEntry(QPen(DiagonalColour, 1.5, Qt::DashLine),
                               UiTexts::text(language, QT_TRID_NOOP("txt_cohort_chart_stage_all"))));
    legend.push_back(lineEntry(StageNonePen, UiTexts::text(language, QT_TRID_NOOP("txt_cohort_chart_stage_none"))));
    legend.push_back(lineEntry(QPen(ThresholdColour, 1.5, Qt::DashLine),
                               UiTexts::text(language, QT_TRID_NOOP("txt_cohort_chart_threshold"))));

    const double headingTop = rect.top() + Margin;
    const double legendTop = headingTop + hm.height() + Gap;
    const double legendLeft = rect.left() + Margin;
    const double legendRight = rect.left() + rect.width() - Margin;
    const int lines = legendLines(legend, fm, legendLeft, legendRight);
    const double figureWidth = fm.horizontalAdvance(QStringLiteral("-0.00"));
    const QRectF plot(QPointF(rect.left() + Margin + fm.height() + Gap + figureWidth + Gap,
                              legendTop + lines * fm.height() + 2 * Gap),
                      QPointF(rect.left() + rect.width() - Margin - figureWidth / 2,
                              rect.top() + rect.height() - Margin - 2 * fm.height() - 2 * Gap));
    painter.setFont(heading);
    painter.setPen(Qt::black);
    painter.drawText(QRectF(rect.left() + Margin, headingTop, rect.width() - 2 * Margin, hm.height()),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     UiTexts::text(language, QT_TRID_NOOP("txt_cohort_tab_decision")));
    painter.setFont(font);

    // From a little under 0 to the highest net benefit, that of staging everyone at the lowest threshold.
    const CohortMetrics &final = analysis.final;
    double top = 0.05;
    double bottom = -0.05;
    for (const CohortEstimate estimate : CohortEstimates) {
        for (const CohortDecisionPoint &point : analysis.metrics(estimate).decisionCurve) {
            if (point.netBenefit)
                top = std::max(top, *point.netBenefit);
        }
    }
    if (final.prevalence)
        top = std::max(top, *final.prevalence);
    top = std::ceil(top * 10) / 10;
    bottom = -top / 4;
    const auto xOf = [&](double percent) {
        return plot.left() + (percent - 1) / (DecisionCurvePoints - 1) * plot.width();
    };
    // Below the scale a line leaves the plot, clipped there; it never runs along the edge as if it were at it.
    const auto yOf = [&](double value) { return plot.bottom() - (value - bottom) / (top - bottom) * plot.height(); };
    for (int percent = 5; percent <= DecisionCurvePoints; percent += 5) {
        painter.setPen(QPen(GridColour, 1));
        painter.drawLine(QPointF(xOf(percent), plot.top()), QPointF(xOf(percent), plot.bottom()));
        painter.setPen(Qt::black);
        painter.drawText(QRectF(xOf(percent) - 20, plot.bottom() + Gap / 2, 40, fm.height()), Qt::AlignCenter,
                         QString::number(percent));
    }
    // Round steps on the scale of net benefit: 0.05, 0.1 or 0.2.
    const double step = top <= 0.2 ? 0.05 : top <= 0.6 ? 0.1 : 0.2;
    for (double value = 0; value <= top + 1e-9; value += step) {
        painter.setPen(QPen(GridColour, 1));
        painter.drawLine(QPointF(plot.left(), yOf(value)), QPointF(plot.right(), yOf(value)));
        painter.setPen(Qt::black);
        painter.drawText(
            QRectF(plot.left() - Gap - figureWidth, yOf(value) - fm.height() / 2, figureWidth, fm.height()),
            Qt::AlignRight | Qt::AlignVCenter, QString::number(value, 'f', 2));
    }
    painter.save();
    painter.setClipRect(plot);
    // Stage no one: 0 everywhere.
    painter.setPen(StageNonePen);
    painter.drawLine(QPointF(plot.left(), yOf(0)), QPointF(plot.right(), yOf(0)));
    QPolygonF all;
    for (const CohortDecisionPoint &point : final.decisionCurve) {
        if (point.netBenefitAll)
            all << QPointF(xOf(point.percent), yOf(*point.netBenefitAll));
    }
    painter.setPen(QPen(DiagonalColour, 1.5, Qt::DashLine));
    painter.drawPolyline(all);
    for (std::size_t e = 0; e < CohortEstimates.size(); ++e) {
        QPolygonF line;
        for (const CohortDecisionPoint &point : analysis.metrics(CohortEstimates[e]).decisionCurve) {
            if (point.netBenefit)
                line << QPointF(xOf(point.percent), yOf(*point.netBenefit));
        }
        painter.setPen(QPen(EstimateColours[e], 2));
        painter.drawPolyline(line);
    }
    painter.restore();
    painter.setPen(QPen(ThresholdColour, 1.5, Qt::DashLine));
    painter.drawLine(QPointF(xOf(CohortThreshold * 100), plot.top()),
                     QPointF(xOf(CohortThreshold * 100), plot.bottom()));
    painter.setPen(QPen(FrameColour, 1));
    painter.drawRect(plot);

    painter.setPen(Qt::black);
    painter.drawText(QRectF(plot.left(), rect.top() + rect.height() - Margin - fm.height(), plot.width(), fm.height()),
                     Qt::AlignCenter, UiTexts::text(language, QT_TRID_NOOP("txt_cohort_chart_threshold_t")));
    painter.save();
    painter.translate(rect.left() + Margin + fm.height() / 2, plot.center().y());
    painter.rotate(-90);
    painter.drawText(QRectF(-plot.height() / 2, -fm.height() / 2, plot.height(), fm.height()), Qt::AlignCenter,
                     UiTexts::text(language, QT_TRID_NOOP("txt_cohort_chart_net_benefit")));
    painter.restore();

    paintLegend(painter, legend, fm, legendLeft, legendRight, legendTop);
    painter.restore();
}

void paintCohortChart(QPainter &painter, const QRect &rect, const CohortAnalysis &analysis, Language language)
{
    const int third = rect.width() / 3;
    const int upper = rect.height() * 11 / 20;
    for (int i = 0; i < 3; ++i) {
        const int left = rect.left() + i * third;
        const int width = i == 2 ? rect.width() - 2 * third : third;
        paintCalibrationPlot(painter, QRect(left, rect.top(), width, upper),
                             analysis.metrics(CohortEstimates[std::size_t(i)]),
                             UiTexts::text(language, cohortEstimateTextKey(CohortEstimates[std::size_t(i)])), language);
    }
    const QRect lower(rect.left(), rect.top() + upper, rect.width(), rect.height() - upper);
    paintDecisionCurve(painter, QRect(lower.left(), lower.top(), 2 * third, lower.height()), analysis, language);
    paintCalibrationPlot(painter,
                         QRect(lower.left() + 2 * third, lower.top(), lower.width() - 2 * third, lower.height()),
                         analysis.final,
                         UiTexts::text(language, QT_TRID_NOOP("txt_cohort_final")) + QStringLiteral(": ")
                             + UiTexts::text(language, QT_TRID_NOOP("txt_cohort_chart_inset")),
                         language, 20);
}

QImage renderCohortChart(const CohortAnalysis &analysis, Language language, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    paintCohortChart(painter, image.rect(), analysis, language);
    painter.end();
    return image;
}

FileSaveResult saveCohortChart(const QString &path, const CohortAnalysis &analysis, Language language)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!renderCohortChart(analysis, language).save(&buffer, "PNG"))
        return {false, QStringLiteral("%1 cannot be written: the chart could not be encoded as PNG").arg(path)};
    return saveFileWhole(path, png);
}

} // namespace orbika
