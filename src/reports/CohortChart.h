#pragma once

#include "base/UiTexts.h"
#include "base/WholeFile.h"
#include "reports/Cohort.h"

#include <QImage>
#include <QRect>
#include <QRectF>
#include <QSize>

class QPainter;

namespace orbika {

// The calibration plot of a cohort: for each band of the estimate, the share of reports found involved against the
// mean estimate, with its 95 % interval; the diagonal where the two agree, the 8 % line, and the histogram of the
// estimates underneath. Drawn with QPainter only, so that the cohort window and orbika-cli draw the same picture.

// The size of the picture of every panel, as orbika-cli writes it.
inline constexpr QSize CohortChartSize{1500, 1100};

// One plot, headed by `title`, in `rect`, both axes from 0 to `range` percent; the flexible calibration curve with
// its interval drawn under the bands.
void paintCalibrationPlot(QPainter &painter, const QRect &rect, const CohortMetrics &metrics, const QString &title,
                          Language language, int range = 100);

// Where paintCalibrationPlot draws the plot itself in `rect`, both axes from 0 to its range.
QRectF calibrationPlotArea(const QRect &rect, const CohortMetrics &metrics, const QString &title, Language language);

// The decision curve: net benefit against the threshold, 1 to 30 %, for the three estimates, staging everyone and
// staging no one, the 8 % line marked.
void paintDecisionCurve(QPainter &painter, const QRect &rect, const CohortAnalysis &analysis, Language language);

// The panels: above, the calibration plots of the final, after-imaging and pre-test estimates; below, the decision
// curve and the final estimate's calibration from 0 to 20 %, where the decision is made.
void paintCohortChart(QPainter &painter, const QRect &rect, const CohortAnalysis &analysis, Language language);

QImage renderCohortChart(const CohortAnalysis &analysis, Language language, QSize size = CohortChartSize);

// Writes the picture as a PNG file, whole or not at all.
FileSaveResult saveCohortChart(const QString &path, const CohortAnalysis &analysis, Language language);

} // namespace orbika
