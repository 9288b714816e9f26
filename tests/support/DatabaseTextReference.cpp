#include "DatabaseTextReference.h"

#include "reports/ReportText.h"
#include "reports/TextScrambler.h"

#include <QString>
#include <QStringDecoder>

#include <algorithm>
#include <utility>

namespace orbika {

namespace {

// Lines ending at CR, LF or CR LF; the last line counts without a break, an empty tail does not.
QList<QByteArray> splitAnyLineBreak(QByteArrayView text)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.append(text.sliced(start, i - start).toByteArray());
            if (c == '\r' && i + 1 < n && text[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        lines.append(text.sliced(start).toByteArray());
    return lines;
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

QByteArray databaseText(const QList<QByteArray> &entries)
{
    qsizetype size = 0;
    for (const QByteArray &entry : entries)
        size += entry.size() + 2;
    QByteArray text;
    text.reserve(size);
    for (const QByteArray &entry : entries) {
        text += entry;
        text += "\r\n";
    }
    return text;
}

QList<QByteArray> splitDatabaseText(QByteArrayView text)
{
    QList<QByteArray> entries;
    qsizetype start = 0;
    while (start < text.size()) {
        const qsizetype breakAt = text.indexOf(QByteArrayView("\r\n"), start);
        if (breakAt < 0) {
            entries.append(text.sliced(start).toByteArray());
            break;
        }
        entries.append(text.sliced(start, breakAt - start).toByteArray());
        start = breakAt + 2;
    }
    return entries;
}

OpenDatabaseContent readOpenDatabase(QByteArrayView bytes)
{
    OpenDatabaseContent content;
    const auto [encoding, markSize] = byteOrderMark(bytes);
    if (encoding == QStringConverter::Latin1) {
        content.entries = splitAnyLineBreak(bytes);
    } else {
        // Stateless: a cut-off sequence at the end becomes a replacement character instead of vanishing.
        QStringDecoder decoder(encoding, QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
        const QString text = decoder.decode(bytes.sliced(markSize));
        content.entries = splitAnyLineBreak(toLatin1Counting(text, content.replacedCharacters));
    }
    content.isReportDatabase = content.entries.isEmpty()
        || std::any_of(content.entries.cbegin(), content.entries.cend(),
                       [](const QByteArray &entry) { return holdsReportTag(entry); });
    return content;
}

QByteArray scrambledDatabaseText(const QList<QByteArray> &entries, QByteArrayView key)
{
    return scramble(databaseText(entries), key, 0, 0).value_or(QByteArray());
}

} // namespace orbika
