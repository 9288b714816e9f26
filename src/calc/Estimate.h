#pragma once

#include "StagingInputs.h"
#include "TestAccuracy.h"

#include <QString>
#include <QStringList>

#include <array>

namespace orbika {

// Likelihood ratios rounded to `decimals` places, ties to even (4 for the estimate, 3 for the settings labels).
double likelihoodRatioPositive(int sensitivity, int specificity, int decimals = 4);
double likelihoodRatioNegative(int sensitivity, int specificity, int decimals = 4);

// Bayes' rule in odds form on a probability in percent.
double postTestProbability(double likelihoodRatio, double probability);

// One step of the estimate, as the calculation log and the chart show it.
struct EstimateStep
{
    enum class Ratio { None, Positive, Negative };

    const char *label = ""; // "Dimensioni: ", "TC: ", ...
    double before = 0;
    double after = 0;
    Ratio ratioKind = Ratio::None; // whether a likelihood ratio was applied, and which
    double ratio = 0;
    const char *nameKey = ""; // the step's name in the interface texts: "txt_step_size", "txt_step_ct", ...
};

// What one estimate went through: the base value and the ten steps from size to EBUS.
struct EstimateTrace
{
    static constexpr int StepCount = 10;
    double base = 0;
    std::array<EstimateStep, StepCount> steps{};
    double result = 0;
};

// The estimate of mediastinal involvement, in percent, before the display clamps it.
// A pure function of the inputs and the five accuracies; fills `trace` when given.
double runEstimate(const StagingInputs &inputs, const TestAccuracies &accuracies, EstimateTrace *trace = nullptr);

// The step that changed the estimate most, by absolute difference; the first of equals, -1 when none changed.
int largestStep(const EstimateTrace &trace);

// The calculation log of a trace, one line each; `verbose` adds the "lp: " and "ln: " lines.
QStringList estimateLog(const EstimateTrace &trace, bool verbose, QChar decimalPoint = u'.');

} // namespace orbika
