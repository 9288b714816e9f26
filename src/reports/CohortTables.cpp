#include "CohortTables.h"

#include "CohortText.h"

#include <QRegularExpression>

namespace orbika {

namespace {

QString tr(Language language, const char *key)
{
    return UiTexts::text(language, key);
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
    QString percent(double fraction) const { return fixed(fraction * 100, 1) + u'%'; }
    QString percent(const std::optional<double> &fraction) const
    {
        return fraction ? percent(*fraction) : tr(m_language, QT_TRID_NOOP("txt_cohort_undefined"));
    }
    QString interval(const stats::Interval &i, bool asPercent) const
    {
        return tr(m_language, QT_TRID_NOOP("txt_cohort_interval"))
            .arg(asPercent ? percent(i.low) : fixed(i.low, 3), asPercent ? percent(i.high) : fixed(i.high, 3));
    }

    QChar point() const { return m_point; }

private:
    QChar m_point;
    Language m_language;
};

// One figure of a metrics column, as the row `row` of the summary table asks.
enum class Figure {
    N,
    Events,
    Prevalence,
    MeanPredicted,
    Brier,
    CStatistic,
    CInterval,
    ObservedExpected,
    CalibrationInTheLarge,
    Intercept,
    Slope,
    ClampedLow,
    ClampedHigh,
    Below,
    BelowEvents,
    Unforeseen,
    Sensitivity,
    Specificity,
    Ici,
    StagingAvoided
};

QString figure(const CohortMetrics &m, Figure f, Language language, const Numbers &numbers)
{
    const QString undefined = tr(language, QT_TRID_NOOP("txt_cohort_undefined"));
    const auto fitted = [&](const stats::LogisticFit &fit, double value, const std::optional<stats::Interval> &i) {
        return fit.fitted() ? numbers.fixed(value, 3) + QStringLiteral(" (") + numbers.interval(*i, false) + u')'
                            : cohortFitProblem(fit, language);
    };
    const auto withInterval = [&](const std::optional<double> &value, const std::optional<stats::Interval> &i) {
        return i ? numbers.percent(value) + QStringLiteral(" (") + numbers.interval(*i, true) + u')'
                 : numbers.percent(value);
    };
    // Without a report with an outcome nothing is compared: these figures are not defined (not for one outcome only).
    const bool comparesOutcomes = f == Figure::CStatistic || f == Figure::CInterval
        || f == Figure::CalibrationInTheLarge || f == Figure::Intercept || f == Figure::Slope
        || f == Figure::ObservedExpected || f == Figure::Ici || f == Figure::StagingAvoided;
    if (m.n == 0 && comparesOutcomes)
        return undefined;
    switch (f) {
    case Figure::N: return QString::number(m.n);
    case Figure::Events: return QString::number(m.events);
    case Figure::Prevalence: return numbers.percent(m.prevalence);
    case Figure::MeanPredicted: return numbers.percent(m.meanPredicted);
    case Figure::Brier: return m.brier ? numbers.fixed(*m.brier, 4) : undefined;
    case Figure::CStatistic:
        return m.cStatistic.area ? numbers.fixed(*m.cStatistic.area, 3)
                                 : tr(language, QT_TRID_NOOP("txt_cohort_why_one_outcome"));
    case Figure::CInterval:
        if (m.cStatistic.interval)
            return numbers.interval(*m.cStatistic.interval, false);
        if (m.cStatistic.standardError)
            return tr(language, QT_TRID_NOOP("txt_cohort_why_no_variance"));
        return m.cStatistic.area ? tr(language, QT_TRID_NOOP("txt_cohort_why_few")) : undefined;
    case Figure::ObservedExpected:
        return m.observedExpected ? numbers.fixed(*m.observedExpected, 3) + QStringLiteral(" (")
                + numbers.interval(*m.observedExpectedInterval, false) + u')'
                                  : tr(language, QT_TRID_NOOP("txt_cohort_why_no_events"));
    case Figure::CalibrationInTheLarge:
        return fitted(m.calibrationInTheLarge, m.calibrationInTheLarge.intercept,
                      m.calibrationInTheLarge.interceptInterval());
    case Figure::Intercept: return fitted(m.calibration, m.calibration.intercept, m.calibration.interceptInterval());
    case Figure::Slope: return fitted(m.calibration, m.calibration.slope, m.calibration.slopeInterval());
    case Figure::ClampedLow: return QString::number(m.clampedLow);
    case Figure::ClampedHigh: return QString::number(m.clampedHigh);
    case Figure::Ici:
        return m.flexibleCalibration.fitted() ? numbers.fixed(m.flexibleCalibration.ici, 4)
                                              : cohortFlexibleText(m, language, numbers.point());
    case Figure::StagingAvoided: {
        const CohortDecisionPoint &at8 = m.decisionCurve[std::size_t(CohortThreshold * 100 + 0.5) - 1];
        return at8.stagingAvoidedPer100 ? numbers.fixed(*at8.stagingAvoidedPer100, 1) : undefined;
    }
    case Figure::Below: return QString::number(m.threshold.below);
    case Figure::BelowEvents: return QString::number(m.threshold.belowEvents);
    case Figure::Unforeseen: {
        QString text = numbers.percent(m.threshold.unforeseenRate);
        if (m.threshold.unforeseenInterval)
            text += QStringLiteral(" (") + numbers.interval(*m.threshold.unforeseenInterval, true) + u')';
        return text;
    }
    case Figure::Sensitivity: return withInterval(m.threshold.sensitivity, m.threshold.sensitivityInterval);
    case Figure::Specificity: return withInterval(m.threshold.specificity, m.threshold.specificityInterval);
    }
    return {};
}

void addBins(CohortTable &table, const QString &estimate, const CohortMetrics &m, const Numbers &numbers)
{
    for (const CohortBin &bin : m.bins) {
        QStringList row{estimate, QStringLiteral("%1-%2%").arg(bin.from).arg(bin.to), QString::number(bin.n),
                        QString::number(bin.events)};
        if (bin.n == 0 || !bin.meanPredicted || !bin.observed || !bin.observedInterval) {
            row << QStringLiteral("-") << QStringLiteral("-");
        } else {
            row << numbers.percent(*bin.meanPredicted)
                << QStringLiteral("%1 (%2-%3)")
                       .arg(numbers.percent(*bin.observed), numbers.percent(bin.observedInterval->low),
                            numbers.percent(bin.observedInterval->high));
        }
        table.rows << row;
    }
}

// A negative figure as the tables write it ("-0.595", "-1,2"): a number to a spreadsheet, never a formula.
bool isNegativeNumber(const QString &field)
{
    static const QRegularExpression number(QStringLiteral("^-[0-9]+([.,][0-9]+)?$"));
    return number.match(field).hasMatch();
}

QByteArray csvField(const QString &text)
{
    QString field = text;
    // As the report export does: a spreadsheet must not evaluate a field as a formula. A negative figure stays a
    // number, so that the calibration's intercepts can be computed with.
    if (!field.isEmpty() && QStringLiteral("=+-@\t\r").contains(field.front()) && !isNegativeNumber(field))
        field.prepend(u'\'');
    field.replace(u'"', QStringLiteral("\"\""));
    return '"' + field.toUtf8() + '"';
}

} // namespace

QList<CohortTable> cohortTables(const CohortAnalysis &analysis, Language language, QChar decimalPoint)
{
    const Numbers numbers(decimalPoint, language);
    QList<CohortTable> tables;

    CohortTable summary{tr(language, QT_TRID_NOOP("txt_cohort_tab_summary")),
                        {tr(language, QT_TRID_NOOP("txt_cohort_col_figure"))},
                        {}};
    for (const CohortEstimate estimate : CohortEstimates)
        summary.header << tr(language, cohortEstimateTextKey(estimate));
    static constexpr std::pair<Figure, const char *> figures[] = {
        {Figure::N, QT_TRID_NOOP("txt_cohort_row_n")},
        {Figure::Events, QT_TRID_NOOP("txt_cohort_row_events")},
        {Figure::Prevalence, QT_TRID_NOOP("txt_cohort_prevalence")},
        {Figure::MeanPredicted, QT_TRID_NOOP("txt_cohort_mean_predicted")},
        {Figure::Brier, QT_TRID_NOOP("txt_cohort_brier")},
        {Figure::CStatistic, QT_TRID_NOOP("txt_cohort_c_statistic")},
        {Figure::CInterval, QT_TRID_NOOP("txt_cohort_row_c_interval")},
        {Figure::ObservedExpected, QT_TRID_NOOP("txt_cohort_oe")},
        {Figure::CalibrationInTheLarge, QT_TRID_NOOP("txt_cohort_citl")},
        {Figure::Intercept, QT_TRID_NOOP("txt_cohort_intercept")},
        {Figure::Slope, QT_TRID_NOOP("txt_cohort_slope")},
        {Figure::Ici, QT_TRID_NOOP("txt_cohort_row_ici")},
        {Figure::ClampedLow, QT_TRID_NOOP("txt_cohort_row_clamped_low")},
        {Figure::ClampedHigh, QT_TRID_NOOP("txt_cohort_row_clamped_high")},
        {Figure::Below, QT_TRID_NOOP("txt_cohort_row_below")},
        {Figure::BelowEvents, QT_TRID_NOOP("txt_cohort_row_below_events")},
        {Figure::Unforeseen, QT_TRID_NOOP("txt_cohort_unforeseen")},
        {Figure::Sensitivity, QT_TRID_NOOP("txt_cohort_sensitivity")},
        {Figure::Specificity, QT_TRID_NOOP("txt_cohort_specificity")},
        {Figure::StagingAvoided, QT_TRID_NOOP("txt_cohort_row_avoided")},
    };
    for (const auto &[f, key] : figures) {
        QStringList row{tr(language, key)};
        for (const CohortEstimate estimate : CohortEstimates)
            row << figure(analysis.metrics(estimate), f, language, numbers);
        summary.rows << row;
    }
    tables << summary;

    CohortTable bins{
        tr(language, QT_TRID_NOOP("txt_cohort_bins")),
        {tr(language, QT_TRID_NOOP("txt_cohort_col_estimate")), tr(language, QT_TRID_NOOP("txt_cohort_col_band")),
         tr(language, QT_TRID_NOOP("txt_cohort_bin_reports")), tr(language, QT_TRID_NOOP("txt_cohort_bin_involved")),
         tr(language, QT_TRID_NOOP("txt_cohort_bin_mean")), tr(language, QT_TRID_NOOP("txt_cohort_bin_observed"))},
        {}};
    for (const CohortEstimate estimate : CohortEstimates)
        addBins(bins, tr(language, cohortEstimateTextKey(estimate)), analysis.metrics(estimate), numbers);
    tables << bins;

    CohortTable accounts{tr(language, QT_TRID_NOOP("txt_cohort_accounts")),
                         {tr(language, QT_TRID_NOOP("txt_cohort_col_account")),
                          tr(language, QT_TRID_NOOP("txt_cohort_bin_reports")),
                          tr(language, QT_TRID_NOOP("txt_cohort_col_with_outcome"))},
                         {}};
    for (const CohortAccount &account : analysis.accounts) {
        accounts.rows << QStringList{account.account.isEmpty() ? tr(language, QT_TRID_NOOP("txt_cohort_no_account"))
                                                               : account.account,
                                     QString::number(account.reports), QString::number(account.withOutcome)};
    }
    tables << accounts;

    CohortTable duplicates{tr(language, QT_TRID_NOOP("txt_cohort_tab_duplicates")),
                           {tr(language, QT_TRID_NOOP("txt_cohort_col_id")),
                            tr(language, QT_TRID_NOOP("txt_cohort_bin_reports")),
                            tr(language, QT_TRID_NOOP("txt_cohort_accounts"))},
                           {}};
    for (const CohortDuplicateId &duplicate : analysis.duplicateIds) {
        QStringList accountNames;
        for (const QString &account : duplicate.accounts)
            accountNames << (account.isEmpty() ? tr(language, QT_TRID_NOOP("txt_cohort_no_account")) : account);
        duplicates.rows << QStringList{duplicate.id, QString::number(duplicate.count),
                                       accountNames.join(QStringLiteral(", "))};
    }
    tables << duplicates;

    CohortTable decision{tr(language, QT_TRID_NOOP("txt_cohort_tab_decision")),
                         {tr(language, QT_TRID_NOOP("txt_cohort_col_estimate")),
                          tr(language, QT_TRID_NOOP("txt_cohort_col_threshold")),
                          tr(language, QT_TRID_NOOP("txt_cohort_col_net_benefit")),
                          tr(language, QT_TRID_NOOP("txt_cohort_col_net_benefit_all")),
                          tr(language, QT_TRID_NOOP("txt_cohort_col_avoided"))},
                         {}};
    const auto fixedOr = [&](const std::optional<double> &value, int decimals) {
        return value ? numbers.fixed(*value, decimals) : tr(language, QT_TRID_NOOP("txt_cohort_undefined"));
    };
    for (const CohortEstimate estimate : CohortEstimates) {
        for (const CohortDecisionPoint &point : analysis.metrics(estimate).decisionCurve) {
            decision.rows << QStringList{tr(language, cohortEstimateTextKey(estimate)),
                                         QString::number(point.percent) + u'%', fixedOr(point.netBenefit, 4),
                                         fixedOr(point.netBenefitAll, 4), fixedOr(point.stagingAvoidedPer100, 1)};
        }
    }
    tables << decision;

    CohortTable flexible{tr(language, QT_TRID_NOOP("txt_cohort_tab_flexible")),
                         {tr(language, QT_TRID_NOOP("txt_cohort_col_estimate")),
                          tr(language, QT_TRID_NOOP("txt_cohort_bin_mean")),
                          tr(language, QT_TRID_NOOP("txt_cohort_col_observed_fit"))},
                         {}};
    for (const CohortEstimate estimate : CohortEstimates) {
        const CohortFlexibleCalibration &curve = analysis.metrics(estimate).flexibleCalibration;
        const QString name = tr(language, cohortEstimateTextKey(estimate));
        if (!curve.fitted()) {
            flexible.rows << QStringList{name, QStringLiteral("-"),
                                         cohortFlexibleText(analysis.metrics(estimate), language, decimalPoint)};
            continue;
        }
        for (const CohortCurvePoint &point : curve.curve) {
            flexible.rows << QStringList{
                name, numbers.percent(point.predicted),
                QStringLiteral("%1 (%2-%3)")
                    .arg(numbers.percent(point.observed), numbers.percent(point.low), numbers.percent(point.high))};
        }
    }
    tables << flexible;

    CohortTable caveats{tr(language, QT_TRID_NOOP("txt_cohort_tab_caveats")),
                        {tr(language, QT_TRID_NOOP("txt_cohort_tab_caveats"))},
                        {}};
    QStringList lines = cohortSelectionLines(analysis, language);
    lines << tr(language, QT_TRID_NOOP("txt_cohort_bands_caveat"));
    for (const CohortEstimate estimate : CohortEstimates) {
        const CohortMetrics &m = analysis.metrics(estimate);
        const QString name = tr(language, cohortEstimateTextKey(estimate)) + QStringLiteral(": ");
        lines << name + tr(language, QT_TRID_NOOP("txt_cohort_clamped")).arg(m.clampedLow).arg(m.clampedHigh);
        lines << name + cohortDecisionSentence(m, language, decimalPoint);
        lines << name + tr(language, QT_TRID_NOOP("txt_cohort_flexible")) + QStringLiteral(": ")
                + cohortFlexibleText(m, language, decimalPoint);
    }
    lines << tr(language, QT_TRID_NOOP("txt_cohort_comparisons")) + u':';
    lines << cohortComparisonLines(analysis, language, decimalPoint);
    lines << tr(language, QT_TRID_NOOP("txt_cohort_sample_size")) + u':';
    lines << cohortSampleSizeLines(analysis, language, decimalPoint);
    for (const QString &line : lines)
        caveats.rows << QStringList{line};
    tables << caveats;
    return tables;
}

QByteArray cohortTablesCsv(const QList<CohortTable> &tables)
{
    QByteArray out = "\xEF\xBB\xBF"; // UTF-8, said at the start so that spreadsheets read the accents right
    for (const CohortTable &table : tables) {
        if (&table != &tables.front())
            out += "\r\n";
        out += csvField(table.title) + "\r\n";
        for (const QStringList &row : QList<QStringList>{table.header} + table.rows) {
            QByteArrayList fields;
            for (const QString &field : row)
                fields << csvField(field);
            out += fields.join(';') + "\r\n";
        }
    }
    return out;
}

} // namespace orbika
