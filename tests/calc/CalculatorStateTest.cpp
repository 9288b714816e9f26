#include "calc/CalculatorState.h"
#include "calc/ResultDisplay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace orbika;

namespace {

// The state's signals in the order they came.
struct Recorder
{
    explicit Recorder(CalculatorState &state)
    {
        QObject::connect(&state, &CalculatorState::inputsChanged, [this] { events.push_back("inputs"); });
        QObject::connect(&state, &CalculatorState::computed, [this] { events.push_back("computed"); });
        QObject::connect(&state, &CalculatorState::estimateChanged, [this] { events.push_back("estimate"); });
        QObject::connect(&state, &CalculatorState::accuraciesChanged, [this] { events.push_back("accuracies"); });
    }
    std::vector<std::string> events;
};

} // namespace

TEST(CalculatorState, LoadedInputsKeepWhatTheirGroupCannotTakeAndMatchTnmItems)
{
    CalculatorState state;
    state.setOption(Group::Size, code::Size3To7);
    state.setOption(Group::CtResult, code::Positive);

    StagingInputs loaded;
    loaded.size = 9; // no such option: the size stays 3.1-7 cm
    loaded.ctResult = 0; // none either
    loaded.histology = code::Squamous;
    loaded.tnmT = QStringLiteral("1A"); // any letter case
    loaded.tnmN = QStringLiteral("7"); // no such item
    loaded.tnmM = QStringLiteral("x");
    loaded.id = QStringLiteral("<case 12>");
    state.setInputs(loaded);

    const StagingInputs &in = state.inputs();
    EXPECT_EQ(in.size, code::Size3To7);
    EXPECT_EQ(in.ctResult, code::Positive);
    EXPECT_EQ(in.histology, code::Squamous);
    EXPECT_EQ(in.tnmT, QStringLiteral("1a"));
    EXPECT_EQ(in.tnmN, QString());
    EXPECT_EQ(in.tnmM, QStringLiteral("X"));
    EXPECT_EQ(in.id, QStringLiteral("<case 12>"));
}

TEST(CalculatorState, SaysOnlyWhatChangedAndComputesOnlyWhenAsked)
{
    CalculatorState state;
    Recorder recorder(state);
    state.setOption(Group::Location, code::Peripheral); // already chosen
    state.setOption(Group::Location, 3); // no such option
    state.setId(QString());
    EXPECT_TRUE(recorder.events.empty());

    const double before = state.estimate();
    state.setOption(Group::CtResult, code::Positive);
    state.setTnm(CalculatorState::TnmPart::N, QStringLiteral("2"));
    state.setId(QStringLiteral("A1"));
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"inputs", "inputs", "inputs"}));
    EXPECT_EQ(state.estimate(), before) << "inputs alone do not move the estimate";

    recorder.events.clear();
    state.recompute();
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"computed", "estimate"}));
    EXPECT_EQ(state.estimate(), describeEstimate(runEstimate(state.inputs(), TestAccuracies{}), state.inputs()).value);
}

TEST(CalculatorState, EstimateFollowsTheAccuraciesAndIsClampedAsShown)
{
    CalculatorState state;
    state.setOption(Group::CtResult, code::Positive);
    TestAccuracies accuracies;
    accuracies.ct = {95, 95};
    Recorder recorder(state);
    state.setAccuracies(accuracies);
    state.setAccuracies(accuracies); // the same again
    EXPECT_EQ(recorder.events, std::vector<std::string>{"accuracies"}) << "and the shown estimate waits";
    state.recompute();
    EXPECT_EQ(state.estimate(), describeEstimate(runEstimate(state.inputs(), accuracies), state.inputs()).value);
    EXPECT_NE(state.estimate(), describeEstimate(runEstimate(state.inputs(), TestAccuracies{}), state.inputs()).value);

    for (const auto &[given, shown] : {std::pair{150.0, 99.0}, std::pair{-3.0, 1.0}, std::pair{50.0, 50.0}}) {
        state.setEstimate(given);
        EXPECT_EQ(state.estimate(), shown) << given;
    }
}

TEST(CalculatorState, ResetAndSignOutLeaveWhatEachPromises)
{
    CalculatorState state;
    state.setOption(Group::Size, code::SizeOver7);
    state.setOption(Group::MediastinoscopyResult, code::Negative);
    state.setTnm(CalculatorState::TnmPart::T, QStringLiteral("2a"));
    state.setId(QStringLiteral("P-7"));

    CalculatorState signedOut;
    signedOut.setInputs(state.inputs());
    signedOut.clearIdentity();
    EXPECT_EQ(signedOut.inputs().size, code::SizeOver7) << "the options stay";
    EXPECT_EQ(signedOut.inputs().id, QString());
    EXPECT_EQ(signedOut.inputs().tnmT, QString());

    state.reset();
    EXPECT_EQ(state.inputs(), StagingInputs{});
}
