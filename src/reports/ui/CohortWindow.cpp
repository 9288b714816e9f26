#include "CohortWindow.h"

#include "base/ui/Dialogs.h"
#include "base/ui/MenuKeys.h"
#include "reports/CohortCentresText.h"
#include "reports/CohortChart.h"
#include "reports/CohortForestPlot.h"
#include "reports/CohortTables.h"
#include "reports/ui/CohortCentresPanel.h"
#include "reports/ui/CohortFilterBar.h"
#include "reports/ui/CohortAccuracyTab.h"
#include "reports/CohortText.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace orbika::ui {

// The calibration plots of the final and the pre-test estimate, drawn to the widget's size; its menu (a right
// click, the Menu key or Shift+F10) copies and saves the picture.
class CohortPlotView : public QWidget
{
public:
    // What the view draws: every panel, the decision curve alone, or the final estimate's calibration at 0-20 %.
    enum class Kind { Panels, DecisionCurve, LowRange };

    explicit CohortPlotView(CohortWindow *window, Kind kind = Kind::Panels)
        : QWidget(window)
        , m_window(window)
        , m_kind(kind)
    {
        setObjectName(kind == Kind::Panels              ? QStringLiteral("cohort_plot")
                          : kind == Kind::DecisionCurve ? QStringLiteral("cohort_decision_plot")
                                                        : QStringLiteral("cohort_low_range_plot"));
        setFocusPolicy(Qt::StrongFocus);
        setMinimumSize(kind == Kind::Panels ? CohortChartSize / 2 : QSize(400, 260));
    }
    void show(const CohortAnalysis *analysis, Language language)
    {
        m_analysis = analysis;
        m_language = language;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        if (!m_analysis)
            return;
        if (m_kind == Kind::Panels) {
            paintCohortChart(painter, rect(), *m_analysis, m_language);
        } else if (m_kind == Kind::DecisionCurve) {
            paintDecisionCurve(painter, rect(), *m_analysis, m_language);
        } else {
            // The three estimates side by side, each from 0 to 20 %.
            const int third = width() / 3;
            for (int i = 0; i < 3; ++i) {
                const CohortEstimate estimate = CohortEstimates[std::size_t(i)];
                paintCalibrationPlot(painter, QRect(i * third, 0, i == 2 ? width() - 2 * third : third, height()),
                                     m_analysis->metrics(estimate),
                                     UiTexts::text(m_language, cohortEstimateTextKey(estimate)), m_language, 20);
            }
        }
    }
    void contextMenuEvent(QContextMenuEvent *event) override
    {
        QMenu menu(this);
        menu.addAction(UiTexts::text(m_language, QT_TRID_NOOP("txt_cohort_copy_plot")), m_window,
                       &CohortWindow::copyPlot);
        menu.addAction(UiTexts::text(m_language, QT_TRID_NOOP("txt_cohort_save_plot")), m_window,
                       &CohortWindow::savePlot);
        menu.exec(event->reason() == QContextMenuEvent::Keyboard ? mapToGlobal(rect().center()) : event->globalPos());
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (opensMenu(event)) {
            QContextMenuEvent menu(QContextMenuEvent::Keyboard, rect().center(), mapToGlobal(rect().center()));
            contextMenuEvent(&menu);
            return;
        }
        QWidget::keyPressEvent(event);
    }

private:
    CohortWindow *m_window;
    Kind m_kind;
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
    table->setTabKeyNavigation(false); // Tab leaves the table, as in the other windows
    table->setWordWrap(true);
    return table;
}

// A long reason ("not defined: the estimate separates ...") would widen its column and push the others out of view:
// no column grows past this, and its cells wrap instead.
constexpr int MaxColumnWidth = 250;

void fitColumns(QTableWidget *table)
{
    table->resizeColumnsToContents();
    bool wrapped = false;
    for (int c = 0; c < table->columnCount(); ++c) {
        // A heading does not wrap: the column keeps room for it.
        const int limit = std::max(MaxColumnWidth, table->horizontalHeader()->sectionSizeHint(c));
        if (table->columnWidth(c) > limit) {
            table->setColumnWidth(c, limit);
            wrapped = true;
        }
    }
    if (wrapped)
        table->resizeRowsToContents();
}

QChar decimalPoint()
{
    const QString point = QLocale().decimalPoint();
    return point.isEmpty() ? u'.' : point.at(0);
}

} // namespace

CohortWindow::CohortWindow(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("CohortWindow"));
    m_heading = new QLabel(this);
    m_heading->setObjectName(QStringLiteral("cohort_heading"));
    m_heading->setWordWrap(true);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("cohort_tabs"));
    for (const char *name : {"cohort_summary", "cohort_bins", "cohort_accounts", "cohort_duplicates", "cohort_decision",
                             "cohort_flexible", "cohort_caveats"})
        m_tables << makeTable(name);
    m_tables[6]->horizontalHeader()->hide();
    m_tables[6]->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_tables[6]->setWordWrap(true);
    m_plot = new CohortPlotView(this);
    m_tabs->addTab(m_tables[0], QString());
    m_tabs->addTab(m_plot, QString());
    m_tabs->addTab(m_tables[1], QString());
    m_tabs->addTab(m_tables[2], QString());
    m_tabs->addTab(m_tables[3], QString());
    m_decisionPlot = new CohortPlotView(this, CohortPlotView::Kind::DecisionCurve);
    m_lowRangePlot = new CohortPlotView(this, CohortPlotView::Kind::LowRange);
    // A plot above its table.
    const auto plotAndTable = [this](QWidget *plot, QTableWidget *table) {
        auto *splitter = new QSplitter(Qt::Vertical, this);
        splitter->addWidget(plot);
        splitter->addWidget(table);
        splitter->setStretchFactor(0, 3);
        splitter->setStretchFactor(1, 2);
        return splitter;
    };
    m_tabs->addTab(plotAndTable(m_decisionPlot, m_tables[4]), QString());
    m_tabs->addTab(plotAndTable(m_lowRangePlot, m_tables[5]), QString());
    m_tabs->addTab(m_tables[6], QString());
    m_centres = new CohortCentresPanel(this);
    m_tabs->addTab(m_centres, QString());
    m_filter = new CohortFilterBar(this);
    connect(m_filter, &CohortFilterBar::filterChanged, this, &CohortWindow::filterRequested);
    m_accuracy = new CohortAccuracyTab(this);
    m_tabs->addTab(m_accuracy, QString());
    connect(m_tables[3], &QTableWidget::cellActivated, this, &CohortWindow::chooseDuplicate);
    m_tables[3]->installEventFilter(this);

    m_copy = new QPushButton(this);
    m_copy->setObjectName(QStringLiteral("cohort_copy_plot"));
    m_savePlot = new QPushButton(this);
    m_savePlot->setObjectName(QStringLiteral("cohort_save_plot"));
    m_saveTables = new QPushButton(this);
    m_saveTables->setObjectName(QStringLiteral("cohort_save_tables"));
    m_close = new QPushButton(this);
    m_close->setObjectName(QStringLiteral("cohort_close"));
    m_close->setDefault(true);
    connect(m_copy, &QPushButton::clicked, this, &CohortWindow::copyPlot);
    connect(m_savePlot, &QPushButton::clicked, this, &CohortWindow::savePlot);
    connect(m_saveTables, &QPushButton::clicked, this, &CohortWindow::saveTables);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_copy);
    buttons->addWidget(m_savePlot);
    buttons->addWidget(m_saveTables);
    buttons->addStretch();
    buttons->addWidget(m_close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_heading);
    layout->addWidget(m_filter);
    layout->addWidget(m_tabs, 1);
    layout->addLayout(buttons);
    resize(1240, 720);
}

QTableWidget *CohortWindow::table(int index) const
{
    return m_tables.value(index);
}

const CohortFilter &CohortWindow::filter() const
{
    return m_filter->filter();
}

void CohortWindow::chooseDuplicate(int row)
{
    if (row >= 0 && row < m_analysis.duplicateIds.size())
        emit reportRequested(m_analysis.duplicateIds.at(row).firstReport);
}

bool CohortWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_tables[3] && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            chooseDuplicate(m_tables[3]->currentRow());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CohortWindow::showAnalysis(const CohortAnalysis &analysis, Language language)
{
    m_analysis = analysis;
    m_language = language;
    render();
}

void CohortWindow::render()
{
    const Language l = m_language;
    setWindowTitle(UiTexts::text(l, QT_TRID_NOOP("txt_cohort_window_title")));
    // Who the figures leave out, where it is read first.
    QStringList heading{UiTexts::text(l, QT_TRID_NOOP("txt_cohort_counts"))
                            .arg(m_analysis.reports)
                            .arg(m_analysis.reports - m_analysis.excluded)
                            .arg(m_analysis.excluded)};
    heading << cohortSelectionLines(m_analysis, l);
    if (const QString filtered = cohortFilterLine(m_analysis, l); !filtered.isEmpty())
        heading << filtered;
    m_heading->setText(heading.join(u'\n'));
    const QList<CohortTable> tables = cohortTables(m_analysis, l, decimalPoint());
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
        if (table != m_tables[6])
            fitColumns(table);
        table->setAccessibleName(content.title);
    }
    m_tabs->setTabText(0, tables.at(0).title);
    m_tabs->setTabText(1, UiTexts::text(l, QT_TRID_NOOP("txt_cohort_tab_plot")));
    m_tabs->setTabText(2, tables.at(1).title);
    m_tabs->setTabText(3, tables.at(2).title);
    m_tabs->setTabText(4, tables.at(3).title);
    for (int t = 4; t < 7; ++t)
        m_tabs->setTabText(t + 1, tables.at(t).title);
    m_tables[6]->resizeRowsToContents();
    m_tabs->setTabText(m_tabs->indexOf(m_centres), UiTexts::text(l, QT_TRID_NOOP("txt_cohort_tab_centres")));
    m_centres->show(m_analysis, l, decimalPoint());
    m_filter->setLanguage(l);
    m_tabs->setTabText(m_tabs->indexOf(m_accuracy), UiTexts::text(l, QT_TRID_NOOP("txt_accuracy_tab")));
    m_tables[3]->setToolTip(UiTexts::text(l, QT_TRID_NOOP("txt_cohort_duplicates_hint")));
    m_plot->setAccessibleName(UiTexts::text(l, QT_TRID_NOOP("txt_cohort_tab_plot")));
    m_plot->setAccessibleDescription(UiTexts::text(l, QT_TRID_NOOP("txt_cohort_plot_description")));
    m_plot->show(&m_analysis, l);
    m_decisionPlot->setAccessibleName(tables.at(4).title);
    m_decisionPlot->setAccessibleDescription(UiTexts::text(l, QT_TRID_NOOP("txt_cohort_decision")));
    m_decisionPlot->show(&m_analysis, l);
    m_lowRangePlot->setAccessibleName(tables.at(5).title);
    m_lowRangePlot->setAccessibleDescription(UiTexts::text(l, QT_TRID_NOOP("txt_cohort_chart_inset")));
    m_lowRangePlot->show(&m_analysis, l);
    m_copy->setText(UiTexts::text(l, QT_TRID_NOOP("txt_cohort_copy_plot")));
    m_savePlot->setText(UiTexts::text(l, QT_TRID_NOOP("txt_cohort_save_plot")));
    m_saveTables->setText(UiTexts::text(l, QT_TRID_NOOP("txt_cohort_save_tables")));
    m_close->setText(UiTexts::text(l, QT_TRID_NOOP("txt_cohort_close")));
}

void CohortWindow::copyPlot()
{
    QGuiApplication::clipboard()->setImage(renderCohortPicture(m_analysis, m_language));
}

void CohortWindow::savePlot()
{
    const std::optional<QString> path = Dialogs::fileToSave(this, QStringLiteral("saveCohortPlot"), QString(),
                                                            QStringLiteral("PNG (*.png)"), QStringLiteral("png"));
    if (!path)
        return;
    const FileSaveResult saved = saveCohortPicture(*path, m_analysis, m_language);
    if (!saved.ok) {
        Dialogs::error(this, UiTexts::text(m_language, QT_TRID_NOOP("txt_file_not_saved")).arg(*path, saved.reason));
        return;
    }
    Dialogs::rememberFile(QStringLiteral("saveCohortPlot"), *path);
}

void CohortWindow::saveTables()
{
    const std::optional<QString> path = Dialogs::fileToSave(this, QStringLiteral("saveCohortTables"), QString(),
                                                            QStringLiteral("CSV (*.csv)"), QStringLiteral("csv"));
    if (!path)
        return;
    const FileSaveResult saved =
        saveFileWhole(*path,
                      cohortTablesCsv(cohortTables(m_analysis, m_language, decimalPoint())
                                      + cohortCentresTables(m_analysis, m_language, decimalPoint())));
    if (!saved.ok) {
        Dialogs::error(this, UiTexts::text(m_language, QT_TRID_NOOP("txt_file_not_saved")).arg(*path, saved.reason));
        return;
    }
    Dialogs::rememberFile(QStringLiteral("saveCohortTables"), *path);
}

} // namespace orbika::ui
