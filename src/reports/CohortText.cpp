#include "CohortText.h"

#include "reports/CohortCentresText.h"
#include "reports/CohortJson.h"

#include <algorithm>

namespace orbika {

namespace {

std::optional<double> interceptOf(const stats::LogisticFit &fit)
{
    return fit.fitted() ? std::optional<double>(fit.intercept) : std::nullopt;
}

void writeMetrics(JsonWriter &json, const CohortMetrics &m)
{
    json.open('{');
    json.key("n");
    json.integer(m.n);
    json.key("events");
    json.integer(m.events);
    json.key("prevalence");
    json.number(m.prevalence);
    json.key("meanPredicted");
    json.number(m.meanPredicted);
    json.key("brier");
    json.number(m.brier);
    json.key("cStatistic");
    json.number(m.cStatistic.area);
    json.key("cStatisticLow");
    json.number(lowOf(m.cStatistic.interval));
    json.key("cStatisticHigh");
    json.number(highOf(m.cStatistic.interval));
    json.key("observedExpected");
    json.number(m.observedExpected);
    json.key("observedExpectedLow");
    json.number(lowOf(m.observedExpectedInterval));
    json.key("observedExpectedHigh");
    json.number(highOf(m.observedExpectedInterval));
    json.key("calibrationInTheLarge");
    json.number(interceptOf(m.calibrationInTheLarge));
    json.key("calibrationInTheLargeLow");
    json.number(lowOf(m.calibrationInTheLarge.interceptInterval()));
    json.key("calibrationInTheLargeHigh");
    json.number(highOf(m.calibrationInTheLarge.interceptInterval()));
    json.key("recalibrationIntercept");
    json.number(interceptOf(m.calibration));
    json.key("recalibrationInterceptLow");
    json.number(lowOf(m.calibration.interceptInterval()));
    json.key("recalibrationInterceptHigh");
    json.number(highOf(m.calibration.interceptInterval()));
    json.key("calibrationSlope");
    json.number(m.calibration.fitted() ? std::optional<double>(m.calibration.slope) : std::nullopt);
    json.key("calibrationSlopeLow");
    json.number(lowOf(m.calibration.slopeInterval()));
    json.key("calibrationSlopeHigh");
    json.number(highOf(m.calibration.slopeInterval()));
    json.key("clamped");
    json.open('{');
    json.key("low");
    json.integer(m.clampedLow);
    json.key("high");
    json.integer(m.clampedHigh);
    json.close('}');
    json.key("bins");
    json.open('[');
    for (const CohortBin &bin : m.bins) {
        json.open('{');
        json.key("from");
        json.integer(bin.from);
        json.key("to");
        json.integer(bin.to);
        json.key("n");
        json.integer(bin.n);
        json.key("events");
        json.integer(bin.events);
        json.key("meanPredicted");
        json.number(bin.meanPredicted);
        json.key("observed");
        json.number(bin.observed);
        json.key("observedLow");
        json.number(lowOf(bin.observedInterval));
        json.key("observedHigh");
        json.number(highOf(bin.observedInterval));
        json.close('}');
    }
    json.close(']');
    const CohortThresholdFigures &t = m.threshold;
    json.key("threshold");
    json.open('{');
    json.key("below");
    json.integer(t.below);
    json.key("belowEvents");
    json.integer(t.belowEvents);
    json.key("unforeseenRate");
    json.number(t.unforeseenRate);
    json.key("unforeseenLow");
    json.number(lowOf(t.unforeseenInterval));
    json.key("unforeseenHigh");
    json.number(highOf(t.unforeseenInterval));
    json.key("sensitivity");
    json.number(t.sensitivity);
    json.key("specificity");
    json.number(t.specificity);
    json.key("sensitivityLow");
    json.number(lowOf(t.sensitivityInterval));
    json.key("sensitivityHigh");
    json.number(highOf(t.sensitivityInterval));
    json.key("specificityLow");
    json.number(lowOf(t.specificityInterval));
    json.key("specificityHigh");
    json.number(highOf(t.specificityInterval));
    json.close('}');
    json.key("decisionCurve");
    json.open('[');
    for (const CohortDecisionPoint &point : m.decisionCurve) {
        json.open('{');
        json.key("threshold");
        json.number(point.threshold);
        json.key("netBenefit");
        json.number(point.netBenefit);
        json.key("netBenefitAll");
        json.number(point.netBenefitAll);
        json.key("stagingAvoidedPer100");
        json.number(point.stagingAvoidedPer100);
        json.close('}');
    }
    json.close(']');
    json.key("flexibleCalibration");
    const CohortFlexibleCalibration &flexible = m.flexibleCalibration;
    if (!flexible.fitted()) {
        json.number(std::nullopt);
    } else {
        json.open('{');
        json.key("knots");
        json.open('[');
        for (const double knot : flexible.knots)
            json.number(knot);
        json.close(']');
        json.key("curve");
        json.open('[');
        for (const CohortCurvePoint &point : flexible.curve) {
            json.open('{');
            json.key("p");
            json.number(point.predicted);
            json.key("observed");
            json.number(point.observed);
            json.key("low");
            json.number(point.low);
            json.key("high");
            json.number(point.high);
            json.close('}');
        }
        json.close(']');
        json.key("ici");
        json.number(flexible.ici);
        json.key("e50");
        json.number(flexible.e50);
        json.key("e90");
        json.number(flexible.e90);
        json.key("emax");
        json.number(flexible.emax);
        json.close('}');
    }
    json.close('}');
}

void count(JsonWriter &json, const std::optional<qint64> &value)
{
    if (value)
        json.integer(*value);
    else
        json.number(std::nullopt);
}

QString tr(Language language, const char *key)
{
    return UiTexts::text(language, key);
}

// The summary's numbers: fixed decimals, the language's decimal point.
class Numbers
{
public:
    explicit Numbers(QChar decimalPoint)
        : m_point(decimalPoint)
    {
    }
    QString fixed(double value, int decimals) const
    {
        QString text = QString::number(value, 'f', decimals);
        if (text.startsWith(u'-') && text.count(u'0') == text.size() - 2) // "-0.000" is 0
            text.remove(0, 1);
        return text.replace(u'.', m_point);
    }
    QString percent(double fraction) const { return fixed(fraction * 100, 1) + u'%'; }
    QChar point() const { return m_point; }

private:
    QChar m_point;
};

QString cohortAreaText(const stats::AreaUnderCurve &c, Language language, const Numbers &numbers)
{
    if (!c.area)
        return tr(language, QT_TRID_NOOP("txt_cohort_why_one_outcome"));
    QString why = tr(language, QT_TRID_NOOP("txt_cohort_why_few"));
    if (c.interval)
        why = tr(language, QT_TRID_NOOP("txt_cohort_interval"))
                  .arg(numbers.fixed(c.interval->low, 3), numbers.fixed(c.interval->high, 3));
    else if (c.standardError)
        why = tr(language, QT_TRID_NOOP("txt_cohort_why_no_variance"));
    return numbers.fixed(*c.area, 3) + QStringLiteral(" (") + why + u')';
}

// Lines of "label   value", the values in one column.
class Table
{
public:
    void add(const QString &label, const QString &value) { m_rows.append({label, value}); }
    void write(QString &out, const QString &indent) const
    {
        qsizetype width = 0;
        for (const auto &row : m_rows)
            width = std::max(width, row.first.size());
        for (const auto &row : m_rows)
            out += indent + row.first.leftJustified(width + 2) + row.second + u'\n';
    }

private:
    QList<std::pair<QString, QString>> m_rows;
};

QString accountName(const QString &account, Language language)
{
    return account.isEmpty() ? tr(language, QT_TRID_NOOP("txt_cohort_no_account")) : account;
}

void writeBins(QString &out, const CohortMetrics &m, Language language, const Numbers &numbers)
{
    const QStringList header{
        tr(language, QT_TRID_NOOP("txt_cohort_bin_band")), tr(language, QT_TRID_NOOP("txt_cohort_bin_reports")),
        tr(language, QT_TRID_NOOP("txt_cohort_bin_involved")), tr(language, QT_TRID_NOOP("txt_cohort_bin_mean")),
        tr(language, QT_TRID_NOOP("txt_cohort_bin_observed"))};
    QList<QStringList> rows{header};
    for (const CohortBin &bin : m.bins) {
        QStringList row{QStringLiteral("%1-%2%").arg(bin.from).arg(bin.to), QString::number(bin.n),
                        QString::number(bin.events)};
        if (bin.n == 0) {
            row << QStringLiteral("-") << QStringLiteral("-");
        } else {
            row << numbers.percent(*bin.meanPredicted)
                << QStringLiteral("%1 (%2-%3)")
                       .arg(numbers.percent(*bin.observed), numbers.percent(bin.observedInterval->low),
                            numbers.percent(bin.observedInterval->high));
        }
        rows << row;
    }
    QList<qsizetype> widths(header.size(), 0);
    for (const QStringList &row : rows) {
        for (qsizetype i = 0; i < row.size(); ++i)
            widths[i] = std::max(widths[i], row.at(i).size());
    }
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const QStringList &row = rows.at(r);
        QString line = QStringLiteral("    ");
        for (qsizetype i = 0; i < row.size(); ++i) {
            // Counts to the right, the rest to the left.
            const bool count = r > 0 && (i == 1 || i == 2);
            line += count ? row.at(i).rightJustified(widths[i]) : row.at(i).leftJustified(widths[i]);
            line += QStringLiteral("  ");
        }
        while (line.endsWith(u' '))
            line.chop(1);
        out += line + u'\n';
    }
}

void writeMetricsSummary(QString &out, const char *titleKey, const CohortMetrics &m, Language language,
                         const Numbers &numbers)
{
    out += u'\n' + tr(language, titleKey) + u'\n';
    if (m.n == 0) {
        out += QStringLiteral("  ") + tr(language, QT_TRID_NOOP("txt_cohort_no_outcome")) + u'\n';
        return;
    }
    out += QStringLiteral("  ")
        + tr(language, m.n == 1 ? QT_TRID_NOOP("txt_cohort_outcomes_one") : QT_TRID_NOOP("txt_cohort_outcomes"))
              .arg(m.n)
              .arg(m.events)
        + u'\n';
    const auto interval = [&](const stats::Interval &i, bool percent) {
        return tr(language, QT_TRID_NOOP("txt_cohort_interval"))
            .arg(percent ? numbers.percent(i.low) : numbers.fixed(i.low, 3),
                 percent ? numbers.percent(i.high) : numbers.fixed(i.high, 3));
    };
    const auto fitted = [&](const stats::LogisticFit &fit, double value, const std::optional<stats::Interval> &i) {
        return fit.fitted() ? numbers.fixed(value, 3) + QStringLiteral(" (") + interval(*i, false) + u')'
                            : cohortFitProblem(fit, language);
    };
    Table table;
    table.add(tr(language, QT_TRID_NOOP("txt_cohort_prevalence")), numbers.percent(*m.prevalence));
    table.add(tr(language, QT_TRID_NOOP("txt_cohort_mean_predicted")), numbers.percent(*m.meanPredicted));
    table.add(tr(language, QT_TRID_NOOP("txt_cohort_oe")),
              m.observedExpected ? numbers.fixed(*m.observedExpected, 3) + QStringLiteral(" (")
                      + interval(*m.observedExpectedInterval, false) + u')'
                                 : tr(language, QT_TRID_NOOP("txt_cohort_why_no_events")));
    table.add(tr(language, QT_TRID_NOOP("txt_cohort_brier")), numbers.fixed(*m.brier, 4));
    table.add(tr(language, QT_TRID_NOOP("txt_cohort_c_statistic")), cohortAreaText(m.cStatistic, language, numbers));
    table.add(tr(language, QT_TRID_NOOP("txt_cohort_citl")),
              fitted(m.calibrationInTheLarge, m.calibrationInTheLarge.intercept,
                     m.calibrationInTheLarge.interceptInterval()));
    table.add(tr(language, QT_TRID_NOOP("txt_cohort_intercept")),
              fitted(m.calibration, m.calibration.intercept, m.calibration.interceptInterval()));
    table.add(tr(language, QT_TRID_NOOP("txt_cohort_slope")),
              fitted(m.calibration, m.calibration.slope, m.calibration.slopeInterval()));
    table.write(out, QStringLiteral("  "));
    out += QStringLiteral("  ") + tr(language, QT_TRID_NOOP("txt_cohort_clamped")).arg(m.clampedLow).arg(m.clampedHigh)
        + u'\n';

    out += QStringLiteral("  ") + tr(language, QT_TRID_NOOP("txt_cohort_bins")) + u'\n';
    writeBins(out, m, language, numbers);
    out += QStringLiteral("    ") + tr(language, QT_TRID_NOOP("txt_cohort_bands_caveat")) + u'\n';

    const CohortThresholdFigures &t = m.threshold;
    out += QStringLiteral("  ") + tr(language, QT_TRID_NOOP("txt_cohort_threshold")) + u'\n';
    out += QStringLiteral("    ")
        + tr(language, t.below == 1 ? QT_TRID_NOOP("txt_cohort_below_one") : QT_TRID_NOOP("txt_cohort_below"))
              .arg(t.below)
              .arg(t.belowEvents)
        + u'\n';
    const auto share = [&](const std::optional<double> &value) {
        return value ? numbers.percent(*value) : tr(language, QT_TRID_NOOP("txt_cohort_undefined"));
    };
    Table rule;
    QString unforeseen = share(t.unforeseenRate);
    if (t.unforeseenInterval)
        unforeseen += QStringLiteral(" (") + interval(*t.unforeseenInterval, true) + u')';
    rule.add(tr(language, QT_TRID_NOOP("txt_cohort_unforeseen")), unforeseen);
    const auto withInterval = [&](const std::optional<double> &value, const std::optional<stats::Interval> &i) {
        return i ? share(value) + QStringLiteral(" (") + interval(*i, true) + u')' : share(value);
    };
    rule.add(tr(language, QT_TRID_NOOP("txt_cohort_sensitivity")), withInterval(t.sensitivity, t.sensitivityInterval));
    rule.add(tr(language, QT_TRID_NOOP("txt_cohort_specificity")), withInterval(t.specificity, t.specificityInterval));
    rule.write(out, QStringLiteral("    "));

    out += QStringLiteral("  ") + tr(language, QT_TRID_NOOP("txt_cohort_decision")) + u'\n';
    out += QStringLiteral("    ") + cohortDecisionSentence(m, language, numbers.point()) + u'\n';

    out += QStringLiteral("  ") + tr(language, QT_TRID_NOOP("txt_cohort_flexible")) + u'\n';
    out += QStringLiteral("    ") + cohortFlexibleText(m, language, numbers.point()) + u'\n';
}

void writeCohortSummary(QString &out, const CohortAnalysis &analysis, Language language, const Numbers &numbers)
{
    out += u'\n' + tr(language, QT_TRID_NOOP("txt_cohort_comparisons")) + u'\n';
    for (const QString &line : cohortComparisonLines(analysis, language, numbers.point()))
        out += QStringLiteral("  ") + line + u'\n';
    out += u'\n' + tr(language, QT_TRID_NOOP("txt_cohort_sample_size")) + u'\n';
    for (const QString &line : cohortSampleSizeLines(analysis, language, numbers.point()))
        out += QStringLiteral("  ") + line + u'\n';
}

} // namespace

QByteArray cohortJson(const CohortAnalysis &analysis)
{
    JsonWriter json;
    json.open('{');
    json.key("reports");
    json.integer(analysis.reports);
    json.key("excluded");
    json.integer(analysis.excluded);
    json.key("invalidCodes");
    json.integer(analysis.invalidCodes);
    json.key("accounts");
    json.open('[');
    for (const CohortAccount &account : analysis.accounts) {
        json.open('{');
        json.key("account");
        json.text(account.account);
        json.key("reports");
        json.integer(account.reports);
        json.key("withOutcome");
        json.integer(account.withOutcome);
        json.close('}');
    }
    json.close(']');
    json.key("duplicateIds");
    json.open('[');
    for (const CohortDuplicateId &duplicate : analysis.duplicateIds) {
        json.open('{');
        json.key("id");
        json.text(duplicate.id);
        json.key("count");
        json.integer(duplicate.count);
        json.key("accounts");
        json.open('[');
        for (const QString &account : duplicate.accounts)
            json.text(account);
        json.close(']');
        json.close('}');
    }
    json.close(']');
    json.key("final");
    writeMetrics(json, analysis.final);
    json.key("preTest");
    writeMetrics(json, analysis.preTest);
    json.key("afterImaging");
    writeMetrics(json, analysis.afterImaging);
    json.key("excludedByReason");
    json.open('{');
    json.key("positiveNeedle");
    json.integer(analysis.excludedPositiveNeedle);
    json.key("positiveMediastinoscopy");
    json.integer(analysis.excludedPositiveMediastinoscopy);
    json.key("other");
    json.integer(analysis.excluded - analysis.excludedPositiveNeedle - analysis.excludedPositiveMediastinoscopy);
    json.close('}');
    json.key("comparisons");
    json.open('[');
    for (const CohortComparison &comparison : analysis.comparisons) {
        json.open('{');
        json.key("a");
        json.text(QString::fromLatin1(cohortEstimateKey(comparison.a)));
        json.key("b");
        json.text(QString::fromLatin1(cohortEstimateKey(comparison.b)));
        json.key("difference");
        json.number(comparison.result.difference);
        json.key("low");
        json.number(lowOf(comparison.result.interval));
        json.key("high");
        json.number(highOf(comparison.result.interval));
        json.key("z");
        json.number(comparison.result.z);
        json.key("p");
        json.number(comparison.result.p);
        json.close('}');
    }
    json.close(']');
    const CohortSampleSize &size = analysis.final.sampleSize;
    json.key("sampleSize");
    json.open('{');
    json.key("observedExpected");
    count(json, size.observedExpected);
    json.key("calibrationSlope");
    count(json, size.calibrationSlope);
    json.key("cStatistic");
    count(json, size.cStatistic);
    json.close('}');
    json.bytes() += cohortCentresJsonMembers(analysis);
    json.close('}');
    json.bytes() += '\n';
    return json.bytes();
}

QString cohortFitProblem(const stats::LogisticFit &fit, Language language, qint64 n)
{
    if (!fit.fitted() && n == 0)
        return tr(language, QT_TRID_NOOP("txt_cohort_why_no_pathologic_n"));
    switch (fit.status) {
    case stats::LogisticFit::Status::Fitted: return {};
    case stats::LogisticFit::Status::OneOutcome: return tr(language, QT_TRID_NOOP("txt_cohort_why_one_outcome"));
    case stats::LogisticFit::Status::ConstantCovariate: return tr(language, QT_TRID_NOOP("txt_cohort_why_constant"));
    case stats::LogisticFit::Status::Separated: return tr(language, QT_TRID_NOOP("txt_cohort_why_separated"));
    case stats::LogisticFit::Status::NotConverged: return tr(language, QT_TRID_NOOP("txt_cohort_why_not_converged"));
    }
    return {};
}

QString cohortSummary(const CohortAnalysis &analysis, const QString &source, Language language, QChar decimalPoint)
{
    const Numbers numbers(decimalPoint);
    QString out = tr(language, QT_TRID_NOOP("txt_cohort_title")).arg(source) + u'\n';
    if (analysis.reports == 0) {
        const QString filter = cohortFilterLine(analysis, language);
        out += (filter.isEmpty() ? tr(language, QT_TRID_NOOP("txt_cohort_empty")) : filter) + u'\n';
        return out;
    }
    out += tr(language, QT_TRID_NOOP("txt_cohort_counts"))
               .arg(analysis.reports)
               .arg(analysis.reports - analysis.excluded)
               .arg(analysis.excluded)
        + u'\n';
    out += tr(language, QT_TRID_NOOP("txt_cohort_invalid_codes")).arg(analysis.invalidCodes) + u'\n';
    for (const QString &line : cohortSelectionLines(analysis, language))
        out += line + u'\n';
    if (const QString filter = cohortFilterLine(analysis, language); !filter.isEmpty())
        out += filter + u'\n';

    out += u'\n' + tr(language, QT_TRID_NOOP("txt_cohort_accounts")) + u'\n';
    for (const CohortAccount &account : analysis.accounts) {
        out += QStringLiteral("  ")
            + tr(language,
                 account.reports == 1 ? QT_TRID_NOOP("txt_cohort_account_line_one")
                                      : QT_TRID_NOOP("txt_cohort_account_line"))
                  .arg(accountName(account.account, language), QString::number(account.reports),
                       QString::number(account.withOutcome))
            + u'\n';
    }
    out += u'\n' + tr(language, QT_TRID_NOOP("txt_cohort_duplicates")).arg(analysis.duplicateIds.size()) + u'\n';
    for (const CohortDuplicateId &duplicate : analysis.duplicateIds) {
        QStringList accounts;
        for (const QString &account : duplicate.accounts)
            accounts << accountName(account, language);
        out += QStringLiteral("  ")
            + tr(language, QT_TRID_NOOP("txt_cohort_duplicate_line"))
                  .arg(duplicate.id, QString::number(duplicate.count), accounts.join(QLatin1String(", ")))
            + u'\n';
    }
    for (const CohortEstimate estimate : CohortEstimates)
        writeMetricsSummary(out, cohortEstimateTextKey(estimate), analysis.metrics(estimate), language, numbers);
    writeCohortSummary(out, analysis, language, numbers);
    out += cohortCentresSummary(analysis, language, decimalPoint);
    return out;
}

QStringList cohortSelectionLines(const CohortAnalysis &analysis, Language language)
{
    return {tr(language, QT_TRID_NOOP("txt_cohort_excluded_reasons"))
                .arg(analysis.excludedPositiveNeedle)
                .arg(analysis.excludedPositiveMediastinoscopy)
                .arg(analysis.excluded - analysis.excludedPositiveNeedle - analysis.excludedPositiveMediastinoscopy),
            tr(language, QT_TRID_NOOP("txt_cohort_selection"))};
}

QString cohortDecisionSentence(const CohortMetrics &m, Language language, QChar decimalPoint)
{
    const Numbers numbers(decimalPoint);
    const CohortDecisionPoint &at8 = m.decisionCurve[std::size_t(CohortThreshold * 100 + 0.5) - 1];
    if (!at8.netBenefit)
        return tr(language, QT_TRID_NOOP("txt_cohort_no_outcome"));
    // Against both alternatives: staging everyone, and staging no one (a net benefit of 0).
    const bool worseThanAll = *at8.netBenefit < *at8.netBenefitAll;
    const bool worseThanNone = *at8.netBenefit < 0;
    const char *key = worseThanAll
        ? (worseThanNone ? QT_TRID_NOOP("txt_cohort_decision_8_worst") : QT_TRID_NOOP("txt_cohort_decision_8_harm"))
        : (worseThanNone ? QT_TRID_NOOP("txt_cohort_decision_8_below_none") : QT_TRID_NOOP("txt_cohort_decision_8"));
    return tr(language, key)
        .arg(numbers.fixed(*at8.stagingAvoidedPer100, 1), numbers.fixed(*at8.netBenefit, 4),
             numbers.fixed(*at8.netBenefitAll, 4));
}

QString cohortFlexibleText(const CohortMetrics &m, Language language, QChar decimalPoint)
{
    const Numbers numbers(decimalPoint);
    const CohortFlexibleCalibration &flexible = m.flexibleCalibration;
    if (flexible.splineUnfitted)
        return tr(language, QT_TRID_NOOP("txt_cohort_no_curve"))
            .arg(tr(language, QT_TRID_NOOP("txt_cohort_why_spline")));
    if (!flexible.fitted()) {
        stats::LogisticFit fit;
        fit.status = flexible.status;
        // "no curve: the fit did not converge", not "no curve: not defined: ..."
        QString why = cohortFitProblem(fit, language, m.n);
        const QString undefined = tr(language, QT_TRID_NOOP("txt_cohort_undefined")) + QStringLiteral(": ");
        if (why.startsWith(undefined))
            why.remove(0, undefined.size());
        return tr(language, QT_TRID_NOOP("txt_cohort_no_curve")).arg(why);
    }
    QStringList knots;
    for (const double knot : flexible.knots)
        knots << numbers.fixed(knot, 3);
    return tr(language, QT_TRID_NOOP("txt_cohort_flexible_figures"))
        .arg(numbers.fixed(flexible.ici, 4), numbers.fixed(flexible.e50, 4), numbers.fixed(flexible.e90, 4),
             numbers.fixed(flexible.emax, 4),
             knots.isEmpty() ? tr(language, QT_TRID_NOOP("txt_cohort_flexible_linear"))
                             : knots.join(QStringLiteral("; ")));
}

QStringList cohortComparisonLines(const CohortAnalysis &analysis, Language language, QChar decimalPoint)
{
    const Numbers numbers(decimalPoint);
    QStringList lines;
    for (const CohortComparison &comparison : analysis.comparisons) {
        const QString a = tr(language, cohortEstimateTextKey(comparison.a));
        const QString b = tr(language, cohortEstimateTextKey(comparison.b));
        const stats::AreaComparison &r = comparison.result;
        if (!r.difference) {
            lines << tr(language, QT_TRID_NOOP("txt_cohort_comparison_none"))
                         .arg(a, b,
                              analysis.final.n == 0 ? tr(language, QT_TRID_NOOP("txt_cohort_why_no_pathologic_n"))
                                                    : tr(language, QT_TRID_NOOP("txt_cohort_why_one_outcome")));
        } else if (!r.interval) {
            const bool few = analysis.final.events < 2 || analysis.final.n - analysis.final.events < 2;
            lines << tr(language, QT_TRID_NOOP("txt_cohort_comparison_undefined"))
                         .arg(a, b, numbers.fixed(*r.difference, 3),
                              few ? tr(language, QT_TRID_NOOP("txt_cohort_why_few"))
                                  : tr(language, QT_TRID_NOOP("txt_cohort_comparison_same")));
        } else {
            const QString p = *r.p < 0.001 ? QStringLiteral("< ") + numbers.fixed(0.001, 3) : numbers.fixed(*r.p, 3);
            lines << tr(language, QT_TRID_NOOP("txt_cohort_comparison_line"))
                         .arg(a, b, numbers.fixed(*r.difference, 3),
                              tr(language, QT_TRID_NOOP("txt_cohort_interval"))
                                  .arg(numbers.fixed(r.interval->low, 3), numbers.fixed(r.interval->high, 3)),
                              numbers.fixed(*r.z, 2), p);
        }
    }
    return lines;
}

QStringList cohortSampleSizeLines(const CohortAnalysis &analysis, Language language, QChar decimalPoint)
{
    const Numbers numbers(decimalPoint);
    const CohortMetrics &m = analysis.final;
    const CohortSampleSize &size = m.sampleSize;
    // Why a size is not defined: nothing to size for, one outcome only, or a figure the formula cannot take.
    QString common;
    if (m.n == 0)
        common = tr(language, QT_TRID_NOOP("txt_cohort_why_no_pathologic_n"));
    else if (m.events == 0 || m.events == m.n)
        common = tr(language, QT_TRID_NOOP("txt_cohort_why_one_outcome"));
    const struct
    {
        const std::optional<qint64> &needed;
        const char *key;
        QString error;
        QString why;
    } figures[] = {
        {size.observedExpected, QT_TRID_NOOP("txt_cohort_sample_oe"), numbers.fixed(0.051, 3), common},
        {size.calibrationSlope, QT_TRID_NOOP("txt_cohort_sample_slope"), numbers.fixed(0.051, 3),
         common.isEmpty() ? tr(language, QT_TRID_NOOP("txt_cohort_why_constant")) : common},
        {size.cStatistic, QT_TRID_NOOP("txt_cohort_sample_c"), numbers.fixed(0.0255, 4),
         common.isEmpty() ? tr(language, QT_TRID_NOOP("txt_cohort_sample_why_c"))
                                .arg(m.cStatistic.area ? numbers.fixed(*m.cStatistic.area, 0) : QStringLiteral("-"))
                          : common},
    };
    QStringList lines;
    QStringList enough;
    QStringList tooSmall;
    QStringList unjudged;
    for (const auto &[needed, key, error, why] : figures) {
        const QString name = tr(language, key).arg(error);
        if (!needed) {
            lines << name + QStringLiteral(": ") + why;
            unjudged << name;
            continue;
        }
        lines << tr(language, QT_TRID_NOOP("txt_cohort_sample_line")).arg(name, QString::number(*needed));
        (*needed > m.n ? tooSmall : enough) << name;
    }
    const QString n = QString::number(m.n);
    const QString separator = QStringLiteral("; ");
    if (!tooSmall.isEmpty())
        lines << tr(language, QT_TRID_NOOP("txt_cohort_sample_too_small")).arg(n, tooSmall.join(separator));
    else if (unjudged.isEmpty())
        lines << tr(language, QT_TRID_NOOP("txt_cohort_sample_enough")).arg(n);
    if (!enough.isEmpty() && (!tooSmall.isEmpty() || !unjudged.isEmpty()))
        lines << tr(language, QT_TRID_NOOP("txt_cohort_sample_enough_for")).arg(n, enough.join(separator));
    if (enough.isEmpty() && tooSmall.isEmpty())
        lines << tr(language, QT_TRID_NOOP("txt_cohort_sample_none"));
    else if (!unjudged.isEmpty())
        lines << tr(language, QT_TRID_NOOP("txt_cohort_sample_not_judged")).arg(unjudged.join(separator));
    return lines;
}

QStringList duplicateIdsAcrossAccounts(const QList<CohortDuplicateId> &duplicates, Language language)
{
    QStringList lines;
    for (const CohortDuplicateId &duplicate : duplicates) {
        if (duplicate.accounts.size() < 2)
            continue;
        QStringList accounts;
        for (const QString &account : duplicate.accounts)
            accounts << accountName(account, language);
        lines << tr(language, QT_TRID_NOOP("txt_cohort_duplicate_across"))
                     .arg(duplicate.id, accounts.join(QLatin1String(", ")));
    }
    return lines;
}

} // namespace orbika
