#include "CohortAccuracyText.h"

#include "calc/Estimate.h"
#include "reports/CohortJson.h"

#include <algorithm>

namespace orbika {

namespace {

std::optional<double> fitted(const stats::LogisticFit &fit, double value)
{
    return fit.fitted() ? std::optional<double>(value) : std::nullopt;
}

// The figures of a table, as members of the object being written.
void writeFigures(JsonWriter &json, const AccuracyFigures &f)
{
    json.key("tp").integer(f.counts.tp);
    json.key("fp").integer(f.counts.fp);
    json.key("fn").integer(f.counts.fn);
    json.key("tn").integer(f.counts.tn);
    json.key("sensitivity").number(f.sensitivity);
    json.key("sensitivityWilsonLow").number(lowOf(f.sensitivityWilson));
    json.key("sensitivityWilsonHigh").number(highOf(f.sensitivityWilson));
    json.key("sensitivityExactLow").number(lowOf(f.sensitivityExact));
    json.key("sensitivityExactHigh").number(highOf(f.sensitivityExact));
    json.key("specificity").number(f.specificity);
    json.key("specificityWilsonLow").number(lowOf(f.specificityWilson));
    json.key("specificityWilsonHigh").number(highOf(f.specificityWilson));
    json.key("specificityExactLow").number(lowOf(f.specificityExact));
    json.key("specificityExactHigh").number(highOf(f.specificityExact));
    json.key("lrPositive").number(f.lrPositive);
    json.key("lrPositiveLow").number(lowOf(f.lrPositiveInterval));
    json.key("lrPositiveHigh").number(highOf(f.lrPositiveInterval));
    json.key("lrNegative").number(f.lrNegative);
    json.key("lrNegativeLow").number(lowOf(f.lrNegativeInterval));
    json.key("lrNegativeHigh").number(highOf(f.lrNegativeInterval));
}

void writeAccuracy(JsonWriter &json, const TestAccuracy &accuracy)
{
    json.open('{');
    json.key("sensitivity").integer(accuracy.sensitivity);
    json.key("specificity").integer(accuracy.specificity);
    json.close('}');
}

void writeAccuracies(JsonWriter &json, const TestAccuracies &accuracies)
{
    json.open('{');
    for (const AccuracyTest test : AccuracyTests) {
        json.key(accuracyTestKey(test));
        writeAccuracy(json, accuracyOf(accuracies, test));
    }
    json.close('}');
}

// The figures that compare two sets of accuracies on the same reports.
void writeComparedMetrics(JsonWriter &json, const CohortMetrics &m)
{
    json.open('{');
    json.key("n").integer(m.n);
    json.key("events").integer(m.events);
    json.key("calibrationInTheLarge").number(fitted(m.calibrationInTheLarge, m.calibrationInTheLarge.intercept));
    json.key("calibrationSlope").number(fitted(m.calibration, m.calibration.slope));
    json.key("cStatistic").number(m.cStatistic.area);
    json.key("brier").number(m.brier);
    json.key("below").integer(m.threshold.below);
    json.key("belowEvents").integer(m.threshold.belowEvents);
    json.key("unforeseenRate").number(m.threshold.unforeseenRate);
    json.close('}');
}

const char *verdictKey(CrossValidation::Verdict verdict)
{
    switch (verdict) {
    case CrossValidation::Verdict::TooFewAccounts: return "tooFewAccounts";
    case CrossValidation::Verdict::NoUpdate: return "noUpdate";
    case CrossValidation::Verdict::Helped: return "helped";
    case CrossValidation::Verdict::Hurt: return "hurt";
    case CrossValidation::Verdict::Unchanged: return "unchanged";
    }
    return "";
}

QString tr(Language language, const char *key)
{
    return UiTexts::text(language, key);
}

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
        if (text.startsWith(u'-') && text.count(u'0') == text.size() - 2)
            text.remove(0, 1);
        return text.replace(u'.', m_point);
    }
    QString percent(double fraction) const { return fixed(fraction * 100, 1) + u'%'; }

private:
    QChar m_point;
};

// Rows of columns, each column as wide as its widest cell.
class Grid
{
public:
    void add(const QStringList &row) { m_rows.append(row); }
    void write(QString &out, const QString &indent) const
    {
        QList<qsizetype> widths;
        for (const QStringList &row : m_rows) {
            for (qsizetype i = 0; i < row.size(); ++i) {
                if (widths.size() <= i)
                    widths.append(0);
                widths[i] = std::max(widths[i], row.at(i).size());
            }
        }
        for (const QStringList &row : m_rows) {
            QString line = indent;
            for (qsizetype i = 0; i < row.size(); ++i)
                line += row.at(i).leftJustified(widths[i] + 2);
            while (line.endsWith(u' '))
                line.chop(1);
            out += line + u'\n';
        }
    }

private:
    QList<QStringList> m_rows;
};

QString proportionText(const std::optional<double> &value, const std::optional<stats::Interval> &wilson,
                       const std::optional<stats::Interval> &exact, Language language, const Numbers &numbers)
{
    if (!value)
        return tr(language, QT_TRID_NOOP("txt_accuracy_undefined"));
    return tr(language, QT_TRID_NOOP("txt_accuracy_proportion"))
        .arg(numbers.percent(*value), numbers.percent(wilson->low), numbers.percent(wilson->high),
             numbers.percent(exact->low), numbers.percent(exact->high));
}

QString ratioText(const std::optional<double> &value, const std::optional<stats::Interval> &interval, Language language,
                  const Numbers &numbers)
{
    if (!value)
        return tr(language, QT_TRID_NOOP("txt_accuracy_undefined"));
    if (!interval)
        return numbers.fixed(*value, 2);
    return tr(language, QT_TRID_NOOP("txt_accuracy_ratio"))
        .arg(numbers.fixed(*value, 2), numbers.fixed(interval->low, 2), numbers.fixed(interval->high, 2));
}

QString tableText(const TwoByTwo &t)
{
    return QStringLiteral("%1 / %2 / %3 / %4").arg(t.tp).arg(t.fp).arg(t.fn).arg(t.tn);
}

void writeTest(QString &out, const TestAccuracyFigures &f, Language language, const Numbers &numbers)
{
    out += u'\n'
        + tr(language, QT_TRID_NOOP("txt_accuracy_test_heading"))
              .arg(tr(language, accuracyTestNameKey(f.test)))
              .arg(f.done)
        + u'\n';
    if (f.done == 0)
        return;
    Grid grid;
    grid.add({QString(), tr(language, QT_TRID_NOOP("txt_accuracy_col_reference")),
              tr(language, QT_TRID_NOOP("txt_accuracy_col_naive")),
              tr(language, QT_TRID_NOOP("txt_accuracy_col_settings"))});
    grid.add({tr(language, QT_TRID_NOOP("txt_accuracy_row_table")), tableText(f.reference.counts),
              tableText(f.naive.counts), QString()});
    grid.add(
        {tr(language, QT_TRID_NOOP("txt_accuracy_row_sensitivity")),
         proportionText(f.reference.sensitivity, f.reference.sensitivityWilson, f.reference.sensitivityExact, language,
                        numbers),
         proportionText(f.naive.sensitivity, f.naive.sensitivityWilson, f.naive.sensitivityExact, language, numbers),
         QStringLiteral("%1%").arg(f.settings.sensitivity)});
    grid.add(
        {tr(language, QT_TRID_NOOP("txt_accuracy_row_specificity")),
         proportionText(f.reference.specificity, f.reference.specificityWilson, f.reference.specificityExact, language,
                        numbers),
         proportionText(f.naive.specificity, f.naive.specificityWilson, f.naive.specificityExact, language, numbers),
         QStringLiteral("%1%").arg(f.settings.specificity)});
    grid.add({tr(language, QT_TRID_NOOP("txt_accuracy_row_lr_positive")),
              ratioText(f.reference.lrPositive, f.reference.lrPositiveInterval, language, numbers),
              ratioText(f.naive.lrPositive, f.naive.lrPositiveInterval, language, numbers),
              numbers.fixed(likelihoodRatioPositive(f.settings.sensitivity, f.settings.specificity), 2)});
    grid.add({tr(language, QT_TRID_NOOP("txt_accuracy_row_lr_negative")),
              ratioText(f.reference.lrNegative, f.reference.lrNegativeInterval, language, numbers),
              ratioText(f.naive.lrNegative, f.naive.lrNegativeInterval, language, numbers),
              numbers.fixed(likelihoodRatioNegative(f.settings.sensitivity, f.settings.specificity), 2)});
    grid.write(out, QStringLiteral("    "));
    out += QStringLiteral("    ")
        + tr(language, QT_TRID_NOOP("txt_accuracy_unverified")).arg(f.unverifiedPositive).arg(f.unverifiedNegative)
        + u'\n';
    if (!f.enough) {
        out += QStringLiteral("    ")
            + tr(language, QT_TRID_NOOP("txt_accuracy_not_enough")).arg(MinimumVerifiedForProposal) + u'\n';
        return;
    }
    const auto marked = [&](int value, bool clamped) {
        return clamped ? tr(language, QT_TRID_NOOP("txt_accuracy_clamped")).arg(value)
                       : QStringLiteral("%1%").arg(value);
    };
    out += QStringLiteral("    ")
        + tr(language, QT_TRID_NOOP("txt_accuracy_proposed"))
              .arg(marked(f.proposed.sensitivity, f.sensitivityClamped),
                   marked(f.proposed.specificity, f.specificityClamped))
        + u'\n';
}

void writeComparison(QString &out, const char *currentKey, const CohortMetrics &current, const char *otherKey,
                     const CohortMetrics &other, Language language, const Numbers &numbers)
{
    const auto fit = [&](const stats::LogisticFit &f, double value) {
        return f.fitted() ? numbers.fixed(value, 3) : tr(language, QT_TRID_NOOP("txt_accuracy_undefined"));
    };
    const auto optional = [&](const std::optional<double> &value, int decimals) {
        return value ? numbers.fixed(*value, decimals) : tr(language, QT_TRID_NOOP("txt_accuracy_undefined"));
    };
    const auto rate = [&](const CohortMetrics &m) {
        return m.threshold.unforeseenRate ? QStringLiteral("%1 (%2/%3)")
                                                .arg(numbers.percent(*m.threshold.unforeseenRate))
                                                .arg(m.threshold.belowEvents)
                                                .arg(m.threshold.below)
                                          : tr(language, QT_TRID_NOOP("txt_accuracy_undefined"));
    };
    Grid grid;
    grid.add({QString(), tr(language, currentKey), tr(language, otherKey)});
    grid.add({tr(language, QT_TRID_NOOP("txt_cohort_citl")),
              fit(current.calibrationInTheLarge, current.calibrationInTheLarge.intercept),
              fit(other.calibrationInTheLarge, other.calibrationInTheLarge.intercept)});
    grid.add({tr(language, QT_TRID_NOOP("txt_cohort_slope")), fit(current.calibration, current.calibration.slope),
              fit(other.calibration, other.calibration.slope)});
    grid.add({tr(language, QT_TRID_NOOP("txt_cohort_c_statistic")), optional(current.cStatistic.area, 3),
              optional(other.cStatistic.area, 3)});
    grid.add({tr(language, QT_TRID_NOOP("txt_cohort_brier")), optional(current.brier, 4), optional(other.brier, 4)});
    grid.add({tr(language, QT_TRID_NOOP("txt_cohort_unforeseen")), rate(current), rate(other)});
    grid.write(out, QStringLiteral("    "));
}

} // namespace

QByteArray accuracyJsonMember(const AccuracyAnalysis &a)
{
    JsonWriter json;
    json.key("accuracy");
    json.open('{');
    json.key("referenceStandard")
        .text(QStringLiteral("involved: pathologic N2/N3, or without a pathologic N a positive TBNA, EBUS/EUS or "
                             "mediastinoscopy/VATS; not involved: pathologic N0/N1; otherwise unverified. A positive "
                             "TBNA or EBUS/EUS that is the only proof counts for it as a true positive, so their "
                             "specificity rests on operated reports only."));
    json.key("reports").integer(a.reports);
    json.key("involvedByPathology").integer(a.involvedByPathology);
    json.key("involvedByCytology").integer(a.involvedByCytology);
    json.key("notInvolved").integer(a.notInvolved);
    json.key("unverified").integer(a.unverified);
    for (const TestAccuracyFigures &f : a.tests) {
        json.key(accuracyTestKey(f.test));
        json.open('{');
        json.key("done").integer(f.done);
        writeFigures(json, f.reference);
        json.key("unverifiedPositive").integer(f.unverifiedPositive);
        json.key("unverifiedNegative").integer(f.unverifiedNegative);
        json.key("settings");
        writeAccuracy(json, f.settings);
        json.key("naive");
        json.open('{');
        writeFigures(json, f.naive);
        json.close('}');
        json.key("enough").truth(f.enough);
        json.key("proposed");
        if (f.enough) {
            json.open('{');
            json.key("sensitivity").integer(f.proposed.sensitivity);
            json.key("specificity").integer(f.proposed.specificity);
            json.key("sensitivityClamped").truth(f.sensitivityClamped);
            json.key("specificityClamped").truth(f.specificityClamped);
            json.close('}');
        } else {
            json.null();
        }
        json.close('}');
    }
    json.key("proposal");
    if (a.proposal) {
        json.open('{');
        json.key("accuracies");
        writeAccuracies(json, *a.proposal);
        json.key("current");
        writeComparedMetrics(json, a.currentMetrics);
        json.key("proposed");
        writeComparedMetrics(json, *a.proposedMetrics);
        json.key("operatedCurrent");
        writeComparedMetrics(json, a.operatedCurrentMetrics);
        json.key("operatedProposed");
        writeComparedMetrics(json, *a.operatedProposedMetrics);
        json.close('}');
    } else {
        json.null();
    }
    const CrossValidation &cv = a.crossValidation;
    json.key("crossValidation");
    json.open('{');
    json.key("accountsWithOutcomes").integer(cv.accountsWithOutcomes);
    json.key("verdict").text(QLatin1String(verdictKey(cv.verdict)));
    json.key("folds");
    json.open('[');
    for (const CrossValidationFold &fold : cv.folds) {
        json.open('{');
        json.key("account").text(fold.account);
        json.key("n").integer(fold.verified);
        json.key("events").integer(fold.involved);
        json.key("updatedTests").integer(fold.updatedTests);
        json.key("accuracies");
        writeAccuracies(json, fold.accuracies);
        json.close('}');
    }
    json.close(']');
    const bool done = cv.verdict != CrossValidation::Verdict::TooFewAccounts;
    json.key("current");
    if (done)
        writeComparedMetrics(json, cv.current);
    else
        json.null();
    json.key("heldOut");
    if (done)
        writeComparedMetrics(json, cv.heldOut);
    else
        json.null();
    json.close('}');
    json.close('}');
    return json.bytes();
}

QByteArray withAccuracyMember(const QByteArray &cohortJson, const AccuracyAnalysis &analysis)
{
    QByteArray json = cohortJson;
    while (json.endsWith('\n'))
        json.chop(1);
    if (!json.endsWith('}'))
        return cohortJson;
    json.chop(1);
    if (!json.endsWith('{'))
        json += ',';
    return json + accuracyJsonMember(analysis) + "}\n";
}

CohortTable accuracyTable(const AccuracyAnalysis &analysis, Language language, QChar decimalPoint)
{
    const Numbers numbers(decimalPoint);
    CohortTable table;
    table.title = tr(language, QT_TRID_NOOP("txt_accuracy_tab"));
    table.header = QStringList{tr(language, QT_TRID_NOOP("txt_accuracy_col_test")),
                               tr(language, QT_TRID_NOOP("txt_accuracy_col_done")),
                               tr(language, QT_TRID_NOOP("txt_accuracy_row_table")),
                               tr(language, QT_TRID_NOOP("txt_accuracy_row_sensitivity")),
                               tr(language, QT_TRID_NOOP("txt_accuracy_row_specificity")),
                               tr(language, QT_TRID_NOOP("txt_accuracy_row_lr_positive")),
                               tr(language, QT_TRID_NOOP("txt_accuracy_row_lr_negative")),
                               tr(language, QT_TRID_NOOP("txt_accuracy_col_naive_shares")),
                               tr(language, QT_TRID_NOOP("txt_accuracy_col_settings")),
                               tr(language, QT_TRID_NOOP("txt_accuracy_col_proposed"))};
    const auto shares = [&](const AccuracyFigures &f) {
        const auto share = [&](const std::optional<double> &value) {
            return value ? numbers.percent(*value) : tr(language, QT_TRID_NOOP("txt_accuracy_undefined"));
        };
        return share(f.sensitivity) + QStringLiteral(" / ") + share(f.specificity);
    };
    for (const TestAccuracyFigures &f : analysis.tests) {
        const AccuracyFigures &r = f.reference;
        QString proposed = QStringLiteral("-");
        if (f.enough) {
            const auto marked = [&](int value, bool clamped) {
                return clamped ? tr(language, QT_TRID_NOOP("txt_accuracy_clamped")).arg(value)
                               : QStringLiteral("%1%").arg(value);
            };
            proposed = marked(f.proposed.sensitivity, f.sensitivityClamped) + QStringLiteral(" / ")
                + marked(f.proposed.specificity, f.specificityClamped);
        }
        table.rows.append(
            QStringList{tr(language, accuracyTestNameKey(f.test)), QString::number(f.done), tableText(r.counts),
                        proportionText(r.sensitivity, r.sensitivityWilson, r.sensitivityExact, language, numbers),
                        proportionText(r.specificity, r.specificityWilson, r.specificityExact, language, numbers),
                        ratioText(r.lrPositive, r.lrPositiveInterval, language, numbers),
                        ratioText(r.lrNegative, r.lrNegativeInterval, language, numbers), shares(f.naive),
                        QStringLiteral("%1% / %2%").arg(f.settings.sensitivity).arg(f.settings.specificity), proposed});
    }
    return table;
}

QString crossValidationVerdict(const CrossValidation &cv, Language language)
{
    switch (cv.verdict) {
    case CrossValidation::Verdict::TooFewAccounts:
        if (cv.accountsWithOutcomes == 1)
            return tr(language, QT_TRID_NOOP("txt_accuracy_cv_too_few_one")).arg(MinimumAccountsForCrossValidation);
        return tr(language, QT_TRID_NOOP("txt_accuracy_cv_too_few"))
            .arg(MinimumAccountsForCrossValidation)
            .arg(cv.accountsWithOutcomes);
    case CrossValidation::Verdict::NoUpdate: return tr(language, QT_TRID_NOOP("txt_accuracy_cv_no_update"));
    case CrossValidation::Verdict::Helped: return tr(language, QT_TRID_NOOP("txt_accuracy_cv_helped"));
    case CrossValidation::Verdict::Hurt: return tr(language, QT_TRID_NOOP("txt_accuracy_cv_hurt"));
    case CrossValidation::Verdict::Unchanged: return tr(language, QT_TRID_NOOP("txt_accuracy_cv_unchanged"));
    }
    return {};
}

QString accuracyExplanation(Language language)
{
    return QStringList{tr(language, QT_TRID_NOOP("txt_accuracy_explain_figures")),
                       tr(language, QT_TRID_NOOP("txt_accuracy_explain_naive")),
                       tr(language, QT_TRID_NOOP("txt_accuracy_explain_assumptions")),
                       tr(language, QT_TRID_NOOP("txt_accuracy_explain_update"))}
        .join(QLatin1String("\n\n"));
}

QString accuracySummary(const AccuracyAnalysis &a, Language language, QChar decimalPoint)
{
    const Numbers numbers(decimalPoint);
    QString out = u'\n' + tr(language, QT_TRID_NOOP("txt_accuracy_title")) + u'\n';
    out += QStringLiteral("  ") + tr(language, QT_TRID_NOOP("txt_accuracy_reference")) + u'\n';
    out += QStringLiteral("  ")
        + tr(language, QT_TRID_NOOP("txt_accuracy_counts"))
              .arg(a.reports)
              .arg(a.involvedByPathology)
              .arg(a.involvedByCytology)
              .arg(a.notInvolved)
              .arg(a.unverified)
        + u'\n';
    for (const TestAccuracyFigures &f : a.tests)
        writeTest(out, f, language, numbers);

    out += u'\n' + tr(language, QT_TRID_NOOP("txt_accuracy_proposal_title")) + u'\n';
    if (!a.proposal) {
        out += QStringLiteral("  ")
            + tr(language, QT_TRID_NOOP("txt_accuracy_no_proposal")).arg(MinimumVerifiedForProposal) + u'\n';
    } else {
        out += QStringLiteral("  ")
            + tr(language, QT_TRID_NOOP("txt_accuracy_on_verified"))
                  .arg(a.currentMetrics.n)
                  .arg(a.currentMetrics.events)
            + u'\n';
        writeComparison(out, QT_TRID_NOOP("txt_accuracy_col_current"), a.currentMetrics,
                        QT_TRID_NOOP("txt_accuracy_col_proposed"), *a.proposedMetrics, language, numbers);
        out += QStringLiteral("  ")
            + tr(language, QT_TRID_NOOP("txt_accuracy_on_operated"))
                  .arg(a.operatedCurrentMetrics.n)
                  .arg(a.operatedCurrentMetrics.events)
            + u'\n';
        writeComparison(out, QT_TRID_NOOP("txt_accuracy_col_current"), a.operatedCurrentMetrics,
                        QT_TRID_NOOP("txt_accuracy_col_proposed"), *a.operatedProposedMetrics, language, numbers);
    }

    const CrossValidation &cv = a.crossValidation;
    out += u'\n' + tr(language, QT_TRID_NOOP("txt_accuracy_cv_title")) + u'\n';
    if (cv.verdict != CrossValidation::Verdict::TooFewAccounts) {
        for (const CrossValidationFold &fold : cv.folds) {
            const QString name =
                fold.account.isEmpty() ? tr(language, QT_TRID_NOOP("txt_cohort_no_account")) : fold.account;
            out += QStringLiteral("  ")
                + tr(language, QT_TRID_NOOP("txt_accuracy_cv_fold"))
                      .arg(name)
                      .arg(fold.verified)
                      .arg(fold.involved)
                      .arg(fold.updatedTests)
                + u'\n';
        }
        writeComparison(out, QT_TRID_NOOP("txt_accuracy_col_current"), cv.current,
                        QT_TRID_NOOP("txt_accuracy_col_held_out"), cv.heldOut, language, numbers);
        out += QStringLiteral("  ") + tr(language, QT_TRID_NOOP("txt_accuracy_cv_scope")) + u'\n';
    }
    out += QStringLiteral("  ") + crossValidationVerdict(cv, language) + u'\n';
    switch (cv.verdict) {
    case CrossValidation::Verdict::Helped:
    case CrossValidation::Verdict::Hurt:
    case CrossValidation::Verdict::Unchanged:
        out += QStringLiteral("  ") + tr(language, QT_TRID_NOOP("txt_accuracy_cv_brier_only")) + u'\n';
        break;
    case CrossValidation::Verdict::TooFewAccounts:
    case CrossValidation::Verdict::NoUpdate: break;
    }
    out += u'\n' + accuracyExplanation(language) + u'\n';
    return out;
}

} // namespace orbika
