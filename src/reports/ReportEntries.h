#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <algorithm>
#include <iterator>

namespace orbika {

// The entries of a report database in their compact form: one text that holds every entry followed by CR LF (the
// database text itself, ready to be scrambled or written), and where each entry starts. A million reports take
// their own bytes, two for each break and eight for each start; nothing is allocated per entry.
//
// An entry is any run of bytes: one that holds a CR LF of its own keeps it (its start says where it begins), though
// the database text it is written into will split it when read back.
class ReportEntries
{
public:
    ReportEntries() = default;
    ReportEntries(std::initializer_list<QByteArrayView> entries);
    ReportEntries(const QList<QByteArray> &entries) { *this = fromList(entries); } // NOLINT: a list converts freely
    static ReportEntries fromList(const QList<QByteArray> &entries);
    // The entries of a database text, split at each CR LF pair; a final break makes no empty entry, and a lone CR or
    // LF stays inside its entry.
    static ReportEntries fromDatabaseText(QByteArray text);

    qsizetype size() const { return m_starts.size() - 1; }
    qsizetype count() const { return size(); }
    bool isEmpty() const { return size() == 0; }

    QByteArrayView at(qsizetype i) const
    {
        const qsizetype start = m_starts.at(i);
        return QByteArrayView(m_text.constData() + start, m_starts.at(i + 1) - 2 - start);
    }
    // A copy of entry `i`; empty when there is none.
    QByteArray value(qsizetype i) const { return i >= 0 && i < size() ? at(i).toByteArray() : QByteArray(); }
    // Every entry followed by CR LF (and, only while a reader is filling the store, the bytes of an entry not yet
    // complete).
    const QByteArray &text() const { return m_text; }
    QList<QByteArray> toList() const;

    void reserve(qsizetype entries, qsizetype textBytes);
    void squeeze();
    void append(QByteArrayView entry);
    void append(const ReportEntries &entries);
    // Puts `entry` in place `i`, before the entry that was there (at the end when `i` is the size).
    void insert(qsizetype i, QByteArrayView entry);
    void replace(qsizetype i, QByteArrayView entry);
    void remove(qsizetype i, qsizetype n = 1);
    void clear();
    // Empties the store but keeps its memory for the entries that come next.
    void rewind();

    // For readers that decode a database text straight into the store: `appendText` adds bytes to the text, and
    // `takeCompleteEntries` makes an entry of every CR LF-ended run that they complete. `finishText` makes the
    // rest, if any, the last entry (as a text that does not end with a break is read).
    void appendText(QByteArrayView bytes) { m_text.append(bytes); }
    void takeCompleteEntries();
    void finishText();

    class const_iterator
    {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = QByteArrayView;
        using difference_type = qsizetype;
        using pointer = void;
        using reference = QByteArrayView;

        const_iterator() = default;
        const_iterator(const ReportEntries *entries, qsizetype i)
            : m_entries(entries)
            , m_i(i)
        {
        }
        QByteArrayView operator*() const { return m_entries->at(m_i); }
        const_iterator &operator++()
        {
            ++m_i;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator old = *this;
            ++m_i;
            return old;
        }
        const_iterator &operator--()
        {
            --m_i;
            return *this;
        }
        const_iterator &operator+=(difference_type n)
        {
            m_i += n;
            return *this;
        }
        const_iterator operator+(difference_type n) const { return {m_entries, m_i + n}; }
        difference_type operator-(const const_iterator &other) const { return m_i - other.m_i; }
        bool operator==(const const_iterator &other) const { return m_i == other.m_i; }
        bool operator!=(const const_iterator &other) const { return m_i != other.m_i; }

    private:
        const ReportEntries *m_entries = nullptr;
        qsizetype m_i = 0;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    friend bool operator==(const ReportEntries &a, const ReportEntries &b)
    {
        return a.m_starts == b.m_starts && a.m_text == b.m_text;
    }
    friend bool operator!=(const ReportEntries &a, const ReportEntries &b) { return !(a == b); }
    friend bool operator==(const ReportEntries &a, const QList<QByteArray> &b)
    {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
    }

private:
    QByteArray m_text;
    // Where each entry starts, and one more: where the next one will start (the end of the last one's CR LF).
    QList<qsizetype> m_starts{0};
    qsizetype m_scanned = 0; // where takeCompleteEntries goes on looking for a break
};

} // namespace orbika
