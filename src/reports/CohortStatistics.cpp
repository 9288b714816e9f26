#include "CohortStatistics.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace orbika::stats {

double twoSidedNormalP(double z)
{
    return std::erfc(std::abs(z) / std::sqrt(2.0));
}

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
    if (!(variance > 0))
        return result;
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
            if (offset) {
                fit.interceptError = std::sqrt(1 / current.info00);
            } else {
                const double det = current.info00 * current.info11 - current.info01 * current.info01;
                fit.interceptError = std::sqrt(current.info11 / det);
                fit.slopeError = std::sqrt(current.info00 / det);
            }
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

namespace {

// Each report's DeLong placement under one score: a case's, the share of controls below it (ties half); a control's,
// the share of cases above it (ties half). The area is the mean of either.
struct Placements
{
    std::vector<double> value; // by report
    double area = 0;
};

Placements placementsOf(std::span<const double> score, std::span<const std::uint8_t> outcome, std::int64_t cases,
                        std::int64_t controls)
{
    const std::vector<ScoreGroup> groups = groupByScore(score, outcome);
    std::unordered_map<double, std::pair<double, double>> byScore; // case placement, control placement
    byScore.reserve(groups.size());
    std::int64_t controlsBelow = 0;
    std::int64_t casesBelow = 0;
    std::int64_t doubled = 0;
    for (const ScoreGroup &group : groups) {
        const double casePlacement = (double(controlsBelow) + 0.5 * double(group.controls)) / double(controls);
        const double casesAbove = double(cases - casesBelow - group.cases);
        const double controlPlacement = (casesAbove + 0.5 * double(group.cases)) / double(cases);
        byScore[group.score] = {casePlacement, controlPlacement};
        doubled += group.cases * (2 * controlsBelow + group.controls);
        controlsBelow += group.controls;
        casesBelow += group.cases;
    }
    Placements p;
    p.area = double(doubled) / (2.0 * double(cases) * double(controls));
    p.value.resize(outcome.size());
    for (std::size_t i = 0; i < outcome.size(); ++i) {
        const auto &[casePlacement, controlPlacement] = byScore.at(score[i]);
        p.value[i] = outcome[i] ? casePlacement : controlPlacement;
    }
    return p;
}

// Solves the symmetric positive definite system in place by Cholesky's method; false when it is not positive
// definite. `inverse` receives the inverse of the matrix.
bool choleskySolve(std::vector<double> matrix, int size, std::vector<double> &vector, std::vector<double> *inverse)
{
    const auto at = [&](int r, int c) -> double & { return matrix[std::size_t(r * size + c)]; };
    for (int j = 0; j < size; ++j) {
        double diagonal = at(j, j);
        for (int k = 0; k < j; ++k)
            diagonal -= at(j, k) * at(j, k);
        if (!(diagonal > 0))
            return false;
        at(j, j) = std::sqrt(diagonal);
        for (int i = j + 1; i < size; ++i) {
            double value = at(i, j);
            for (int k = 0; k < j; ++k)
                value -= at(i, k) * at(j, k);
            at(i, j) = value / at(j, j);
        }
    }
    const auto solve = [&](std::vector<double> &b) {
        for (int i = 0; i < size; ++i) {
            for (int k = 0; k < i; ++k)
                b[std::size_t(i)] -= at(i, k) * b[std::size_t(k)];
            b[std::size_t(i)] /= at(i, i);
        }
        for (int i = size - 1; i >= 0; --i) {
            for (int k = i + 1; k < size; ++k)
                b[std::size_t(i)] -= at(k, i) * b[std::size_t(k)];
            b[std::size_t(i)] /= at(i, i);
        }
    };
    solve(vector);
    if (inverse) {
        inverse->assign(std::size_t(size * size), 0);
        for (int c = 0; c < size; ++c) {
            std::vector<double> unit(std::size_t(size), 0);
            unit[std::size_t(c)] = 1;
            solve(unit);
            for (int r = 0; r < size; ++r)
                (*inverse)[std::size_t(r * size + c)] = unit[std::size_t(r)];
        }
    }
    return true;
}

} // namespace

AreaComparison compareAreas(std::span<const double> a, std::span<const double> b, std::span<const std::uint8_t> outcome)
{
    const std::size_t n = std::min({a.size(), b.size(), outcome.size()});
    a = a.first(n);
    b = b.first(n);
    outcome = outcome.first(n);
    std::int64_t cases = 0;
    for (const std::uint8_t y : outcome)
        cases += y ? 1 : 0;
    const std::int64_t controls = std::int64_t(n) - cases;
    AreaComparison result;
    if (cases == 0 || controls == 0)
        return result;
    const Placements pa = placementsOf(a, outcome, cases, controls);
    const Placements pb = placementsOf(b, outcome, cases, controls);
    result.difference = pa.area - pb.area;
    if (cases < 2 || controls < 2)
        return result;
    // The covariance of the two areas' placements, among the cases and among the controls.
    double caseA = 0, caseB = 0, caseAB = 0, controlA = 0, controlB = 0, controlAB = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double da = pa.value[i] - pa.area;
        const double db = pb.value[i] - pb.area;
        if (outcome[i]) {
            caseA += da * da;
            caseB += db * db;
            caseAB += da * db;
        } else {
            controlA += da * da;
            controlB += db * db;
            controlAB += da * db;
        }
    }
    const double m = double(cases);
    const double k = double(controls);
    const double variance =
        (caseA + caseB - 2 * caseAB) / (m - 1) / m + (controlA + controlB - 2 * controlAB) / (k - 1) / k;
    if (!(variance > 0))
        return result;
    const double error = std::sqrt(variance);
    result.interval = waldInterval(*result.difference, error);
    result.z = *result.difference / error;
    result.p = twoSidedNormalP(*result.z);
    return result;
}

double LogisticModel::predictor(std::span<const double> row) const
{
    double eta = coefficients.at(0);
    for (std::size_t i = 0; i < row.size(); ++i)
        eta += coefficients.at(i + 1) * row[i];
    return eta;
}

double LogisticModel::predictorError(std::span<const double> row) const
{
    const std::size_t size = row.size() + 1;
    const auto x = [&](std::size_t i) { return i == 0 ? 1.0 : row[i - 1]; };
    double variance = 0;
    for (std::size_t r = 0; r < size; ++r) {
        for (std::size_t c = 0; c < size; ++c)
            variance += x(r) * covariance.at(r * size + c) * x(c);
    }
    return std::sqrt(std::max(variance, 0.0));
}

LogisticModel fitLogisticModel(std::span<const ScoreGroup> groups, std::span<const double> design, int columns)
{
    LogisticModel model;
    const int size = columns + 1;
    const bool cases = std::any_of(groups.begin(), groups.end(), [](const ScoreGroup &g) { return g.cases > 0; });
    const bool controls = std::any_of(groups.begin(), groups.end(), [](const ScoreGroup &g) { return g.controls > 0; });
    if (!cases || !controls)
        return model;
    const auto rowOf = [&](std::size_t g, int c) {
        return c == 0 ? 1.0 : design[g * std::size_t(columns) + std::size_t(c - 1)];
    };
    std::vector<double> beta(std::size_t(size), 0);
    struct Point
    {
        double deviance = 0;
        std::vector<double> score;
        std::vector<double> information;
    };
    const auto evaluateAt = [&](const std::vector<double> &at) {
        Point e;
        e.score.assign(std::size_t(size), 0);
        e.information.assign(std::size_t(size * size), 0);
        for (std::size_t g = 0; g < groups.size(); ++g) {
            double eta = 0;
            for (int c = 0; c < size; ++c)
                eta += at[std::size_t(c)] * rowOf(g, c);
            const double y = double(groups[g].cases);
            const double all = double(groups[g].cases + groups[g].controls);
            const double tail = std::exp(-std::abs(eta));
            const double softplus = (eta > 0 ? eta : 0) + std::log1p(tail);
            const double mu = eta >= 0 ? 1 / (1 + tail) : tail / (1 + tail);
            const double weight = all * tail / ((1 + tail) * (1 + tail));
            e.deviance += 2 * (all * softplus - y * eta);
            const double residual = y - all * mu;
            for (int r = 0; r < size; ++r) {
                e.score[std::size_t(r)] += residual * rowOf(g, r);
                for (int c = 0; c < size; ++c)
                    e.information[std::size_t(r * size + c)] += weight * rowOf(g, r) * rowOf(g, c);
            }
        }
        return e;
    };
    Point current = evaluateAt(beta);
    model.status = LogisticFit::Status::NotConverged;
    for (int iteration = 1; iteration <= MaxIterations; ++iteration) {
        std::vector<double> step = current.score;
        if (!choleskySolve(current.information, size, step, nullptr))
            return model;
        double length = 1;
        std::vector<double> next(static_cast<std::size_t>(size));
        Point trial;
        for (int halving = 0;; ++halving) {
            for (int c = 0; c < size; ++c)
                next[std::size_t(c)] = beta[std::size_t(c)] + length * step[std::size_t(c)];
            trial = evaluateAt(next);
            if (trial.deviance <= current.deviance * (1 + 1e-13) + 1e-13)
                break;
            if (halving == MaxHalvings)
                return model;
            length /= 2;
        }
        double moved = 0, largest = 0;
        for (int c = 0; c < size; ++c) {
            moved = std::max(moved, std::abs(length * step[std::size_t(c)]));
            largest = std::max(largest, std::abs(next[std::size_t(c)]));
        }
        beta = next;
        current = std::move(trial);
        if (!std::isfinite(moved))
            return model;
        if (moved <= StepTolerance * (1 + largest)) {
            std::vector<double> ignored(std::size_t(size), 0);
            if (!choleskySolve(current.information, size, ignored, &model.covariance))
                return model;
            model.coefficients = beta;
            model.status = LogisticFit::Status::Fitted;
            return model;
        }
    }
    return model;
}

double groupQuantile(std::span<const ScoreGroup> groups, double probability)
{
    std::int64_t n = 0;
    for (const ScoreGroup &group : groups)
        n += group.cases + group.controls;
    if (n == 0)
        return std::nan("");
    // The value at a 1-based position of the sorted scores.
    const auto at = [&](std::int64_t position) {
        std::int64_t seen = 0;
        for (const ScoreGroup &group : groups) {
            seen += group.cases + group.controls;
            if (seen >= position)
                return group.score;
        }
        return groups.back().score;
    };
    const double index = 1 + double(n - 1) * probability;
    const double lo = std::floor(index);
    const double hi = std::ceil(index);
    const double low = at(std::int64_t(lo));
    const double high = at(std::int64_t(hi));
    if (!(index > lo) || high == low)
        return low;
    const double h = index - lo;
    return (1 - h) * low + h * high;
}

std::vector<double> restrictedCubicSpline(double x, std::span<const double> knots)
{
    const std::size_t k = knots.size();
    std::vector<double> row{x};
    const double last = knots[k - 1];
    const double beforeLast = knots[k - 2];
    const double scale = (last - knots[0]) * (last - knots[0]);
    const auto cube = [](double v) { return v > 0 ? v * v * v : 0.0; };
    for (std::size_t j = 0; j + 2 < k; ++j) {
        const double t = knots[j];
        row.push_back((cube(x - t) - cube(x - beforeLast) * (last - t) / (last - beforeLast)
                       + cube(x - last) * (beforeLast - t) / (last - beforeLast))
                      / scale);
    }
    return row;
}

} // namespace orbika::stats
