#include "CsvExport.h"

#include "calc/Estimate.h"
#include "calc/ResultDisplay.h"
#include "calc/StagingInputs.h"
#include "reports/ReportText.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace orbika {

namespace {

// A text from a report as one field. Reports come from every centre, so a spreadsheet must not take one for a
// formula: a field that starts as a formula can (=, +, -, @, or a TAB or CR before one of them) gets a leading
// apostrophe, the mark spreadsheets read as "text". A NUL, which cuts a field short in some readers, is left out.
void appendField(QByteArray &out, QByteArrayView value)
{
    bool needsQuotes = false;
    bool holdsNul = false;
    for (const char c : value) {
        needsQuotes = needsQuotes || c == ';' || c == '"' || c == '\r' || c == '\n';
        holdsNul = holdsNul || c == '\0';
    }
    const auto start = std::find_if(value.begin(), value.end(), [](char c) { return c != '\0'; });
    const bool formula = start != value.end() && std::strchr("=+-@\t\r", *start) != nullptr;
    if (needsQuotes)
        out.append('"');
    if (formula)
        out.append('\'');
    if (!needsQuotes && !holdsNul) {
        out.append(value);
        return;
    }
    for (const char c : value) {
        if (c == '\0')
            continue;
        if (c == '"')
            out.append('"');
        out.append(c);
    }
    if (needsQuotes)
        out.append('"');
}

} // namespace

CsvExportWriter::CsvExportWriter(const TestAccuracies &accuracies, const QString &date)
    : m_accuracies(accuracies)
    , m_date(date.toLatin1())
{
}

void CsvExportWriter::appendHeader(QByteArray &out) const
{
    out += ";DB ORBIKA Project creato il ;";
    out += m_date;
    out += "\r\n;\r\n";
    out += ";ID;posizione;dimensioni;contatto pleurico;istologico;cea;n1;TC;PET-TC;TBNA;EUS;T;N;M;mediastino;utente;"
           "versione software;data inserimento;Orbika%;\r\n";
}

void CsvExportWriter::appendRow(QByteArrayView entry, QByteArray &out)
{
    m_reader.read(entry);
    for (int tag = 0; tag < ReportTagCount; ++tag) {
        out.append(';');
        appendField(out, m_reader.value(static_cast<ReportTag>(tag)));
    }
    StagingInputs inputs;
    m_reader.applyTo(inputs);
    const int percent = describeEstimate(runEstimate(inputs, m_accuracies), inputs).percent;
    char digits[12];
    const auto written = std::to_chars(digits, digits + sizeof digits, percent);
    out.append(';');
    out.append(digits, written.ptr - digits);
    out.append("\r\n");
}

QByteArray exportCsv(const ReportEntries &entries, const TestAccuracies &accuracies, const QString &date)
{
    QByteArray out;
    qsizetype expected = 256;
    for (const QByteArrayView entry : entries)
        expected += entry.size() / 2 + 48; // values without their tags, separators and the estimate
    out.reserve(expected);
    CsvExportWriter writer(accuracies, date);
    writer.appendHeader(out);
    for (const QByteArrayView entry : entries)
        writer.appendRow(entry, out);
    return out;
}

FileSaveResult saveCsvFile(const QString &path, const QByteArray &bytes)
{
    return saveFileWhole(path, bytes);
}

} // namespace orbika
