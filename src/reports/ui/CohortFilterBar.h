#pragma once

#include "base/UiTexts.h"
#include "reports/CohortFilter.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace orbika::ui {

// Above the cohort window's tabs: which accounts (names separated by commas, in any letter case) and which span of
// report dates (YYYY-MM-DD, either end open) the analysis takes. Apply, or Enter in a box, asks for the analysis of
// the filter; a date that does not read is named and asks for nothing.
class CohortFilterBar : public QWidget
{
    Q_OBJECT
public:
    explicit CohortFilterBar(QWidget *parent = nullptr);

    const CohortFilter &filter() const { return m_filter; }
    void setLanguage(Language language);

    // Reads the boxes: when they hold a filter, keeps it and emits filterChanged.
    void apply();

signals:
    void filterChanged(const CohortFilter &filter);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showProblems();

    Language m_language = FallbackLanguage;
    QList<std::pair<const char *, QString>> m_problems; // a text's key and its argument
    CohortFilter m_filter;
    QLabel *m_accountsLabel;
    QLineEdit *m_accounts;
    QLabel *m_fromLabel;
    QLineEdit *m_from;
    QLabel *m_toLabel;
    QLineEdit *m_to;
    QPushButton *m_apply;
    QLabel *m_problem;
};

} // namespace orbika::ui
