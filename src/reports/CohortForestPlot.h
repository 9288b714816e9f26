#pragma once

#include "base/UiTexts.h"
#include "base/WholeFile.h"
#include "reports/Cohort.h"

#include <QImage>
#include <QRect>

#include <span>

class QPainter;

namespace orbika {

// The forest plot of the accounts: for each, its C statistic and its O/E with their 95 % intervals, then the pooled
// figure as a diamond (its Hartung-Knapp interval) and the prediction interval for a new centre as a bar under it.
// Drawn with QPainter only, for the cohort window and orbika-cli alike.

// The span of a panel's axis for the values it shows (points and interval ends): every one of them, within 0.001
// to 1000 for O/E (logarithmic); from a tenth below the lowest to 1 for C. A value beyond is drawn at the frame with
// an arrowhead pointing where it lies.
struct ForestAxis
{
    double from = 0, to = 1;
};
inline constexpr double ForestLeastRatio = 0.001;
inline constexpr double ForestGreatestRatio = 1000;
ForestAxis forestPlotAxis(std::span<const double> values, bool logarithmic);

// The height the plot takes at a given width: a row for each account.
int forestPlotHeight(const CohortCentres &centres);

// Without accounts it says why: no report with an outcome, or none that passes the filter.
void paintForestPlot(QPainter &painter, const QRect &rect, const CohortAnalysis &analysis, Language language);

// The cohort's whole picture, as orbika-cli's --chart and the window's Save plot write it: the calibration plots,
// the forest plot under them.
QImage renderCohortPicture(const CohortAnalysis &analysis, Language language);

// Writes the picture as a PNG file, whole or not at all.
FileSaveResult saveCohortPicture(const QString &path, const CohortAnalysis &analysis, Language language);

} // namespace orbika
