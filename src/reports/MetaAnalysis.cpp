#include "MetaAnalysis.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace orbika::stats {

namespace {

// The continued fraction of the regularised incomplete beta function (modified Lentz), for x < (a + 1) / (a + b + 2).
double betaFraction(double a, double b, double x)
{
    constexpr double Tiny = 1e-300;
    double c = 1;
    double d = 1 - (a + b) * x / (a + 1);
    d = 1 / (std::abs(d) < Tiny ? Tiny : d);
    double h = d;
    for (int m = 1; m <= 10000; ++m) {
        const double m2 = 2.0 * m;
        double step = m * (b - m) * x / ((a + m2 - 1) * (a + m2));
        d = 1 + step * d;
        d = 1 / (std::abs(d) < Tiny ? Tiny : d);
        c = 1 + step / c;
        c = std::abs(c) < Tiny ? Tiny : c;
        h *= d * c;
        step = -(a + m) * (a + b + m) * x / ((a + m2) * (a + m2 + 1));
        d = 1 + step * d;
        d = 1 / (std::abs(d) < Tiny ? Tiny : d);
        c = 1 + step / c;
        c = std::abs(c) < Tiny ? Tiny : c;
        const double change = d * c;
        h *= change;
        if (std::abs(change - 1) < 1e-16)
            break;
    }
    return h;
}

double regularisedBeta(double a, double b, double x)
{
    if (x <= 0)
        return 0;
    if (x >= 1)
        return 1;
    const double front =
        std::exp(std::lgamma(a + b) - std::lgamma(a) - std::lgamma(b) + a * std::log(x) + b * std::log1p(-x));
    if (x < (a + 1) / (a + b + 2))
        return front * betaFraction(a, b, x) / a;
    return 1 - front * betaFraction(b, a, 1 - x) / b;
}

// The upper tail of Student's t beyond t > 0.
double studentUpperTail(double t, double df)
{
    return 0.5 * regularisedBeta(df / 2, 0.5, df / (df + t * t));
}

double studentDensity(double t, double df)
{
    return std::exp(std::lgamma((df + 1) / 2) - std::lgamma(df / 2) - 0.5 * std::log(df * std::numbers::pi)
                    - (df + 1) / 2 * std::log1p(t * t / df));
}

} // namespace

double studentT975(int df)
{
    if (df == 1)
        return std::tan(std::numbers::pi * 0.475);
    if (df == 2)
        return std::sqrt(2 / (4 * 0.975 * 0.025) - 2);
    const double v = df;
    // Cornish-Fisher from the normal quantile, then Newton on the tail, which is smooth and monotone here.
    const double z = 1.959963984540054;
    double t = z + (z * z * z + z) / (4 * v) + (5 * std::pow(z, 5) + 16 * z * z * z + 3 * z) / (96 * v * v);
    for (int i = 0; i < 50; ++i) {
        const double step = (studentUpperTail(t, v) - 0.025) / studentDensity(t, v);
        t += step;
        if (std::abs(step) <= 1e-15 * t)
            break;
    }
    return t;
}

std::optional<RandomEffects> randomEffects(std::span<const double> estimates, std::span<const double> variances)
{
    const std::size_t k = std::min(estimates.size(), variances.size());
    if (k < 2)
        return std::nullopt;
    for (std::size_t i = 0; i < k; ++i) {
        if (!std::isfinite(estimates[i]) || !std::isfinite(variances[i]) || !(variances[i] > 0))
            return std::nullopt;
    }
    const auto y = estimates.first(k);
    const auto v = variances.first(k);

    // Fisher scoring from the Hedges estimate, each step halved while it would take tau^2 below 0, until tau^2 moves
    // less than 1e-12: metafor's own iteration, so that both stop at the same point of a flat likelihood.
    double mean = 0, meanVariance = 0;
    for (std::size_t i = 0; i < k; ++i) {
        mean += y[i];
        meanVariance += v[i];
    }
    mean /= double(k);
    meanVariance /= double(k);
    double spread = 0;
    for (std::size_t i = 0; i < k; ++i)
        spread += (y[i] - mean) * (y[i] - mean);
    double tau2 = std::max(0.0, spread / double(k - 1) - meanVariance);

    constexpr int MaxIterations = 1000;
    constexpr double Threshold = 1e-12;
    RandomEffects result;
    result.k = int(k);
    std::vector<double> w(k);
    for (int iteration = 1;; ++iteration) {
        if (iteration > MaxIterations)
            return std::nullopt;
        double sw = 0, swy = 0, sw2 = 0, sw3 = 0;
        for (std::size_t i = 0; i < k; ++i) {
            w[i] = 1 / (v[i] + tau2);
            sw += w[i];
            swy += w[i] * y[i];
            sw2 += w[i] * w[i];
            sw3 += w[i] * w[i] * w[i];
        }
        const double mu = swy / sw;
        // With P = W - w w' / sum(w): y'PPy, trace(P) and trace(PP).
        double squares = 0;
        for (std::size_t i = 0; i < k; ++i)
            squares += w[i] * w[i] * (y[i] - mu) * (y[i] - mu);
        const double traceP = sw - sw2 / sw;
        const double tracePP = sw2 - 2 * sw3 / sw + sw2 * sw2 / (sw * sw);
        double adjustment = (squares - traceP) / tracePP;
        if (!std::isfinite(adjustment))
            return std::nullopt;
        while (tau2 + adjustment < 0)
            adjustment /= 2;
        const double previous = tau2;
        tau2 += adjustment;
        result.iterations = iteration;
        if (std::abs(tau2 - previous) <= Threshold)
            break;
    }
    tau2 = std::max(0.0, tau2);

    double sw = 0, swy = 0;
    for (std::size_t i = 0; i < k; ++i) {
        w[i] = 1 / (v[i] + tau2);
        sw += w[i];
        swy += w[i] * y[i];
    }
    const double mu = swy / sw;
    double weightedSquares = 0;
    for (std::size_t i = 0; i < k; ++i)
        weightedSquares += w[i] * (y[i] - mu) * (y[i] - mu);
    result.tau2 = tau2;
    result.estimate = mu;
    result.standardError = std::sqrt(1 / sw);
    result.adjustedError = std::sqrt(weightedSquares / double(k - 1) / sw);
    const double t = studentT975(int(k) - 1);
    result.low = mu - t * result.adjustedError;
    result.high = mu + t * result.adjustedError;
    if (k >= 3) {
        const double half = studentT975(int(k) - 2) * std::sqrt(tau2 + result.standardError * result.standardError);
        result.predictionLow = mu - half;
        result.predictionHigh = mu + half;
    }
    return result;
}

} // namespace orbika::stats
