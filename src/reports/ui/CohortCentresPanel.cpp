#include "CohortCentresPanel.h"

#include "reports/CohortCentresText.h"
#include "reports/CohortForestPlot.h"
#include "reports/CohortTables.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollArea>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace orbika::ui {

class CohortForestView : public QWidget
{
public:
    explicit CohortForestView(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("cohort_forest"));
        setFocusPolicy(Qt::StrongFocus);
    }
    void show(const CohortAnalysis *analysis, Language language)
    {
        m_analysis = analysis;
        m_language = language;
        // Its own height, a row for each account: the scroll area around it shows the rest.
        setFixedHeight(forestPlotHeight(analysis->centres));
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        if (m_analysis)
            paintForestPlot(painter, rect(), *m_analysis, m_language);
    }

private:
    const CohortAnalysis *m_analysis = nullptr;
    Language m_language = FallbackLanguage;
};

namespace {

QTableWidget *makeTable(const char *name)
{
    auto *table = new QTableWidget;
    table->setObjectName(QString::fromLatin1(name));
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->setAlternatingRowColors(true);
    table->setTabKeyNavigation(false);
    return table;
}

} // namespace

CohortCentresPanel::CohortCentresPanel(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("cohort_centres"));
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("cohort_forest_scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setMinimumHeight(200);
    m_forest = new CohortForestView(scroll);
    scroll->setWidget(m_forest);
    m_tables << makeTable("cohort_centres_accounts") << makeTable("cohort_centres_pooled");
    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(scroll);
    splitter->addWidget(m_tables[0]);
    splitter->addWidget(m_tables[1]);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    splitter->setStretchFactor(2, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);
}

QTableWidget *CohortCentresPanel::table(int index) const
{
    return m_tables.value(index);
}

void CohortCentresPanel::show(const CohortAnalysis &analysis, Language language, QChar decimalPoint)
{
    const QList<CohortTable> tables = cohortCentresTables(analysis, language, decimalPoint);
    for (qsizetype t = 0; t < tables.size() && t < m_tables.size(); ++t) {
        const CohortTable &content = tables.at(t);
        QTableWidget *table = m_tables.at(t);
        table->clear();
        table->setColumnCount(int(content.header.size()));
        table->setRowCount(int(content.rows.size()));
        table->setHorizontalHeaderLabels(content.header);
        for (int r = 0; r < content.rows.size(); ++r) {
            for (int c = 0; c < content.rows.at(r).size(); ++c)
                table->setItem(r, c, new QTableWidgetItem(content.rows.at(r).at(c)));
        }
        table->resizeColumnsToContents();
        table->setAccessibleName(content.title);
    }
    const QString title = UiTexts::text(language, QT_TRID_NOOP("txt_cohort_forest_title"));
    m_forest->setAccessibleName(title);
    m_forest->setAccessibleDescription(UiTexts::text(language, QT_TRID_NOOP("txt_cohort_forest_description")));
    m_forest->show(&analysis, language);
}

} // namespace orbika::ui
