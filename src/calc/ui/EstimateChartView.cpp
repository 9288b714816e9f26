#include "EstimateChartView.h"

#include "calc/EstimateChart.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>

namespace orbika::ui {

EstimateChartView::EstimateChartView(QWidget *parent)
    : QWidget(parent)
    , m_copy(new QAction(this))
{
    setObjectName(QStringLiteral("chart"));
    setFixedSize(EstimateChartSize);
    m_copy->setObjectName(QStringLiteral("copy_chart"));
    m_copy->setEnabled(false);
    connect(m_copy, &QAction::triggered, this, &EstimateChartView::copyToClipboard);
    addAction(m_copy);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    applyLanguage(m_language);
}

void EstimateChartView::setTrace(const EstimateTrace &trace, QChar decimalPoint)
{
    m_trace = trace;
    m_decimalPoint = decimalPoint;
    m_copy->setEnabled(true);
    update();
}

void EstimateChartView::applyLanguage(Language language)
{
    m_language = language;
    m_copy->setText(UiTexts::text(language, "txt_copy_chart"));
    update();
}

QImage EstimateChartView::image() const
{
    return m_trace ? renderEstimateChart(*m_trace, m_language, m_decimalPoint, size()) : QImage();
}

void EstimateChartView::copyToClipboard()
{
    if (m_trace)
        QGuiApplication::clipboard()->setImage(image());
}

void EstimateChartView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_trace)
        paintEstimateChart(painter, rect(), *m_trace, m_language, m_decimalPoint);
    else
        painter.fillRect(rect(), Qt::white);
}

} // namespace orbika::ui
