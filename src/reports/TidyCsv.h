#pragma once

#include "calc/TestAccuracy.h"
#include "reports/ReportEntries.h"
#include "reports/ReportText.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QLocale>

namespace orbika {

// The export for statistics software: what R's read.csv, pandas.read_csv, Stata's import delimited and SPSS read
// without options. One header line of the data dictionary's names, then one row per report; fields separated by
// ",", quoted as RFC 4180 has it (a field holding a comma, a quote or a line break between double quotes, its
// quotes doubled), lines ended by CR LF, UTF-8 without a byte-order mark.
//
// The codes are numbers and a missing value is an empty field: a code that is not one of its group's (0 included)
// is missing. The date is YYYY-MM-DD, empty when the report's does not read as a date. The computed columns follow:
// the final estimate, the estimate after imaging (CT and PET-CT) and the pre-test one, each in percent clamped to
// 1..99 as the window shows it but not truncated, with a point as the decimal separator; then the stage group. A
// text that a spreadsheet would take for a formula gets the leading "'" of the spreadsheet export.
class TidyCsvWriter
{
public:
    // `dateLocale` gives the order of day, month and year in the reports' dates, as shortDate writes them.
    explicit TidyCsvWriter(const TestAccuracies &accuracies, const QLocale &dateLocale = QLocale());
    static void appendHeader(QByteArray &out);
    void appendRow(QByteArrayView entry, QByteArray &out);

private:
    TestAccuracies m_accuracies;
    bool m_monthFirst = false;
    ReportTagReader m_reader;
};

QByteArray exportTidyCsv(const ReportEntries &entries, const TestAccuracies &accuracies,
                         const QLocale &dateLocale = QLocale());

// A report's date: YYYY-MM-DD, or day, month and year (month, day and year when `monthFirst`) as one or two digits
// and four, parted by "/", "." or "-". An invalid date when it is neither.
QDate readReportDate(QByteArrayView text, bool monthFirst);
// Whether the short date format of `locale` puts the month before the day.
bool monthComesFirst(const QLocale &locale);

// Appends `value` as one field: quoted when it holds `delimiter`, a quote, CR or LF; a NUL left out; the
// spreadsheet's "'" before a text that starts as a formula (=, +, -, @, TAB, CR) when `markFormula`.
void appendCsvField(QByteArray &out, QByteArrayView value, char delimiter, bool markFormula);
// Latin-1 bytes as UTF-8.
void appendLatin1AsUtf8(QByteArray &out, QByteArrayView latin1);

} // namespace orbika
