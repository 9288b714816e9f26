#include "Cohort.h"

#include "calc/Estimate.h"
#include "calc/ResultDisplay.h"
#include "calc/StagingInputs.h"
#include "reports/OrderedPipeline.h"
#include "reports/ReportText.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace orbika {

namespace {

// The step of the estimate after which the tests come: its value is the pre-test estimate.
constexpr int CustomRulesStep = 5;

// How much database text one piece of work takes, as for the export.
constexpr qsizetype WorkChunkSize = qsizetype(1) << 20;

// What a worker makes of one report.
struct ScoredReport
{
    double finalEstimate = 0;
    double preTestEstimate = 0;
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
                continue;
            }
            cohort.outcomeAccounts.push_back(accountIndex);
            cohort.finalEstimates.push_back(report.finalEstimate);
            cohort.preTestEstimates.push_back(report.preTestEstimate);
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
    }
    if (n == 0)
        return m;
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

    std::vector<stats::ScoreGroup> groups = stats::groupByScore(estimates, involved);
    m.cStatistic = stats::areaUnderCurve(groups);
    // The calibration fits take the logit of the estimate: the same groups, a covariate that keeps their order.
    for (stats::ScoreGroup &group : groups)
        group.score = std::log(group.score / (1 - group.score));
    m.calibration = stats::fitLogistic(groups);
    m.calibrationInTheLarge = stats::fitLogisticOffset(groups);
    return m;
}

CohortAnalysis analyseCohort(const Cohort &cohort)
{
    CohortAnalysis analysis;
    analysis.reports = cohort.reports;
    analysis.excluded = cohort.excluded;
    analysis.invalidCodes = cohort.invalidCodes;
    analysis.accounts = cohort.accounts;
    analysis.duplicateIds = cohort.duplicateIds;
    analysis.final = cohortMetrics(cohort.finalEstimates, cohort.involved);
    analysis.preTest = cohortMetrics(cohort.preTestEstimates, cohort.involved);
    QStringList accountNames;
    for (const CohortAccount &account : cohort.accounts)
        accountNames << account.account;
    analysis.centres = cohortCentres(cohort.finalEstimates, cohort.involved, cohort.outcomeAccounts, accountNames);
    analysis.filter = cohort.filter;
    analysis.filtered = cohort.filtered;
    return analysis;
}

} // namespace orbika
