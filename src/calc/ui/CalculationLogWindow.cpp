#include "CalculationLogWindow.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace orbika::ui {

CalculationLogWindow::CalculationLogWindow(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_memo(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("TForm9"));
    setWindowTitle(QStringLiteral("Verboso dei calcoli"));
    setModal(false);
    setFixedSize(506, 361);
    m_memo->setObjectName(QStringLiteral("Memo"));
    m_memo->setReadOnly(true);
    m_memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont mono(QStringLiteral("DejaVu Sans Mono"));
    mono.setStyleHint(QFont::Monospace);
    mono.setPixelSize(13);
    m_memo->setFont(mono);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(m_memo);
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

} // namespace orbika::ui
