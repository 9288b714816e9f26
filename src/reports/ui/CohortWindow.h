#pragma once

#include "base/UiTexts.h"
#include "reports/Cohort.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace orbika::ui {

class CohortCentresPanel;
class CohortFilterBar;
class CohortAccuracyTab;
class CohortPlotView;

// The cohort window: how the estimate did on the reports of the list whose pathologic N is known. The figures of
// the final and the pre-test estimate, the calibration by band, the accounts, the duplicate IDs and the calibration
// plot, each on a tab; the plot copies as a picture and saves as PNG, the tables save as CSV.
class CohortWindow : public QDialog
{
    Q_OBJECT
public:
    explicit CohortWindow(QWidget *parent = nullptr);

    void showAnalysis(const CohortAnalysis &analysis, Language language);
    const CohortAnalysis &analysis() const { return m_analysis; }
    QTableWidget *table(int index) const; // 0 summary, 1 bands, 2 accounts, 3 duplicate IDs
    // The reports the analysis takes, as the filter above the tabs holds them.
    const CohortFilter &filter() const;
    CohortAccuracyTab *accuracyTab() const { return m_accuracy; }

    void copyPlot();
    void savePlot();
    void saveTables();

signals:
    // A duplicate ID was chosen: its first report, by its position in the database.
    void reportRequested(qint64 position);
    // The filter was changed: the analysis of the reports it takes is wanted.
    void filterRequested(const CohortFilter &filter);

protected:
    // Enter on a duplicate ID chooses it, and goes no further to the window's default button.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void chooseDuplicate(int row);
    void render();

    CohortAnalysis m_analysis;
    Language m_language = FallbackLanguage;
    QLabel *m_heading;
    QTabWidget *m_tabs;
    QList<QTableWidget *> m_tables;
    CohortPlotView *m_plot;
    CohortCentresPanel *m_centres;
    CohortFilterBar *m_filter;
    CohortAccuracyTab *m_accuracy;
    QPushButton *m_copy;
    QPushButton *m_savePlot;
    QPushButton *m_saveTables;
    QPushButton *m_close;
};

} // namespace orbika::ui
