#pragma once

#include "base/UiTexts.h"
#include "reports/CohortAccuracy.h"

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace orbika::ui {

// The cohort window's tab of the test accuracies at this centre: each test's figures against the reference
// standard beside those on operated reports alone and the settings' values, the proposal with what it would do,
// the cross-validation across accounts and what the figures assume. "Use these accuracies" hands the proposal on to
// be filled into the settings window, never saved from here.
class CohortAccuracyTab : public QWidget
{
    Q_OBJECT
public:
    explicit CohortAccuracyTab(QWidget *parent = nullptr);

    void showAnalysis(const AccuracyAnalysis &analysis, Language language);
    const AccuracyAnalysis &analysis() const { return m_analysis; }
    // The proposal, when there is one, as "Use these accuracies" hands it on.
    void useProposal();

signals:
    void accuraciesChosen(const TestAccuracies &accuracies);

private:
    AccuracyAnalysis m_analysis;
    QLabel *m_reference;
    QTableWidget *m_table;
    QPlainTextEdit *m_details;
    QPushButton *m_use;
    QLabel *m_useNote;
};

} // namespace orbika::ui
