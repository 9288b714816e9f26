#include "CohortStatistics.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace orbika::stats {

Interval wilsonInterval(std::int64_t events, std::int64_t n)
{
    // prop.test's own arithmetic, term by term, so that the figures agree to the last digits.
    const double count = double(n);
    const double estimate = double(events) / count;
    const double z = Normal975;
    const double z22n = z * z / (2 * count);
    const double spread = z22n / (2 * count);
    const double low = estimate <= 0
        ? 0
        : (estimate + z22n - z * std::sqrt(estimate * (1 - estimate) / count + spread)) / (1 + 2 * z22n);
    const double high = estimate >= 1
        ? 1
        : (estimate + z22n + z * std::sqrt(estimate * (1 - estimate) / count + spread)) / (1 + 2 * z22n);
    return {std::max(low, 0.0), std::min(high, 1.0)};
}

std::vector<ScoreGroup> groupByScore(std::span<const double> score, std::span<const std::uint8_t> outcome)
{
    const std::size_t n = std::min(score.size(), outcome.size());
    // A map of the few distinct scores, then a sort of those alone.
    std::unordered_map<double, std::size_t> index;
    std::vector<ScoreGroup> groups;
    for (std::size_t i = 0; i < n; ++i) {
        const auto [at, added] = index.try_emplace(score[i], groups.size());
        if (added)
            groups.push_back({score[i], 0, 0});
        ScoreGroup &group = groups[at->second];
        (outcome[i] ? group.cases : group.controls) += 1;
    }
    std::sort(groups.begin(), groups.end(), [](const ScoreGroup &a, const ScoreGroup &b) { return a.score < b.score; });
    return groups;
}

AreaUnderCurve areaUnderCurve(std::span<const ScoreGroup> groups)
{
    std::int64_t cases = 0;
    std::int64_t controls = 0;
    for (const ScoreGroup &group : groups) {
        cases += group.cases;
        controls += group.controls;
    }
    AreaUnderCurve result;
    if (cases == 0 || controls == 0)
        return result;

    // A case's placement is the share of controls below it, half those tied with it; a control's, the share of cases
    // above it, half those tied. Twice the sum of the cases' placements counted in controls is a whole number, so the
    // area is exact but for its one division.
    std::int64_t doubled = 0;
    std::int64_t controlsBelow = 0;
    for (const ScoreGroup &group : groups) {
        doubled += group.cases * (2 * controlsBelow + group.controls);
        controlsBelow += group.controls;
    }
    const double area = double(doubled) / (2.0 * double(cases) * double(controls));
    result.area = area;
    if (cases < 2 || controls < 2)
        return result;

    double caseSpread = 0;
    double controlSpread = 0;
    controlsBelow = 0;
    std::int64_t casesBelow = 0;
    for (const ScoreGroup &group : groups) {
        const double casePlacement = (double(controlsBelow) + 0.5 * double(group.controls)) / double(controls);
        const double casesAbove = double(cases - casesBelow - group.cases);
        const double controlPlacement = (casesAbove + 0.5 * double(group.cases)) / double(cases);
        caseSpread += double(group.cases) * (casePlacement - area) * (casePlacement - area);
        controlSpread += double(group.controls) * (controlPlacement - area) * (controlPlacement - area);
        controlsBelow += group.controls;
        casesBelow += group.cases;
    }
    const double variance =
        caseSpread / double(cases - 1) / double(cases) + controlSpread / double(controls - 1) / double(controls);
    const double error = std::sqrt(variance);
    result.standardError = error;
    result.interval =
        Interval{std::clamp(area - Normal975 * error, 0.0, 1.0), std::clamp(area + Normal975 * error, 0.0, 1.0)};
    return result;
}

namespace {

// The deviance (-2 log likelihood), the score and the information of a logistic model at one point.
struct Evaluation
{
    double deviance = 0;
    double score0 = 0, score1 = 0;
    double info00 = 0, info01 = 0, info11 = 0;
};

Evaluation evaluate(std::span<const ScoreGroup> groups, double intercept, double slope)
{
    Evaluation e;
    for (const ScoreGroup &group : groups) {
        const double x = group.score;
        const double cases = double(group.cases);
        const double all = double(group.cases + group.controls);
        const double eta = intercept + slope * x;
        // log(1 + e^eta), the probability and its variance, without overflow at either end.
        const double tail = std::exp(-std::abs(eta));
        const double softplus = (eta > 0 ? eta : 0) + std::log1p(tail);
        const double mu = eta >= 0 ? 1 / (1 + tail) : tail / (1 + tail);
        const double weight = all * tail / ((1 + tail) * (1 + tail));
        e.deviance += 2 * (all * softplus - cases * eta);
        const double residual = cases - all * mu;
        e.score0 += residual;
        e.score1 += residual * x;
        e.info00 += weight;
        e.info01 += weight * x;
        e.info11 += weight * x * x;
    }
    return e;
}

constexpr int MaxIterations = 100;
constexpr int MaxHalvings = 60;
// A step this small, relative to the coefficients, leaves an error far below it: Newton's method converges
// quadratically near the maximum.
constexpr double StepTolerance = 1e-10;

LogisticFit newton(std::span<const ScoreGroup> groups, bool offset)
{
    LogisticFit fit;
    fit.intercept = 0;
    fit.slope = 1;
    Evaluation current = evaluate(groups, fit.intercept, fit.slope);
    for (int iteration = 1; iteration <= MaxIterations; ++iteration) {
        double step0 = 0, step1 = 0;
        if (offset) {
            step0 = current.score0 / current.info00;
        } else {
            const double det = current.info00 * current.info11 - current.info01 * current.info01;
            if (!(det > 0)) {
                fit.status = LogisticFit::Status::NotConverged;
                return fit;
            }
            step0 = (current.info11 * current.score0 - current.info01 * current.score1) / det;
            step1 = (current.info00 * current.score1 - current.info01 * current.score0) / det;
        }
        if (!std::isfinite(step0) || !std::isfinite(step1)) {
            fit.status = LogisticFit::Status::NotConverged;
            return fit;
        }
        // Halved while it would lower the likelihood, which the concave likelihood allows only far from the maximum.
        double length = 1;
        Evaluation next;
        for (int halving = 0;; ++halving) {
            next = evaluate(groups, fit.intercept + length * step0, fit.slope + length * step1);
            if (next.deviance <= current.deviance * (1 + 1e-13) + 1e-13)
                break;
            if (halving == MaxHalvings) {
                fit.status = LogisticFit::Status::NotConverged;
                return fit;
            }
            length /= 2;
        }
        fit.intercept += length * step0;
        fit.slope += length * step1;
        current = next;
        fit.iterations = iteration;
        const double size = std::max(std::abs(length * step0), std::abs(length * step1));
        if (size <= StepTolerance * (1 + std::max(std::abs(fit.intercept), std::abs(fit.slope)))) {
            fit.status = LogisticFit::Status::Fitted;
            return fit;
        }
    }
    fit.status = LogisticFit::Status::NotConverged;
    return fit;
}

} // namespace

LogisticFit fitLogistic(std::span<const ScoreGroup> groups)
{
    LogisticFit fit;
    double caseLow = HUGE_VAL, caseHigh = -HUGE_VAL, controlLow = HUGE_VAL, controlHigh = -HUGE_VAL;
    for (const ScoreGroup &group : groups) {
        if (group.cases > 0) {
            caseLow = std::min(caseLow, group.score);
            caseHigh = std::max(caseHigh, group.score);
        }
        if (group.controls > 0) {
            controlLow = std::min(controlLow, group.score);
            controlHigh = std::max(controlHigh, group.score);
        }
    }
    if (caseLow == HUGE_VAL || controlLow == HUGE_VAL) {
        fit.status = LogisticFit::Status::OneOutcome;
        return fit;
    }
    if (std::min(caseLow, controlLow) == std::max(caseHigh, controlHigh)) {
        fit.status = LogisticFit::Status::ConstantCovariate;
        return fit;
    }
    // Every case at or above every control, or at or below: the likelihood keeps growing with the slope.
    if (controlHigh <= caseLow || caseHigh <= controlLow) {
        fit.status = LogisticFit::Status::Separated;
        return fit;
    }
    return newton(groups, false);
}

LogisticFit fitLogisticOffset(std::span<const ScoreGroup> groups)
{
    const bool cases = std::any_of(groups.begin(), groups.end(), [](const ScoreGroup &g) { return g.cases > 0; });
    const bool controls = std::any_of(groups.begin(), groups.end(), [](const ScoreGroup &g) { return g.controls > 0; });
    if (!cases || !controls) {
        LogisticFit fit;
        fit.status = LogisticFit::Status::OneOutcome;
        return fit;
    }
    return newton(groups, true);
}

} // namespace orbika::stats
