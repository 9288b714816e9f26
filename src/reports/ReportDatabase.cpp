#include "ReportDatabase.h"

#include "reports/ReportText.h"

namespace orbika {

ReportListItem describeReportItem(QByteArrayView entry)
{
    // Called for every entry the list paints: one pass over the entry for all its tags.
    ReportTagReader tags;
    tags.read(entry);
    const auto value = [&tags](ReportTag tag) { return QString::fromLatin1(tags.value(tag)); };
    ReportListItem item;
    item.id = value(ReportTag::Id);
    item.user = value(ReportTag::User);
    item.date = value(ReportTag::Oggi);
    const QString stage = value(ReportTag::C11) + value(ReportTag::C12);
    item.stageRecorded = stage.size() >= 2 && !stage.contains(u'?');
    item.mediastinoscopyPositive = entry.contains("<c14_>2");
    item.stage = pathologicStageGroup(value(ReportTag::C11), value(ReportTag::C12), value(ReportTag::C13));
    return item;
}

ReportDatabase::ReportDatabase(QObject *parent)
    : QAbstractListModel(parent)
{
}

int ReportDatabase::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant ReportDatabase::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    const QByteArrayView entry = m_entries.at(index.row());
    switch (role) {
    case EntryRole: return entry.toByteArray();
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: {
        // What a screen reader says of an entry: its ID, account, date and the mediastinoscopy mark.
        const ReportListItem item = describeReportItem(entry);
        QString text = item.id;
        if (item.mediastinoscopyPositive)
            text += QStringLiteral(", MED/VATS+");
        if (!item.user.isEmpty())
            text += QStringLiteral(", ") + item.user;
        if (!item.date.isEmpty())
            text += QStringLiteral(", ") + item.date;
        return text;
    }
    default: return {};
    }
}

bool ReportDatabase::removeRows(int row, int count, const QModelIndex &parent)
{
    if (parent.isValid() || row < 0 || count < 1 || row + count > m_entries.size())
        return false;
    beginRemoveRows({}, row, row + count - 1);
    m_entries.remove(row, count);
    endRemoveRows();
    return true;
}

void ReportDatabase::append(QByteArrayView entry)
{
    const int row = int(m_entries.size());
    beginInsertRows({}, row, row);
    m_entries.append(entry);
    endInsertRows();
}

void ReportDatabase::append(const ReportEntries &entries)
{
    if (entries.isEmpty())
        return;
    const int row = int(m_entries.size());
    beginInsertRows({}, row, row + int(entries.size()) - 1);
    m_entries.append(entries);
    endInsertRows();
}

void ReportDatabase::insert(int row, QByteArrayView entry)
{
    if (row < 0 || row > m_entries.size())
        return;
    beginInsertRows({}, row, row);
    m_entries.insert(row, entry);
    endInsertRows();
}

void ReportDatabase::replace(int row, QByteArrayView entry)
{
    if (row < 0 || row >= m_entries.size())
        return;
    m_entries.replace(row, entry);
    emit dataChanged(index(row), index(row));
}

void ReportDatabase::remove(int row)
{
    removeRows(row, 1);
}

void ReportDatabase::clear()
{
    if (m_entries.isEmpty())
        return;
    beginResetModel();
    m_entries.clear();
    endResetModel();
}

void ReportDatabase::setEntries(ReportEntries entries)
{
    beginResetModel();
    m_entries = std::move(entries);
    endResetModel();
}

void ReportDatabase::setModified(bool on)
{
    m_modified = on;
    emit modifiedSet(on);
}

} // namespace orbika
