#pragma once

#include "base/UiTexts.h"
#include "reports/CohortAccuracy.h"
#include "reports/CohortTables.h"

#include <QByteArray>
#include <QString>

namespace orbika {

// The test accuracy analysis written out, as the rest of the cohort analysis is: a JSON member for scripts, and a
// summary to read in the interface's language.

// The member "accuracy":{...}: the counts of the reference standard, each test's table, figures and intervals
// (fractions; the settings' and the proposed values in whole percent), the figures on the operated reports alone
// ("naive"), the proposal with the cohort's figures under it, and the cross-validation across accounts. Every number
// in its shortest round trip, null where undefined.
QByteArray accuracyJsonMember(const AccuracyAnalysis &analysis);
// The cohort's JSON object (one line and a line break) with the member added at its end.
QByteArray withAccuracyMember(const QByteArray &cohortJson, const AccuracyAnalysis &analysis);

// The summary of the analysis, numbers written with `decimalPoint`, ending with what the figures assume.
QString accuracySummary(const AccuracyAnalysis &analysis, Language language, QChar decimalPoint = u'.');

// What the reference standard is, what each figure means, why the figures on the operated reports alone mislead,
// and what the figures and the update assume: a few paragraphs for a clinician.
QString accuracyExplanation(Language language);

// One row a test: its table, its figures against the reference standard and on operated reports alone, the settings'
// value and the proposal; as the cohort window shows it.
CohortTable accuracyTable(const AccuracyAnalysis &analysis, Language language, QChar decimalPoint = u'.');

// The verdict of the cross-validation in words.
QString crossValidationVerdict(const CrossValidation &cv, Language language);

} // namespace orbika
