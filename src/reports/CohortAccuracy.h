#pragma once

#include "calc/StagingInputs.h"
#include "calc/TestAccuracy.h"
#include "reports/Cohort.h"
#include "reports/CohortFilter.h"
#include "reports/CohortStatistics.h"
#include "reports/ReportEntries.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace orbika {

// What each staging test does at this centre, measured on the report database as the staging literature measures
// it, and what putting those accuracies into the settings would do to the estimate.
//
// Counting test results against the pathologic N alone misleads: a positive needle cytology usually ends the
// work-up without surgery, so the operated patients hold few of a needle test's true positives and none of the
// patients whose involvement it proved (verification bias). The reference standard therefore takes a positive
// cytology as proof: involved is a pathologic N2/N3, or, with no pathologic N recorded, a positive TBNA, EBUS/EUS or
// mediastinoscopy/VATS; not involved is a pathologic N0/N1; anything else is unverified and left out (taken as
// missing at random). A needle test's positive that is the only proof of involvement counts for it as a true
// positive, never as a false one, so its specificity rests on the operated patients alone.

namespace stats {
// The Clopper-Pearson ("exact") interval at 95 % of `events` out of `n` (n > 0): binom.test's, from the quantiles
// of the beta distribution; exactly 0 below for no event and exactly 1 above for all.
Interval clopperPearsonInterval(std::int64_t events, std::int64_t n);
// The regularised incomplete beta function I_x(a, b), a and b > 0.
double incompleteBeta(double x, double a, double b);
} // namespace stats

// The reference standard of one report.
enum class ReferenceStandard : std::uint8_t { Unverified, NotInvolved, InvolvedByPathology, InvolvedByCytology };

// One report as the accuracy analysis keeps it: the codes of its inputs, its pathologic N, its account.
struct AccuracyRecord
{
    std::array<std::uint8_t, GroupCount> codes{};
    NodalOutcome pathology = NodalOutcome::Unknown;
    std::int32_t account = 0; // in AccuracyCohort::accounts

    int code(Group group) const { return codes[std::size_t(group)]; }
    ReferenceStandard reference() const;
    StagingInputs inputs() const;
};

struct AccuracyCohort
{
    std::vector<AccuracyRecord> records; // in the database's order
    QStringList accounts; // in the order they first appear
};

// Reads the reports one at a time, as the cohort reader does, and keeps those that pass the filter.
class AccuracyCohortReader
{
public:
    explicit AccuracyCohortReader(const CohortFilter &filter = {});
    ~AccuracyCohortReader();
    AccuracyCohortReader(const AccuracyCohortReader &) = delete;
    AccuracyCohortReader &operator=(const AccuracyCohortReader &) = delete;

    void add(QByteArrayView report);
    AccuracyCohort finish();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

AccuracyCohort readAccuracyCohort(const ReportEntries &reports, const CohortFilter &filter = {});

// The five accuracies of the settings, in the order of the settings window: CT, TBNA, EBUS/EUS, PET-CT where CT was
// not positive (nodes under 1 cm), PET-CT where it was (1 cm or more), as the estimate chooses between the two.
enum class AccuracyTest { Ct, Tbna, Ebus, PetSmall, PetLarge };
inline constexpr int AccuracyTestCount = 5;
inline constexpr std::array<AccuracyTest, AccuracyTestCount> AccuracyTests{
    AccuracyTest::Ct, AccuracyTest::Tbna, AccuracyTest::Ebus, AccuracyTest::PetSmall, AccuracyTest::PetLarge};
// The key of a test in the JSON output: "ct", "tbna", "ebus", "petSmall", "petLarge".
const char *accuracyTestKey(AccuracyTest test);
// The test's name in the interface texts.
const char *accuracyTestNameKey(AccuracyTest test);
TestAccuracy &accuracyOf(TestAccuracies &accuracies, AccuracyTest test);
const TestAccuracy &accuracyOf(const TestAccuracies &accuracies, AccuracyTest test);
// The result of the test in a report (code::Positive or code::Negative), or 0 where it was not done or, for the
// PET-CT pair, the report belongs to the other one.
int accuracyTestResult(const AccuracyRecord &record, AccuracyTest test);

struct TwoByTwo
{
    std::int64_t tp = 0;
    std::int64_t fp = 0;
    std::int64_t fn = 0;
    std::int64_t tn = 0;
};

// Sensitivity, specificity and the likelihood ratios of a table, with their 95 % intervals; each undefined (nullopt)
// where a count it needs is 0.
struct AccuracyFigures
{
    TwoByTwo counts;
    std::optional<double> sensitivity; // tp / (tp + fn)
    std::optional<stats::Interval> sensitivityWilson;
    std::optional<stats::Interval> sensitivityExact;
    std::optional<double> specificity; // tn / (fp + tn)
    std::optional<stats::Interval> specificityWilson;
    std::optional<stats::Interval> specificityExact;
    // sensitivity / (1 - specificity) and (1 - sensitivity) / specificity; the intervals on the log scale, with
    // var ln LR+ = 1/tp - 1/(tp + fn) + 1/fp - 1/(fp + tn) and var ln LR- = 1/fn - 1/(tp + fn) + 1/tn - 1/(fp + tn).
    std::optional<double> lrPositive;
    std::optional<stats::Interval> lrPositiveInterval;
    std::optional<double> lrNegative;
    std::optional<stats::Interval> lrNegativeInterval;
};

AccuracyFigures accuracyFigures(const TwoByTwo &counts);

// The least of involved and of not involved verified reports a test needs for a proposal.
inline constexpr int MinimumVerifiedForProposal = 10;

struct TestAccuracyFigures
{
    AccuracyTest test = AccuracyTest::Ct;
    std::int64_t done = 0; // reports where the test was done (positive or negative)
    AccuracyFigures reference; // against the reference standard
    std::int64_t unverifiedPositive = 0;
    std::int64_t unverifiedNegative = 0;
    AccuracyFigures naive; // against the pathologic N alone, on the operated reports
    TestAccuracy settings; // the value in force
    // Whether the reference standard holds enough involved and not involved reports for a proposal.
    bool enough = false;
    TestAccuracy proposed; // whole percent, 1 to 99; the settings' value where not enough
    bool sensitivityClamped = false; // the figure was 0 % or 100 % and the proposal 1 or 99
    bool specificityClamped = false;
};

// What counting one test over some reports gathers.
struct TestCounts
{
    std::int64_t done = 0;
    TwoByTwo reference;
    std::int64_t unverifiedPositive = 0;
    std::int64_t unverifiedNegative = 0;
    TwoByTwo naive;

    TestCounts &operator+=(const TestCounts &other);
    TestCounts &operator-=(const TestCounts &other);
};

TestCounts countTest(AccuracyTest test, std::span<const AccuracyRecord> records);

// The figures of one test from its counts; the proposal whole percent rounded half up, clamped to 1..99.
TestAccuracyFigures testAccuracyFigures(AccuracyTest test, const TestCounts &counts, const TestAccuracies &current);
// The accuracies proposed by those figures: the settings' own for the tests without enough reports; nullopt when no
// test has enough.
std::optional<TestAccuracies> proposedAccuracies(const std::array<TestAccuracyFigures, AccuracyTestCount> &tests,
                                                 const TestAccuracies &current);

// The final estimate of the verified reports, recomputed with `accuracies`, against the reference standard; with
// `operatedOnly`, of the reports with a pathologic N alone, on which the cohort's own figures rest.
CohortMetrics verifiedMetrics(std::span<const AccuracyRecord> records, const TestAccuracies &accuracies,
                              bool operatedOnly = false);

// One held-out account of the cross-validation: the accuracies proposed from every other account, applied to its own
// verified reports.
struct CrossValidationFold
{
    QString account;
    std::int64_t verified = 0;
    std::int64_t involved = 0;
    TestAccuracies accuracies;
    int updatedTests = 0; // how many of the five came from the other accounts rather than the settings
};

struct CrossValidation
{
    enum class Verdict {
        TooFewAccounts, // fewer than MinimumAccountsForCrossValidation accounts with verified reports
        NoUpdate, // no fold had a test with enough reports: nothing was changed
        Helped, // the held-out Brier score is lower than the current one
        Hurt, // higher
        Unchanged // the same
    };
    int accountsWithOutcomes = 0;
    Verdict verdict = Verdict::TooFewAccounts;
    QList<CrossValidationFold> folds; // by account
    CohortMetrics current; // the same reports with the settings in force
    CohortMetrics heldOut;
};
inline constexpr int MinimumAccountsForCrossValidation = 3;

CrossValidation crossValidate(const AccuracyCohort &cohort, const TestAccuracies &current);

struct AccuracyAnalysis
{
    std::int64_t reports = 0;
    std::int64_t involvedByPathology = 0;
    std::int64_t involvedByCytology = 0;
    std::int64_t notInvolved = 0;
    std::int64_t unverified = 0;
    TestAccuracies current;
    std::array<TestAccuracyFigures, AccuracyTestCount> tests{};
    std::optional<TestAccuracies> proposal; // nullopt when no test has enough verified reports
    // The verified reports' figures with the current accuracies, and with the proposed ones where there is a
    // proposal.
    CohortMetrics currentMetrics;
    std::optional<CohortMetrics> proposedMetrics;
    // The same two on the operated reports alone, comparable with the cohort's own figures.
    CohortMetrics operatedCurrentMetrics;
    std::optional<CohortMetrics> operatedProposedMetrics;
    CrossValidation crossValidation;
};

AccuracyAnalysis analyseAccuracy(const AccuracyCohort &cohort, const TestAccuracies &current);

} // namespace orbika
