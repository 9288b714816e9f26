#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace orbika::stats {

// The statistics of a validation cohort, on plain numbers: the area under the ROC curve with DeLong's interval, the
// logistic fits of the outcome on the logit of the prediction, and Wilson's interval of a proportion. Each gives
// what the reference packages of clinical research give (R's glm, pROC, prop.test), so that a centre can check the
// figures with the tools it trusts.

// The 97.5th percentile of the standard normal distribution: the half-width of a 95 % interval in standard errors.
// The double R's qnorm(0.975) gives, a few units in the last place below the exact quantile, so that the intervals
// agree with R's to the last digit.
inline constexpr double Normal975 = 1.9599639845400536;

struct Interval
{
    double low = 0;
    double high = 0;
};

// estimate +- Normal975 x error: Wald's 95 % interval, as R's confint.default.
inline Interval waldInterval(double estimate, double error)
{
    return {estimate - Normal975 * error, estimate + Normal975 * error};
}

// The two-sided p value of a standard normal statistic, as 2 * pnorm(-abs(z)).
double twoSidedNormalP(double z);

// Wilson's score interval at 95 % of `events` out of `n` (n > 0), without continuity correction: the interval of
// prop.test(events, n, correct = FALSE), which is exactly 0 below for no event and exactly 1 above for all.
Interval wilsonInterval(std::int64_t events, std::int64_t n);

// The cases (outcome 1) and controls (outcome 0) that share one score. The statistics below work on these groups:
// the estimates of a cohort take a few hundred values among hundreds of thousands of reports, so a fit that goes over
// the groups at each step costs next to nothing.
struct ScoreGroup
{
    double score = 0;
    std::int64_t cases = 0;
    std::int64_t controls = 0;
};

// The groups of equal scores, from the lowest score up; `outcome` holds 0 or 1 for each score.
std::vector<ScoreGroup> groupByScore(std::span<const double> score, std::span<const std::uint8_t> outcome);

// The area under the ROC curve of a score against a 0/1 outcome: the chance that an involved case scores higher than
// one that is not, a tie counting one half. Higher scores stand for the outcome; the curve is never flipped.
struct AreaUnderCurve
{
    std::optional<double> area; // only when both outcomes occur
    // DeLong's 95 % interval, area +- Normal975 x standard error, clipped to 0..1; only when each outcome occurs at
    // least twice, and not where the variance is 0 (an area of 0 or 1, or one score for all): an interval of no
    // width would claim a certainty that a small cohort never gives.
    std::optional<Interval> interval;
    std::optional<double> standardError;
};

// Over the groups of groupByScore, lowest score first: DeLong's placement values come from the counts below and
// within each group, never from every pair.
AreaUnderCurve areaUnderCurve(std::span<const ScoreGroup> groups);

// A logistic regression of a 0/1 outcome on one covariate, fitted by Newton's method (iteratively reweighted least
// squares) to the maximum of the likelihood.
struct LogisticFit
{
    enum class Status {
        Fitted,
        OneOutcome, // no event, or no non-event (or no case at all): the likelihood has no maximum
        ConstantCovariate, // every covariate is the same: intercept and slope cannot be told apart
        Separated, // a value of the covariate splits the outcomes: the slope runs off to infinity
        NotConverged // the iterations did not settle
    };
    Status status = Status::OneOutcome;
    double intercept = 0;
    double slope = 0; // 1 for the fit with the covariate as an offset
    // Standard errors from the inverse of the information at the maximum (0 for the slope held at 1).
    double interceptError = 0;
    double slopeError = 0;
    int iterations = 0;

    bool fitted() const { return status == Status::Fitted; }
    std::optional<Interval> interceptInterval() const
    {
        return fitted() ? std::optional<Interval>(waldInterval(intercept, interceptError)) : std::nullopt;
    }
    std::optional<Interval> slopeInterval() const
    {
        return fitted() ? std::optional<Interval>(waldInterval(slope, slopeError)) : std::nullopt;
    }
};

// outcome ~ intercept + slope * covariate, as glm(outcome ~ covariate, family = binomial); the groups' scores are
// the covariate, in any order.
LogisticFit fitLogistic(std::span<const ScoreGroup> groups);
// outcome ~ intercept + offset(covariate): the slope held at 1, as glm(outcome ~ offset(covariate), binomial).
LogisticFit fitLogisticOffset(std::span<const ScoreGroup> groups);

// DeLong's paired comparison of the areas of two scores of the same reports against one outcome, as
// pROC::roc.test(roc_a, roc_b, paired = TRUE, method = "delong"): the difference of the areas (a - b) and, when each
// outcome occurs at least twice and the variance of the difference is not 0, its 95 % interval, z and p.
struct AreaComparison
{
    std::optional<double> difference;
    std::optional<Interval> interval;
    std::optional<double> z;
    std::optional<double> p;
};

AreaComparison compareAreas(std::span<const double> a, std::span<const double> b,
                            std::span<const std::uint8_t> outcome);

// A logistic regression of the outcome on several columns of the groups' covariate, as glm(y ~ X, binomial) with
// an intercept: `design` holds, for each group in turn, its `columns` values (without the intercept).
struct LogisticModel
{
    LogisticFit::Status status = LogisticFit::Status::OneOutcome;
    std::vector<double> coefficients; // the intercept first
    std::vector<double> covariance; // the inverse information, row by row

    bool fitted() const { return status == LogisticFit::Status::Fitted; }
    // The linear predictor at one row of covariates (without the intercept), and its standard error.
    double predictor(std::span<const double> row) const;
    double predictorError(std::span<const double> row) const;
};

LogisticModel fitLogisticModel(std::span<const ScoreGroup> groups, std::span<const double> design, int columns);

// R's quantile(x, probability, type = 7) of the groups' scores, each counted as many times as it has reports; the
// groups sorted by score, as groupByScore gives them.
double groupQuantile(std::span<const ScoreGroup> groups, double probability);

// Harrell's restricted cubic spline basis of x on the sorted knots (three or more), as Hmisc::rcspline.eval(x, knots,
// inclx = TRUE): x, then one column for each knot but the last two, scaled by the square of the knots' span.
std::vector<double> restrictedCubicSpline(double x, std::span<const double> knots);

} // namespace orbika::stats
