#include "CohortAccuracy.h"

#include "calc/Estimate.h"
#include "calc/ResultDisplay.h"
#include "reports/ReportText.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <map>

namespace orbika {

namespace stats {

namespace {

// The continued fraction of the incomplete beta function, by the modified Lentz method.
double betaContinuedFraction(double x, double a, double b)
{
    constexpr int MaxIterations = 1000000;
    constexpr double Epsilon = 1e-16;
    constexpr double Tiny = 1e-300;
    const double sum = a + b;
    const double up = a + 1;
    const double down = a - 1;
    double c = 1;
    double d = 1 - sum * x / up;
    if (std::abs(d) < Tiny)
        d = Tiny;
    d = 1 / d;
    double h = d;
    for (int m = 1; m <= MaxIterations; ++m) {
        const double twice = 2.0 * m;
        double term = m * (b - m) * x / ((down + twice) * (a + twice));
        d = 1 + term * d;
        if (std::abs(d) < Tiny)
            d = Tiny;
        c = 1 + term / c;
        if (std::abs(c) < Tiny)
            c = Tiny;
        d = 1 / d;
        h *= d * c;
        term = -(a + m) * (sum + m) * x / ((a + twice) * (up + twice));
        d = 1 + term * d;
        if (std::abs(d) < Tiny)
            d = Tiny;
        c = 1 + term / c;
        if (std::abs(c) < Tiny)
            c = Tiny;
        d = 1 / d;
        const double step = d * c;
        h *= step;
        if (std::abs(step - 1) < Epsilon)
            break;
    }
    return h;
}

// The x at which I_x(a, b) is p: the function rises from 0 to 1, so halving the bracket converges whatever the shape.
double betaQuantile(double p, double a, double b)
{
    double low = 0;
    double high = 1;
    for (int i = 0; i < 200 && high - low > 0; ++i) {
        const double middle = low + (high - low) / 2;
        if (middle <= low || middle >= high)
            break;
        (incompleteBeta(middle, a, b) < p ? low : high) = middle;
    }
    return low + (high - low) / 2;
}

} // namespace

double incompleteBeta(double x, double a, double b)
{
    if (x <= 0)
        return 0;
    if (x >= 1)
        return 1;
    const double front =
        std::exp(std::lgamma(a + b) - std::lgamma(a) - std::lgamma(b) + a * std::log(x) + b * std::log1p(-x));
    if (x < (a + 1) / (a + b + 2))
        return front * betaContinuedFraction(x, a, b) / a;
    return 1 - front * betaContinuedFraction(1 - x, b, a) / b;
}

Interval clopperPearsonInterval(std::int64_t events, std::int64_t n)
{
    const double x = double(events);
    const double count = double(n);
    const double low = events <= 0 ? 0 : betaQuantile(0.025, x, count - x + 1);
    const double high = events >= n ? 1 : betaQuantile(0.975, x + 1, count - x);
    return {low, high};
}

} // namespace stats

ReferenceStandard AccuracyRecord::reference() const
{
    switch (pathology) {
    case NodalOutcome::Involved: return ReferenceStandard::InvolvedByPathology;
    case NodalOutcome::NotInvolved: return ReferenceStandard::NotInvolved;
    case NodalOutcome::Unknown: break;
    }
    if (code(Group::TbnaResult) == code::Positive || code(Group::EbusResult) == code::Positive
        || code(Group::MediastinoscopyResult) == code::Positive)
        return ReferenceStandard::InvolvedByCytology;
    return ReferenceStandard::Unverified;
}

StagingInputs AccuracyRecord::inputs() const
{
    StagingInputs inputs;
    for (int g = 0; g < GroupCount; ++g)
        inputs.selectByCode(Group(g), codes[std::size_t(g)]);
    return inputs;
}

namespace {

bool isVerified(ReferenceStandard reference)
{
    return reference != ReferenceStandard::Unverified;
}

bool isInvolved(ReferenceStandard reference)
{
    return reference == ReferenceStandard::InvolvedByPathology || reference == ReferenceStandard::InvolvedByCytology;
}

void countInto(TwoByTwo &table, bool positive, bool involved)
{
    if (positive)
        ++(involved ? table.tp : table.fp);
    else
        ++(involved ? table.fn : table.tn);
}

TwoByTwo &operator+=(TwoByTwo &a, const TwoByTwo &b)
{
    a.tp += b.tp;
    a.fp += b.fp;
    a.fn += b.fn;
    a.tn += b.tn;
    return a;
}

TwoByTwo &operator-=(TwoByTwo &a, const TwoByTwo &b)
{
    a.tp -= b.tp;
    a.fp -= b.fp;
    a.fn -= b.fn;
    a.tn -= b.tn;
    return a;
}

std::optional<double> share(std::int64_t part, std::int64_t whole)
{
    return whole > 0 ? std::optional<double>(double(part) / double(whole)) : std::nullopt;
}

stats::Interval logScaleInterval(double ratio, double variance)
{
    const double spread = stats::Normal975 * std::sqrt(variance);
    const double log = std::log(ratio);
    return {std::exp(log - spread), std::exp(log + spread)};
}

// The proposal of a whole percent, rounded half up and brought into 1..99; `clamped` says whether it had to be.
int proposedPercent(std::int64_t part, std::int64_t whole, bool &clamped)
{
    const std::int64_t rounded = (200 * part + whole) / (2 * whole);
    const std::int64_t kept = std::clamp<std::int64_t>(rounded, 1, 99);
    clamped = kept != rounded;
    return int(kept);
}

double finalEstimate(const AccuracyRecord &record, const TestAccuracies &accuracies)
{
    const StagingInputs inputs = record.inputs();
    return describeEstimate(runEstimate(inputs, accuracies), inputs).value / 100;
}

struct VerifiedEstimates
{
    std::vector<double> estimates;
    std::vector<std::uint8_t> involved;

    void add(const AccuracyRecord &record, const TestAccuracies &accuracies)
    {
        estimates.push_back(finalEstimate(record, accuracies));
        involved.push_back(isInvolved(record.reference()));
    }
    CohortMetrics metrics() const { return cohortMetrics(estimates, involved); }
};

} // namespace

struct AccuracyCohortReader::Private
{
    ReportTagReader reader;
    CohortFilterCheck filter;
    QHash<QByteArray, int> accountIndex;
    QByteArray lastAccount;
    int lastIndex = -1;
    AccuracyCohort cohort;
};

AccuracyCohortReader::AccuracyCohortReader(const CohortFilter &filter)
    : d(std::make_unique<Private>())
{
    if (filter.active())
        d->filter = CohortFilterCheck(filter);
}

AccuracyCohortReader::~AccuracyCohortReader() = default;

void AccuracyCohortReader::add(QByteArrayView report)
{
    d->reader.read(report);
    if (d->filter.check(d->reader.value(ReportTag::User), d->reader.value(ReportTag::Oggi))
        != CohortFilterCheck::Verdict::Pass)
        return;
    StagingInputs inputs;
    d->reader.applyTo(inputs);
    AccuracyRecord &record = d->cohort.records.emplace_back();
    for (int g = 0; g < GroupCount; ++g)
        record.codes[std::size_t(g)] = std::uint8_t(inputs.code(Group(g)));
    record.pathology = nodalOutcome(d->reader.value(ReportTag::C12));
    const QByteArrayView account = d->reader.value(ReportTag::User);
    if (d->lastIndex < 0 || d->lastAccount != account) {
        d->lastAccount = account.toByteArray();
        auto found = d->accountIndex.constFind(d->lastAccount);
        if (found == d->accountIndex.constEnd()) {
            found = d->accountIndex.insert(d->lastAccount, int(d->cohort.accounts.size()));
            d->cohort.accounts.append(QString::fromLatin1(d->lastAccount));
        }
        d->lastIndex = *found;
    }
    record.account = d->lastIndex;
}

AccuracyCohort AccuracyCohortReader::finish()
{
    return std::move(d->cohort);
}

AccuracyCohort readAccuracyCohort(const ReportEntries &reports, const CohortFilter &filter)
{
    AccuracyCohortReader reader(filter);
    for (const QByteArrayView report : reports)
        reader.add(report);
    return reader.finish();
}

const char *accuracyTestKey(AccuracyTest test)
{
    switch (test) {
    case AccuracyTest::Ct: return "ct";
    case AccuracyTest::Tbna: return "tbna";
    case AccuracyTest::Ebus: return "ebus";
    case AccuracyTest::PetSmall: return "petSmall";
    case AccuracyTest::PetLarge: return "petLarge";
    }
    return "";
}

const char *accuracyTestNameKey(AccuracyTest test)
{
    switch (test) {
    case AccuracyTest::Ct: return QT_TRID_NOOP("txt_accuracy_test_ct");
    case AccuracyTest::Tbna: return QT_TRID_NOOP("txt_accuracy_test_tbna");
    case AccuracyTest::Ebus: return QT_TRID_NOOP("txt_accuracy_test_ebus");
    case AccuracyTest::PetSmall: return QT_TRID_NOOP("txt_accuracy_test_pet_small");
    case AccuracyTest::PetLarge: return QT_TRID_NOOP("txt_accuracy_test_pet_large");
    }
    return "";
}

TestAccuracy &accuracyOf(TestAccuracies &accuracies, AccuracyTest test)
{
    switch (test) {
    case AccuracyTest::Ct: return accuracies.ct;
    case AccuracyTest::Tbna: return accuracies.tbna;
    case AccuracyTest::Ebus: return accuracies.ebus;
    case AccuracyTest::PetSmall: return accuracies.petSmall;
    case AccuracyTest::PetLarge: break;
    }
    return accuracies.petLarge;
}

const TestAccuracy &accuracyOf(const TestAccuracies &accuracies, AccuracyTest test)
{
    return accuracyOf(const_cast<TestAccuracies &>(accuracies), test);
}

int accuracyTestResult(const AccuracyRecord &record, AccuracyTest test)
{
    int result = 0;
    switch (test) {
    case AccuracyTest::Ct: result = record.code(Group::CtResult); break;
    case AccuracyTest::Tbna: result = record.code(Group::TbnaResult); break;
    case AccuracyTest::Ebus: result = record.code(Group::EbusResult); break;
    case AccuracyTest::PetSmall:
    case AccuracyTest::PetLarge:
        // The estimate reads a PET-CT with the large nodes' accuracy after a positive CT, with the small ones'
        // otherwise.
        if ((record.code(Group::CtResult) == code::Positive) == (test == AccuracyTest::PetLarge))
            result = record.code(Group::PetResult);
        break;
    }
    return result == code::Positive || result == code::Negative ? result : 0;
}

AccuracyFigures accuracyFigures(const TwoByTwo &counts)
{
    AccuracyFigures f;
    f.counts = counts;
    const std::int64_t involved = counts.tp + counts.fn;
    const std::int64_t notInvolved = counts.fp + counts.tn;
    f.sensitivity = share(counts.tp, involved);
    f.specificity = share(counts.tn, notInvolved);
    if (involved > 0) {
        f.sensitivityWilson = stats::wilsonInterval(counts.tp, involved);
        f.sensitivityExact = stats::clopperPearsonInterval(counts.tp, involved);
    }
    if (notInvolved > 0) {
        f.specificityWilson = stats::wilsonInterval(counts.tn, notInvolved);
        f.specificityExact = stats::clopperPearsonInterval(counts.tn, notInvolved);
    }
    if (!f.sensitivity || !f.specificity)
        return f;
    const double invInvolved = 1 / double(involved);
    const double invNotInvolved = 1 / double(notInvolved);
    if (counts.fp > 0) {
        f.lrPositive = *f.sensitivity / (1 - *f.specificity);
        if (counts.tp > 0)
            f.lrPositiveInterval = logScaleInterval(
                *f.lrPositive, 1 / double(counts.tp) - invInvolved + 1 / double(counts.fp) - invNotInvolved);
    }
    if (counts.tn > 0) {
        f.lrNegative = (1 - *f.sensitivity) / *f.specificity;
        if (counts.fn > 0)
            f.lrNegativeInterval = logScaleInterval(
                *f.lrNegative, 1 / double(counts.fn) - invInvolved + 1 / double(counts.tn) - invNotInvolved);
    }
    return f;
}

TestCounts &TestCounts::operator+=(const TestCounts &other)
{
    done += other.done;
    reference += other.reference;
    unverifiedPositive += other.unverifiedPositive;
    unverifiedNegative += other.unverifiedNegative;
    naive += other.naive;
    return *this;
}

TestCounts &TestCounts::operator-=(const TestCounts &other)
{
    done -= other.done;
    reference -= other.reference;
    unverifiedPositive -= other.unverifiedPositive;
    unverifiedNegative -= other.unverifiedNegative;
    naive -= other.naive;
    return *this;
}

namespace {

void countRecord(TestCounts &counts, AccuracyTest test, const AccuracyRecord &record)
{
    const int result = accuracyTestResult(record, test);
    if (result == 0)
        return;
    const bool positive = result == code::Positive;
    ++counts.done;
    const ReferenceStandard reference = record.reference();
    if (isVerified(reference))
        countInto(counts.reference, positive, isInvolved(reference));
    else
        ++(positive ? counts.unverifiedPositive : counts.unverifiedNegative);
    if (record.pathology != NodalOutcome::Unknown)
        countInto(counts.naive, positive, record.pathology == NodalOutcome::Involved);
}

} // namespace

TestCounts countTest(AccuracyTest test, std::span<const AccuracyRecord> records)
{
    TestCounts counts;
    for (const AccuracyRecord &record : records)
        countRecord(counts, test, record);
    return counts;
}

TestAccuracyFigures testAccuracyFigures(AccuracyTest test, const TestCounts &counts, const TestAccuracies &current)
{
    TestAccuracyFigures f;
    f.test = test;
    f.done = counts.done;
    f.reference = accuracyFigures(counts.reference);
    f.unverifiedPositive = counts.unverifiedPositive;
    f.unverifiedNegative = counts.unverifiedNegative;
    f.naive = accuracyFigures(counts.naive);
    f.settings = accuracyOf(current, test);
    f.proposed = f.settings;
    const TwoByTwo &t = counts.reference;
    f.enough = t.tp + t.fn >= MinimumVerifiedForProposal && t.fp + t.tn >= MinimumVerifiedForProposal;
    if (f.enough) {
        f.proposed.sensitivity = proposedPercent(t.tp, t.tp + t.fn, f.sensitivityClamped);
        f.proposed.specificity = proposedPercent(t.tn, t.fp + t.tn, f.specificityClamped);
    }
    return f;
}

std::optional<TestAccuracies> proposedAccuracies(const std::array<TestAccuracyFigures, AccuracyTestCount> &tests,
                                                 const TestAccuracies &current)
{
    TestAccuracies proposal = current;
    bool any = false;
    for (const TestAccuracyFigures &test : tests) {
        if (!test.enough)
            continue;
        accuracyOf(proposal, test.test) = test.proposed;
        any = true;
    }
    return any ? std::optional<TestAccuracies>(proposal) : std::nullopt;
}

CohortMetrics verifiedMetrics(std::span<const AccuracyRecord> records, const TestAccuracies &accuracies,
                              bool operatedOnly)
{
    VerifiedEstimates verified;
    for (const AccuracyRecord &record : records) {
        const ReferenceStandard reference = record.reference();
        if (operatedOnly
                ? reference == ReferenceStandard::InvolvedByPathology || reference == ReferenceStandard::NotInvolved
                : isVerified(reference))
            verified.add(record, accuracies);
    }
    return verified.metrics();
}

CrossValidation crossValidate(const AccuracyCohort &cohort, const TestAccuracies &current)
{
    CrossValidation cv;
    // The counts of each test in each account with verified reports, and over them all.
    std::map<int, std::array<TestCounts, AccuracyTestCount>> byAccount;
    std::array<TestCounts, AccuracyTestCount> total{};
    for (const AccuracyRecord &record : cohort.records) {
        if (!isVerified(record.reference()))
            continue;
        auto &counts = byAccount[record.account];
        for (int t = 0; t < AccuracyTestCount; ++t)
            countRecord(counts[std::size_t(t)], AccuracyTests[std::size_t(t)], record);
    }
    cv.accountsWithOutcomes = int(byAccount.size());
    if (cv.accountsWithOutcomes < MinimumAccountsForCrossValidation)
        return cv;
    for (const auto &[account, counts] : byAccount) {
        for (std::size_t t = 0; t < total.size(); ++t)
            total[t] += counts[t];
    }

    std::vector<int> accounts;
    for (const auto &entry : byAccount)
        accounts.push_back(entry.first);
    std::sort(accounts.begin(), accounts.end(),
              [&](int a, int b) { return cohort.accounts.value(a) < cohort.accounts.value(b); });
    std::map<int, TestAccuracies> foldAccuracies;
    bool anyUpdate = false;
    for (const int account : accounts) {
        std::array<TestAccuracyFigures, AccuracyTestCount> figures{};
        CrossValidationFold fold;
        fold.account = cohort.accounts.value(account);
        for (std::size_t t = 0; t < figures.size(); ++t) {
            TestCounts others = total[t];
            others -= byAccount[account][t];
            figures[t] = testAccuracyFigures(AccuracyTests[t], others, current);
            fold.updatedTests += figures[t].enough;
        }
        fold.accuracies = proposedAccuracies(figures, current).value_or(current);
        anyUpdate = anyUpdate || fold.updatedTests > 0;
        foldAccuracies[account] = fold.accuracies;
        cv.folds.append(fold);
    }

    VerifiedEstimates heldOut;
    VerifiedEstimates settings;
    std::map<int, qsizetype> foldOf;
    for (qsizetype i = 0; i < qsizetype(accounts.size()); ++i)
        foldOf[accounts[std::size_t(i)]] = i;
    for (const AccuracyRecord &record : cohort.records) {
        const ReferenceStandard reference = record.reference();
        if (!isVerified(reference))
            continue;
        heldOut.add(record, foldAccuracies[record.account]);
        settings.add(record, current);
        CrossValidationFold &fold = cv.folds[foldOf[record.account]];
        ++fold.verified;
        fold.involved += isInvolved(reference);
    }
    cv.current = settings.metrics();
    cv.heldOut = heldOut.metrics();
    if (!anyUpdate) {
        cv.verdict = CrossValidation::Verdict::NoUpdate;
    } else {
        const double before = cv.current.brier.value_or(0);
        const double after = cv.heldOut.brier.value_or(0);
        constexpr double Same = 1e-12;
        cv.verdict = after < before - Same ? CrossValidation::Verdict::Helped
            : after > before + Same        ? CrossValidation::Verdict::Hurt
                                           : CrossValidation::Verdict::Unchanged;
    }
    return cv;
}

AccuracyAnalysis analyseAccuracy(const AccuracyCohort &cohort, const TestAccuracies &current)
{
    AccuracyAnalysis a;
    a.reports = std::int64_t(cohort.records.size());
    a.current = current;
    for (const AccuracyRecord &record : cohort.records) {
        switch (record.reference()) {
        case ReferenceStandard::InvolvedByPathology: ++a.involvedByPathology; break;
        case ReferenceStandard::InvolvedByCytology: ++a.involvedByCytology; break;
        case ReferenceStandard::NotInvolved: ++a.notInvolved; break;
        case ReferenceStandard::Unverified: ++a.unverified; break;
        }
    }
    for (std::size_t t = 0; t < a.tests.size(); ++t)
        a.tests[t] = testAccuracyFigures(AccuracyTests[t], countTest(AccuracyTests[t], cohort.records), current);
    a.proposal = proposedAccuracies(a.tests, current);
    a.currentMetrics = verifiedMetrics(cohort.records, current);
    a.operatedCurrentMetrics = verifiedMetrics(cohort.records, current, true);
    if (a.proposal) {
        a.proposedMetrics = verifiedMetrics(cohort.records, *a.proposal);
        a.operatedProposedMetrics = verifiedMetrics(cohort.records, *a.proposal, true);
    }
    a.crossValidation = crossValidate(cohort, current);
    return a;
}

} // namespace orbika
