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

// Why a calibration fit has no figures, in the language; empty for a fitted one.
QString cohortFitProblem(const stats::LogisticFit &fit, Language language);

// One line per ID that reports of more than one account hold, with those accounts: the consolidation names them
// in its log.
QStringList duplicateIdsAcrossAccounts(const QList<CohortDuplicateId> &duplicates, Language language);

} // namespace orbika
