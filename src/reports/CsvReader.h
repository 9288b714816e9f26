#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <algorithm>
#include <cstring>
#include <vector>

class QIODevice;

namespace orbika {

// Reads the records of a delimited text file as they stream in, as RFC 4180 has them and as spreadsheets write
// them: fields parted by one delimiter byte, a field between double quotes holding delimiters, quotes (doubled) and
// line breaks; records ended by CR LF, LF or a CR alone. A quote inside an unquoted field, or text after a closing
// quote, is kept as text, as spreadsheets read it. A UTF-8 byte-order mark at the start is left out.
//
// The memory holds a block of the file and the record being read, whatever the file's size. What stops the reading
// for good: a NUL byte (no text file holds one), a UTF-16 or UTF-32 byte-order mark, a record longer than the limit
// (a quote that is never closed takes the rest of the file into one field), a quote still open at the end, a read
// that fails.
class CsvReader
{
public:
    static constexpr qsizetype DefaultBlockSize = qsizetype(1) << 20;
    static constexpr qsizetype DefaultMaxRecord = qsizetype(1) << 20;

    explicit CsvReader(QIODevice &device, qsizetype blockSize = DefaultBlockSize,
                       qsizetype maxRecordSize = DefaultMaxRecord);

    enum class Problem {
        None,
        NulByte, // at byteOffset()
        Utf16, // a UTF-16 or UTF-32 byte-order mark
        RecordTooLong, // the record from line() on passes the limit
        UnclosedQuote, // the file ends inside the quoted field that starts on line()
        ReadFailed
    };

    void setDelimiter(char delimiter) { m_delimiter = delimiter; }
    char delimiter() const { return m_delimiter; }

    // The bytes of the first line, up to its line break (not after a limit of maxRecordSize), without the reading
    // going on past them; for telling the delimiter before the first record is read. Empty for an empty file.
    QByteArray peekFirstLine();

    // Reads the next record; false at the end of the file or on a problem (problem() says which).
    bool next();
    qsizetype fieldCount() const { return qsizetype(m_fields.size()); }
    // A field of the record just read, its quotes taken off; valid until the next call.
    QByteArrayView field(qsizetype i) const
    {
        const Span &s = m_fields[size_t(i)];
        return QByteArrayView(m_record.constData() + s.start, s.length);
    }
    // The line of the file on which the record just read starts, from 1.
    qint64 line() const { return m_recordLine; }

    Problem problem() const { return m_problem; }
    qint64 byteOffset() const { return m_problemOffset; }
    QString reason() const { return m_reason; } // ReadFailed: the system's reason
    bool sawByteOrderMark() const { return m_bom; }

private:
    struct Span
    {
        qsizetype start;
        qsizetype length;
    };
    bool fill();
    bool fail(Problem problem);

    QIODevice &m_device;
    qsizetype m_blockSize;
    qsizetype m_maxRecord;
    char m_delimiter = ',';
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    qint64 m_consumed = 0; // bytes of the file before m_buffer
    bool m_eof = false;
    bool m_started = false;
    bool m_bom = false;
    void appendToRecord(const char *bytes, qsizetype size)
    {
        if (m_recordSize + size > m_record.size())
            m_record.resize(std::max(2 * m_record.size(), m_recordSize + size + 256));
        std::memcpy(m_record.data() + m_recordSize, bytes, size_t(size));
        m_recordSize += size;
    }

    QByteArray m_record; // the record's fields one after the other, in its first m_recordSize bytes
    qsizetype m_recordSize = 0;
    std::vector<Span> m_fields;
    qint64 m_line = 1; // the line the next byte is on
    qint64 m_recordLine = 0;
    bool m_pendingCr = false; // a CR ended the last record: a LF right after it belongs to it
    Problem m_problem = Problem::None;
    qint64 m_problemOffset = 0;
    QString m_reason;
};

} // namespace orbika
