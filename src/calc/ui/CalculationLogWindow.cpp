#include "CalculationLogWindow.h"

#include "EstimateChartView.h"
#include "calc/EstimateChart.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>

namespace orbika::ui {

CalculationLogWindow::CalculationLogWindow(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_memo(new QPlainTextEdit(this))
    , m_chart(new EstimateChartView(this))
{
    setObjectName(QStringLiteral("TForm9"));
    setWindowTitle(QStringLiteral("Verboso dei calcoli"));
    setModal(false);
    // The log keeps its width of 494 pixels; the chart stands to its right at its own size.
    constexpr int margin = 6;
    constexpr int memoWidth = 494;
    setFixedSize(memoWidth + EstimateChartSize.width() + 3 * margin, EstimateChartSize.height() + 2 * margin);
    m_memo->setObjectName(QStringLiteral("Memo"));
    m_memo->setReadOnly(true);
    m_memo->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard); // a caret to read by
    m_memo->setAccessibleName(windowTitle());
    m_memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont mono(QStringLiteral("DejaVu Sans Mono"));
    mono.setStyleHint(QFont::Monospace);
    mono.setPixelSize(13);
    m_memo->setFont(mono);
    m_memo->setFixedWidth(memoWidth);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(margin);
    layout->addWidget(m_memo);
    layout->addWidget(m_chart);
}

void CalculationLogWindow::setLines(const QStringList &lines)
{
    if (lines == m_lines)
        return;
    m_lines = lines;
    m_memo->setPlainText(lines.join(u'\n'));
}

QStringList CalculationLogWindow::lines() const
{
    return m_lines;
}

void CalculationLogWindow::setChart(const EstimateTrace &trace, QChar decimalPoint)
{
    m_chart->setTrace(trace, decimalPoint);
}

void CalculationLogWindow::applyLanguage(Language language)
{
    m_chart->applyLanguage(language);
}

} // namespace orbika::ui
