#include "Cohort.h"

#include "calc/Estimate.h"
#include "calc/ResultDisplay.h"
#include "calc/StagingInputs.h"
#include "reports/OrderedPipeline.h"
#include "reports/ReportText.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace orbika {

namespace {

// The step of the estimate after which the tests come: its value is the pre-test estimate.
constexpr int CustomRulesStep = 5;
// The step after which the needle tests come: its value is the estimate after imaging.
constexpr int PetCtStep = 7;

// How much database text one piece of work takes, as for the export.
constexpr qsizetype WorkChunkSize = qsizetype(1) << 20;

// What a worker makes of one report.
struct ScoredReport
{
    double finalEstimate = 0;
    double preTestEstimate = 0;
    double afterImagingEstimate = 0;
    bool positiveNeedle = false; // TBNA or EBUS positive
    bool positiveMediastinoscopy = false;
    NodalOutcome outcome = NodalOutcome::Unknown;
    bool holdsTag = false;
    bool defaultedCode = false; // a code missing or invalid, read with its default
    CohortFilterCheck::Verdict verdict = CohortFilterCheck::Verdict::Pass;
    qsizetype accountSize = 0;
    qsizetype idSize = 0;
};

// What a worker hands back for a chunk of reports: each one scored, and their accounts and IDs one after the other
// in a single buffer, so that a chunk of thousands of reports costs two allocations rather than thousands.
struct ScoredChunk
{
    std::vector<ScoredReport> reports;
    QByteArray names; // each report's account, then its ID

    // Keeps the memory for the next chunk.
    void clear()
    {
        reports.clear();
        names.resize(0);
    }
};

// The estimate as the result square shows it (clamped to 1..99 %), as a fraction.
double shownFraction(double estimate, const StagingInputs &inputs)
{
    return describeEstimate(estimate, inputs).value / 100;
}

void score(ReportTagReader &reader, const TestAccuracies &accuracies, const CohortFilterCheck &filter,
           QByteArrayView report, ScoredChunk &out)
{
    reader.read(report);
    if (const auto verdict = filter.check(reader.value(ReportTag::User), reader.value(ReportTag::Oggi));
        verdict != CohortFilterCheck::Verdict::Pass) {
        ScoredReport &left = out.reports.emplace_back();
        left.verdict = verdict;
        left.holdsTag = reader.holdsTag();
        return;
    }
    StagingInputs inputs;
    reader.applyTo(inputs);
    EstimateTrace trace;
    const double estimate = runEstimate(inputs, accuracies, &trace);
    const QByteArrayView account = reader.value(ReportTag::User);
    const QByteArrayView id = reader.value(ReportTag::Id);
    ScoredReport &scored = out.reports.emplace_back();
    scored.finalEstimate = shownFraction(estimate, inputs);
    scored.preTestEstimate = shownFraction(trace.steps[CustomRulesStep].after, inputs);
    scored.afterImagingEstimate = shownFraction(trace.steps[PetCtStep].after, inputs);
    scored.positiveNeedle = inputs.tbnaResult == code::Positive || inputs.ebusResult == code::Positive;
    scored.positiveMediastinoscopy = inputs.mediastinoscopyResult == code::Positive;
    scored.outcome = nodalOutcome(reader.value(ReportTag::C12));
    scored.holdsTag = reader.holdsTag();
    scored.defaultedCode = !reader.holdsEveryCode();
    scored.accountSize = account.size();
    scored.idSize = id.size();
    out.names.append(account);
    out.names.append(id);
}

std::string_view viewOf(QByteArrayView bytes)
{
    return std::string_view(bytes.data(), std::size_t(bytes.size()));
}

struct TextHash
{
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
};

// Counts the reports of each account and of each ID, in the order they come. The IDs go into one text, each with its
// hash, and are sorted once at the end: a database of a million reports allocates nothing per report.
class Tally
{
public:
    // The account's index, in the order the accounts came.
    int add(QByteArrayView account, QByteArrayView id, bool withOutcome)
    {
        if (m_lastAccount < 0 || m_accounts[std::size_t(m_lastAccount)].name != viewOf(account)) {
            auto found = m_accountIndex.find(viewOf(account));
            if (found == m_accountIndex.end()) {
                found = m_accountIndex.emplace(std::string(viewOf(account)), int(m_accounts.size())).first;
                m_accounts.push_back({std::string(viewOf(account)), 0, 0});
            }
            m_lastAccount = found->second;
        }
        Account &counts = m_accounts[std::size_t(m_lastAccount)];
        ++counts.reports;
        counts.withOutcome += withOutcome;
        if (!id.isEmpty()) {
            m_ids.push_back({std::hash<std::string_view>()(viewOf(id)), m_idText.size(), std::int32_t(id.size()),
                             m_lastAccount, m_position});
            m_idText.append(id);
        }
        ++m_position;
        return m_lastAccount;
    }

    // For each account in the order they came, its index among the sorted accounts.
    std::vector<std::int32_t> sortedIndex() const
    {
        std::vector<std::int32_t> order(m_accounts.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = std::int32_t(i);
        std::sort(order.begin(), order.end(), [this](std::int32_t a, std::int32_t b) {
            const std::string &first = m_accounts[std::size_t(a)].name;
            const std::string &second = m_accounts[std::size_t(b)].name;
            return QString::fromLatin1(first.data(), qsizetype(first.size()))
                < QString::fromLatin1(second.data(), qsizetype(second.size()));
        });
        std::vector<std::int32_t> index(order.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            index[std::size_t(order[i])] = std::int32_t(i);
        return index;
    }

    QList<CohortAccount> accounts() const
    {
        QList<CohortAccount> accounts;
        accounts.reserve(qsizetype(m_accounts.size()));
        for (const Account &account : m_accounts) {
            accounts.append({QString::fromLatin1(account.name.data(), qsizetype(account.name.size())), account.reports,
                             account.withOutcome});
        }
        std::sort(accounts.begin(), accounts.end(),
                  [](const CohortAccount &a, const CohortAccount &b) { return a.account < b.account; });
        return accounts;
    }

    QList<CohortDuplicateId> duplicateIds()
    {
        // Equal IDs side by side, each run in the order of the reports.
        std::sort(m_ids.begin(), m_ids.end(), [](const Id &a, const Id &b) {
            return a.hash != b.hash ? a.hash < b.hash : a.position < b.position;
        });
        QList<CohortDuplicateId> duplicates;
        std::vector<bool> taken;
        for (std::size_t run = 0; run < m_ids.size();) {
            std::size_t end = run + 1;
            while (end < m_ids.size() && m_ids[end].hash == m_ids[run].hash)
                ++end;
            // Within a run of one hash, IDs that are the same text (two different ones sharing a hash stay apart).
            taken.assign(end - run, false);
            for (std::size_t i = run; i < end; ++i) {
                if (taken[i - run] || end - run < 2)
                    continue;
                CohortDuplicateId duplicate;
                std::vector<int> accounts;
                for (std::size_t j = i; j < end; ++j) {
                    if (taken[j - run] || text(m_ids[j]) != text(m_ids[i]))
                        continue;
                    taken[j - run] = true;
                    ++duplicate.count;
                    if (std::find(accounts.begin(), accounts.end(), m_ids[j].account) == accounts.end())
                        accounts.push_back(m_ids[j].account);
                }
                if (duplicate.count < 2)
                    continue;
                duplicate.id = QString::fromLatin1(text(m_ids[i]));
                duplicate.firstReport = m_ids[i].position;
                for (const int account : accounts) {
                    const std::string &name = m_accounts[std::size_t(account)].name;
                    duplicate.accounts.append(QString::fromLatin1(name.data(), qsizetype(name.size())));
                }
                duplicate.accounts.sort();
                duplicates.append(duplicate);
            }
            run = end;
        }
        std::sort(duplicates.begin(), duplicates.end(),
                  [](const CohortDuplicateId &a, const CohortDuplicateId &b) { return a.id < b.id; });
        return duplicates;
    }

private:
    struct Account
    {
        std::string name;
        qint64 reports;
        qint64 withOutcome;
    };
    struct Id
    {
        std::size_t hash;
        qsizetype offset; // in m_idText
        std::int32_t size;
        std::int32_t account;
        qint64 position; // of the report in the database
    };
    QByteArrayView text(const Id &id) const { return QByteArrayView(m_idText).sliced(id.offset, id.size); }

    std::vector<Account> m_accounts;
    std::unordered_map<std::string, int, TextHash, std::equal_to<>> m_accountIndex;
    int m_lastAccount = -1;
    QByteArray m_idText;
    std::vector<Id> m_ids;
    qint64 m_position = 0;
};

std::optional<double> ratio(qint64 part, qint64 whole)
{
    return whole > 0 ? std::optional<double>(double(part) / double(whole)) : std::nullopt;
}

// The estimates the display clamps to, as fractions.
constexpr double ClampedLow = 0.01;
constexpr double ClampedHigh = 0.99;

double logit(double p)
{
    return std::log(p / (1 - p));
}

double expit(double eta)
{
    return eta >= 0 ? 1 / (1 + std::exp(-eta)) : std::exp(eta) / (1 + std::exp(eta));
}

// Over the groups of equal estimates, lowest first.
void fillDecisionCurve(CohortMetrics &m, std::span<const stats::ScoreGroup> groups)
{
    const double n = double(m.n);
    for (int i = 0; i < DecisionCurvePoints; ++i) {
        CohortDecisionPoint &point = m.decisionCurve[std::size_t(i)];
        point.percent = i + 1;
        point.threshold = double(point.percent) / 100;
        if (m.n == 0)
            continue;
        // Staged further at the threshold or above it, as the 8 % rule sends on an estimate of 8 % or more.
        qint64 truePositive = 0, falsePositive = 0;
        for (const stats::ScoreGroup &group : groups) {
            if (group.score >= point.threshold) {
                truePositive += group.cases;
                falsePositive += group.controls;
            }
        }
        const double t = point.threshold;
        const double weight = t / (1 - t);
        const double prevalence = double(m.events) / n;
        point.netBenefit = double(truePositive) / n - double(falsePositive) / n * weight;
        point.netBenefitAll = prevalence - (1 - prevalence) * weight;
        point.stagingAvoidedPer100 = 100 * (*point.netBenefit - *point.netBenefitAll) / weight;
    }
}

// The absolute differences between the curve and the estimates, as groups of one score each, sorted.
void summariseDifferences(CohortFlexibleCalibration &flexible, std::span<const stats::ScoreGroup> groups,
                          const std::function<double(double)> &fitted)
{
    std::vector<stats::ScoreGroup> differences;
    differences.reserve(groups.size());
    double total = 0;
    qint64 n = 0;
    for (const stats::ScoreGroup &group : groups) {
        const qint64 count = group.cases + group.controls;
        const double difference = std::abs(fitted(group.score) - group.score);
        differences.push_back({difference, count, 0});
        total += double(count) * difference;
        n += count;
    }
    std::sort(differences.begin(), differences.end(),
              [](const stats::ScoreGroup &a, const stats::ScoreGroup &b) { return a.score < b.score; });
    flexible.ici = total / double(n);
    flexible.e50 = stats::groupQuantile(differences, 0.5);
    flexible.e90 = stats::groupQuantile(differences, 0.9);
    flexible.emax = differences.back().score;
}

// The estimates are 1 % to 99 %: a calibration curve that fits a probability within this of 0 or 1 somewhere has no
// finite maximum.
constexpr double FittedFloor = 1e-8;

// `groups` by estimate, `logits` the same by the logit of the estimate.
CohortFlexibleCalibration flexibleCalibration(std::span<const stats::ScoreGroup> groups,
                                              std::span<const stats::ScoreGroup> logits,
                                              const stats::LogisticFit &linear)
{
    CohortFlexibleCalibration flexible;
    flexible.status = linear.status;
    if (!linear.fitted())
        return flexible;
    flexible.lowestPredicted = groups.front().score;
    flexible.highestPredicted = groups.back().score;
    std::vector<double> knots;
    for (const double probability : {0.05, 0.35, 0.65, 0.95}) {
        const double knot = stats::groupQuantile(logits, probability);
        if (knots.empty() || knot != knots.back())
            knots.push_back(knot);
    }
    if (knots.size() < 3)
        knots.clear();
    const auto rowOf = [&](double x) {
        return knots.empty() ? std::vector<double>{x} : stats::restrictedCubicSpline(x, knots);
    };
    const int columns = knots.empty() ? 1 : int(knots.size()) - 1;
    std::vector<double> design;
    design.reserve(logits.size() * std::size_t(columns));
    for (const stats::ScoreGroup &group : logits) {
        const std::vector<double> row = rowOf(group.score);
        design.insert(design.end(), row.begin(), row.end());
    }
    const stats::LogisticModel model = stats::fitLogisticModel(logits, design, columns);
    flexible.status = model.status;
    // A fit whose probabilities reach 0 or 1 has only stopped on the way to an infinite coefficient.
    bool runsOff = false;
    for (std::size_t g = 0; g < logits.size() && model.fitted(); ++g) {
        const double fitted = expit(
            model.predictor(std::span<const double>(design).subspan(g * std::size_t(columns), std::size_t(columns))));
        runsOff = runsOff || fitted < FittedFloor || fitted > 1 - FittedFloor;
    }
    if (runsOff)
        flexible.status = stats::LogisticFit::Status::Separated;
    if (!model.fitted() || runsOff) {
        // Newton's method on a logistic likelihood stops short only where the estimates run off to 0 or 1: part of
        // the range where every report is involved, or none.
        flexible.splineUnfitted = true;
        return flexible;
    }
    flexible.knots = knots;
    for (int i = 0; i < CalibrationCurvePoints; ++i) {
        CohortCurvePoint &point = flexible.curve[std::size_t(i)];
        point.predicted = double(i + 1) / 100;
        const std::vector<double> row = rowOf(logit(point.predicted));
        const double eta = model.predictor(row);
        const double error = model.predictorError(row);
        point.observed = expit(eta);
        point.low = expit(eta - stats::Normal975 * error);
        point.high = expit(eta + stats::Normal975 * error);
    }
    summariseDifferences(flexible, groups, [&](double p) { return expit(model.predictor(rowOf(logit(p)))); });
    return flexible;
}

// The standard errors the sample sizes are for.
constexpr double ObservedExpectedError = 0.051;
constexpr double SlopeError = 0.051;
constexpr double CStatisticError = 0.0255;

qint64 roundedUp(double patients)
{
    return qint64(std::ceil(patients));
}

CohortSampleSize sampleSize(const CohortMetrics &m, std::span<const stats::ScoreGroup> logits)
{
    CohortSampleSize size;
    if (m.n == 0 || m.events == 0 || m.events == m.n)
        return size;
    const double phi = double(m.events) / double(m.n);
    size.observedExpected = roundedUp((1 - phi) / (phi * ObservedExpectedError * ObservedExpectedError));

    // The information of one patient's intercept and slope at the estimates, on average over the cohort.
    double i00 = 0, i01 = 0, i11 = 0;
    for (const stats::ScoreGroup &group : logits) {
        const double count = double(group.cases + group.controls);
        const double p = expit(group.score);
        const double w = count * p * (1 - p);
        i00 += w;
        i01 += w * group.score;
        i11 += w * group.score * group.score;
    }
    i00 /= double(m.n);
    i01 /= double(m.n);
    i11 /= double(m.n);
    // One estimate for all leaves the slope without information, but for rounding.
    const double det = i00 * i11 - i01 * i01;
    if (det > 1e-12 * i00 * i11)
        size.calibrationSlope = roundedUp(i00 / det / (SlopeError * SlopeError));

    if (m.cStatistic.area && *m.cStatistic.area > 0 && *m.cStatistic.area < 1) {
        const double c = *m.cStatistic.area;
        const auto error = [&](double n) {
            const double half = n / 2 - 1;
            return std::sqrt(c * (1 - c) * (1 + half * (1 - c) / (2 - c) + half * c / (1 + c))
                             / (n * n * phi * (1 - phi)));
        };
        // The error falls as n grows: the least n by doubling, then halving the gap.
        qint64 high = 2;
        while (error(double(high)) > CStatisticError)
            high *= 2;
        qint64 low = high / 2;
        while (high - low > 1) {
            const qint64 middle = low + (high - low) / 2;
            (error(double(middle)) > CStatisticError ? low : high) = middle;
        }
        size.cStatistic = error(double(low)) <= CStatisticError ? low : high;
    }
    return size;
}

} // namespace

NodalOutcome nodalOutcome(QByteArrayView pathologicN)
{
    QByteArray value = pathologicN.trimmed().toByteArray().toLower();
    if (value == "0" || value == "1")
        return NodalOutcome::NotInvolved;
    if (value == "2" || value == "2a" || value == "2b" || value == "3")
        return NodalOutcome::Involved;
    return NodalOutcome::Unknown;
}

struct CohortReader::Private
{
    using Pipeline = OrderedPipeline<ReportEntries, ScoredChunk>;

    Private(const TestAccuracies &accuracies, const CohortFilter &filter)
        : pipeline(
            [accuracies, check = CohortFilterCheck(filter)]() -> Pipeline::Work {
                return
                    [accuracies, check, reader = ReportTagReader()](ReportEntries &reports, ScoredChunk &out) mutable {
                        out.reports.reserve(std::size_t(reports.size()));
                        out.names.reserve(reports.size() * 24);
                        for (const QByteArrayView report : reports)
                            score(reader, accuracies, check, report, out);
                    };
            },
            [this](ScoredChunk &&scored) {
                take(scored);
                return true;
            })
    {
        cohort.filter = filter;
    }

    void take(const ScoredChunk &scored)
    {
        QByteArrayView names(scored.names);
        for (const ScoredReport &report : scored.reports) {
            if (report.verdict != CohortFilterCheck::Verdict::Pass) {
                countLeftOut(cohort.filtered, report.verdict);
                cohort.reportsWithTags += report.holdsTag;
                continue;
            }
            const QByteArrayView account = names.first(report.accountSize);
            const QByteArrayView id = names.sliced(report.accountSize, report.idSize);
            names = names.sliced(report.accountSize + report.idSize);
            const bool withOutcome = report.outcome != NodalOutcome::Unknown;
            ++cohort.reports;
            cohort.reportsWithTags += report.holdsTag;
            cohort.invalidCodes += report.defaultedCode;
            const int accountIndex = tally.add(account, id, withOutcome);
            if (!withOutcome) {
                ++cohort.excluded;
                if (report.positiveNeedle)
                    ++cohort.excludedPositiveNeedle;
                else if (report.positiveMediastinoscopy)
                    ++cohort.excludedPositiveMediastinoscopy;
                continue;
            }
            cohort.outcomeAccounts.push_back(accountIndex);
            cohort.finalEstimates.push_back(report.finalEstimate);
            cohort.preTestEstimates.push_back(report.preTestEstimate);
            cohort.afterImagingEstimates.push_back(report.afterImagingEstimate);
            cohort.involved.push_back(report.outcome == NodalOutcome::Involved);
        }
    }

    bool submit()
    {
        ReportEntries next = pipeline.spare();
        next.rewind();
        next.reserve(0, WorkChunkSize + 4096);
        return pipeline.submit(std::exchange(chunk, std::move(next)));
    }

    Pipeline pipeline;
    ReportEntries chunk;
    Cohort cohort;
    Tally tally;
};

CohortReader::CohortReader(const TestAccuracies &accuracies, const CohortFilter &filter)
    : d(std::make_unique<Private>(accuracies, filter))
{
}

CohortReader::~CohortReader() = default;

void CohortReader::add(QByteArrayView report)
{
    d->chunk.append(report);
    if (d->chunk.text().size() >= WorkChunkSize)
        d->submit();
}

Cohort CohortReader::finish()
{
    if (!d->chunk.isEmpty())
        d->submit();
    d->pipeline.finish();
    Cohort cohort = std::move(d->cohort);
    cohort.accounts = d->tally.accounts();
    const std::vector<std::int32_t> sorted = d->tally.sortedIndex();
    for (std::int32_t &account : cohort.outcomeAccounts)
        account = sorted[std::size_t(account)];
    cohort.duplicateIds = d->tally.duplicateIds();
    return cohort;
}

Cohort readCohort(const ReportEntries &reports, const TestAccuracies &accuracies, const CohortFilter &filter)
{
    CohortReader reader(accuracies, filter);
    for (const QByteArrayView report : reports)
        reader.add(report);
    return reader.finish();
}

QList<CohortDuplicateId> findDuplicateIds(const ReportEntries &reports)
{
    Tally tally;
    ReportTagReader reader;
    for (const QByteArrayView report : reports) {
        reader.read(report);
        tally.add(reader.value(ReportTag::User), reader.value(ReportTag::Id), false);
    }
    return tally.duplicateIds();
}

CohortMetrics cohortMetrics(std::span<const double> estimates, std::span<const std::uint8_t> involved)
{
    CohortMetrics m;
    const std::size_t n = std::min(estimates.size(), involved.size());
    estimates = estimates.first(n);
    involved = involved.first(n);
    m.n = qint64(n);
    for (int i = 0; i < CohortBinCount; ++i) {
        m.bins[std::size_t(i)].from = CohortBinEdges[std::size_t(i)];
        m.bins[std::size_t(i)].to = CohortBinEdges[std::size_t(i) + 1];
    }
    std::array<double, CohortBinCount> binSums{};
    double sum = 0;
    double squares = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double p = estimates[i];
        const int y = involved[i] ? 1 : 0;
        m.events += y;
        sum += p;
        squares += (p - y) * (p - y);
        const double percent = p * 100;
        const auto edge = std::upper_bound(CohortBinEdges.begin() + 1, CohortBinEdges.end() - 1, percent);
        const std::size_t bin = std::size_t(edge - CohortBinEdges.begin() - 1);
        CohortBin &b = m.bins[bin];
        ++b.n;
        b.events += y;
        binSums[bin] += p;
        m.histogram[std::size_t(std::clamp(int(std::floor(percent)), 0, 99))] += 1;
        if (p < CohortThreshold) {
            ++m.threshold.below;
            m.threshold.belowEvents += y;
        }
        m.clampedLow += p == ClampedLow;
        m.clampedHigh += p == ClampedHigh;
    }
    if (n == 0) {
        fillDecisionCurve(m, {});
        return m;
    }
    m.prevalence = double(m.events) / double(n);
    m.meanPredicted = sum / double(n);
    m.brier = squares / double(n);
    for (std::size_t i = 0; i < m.bins.size(); ++i) {
        CohortBin &b = m.bins[i];
        if (b.n == 0)
            continue;
        b.meanPredicted = binSums[i] / double(b.n);
        b.observed = double(b.events) / double(b.n);
        b.observedInterval = stats::wilsonInterval(b.events, b.n);
    }
    CohortThresholdFigures &t = m.threshold;
    if (t.below > 0) {
        t.unforeseenRate = double(t.belowEvents) / double(t.below);
        t.unforeseenInterval = stats::wilsonInterval(t.belowEvents, t.below);
    }
    const qint64 nonEvents = m.n - m.events;
    t.sensitivity = ratio(m.events - t.belowEvents, m.events);
    t.specificity = ratio(t.below - t.belowEvents, nonEvents);
    if (m.events > 0)
        t.sensitivityInterval = stats::wilsonInterval(m.events - t.belowEvents, m.events);
    if (nonEvents > 0)
        t.specificityInterval = stats::wilsonInterval(t.below - t.belowEvents, nonEvents);
    if (m.events > 0) {
        m.observedExpected = double(m.events) / sum;
        const double spread = std::sqrt(1 / double(m.events) - 1 / double(n));
        m.observedExpectedInterval =
            stats::Interval{std::exp(std::log(*m.observedExpected) - stats::Normal975 * spread),
                            std::exp(std::log(*m.observedExpected) + stats::Normal975 * spread)};
    }

    std::vector<stats::ScoreGroup> groups = stats::groupByScore(estimates, involved);
    m.cStatistic = stats::areaUnderCurve(groups);
    fillDecisionCurve(m, groups);
    // The calibration fits take the logit of the estimate: the same groups, a covariate that keeps their order.
    std::vector<stats::ScoreGroup> logits = groups;
    for (stats::ScoreGroup &group : logits)
        group.score = logit(group.score);
    m.calibration = stats::fitLogistic(logits);
    m.calibrationInTheLarge = stats::fitLogisticOffset(logits);
    m.flexibleCalibration = flexibleCalibration(groups, logits, m.calibration);
    m.sampleSize = sampleSize(m, logits);
    return m;
}

const char *cohortEstimateKey(CohortEstimate estimate)
{
    switch (estimate) {
    case CohortEstimate::Final: return "final";
    case CohortEstimate::AfterImaging: return "afterImaging";
    case CohortEstimate::PreTest: return "preTest";
    }
    return "";
}

const char *cohortEstimateTextKey(CohortEstimate estimate)
{
    switch (estimate) {
    case CohortEstimate::Final: return QT_TRID_NOOP("txt_cohort_final");
    case CohortEstimate::AfterImaging: return QT_TRID_NOOP("txt_cohort_after_imaging");
    case CohortEstimate::PreTest: return QT_TRID_NOOP("txt_cohort_pre_test");
    }
    return "";
}

const CohortMetrics &CohortAnalysis::metrics(CohortEstimate estimate) const
{
    switch (estimate) {
    case CohortEstimate::Final: return final;
    case CohortEstimate::AfterImaging: return afterImaging;
    case CohortEstimate::PreTest: return preTest;
    }
    return final;
}

CohortAnalysis analyseCohort(const Cohort &cohort)
{
    CohortAnalysis analysis;
    analysis.reports = cohort.reports;
    analysis.excluded = cohort.excluded;
    analysis.excludedPositiveNeedle = cohort.excludedPositiveNeedle;
    analysis.excludedPositiveMediastinoscopy = cohort.excludedPositiveMediastinoscopy;
    analysis.invalidCodes = cohort.invalidCodes;
    analysis.accounts = cohort.accounts;
    analysis.duplicateIds = cohort.duplicateIds;
    analysis.final = cohortMetrics(cohort.finalEstimates, cohort.involved);
    analysis.preTest = cohortMetrics(cohort.preTestEstimates, cohort.involved);
    analysis.afterImaging = cohortMetrics(cohort.afterImagingEstimates, cohort.involved);
    const auto estimates = [&](CohortEstimate e) -> const std::vector<double> & {
        return e == CohortEstimate::Final       ? cohort.finalEstimates
            : e == CohortEstimate::AfterImaging ? cohort.afterImagingEstimates
                                                : cohort.preTestEstimates;
    };
    const std::pair<CohortEstimate, CohortEstimate> pairs[] = {{CohortEstimate::Final, CohortEstimate::PreTest},
                                                               {CohortEstimate::Final, CohortEstimate::AfterImaging},
                                                               {CohortEstimate::AfterImaging, CohortEstimate::PreTest}};
    for (std::size_t i = 0; i < analysis.comparisons.size(); ++i) {
        const auto [a, b] = pairs[i];
        analysis.comparisons[i] = {a, b, stats::compareAreas(estimates(a), estimates(b), cohort.involved)};
    }
    QStringList accountNames;
    for (const CohortAccount &account : cohort.accounts)
        accountNames << account.account;
    analysis.centres = cohortCentres(cohort.finalEstimates, cohort.involved, cohort.outcomeAccounts, accountNames);
    analysis.filter = cohort.filter;
    analysis.filtered = cohort.filtered;
    return analysis;
}

} // namespace orbika
