#include "ReportItemDelegate.h"

#include "base/ui/Pictures.h"
#include "reports/ReportDatabase.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

namespace orbika::ui {

namespace {

QPixmap notepad(bool written)
{
    QPixmap pixmap = pictureCanvas({20, 35});
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x7a, 0x86, 0x94), 1));
    p.setBrush(QColor(0xfb, 0xf6, 0xdc));
    p.drawRoundedRect(QRectF(2.5, 5.5, 15, 25), 1.5, 1.5);
    p.setBrush(QColor(0x9a, 0xa6, 0xb4));
    p.drawRect(QRectF(6.5, 3.5, 7, 3));
    if (written) {
        p.setPen(QPen(QColor(0x2d, 0x6c, 0xdf), 1.2));
        for (int i = 0; i < 5; ++i)
            p.drawLine(QPointF(5, 11 + i * 4), QPointF(i == 4 ? 11 : 15, 11 + i * 4));
    }
    return pixmap;
}

QPixmap person()
{
    QPixmap pixmap = pictureCanvas({16, 16});
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x5b, 0x67, 0x76));
    p.drawEllipse(QRectF(5, 1.5, 6, 6));
    QPainterPath body;
    body.moveTo(2, 15);
    body.cubicTo(2, 9, 14, 9, 14, 15);
    body.closeSubpath();
    p.drawPath(body);
    return pixmap;
}

QPixmap calendar()
{
    QPixmap pixmap = pictureCanvas({16, 16});
    QPainter p(&pixmap);
    p.setPen(QPen(QColor(0x5b, 0x67, 0x76), 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(1.5, 2.5, 13, 12));
    p.fillRect(QRectF(2, 3, 12, 3), QColor(0xe0, 0x3a, 0x3a));
    p.setPen(QPen(QColor(0x9a, 0xa6, 0xb4), 1));
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 3; ++col)
            p.drawPoint(QPointF(4.5 + col * 3.5, 9 + row * 3));
    return pixmap;
}

} // namespace

ReportItemDelegate::ReportItemDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
    , m_writtenNotepad(notepad(true))
    , m_emptyNotepad(notepad(false))
    , m_person(person())
    , m_calendar(calendar())
{
}

QSize ReportItemDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // The entries take the list's width; only their height is fixed.
    Q_UNUSED(option);
    return {1, RowHeight};
}

void ReportItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const ReportListItem item = describeReportItem(index.data(ReportDatabase::EntryRole).toByteArray());
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette &palette = option.palette;
    const QRect r = option.rect;

    painter->save();
    painter->fillRect(r, selected ? palette.highlight() : palette.base());
    const int x = r.x();
    const int y = r.y();
    painter->drawPixmap(x, y, item.stageRecorded ? m_writtenNotepad : m_emptyNotepad);

    const QColor text = selected ? palette.highlightedText().color() : palette.text().color();
    QFont bold = option.font;
    bold.setPointSize(10);
    bold.setBold(true);
    QFont small = option.font;
    small.setPointSize(8);
    const int idWidth = 250 - 35 - 4;

    painter->setPen(text);
    painter->setFont(bold);
    painter->drawText(QRect(x + 35, y + 1, idWidth, 17), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                      QFontMetrics(bold).elidedText(item.id, Qt::ElideRight, idWidth));
    painter->setFont(small);
    const int right = std::max(0, r.right() - (x + 270));
    painter->drawPixmap(x + 250, y + 1, m_person);
    painter->drawText(QRect(x + 270, y + 1, right, 16), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, item.user);
    painter->drawPixmap(x + 250, y + 18, m_calendar);
    painter->drawText(QRect(x + 270, y + 18, right, 16), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, item.date);
    QFont mark = small;
    mark.setBold(true);
    const QString medMark = QStringLiteral("MED/VATS+");
    if (item.mediastinoscopyPositive) {
        painter->setFont(mark);
        painter->setPen(QColor(0xd0, 0x10, 0x10));
        painter->drawText(QRect(x + 35, y + 18, idWidth, 16), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                          medMark);
    }
    if (m_language && item.stage.hasGroup()) {
        // One column for every entry, right of the place the red mark takes, so the groups line up.
        const int stageX = x + 35 + QFontMetrics(mark).horizontalAdvance(medMark) + 8;
        const int stageWidth = std::max(0, x + 246 - stageX);
        const QString shown = item.stage.occult
            ? stageGroupShort(item.stage, *m_language)
            : UiTexts::text(*m_language, QT_TRID_NOOP("txt_stage_group")).arg(stageGroupShort(item.stage, *m_language));
        painter->setFont(small);
        painter->setPen(text);
        painter->drawText(QRect(stageX, y + 18, stageWidth, 16), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                          QFontMetrics(small).elidedText(shown, Qt::ElideRight, stageWidth));
    }
    if (option.state & QStyle::State_HasFocus) {
        painter->setPen(QPen(palette.highlight().color().darker(130), 1, Qt::DotLine));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(r.adjusted(0, 0, -1, -1));
    }
    painter->restore();
}

bool ReportItemDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                                   const QModelIndex &index)
{
    if (event->type() != QEvent::ToolTip || !m_language || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const StageGroup stage = describeReportItem(index.data(ReportDatabase::EntryRole).toByteArray()).stage;
    const QString note = stageGroupNote(stage, *m_language);
    QString tip = stageGroupLabel(stage, *m_language);
    if (!note.isEmpty())
        tip += QStringLiteral(": ") + note;
    QToolTip::showText(event->globalPos(), tip, view->viewport(), option.rect);
    return true;
}

} // namespace orbika::ui
