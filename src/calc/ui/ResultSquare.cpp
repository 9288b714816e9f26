#include "ResultSquare.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace orbika::ui {

ResultSquare::ResultSquare(QWidget *parent)
    : QWidget(parent)
    , m_colour(0, 255, 0)
    , m_label(new QLabel(this))
{
    setObjectName(QStringLiteral("sha_back"));
    m_label->setObjectName(QStringLiteral("Label1"));
    m_label->setAlignment(Qt::AlignCenter);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_label);
}

void ResultSquare::setColour(const QColor &colour)
{
    if (colour == m_colour)
        return;
    m_colour = colour;
    update();
}

void ResultSquare::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), m_colour);
    p.setPen(QColor(0, 0, 0, 90));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace orbika::ui
