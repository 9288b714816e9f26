#include "CohortCentres.h"

#include <cmath>
#include <vector>

namespace orbika {

namespace {

// Calibration in the large with its Wald interval: the offset fit's intercept, its standard error the inverse root
// of the information at the fit, as confint.default gives it.
void largeWithInterval(std::vector<stats::ScoreGroup> groups, CohortCentre &centre)
{
    for (stats::ScoreGroup &group : groups)
        group.score = std::log(group.score / (1 - group.score));
    const stats::LogisticFit fit = stats::fitLogisticOffset(groups);
    if (!fit.fitted())
        return;
    double information = 0;
    for (const stats::ScoreGroup &group : groups) {
        const double p = 1 / (1 + std::exp(-(fit.intercept + group.score)));
        information += double(group.cases + group.controls) * p * (1 - p);
    }
    const double error = 1 / std::sqrt(information);
    centre.calibrationInTheLarge = fit.intercept;
    centre.calibrationInTheLargeInterval =
        stats::Interval{fit.intercept - stats::Normal975 * error, fit.intercept + stats::Normal975 * error};
}

template <typename Back>
CohortPooledFigure pool(const std::vector<double> &estimates, const std::vector<double> &variances, int excluded,
                        Back back)
{
    CohortPooledFigure pooled;
    pooled.k = int(estimates.size());
    pooled.excludedAccounts = excluded;
    pooled.fit = stats::randomEffects(estimates, variances);
    if (pooled.fit) {
        pooled.estimate = back(pooled.fit->estimate);
        pooled.low = back(pooled.fit->low);
        pooled.high = back(pooled.fit->high);
        if (pooled.fit->predictionLow) {
            pooled.predictionLow = back(*pooled.fit->predictionLow);
            pooled.predictionHigh = back(*pooled.fit->predictionHigh);
        }
    }
    return pooled;
}

} // namespace

ObservedExpected observedExpected(qint64 events, qint64 n, double sumOfEstimates)
{
    ObservedExpected result;
    if (events < 1 || n < 1 || !(sumOfEstimates > 0))
        return result;
    const double ratio = double(events) / sumOfEstimates;
    result.logVariance = std::max(0.0, 1 / double(events) - 1 / double(n));
    result.ratio = ratio;
    // Every report involved: the variance is 0 and an interval of no width would claim a certainty the account does
    // not give.
    if (result.logVariance > 0) {
        const double half = stats::Normal975 * std::sqrt(result.logVariance);
        result.interval = stats::Interval{std::exp(std::log(ratio) - half), std::exp(std::log(ratio) + half)};
    }
    return result;
}

CohortCentres cohortCentres(std::span<const double> estimates, std::span<const std::uint8_t> involved,
                            std::span<const std::int32_t> accountOf, const QStringList &accountNames)
{
    const std::size_t accounts = std::size_t(accountNames.size());
    std::vector<std::vector<double>> scores(accounts);
    std::vector<std::vector<std::uint8_t>> outcomes(accounts);
    const std::size_t n = std::min({estimates.size(), involved.size(), accountOf.size()});
    for (std::size_t i = 0; i < n; ++i) {
        const auto account = std::size_t(accountOf[i]);
        if (account >= accounts)
            continue;
        scores[account].push_back(estimates[i]);
        outcomes[account].push_back(involved[i]);
    }

    CohortCentres centres;
    std::vector<double> logitC, logitCVariance, logOE, logOEVariance;
    int withoutC = 0, withoutOE = 0;
    for (std::size_t a = 0; a < accounts; ++a) {
        CohortCentre centre;
        centre.account = accountNames.at(qsizetype(a));
        centre.n = qint64(scores[a].size());
        double sum = 0;
        for (std::size_t i = 0; i < scores[a].size(); ++i) {
            centre.events += outcomes[a][i];
            sum += scores[a][i];
        }
        const std::vector<stats::ScoreGroup> groups = stats::groupByScore(scores[a], outcomes[a]);
        centre.cStatistic = stats::areaUnderCurve(groups);
        const ObservedExpected oe = observedExpected(centre.events, centre.n, sum);
        centre.observedExpected = oe.ratio;
        centre.observedExpectedInterval = oe.interval;
        largeWithInterval(groups, centre);

        // The C statistic pools on the logit scale, its variance by the delta method.
        const stats::AreaUnderCurve &c = centre.cStatistic;
        if (c.area && c.standardError && *c.area > 0 && *c.area < 1 && *c.standardError > 0) {
            const double area = *c.area;
            logitC.push_back(std::log(area / (1 - area)));
            const double scale = area * (1 - area);
            logitCVariance.push_back(*c.standardError * *c.standardError / (scale * scale));
        } else {
            ++withoutC;
        }
        if (oe.ratio && oe.logVariance > 0) {
            logOE.push_back(std::log(*oe.ratio));
            logOEVariance.push_back(oe.logVariance);
        } else {
            ++withoutOE;
        }
        centres.accounts.append(centre);
    }
    centres.cStatistic = pool(logitC, logitCVariance, withoutC, [](double x) { return 1 / (1 + std::exp(-x)); });
    centres.observedExpected = pool(logOE, logOEVariance, withoutOE, [](double x) { return std::exp(x); });
    return centres;
}

} // namespace orbika
