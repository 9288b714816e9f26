#pragma once

#include "base/UiTexts.h"

#include <QPixmap>
#include <QStyledItemDelegate>

#include <optional>

namespace orbika::ui {

// Draws one entry of the report list: a notepad (written when the stage is recorded), the ID in bold, the
// account and the date beside a person and a calendar, "MED/VATS+" in red for a positive mediastinoscopy, and
// the stage group of the recorded T, N and M once a language is set.
class ReportItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static constexpr int RowHeight = 35;

    explicit ReportItemDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

    void setLanguage(Language language) { m_language = language; }

private:
    QPixmap m_writtenNotepad;
    QPixmap m_emptyNotepad;
    QPixmap m_person;
    QPixmap m_calendar;
    std::optional<Language> m_language;
};

} // namespace orbika::ui
