#include "DatabaseFile.h"

#include "reports/ReportText.h"
#include "reports/TextScrambler.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>
#include <utility>
#include <new>
#include <optional>

#include <sys/stat.h>

namespace orbika {

namespace {

QString shownName(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

DatabaseLoadResult loadFailure(const QString &message)
{
    DatabaseLoadResult result;
    result.message = message;
    result.problem = DatabaseLoadResult::Problem::Other;
    return result;
}

DatabaseLoadResult loadFailure(DatabaseLoadResult::Problem problem, const QString &message, const QString &reason = {})
{
    DatabaseLoadResult result = loadFailure(message);
    result.problem = problem;
    result.reason = reason;
    return result;
}

// "64 MiB", or the bytes when they are no whole number of MiB.
QString byteCountText(qint64 bytes)
{
    constexpr qint64 MiB = qint64(1) << 20;
    return bytes % MiB == 0 ? QStringLiteral("%1 MiB").arg(bytes / MiB) : QStringLiteral("%1 bytes").arg(bytes);
}

DatabaseLoadResult invalidKey(const QString &fileName)
{
    return loadFailure(
        DatabaseLoadResult::Problem::InvalidKey,
        QStringLiteral("%1 cannot be loaded: the installation's scrambler key is not valid").arg(shownName(fileName)));
}

DatabaseLoadResult notDecoded(const QString &fileName)
{
    return loadFailure(
        DatabaseLoadResult::Problem::NotDecodable,
        QStringLiteral("%1 cannot be loaded: it is not a scrambled database of this installation (it does not decode "
                       "with its key)")
            .arg(shownName(fileName)));
}

// The encoding a byte-order mark at the start of an open file names, and the mark's size; Latin-1 and 0 without one.
std::pair<QStringConverter::Encoding, qsizetype> byteOrderMark(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return {QStringConverter::Utf8, 3};
    if (bytes.startsWith("\xFF\xFE"))
        return {QStringConverter::Utf16LE, 2};
    if (bytes.startsWith("\xFE\xFF"))
        return {QStringConverter::Utf16BE, 2};
    return {QStringConverter::Latin1, 0}; // the 8-bit code page, one byte one character
}

// Decoded text in 8 bits: a character above 255 cannot be part of an entry and is read as '?', counted in `replaced`.
QByteArray toLatin1Counting(const QString &text, qsizetype &replaced)
{
    QByteArray latin1(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c > 0xff) {
            latin1[i] = '?';
            ++replaced;
        } else {
            latin1[i] = char(c);
        }
    }
    return latin1;
}

} // namespace

DatabaseForm databaseFormOfPath(const QString &path)
{
    QString lowered = path;
    for (QChar &c : lowered) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    }
    if (lowered.contains(QLatin1String(".eod")))
        return DatabaseForm::Scrambled;
    if (lowered.contains(QLatin1String(".orb")))
        return DatabaseForm::Open;
    return DatabaseForm::Unknown;
}

namespace {

// Turns the bytes of an open database file, given a block at a time, into database text: every line, however it
// ends (CR, LF or CR LF), followed by CR LF. A file with a byte-order mark is decoded up to the end of its last whole
// line each time: the decoder then always stops just after a line break, where it holds nothing back, so the
// characters come out as a decoding of the whole file would give them.
class OpenTextReader
{
public:
    // `maxLine`: the most bytes of one line of a marked file held before its break comes.
    explicit OpenTextReader(qsizetype maxLine)
        : m_maxLine(maxLine)
    {
    }

    // Appends to `out` the text that `bytes` complete; `last`: the file ends with them.
    void take(QByteArrayView bytes, bool last, QByteArray &out)
    {
        if (!m_encoding) {
            m_pending.append(bytes);
            if (m_pending.size() < 3 && !last)
                return;
            const QByteArray start = std::exchange(m_pending, {});
            const auto [encoding, markSize] = byteOrderMark(start);
            m_encoding = encoding;
            takeDecided(QByteArrayView(start).sliced(markSize), last, out);
            return;
        }
        takeDecided(bytes, last, out);
    }

    qsizetype replacedCharacters() const { return m_replaced; }
    // A line of a marked file has grown longer than `maxLine` bytes without a break; the reading must stop.
    bool lineTooLong() const { return m_lineTooLong; }

private:
    void takeDecided(QByteArrayView bytes, bool last, QByteArray &out)
    {
        if (*m_encoding == QStringConverter::Latin1) {
            appendLines(bytes, out);
        } else {
            // What was pending before holds no break (it is what followed the last one): only the new bytes are
            // looked at, so a long line costs no more than a short one.
            const qsizetype before = m_pending.size();
            m_pending.append(bytes);
            const qsizetype cut = last ? m_pending.size() : endOfLastLine(before);
            if (last && cut == 1 && m_decoded > 0 && *m_encoding != QStringConverter::Utf8) {
                // A UTF-16 text that ends in half a code unit: the decoder marks it only after other units (on its
                // own it gives nothing), as in a decoding of the whole text.
                appendLines("?", out);
                ++m_replaced;
            } else if (cut > 0) {
                decode(QByteArrayView(m_pending).first(cut), out);
                m_decoded += cut;
            }
            m_pending.remove(0, cut);
            m_lineTooLong = m_pending.size() > m_maxLine;
        }
        if (last && m_lineOpen) {
            out.append("\r\n", 2);
            m_lineOpen = false;
        }
    }

    // Where the last line break of the pending bytes ends (a whole code unit), or 0; none ends at `from` or before.
    qsizetype endOfLastLine(qsizetype from) const
    {
        const auto *bytes = reinterpret_cast<const uchar *>(m_pending.constData());
        qsizetype i = m_pending.size();
        if (*m_encoding == QStringConverter::Utf8) {
            while (i > from && bytes[i - 1] != '\r' && bytes[i - 1] != '\n')
                --i;
            return i > from ? i : 0;
        }
        const bool little = *m_encoding == QStringConverter::Utf16LE;
        for (i -= i % 2; i > from - from % 2; i -= 2) {
            const unsigned unit = little ? bytes[i - 2] | bytes[i - 1] << 8 : bytes[i - 2] << 8 | bytes[i - 1];
            if (unit == '\r' || unit == '\n')
                return i;
        }
        return 0;
    }

    void decode(QByteArrayView bytes, QByteArray &out)
    {
        // Stateless: a cut-off sequence at the end becomes a replacement character instead of vanishing.
        QStringDecoder decoder(*m_encoding,
                               QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
        appendLines(toLatin1Counting(decoder.decode(bytes), m_replaced), out);
    }

    void appendLines(QByteArrayView text, QByteArray &out)
    {
        const char *p = text.data();
        const char *const end = p + text.size();
        if (m_afterCr && p < end && *p == '\n')
            ++p; // the LF of a CR LF that the last block cut in two
        m_afterCr = false;
        // The next CR and the next LF, each looked for again only once passed.
        const auto next = [end](const char *from, char c) {
            const void *found = std::memchr(from, c, size_t(end - from));
            return found ? static_cast<const char *>(found) : end;
        };
        const char *nextCr = p < end ? next(p, '\r') : end;
        const char *nextLf = p < end ? next(p, '\n') : end;
        while (p < end) {
            if (nextCr < p)
                nextCr = next(p, '\r');
            if (nextLf < p)
                nextLf = next(p, '\n');
            const char *q = std::min(nextCr, nextLf);
            out.append(p, q - p);
            if (q == end) {
                m_lineOpen = m_lineOpen || q > p;
                break;
            }
            out.append("\r\n", 2);
            m_lineOpen = false;
            if (*q == '\r') {
                if (q + 1 == end)
                    m_afterCr = true;
                else if (q[1] == '\n')
                    ++q;
            }
            p = q + 1;
        }
    }

    std::optional<QStringConverter::Encoding> m_encoding;
    QByteArray m_pending; // the first bytes until the mark is known; the end of an unfinished line of a marked file
    bool m_afterCr = false;
    bool m_lineOpen = false;
    qsizetype m_replaced = 0;
    qint64 m_decoded = 0; // bytes decoded so far
    qsizetype m_maxLine = 0;
    bool m_lineTooLong = false;
};

// Watches the database text as it is read, before it is handed on: whether a line holds a report tag, and whether
// an entry (the text up to a CR LF) grows longer than the limit.
class TextWatch
{
public:
    explicit TextWatch(qsizetype maxEntrySize)
        : m_max(maxEntrySize)
    {
    }

    // False when an entry is longer than the limit: the text is then not to be handed on.
    bool take(QByteArrayView text)
    {
        m_size += text.size();
        if (!text.isEmpty()) {
            m_beforeLast = text.size() > 1 ? text[text.size() - 2] : m_last;
            m_last = text.back();
        }
        if (!m_holdsTag) {
            // A tag may start in the end of the text before and finish in this one.
            constexpr qsizetype Seam = LongestReportTag - 1;
            QByteArray seam = m_tagTail;
            seam.append(text.first(std::min(text.size(), Seam)));
            m_holdsTag = holdsReportTag(seam) || holdsReportTag(text);
            m_tagTail = text.size() >= Seam ? text.last(Seam).toByteArray() : seam.right(Seam);
        }
        const char *p = text.data();
        const char *const end = p + text.size();
        if (m_afterCr && p < end && *p == '\n') {
            --m_entryLength; // the CR that ended the text before ends an entry
            if (!endEntry())
                return false;
            ++p;
        }
        m_afterCr = false;
        while (p < end) {
            const void *found = std::memchr(p, '\r', size_t(end - p));
            const char *cr = found ? static_cast<const char *>(found) : end;
            if (cr + 1 >= end) {
                m_entryLength += end - p;
                m_afterCr = cr + 1 == end;
                break;
            }
            if (cr[1] != '\n') { // a lone CR stays inside its entry
                m_entryLength += cr + 1 - p;
                p = cr + 1;
                continue;
            }
            m_entryLength += cr - p;
            if (!endEntry())
                return false;
            p = cr + 2;
        }
        return m_entryLength - (m_afterCr ? 1 : 0) <= m_max;
    }

    // False when the last entry, which ends without a break, is too long.
    bool finish() const { return m_entryLength <= m_max; }

    bool holdsTag() const { return m_holdsTag; }
    qint64 size() const { return m_size; }
    // Whether the text is empty or ends with CR LF.
    bool endsWithLineBreak() const { return m_size == 0 || (m_beforeLast == '\r' && m_last == '\n'); }
    // The entry being read, counted from 1.
    qint64 entryNumber() const { return m_entries + 1; }

private:
    bool endEntry()
    {
        if (m_entryLength > m_max)
            return false;
        ++m_entries;
        m_entryLength = 0;
        return true;
    }

    qint64 m_max;
    qint64 m_size = 0;
    qint64 m_entries = 0;
    qint64 m_entryLength = 0;
    bool m_afterCr = false;
    bool m_holdsTag = false;
    QByteArray m_tagTail;
    char m_beforeLast = 0;
    char m_last = 0;
};

// Whether the opening bytes of a scrambled file that holds no key character are those of an empty database: one
// filler character, then at most a line break.
bool isEmptyDatabaseOpening(QByteArrayView opening, qint64 size)
{
    if (size != opening.size())
        return false;
    if (opening.endsWith("\r\n"))
        opening.chop(2);
    else if (opening.endsWith('\n') || opening.endsWith('\r'))
        opening.chop(1);
    if (opening.size() != 1)
        return false;
    const char c = opening[0];
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z');
}

// Hands on the entries of a database text given in pieces, each entry as soon as its CR LF has come.
class EntrySplitter
{
public:
    explicit EntrySplitter(const DatabaseEntrySink &sink)
        : m_sink(sink)
    {
    }

    bool take(QByteArrayView piece)
    {
        qsizetype from = 0;
        if (!m_tail.isEmpty()) {
            // The entry that the pieces before left open ends at the first CR LF, which may straddle the two.
            if (m_tail.endsWith('\r') && piece.startsWith('\n')) {
                m_tail.chop(1);
                from = 1;
            } else {
                const qsizetype at = piece.indexOf(QByteArrayView("\r\n"));
                if (at < 0) {
                    m_tail.append(piece);
                    return true;
                }
                m_tail.append(piece.first(at));
                from = at + 2;
            }
            if (!m_sink(m_tail))
                return false;
            m_tail.clear();
        }
        const char *const text = piece.data();
        const qsizetype size = piece.size();
        qsizetype search = from;
        for (;;) {
            const void *found =
                size - search > 1 ? std::memchr(text + search, '\r', size_t(size - search - 1)) : nullptr;
            if (!found)
                break;
            const qsizetype at = static_cast<const char *>(found) - text;
            if (text[at + 1] != '\n') {
                search = at + 1; // a lone CR stays inside its entry
                continue;
            }
            if (!m_sink(piece.sliced(from, at - from)))
                return false;
            from = search = at + 2;
        }
        m_tail.append(piece.sliced(from));
        return true;
    }

    // The text that ends without a break: its last entry.
    bool finish() { return m_tail.isEmpty() || m_sink(std::exchange(m_tail, {})); }

private:
    const DatabaseEntrySink &m_sink;
    QByteArray m_tail;
};

// Reads the database text of `device` from its position to its end, handing it on to `piece` a piece at a time.
// Returns the failure, or success with no entries.
DatabaseLoadResult readDatabaseText(QIODevice &device, DatabaseForm form, QByteArrayView key, const QString &fileName,
                                    qsizetype blockSize, qsizetype maxEntrySize,
                                    const std::function<bool(QByteArrayView)> &toHandOn)
{
    if (form == DatabaseForm::Unknown)
        return loadFailure(DatabaseLoadResult::Problem::UnknownForm,
                           QStringLiteral("%1 cannot be loaded: a database file is named *.eod (scrambled) or *.orb "
                                          "(open)")
                               .arg(shownName(fileName)));
    blockSize = std::max<qsizetype>(blockSize, 2);
    // What a file holds when the reading starts; reaching its end before that means that it was cut meanwhile.
    const qint64 expectedSize = device.isSequential() ? 0 : std::max<qint64>(device.size() - device.pos(), 0);
    const auto cutShort = [&](qint64 got) {
        return loadFailure(DatabaseLoadResult::Problem::CutShort,
                           QStringLiteral("%1 cannot be read: it got shorter while it was read (%2 of %3 bytes); "
                                          "another program is changing it")
                               .arg(shownName(fileName))
                               .arg(got)
                               .arg(expectedSize));
    };
    const auto unreadable = [&] {
        return loadFailure(DatabaseLoadResult::Problem::Unreadable,
                           QStringLiteral("%1 cannot be read: %2").arg(shownName(fileName), device.errorString()),
                           device.errorString());
    };
    TextWatch watch(maxEntrySize);
    bool entryTooLong = false;
    const auto piece = [&](QByteArrayView text) {
        entryTooLong = !watch.take(text);
        return !entryTooLong && toHandOn(text);
    };
    const auto tooLong = [&] {
        DatabaseLoadResult failed =
            loadFailure(DatabaseLoadResult::Problem::EntryTooLong,
                        QStringLiteral("%1 cannot be loaded: line %2 of it holds more than %3; no report is that long")
                            .arg(shownName(fileName))
                            .arg(watch.entryNumber())
                            .arg(byteCountText(maxEntrySize)));
        failed.line = watch.entryNumber();
        failed.lineLimit = maxEntrySize;
        return failed;
    };
    const auto stopped = [&] {
        return entryTooLong ? tooLong() : loadFailure(DatabaseLoadResult::Problem::Stopped, QString());
    };
    // Once the whole text has come: the checks on the text as a whole.
    const auto finished = [&](bool emptyDatabase, DatabaseLoadResult &done) {
        if (!watch.finish())
            return tooLong();
        if (!watch.holdsTag() && !(watch.size() == 0 && emptyDatabase)) {
            DatabaseLoadResult refused =
                loadFailure(DatabaseLoadResult::Problem::NotReports,
                            form == DatabaseForm::Scrambled
                                ? QStringLiteral("%1 cannot be loaded: it is not a report database for this "
                                                 "installation's key (none of its lines holds a report's tags)")
                                      .arg(shownName(fileName))
                                : QStringLiteral("%1 cannot be loaded: it is not a report database (none of its "
                                                 "lines holds a report's tags)")
                                      .arg(shownName(fileName)));
            refused.replacedCharacters = done.replacedCharacters;
            return refused;
        }
        done.ok = true;
        done.endsWithLineBreak = form == DatabaseForm::Open || watch.endsWithLineBreak();
        return std::move(done);
    };
    DatabaseLoadResult result;
    if (form == DatabaseForm::Open) {
        OpenTextReader reader(maxEntrySize);
        if (!device.isSequential()) // a small file needs no big block
            blockSize = qsizetype(std::clamp<qint64>(expectedSize + 1, 2, blockSize));
        QByteArray block(blockSize, Qt::Uninitialized);
        QByteArray text;
        qint64 total = 0;
        for (;;) {
            const qint64 got = device.read(block.data(), blockSize);
            if (got < 0)
                return unreadable();
            total += got;
            text.resize(0);
            reader.take(QByteArrayView(block).first(qsizetype(got)), got == 0, text);
            if (!text.isEmpty() && !piece(text))
                return stopped();
            if (reader.lineTooLong())
                return tooLong();
            if (got == 0)
                break;
        }
        if (total < expectedSize)
            return cutShort(total);
        result.replacedCharacters = reader.replacedCharacters();
        if (result.replacedCharacters > 0)
            result.message = QStringLiteral("%1: %2 character(s) that a report cannot hold were read as '?'")
                                 .arg(shownName(fileName))
                                 .arg(result.replacedCharacters);
        return finished(true, result);
    }
    if (!isValidScramblerKey(key))
        return invalidKey(fileName);
    // Decoded a block at a time: the file itself is never held in memory.
    const UnscrambleBlocksResult decoded = unscrambleBlocks(device, key, piece, blockSize);
    switch (decoded.status) {
    case UnscrambleBlocksResult::Status::Done: break;
    case UnscrambleBlocksResult::Status::ReadFailed: return unreadable();
    case UnscrambleBlocksResult::Status::Stopped: return stopped();
    case UnscrambleBlocksResult::Status::OddCount:
        return decoded.bytesRead < expectedSize ? cutShort(decoded.bytesRead) : notDecoded(fileName);
    }
    if (decoded.bytesRead < expectedSize)
        return cutShort(decoded.bytesRead);
    return finished(isEmptyDatabaseOpening(decoded.opening, decoded.bytesRead), result);
}

DatabaseLoadResult outOfMemory(const QString &fileName)
{
    return loadFailure(
        DatabaseLoadResult::Problem::OutOfMemory,
        QStringLiteral("%1 cannot be loaded: there is not enough memory for it").arg(shownName(fileName)));
}

// The checks before a file is read: a regular file, opened. Returns a failure, or success with the file open.
DatabaseLoadResult openDatabaseFile(const QString &path, const QString &fileName, QFile &file)
{
    // A device such as /dev/zero never ends and a pipe may never open: neither is a database file. Looked at before
    // the opening, which would wait for a pipe's writer, and again after it.
    const auto notAFile = [&fileName] {
        return loadFailure(DatabaseLoadResult::Problem::NotAFile,
                           QStringLiteral("%1 cannot be read: it is not a file (a folder, a device or a pipe)")
                               .arg(shownName(fileName)));
    };
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return notAFile();
    // Read, never mapped: a mapped file that another program cuts short kills this one with SIGBUS.
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return loadFailure(DatabaseLoadResult::Problem::Unreadable,
                           QStringLiteral("%1 cannot be read: %2").arg(shownName(fileName), file.errorString()),
                           file.errorString());
    struct stat status = {};
    if (::fstat(file.handle(), &status) != 0 || !S_ISREG(status.st_mode))
        return notAFile();
    DatabaseLoadResult opened;
    opened.ok = true;
    return opened;
}

} // namespace

DatabaseLoadResult readDatabaseEntries(QIODevice &device, DatabaseForm form, QByteArrayView key,
                                       const QString &fileName, const DatabaseEntrySink &sink, qsizetype blockSize,
                                       qsizetype maxEntrySize)
{
    try {
        EntrySplitter entries(sink);
        DatabaseLoadResult result = readDatabaseText(device, form, key, fileName, blockSize, maxEntrySize,
                                                     [&entries](QByteArrayView piece) { return entries.take(piece); });
        if (result.ok && !entries.finish())
            return loadFailure(DatabaseLoadResult::Problem::Stopped, QString());
        return result;
    } catch (const std::bad_alloc &) {
        return outOfMemory(fileName);
    }
}

DatabaseLoadResult openRegularFile(const QString &path, const QString &fileName, QFile &file)
{
    return openDatabaseFile(path, fileName, file);
}

DatabaseLoadResult streamDatabaseFile(const QString &path, DatabaseForm form, QByteArrayView key,
                                      const QString &fileName, const DatabaseEntrySink &sink)
{
    if (form == DatabaseForm::Unknown) {
        QBuffer nothing;
        return readDatabaseEntries(nothing, form, key, fileName, sink);
    }
    QFile file;
    if (DatabaseLoadResult opened = openDatabaseFile(path, fileName, file); !opened.ok)
        return opened;
    return readDatabaseEntries(file, form, key, fileName, sink);
}

DatabaseLoadResult readDatabase(QByteArrayView content, DatabaseForm form, QByteArrayView key, const QString &fileName)
{
    QByteArray bytes = QByteArray::fromRawData(content.data(), content.size());
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return readDatabase(buffer, form, key, fileName);
}

DatabaseLoadResult readDatabase(QIODevice &device, DatabaseForm form, QByteArrayView key, const QString &fileName,
                                qsizetype maxEntrySize)
{
    try {
        // Decoded straight into the compact store: the text it keeps is the text read, split where it is laid down.
        ReportEntries entries;
        if (!device.isSequential()) {
            const qint64 size = std::max<qint64>(device.size() - device.pos(), 0);
            entries.reserve(0, qsizetype(form == DatabaseForm::Scrambled ? size / 2 + 2 : size + size / 64 + 2));
        }
        DatabaseLoadResult result = readDatabaseText(device, form, key, fileName, DatabaseBlockSize, maxEntrySize,
                                                     [&entries](QByteArrayView piece) {
                                                         entries.appendText(piece);
                                                         entries.takeCompleteEntries();
                                                         return true;
                                                     });
        if (!result.ok)
            return result;
        entries.finishText();
        result.entries = std::move(entries);
        return result;
    } catch (const std::bad_alloc &) {
        return outOfMemory(fileName);
    }
}

DatabaseLoadResult loadDatabaseFile(const QString &path, QByteArrayView key)
{
    return loadDatabaseFile(path, databaseFormOfPath(path), key, path);
}

DatabaseLoadResult loadDatabaseFile(const QString &path, DatabaseForm form, QByteArrayView key, const QString &fileName)
{
    if (form == DatabaseForm::Unknown)
        return readDatabase(QByteArrayView(), form, key, fileName);
    QFile file;
    if (DatabaseLoadResult opened = openDatabaseFile(path, fileName, file); !opened.ok)
        return opened;
    return readDatabase(file, form, key, fileName);
}

QByteArray scrambledDatabaseText(const ReportEntries &entries, QByteArrayView key)
{
    return scramble(entries.text(), key, 0, 0).value_or(QByteArray());
}

FileSaveResult saveDatabaseFile(const QString &path, const ReportEntries &entries, QByteArrayView key)
{
    const QByteArray scrambled = scrambledDatabaseText(entries, key);
    if (scrambled.isEmpty())
        return {
            false,
            QStringLiteral("%1 cannot be written: the installation's scrambler key is not valid").arg(shownName(path))};
    return saveFileWhole(path, scrambled);
}

} // namespace orbika
