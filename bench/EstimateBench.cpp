// Throughput of the estimate: the bare calculation the display runs on every click, and the same with the trace
// and the verbose calculation log that the main window also builds each time.

#include "calc/Estimate.h"
#include "calc/StagingInputs.h"
#include "calc/TestAccuracy.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <random>
#include <vector>

namespace orbika {
namespace {

// A fixed, varied set of cases: every option group drawn at random (fixed seed), so the branches of the estimate
// are all taken and in no order the predictor can learn from a short cycle.
constexpr std::size_t CaseCount = 256; // a power of two: the cycle wraps with a mask

const std::vector<StagingInputs> &cases()
{
    static const std::vector<StagingInputs> table = [] {
        std::mt19937 random(20240611);
        std::vector<StagingInputs> inputs(CaseCount);
        for (StagingInputs &in : inputs) {
            for (int g = 0; g < GroupCount; ++g) {
                const auto group = static_cast<Group>(g);
                std::uniform_int_distribution<int> option(1, optionCount(group));
                in.selectByCode(group, option(random));
            }
        }
        return inputs;
    }();
    return table;
}

void estimateOnly(benchmark::State &state)
{
    const std::vector<StagingInputs> &inputs = cases();
    const TestAccuracies accuracies;
    std::size_t next = 0;
    for (auto _ : state) {
        double estimate = runEstimate(inputs[next], accuracies);
        benchmark::DoNotOptimize(estimate);
        next = (next + 1) & (CaseCount - 1);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(estimateOnly);

void estimateWithVerboseLog(benchmark::State &state)
{
    const std::vector<StagingInputs> &inputs = cases();
    const TestAccuracies accuracies;
    std::size_t next = 0;
    for (auto _ : state) {
        EstimateTrace trace;
        runEstimate(inputs[next], accuracies, &trace);
        QStringList lines = estimateLog(trace, true, u'.');
        benchmark::DoNotOptimize(lines);
        next = (next + 1) & (CaseCount - 1);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(estimateWithVerboseLog);

} // namespace
} // namespace orbika

BENCHMARK_MAIN();
