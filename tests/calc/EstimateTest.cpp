/*
 * Pins down the percentage estimate at three depths: the ratio and odds functions, the complete
 * log, and the value left by a single step. Inputs start from the defaults, and runEstimate
 * carries one running value from the base of 2 through six rule steps and four test steps,
 * recording them in an EstimateTrace. The trace has to be filled before estimateLog turns it into
 * text. A step starts from what the previous one left, so changing an early rule can move later
 * expectations too.
 */
#include "calc/Estimate.h"

#include <gtest/gtest.h>

using namespace orbika;

namespace {

// Groups not listed keep their defaults, so a case names only what it changes. A refused code is a
// non-fatal failure: the test goes on, and later mismatches may just follow from it.
StagingInputs inputs(std::initializer_list<std::pair<Group, int>> codes)
{
    StagingInputs in;
    for (auto [group, value] : codes)
        EXPECT_TRUE(in.selectByCode(group, value));
    return in;
}

// Runs the calculation only for its trace and drops the returned estimate; the last log line
// carries the final value.
QStringList logOf(const StagingInputs &in, bool verbose = false, const TestAccuracies &acc = {})
{
    EstimateTrace trace;
    runEstimate(in, acc, &trace);
    return estimateLog(trace, verbose);
}

} // namespace

// The positive ratio is se / (100 - sp), so 55/81 gives 55 / 19 = 2.8947; the negative one is (100
// - se) / sp, here 45 / 81 = 0.5556. The estimate multiplies with the rounded figures, so other
// rounding would shift its results.
TEST(LikelihoodRatio, RoundsToFourDecimalsTiesToEven)
{
    struct Case
    {
        int se, sp;
        double positive, negative;
    };
    const Case cases[] = {
        {55, 81, 2.8947, 0.5556}, // CT
        {78, 99, 78, 0.2222}, // TBNA
        {91, 99, 91, 0.0909}, // EBUS/EUS
        {75, 93, 10.7143, 0.2688},
        {94, 78, 4.2727, 0.0769},
        {99, 99, 99, 0.0101},
        {1, 1, 0.0101, 99},
        // 50/80 = 0.625 is exact and keeps its three decimals.
        {50, 20, 0.625, 2.5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.se << "/" << c.sp);
        EXPECT_DOUBLE_EQ(likelihoodRatioPositive(c.se, c.sp), c.positive);
        EXPECT_DOUBLE_EQ(likelihoodRatioNegative(c.se, c.sp), c.negative);
    }
}

TEST(LikelihoodRatio, SettingsLabelsUseThreeDecimals)
{
    EXPECT_DOUBLE_EQ(likelihoodRatioPositive(55, 81, 3), 2.895);
    EXPECT_DOUBLE_EQ(likelihoodRatioNegative(55, 81, 3), 0.556);
    EXPECT_DOUBLE_EQ(likelihoodRatioNegative(99, 99, 3), 0.01);
    EXPECT_DOUBLE_EQ(likelihoodRatioPositive(94, 78, 3), 4.273);
    EXPECT_DOUBLE_EQ(likelihoodRatioNegative(94, 78, 3), 0.077);
    // 0.0625 * 1000 = 62.5: the tie goes to the even 62.
    EXPECT_DOUBLE_EQ(likelihoodRatioNegative(95, 80, 3), 0.062);
}

TEST(PostTestProbability, ClampsTheProbabilityBeforeTheOddsUpdate)
{
    // The probability is held between 0.01 and 99 before use: odds of 0 could never be raised by a
    // positive result, and 100 percent would mean dividing by zero.
    EXPECT_DOUBLE_EQ(postTestProbability(1, 0), postTestProbability(1, 0.01));
    EXPECT_DOUBLE_EQ(postTestProbability(1, 100), 99);
    EXPECT_DOUBLE_EQ(postTestProbability(99, 99.5), postTestProbability(99, 99));
    // 4 percent is odds of 4 / 96 = 0.041667; times 2.8947 that is 0.120613, and 0.120613 /
    // 1.120613 is 10.763 percent.
    EXPECT_NEAR(postTestProbability(2.8947, 4), 10.763087151, 1e-12);
}

// The default size alone lifts the base from 2 to 4. Thirteen lines are the base, ten steps, the
// separator and the final value.
TEST(Estimate, AllDefaultsLogThirteenLines)
{
    const QStringList expected{
        "Base: 2",
        "Dimensioni: 2 -> 4",
        "Centrale: 4 -> 4",
        "Contatto pleurico: 4 -> 4",
        "CEA: 4 -> 4",
        "N1: 4 -> 4",
        "Regole personalizzate: 4 -> 4",
        "TC: 4 -> 4",
        "PET-TC: 4 -> 4",
        "TBNA: 4 -> 4",
        "EBUS: 4 -> 4",
        "--------------------------------------",
        "Finale: 4",
    };
    EXPECT_EQ(logOf(StagingInputs{}), expected);
    // Verbose mode adds a line only for a test that has a result, so here both forms are
    // identical.
    EXPECT_EQ(logOf(StagingInputs{}, true), expected);
}

// The worked cases: each step's value after it, as the log writes it.
TEST(Estimate, WorkedCases)
{
    struct Case
    {
        const char *name;
        StagingInputs in;
        // Kept as text so that the number formatting is checked along with the arithmetic.
        QStringList stepsAfter; // size, location, pleura, CEA, N1, custom, CT, PET, TBNA, EBUS
    };
    // Third case traced: size gives 25 and the central location doubles it to 50, which is odds of
    // 1. CT makes them 2.8947 (74.32 percent), PET-CT times 4.2727 gives 12.368 (92.52), and EBUS
    // times 0.0909 gives 1.1243 (52.92). In the fourth case 15 / 2 = 7.5 is cut to 7. In the last,
    // the CEA step lowers the value from 40 to 32.
    const Case cases[] = {
        {"CT positive only",
         inputs({{Group::CtResult, code::Positive}}),
         {"4", "4", "4", "4", "4", "4", "10.763087151", "10.763087151", "10.763087151", "10.763087151"}},
        {"CT and PET-CT negative use the PET accuracy for small nodes",
         inputs({{Group::CtResult, code::Negative}, {Group::PetResult, code::Negative}}),
         {"4", "4", "4", "4", "4", "4", "2.26262033914871", "0.618423722334554", "0.618423722334554",
          "0.618423722334554"}},
        {"central ADK with CEA>=5, CT+, PET+ (large nodes), EBUS-",
         inputs({{Group::Location, code::Central},
                 {Group::Size, code::Size2To3},
                 {Group::Histology, code::Adk},
                 {Group::Cea, code::CeaAtLeast5},
                 {Group::CtResult, code::Positive},
                 {Group::PetResult, code::Positive},
                 {Group::EbusResult, code::Negative}}),
         {"25", "50", "50", "50", "50", "50", "74.3240814440137", "92.5195527800566", "92.5195527800566",
          "52.9249602452283"}},
        {"small squamous without CEA is halved and truncated",
         inputs({{Group::Size, code::Size1To2}, {Group::Histology, code::Squamous}}),
         {"15", "15", "15", "15", "15", "7", "7", "7", "7", "7"}},
        {"ADK with CEA<5 applies the 0.719 ratio",
         inputs({{Group::Size, code::Size1To2}, {Group::Histology, code::Adk}, {Group::Cea, code::CeaBelow5}}),
         {"15", "15", "15", "11.2595917941223", "11.2595917941223", "11.2595917941223", "11.2595917941223",
          "11.2595917941223", "11.2595917941223", "11.2595917941223"}},
        {"central squamous 3.1-7cm, CEA>=5, pleura and N1: the N1 rules end on 31",
         inputs({{Group::Location, code::Central},
                 {Group::Size, code::Size3To7},
                 {Group::Histology, code::Squamous},
                 {Group::Cea, code::CeaAtLeast5},
                 {Group::PleuralContact, code::Yes},
                 {Group::HilarNodes, code::Yes}}),
         {"30", "30", "30", "31", "31", "31", "31", "31", "31", "31"}},
        {"squamous >7cm with CEA>=5 sets 32 below the size floor",
         inputs({{Group::Size, code::SizeOver7}, {Group::Histology, code::Squamous}, {Group::Cea, code::CeaAtLeast5}}),
         {"40", "40", "40", "32", "32", "32", "32", "32", "32", "32"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList log = logOf(c.in);
        // Must be fatal, because the loop below reads fixed positions that a shorter log would not
        // have.
        ASSERT_EQ(log.size(), 13);
        QString before = "2";
        // Entry 0 is the base line, so step i stands at i + 1. Matching both values also proves
        // that a step starts from what the previous one left.
        for (int i = 0; i < 10; ++i) {
            const QString line = log.at(i + 1);
            EXPECT_TRUE(line.endsWith(before + " -> " + c.stepsAfter.at(i))) << line.toStdString();
            before = c.stepsAfter.at(i);
        }
        EXPECT_EQ(log.last(), "Finale: " + c.stepsAfter.last());
    }
}

TEST(Estimate, VerboseLinesComeJustBeforeTheirStep)
{
    // A result for each of the four tests adds four ratio lines to the thirteen. The first sits at
    // index 7, after the base and six rule steps.
    const StagingInputs in = inputs({{Group::CtResult, code::Positive},
                                     {Group::PetResult, code::Positive},
                                     {Group::TbnaResult, code::Negative},
                                     {Group::EbusResult, code::Positive}});
    const QStringList log = logOf(in, true);
    ASSERT_EQ(log.size(), 17);
    EXPECT_EQ(log.at(7), "lp: 2.8947");
    EXPECT_TRUE(log.at(8).startsWith("TC: 4 -> 10.763087151"));
    EXPECT_EQ(log.at(9), "lp: 4.2727"); // CT positive: PET-CT for nodes of 1 cm or more
    EXPECT_TRUE(log.at(10).startsWith("PET-TC: "));
    EXPECT_EQ(log.at(11), "ln: 0.2222");
    EXPECT_TRUE(log.at(12).startsWith("TBNA: "));
    EXPECT_EQ(log.at(13), "lp: 91");
    EXPECT_TRUE(log.at(14).startsWith("EBUS: "));
}

TEST(Estimate, PetCtAccuracyFollowsTheCtResult)
{
    TestAccuracies acc;
    // The accuracies are set far apart so that the result reveals which one was used: 50 / 50 = 1
    // changes nothing, 99 / 1 = 99 changes much. Only a positive CT selects petLarge; a negative
    // or missing one selects petSmall.
    acc.petSmall = {50, 50}; // LR+ 1: no change
    acc.petLarge = {99, 99};
    const StagingInputs notDone = inputs({{Group::PetResult, code::Positive}});
    EXPECT_DOUBLE_EQ(runEstimate(notDone, acc), 4);
    const StagingInputs ctNegative = inputs({{Group::CtResult, code::Negative}, {Group::PetResult, code::Positive}});
    EXPECT_DOUBLE_EQ(runEstimate(ctNegative, acc), postTestProbability(likelihoodRatioNegative(55, 81), 4));
    const StagingInputs ctPositive = inputs({{Group::CtResult, code::Positive}, {Group::PetResult, code::Positive}});
    EXPECT_DOUBLE_EQ(runEstimate(ctPositive, acc), postTestProbability(99, postTestProbability(2.8947, 4)));
}

TEST(Estimate, ExtremeAccuraciesUseTheRoundedRatios)
{
    TestAccuracies acc;
    acc.ct = {99, 99};
    const QStringList log = logOf(inputs({{Group::CtResult, code::Negative}}), true, acc);
    EXPECT_EQ(log.at(7), "ln: 0.0101");
}

// The rule table, branch by branch: the value after the step that the case is about.
TEST(Estimate, RuleTableBranches)
{
    struct Case
    {
        const char *name;
        StagingInputs in;
        int step; // 0 size, 1 location, 2 pleura, 3 CEA, 4 N1, 5 custom
        double after;
    };
    using G = Group;
    // Some rows traced: central 3.1-7cm doubles 30 to 60 and is cut to 50. Squamous 2.1-3cm with
    // CEA<5 halves 25 to 12.5, truncated to 12. With N1, squamous >7cm drops from 40 to 30, but
    // with CEA>=5 the CEA step has already set 32, which N1 keeps.
    const Case cases[] = {
        {"size >7cm", inputs({{G::Size, code::SizeOver7}}), 0, 40},
        {"central doubles", inputs({{G::Location, code::Central}, {G::Size, code::Size1To2}}), 1, 30},
        {"central doubling is capped at 50", inputs({{G::Location, code::Central}, {G::Size, code::Size3To7}}), 1, 50},
        {"central squamous CEA>=5 only caps",
         inputs({{G::Location, code::Central},
                 {G::Size, code::Size1To2},
                 {G::Histology, code::Squamous},
                 {G::Cea, code::CeaAtLeast5}}),
         1, 15},
        {"pleura, squamous CEA>=5: 19",
         inputs({{G::PleuralContact, code::Yes}, {G::Histology, code::Squamous}, {G::Cea, code::CeaAtLeast5}}), 2, 19},
        {"pleura, small tumour: 12", inputs({{G::PleuralContact, code::Yes}}), 2, 12},
        {"pleura, larger tumour: 38", inputs({{G::PleuralContact, code::Yes}, {G::Size, code::Size1To2}}), 2, 38},
        {"CEA>=5 central ADK <=1cm",
         inputs({{G::Cea, code::CeaAtLeast5}, {G::Location, code::Central}, {G::Histology, code::Adk}}), 3, 20},
        {"CEA>=5 peripheral unknown >7cm", inputs({{G::Cea, code::CeaAtLeast5}, {G::Size, code::SizeOver7}}), 3, 46},
        {"CEA>=5 squamous 2.1-3cm",
         inputs({{G::Cea, code::CeaAtLeast5}, {G::Size, code::Size2To3}, {G::Histology, code::Squamous}}), 3, 28},
        {"CEA>=5 never lowers",
         inputs({{G::Cea, code::CeaAtLeast5}, {G::PleuralContact, code::Yes}, {G::Size, code::Size1To2}}), 3, 38},
        {"CEA<5 squamous unchanged",
         inputs({{G::Cea, code::CeaBelow5}, {G::Histology, code::Squamous}, {G::HilarNodes, code::Yes}}), 3, 4},
        {"N1 ADK: 70", inputs({{G::HilarNodes, code::Yes}, {G::Histology, code::Adk}}), 4, 70},
        {"N1 unknown histology: 70", inputs({{G::HilarNodes, code::Yes}}), 4, 70},
        {"N1 squamous: 30", inputs({{G::HilarNodes, code::Yes}, {G::Histology, code::Squamous}}), 4, 30},
        {"N1 squamous >7cm capped at 30",
         inputs({{G::HilarNodes, code::Yes}, {G::Histology, code::Squamous}, {G::Size, code::SizeOver7}}), 4, 30},
        {"N1 squamous central capped at 30",
         inputs({{G::HilarNodes, code::Yes},
                 {G::Histology, code::Squamous},
                 {G::Location, code::Central},
                 {G::Size, code::Size3To7}}),
         4, 30},
        {"N1 squamous >7cm CEA>=5: 32",
         inputs({{G::HilarNodes, code::Yes},
                 {G::Histology, code::Squamous},
                 {G::Size, code::SizeOver7},
                 {G::Cea, code::CeaAtLeast5}}),
         4, 32},
        {"custom rule skipped with N1", inputs({{G::HilarNodes, code::Yes}, {G::Histology, code::Squamous}}), 5, 30},
        {"custom rule skipped with CEA>=5", inputs({{G::Histology, code::Squamous}, {G::Cea, code::CeaAtLeast5}}), 5,
         5},
        {"custom rule halves with CEA<5",
         inputs({{G::Histology, code::Squamous}, {G::Cea, code::CeaBelow5}, {G::Size, code::Size2To3}}), 5, 12},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EstimateTrace trace;
        runEstimate(c.in, {}, &trace);
        // Reads the value right after the named step, so that later rules cannot hide it.
        EXPECT_DOUBLE_EQ(trace.steps[c.step].after, c.after);
    }
}

TEST(Estimate, LogUsesTheGivenDecimalSeparator)
{
    EstimateTrace trace;
    runEstimate(inputs({{Group::CtResult, code::Positive}}), {}, &trace);
    // The separator applies to ratio lines and step values alike.
    const QStringList log = estimateLog(trace, true, u',');
    EXPECT_EQ(log.at(7), "lp: 2,8947");
    EXPECT_EQ(log.at(8), "TC: 4 -> 10,763087151");
}
