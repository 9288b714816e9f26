#include "CohortText.h"

#include "reports/CohortCentresText.h"

#include <algorithm>
#include <charconv>

namespace orbika {

namespace {

// JSON's own writing of numbers and texts.
class JsonWriter
{
public:
    QByteArray &bytes() { return m_out; }

    void key(const char *name)
    {
        separate();
        m_out += '"';
        m_out += name;
        m_out += "\":";
        m_first = true; // the value follows without a comma
    }
    void number(std::optional<double> value)
    {
        separate();
        if (!value) {
            m_out += "null";
            return;
        }
        char buffer[32];
        // The shortest text that reads back as the same double: every significant digit it has.
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, *value).ptr;
        m_out.append(buffer, end - buffer);
    }
    void integer(qint64 value)
    {
        separate();
        char buffer[24];
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
        m_out.append(buffer, end - buffer);
    }
    void text(const QString &value)
    {
        separate();
        m_out += '"';
        for (const char c : value.toUtf8()) {
            const auto byte = static_cast<unsigned char>(c);
            if (c == '"' || c == '\\') {
                m_out += '\\';
                m_out += c;
            } else if (byte < 0x20) {
                static const char hex[] = "0123456789abcdef";
                m_out += "\\u00";
                m_out += hex[byte >> 4];
                m_out += hex[byte & 15];
            } else {
                m_out += c;
            }
        }
        m_out += '"';
    }
    void open(char bracket)
    {
        separate();
        m_out += bracket;
        m_first = true;
    }
    void close(char bracket)
    {
        m_out += bracket;
        m_first = false;
    }

private:
    void separate()
    {
        if (!m_first)
            m_out += ',';
        m_first = false;
    }

    QByteArray m_out;
    bool m_first = true;
};

std::optional<double> lowOf(const std::optional<stats::Interval> &interval)
{
    return interval ? std::optional<double>(interval->low) : std::nullopt;
}

std::optional<double> highOf(const std::optional<stats::Interval> &interval)
{
    return interval ? std::optional<double>(interval->high) : std::nullopt;
}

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
    json.key("calibrationInTheLarge");
    json.number(interceptOf(m.calibrationInTheLarge));
    json.key("calibrationIntercept");
    json.number(interceptOf(m.calibration));
    json.key("calibrationSlope");
    json.number(m.calibration.fitted() ? std::optional<double>(m.calibration.slope) : std::nullopt);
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
    json.close('}');
    json.close('}');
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

private:
    QChar m_point;
};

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
    out += QStringLiteral("  ") + tr(language, QT_TRID_NOOP("txt_cohort_outcomes")).arg(m.n).arg(m.events) + u'\n';
    const auto interval = [&](const stats::Interval &i, bool percent) {
        return tr(language, QT_TRID_NOOP("txt_cohort_interval"))
            .arg(percent ? numbers.percent(i.low) : numbers.fixed(i.low, 3),
                 percent ? numbers.percent(i.high) : numbers.fixed(i.high, 3));
    };
    const auto fitted = [&](const stats::LogisticFit &fit, double value) {
        return fit.fitted() ? numbers.fixed(value, 3) : cohortFitProblem(fit, language);
    };
    Table table;
    table.add(tr(language, QT_TRID_NOOP("txt_cohort_prevalence")), numbers.percent(*m.prevalence));
    table.add(tr(language, QT_TRID_NOOP("txt_cohort_mean_predicted")), numbers.percent(*m.meanPredicted));
    table.add(tr(language, QT_TRID_NOOP("txt_cohort_brier")), numbers.fixed(*m.brier, 4));
    QString area = tr(language, QT_TRID_NOOP("txt_cohort_why_one_outcome"));
    if (m.cStatistic.area) {
        area = numbers.fixed(*m.cStatistic.area, 3) + QStringLiteral(" (")
            + (m.cStatistic.interval ? interval(*m.cStatistic.interval, false)
                                     : tr(language, QT_TRID_NOOP("txt_cohort_why_few")))
            + u')';
    }
    table.add(tr(language, QT_TRID_NOOP("txt_cohort_c_statistic")), area);
    table.add(tr(language, QT_TRID_NOOP("txt_cohort_citl")),
              fitted(m.calibrationInTheLarge, m.calibrationInTheLarge.intercept));
    table.add(tr(language, QT_TRID_NOOP("txt_cohort_intercept")), fitted(m.calibration, m.calibration.intercept));
    table.add(tr(language, QT_TRID_NOOP("txt_cohort_slope")), fitted(m.calibration, m.calibration.slope));
    table.write(out, QStringLiteral("  "));

    out += QStringLiteral("  ") + tr(language, QT_TRID_NOOP("txt_cohort_bins")) + u'\n';
    writeBins(out, m, language, numbers);

    const CohortThresholdFigures &t = m.threshold;
    out += QStringLiteral("  ") + tr(language, QT_TRID_NOOP("txt_cohort_threshold")) + u'\n';
    out +=
        QStringLiteral("    ") + tr(language, QT_TRID_NOOP("txt_cohort_below")).arg(t.below).arg(t.belowEvents) + u'\n';
    const auto share = [&](const std::optional<double> &value) {
        return value ? numbers.percent(*value) : tr(language, QT_TRID_NOOP("txt_cohort_undefined"));
    };
    Table rule;
    QString unforeseen = share(t.unforeseenRate);
    if (t.unforeseenInterval)
        unforeseen += QStringLiteral(" (") + interval(*t.unforeseenInterval, true) + u')';
    rule.add(tr(language, QT_TRID_NOOP("txt_cohort_unforeseen")), unforeseen);
    rule.add(tr(language, QT_TRID_NOOP("txt_cohort_sensitivity")), share(t.sensitivity));
    rule.add(tr(language, QT_TRID_NOOP("txt_cohort_specificity")), share(t.specificity));
    rule.write(out, QStringLiteral("    "));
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
    json.bytes() += cohortCentresJsonMembers(analysis);
    json.close('}');
    json.bytes() += '\n';
    return json.bytes();
}

QString cohortFitProblem(const stats::LogisticFit &fit, Language language)
{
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
    if (const QString filter = cohortFilterLine(analysis, language); !filter.isEmpty())
        out += filter + u'\n';

    out += u'\n' + tr(language, QT_TRID_NOOP("txt_cohort_accounts")) + u'\n';
    for (const CohortAccount &account : analysis.accounts) {
        out += QStringLiteral("  ")
            + tr(language, QT_TRID_NOOP("txt_cohort_account_line"))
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
    writeMetricsSummary(out, QT_TRID_NOOP("txt_cohort_final"), analysis.final, language, numbers);
    writeMetricsSummary(out, QT_TRID_NOOP("txt_cohort_pre_test"), analysis.preTest, language, numbers);
    out += cohortCentresSummary(analysis, language, decimalPoint);
    return out;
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
