#include "CohortCentresText.h"

#include "reports/CohortJson.h"
#include "reports/CohortTables.h"

#include <algorithm>

namespace orbika {

namespace {

QString tr(Language language, const char *key)
{
    return UiTexts::text(language, key);
}

void writePooled(JsonWriter &json, const CohortPooledFigure &pooled)
{
    json.open('{');
    json.key("k");
    json.integer(pooled.k);
    json.key("excludedAccounts");
    json.integer(pooled.excludedAccounts);
    json.key("estimate");
    json.number(pooled.estimate);
    json.key("low");
    json.number(pooled.low);
    json.key("high");
    json.number(pooled.high);
    json.key("tau2");
    json.number(pooled.fit ? std::optional<double>(pooled.fit->tau2) : std::nullopt);
    json.key("predictionLow");
    json.number(pooled.predictionLow);
    json.key("predictionHigh");
    json.number(pooled.predictionHigh);
    json.close('}');
}

std::optional<QString> isoDate(const std::optional<QDate> &date)
{
    return date ? std::optional<QString>(date->toString(QStringLiteral("yyyy-MM-dd"))) : std::nullopt;
}

class Numbers
{
public:
    Numbers(QChar decimalPoint, Language language)
        : m_point(decimalPoint)
        , m_language(language)
    {
    }
    QString fixed(double value, int decimals) const
    {
        QString text = QString::number(value, 'f', decimals);
        if (text.startsWith(u'-') && text.count(u'0') == text.size() - 2) // "-0.000" is 0
            text.remove(0, 1);
        return text.replace(u'.', m_point);
    }
    // A figure with its interval, or why there is none; `whyNoInterval` says why a figure has no interval.
    QString withInterval(const std::optional<double> &value, const std::optional<double> &low,
                         const std::optional<double> &high, const char *whyNot,
                         const char *whyNoInterval = nullptr) const
    {
        if (!value)
            return tr(m_language, whyNot);
        QString text = fixed(*value, 3);
        if (low && high)
            text += QStringLiteral(" (")
                + tr(m_language, QT_TRID_NOOP("txt_cohort_interval")).arg(fixed(*low, 3), fixed(*high, 3)) + u')';
        else if (whyNoInterval)
            text += QStringLiteral(" (") + tr(m_language, whyNoInterval) + u')';
        return text;
    }

private:
    QChar m_point;
    Language m_language;
};

QString accountName(const QString &account, Language language)
{
    return account.isEmpty() ? tr(language, QT_TRID_NOOP("txt_cohort_no_account")) : account;
}

// Why an account has no figure at all: no report with an outcome, or only one of the outcomes.
const char *whyNoFigure(const CohortCentre &centre, const char *otherwise)
{
    return centre.n == 0 ? QT_TRID_NOOP("txt_cohort_centres_no_outcome") : otherwise;
}

QString cellOfC(const CohortCentre &centre, const Numbers &numbers)
{
    const stats::AreaUnderCurve &c = centre.cStatistic;
    const bool noVariance = c.standardError && !(*c.standardError > 0);
    return numbers.withInterval(c.area, lowOf(c.interval), highOf(c.interval),
                                whyNoFigure(centre, QT_TRID_NOOP("txt_cohort_why_one_outcome")),
                                noVariance ? QT_TRID_NOOP("txt_cohort_why_no_variance") : nullptr);
}

QString cellOfOE(const CohortCentre &centre, const Numbers &numbers)
{
    const bool allInvolved = centre.n > 0 && centre.events == centre.n;
    return numbers.withInterval(centre.observedExpected, lowOf(centre.observedExpectedInterval),
                                highOf(centre.observedExpectedInterval),
                                whyNoFigure(centre, QT_TRID_NOOP("txt_cohort_centres_no_event")),
                                allInvolved ? QT_TRID_NOOP("txt_cohort_centres_oe_no_variance") : nullptr);
}

QString cellOfLarge(const CohortCentre &centre, const Numbers &numbers)
{
    return numbers.withInterval(centre.calibrationInTheLarge, lowOf(centre.calibrationInTheLargeInterval),
                                highOf(centre.calibrationInTheLargeInterval),
                                whyNoFigure(centre, QT_TRID_NOOP("txt_cohort_why_one_outcome")));
}

// One pooled figure in words: the estimate, its interval, the prediction interval, tau^2 and the accounts.
QString pooledText(const CohortPooledFigure &pooled, Language language, const Numbers &numbers)
{
    if (!pooled.fit) {
        // Two accounts or more and still no fit: REML found no maximum within its iterations.
        return tr(language,
                  pooled.k >= 2 ? QT_TRID_NOOP("txt_cohort_centres_no_convergence")
                                : QT_TRID_NOOP("txt_cohort_centres_too_few"))
            .arg(pooled.excludedAccounts);
    }
    QString text = tr(language, QT_TRID_NOOP("txt_cohort_centres_pooled"))
                       .arg(numbers.fixed(*pooled.estimate, 3), numbers.fixed(*pooled.low, 3),
                            numbers.fixed(*pooled.high, 3), numbers.fixed(pooled.fit->tau2, 4))
                       .arg(pooled.k)
                       .arg(pooled.excludedAccounts);
    text += u' ';
    text += pooled.predictionLow
        ? tr(language, QT_TRID_NOOP("txt_cohort_centres_prediction"))
              .arg(numbers.fixed(*pooled.predictionLow, 3), numbers.fixed(*pooled.predictionHigh, 3))
        : tr(language, QT_TRID_NOOP("txt_cohort_centres_no_prediction"));
    return text;
}

} // namespace

QByteArray cohortCentresJsonMembers(const CohortAnalysis &analysis)
{
    JsonWriter json;
    json.key("centres");
    json.open('{');
    json.key("accounts");
    json.open('[');
    for (const CohortCentre &centre : analysis.centres.accounts) {
        json.open('{');
        json.key("account");
        json.text(centre.account);
        json.key("n");
        json.integer(centre.n);
        json.key("events");
        json.integer(centre.events);
        json.key("cStatistic");
        json.number(centre.cStatistic.area);
        json.key("cStatisticLow");
        json.number(lowOf(centre.cStatistic.interval));
        json.key("cStatisticHigh");
        json.number(highOf(centre.cStatistic.interval));
        json.key("observedExpected");
        json.number(centre.observedExpected);
        json.key("observedExpectedLow");
        json.number(lowOf(centre.observedExpectedInterval));
        json.key("observedExpectedHigh");
        json.number(highOf(centre.observedExpectedInterval));
        json.key("calibrationInTheLarge");
        json.number(centre.calibrationInTheLarge);
        json.key("calibrationInTheLargeLow");
        json.number(lowOf(centre.calibrationInTheLargeInterval));
        json.key("calibrationInTheLargeHigh");
        json.number(highOf(centre.calibrationInTheLargeInterval));
        json.close('}');
    }
    json.close(']');
    json.key("cStatistic");
    writePooled(json, analysis.centres.cStatistic);
    json.key("observedExpected");
    writePooled(json, analysis.centres.observedExpected);
    json.close('}');

    const CohortFilter &filter = analysis.filter;
    const CohortFilterCounts &counts = analysis.filtered;
    json.key("filters");
    json.open('{');
    json.key("accounts");
    json.open('[');
    for (const QString &account : filter.accounts)
        json.text(account);
    json.close(']');
    json.key("from");
    json.text(isoDate(filter.from));
    json.key("to");
    json.text(isoDate(filter.to));
    json.key("leftOut");
    json.integer(counts.leftOut());
    json.key("otherAccount");
    json.integer(counts.byAccount);
    json.key("outsideDates");
    json.integer(counts.byDate);
    json.key("unreadableDate");
    json.integer(counts.unreadableDate);
    json.close('}');
    return ',' + json.bytes();
}

const char *cohortNothingToCompareKey(const CohortAnalysis &analysis)
{
    return analysis.filter.active() && analysis.reports == 0 ? QT_TRID_NOOP("txt_cohort_filter_nothing")
                                                             : QT_TRID_NOOP("txt_cohort_no_outcome");
}

QString cohortFilterLine(const CohortAnalysis &analysis, Language language)
{
    const CohortFilter &filter = analysis.filter;
    if (!filter.active())
        return {};
    QStringList parts;
    if (!filter.accounts.isEmpty())
        parts
            << tr(language, QT_TRID_NOOP("txt_cohort_filter_accounts")).arg(filter.accounts.join(QLatin1String(", ")));
    if (filter.from && filter.to)
        parts << tr(language, QT_TRID_NOOP("txt_cohort_filter_dates")).arg(*isoDate(filter.from), *isoDate(filter.to));
    else if (filter.from)
        parts << tr(language, QT_TRID_NOOP("txt_cohort_filter_from")).arg(*isoDate(filter.from));
    else if (filter.to)
        parts << tr(language, QT_TRID_NOOP("txt_cohort_filter_to")).arg(*isoDate(filter.to));
    const CohortFilterCounts &counts = analysis.filtered;
    QString line = tr(language, QT_TRID_NOOP("txt_cohort_filter_line"))
                       .arg(parts.join(QLatin1String("; ")))
                       .arg(counts.leftOut())
                       .arg(counts.byAccount)
                       .arg(counts.byDate)
                       .arg(counts.unreadableDate);
    if (analysis.reports == 0)
        line += u' ' + tr(language, QT_TRID_NOOP("txt_cohort_filter_nothing"));
    return line;
}

QString cohortCentresSummary(const CohortAnalysis &analysis, Language language, QChar decimalPoint)
{
    const Numbers numbers(decimalPoint, language);
    const CohortCentres &centres = analysis.centres;
    QString out = u'\n' + tr(language, QT_TRID_NOOP("txt_cohort_centres")) + u'\n';
    if (centres.accounts.isEmpty()) {
        out += QStringLiteral("  ") + tr(language, cohortNothingToCompareKey(analysis)) + u'\n';
        return out;
    }
    for (const CohortCentre &centre : centres.accounts) {
        out += QStringLiteral("  ")
            + tr(language, QT_TRID_NOOP("txt_cohort_centres_line"))
                  .arg(accountName(centre.account, language), QString::number(centre.n), QString::number(centre.events),
                       cellOfC(centre, numbers), cellOfOE(centre, numbers), cellOfLarge(centre, numbers))
            + u'\n';
    }
    out += QStringLiteral("  ") + tr(language, QT_TRID_NOOP("txt_cohort_centres_meta")) + u'\n';
    out += QStringLiteral("    ") + tr(language, QT_TRID_NOOP("txt_cohort_c_statistic")) + QStringLiteral(": ")
        + pooledText(centres.cStatistic, language, numbers) + u'\n';
    out += QStringLiteral("    ") + tr(language, QT_TRID_NOOP("txt_cohort_centres_oe")) + QStringLiteral(": ")
        + pooledText(centres.observedExpected, language, numbers) + u'\n';
    out += QStringLiteral("  ") + tr(language, QT_TRID_NOOP("txt_cohort_centres_caveat")) + u'\n';
    return out;
}

QList<CohortTable> cohortCentresTables(const CohortAnalysis &analysis, Language language, QChar decimalPoint)
{
    const Numbers numbers(decimalPoint, language);
    CohortTable accounts;
    accounts.title = tr(language, QT_TRID_NOOP("txt_cohort_centres"));
    accounts.header = QStringList{
        tr(language, QT_TRID_NOOP("txt_cohort_col_account")),  tr(language, QT_TRID_NOOP("txt_cohort_bin_reports")),
        tr(language, QT_TRID_NOOP("txt_cohort_bin_involved")), tr(language, QT_TRID_NOOP("txt_cohort_c_statistic")),
        tr(language, QT_TRID_NOOP("txt_cohort_centres_oe")),   tr(language, QT_TRID_NOOP("txt_cohort_citl"))};
    for (const CohortCentre &centre : analysis.centres.accounts) {
        accounts.rows << QStringList{accountName(centre.account, language),
                                     QString::number(centre.n),
                                     QString::number(centre.events),
                                     cellOfC(centre, numbers),
                                     cellOfOE(centre, numbers),
                                     cellOfLarge(centre, numbers)};
    }
    CohortTable pooled;
    pooled.title = tr(language, QT_TRID_NOOP("txt_cohort_centres_meta"));
    pooled.header = QStringList{tr(language, QT_TRID_NOOP("txt_cohort_col_figure")),
                                tr(language, QT_TRID_NOOP("txt_cohort_centres_col_k")),
                                tr(language, QT_TRID_NOOP("txt_cohort_centres_col_excluded")),
                                tr(language, QT_TRID_NOOP("txt_cohort_col_estimate")),
                                tr(language, QT_TRID_NOOP("txt_cohort_centres_col_interval")),
                                tr(language, QT_TRID_NOOP("txt_cohort_centres_col_prediction")),
                                QStringLiteral("tau²")};
    const auto row = [&](const char *figure, const CohortPooledFigure &p) {
        const QString undefined = tr(language, QT_TRID_NOOP("txt_cohort_centres_undefined"));
        // The column's heading names the interval: the cell holds its ends.
        const auto range = [&](const std::optional<double> &low, const std::optional<double> &high) {
            return low && high
                ? tr(language, QT_TRID_NOOP("txt_cohort_range")).arg(numbers.fixed(*low, 3), numbers.fixed(*high, 3))
                : undefined;
        };
        pooled.rows << QStringList{tr(language, figure),
                                   QString::number(p.k),
                                   QString::number(p.excludedAccounts),
                                   p.estimate ? numbers.fixed(*p.estimate, 3) : undefined,
                                   range(p.low, p.high),
                                   range(p.predictionLow, p.predictionHigh),
                                   p.fit ? numbers.fixed(p.fit->tau2, 4) : undefined};
    };
    row(QT_TRID_NOOP("txt_cohort_c_statistic"), analysis.centres.cStatistic);
    row(QT_TRID_NOOP("txt_cohort_centres_oe"), analysis.centres.observedExpected);
    return {accounts, pooled};
}

} // namespace orbika
