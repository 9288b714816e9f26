#include "CohortForestPlot.h"

#include "reports/CohortCentresText.h"
#include "reports/CohortChart.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <vector>

namespace orbika {

namespace {

constexpr int Margin = 10;
constexpr int Gap = 6;
constexpr int LabelPixels = 12;
constexpr int HeadingPixels = 14;
constexpr int RowHeight = 22;
constexpr int HeadingRows = 2; // the title, the panels' headings
constexpr int PooledRows = 3; // a blank, the pooled diamond, the prediction interval
constexpr int AxisHeight = 40;
constexpr double LabelShare = 0.22; // of the width, for the accounts' names
constexpr double PointHalf = 4;

const QColor PointColour(25, 55, 110);
const QColor PooledColour(200, 60, 0);
const QColor ReferenceColour(120, 120, 120);
const QColor GridColour(0, 0, 0, 35);
const QColor FrameColour(120, 120, 120);

QFont plotFont(int pixelSize, bool bold = false)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

struct Row
{
    std::optional<double> value, low, high;
};

// One panel's scale: linear for C, logarithmic for O/E, with the ticks to label.
struct Scale
{
    bool logarithmic = false;
    double from = 0, to = 1;
    std::vector<double> ticks;
    double reference = 0; // the line of no effect: 0.5 for C, 1 for O/E

    // Where a value lies across the panel, 0 to 1 within the axis; beyond it outside.
    double fraction(double value) const
    {
        const double v = logarithmic ? std::log(std::max(value, 1e-300)) : value;
        const double a = logarithmic ? std::log(from) : from;
        const double b = logarithmic ? std::log(to) : to;
        return (v - a) / (b - a);
    }
    double position(double value) const { return std::clamp(fraction(value), 0.0, 1.0); }
    // -1 below the axis, 1 above it, 0 on it.
    int beyond(double value) const
    {
        const double f = fraction(value);
        return f < -1e-9 ? -1 : f > 1 + 1e-9 ? 1 : 0;
    }
};

Scale scaleOf(const std::vector<double> &values, bool logarithmic)
{
    Scale scale;
    scale.logarithmic = logarithmic;
    const ForestAxis axis = forestPlotAxis(values, logarithmic);
    scale.from = axis.from;
    scale.to = axis.to;
    if (!logarithmic) {
        scale.reference = 0.5;
        const double step = scale.to - scale.from > 0.55 ? 0.2 : 0.1;
        for (double t = 1; t >= scale.from - 1e-9; t -= step)
            scale.ticks.insert(scale.ticks.begin(), std::round(t * 10) / 10);
        return scale;
    }
    scale.reference = 1;
    for (const double t : {0.001, 0.002, 0.005, 0.01, 0.02, 0.05, 0.1,  0.2,  0.25,  0.5,   0.75,  1.0,
                           1.5,   2.0,   3.0,   4.0,  5.0,  10.0, 20.0, 50.0, 100.0, 200.0, 500.0, 1000.0}) {
        if (t >= scale.from && t <= scale.to)
            scale.ticks.push_back(t);
    }
    if (scale.ticks.size() > 7) {
        // Too many for the width: the powers of two and ten only.
        std::erase_if(scale.ticks, [](double t) { return t == 0.25 || t == 0.75 || t == 1.5 || t == 3.0 || t == 5.0; });
    }
    if (scale.ticks.size() > 9) {
        // Decades: the powers of ten only.
        std::erase_if(scale.ticks, [](double t) {
            const double decade = std::log10(t);
            return std::abs(decade - std::round(decade)) > 1e-9;
        });
    }
    return scale;
}

QString tickText(double value)
{
    return QString::number(value, 'g', 6);
}

} // namespace

ForestAxis forestPlotAxis(std::span<const double> values, bool logarithmic)
{
    if (!logarithmic) {
        double low = 0.5;
        for (const double v : values) {
            if (std::isfinite(v))
                low = std::min(low, v);
        }
        return {std::clamp(std::floor(low * 10 - 1e-9) / 10, 0.0, 0.4), 1};
    }
    double low = 0.8, high = 1.25;
    for (const double v : values) {
        if (v > 0 && std::isfinite(v)) {
            low = std::min(low, v);
            high = std::max(high, v);
        }
    }
    low = std::max(low, ForestLeastRatio);
    high = std::min(high, ForestGreatestRatio);
    return {low / 1.1, high * 1.1};
}

int forestPlotHeight(const CohortCentres &centres)
{
    const int rows = HeadingRows + int(std::max<qsizetype>(centres.accounts.size(), 1)) + PooledRows;
    return 2 * Margin + rows * RowHeight + AxisHeight;
}

void paintForestPlot(QPainter &painter, const QRect &rect, const CohortAnalysis &analysis, Language language)
{
    const CohortCentres &centres = analysis.centres;
    const QFont font = plotFont(LabelPixels);
    const QFont heading = plotFont(HeadingPixels, true);
    const QFontMetricsF fm(font);
    painter.save();
    painter.setClipRect(rect);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.fillRect(rect, Qt::white);

    const auto text = [language](const char *key) { return UiTexts::text(language, key); };
    const double labelWidth = rect.width() * LabelShare;
    const double panelsLeft = rect.left() + Margin + labelWidth;
    const double panelWidth = (rect.right() - Margin - panelsLeft - 3 * Gap) / 2;
    const double top = rect.top() + Margin;
    const auto rowTop = [&](int row) { return top + row * RowHeight; };

    painter.setFont(heading);
    painter.setPen(Qt::black);
    painter.drawText(QRectF(rect.left() + Margin, top, rect.width() - 2 * Margin, RowHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, text(QT_TRID_NOOP("txt_cohort_forest_title")));
    painter.setFont(font);
    if (centres.accounts.isEmpty()) {
        // No panels to frame nothing: the reason, wrapped to the width.
        painter.drawText(
            QRectF(QPointF(rect.left() + Margin, rowTop(1)), QPointF(rect.right() - Margin, rect.bottom() - Margin)),
            Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text(cohortNothingToCompareKey(analysis)));
        painter.restore();
        return;
    }

    // The rows: the accounts, then the pooled figure and the prediction interval.
    QStringList labels;
    std::vector<Row> cRows, oeRows;
    for (const CohortCentre &centre : centres.accounts) {
        const QString name = centre.account.isEmpty() ? text(QT_TRID_NOOP("txt_cohort_no_account")) : centre.account;
        labels << QStringLiteral("%1 (%2/%3)").arg(name).arg(centre.events).arg(centre.n);
        const auto low = [](const std::optional<stats::Interval> &i) {
            return i ? std::optional<double>(i->low) : std::nullopt;
        };
        const auto high = [](const std::optional<stats::Interval> &i) {
            return i ? std::optional<double>(i->high) : std::nullopt;
        };
        cRows.push_back({centre.cStatistic.area, low(centre.cStatistic.interval), high(centre.cStatistic.interval)});
        oeRows.push_back(
            {centre.observedExpected, low(centre.observedExpectedInterval), high(centre.observedExpectedInterval)});
    }
    const int accountRows = int(std::max<qsizetype>(centres.accounts.size(), 1));
    const int firstRow = HeadingRows;
    const int pooledRow = firstRow + accountRows + 1;
    const int predictionRow = pooledRow + 1;
    const double axisTop = rowTop(predictionRow + 1);

    painter.setPen(Qt::black);
    for (qsizetype i = 0; i < labels.size(); ++i) {
        painter.drawText(QRectF(rect.left() + Margin, rowTop(firstRow + int(i)), labelWidth - Gap, RowHeight),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         fm.elidedText(labels.at(i), Qt::ElideRight, labelWidth - Gap));
    }
    painter.drawText(QRectF(rect.left() + Margin, rowTop(pooledRow), labelWidth - Gap, RowHeight),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     fm.elidedText(text(QT_TRID_NOOP("txt_cohort_forest_pooled")), Qt::ElideRight, labelWidth - Gap));
    painter.drawText(
        QRectF(rect.left() + Margin, rowTop(predictionRow), labelWidth - Gap, RowHeight),
        Qt::AlignLeft | Qt::AlignVCenter,
        fm.elidedText(text(QT_TRID_NOOP("txt_cohort_forest_prediction")), Qt::ElideRight, labelWidth - Gap));

    const auto panel = [&](int index, const char *titleKey, const std::vector<Row> &rows,
                           const CohortPooledFigure &pooled, bool logarithmic) {
        const double left = panelsLeft + Gap + index * (panelWidth + 2 * Gap);
        std::vector<double> values;
        for (const Row &row : rows) {
            for (const auto &v : {row.value, row.low, row.high})
                if (v)
                    values.push_back(*v);
        }
        for (const auto &v : {pooled.estimate, pooled.low, pooled.high, pooled.predictionLow, pooled.predictionHigh})
            if (v)
                values.push_back(*v);
        const Scale scale = scaleOf(values, logarithmic);
        const auto xOf = [&](double value) { return left + scale.position(value) * panelWidth; };
        const QRectF frame(QPointF(left, rowTop(firstRow)), QPointF(left + panelWidth, axisTop));
        // An interval as a bar: a cap at an end on the axis, an arrowhead at the frame where the end lies beyond.
        const auto interval = [&](double low, double high, double middle, const QPen &pen, double cap) {
            painter.setPen(pen);
            painter.drawLine(QPointF(xOf(low), middle), QPointF(xOf(high), middle));
            for (const double end : {low, high}) {
                const double x = xOf(end);
                if (const int side = scale.beyond(end); side != 0) {
                    painter.setBrush(pen.color());
                    painter.drawPolygon(QPolygonF{QPointF(x, middle), QPointF(x - side * 2 * cap, middle - cap),
                                                  QPointF(x - side * 2 * cap, middle + cap)});
                    painter.setBrush(Qt::NoBrush);
                } else {
                    painter.drawLine(QPointF(x, middle - cap), QPointF(x, middle + cap));
                }
            }
        };

        painter.setPen(Qt::black);
        painter.drawText(QRectF(left, rowTop(1), panelWidth, RowHeight), Qt::AlignCenter,
                         fm.elidedText(text(titleKey), Qt::ElideRight, panelWidth));
        for (const double tick : scale.ticks) {
            painter.setPen(QPen(GridColour, 1));
            painter.drawLine(QPointF(xOf(tick), frame.top()), QPointF(xOf(tick), frame.bottom()));
            painter.setPen(Qt::black);
            const QString label = tickText(tick);
            const double width = fm.horizontalAdvance(label) + 2;
            // Within the panel's own width, clear of the next panel's labels.
            const double from = std::clamp(xOf(tick) - width / 2, frame.left(), frame.right() - width);
            painter.drawText(QRectF(from, frame.bottom() + Gap / 2, width, fm.height()), Qt::AlignCenter, label);
        }
        painter.setPen(QPen(ReferenceColour, 1.5, Qt::DashLine));
        painter.drawLine(QPointF(xOf(scale.reference), frame.top()), QPointF(xOf(scale.reference), frame.bottom()));
        if (pooled.estimate && scale.beyond(*pooled.estimate) == 0) {
            painter.setPen(QPen(PooledColour, 1, Qt::DotLine));
            painter.drawLine(QPointF(xOf(*pooled.estimate), frame.top()),
                             QPointF(xOf(*pooled.estimate), frame.bottom()));
        }

        for (std::size_t i = 0; i < rows.size(); ++i) {
            const double middle = rowTop(firstRow + int(i)) + RowHeight / 2.0;
            const Row &row = rows[i];
            if (!row.value) {
                painter.setPen(Qt::gray);
                painter.drawText(QRectF(left, middle - RowHeight / 2.0, panelWidth, RowHeight), Qt::AlignCenter,
                                 QStringLiteral("-"));
                continue;
            }
            if (row.low && row.high)
                interval(*row.low, *row.high, middle, QPen(PointColour, 1.5), 3);
            painter.setPen(Qt::NoPen);
            painter.setBrush(PointColour);
            if (const int side = scale.beyond(*row.value); side != 0) {
                // Off the axis: a triangle on the frame pointing where it lies.
                const double x = xOf(*row.value);
                painter.drawPolygon(QPolygonF{QPointF(x + side * PointHalf * 1.5, middle),
                                              QPointF(x - side * PointHalf, middle - PointHalf * 1.5),
                                              QPointF(x - side * PointHalf, middle + PointHalf * 1.5)});
            } else {
                painter.drawRect(QRectF(xOf(*row.value) - PointHalf, middle - PointHalf, 2 * PointHalf, 2 * PointHalf));
            }
            painter.setBrush(Qt::NoBrush);
        }

        const double pooledMiddle = rowTop(pooledRow) + RowHeight / 2.0;
        const double predictionMiddle = rowTop(predictionRow) + RowHeight / 2.0;
        if (pooled.estimate && pooled.low && pooled.high) {
            const QPolygonF diamond{
                QPointF(xOf(*pooled.low), pooledMiddle), QPointF(xOf(*pooled.estimate), pooledMiddle - 7),
                QPointF(xOf(*pooled.high), pooledMiddle), QPointF(xOf(*pooled.estimate), pooledMiddle + 7)};
            painter.setPen(QPen(PooledColour, 1));
            painter.setBrush(PooledColour);
            painter.drawPolygon(diamond);
            painter.setBrush(Qt::NoBrush);
            // A diamond cut by the frame: an arrowhead past each cut end.
            for (const double end : {*pooled.low, *pooled.high}) {
                if (const int side = scale.beyond(end); side != 0) {
                    const double x = xOf(end) + side * 2;
                    painter.setBrush(PooledColour);
                    painter.drawPolygon(QPolygonF{QPointF(x, pooledMiddle), QPointF(x - side * 8, pooledMiddle - 5),
                                                  QPointF(x - side * 8, pooledMiddle + 5)});
                    painter.setBrush(Qt::NoBrush);
                }
            }
        } else {
            painter.setPen(Qt::gray);
            painter.drawText(QRectF(left, rowTop(pooledRow), panelWidth, RowHeight), Qt::AlignCenter,
                             fm.elidedText(text(pooled.k >= 2 ? QT_TRID_NOOP("txt_cohort_forest_no_convergence")
                                                              : QT_TRID_NOOP("txt_cohort_forest_not_pooled")),
                                           Qt::ElideRight, panelWidth));
        }
        if (pooled.predictionLow && pooled.predictionHigh) {
            interval(*pooled.predictionLow, *pooled.predictionHigh, predictionMiddle, QPen(PooledColour, 2), 4);
        } else if (pooled.estimate) {
            painter.setPen(Qt::gray);
            painter.drawText(
                QRectF(left, rowTop(predictionRow), panelWidth, RowHeight), Qt::AlignCenter,
                fm.elidedText(text(QT_TRID_NOOP("txt_cohort_forest_no_prediction")), Qt::ElideRight, panelWidth));
        }
        painter.setPen(QPen(FrameColour, 1));
        painter.drawRect(frame);
    };
    panel(0, QT_TRID_NOOP("txt_cohort_c_statistic"), cRows, centres.cStatistic, false);
    panel(1, QT_TRID_NOOP("txt_cohort_centres_oe"), oeRows, centres.observedExpected, true);
    painter.restore();
}

QImage renderCohortPicture(const CohortAnalysis &analysis, Language language)
{
    const int forest = forestPlotHeight(analysis.centres);
    QImage image(QSize(CohortChartSize.width(), CohortChartSize.height() + forest), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    paintCohortChart(painter, QRect(QPoint(0, 0), CohortChartSize), analysis, language);
    paintForestPlot(painter, QRect(0, CohortChartSize.height(), CohortChartSize.width(), forest), analysis, language);
    painter.end();
    return image;
}

FileSaveResult saveCohortPicture(const QString &path, const CohortAnalysis &analysis, Language language)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!renderCohortPicture(analysis, language).save(&buffer, "PNG"))
        return {false, QStringLiteral("%1 cannot be written: the chart could not be encoded as PNG").arg(path)};
    return saveFileWhole(path, png);
}

} // namespace orbika
