#include "Estimate.h"

#include "NumberFormat.h"

#include <algorithm>
#include <cmath>

namespace orbika {

namespace {

double roundRatio(double quotient, int decimals)
{
    const double scale = decimals == 3 ? 1000.0 : std::pow(10.0, decimals);
    // nearbyint rounds half to even in the default rounding mode.
    return std::nearbyint(quotient * scale) / scale;
}

double sizeFloor(int size)
{
    switch (size) {
    case code::SizeUpTo1: return 4;
    case code::Size1To2: return 15;
    case code::Size2To3: return 25;
    case code::Size3To7: return 30;
    case code::SizeOver7: return 40;
    }
    return 0;
}

// Floor that a CEA of 5 or more sets, by histology, location and size; -1 marks the cell that sets 32 outright.
double ceaFloor(const StagingInputs &in)
{
    static constexpr double centralAdk[5] = {20, 34, 50, 50, 50};
    static constexpr double peripheralAdk[5] = {11, 34, 40, 43, 46};
    static constexpr double squamous[5] = {5, 18, 28, 31, -1};
    const int column = in.size - 1;
    if (column < 0 || column > 4)
        return 0;
    if (in.histology == code::Squamous)
        return squamous[column];
    if (in.histology == code::Adk || in.histology == code::HistologyUnknown)
        return in.location == code::Central ? centralAdk[column] : peripheralAdk[column];
    return 0;
}

} // namespace

double likelihoodRatioPositive(int sensitivity, int specificity, int decimals)
{
    return roundRatio(double(sensitivity) / double(100 - specificity), decimals);
}

double likelihoodRatioNegative(int sensitivity, int specificity, int decimals)
{
    return roundRatio(double(100 - sensitivity) / double(specificity), decimals);
}

double postTestProbability(double likelihoodRatio, double probability)
{
    const double p = std::clamp(probability, 0.01, 99.0);
    const double odds = p / (100 - p);
    const double q = odds * likelihoodRatio;
    return q / (q + 1) * 100;
}

double runEstimate(const StagingInputs &in, const TestAccuracies &acc, EstimateTrace *trace)
{
    const bool squamous = in.histology == code::Squamous;
    const bool ceaHigh = in.cea == code::CeaAtLeast5;
    double v = 2;
    int stepIndex = 0;
    EstimateStep step;
    auto begin = [&](const char *label, const char *nameKey) {
        step = EstimateStep{label, v, v, EstimateStep::Ratio::None, 0, nameKey};
    };
    auto end = [&] {
        if (trace) {
            step.after = v;
            trace->steps[stepIndex] = step;
        }
        ++stepIndex;
    };
    auto applyTest = [&](int result, const TestAccuracy &accuracy) {
        if (result == code::Positive) {
            step.ratioKind = EstimateStep::Ratio::Positive;
            step.ratio = likelihoodRatioPositive(accuracy.sensitivity, accuracy.specificity);
        } else if (result == code::Negative) {
            step.ratioKind = EstimateStep::Ratio::Negative;
            step.ratio = likelihoodRatioNegative(accuracy.sensitivity, accuracy.specificity);
        } else {
            return;
        }
        v = postTestProbability(step.ratio, v);
    };

    if (trace)
        trace->base = v;

    begin("Dimensioni: ", QT_TRID_NOOP("txt_step_size"));
    v = std::max(v, sizeFloor(in.size));
    end();

    begin("Centrale: ", QT_TRID_NOOP("txt_step_location"));
    if (in.location == code::Central)
        v = (ceaHigh && squamous) ? std::min(v, 50.0) : std::min(2 * v, 50.0);
    end();

    begin("Contatto pleurico: ", QT_TRID_NOOP("txt_step_pleural_contact"));
    if (in.pleuralContact == code::Yes) {
        if (ceaHigh && squamous)
            v = std::max(v, 19.0);
        else if (in.size == code::SizeUpTo1)
            v = std::max(v, 12.0);
        else
            v = std::max(v, 38.0);
    }
    end();

    begin("CEA: ", QT_TRID_NOOP("txt_step_cea"));
    if (ceaHigh) {
        const double floor = ceaFloor(in);
        v = floor < 0 ? 32 : std::max(v, floor);
    } else if (in.cea == code::CeaBelow5 && (in.histology == code::Adk || in.histology == code::HistologyUnknown)) {
        v = postTestProbability(0.719, v);
    }
    end();

    begin("N1: ", QT_TRID_NOOP("txt_step_n1"));
    if (in.hilarNodes == code::Yes) {
        if (in.histology == code::Adk)
            v = std::max(v, 70.0);
        if (squamous)
            v = std::max(v, 30.0);
        if (squamous && in.size == code::SizeOver7)
            v = std::min(v, 30.0);
        if (squamous && in.location == code::Central)
            v = std::min(v, 30.0);
        if (squamous && in.size == code::SizeOver7 && ceaHigh)
            v = 32;
        if (squamous && in.size == code::Size3To7 && ceaHigh)
            v = 31;
        if (in.histology == code::HistologyUnknown)
            v = std::max(v, 70.0);
    }
    end();

    begin("Regole personalizzate: ", QT_TRID_NOOP("txt_step_custom_rules"));
    if (squamous && !ceaHigh && in.hilarNodes != code::Yes)
        v = std::trunc(v / 2);
    end();

    begin("TC: ", QT_TRID_NOOP("txt_step_ct"));
    applyTest(in.ctResult, acc.ct);
    end();

    begin("PET-TC: ", QT_TRID_NOOP("txt_step_pet_ct"));
    applyTest(in.petResult, in.ctResult == code::Positive ? acc.petLarge : acc.petSmall);
    end();

    begin("TBNA: ", QT_TRID_NOOP("txt_step_tbna"));
    applyTest(in.tbnaResult, acc.tbna);
    end();

    begin("EBUS: ", QT_TRID_NOOP("txt_step_ebus"));
    applyTest(in.ebusResult, acc.ebus);
    end();

    if (trace)
        trace->result = v;
    return v;
}

int largestStep(const EstimateTrace &trace)
{
    int largest = -1;
    double change = 0;
    for (int i = 0; i < EstimateTrace::StepCount; ++i) {
        const double c = std::abs(trace.steps[i].after - trace.steps[i].before);
        if (c > change) {
            change = c;
            largest = i;
        }
    }
    return largest;
}

QStringList estimateLog(const EstimateTrace &trace, bool verbose, QChar decimalPoint)
{
    QStringList lines;
    lines.reserve(2 * EstimateTrace::StepCount + 3);
    lines << QStringLiteral("Base: ") + formatGeneral(trace.base, decimalPoint);
    for (const EstimateStep &step : trace.steps) {
        if (verbose && step.ratioKind != EstimateStep::Ratio::None) {
            const auto prefix =
                step.ratioKind == EstimateStep::Ratio::Positive ? QStringLiteral("lp: ") : QStringLiteral("ln: ");
            lines << prefix + formatGeneral(step.ratio, decimalPoint);
        }
        lines << QLatin1String(step.label) + formatGeneral(step.before, decimalPoint) + QStringLiteral(" -> ")
                + formatGeneral(step.after, decimalPoint);
    }
    lines << QString(38, u'-');
    lines << QStringLiteral("Finale: ") + formatGeneral(trace.result, decimalPoint);
    return lines;
}

} // namespace orbika
