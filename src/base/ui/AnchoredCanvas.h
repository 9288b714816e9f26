#pragma once

#include <QWidget>

#include <vector>

class QLabel;

namespace orbika::ui {

// The client area of a window laid out at its design size. Controls keep their distance from the left and bottom
// edges, so a lower window loses the upper rows at the top; a few controls keep their distance from the top
// instead, and a list may stretch between both.
class AnchoredCanvas : public QWidget
{
public:
    enum class Anchor {
        BottomLeft,
        TopLeft,
        TopAndBottom,
        Bottom // like BottomLeft, but the widget moves sideways on its own (the estimate marker)
    };

    AnchoredCanvas(QWidget *parent, int designHeight);

    void place(QWidget *widget, QRect design, Anchor anchor = Anchor::BottomLeft);
    // Whether `widget`, or the placed control that holds it, lies wholly inside a client area of `size`.
    bool fitsIn(const QWidget *widget, QSize size) const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Item
    {
        QWidget *widget;
        QRect design;
        Anchor anchor;
    };

    QRect placed(const Item &item, int areaHeight) const;
    void position(const Item &item) const { item.widget->setGeometry(placed(item, height())); }

    int m_designHeight;
    std::vector<Item> m_items;
};

// A label named `name` (its objectName) with a style `role`, placed on the canvas at its design geometry, or at
// `geometry` inside another parent.
QLabel *addLabel(AnchoredCanvas *canvas, const char *name, const QString &text, QRect geometry,
                 const char *role = nullptr);
QLabel *addLabel(QWidget *parent, const char *name, const QString &text, QRect geometry, const char *role = nullptr);

} // namespace orbika::ui
