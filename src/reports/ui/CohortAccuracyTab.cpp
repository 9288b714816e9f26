#include "CohortAccuracyTab.h"

#include "reports/CohortAccuracyText.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <utility>

namespace orbika::ui {

namespace {

QChar decimalPoint()
{
    const QString point = QLocale().decimalPoint();
    return point.isEmpty() ? u'.' : point.at(0);
}

} // namespace

CohortAccuracyTab::CohortAccuracyTab(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("cohort_accuracy_tab"));
    m_reference = new QLabel(this);
    m_reference->setObjectName(QStringLiteral("cohort_accuracy_reference"));
    m_reference->setWordWrap(true);
    m_table = new QTableWidget(this);
    m_table->setObjectName(QStringLiteral("cohort_accuracy"));
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setAlternatingRowColors(true);
    m_table->setTabKeyNavigation(false);
    m_details = new QPlainTextEdit(this);
    m_details->setObjectName(QStringLiteral("cohort_accuracy_details"));
    m_details->setReadOnly(true);
    m_details->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The summary's columns line up in a fixed-width font only; the window's style sheet names another for every
    // widget, so this one names its own.
    m_details->setStyleSheet(QStringLiteral(R"(QPlainTextEdit { font-family: "DejaVu Sans Mono", monospace; })"));
    m_use = new QPushButton(this);
    m_use->setObjectName(QStringLiteral("cohort_use_accuracies"));
    m_useNote = new QLabel(this);
    m_useNote->setObjectName(QStringLiteral("cohort_use_accuracies_note"));
    m_useNote->setWordWrap(true);
    connect(m_use, &QPushButton::clicked, this, &CohortAccuracyTab::useProposal);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_use);
    buttons->addWidget(m_useNote, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_reference);
    layout->addWidget(m_table);
    layout->addWidget(m_details, 1);
    layout->addLayout(buttons);
}

void CohortAccuracyTab::setPendingAnalysis(std::function<AccuracyAnalysis()> analyse, Language language)
{
    m_pending = std::move(analyse);
    m_pendingLanguage = language;
    if (isVisible())
        analysePending();
}

const AccuracyAnalysis &CohortAccuracyTab::analysis()
{
    analysePending();
    return m_analysis;
}

void CohortAccuracyTab::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    analysePending();
}

void CohortAccuracyTab::analysePending()
{
    if (!m_pending)
        return;
    const std::function<AccuracyAnalysis()> analyse = std::exchange(m_pending, {});
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const AccuracyAnalysis made = analyse();
    QApplication::restoreOverrideCursor();
    showAnalysis(made, m_pendingLanguage);
}

void CohortAccuracyTab::showAnalysis(const AccuracyAnalysis &analysis, Language language)
{
    m_pending = {};
    m_analysis = analysis;
    const Language l = language;
    m_reference->setText(UiTexts::text(l, QT_TRID_NOOP("txt_accuracy_reference")));
    const CohortTable content = accuracyTable(m_analysis, l, decimalPoint());
    m_table->clear();
    m_table->setColumnCount(int(content.header.size()));
    m_table->setRowCount(int(content.rows.size()));
    m_table->setHorizontalHeaderLabels(content.header);
    for (int r = 0; r < content.rows.size(); ++r) {
        for (int c = 0; c < content.rows.at(r).size(); ++c)
            m_table->setItem(r, c, new QTableWidgetItem(content.rows.at(r).at(c)));
    }
    m_table->resizeColumnsToContents();
    // Every test in sight, the horizontal scroll bar below them.
    int height = m_table->horizontalHeader()->sizeHint().height() + 2 * m_table->frameWidth()
        + m_table->horizontalScrollBar()->sizeHint().height();
    for (int r = 0; r < m_table->rowCount(); ++r)
        height += m_table->rowHeight(r);
    m_table->setMinimumHeight(height);
    m_table->setAccessibleName(content.title);
    m_details->setPlainText(accuracySummary(m_analysis, l, decimalPoint()).trimmed());
    m_details->setAccessibleName(UiTexts::text(l, QT_TRID_NOOP("txt_accuracy_title")));
    m_use->setText(UiTexts::text(l, QT_TRID_NOOP("txt_accuracy_use")));
    m_use->setEnabled(m_analysis.proposal.has_value());
    m_useNote->setText(
        m_analysis.proposal
            ? UiTexts::text(l, QT_TRID_NOOP("txt_accuracy_use_hint"))
            : UiTexts::text(l, QT_TRID_NOOP("txt_accuracy_use_refused")).arg(MinimumVerifiedForProposal));
    m_use->setAccessibleDescription(m_useNote->text());
}

void CohortAccuracyTab::useProposal()
{
    analysePending();
    if (m_analysis.proposal)
        emit accuraciesChosen(*m_analysis.proposal);
}

} // namespace orbika::ui
