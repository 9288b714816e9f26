#include "AnchoredCanvas.h"

#include <QLabel>

#include <algorithm>

namespace orbika::ui {

AnchoredCanvas::AnchoredCanvas(QWidget *parent, int designHeight)
    : QWidget(parent)
    , m_designHeight(designHeight)
{
    setObjectName(QStringLiteral("clientArea"));
}

void AnchoredCanvas::place(QWidget *widget, QRect design, Anchor anchor)
{
    m_items.push_back({widget, design, anchor});
    widget->setGeometry(design);
    position(m_items.back());
}

bool AnchoredCanvas::fitsIn(const QWidget *widget, QSize size) const
{
    for (const QWidget *w = widget; w && w != this; w = w->parentWidget()) {
        for (const Item &item : m_items) {
            if (item.widget == w)
                return QRect(QPoint(), size).contains(placed(item, size.height()));
        }
    }
    return true;
}

void AnchoredCanvas::resizeEvent(QResizeEvent *)
{
    for (const Item &item : m_items)
        position(item);
}

QRect AnchoredCanvas::placed(const Item &item, int areaHeight) const
{
    const int dy = areaHeight - m_designHeight;
    QRect r = item.design;
    switch (item.anchor) {
    case Anchor::BottomLeft: r.translate(0, dy); break;
    case Anchor::TopLeft: break;
    case Anchor::TopAndBottom: r.setHeight(std::max(0, r.height() + dy)); break;
    case Anchor::Bottom: r.translate(item.widget->x() - r.x(), dy); break;
    }
    return r;
}

namespace {

QLabel *makeLabel(QWidget *parent, const char *name, const QString &text, const char *role)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    if (role)
        label->setProperty("role", QString::fromLatin1(role));
    return label;
}

} // namespace

QLabel *addLabel(AnchoredCanvas *canvas, const char *name, const QString &text, QRect geometry, const char *role)
{
    QLabel *label = makeLabel(canvas, name, text, role);
    canvas->place(label, geometry);
    return label;
}

QLabel *addLabel(QWidget *parent, const char *name, const QString &text, QRect geometry, const char *role)
{
    QLabel *label = makeLabel(parent, name, text, role);
    label->setGeometry(geometry);
    return label;
}

} // namespace orbika::ui
