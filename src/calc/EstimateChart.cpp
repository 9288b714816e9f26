#include "EstimateChart.h"

#include "calc/NumberFormat.h"
#include "calc/ResultDisplay.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace orbika {

namespace {

constexpr int PointCount = EstimateTrace::StepCount + 1;
constexpr double Margin = 8;
constexpr double Gap = 6;
constexpr int LabelPixels = 11;
constexpr int RatioPixels = 10;
constexpr double PointRadius = 3.5;
constexpr double RingRadius = 8;

const QColor LineColour(25, 55, 110);
const QColor MarkColour(170, 0, 170);
const QColor GridColour(0, 0, 0, 40);
const QColor FrameColour(120, 120, 120);

QFont chartFont(int pixelSize)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    return font;
}

// The square's colours, mixed with white so that the line and the labels stay readable over them.
QColor lightBandColour(BandColour colour)
{
    const auto light = [](int r, int g, int b) {
        const auto mix = [](int c) { return 255 - (255 - c) * 3 / 10; };
        return QColor(mix(r), mix(g), mix(b));
    };
    switch (colour) {
    case BandColour::Lime: return light(0, 255, 0);
    case BandColour::Yellow: return light(255, 255, 0);
    case BandColour::Red: return light(255, 0, 0);
    }
    return Qt::white;
}

QString pointName(const EstimateTrace &trace, int point, Language language)
{
    const char *key = point == 0 ? QT_TRID_NOOP("txt_step_base") : trace.steps[point - 1].nameKey;
    return key && *key ? UiTexts::text(language, key) : QString();
}

double pointProbability(const EstimateTrace &trace, int point)
{
    return point == 0 ? trace.base : trace.steps[point - 1].after;
}

// The names under the axis run down to the left at 45 degrees, their ends at the ticks.
double nameDepth(const QFontMetricsF &metrics, const QString &name)
{
    return (metrics.horizontalAdvance(name) + metrics.height()) * M_SQRT1_2;
}

QString signedChange(double change, QChar decimalPoint)
{
    const QString text = formatGeneral(std::round(std::abs(change) * 10) / 10, decimalPoint);
    return (change < 0 ? QChar(0x2212) : u'+') + text;
}

// The highest and the lowest the line runs between two abscissas.
std::pair<double, double> lineSpan(const QList<QPointF> &points, double from, double to)
{
    double top = std::numeric_limits<double>::max();
    double bottom = std::numeric_limits<double>::lowest();
    for (qsizetype i = 0; i + 1 < points.size(); ++i) {
        const QPointF a = points.at(i), b = points.at(i + 1);
        const double left = std::max(from, a.x()), right = std::min(to, b.x());
        if (left > right)
            continue;
        for (double x : {left, right}) {
            const double y = a.y() + (b.y() - a.y()) * (x - a.x()) / (b.x() - a.x());
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    return {top, bottom};
}

} // namespace

double EstimateChartLayout::yOf(double percent) const
{
    return plot.bottom() - std::clamp(percent, 0.0, 100.0) / 100.0 * plot.height();
}

EstimateChartLayout layoutEstimateChart(const QRect &rect, const EstimateTrace &trace, Language language)
{
    const QFontMetricsF metrics(chartFont(LabelPixels));
    double depth = 0;
    for (int i = 0; i < PointCount; ++i)
        depth = std::max(depth, nameDepth(metrics, pointName(trace, i, language)));

    EstimateChartLayout layout;
    const double left =
        rect.left() + Margin + metrics.height() + Gap + metrics.horizontalAdvance(QStringLiteral("100")) + Gap;
    const double top = rect.top() + Margin + metrics.height() + 2 * Gap;
    const double right = rect.left() + rect.width() - 2 * Margin;
    const double bottom = rect.top() + rect.height() - Margin - metrics.height() - Gap - depth - Gap;
    layout.plot = QRectF(QPointF(left, top), QPointF(right, std::max(bottom, top + 1)));

    const double spacing = layout.plot.width() / PointCount;
    for (int i = 0; i < PointCount; ++i)
        layout.points << QPointF(layout.plot.left() + (i + 0.5) * spacing, layout.yOf(pointProbability(trace, i)));
    const int step = largestStep(trace);
    layout.marked = step < 0 ? -1 : step + 1;
    return layout;
}

void paintEstimateChart(QPainter &painter, const QRect &rect, const EstimateTrace &trace, Language language,
                        QChar decimalPoint)
{
    const EstimateChartLayout layout = layoutEstimateChart(rect, trace, language);
    const QRectF &plot = layout.plot;
    const QFont font = chartFont(LabelPixels);
    const QFontMetricsF metrics(font);

    painter.save();
    painter.setClipRect(rect);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.fillRect(rect, Qt::white);
    painter.setFont(font);

    const auto band = [&](double from, double to, BandColour colour) {
        painter.fillRect(QRectF(QPointF(plot.left(), layout.yOf(to)), QPointF(plot.right(), layout.yOf(from))),
                         lightBandColour(colour));
    };
    band(0, SurgeryThreshold, BandColour::Lime);
    band(SurgeryThreshold, RedBandFrom, BandColour::Yellow);
    band(RedBandFrom, 100, BandColour::Red);

    // The scale: a line every 20 %, the figures left of the plot.
    const double figureWidth = metrics.horizontalAdvance(QStringLiteral("100"));
    for (int percent = 0; percent <= 100; percent += 20) {
        const double y = layout.yOf(percent);
        if (percent > 0 && percent < 100) {
            painter.setPen(QPen(GridColour, 1));
            painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        }
        painter.setPen(Qt::black);
        painter.drawText(
            QRectF(plot.left() - Gap - figureWidth, y - metrics.height() / 2, figureWidth, metrics.height()),
            Qt::AlignRight | Qt::AlignVCenter, QString::number(percent));
    }
    painter.setPen(QPen(FrameColour, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(plot);

    // The steps under the plot.
    for (int i = 0; i < PointCount; ++i) {
        const double x = layout.points.at(i).x();
        painter.setPen(QPen(FrameColour, 1));
        painter.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + 4));
        const QString name = pointName(trace, i, language);
        const double width = metrics.horizontalAdvance(name);
        painter.save();
        painter.translate(x, plot.bottom() + Gap + metrics.height() * M_SQRT1_2 / 2);
        painter.rotate(-45);
        painter.setPen(i == layout.marked ? MarkColour : Qt::black);
        painter.drawText(QRectF(-width - 1, -metrics.height() / 2, width + 1, metrics.height()),
                         Qt::AlignRight | Qt::AlignVCenter, name);
        painter.restore();
    }

    // The estimate: a line through the points, the segment into the marked step and its point ringed.
    painter.setPen(QPen(LineColour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(layout.points.constData(), int(layout.points.size()));
    if (layout.marked > 0) {
        painter.setPen(QPen(MarkColour, 3, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(layout.points.at(layout.marked - 1), layout.points.at(layout.marked));
        painter.setPen(QPen(MarkColour, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(layout.points.at(layout.marked), RingRadius, RingRadius);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(LineColour);
    for (const QPointF &point : layout.points)
        painter.drawEllipse(point, PointRadius, PointRadius);

    // The likelihood ratio of each test, over or under its point, on the side where it hides no part of the line.
    const QFont ratioFont = chartFont(RatioPixels);
    const QFontMetricsF ratioMetrics(ratioFont);
    painter.setFont(ratioFont);
    for (int i = 1; i < PointCount; ++i) {
        const EstimateStep &step = trace.steps[i - 1];
        if (step.ratioKind == EstimateStep::Ratio::None)
            continue;
        const QString kind =
            step.ratioKind == EstimateStep::Ratio::Positive ? QStringLiteral("LR+") : QStringLiteral("LR\u2212");
        const QString value = formatGeneral(step.ratio, decimalPoint);
        const double width = std::max(ratioMetrics.horizontalAdvance(kind), ratioMetrics.horizontalAdvance(value)) + 6;
        const double height = 2 * ratioMetrics.height() + 2;
        const QPointF at = layout.points.at(i);
        const double offset = (i == layout.marked ? RingRadius : PointRadius) + 3;
        auto [lineTop, lineBottom] = lineSpan(layout.points, at.x() - width / 2, at.x() + width / 2);
        lineTop = std::min(lineTop, at.y() - offset);
        lineBottom = std::max(lineBottom, at.y() + offset);
        // The nearer side where the box fits; the roomier one when it fits on neither.
        const double roomAbove = lineTop - plot.top() - 2, roomBelow = plot.bottom() - lineBottom - 2;
        const bool fitsAbove = roomAbove >= height + 2, fitsBelow = roomBelow >= height + 2;
        const bool above = fitsAbove && fitsBelow ? at.y() - lineTop <= lineBottom - at.y()
                                                  : fitsAbove || (!fitsBelow && roomAbove >= roomBelow);
        QRectF box(at.x() - width / 2, above ? lineTop - 2 - height : lineBottom + 2, width, height);
        box.moveTop(std::clamp(box.top(), plot.top() + 2, plot.bottom() - 2 - height));
        painter.setPen(QPen(FrameColour, 1));
        painter.setBrush(QColor(255, 255, 255, 225));
        painter.drawRoundedRect(box, 3, 3);
        painter.setPen(Qt::black);
        painter.drawText(box, Qt::AlignCenter, kind + u'\n' + value);
    }
    painter.setFont(font);

    // The axis titles.
    painter.setPen(Qt::black);
    painter.save();
    painter.translate(rect.left() + Margin + metrics.height() / 2, plot.center().y());
    painter.rotate(-90);
    painter.drawText(QRectF(-plot.height() / 2, -metrics.height() / 2, plot.height(), metrics.height()),
                     Qt::AlignCenter, UiTexts::text(language, QT_TRID_NOOP("txt_chart_probability_axis")));
    painter.restore();
    painter.drawText(
        QRectF(plot.left(), rect.top() + rect.height() - Margin - metrics.height(), plot.width(), metrics.height()),
        Qt::AlignCenter, UiTexts::text(language, QT_TRID_NOOP("txt_chart_steps_axis")));

    // The legend: the three bands, then the marked step and how far it moved the estimate.
    const double legendTop = rect.top() + Margin;
    const double swatch = 12;
    double x = plot.left();
    const QString bands[] = {QStringLiteral("< %1 %").arg(SurgeryThreshold),
                             QStringLiteral("%1\u2013%2 %").arg(SurgeryThreshold).arg(RedBandFrom),
                             QStringLiteral("\u2265 %1 %").arg(RedBandFrom)};
    const BandColour colours[] = {BandColour::Lime, BandColour::Yellow, BandColour::Red};
    for (int i = 0; i < 3; ++i) {
        const QRectF box(x, legendTop + (metrics.height() - swatch) / 2, swatch, swatch);
        painter.setPen(QPen(FrameColour, 1));
        painter.setBrush(lightBandColour(colours[i]));
        painter.drawRect(box);
        x = box.right() + 4;
        const double width = metrics.horizontalAdvance(bands[i]);
        painter.setPen(Qt::black);
        painter.drawText(QRectF(x, legendTop, width + 1, metrics.height()), Qt::AlignLeft | Qt::AlignVCenter, bands[i]);
        x += width + 14;
    }
    if (layout.marked > 0) {
        const EstimateStep &step = trace.steps[layout.marked - 1];
        const QString text =
            QStringLiteral("%1: %2 %3")
                .arg(UiTexts::text(language, QT_TRID_NOOP("txt_chart_largest_change")),
                     pointName(trace, layout.marked, language), signedChange(step.after - step.before, decimalPoint));
        const double room = plot.right() - x - 2 * RingRadius - 4;
        const QString shown = metrics.elidedText(text, Qt::ElideRight, room);
        const double width = metrics.horizontalAdvance(shown);
        const QRectF textBox(plot.right() - width - 1, legendTop, width + 1, metrics.height());
        painter.setPen(QPen(MarkColour, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QPointF(textBox.left() - 4 - RingRadius / 2 - 1, textBox.center().y()), RingRadius / 2 + 1,
                            RingRadius / 2 + 1);
        painter.setPen(MarkColour);
        painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter, shown);
    }
    painter.restore();
}

QImage renderEstimateChart(const EstimateTrace &trace, Language language, QChar decimalPoint, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    paintEstimateChart(painter, image.rect(), trace, language, decimalPoint);
    painter.end();
    return image;
}

FileSaveResult saveEstimateChart(const QString &path, const EstimateTrace &trace, Language language, QChar decimalPoint)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!renderEstimateChart(trace, language, decimalPoint).save(&buffer, "PNG"))
        return {false, QStringLiteral("%1 cannot be written: the chart could not be encoded as PNG").arg(path)};
    return saveFileWhole(path, png);
}

} // namespace orbika
