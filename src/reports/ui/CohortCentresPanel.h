#pragma once

#include "base/UiTexts.h"
#include "reports/Cohort.h"

#include <QWidget>

class QTableWidget;

namespace orbika::ui {

class CohortForestView;

// The cohort window's centres tab: the forest plot of the accounts over the table of their figures and the table of
// the pooled ones.
class CohortCentresPanel : public QWidget
{
    Q_OBJECT
public:
    explicit CohortCentresPanel(QWidget *parent = nullptr);

    // Shows the centres of `analysis`, which must outlive the next call.
    void show(const CohortAnalysis &analysis, Language language, QChar decimalPoint);
    QTableWidget *table(int index) const; // 0 accounts, 1 pooled

private:
    CohortForestView *m_forest;
    QList<QTableWidget *> m_tables;
};

} // namespace orbika::ui
