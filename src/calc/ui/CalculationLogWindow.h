#pragma once

#include <QDialog>

class QPlainTextEdit;

namespace orbika::ui {

// The calculation log window `TForm9`: the lines of the last estimate.
class CalculationLogWindow : public QDialog
{
    Q_OBJECT
public:
    explicit CalculationLogWindow(QWidget *parent = nullptr);

    void setLines(const QStringList &lines);
    QStringList lines() const;

private:
    QPlainTextEdit *m_memo;
    QStringList m_lines;
};

} // namespace orbika::ui
