#pragma once

#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace orbika {

// Which reports a cohort analysis takes: those of some accounts, those dated within a span, or both. Every count and
// figure of the analysis then describes the reports that pass; the filter counts the ones it left out.
struct CohortFilter
{
    QStringList accounts; // the report's user, in any letter case; empty for every account
    std::optional<QDate> from; // the report's date, both ends included
    std::optional<QDate> to;

    bool active() const { return !accounts.isEmpty() || from || to; }
};

struct CohortFilterCounts
{
    qint64 byAccount = 0; // of another account
    qint64 byDate = 0; // dated outside the span
    qint64 unreadableDate = 0; // with a date filter, a report whose date does not read

    qint64 leftOut() const { return byAccount + byDate + unreadableDate; }
};

// The date a report records ("<oggi>"), day, month and year as dd/mm/yyyy (one-digit day and month too); nothing
// for any other text or a day that does not exist.
std::optional<QDate> cohortReportDate(QByteArrayView text);

// A date as YYYY-MM-DD, as the command line takes it; nothing for any other text.
std::optional<QDate> cohortIsoDate(const QString &text);

// The filter made ready for reports read a million at a time.
class CohortFilterCheck
{
public:
    enum class Verdict { Pass, OtherAccount, OutsideDates, UnreadableDate };

    CohortFilterCheck() = default;
    explicit CohortFilterCheck(const CohortFilter &filter);

    Verdict check(QByteArrayView account, QByteArrayView date) const;

private:
    QStringList m_accounts; // folded
    std::optional<QDate> m_from;
    std::optional<QDate> m_to;
};

void countLeftOut(CohortFilterCounts &counts, CohortFilterCheck::Verdict verdict);

} // namespace orbika
