#pragma once

#include "calc/TestAccuracy.h"
#include "reports/DatabaseFile.h"
#include "reports/ReportText.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace orbika {

// The spreadsheet export of a report database: three header lines, then one row per entry with the tag values
// and the estimate recomputed for that entry. 8-bit (Latin-1) text, fields separated by ";", lines ended by CR LF.
//
// Each row's estimate starts from the default inputs with the entry's values applied, so a tag missing from one
// entry never takes its value from the entry before it. A field holding ";", a double quote, CR or LF is written
// between double quotes with its quotes doubled, so it cannot shift the columns after it. A field that starts with
// "=", "+", "-", "@", TAB or CR gets a leading "'" (inside the quotes when it has them), so that a spreadsheet shows
// it as text rather than evaluating it as a formula; a NUL inside a field is left out. `date` is the export's date
// as the first line shows it (shortDateToday()).
QByteArray exportCsv(const ReportEntries &entries, const TestAccuracies &accuracies, const QString &date);

// The same export a row at a time, for a database read as it streams in: the header, then one row per entry.
class CsvExportWriter
{
public:
    CsvExportWriter(const TestAccuracies &accuracies, const QString &date);
    void appendHeader(QByteArray &out) const;
    void appendRow(QByteArrayView entry, QByteArray &out);

private:
    TestAccuracies m_accuracies;
    QByteArray m_date;
    ReportTagReader m_reader;
};

// Writes an export whole or not at all.
FileSaveResult saveCsvFile(const QString &path, const QByteArray &bytes);

} // namespace orbika
