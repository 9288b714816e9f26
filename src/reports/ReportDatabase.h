#pragma once

#include "calc/StageGroup.h"
#include "reports/ReportEntries.h"

#include <QAbstractListModel>
#include <QByteArray>
#include <QList>
#include <QString>

namespace orbika {

// What the report list shows of one entry.
struct ReportListItem
{
    QString id;
    QString user;
    QString date;
    bool stageRecorded = false; // T and N filled in: the written notepad
    bool mediastinoscopyPositive = false; // "MED/VATS+"
    StageGroup stage; // of the recorded T, N and M
};

ReportListItem describeReportItem(QByteArrayView entry);

// The report database: the entries in insertion order, each one report text in 8-bit (Latin-1) form, kept in one
// compact store (ReportEntries) that the list paints from. Entries from files or the server may be any line at all.
// It also knows whether the list has changes not yet saved; the commands that change, save or replace the list set
// that flag, an edit of the entries alone leaves it as it is.
class ReportDatabase : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role { EntryRole = Qt::UserRole + 1 };

    explicit ReportDatabase(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool removeRows(int row, int count, const QModelIndex &parent = {}) override;

    const ReportEntries &entries() const { return m_entries; }
    QByteArray entry(int row) const { return m_entries.value(row); }
    qsizetype count() const { return m_entries.size(); }

    void append(QByteArrayView entry);
    void append(const ReportEntries &entries); // after the last entry, in their order
    void insert(int row, QByteArrayView entry); // before the entry at `row`; at the end when it is the count
    void replace(int row, QByteArrayView entry);
    void remove(int row);
    void clear();
    void setEntries(ReportEntries entries);

    bool isModified() const { return m_modified; }
    void setModified(bool on);

signals:
    // Whenever the flag is set, also to the value it had: cleared, it says that the list as it stands now is saved
    // or freshly loaded.
    void modifiedSet(bool on);

private:
    ReportEntries m_entries;
    bool m_modified = false;
};

} // namespace orbika
