#pragma once

#include "reports/CohortStatistics.h"
#include "reports/MetaAnalysis.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <span>

namespace orbika {

// The centres of a cohort side by side: the final estimate's figures on each account's own reports, and a
// random-effects meta-analysis of the C statistic and of O/E across the accounts. A pooled figure says how well the
// estimate does at a typical centre, tau^2 and the prediction interval how far a new centre may stray from it.

struct CohortCentre
{
    QString account; // the report's user, as read
    qint64 n = 0; // reports with an outcome
    qint64 events = 0;
    stats::AreaUnderCurve cStatistic; // DeLong's interval where each outcome occurs twice at least
    std::optional<double> observedExpected; // events over the sum of the estimates, with an event at least
    std::optional<stats::Interval> observedExpectedInterval; // exp(ln O/E -+ 1.96 sqrt(1/events - 1/n)), if > 0
    std::optional<double> calibrationInTheLarge; // where both outcomes occur
    std::optional<stats::Interval> calibrationInTheLargeInterval; // Wald's, from the fit's information
};

// One figure pooled across the accounts, back on its own scale (C, or O/E); the fit itself on the scale it pools on
// (the logit of C, the log of O/E), tau^2 there too.
struct CohortPooledFigure
{
    int k = 0; // accounts pooled
    int excludedAccounts = 0; // accounts without the figure, or whose variance is 0
    std::optional<stats::RandomEffects> fit; // for k >= 2
    std::optional<double> estimate, low, high, predictionLow, predictionHigh;
};

struct CohortCentres
{
    QList<CohortCentre> accounts; // sorted by account
    CohortPooledFigure cStatistic;
    CohortPooledFigure observedExpected;
};

// `accountOf` gives for each report (with an outcome) its index into `accountNames`, which are sorted.
CohortCentres cohortCentres(std::span<const double> estimates, std::span<const std::uint8_t> involved,
                            std::span<const std::int32_t> accountOf, const QStringList &accountNames);

// O/E with its interval, as the centres take it: nothing without an event, no interval where every report is involved.
struct ObservedExpected
{
    std::optional<double> ratio;
    std::optional<stats::Interval> interval;
    double logVariance = 0; // 1/events - 1/n
};
ObservedExpected observedExpected(qint64 events, qint64 n, double sumOfEstimates);

} // namespace orbika
