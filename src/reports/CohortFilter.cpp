#include "CohortFilter.h"

namespace orbika {

namespace {

// A run of 1 to `most` digits from `at`, moving `at` past them.
std::optional<int> digits(QByteArrayView text, qsizetype &at, int least, int most)
{
    int value = 0;
    int count = 0;
    while (at < text.size() && count < most && text[at] >= '0' && text[at] <= '9') {
        value = value * 10 + (text[at] - '0');
        ++at;
        ++count;
    }
    return count >= least ? std::optional<int>(value) : std::nullopt;
}

} // namespace

std::optional<QDate> cohortReportDate(QByteArrayView text)
{
    text = text.trimmed();
    qsizetype at = 0;
    const std::optional<int> day = digits(text, at, 1, 2);
    if (!day || at >= text.size() || text[at++] != '/')
        return std::nullopt;
    const std::optional<int> month = digits(text, at, 1, 2);
    if (!month || at >= text.size() || text[at++] != '/')
        return std::nullopt;
    const std::optional<int> year = digits(text, at, 4, 4);
    if (!year || at != text.size())
        return std::nullopt;
    const QDate date(*year, *month, *day);
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

std::optional<QDate> cohortIsoDate(const QString &text)
{
    if (text.size() != 10 || text.at(4) != u'-' || text.at(7) != u'-')
        return std::nullopt;
    const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

CohortFilterCheck::CohortFilterCheck(const CohortFilter &filter)
    : m_from(filter.from)
    , m_to(filter.to)
{
    for (const QString &account : filter.accounts)
        m_accounts << account.toCaseFolded();
}

CohortFilterCheck::Verdict CohortFilterCheck::check(QByteArrayView account, QByteArrayView date) const
{
    if (!m_accounts.isEmpty()
        && !m_accounts.contains(QString::fromLatin1(account.data(), account.size()).toCaseFolded()))
        return Verdict::OtherAccount;
    if (!m_from && !m_to)
        return Verdict::Pass;
    const std::optional<QDate> day = cohortReportDate(date);
    if (!day)
        return Verdict::UnreadableDate;
    if ((m_from && *day < *m_from) || (m_to && *day > *m_to))
        return Verdict::OutsideDates;
    return Verdict::Pass;
}

void countLeftOut(CohortFilterCounts &counts, CohortFilterCheck::Verdict verdict)
{
    switch (verdict) {
    case CohortFilterCheck::Verdict::Pass: break;
    case CohortFilterCheck::Verdict::OtherAccount: ++counts.byAccount; break;
    case CohortFilterCheck::Verdict::OutsideDates: ++counts.byDate; break;
    case CohortFilterCheck::Verdict::UnreadableDate: ++counts.unreadableDate; break;
    }
}

} // namespace orbika
