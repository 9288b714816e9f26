#pragma once

#include "base/UiTexts.h"
#include "reports/CohortAccuracy.h"

#include <QWidget>

#include <functional>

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
    // The analysis to show when the tab is first looked at: it rereads every report and recomputes each account's
    // estimates, which the cohort window need not wait for while another tab is in front.
    void setPendingAnalysis(std::function<AccuracyAnalysis()> analyse, Language language);
    // The analysis shown, made first when it was pending.
    const AccuracyAnalysis &analysis();
    // The proposal, when there is one, as "Use these accuracies" hands it on.
    void useProposal();

signals:
    void accuraciesChosen(const TestAccuracies &accuracies);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void analysePending();

    std::function<AccuracyAnalysis()> m_pending;
    Language m_pendingLanguage = Language::English;
    AccuracyAnalysis m_analysis;
    QLabel *m_reference;
    QTableWidget *m_table;
    QPlainTextEdit *m_details;
    QPushButton *m_use;
    QLabel *m_useNote;
};

} // namespace orbika::ui
