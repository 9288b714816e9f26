#pragma once

#include "base/UiTexts.h"
#include "reports/Cohort.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace orbika {

// The cohort analysis written out: as one JSON object for scripts and other tools, and as a summary to read, in
// the interface's language.

// One JSON object (UTF-8, one line and a line break): the counts, the accounts, the duplicate IDs and the figures of
// the final and the pre-test estimate, each number with every digit that tells it apart (shortest round trip), null
// where a figure is undefined.
QByteArray cohortJson(const CohortAnalysis &analysis);

// The summary to read, headed by `source` (the database's name), numbers written with `decimalPoint`; each figure
// that is undefined says why.
QString cohortSummary(const CohortAnalysis &analysis, const QString &source, Language language,
                      QChar decimalPoint = u'.');

// Why a calibration fit has no figures, in the language; empty for a fitted one. With `n`, the reports with an
// outcome, 0 the reason is that none has one.
QString cohortFitProblem(const stats::LogisticFit &fit, Language language, qint64 n = -1);

// The pieces of the summary that the cohort window shows as well, in the language.
// The excluded reports by reason, and what the selection of operated patients does to the figures.
QStringList cohortSelectionLines(const CohortAnalysis &analysis, Language language);
// The decision curve at 8 % in words.
QString cohortDecisionSentence(const CohortMetrics &metrics, Language language, QChar decimalPoint = u'.');
// The flexible calibration's figures, or why there is no curve.
QString cohortFlexibleText(const CohortMetrics &metrics, Language language, QChar decimalPoint = u'.');
// One line per paired comparison of the C statistics.
QStringList cohortComparisonLines(const CohortAnalysis &analysis, Language language, QChar decimalPoint = u'.');
// The sample sizes of the final estimate, and which the cohort is too small for.
QStringList cohortSampleSizeLines(const CohortAnalysis &analysis, Language language, QChar decimalPoint = u'.');

// One line per ID that reports of more than one account hold, with those accounts: the consolidation names them
// in its log.
QStringList duplicateIdsAcrossAccounts(const QList<CohortDuplicateId> &duplicates, Language language);

} // namespace orbika
