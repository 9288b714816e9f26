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
    // The frame as four filled strips: a stroked rectangle one pixel in from the right and bottom edges would leave
    // a strip of the fill outside it, and a frame twice as thick there, at a pixel ratio of 2.
    const QColor frame(0, 0, 0, 90);
    const int w = width();
    const int h = height();
    p.fillRect(QRect(0, 0, w, 1), frame);
    p.fillRect(QRect(0, h - 1, w, 1), frame);
    p.fillRect(QRect(0, 1, 1, h - 2), frame);
    p.fillRect(QRect(w - 1, 1, 1, h - 2), frame);
}

} // namespace orbika::ui
