#pragma once

#include <optional>
#include <span>

namespace orbika::stats {

// A random-effects meta-analysis of one figure across centres, on plain numbers: each centre's estimate on a scale
// where it is roughly normal (the logit of a C statistic, the log of an O/E ratio) with its within-centre variance.
// The between-centre variance tau^2 by restricted maximum likelihood, the pooled estimate with the interval of
// Hartung, Knapp, Sidik and Jonkman, and the 95 % prediction interval for a new centre, as metafor's
// rma(yi, vi, method = "REML", test = "knha") gives them, so that a centre can check the figures in R.

struct RandomEffects
{
    int k = 0; // the centres pooled
    double tau2 = 0; // between-centre variance, on the scale of the estimates
    double estimate = 0; // the pooled estimate, weighted by 1 / (v + tau^2)
    double standardError = 0; // unadjusted: sqrt(1 / sum of the weights)
    double adjustedError = 0; // Hartung-Knapp-Sidik-Jonkman's
    double low = 0; // estimate -+ t(k - 1) x adjustedError
    double high = 0;
    // estimate -+ t(k - 2) x sqrt(tau^2 + standardError^2); only for k >= 3.
    std::optional<double> predictionLow;
    std::optional<double> predictionHigh;
    int iterations = 0;
};

// Nothing for fewer than two estimates, a variance that is not positive and finite, or an estimate that is not
// finite; `estimates` and `variances` are read pairwise.
std::optional<RandomEffects> randomEffects(std::span<const double> estimates, std::span<const double> variances);

// The 97.5th percentile of Student's t distribution with `df` degrees of freedom (df >= 1), to about 1e-15 relative.
double studentT975(int df);

} // namespace orbika::stats
