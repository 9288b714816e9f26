#pragma once

#include "calc/TestAccuracy.h"
#include "reports/CohortCentres.h"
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

// The report database as a validation cohort: for every report with a pathologic N, the estimate against the
// outcome. How well the estimate does on a centre's own operated patients: whether it is calibrated (the estimate
// matches the share involved), whether it discriminates (involved patients get higher estimates), and how many of
// those it sent straight to surgery turned out involved.
//
// A report is read as the CSV export reads it: its values on the default inputs, the estimate recomputed with the
// given test accuracies. Its final estimate is that estimate clamped to 1..99 %, its pre-test estimate the value
// after the custom rules, before the first test, and its after-imaging estimate the value after CT and PET-CT, before
// the needle tests (where the decision to stage invasively is made), clamped the same way; all as fractions, not
// truncated. The
// outcome is the pathologic N: 0 and 1 not involved, 2, 2a, 2b and 3 involved (any case); anything else leaves the
// report out of the statistics, counted as excluded. The account of a report is its user; a duplicate ID is a
// non-empty ID that more than one report holds.

enum class NodalOutcome { NotInvolved, Involved, Unknown };
// The outcome of a pathologic N as a report holds it (trimmed, in any case).
NodalOutcome nodalOutcome(QByteArrayView pathologicN);

struct CohortAccount
{
    QString account;
    qint64 reports = 0;
    qint64 withOutcome = 0;
};

struct CohortDuplicateId
{
    QString id;
    qint64 count = 0; // the reports that hold it
    QStringList accounts; // sorted, each once
    qint64 firstReport = 0; // the position of its first report in the database
};

// What reading a database gathers.
struct Cohort
{
    qint64 reports = 0;
    qint64 excluded = 0; // reports without an outcome
    qint64 excludedPositiveNeedle = 0; // of them, TBNA or EBUS positive
    qint64 excludedPositiveMediastinoscopy = 0; // of the rest, mediastinoscopy (or VATS) positive
    qint64 reportsWithTags = 0; // reports that hold a tag at all: a file of other lines holds none
    // Reports with a code (c01_ to c10_, c14_) missing or invalid, which they were read with the default for.
    qint64 invalidCodes = 0;
    // The reports with an outcome, in the database's order.
    std::vector<double> finalEstimates;
    std::vector<double> preTestEstimates;
    std::vector<double> afterImagingEstimates;
    std::vector<std::uint8_t> involved;
    std::vector<std::int32_t> outcomeAccounts; // the index in `accounts` of each report with an outcome
    QList<CohortAccount> accounts; // sorted by account
    QList<CohortDuplicateId> duplicateIds; // sorted by ID
    CohortFilter filter; // every count above is of the reports that pass it
    CohortFilterCounts filtered;
};

// Reads the reports of a database one at a time, in order, as a file streams in. The reports are decoded on other
// cores, a chunk at a time, while the caller reads on; memory holds the figures of each report, its ID and account.
class CohortReader
{
public:
    explicit CohortReader(const TestAccuracies &accuracies, const CohortFilter &filter = {});
    ~CohortReader();
    CohortReader(const CohortReader &) = delete;
    CohortReader &operator=(const CohortReader &) = delete;

    void add(QByteArrayView report);
    // The cohort of every report added; the reader is spent.
    Cohort finish();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

Cohort readCohort(const ReportEntries &reports, const TestAccuracies &accuracies, const CohortFilter &filter = {});

// The duplicate IDs of a list of reports, as the cohort finds them.
QList<CohortDuplicateId> findDuplicateIds(const ReportEntries &reports);

// The figures of one estimate (final or pre-test) over the reports with an outcome.

// The calibration bins' edges in percent: the first three are the bands of the result square.
inline constexpr std::array<int, 12> CohortBinEdges{0, 8, 11, 20, 30, 40, 50, 60, 70, 80, 90, 100};
inline constexpr int CohortBinCount = int(CohortBinEdges.size()) - 1;
// The surgery threshold as a fraction: below it the estimate sends a patient straight to surgery.
inline constexpr double CohortThreshold = 0.08;

struct CohortBin
{
    int from = 0; // percent; from <= estimate x 100 < to, the last bin holding 100 too
    int to = 0;
    qint64 n = 0;
    qint64 events = 0;
    std::optional<double> meanPredicted; // nulls for an empty bin
    std::optional<double> observed;
    std::optional<stats::Interval> observedInterval; // Wilson's, 95 %
};

struct CohortThresholdFigures
{
    qint64 below = 0; // estimate under 8 %
    qint64 belowEvents = 0; // of them, involved
    std::optional<double> unforeseenRate; // belowEvents / below
    std::optional<stats::Interval> unforeseenInterval; // Wilson's, 95 %
    std::optional<double> sensitivity; // involved at 8 % or more, of all involved
    std::optional<double> specificity; // not involved under 8 %, of all not involved
    std::optional<stats::Interval> sensitivityInterval; // Wilson's, 95 %
    std::optional<stats::Interval> specificityInterval;
};

// The decision curve's thresholds, in whole percent: 1 to 30.
inline constexpr int DecisionCurvePoints = 30;

// One threshold t of the decision curve, "stage further" meaning an estimate of t or more.
struct CohortDecisionPoint
{
    int percent = 0;
    double threshold = 0; // percent / 100
    std::optional<double> netBenefit; // TP/n - FP/n x t/(1-t); nulls when n is 0
    std::optional<double> netBenefitAll; // staging everyone: prevalence - (1-prevalence) x t/(1-t)
    std::optional<double> stagingAvoidedPer100; // 100 x (netBenefit - netBenefitAll) x (1-t)/t
};

// The flexible calibration curve's estimates: 1 to 99 %.
inline constexpr int CalibrationCurvePoints = 99;

struct CohortCurvePoint
{
    double predicted = 0;
    double observed = 0; // the fitted probability
    double low = 0; // its pointwise 95 % interval (Wald on the linear predictor)
    double high = 0;
};

// The outcome on a restricted cubic spline of the logit of the estimate, knots at its 5th, 35th, 65th and 95th
// percentiles (the distinct ones if three; with fewer, the linear calibration fit is the curve).
struct CohortFlexibleCalibration
{
    // Fitted, or why not: the linear fit's own problem, or the spline's fit without a finite maximum.
    stats::LogisticFit::Status status = stats::LogisticFit::Status::OneOutcome;
    bool splineUnfitted = false; // the linear fit has a maximum, the spline's none
    std::vector<double> knots; // on the logit scale; empty for the linear fit
    std::array<CohortCurvePoint, CalibrationCurvePoints> curve{};
    // The lowest and highest estimate of the reports: beyond them the curve is an extrapolation.
    double lowestPredicted = 0;
    double highestPredicted = 1;
    // Of the absolute differences between the curve and the estimate over the reports: mean (ICI), median, 90th
    // percentile and largest.
    double ici = 0;
    double e50 = 0;
    double e90 = 0;
    double emax = 0;

    bool fitted() const { return status == stats::LogisticFit::Status::Fitted; }
};

// The least numbers of patients for a precise external validation (Riley et al., 2021) at the cohort's own
// prevalence, C and estimates: O/E with SE(ln O/E) 0.051, the slope with SE 0.051, C with SE 0.0255.
struct CohortSampleSize
{
    std::optional<qint64> observedExpected;
    std::optional<qint64> calibrationSlope;
    std::optional<qint64> cStatistic;
};

struct CohortMetrics
{
    qint64 n = 0;
    qint64 events = 0;
    std::optional<double> prevalence; // nulls when n is 0
    std::optional<double> meanPredicted;
    std::optional<double> brier; // mean of (estimate - outcome)^2
    std::optional<double> observedExpected; // events / sum of the estimates; nulls without events
    std::optional<stats::Interval> observedExpectedInterval; // exp(ln O/E +- 1.96 sqrt(1/events - 1/n))
    stats::AreaUnderCurve cStatistic;
    // The outcome on the logit of the estimate: the recalibration intercept and the slope (0 and 1 for a perfect
    // estimate). The intercept is the log-odds at an estimate of 50 % given the slope, to be read with it.
    stats::LogisticFit calibration;
    // The intercept with the slope held at 1: calibration in the large (0 when the estimates are right on average).
    stats::LogisticFit calibrationInTheLarge;
    // The reports whose estimate is clamped to exactly 1 % and 99 %.
    qint64 clampedLow = 0;
    qint64 clampedHigh = 0;
    std::array<CohortDecisionPoint, DecisionCurvePoints> decisionCurve{};
    CohortFlexibleCalibration flexibleCalibration;
    CohortSampleSize sampleSize;
    std::array<CohortBin, CohortBinCount> bins{};
    CohortThresholdFigures threshold;
    // Reports by whole percent of the estimate, 0 to 99 (99 holds 99 and over): the histogram of the plot.
    std::array<qint64, 100> histogram{};
};

CohortMetrics cohortMetrics(std::span<const double> estimates, std::span<const std::uint8_t> involved);

// The estimates an analysis compares, in the order of their keys.
enum class CohortEstimate { Final, AfterImaging, PreTest };
const char *cohortEstimateKey(CohortEstimate estimate); // "final", "afterImaging", "preTest"
const char *cohortEstimateTextKey(CohortEstimate estimate); // its name among the interface texts

// DeLong's paired comparison of the C of two estimates on the same reports.
struct CohortComparison
{
    CohortEstimate a = CohortEstimate::Final;
    CohortEstimate b = CohortEstimate::PreTest;
    stats::AreaComparison result;
};

// The whole analysis: what `orbika-cli cohort` prints and the cohort window shows.
struct CohortAnalysis
{
    qint64 reports = 0;
    qint64 excluded = 0;
    qint64 excludedPositiveNeedle = 0;
    qint64 excludedPositiveMediastinoscopy = 0;
    qint64 invalidCodes = 0;
    QList<CohortAccount> accounts;
    QList<CohortDuplicateId> duplicateIds;
    CohortMetrics final;
    CohortMetrics preTest;
    CohortCentres centres; // of the final estimate
    CohortFilter filter;
    CohortFilterCounts filtered;
    CohortMetrics afterImaging;
    // Final against pre-test, final against after-imaging, after-imaging against pre-test.
    std::array<CohortComparison, 3> comparisons{};

    const CohortMetrics &metrics(CohortEstimate estimate) const;
};

inline constexpr std::array<CohortEstimate, 3> CohortEstimates{CohortEstimate::Final, CohortEstimate::AfterImaging,
                                                               CohortEstimate::PreTest};

CohortAnalysis analyseCohort(const Cohort &cohort);

} // namespace orbika
