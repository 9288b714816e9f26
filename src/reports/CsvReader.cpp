#include "CsvReader.h"

#include <QIODevice>

#include <cstring>

namespace orbika {

CsvReader::CsvReader(QIODevice &device, qsizetype blockSize, qsizetype maxRecordSize)
    : m_device(device)
    , m_blockSize(std::max<qsizetype>(blockSize, 16))
    , m_maxRecord(maxRecordSize)
{
}

bool CsvReader::fail(Problem problem)
{
    if (m_problem == Problem::None)
        m_problem = problem;
    return false;
}

// Reads another block after the bytes not yet taken; false at the end of the file or when the read fails.
bool CsvReader::fill()
{
    if (m_eof)
        return false;
    if (m_pos > 0) {
        m_consumed += m_pos;
        m_buffer.remove(0, m_pos);
        m_pos = 0;
    }
    const qsizetype kept = m_buffer.size();
    m_buffer.resize(kept + m_blockSize);
    const qint64 read = m_device.read(m_buffer.data() + kept, m_blockSize);
    if (read < 0) {
        m_buffer.resize(kept);
        m_reason = m_device.errorString();
        m_eof = true;
        return fail(Problem::ReadFailed);
    }
    m_buffer.resize(kept + read);
    if (read == 0) {
        m_eof = true;
        return false;
    }
    if (!m_started) {
        m_started = true;
        const auto starts = [&](QByteArrayView mark) { return QByteArrayView(m_buffer).startsWith(mark); };
        while (m_buffer.size() < 4 && !m_eof) { // a mark cut by a tiny read
            const qsizetype have = m_buffer.size();
            m_buffer.resize(have + 4);
            const qint64 more = m_device.read(m_buffer.data() + have, 4);
            m_buffer.resize(have + std::max<qint64>(more, 0));
            m_eof = more <= 0;
        }
        if (starts("\xef\xbb\xbf")) {
            m_bom = true;
            m_pos = 3;
        } else if (starts("\xff\xfe") || starts("\xfe\xff") || starts(QByteArrayView("\0\0\xfe\xff", 4))) {
            m_eof = true;
            return fail(Problem::Utf16);
        }
    }
    return m_pos < m_buffer.size() || fill();
}

QByteArray CsvReader::peekFirstLine()
{
    if (!m_started && !fill())
        return {};
    // A picture or a document renamed shows a NUL within its first block, often after a line that looks like text.
    if (const void *nul = std::memchr(m_buffer.constData() + m_pos, '\0', size_t(m_buffer.size() - m_pos))) {
        m_problemOffset = m_consumed + (static_cast<const char *>(nul) - m_buffer.constData());
        fail(Problem::NulByte);
        return {};
    }
    // Blank lines before the header are left out.
    for (;;) {
        while (m_pos < m_buffer.size() && (m_buffer.at(m_pos) == '\r' || m_buffer.at(m_pos) == '\n')) {
            const char c = m_buffer.at(m_pos++);
            if (c == '\r' || !m_pendingCr)
                ++m_line;
            m_pendingCr = c == '\r';
        }
        if (m_pos < m_buffer.size() || !fill())
            break;
    }
    if (m_problem != Problem::None)
        return {};
    qsizetype scanned = m_pos;
    for (;;) {
        for (; scanned < m_buffer.size(); ++scanned) {
            const char c = m_buffer.at(scanned);
            if (c == '\n' || c == '\r')
                return m_buffer.mid(m_pos, scanned - m_pos);
        }
        if (scanned - m_pos >= m_maxRecord || m_eof)
            return m_buffer.mid(m_pos, scanned - m_pos);
        const qsizetype offset = scanned - m_pos;
        if (!fill())
            return m_buffer.mid(m_pos);
        scanned = m_pos + offset;
    }
}

bool CsvReader::next()
{
    if (m_problem != Problem::None)
        return false;
    m_recordSize = 0;
    m_fields.clear();
    enum class State { FieldStart, Unquoted, Quoted, QuoteInQuoted };
    State state = State::FieldStart;
    qsizetype fieldStart = 0;
    bool started = false;
    bool crInQuotes = false; // the last byte of a quoted field was a CR: a LF after it is on the same line
    const auto endField = [&] {
        m_fields.push_back({fieldStart, m_recordSize - fieldStart});
        fieldStart = m_recordSize;
    };
    const char delimiter = m_delimiter;
    for (;;) {
        if (m_pos == m_buffer.size() && !fill()) {
            if (m_problem != Problem::None)
                return false;
            if (!started)
                return false;
            if (state == State::Quoted)
                return fail(Problem::UnclosedQuote);
            endField();
            return true;
        }
        const char *const data = m_buffer.constData();
        const qsizetype size = m_buffer.size();
        if (m_pendingCr) {
            m_pendingCr = false;
            if (data[m_pos] == '\n') {
                ++m_pos;
                continue;
            }
        }
        if (!started) {
            started = true;
            m_recordLine = m_line;
        }
        if (m_recordSize > m_maxRecord)
            return fail(Problem::RecordTooLong);
        switch (state) {
        case State::FieldStart:
            if (data[m_pos] == '"') {
                ++m_pos;
                state = State::Quoted;
                continue;
            }
            state = State::Unquoted;
            [[fallthrough]];
        case State::Unquoted: {
            qsizetype end = m_pos;
            char c = 0;
            while (end < size) {
                c = data[end];
                if (c == delimiter || c == '\n' || c == '\r' || c == '\0')
                    break;
                ++end;
            }
            appendToRecord(data + m_pos, end - m_pos);
            m_pos = end;
            if (end == size)
                continue;
            ++m_pos;
            if (c == '\0') {
                m_problemOffset = m_consumed + end;
                return fail(Problem::NulByte);
            }
            endField();
            if (c == delimiter) {
                state = State::FieldStart;
                continue;
            }
            ++m_line;
            m_pendingCr = c == '\r';
            return true;
        }
        case State::Quoted: {
            qsizetype end = m_pos;
            while (end < size) {
                const char c = data[end];
                if (c == '"')
                    break;
                if (c == '\0') {
                    m_problemOffset = m_consumed + end;
                    return fail(Problem::NulByte);
                }
                if (c == '\r' || (c == '\n' && !crInQuotes))
                    ++m_line;
                crInQuotes = c == '\r';
                ++end;
            }
            appendToRecord(data + m_pos, end - m_pos);
            m_pos = end;
            if (end < size) {
                ++m_pos;
                crInQuotes = false;
                state = State::QuoteInQuoted;
            }
            continue;
        }
        case State::QuoteInQuoted:
            if (data[m_pos] == '"') {
                appendToRecord("\"", 1);
                ++m_pos;
                state = State::Quoted;
            } else {
                state = State::Unquoted; // a delimiter or a break ends the field; other text is kept
            }
            continue;
        }
    }
}

} // namespace orbika
