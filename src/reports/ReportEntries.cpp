#include "ReportEntries.h"

#include <algorithm>
#include <cstring>

#include <sys/mman.h>

namespace orbika {

ReportEntries::ReportEntries(std::initializer_list<QByteArrayView> entries)
{
    for (const QByteArrayView entry : entries)
        append(entry);
}

ReportEntries ReportEntries::fromList(const QList<QByteArray> &entries)
{
    ReportEntries result;
    qsizetype bytes = 0;
    for (const QByteArray &entry : entries)
        bytes += entry.size() + 2;
    result.reserve(entries.size(), bytes);
    for (const QByteArray &entry : entries)
        result.append(entry);
    return result;
}

ReportEntries ReportEntries::fromDatabaseText(QByteArray text)
{
    ReportEntries result;
    result.m_text = std::move(text);
    result.takeCompleteEntries();
    result.finishText();
    return result;
}

QList<QByteArray> ReportEntries::toList() const
{
    QList<QByteArray> list;
    list.reserve(size());
    for (const QByteArrayView entry : *this)
        list.append(entry.toByteArray());
    return list;
}

void ReportEntries::reserve(qsizetype entries, qsizetype textBytes)
{
    m_starts.reserve(entries + 1);
    m_text.reserve(textBytes);
#ifdef MADV_HUGEPAGE
    // A big database is laid down in one pass: in pages of 2 MB the system sets up its memory 512 times less often.
    constexpr quintptr HugePage = quintptr(1) << 21;
    if (textBytes >= qsizetype(4 * HugePage)) {
        const auto start = (quintptr(m_text.data()) + HugePage - 1) & ~(HugePage - 1);
        const auto end = (quintptr(m_text.data()) + quintptr(m_text.capacity())) & ~(HugePage - 1);
        if (end > start)
            ::madvise(reinterpret_cast<void *>(start), end - start, MADV_HUGEPAGE);
    }
#endif
}

void ReportEntries::squeeze()
{
    m_starts.squeeze();
    m_text.squeeze();
}

void ReportEntries::append(QByteArrayView entry)
{
    // Into the place of a tail a reader may have left: only complete entries count.
    m_text.truncate(m_starts.last());
    m_scanned = 0;
    m_text.append(entry);
    m_text.append("\r\n", 2);
    m_starts.append(m_text.size());
}

void ReportEntries::append(const ReportEntries &entries)
{
    if (isEmpty() && m_text.isEmpty() && entries.m_text.size() == entries.m_starts.last()) {
        *this = entries; // shared, not copied
        return;
    }
    m_text.truncate(m_starts.last());
    m_scanned = 0;
    const qsizetype offset = m_text.size();
    m_text.append(QByteArrayView(entries.m_text).first(entries.m_starts.last()));
    m_starts.reserve(m_starts.size() + entries.size());
    for (qsizetype i = 1; i < entries.m_starts.size(); ++i)
        m_starts.append(entries.m_starts.at(i) + offset);
}

void ReportEntries::insert(qsizetype i, QByteArrayView entry)
{
    if (i < 0 || i > size())
        return;
    if (i == size()) {
        append(entry);
        return;
    }
    const qsizetype start = m_starts.at(i);
    // `entry` may be a view into this very text: copied before the text moves.
    QByteArray bytes;
    bytes.reserve(entry.size() + 2);
    bytes.append(entry);
    bytes.append("\r\n", 2);
    m_text.insert(start, bytes);
    m_scanned = 0;
    const qsizetype added = bytes.size();
    m_starts.insert(i + 1, start + added);
    for (qsizetype j = i + 2; j < m_starts.size(); ++j)
        m_starts[j] += added;
}

void ReportEntries::replace(qsizetype i, QByteArrayView entry)
{
    if (i < 0 || i >= size())
        return;
    const qsizetype start = m_starts.at(i);
    const qsizetype oldSize = m_starts.at(i + 1) - 2 - start;
    // `entry` may be a view into this very text: copied before the text moves.
    m_text.replace(start, oldSize, entry.toByteArray());
    m_scanned = 0;
    const qsizetype shift = entry.size() - oldSize;
    for (qsizetype j = i + 1; j < m_starts.size(); ++j)
        m_starts[j] += shift;
}

void ReportEntries::remove(qsizetype i, qsizetype n)
{
    if (i < 0 || n < 1 || i + n > size())
        return;
    const qsizetype start = m_starts.at(i);
    const qsizetype removed = m_starts.at(i + n) - start;
    m_text.remove(start, removed);
    m_scanned = 0;
    m_starts.remove(i + 1, n);
    for (qsizetype j = i + 1; j < m_starts.size(); ++j)
        m_starts[j] -= removed;
}

void ReportEntries::clear()
{
    m_text.clear();
    m_starts = {0};
    m_scanned = 0;
}

void ReportEntries::rewind()
{
    m_text.resize(0);
    m_starts.resize(1);
    m_starts[0] = 0;
    m_scanned = 0;
}

void ReportEntries::takeCompleteEntries()
{
    // Goes on where the last look stopped, so a long entry arriving in many pieces is scanned once.
    const char *const text = m_text.constData();
    const qsizetype size = m_text.size();
    qsizetype from = std::max(m_scanned, m_starts.last());
    for (;;) {
        const void *found = size - from > 1 ? std::memchr(text + from, '\r', size_t(size - from - 1)) : nullptr;
        if (!found) {
            // A last byte that is a CR waits for the next bytes.
            m_scanned = std::max(from, size - 1);
            break;
        }
        const qsizetype at = static_cast<const char *>(found) - text;
        if (text[at + 1] == '\n') {
            m_starts.append(at + 2);
            from = at + 2;
        } else {
            from = at + 1;
        }
    }
}

void ReportEntries::finishText()
{
    takeCompleteEntries();
    if (m_text.size() > m_starts.last()) {
        m_text.append("\r\n", 2);
        m_starts.append(m_text.size());
    }
}

} // namespace orbika
