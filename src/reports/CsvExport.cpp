#include "CsvExport.h"

#include "calc/Estimate.h"
#include "calc/ResultDisplay.h"
#include "calc/StagingInputs.h"
#include "reports/ReportText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

namespace orbika {

namespace {

// What each byte asks of a field: quotes around it, a left-out NUL.
enum : unsigned char { Plain = 0, Quoted = 1, Nul = 2 };
constexpr std::array<unsigned char, 256> FieldBytes = [] {
    std::array<unsigned char, 256> bytes{};
    bytes[uchar(';')] = bytes[uchar('"')] = bytes[uchar('\r')] = bytes[uchar('\n')] = Quoted;
    bytes[0] = Nul;
    return bytes;
}();

// A text from a report as one field, written at `out`, which has room for twice its size and four more; returns
// where it ends. Reports come from every centre, so a spreadsheet must not take one for a formula: a field that
// starts as a formula can (=, +, -, @, or a TAB or CR before one of them) gets a leading apostrophe, the mark
// spreadsheets read as "text". A NUL, which cuts a field short in some readers, is left out.
char *writeField(char *out, QByteArrayView value)
{
    unsigned char kinds = Plain;
    for (const char c : value)
        kinds |= FieldBytes[uchar(c)];
    const auto start = std::find_if(value.begin(), value.end(), [](char c) { return c != '\0'; });
    bool formula = false;
    if (start != value.end()) {
        switch (*start) {
        case '=':
        case '+':
        case '-':
        case '@':
        case '\t':
        case '\r': formula = true; break;
        default: break;
        }
    }
    const bool needsQuotes = kinds & Quoted;
    if (needsQuotes)
        *out++ = '"';
    if (formula)
        *out++ = '\'';
    if (kinds == Plain) {
        std::memcpy(out, value.data(), size_t(value.size()));
        return out + value.size();
    }
    for (const char c : value) {
        if (c == '\0')
            continue;
        if (c == '"')
            *out++ = '"';
        *out++ = c;
    }
    if (needsQuotes)
        *out++ = '"';
    return out;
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
    // The values are parts of the entry: the row is at most twice its size, four more a field, and the estimate.
    const qsizetype start = out.size();
    out.resize(start + 2 * entry.size() + 5 * ReportTagCount + 32);
    char *row = out.data() + start;
    for (int tag = 0; tag < ReportTagCount; ++tag) {
        *row++ = ';';
        row = writeField(row, m_reader.value(static_cast<ReportTag>(tag)));
    }
    StagingInputs inputs;
    m_reader.applyTo(inputs);
    const int percent = describeEstimate(runEstimate(inputs, m_accuracies), inputs).percent;
    *row++ = ';';
    row = std::to_chars(row, row + 12, percent).ptr;
    *row++ = '\r';
    *row++ = '\n';
    out.truncate(row - out.constData());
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
