#include "EstimateChartView.h"

#include "base/ui/InterfaceLanguage.h"
#include "base/ui/MenuKeys.h"
#include "calc/EstimateChart.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace orbika::ui {

EstimateChartView::EstimateChartView(QWidget *parent)
    : QWidget(parent)
    , m_copy(new QAction(this))
{
    setObjectName(QStringLiteral("chart"));
    setFixedSize(EstimateChartSize);
    setAccessibleName(QStringLiteral("Chart of the estimate"));
    // Reached with Tab, so that its menu (Menu key, Shift+F10) and Ctrl+C work from the keyboard.
    setFocusPolicy(Qt::StrongFocus);
    m_copy->setObjectName(QStringLiteral("copy_chart"));
    m_copy->setEnabled(false);
    m_copy->setShortcut(QKeySequence::Copy);
    m_copy->setShortcutContext(Qt::WidgetShortcut);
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
    m_copy->setText(UiTexts::text(language, QT_TRID_NOOP("txt_copy_chart")));
    update();
}

void EstimateChartView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        if (const std::optional<Language> language = interfaceLanguage())
            applyLanguage(*language);
    }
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
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect().adjusted(1, 1, -1, -1);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

void EstimateChartView::keyPressEvent(QKeyEvent *event)
{
    // The menu a right click opens, under the middle of the chart.
    if (opensMenu(event)) {
        const QPoint centre = rect().center();
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, centre, mapToGlobal(centre), event->modifiers());
        QCoreApplication::sendEvent(this, &menu);
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace orbika::ui
