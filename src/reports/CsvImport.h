#pragma once

#include "base/Languages.h"
#include "reports/CsvReader.h"
#include "reports/ReportEntries.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <vector>

class QIODevice;

namespace orbika {

// Reads the cases of a spreadsheet into reports: the tidy export, a REDCap raw export with the data dictionary's
// names, or the program's own spreadsheet export (its three header lines and Italian names). The delimiter (",",
// ";" or TAB) is told from the header line; fields may be quoted; each field is UTF-8 where its bytes are, Latin-1
// where they are not.
//
// A cell holds a code or its label in either language (any case, blanks around it trimmed), a TNM item, a date as
// YYYY-MM-DD or dd/mm/yyyy, or text. Every report holds its text in lower case, as the report form has it; a text
// that a report cannot carry as it is (a "<" or ">", a control character, a character beyond Latin-1, 500
// characters or more) is an error, never altered. Columns outside the dictionary are left out, a missing column
// gives what a report without that tag gives; both are named in the summary, once. The computed columns of the
// exports are left out without a word: the program computes them again.
//
// Rows are read one at a time as the file streams in: the memory holds a block of the file, the row, and an eight
// byte hash of each ID (for the duplicates, up to MaxTrackedIds of them), whatever the file's size.
struct CsvImportProblem
{
    qint64 line = 0;
    QString column; // as the header names it
    QString value;
    QString message; // the whole line for the user: where, what, and what is accepted
};

struct CsvImportSummary
{
    enum class Layout { Dictionary, ProgramExport };
    Layout layout = Layout::Dictionary;
    char delimiter = ',';
    QStringList unknownColumns;
    QStringList missingColumns;
    qint64 rows = 0; // rows read, empty rows left out
    qint64 valid = 0;
    qint64 invalid = 0;
    qint64 loweredIds = 0; // IDs that hold a capital letter
    qint64 loweredUsers = 0;
    QString firstLoweredId;
    qint64 firstLoweredIdLine = 0;
    QString firstLoweredUser;
    qint64 firstLoweredUserLine = 0;
    qint64 duplicateIds = 0; // rows whose ID came before, in the file or in the list
    QString firstDuplicateId;
    qint64 firstDuplicateLine = 0;
    bool duplicatesCapped = false; // more IDs than are tracked
};

class CsvImporter
{
public:
    static constexpr qsizetype MaxTrackedIds = qsizetype(1) << 20;

    // `fileName` names the file in the messages, which are in `language`; `dateLocale` writes the reports' dates.
    CsvImporter(QIODevice &device, const QString &fileName, Language language, const QLocale &dateLocale = QLocale());

    // IDs the reports already hold (the list they are appended to): a row with one of them is a duplicate too.
    void addKnownIds(const ReportEntries &entries);

    // Reads up to the header and maps its columns. False: the file cannot be imported, and failure() says why.
    bool start();

    enum class Row { Valid, Invalid, End, Failed };
    // Reads the next row. Valid: report() holds its report text. Invalid: problems() name each bad cell.
    // Failed: the file cannot be read on (failure() says why); the rows before it stay as they were read.
    Row next();
    QByteArrayView report() const { return m_report; }
    const QList<CsvImportProblem> &problems() const { return m_problems; }
    qint64 line() const { return m_reader.line(); }
    QString failure() const { return m_failure; }

    const CsvImportSummary &summary() const { return m_summary; }
    // The notes on the columns, the changes of case and the duplicates, one line each, in the language.
    QStringList summaryLines() const;

    // The rejects file: the header's names and a "reason" column, then each invalid row as it was read with the
    // problems of its cells; comma-separated and UTF-8, as the tidy export, so the file can be mended and imported.
    QByteArray rejectsHeader() const;
    void appendRejectedRow(QByteArray &out) const;

private:
    struct Column
    {
        int variable = -1; // index in dataDictionary(); -1 for a column left out
    };
    QString text(const char *key) const;
    bool failWith(const QString &message);
    bool readerFailed();
    void check(int variable, QByteArrayView raw, QByteArray &value);
    void addProblem(int variable, QByteArrayView raw, const QString &message);
    bool trackId(QByteArrayView id); // false: seen before

    CsvReader m_reader;
    QString m_fileName;
    Language m_language;
    QLocale m_dateLocale;
    CsvImportSummary m_summary;
    std::vector<Column> m_columns;
    QList<QByteArray> m_header;
    std::array<qsizetype, 18> m_variableColumn{}; // the column of each variable, -1 when missing
    qsizetype m_needed = 0; // fields a row must have: up to the last column read
    QByteArray m_report;
    QByteArray m_value; // the cell being checked, its memory kept from row to row
    std::array<int, 18> m_variableOfTag{}; // the variable of each tag, in the tags' order
    QHash<qint64, QByteArray> m_dates; // by day: the date as the reports hold it
    QList<CsvImportProblem> m_problems;
    QString m_failure;
    std::vector<std::uint64_t> m_ids; // open addressing on the hashes; 0 marks an empty slot
    qsizetype m_idCount = 0;
};

// Decodes a field for the user: UTF-8 where its bytes are, Latin-1 where they are not.
QString decodeCsvField(QByteArrayView bytes);

} // namespace orbika
