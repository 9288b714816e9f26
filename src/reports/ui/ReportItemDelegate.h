#pragma once

#include <QPixmap>
#include <QStyledItemDelegate>

namespace orbika::ui {

// Draws one entry of the report list: a notepad (written when the stage is recorded), the ID in bold, the
// account and the date beside a person and a calendar, and "MED/VATS+" in red for a positive mediastinoscopy.
class ReportItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static constexpr int RowHeight = 35;

    explicit ReportItemDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QPixmap m_writtenNotepad;
    QPixmap m_emptyNotepad;
    QPixmap m_person;
    QPixmap m_calendar;
};

} // namespace orbika::ui
