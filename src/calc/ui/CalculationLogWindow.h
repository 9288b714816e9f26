#pragma once

#include "base/UiTexts.h"

#include <QDialog>

class QPlainTextEdit;

namespace orbika {
struct EstimateTrace;
}

namespace orbika::ui {

class EstimateChartView;

// The calculation log window `TForm9`: the lines of the last estimate, and beside them its chart.
class CalculationLogWindow : public QDialog
{
    Q_OBJECT
public:
    explicit CalculationLogWindow(QWidget *parent = nullptr);

    void setLines(const QStringList &lines);
    QStringList lines() const;

    void setChart(const EstimateTrace &trace, QChar decimalPoint = u'.');
    EstimateChartView *chart() const { return m_chart; }
    void applyLanguage(Language language);

private:
    QPlainTextEdit *m_memo;
    EstimateChartView *m_chart;
    QStringList m_lines;
};

} // namespace orbika::ui
