#pragma once

#include "base/UiTexts.h"
#include "reports/Cohort.h"

#include <QByteArray>
#include <QString>

namespace orbika {

struct CohortTable;

// The centres and the filter of a cohort analysis written out, beside the rest of it.

// The JSON members "centres" and "filters", each with a comma before it, to follow the analysis's other members.
QByteArray cohortCentresJsonMembers(const CohortAnalysis &analysis);

// The line saying which reports the filter took and how many it left out; empty without a filter.
QString cohortFilterLine(const CohortAnalysis &analysis, Language language);

// Why there is nothing to compare the estimate with: no report passes the filter, or none has a pathologic N.
const char *cohortNothingToCompareKey(const CohortAnalysis &analysis);

// The summary's section on the accounts side by side and the meta-analysis across them, with its caveats.
QString cohortCentresSummary(const CohortAnalysis &analysis, Language language, QChar decimalPoint = u'.');

// The figures of each account, then the pooled figures: what the window's centres tab shows and saves as CSV.
QList<CohortTable> cohortCentresTables(const CohortAnalysis &analysis, Language language, QChar decimalPoint = u'.');

} // namespace orbika
