#pragma once

#include <QColor>
#include <QWidget>

class QLabel;

namespace orbika::ui {

// The coloured square `sha_back` behind the large percentage `Label1`.
class ResultSquare : public QWidget
{
    Q_OBJECT
public:
    explicit ResultSquare(QWidget *parent = nullptr);

    void setColour(const QColor &colour);
    QColor colour() const { return m_colour; }
    QLabel *percentLabel() const { return m_label; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_colour;
    QLabel *m_label;
};

} // namespace orbika::ui
