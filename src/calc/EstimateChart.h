#pragma once

#include "base/UiTexts.h"
#include "calc/Estimate.h"
#include "base/WholeFile.h"

#include <QImage>
#include <QList>
#include <QPointF>
#include <QRect>
#include <QSize>

class QPainter;

namespace orbika {

// The chart of one estimate: the probability after each step on a 0-100 % scale over the bands of the result
// square. Drawn with QPainter only, so the windows and orbika-cli draw the same picture.

// The size of the chart in the calculation log window, on the clipboard and in the files orbika-cli writes.
inline constexpr QSize EstimateChartSize{600, 400};

// Where the parts of the chart fall in a rectangle.
struct EstimateChartLayout
{
    QRectF plot; // the 0..100 % area
    QList<QPointF> points; // the base, then each step of the trace in its order
    int marked = -1; // index into points of the step that changed the estimate most; -1: none
    double yOf(double percent) const; // the height of a probability in the plot
};

EstimateChartLayout layoutEstimateChart(const QRect &rect, const EstimateTrace &trace, Language language);

void paintEstimateChart(QPainter &painter, const QRect &rect, const EstimateTrace &trace, Language language,
                        QChar decimalPoint = u'.');

QImage renderEstimateChart(const EstimateTrace &trace, Language language, QChar decimalPoint = u'.',
                           QSize size = EstimateChartSize);

// Writes the chart as a PNG file, whole or not at all.
FileSaveResult saveEstimateChart(const QString &path, const EstimateTrace &trace, Language language,
                                 QChar decimalPoint = u'.');

} // namespace orbika
