#pragma once

#include "base/UiTexts.h"
#include "base/WholeFile.h"
#include "reports/Cohort.h"

#include <QImage>
#include <QRect>
#include <QSize>

class QPainter;

namespace orbika {

// The calibration plot of a cohort: for each band of the estimate, the share of reports found involved against the
// mean estimate, with its 95 % interval; the diagonal where the two agree, the 8 % line, and the histogram of the
// estimates underneath. Drawn with QPainter only, so that the cohort window and orbika-cli draw the same picture.

// The size of the picture of both plots side by side (final and pre-test estimate), as orbika-cli writes it.
inline constexpr QSize CohortChartSize{1000, 560};

// One plot, headed by `title`, in `rect`.
void paintCalibrationPlot(QPainter &painter, const QRect &rect, const CohortMetrics &metrics, const QString &title,
                          Language language);

// The final estimate's plot on the left, the pre-test estimate's on the right.
void paintCohortChart(QPainter &painter, const QRect &rect, const CohortAnalysis &analysis, Language language);

QImage renderCohortChart(const CohortAnalysis &analysis, Language language, QSize size = CohortChartSize);

// Writes the picture as a PNG file, whole or not at all.
FileSaveResult saveCohortChart(const QString &path, const CohortAnalysis &analysis, Language language);

} // namespace orbika
