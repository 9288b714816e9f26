#pragma once

#include "base/UiTexts.h"
#include "reports/Cohort.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace orbika {

// The cohort analysis as tables, in the interface's language: what the cohort window shows and saves as CSV.
struct CohortTable
{
    QString title;
    QStringList header;
    QList<QStringList> rows;
};

// The figures of the final and the pre-test estimate side by side, the calibration by band of both, the accounts
// and the duplicate IDs. Percentages and figures are written with `decimalPoint`, to the decimals the summary uses;
// an undefined figure says why.
QList<CohortTable> cohortTables(const CohortAnalysis &analysis, Language language, QChar decimalPoint = u'.');

// The tables one after the other as CSV, as the report export writes it (fields separated by ";", lines ended by
// CR LF), in UTF-8 with its byte order mark: a title line, a header row, the rows, a blank line between tables. Every
// field is quoted; a field that a spreadsheet would take for a formula is marked as text.
QByteArray cohortTablesCsv(const QList<CohortTable> &tables);

} // namespace orbika
