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
// after the custom rules, before the first test, clamped the same way; both as fractions, not truncated. The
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
    qint64 reportsWithTags = 0; // reports that hold a tag at all, left out or not: a file of other lines holds none
    // Reports with a code (c01_ to c10_, c14_) missing or invalid, which they were read with the default for.
    qint64 invalidCodes = 0;
    // The reports with an outcome, in the database's order.
    std::vector<double> finalEstimates;
    std::vector<double> preTestEstimates;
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
};

struct CohortMetrics
{
    qint64 n = 0;
    qint64 events = 0;
    std::optional<double> prevalence; // nulls when n is 0
    std::optional<double> meanPredicted;
    std::optional<double> brier; // mean of (estimate - outcome)^2
    stats::AreaUnderCurve cStatistic;
    // The outcome on the logit of the estimate: intercept and slope (1 and 0 for a perfect estimate).
    stats::LogisticFit calibration;
    // The intercept with the slope held at 1: calibration in the large (0 when the estimates are right on average).
    stats::LogisticFit calibrationInTheLarge;
    std::array<CohortBin, CohortBinCount> bins{};
    CohortThresholdFigures threshold;
    // Reports by whole percent of the estimate, 0 to 99 (99 holds 99 and over): the histogram of the plot.
    std::array<qint64, 100> histogram{};
};

CohortMetrics cohortMetrics(std::span<const double> estimates, std::span<const std::uint8_t> involved);

// The whole analysis: what `orbika-cli cohort` prints and the cohort window shows.
struct CohortAnalysis
{
    qint64 reports = 0;
    qint64 excluded = 0;
    qint64 invalidCodes = 0;
    QList<CohortAccount> accounts;
    QList<CohortDuplicateId> duplicateIds;
    CohortMetrics final;
    CohortMetrics preTest;
    CohortCentres centres; // of the final estimate
    CohortFilter filter;
    CohortFilterCounts filtered;
};

CohortAnalysis analyseCohort(const Cohort &cohort);

} // namespace orbika
