#include "GuiTestBase.h"

#include "base/ui/Dialogs.h"
#include "reports/Cohort.h"
#include "reports/CohortCentresText.h"
#include "reports/CohortChart.h"
#include "reports/CohortForestPlot.h"
#include "reports/CohortTables.h"
#include "reports/ReportDatabase.h"
#include "reports/ui/CohortWindow.h"

#include <QImage>
#include <QLabel>
#include <QListView>
#include <QTableWidget>
#include <QTest>

using namespace orbika;
using namespace orbika::ui;
using namespace orbika::testsupport;

namespace {

class CohortWindowTest : public MainWindowTestBase
{
protected:
    void addReport(const char *id, const char *user, int ctResult, const char *pathologicN)
    {
        window->workspace().reportList().append(QByteArray("<id_>") + id + "<c01_>2<c02_>4<c07_>"
                                                + QByteArray::number(ctResult) + "<c12_>" + pathologicN + "<user>"
                                                + user + "<end!>");
    }
    // Six reports of two accounts: four with an outcome, "a" entered twice by each of them.
    void addCohort()
    {
        addReport("a", "user1", 2, "2");
        addReport("b", "user1", 3, "0");
        addReport("c", "user2", 2, "1");
        addReport("a", "user2", 3, "2B");
        addReport("d", "user2", 1, "X");
        addReport("e", "user1", 1, "");
    }
    // The cohort after a report of its own, "x", so that the first report of ID a is not the list's first.
    void addCohortAfterAnotherReport()
    {
        addReport("x", "user1", 1, "0");
        addCohort();
    }
    CohortWindow *openCohort()
    {
        action("nnn7")->trigger();
        return window->reportList()->cohortWindow();
    }
};

TEST_F(CohortWindowTest, AnEmptyListSaysSoAndOpensNothing)
{
    window->applyLanguage(Language::English);
    EXPECT_EQ(openCohort(), nullptr);
    EXPECT_EQ(Dialogs::shown(), QStringList{UiTexts::text(Language::English, "txt_cohort_empty")});
}

TEST_F(CohortWindowTest, ShowsTheListsFiguresAndSavesWhatItShows)
{
    window->applyLanguage(Language::Italian);
    addCohort();
    CohortWindow *cohort = openCohort();
    ASSERT_NE(cohort, nullptr);
    EXPECT_TRUE(cohort->isVisible());

    const CohortAnalysis expected =
        analyseCohort(readCohort(window->workspace().reportList().entries(), TestAccuracies{}));
    EXPECT_EQ(cohort->analysis().reports, 6);
    EXPECT_EQ(cohort->analysis().excluded, 2);
    EXPECT_EQ(cohort->analysis().final.events, expected.final.events);
    const QList<CohortTable> tables = cohortTables(expected, Language::Italian, QLocale().decimalPoint().at(0));
    for (int t = 0; t < tables.size(); ++t) {
        const QTableWidget *shown = cohort->table(t);
        ASSERT_EQ(shown->rowCount(), tables[t].rows.size()) << t;
        for (int r = 0; r < shown->rowCount(); ++r) {
            for (int c = 0; c < shown->columnCount(); ++c)
                EXPECT_EQ(shown->item(r, c)->text(), tables[t].rows[r][c]) << t << ' ' << r << ' ' << c;
        }
    }
    EXPECT_EQ(tables[3].rows,
              (QList<QStringList>{{QStringLiteral("a"), QStringLiteral("2"), QStringLiteral("user1, user2")}}));

    // The new figures have their tabs: the decision curve and the 0-20 % view drawn above their tables, the caveats
    // saying who the figures leave out.
    EXPECT_NE(cohort->findChild<QWidget *>(QStringLiteral("cohort_decision_plot")), nullptr);
    EXPECT_NE(cohort->findChild<QWidget *>(QStringLiteral("cohort_low_range_plot")), nullptr);
    EXPECT_EQ(cohort->table(4)->rowCount(), 3 * DecisionCurvePoints);
    EXPECT_EQ(cohort->table(6)->item(1, 0)->text(), UiTexts::text(Language::Italian, "txt_cohort_selection"));
    EXPECT_TRUE(
        child<QLabel>("cohort_heading")->text().endsWith(UiTexts::text(Language::Italian, "txt_cohort_selection")));

    const QString csv = folder.filePath(QStringLiteral("cohort.csv"));
    Dialogs::queueFile(csv);
    child<QAbstractButton>("cohort_save_tables")->click();
    EXPECT_EQ(
        read(csv),
        cohortTablesCsv(tables + cohortCentresTables(expected, Language::Italian, QLocale().decimalPoint().at(0))));
    const QString png = folder.filePath(QStringLiteral("cohort.png"));
    Dialogs::queueFile(png);
    child<QAbstractButton>("cohort_save_plot")->click();
    EXPECT_EQ(QImage(png).size(), renderCohortPicture(expected, Language::Italian).size());
}

// A cohort the estimate separates: the calibration fits' long reason wraps in its cell, and every column of the
// summary stays in view.
TEST_F(CohortWindowTest, LongReasonsWrapAndKeepTheSummaryInView)
{
    window->applyLanguage(Language::English);
    addReport("a", "user1", 2, "2");
    addReport("b", "user1", 2, "3");
    addReport("c", "user1", 3, "0");
    addReport("d", "user1", 3, "1");
    CohortWindow *cohort = openCohort();
    ASSERT_NE(cohort, nullptr);
    const QTableWidget *summary = cohort->table(0);
    const QString separated = UiTexts::text(Language::English, "txt_cohort_why_separated");
    int wrapped = -1;
    for (int r = 0; r < summary->rowCount(); ++r) {
        if (summary->item(r, 1)->text() == separated)
            wrapped = r;
    }
    ASSERT_GE(wrapped, 0) << "the cohort's slope is not defined";
    int width = 0;
    for (int c = 0; c < summary->columnCount(); ++c)
        width += summary->columnWidth(c);
    EXPECT_LE(width, summary->viewport()->width());
    EXPECT_GT(summary->rowHeight(wrapped), summary->rowHeight(0)) << "the reason takes more than one line";
}

TEST_F(CohortWindowTest, ChoosingADuplicateIdSelectsItsFirstReportInTheList)
{
    window->applyLanguage(Language::English);
    addCohortAfterAnotherReport();
    CohortWindow *cohort = openCohort();
    ASSERT_NE(cohort, nullptr);
    QTableWidget *duplicates = cohort->table(3);
    ASSERT_EQ(duplicates->rowCount(), 1);
    emit duplicates->cellActivated(0, 0);
    EXPECT_EQ(window->reportList()->selectedReport(), 1) << "the first report of ID a";
    EXPECT_EQ(window->calculator().inputs().id, QStringLiteral("a")) << "and it loads, as a click on it would";

    // From the keyboard: Enter chooses the ID, and the window stays open on it.
    window->reportList()->selectEntry(0);
    ASSERT_EQ(window->reportList()->selectedReport(), 0);
    duplicates->setCurrentCell(0, 0);
    QTest::keyClick(duplicates, Qt::Key_Return);
    EXPECT_EQ(window->reportList()->selectedReport(), 1);
    EXPECT_TRUE(cohort->isVisible());
}

TEST_F(CohortWindowTest, AnOpenWindowFollowsTheListTheLanguageAndTheAccuracies)
{
    window->applyLanguage(Language::English);
    addCohortAfterAnotherReport();
    CohortWindow *cohort = openCohort();
    ASSERT_NE(cohort, nullptr);
    const QString english = child<QLabel>("cohort_heading")->text();

    // The first report goes: ID a's first report is now the list's first, and choosing it selects that one.
    window->workspace().reportList().remove(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(cohort->analysis().reports, 6);
    emit cohort->table(3)->cellActivated(0, 0);
    EXPECT_EQ(window->reportList()->selectedReport(), 0);
    EXPECT_EQ(window->calculator().inputs().id, QStringLiteral("a"));

    window->applyLanguage(Language::Italian);
    QCoreApplication::processEvents();
    EXPECT_NE(child<QLabel>("cohort_heading")->text(), english);

    // New accuracies from the settings: the estimates, and so the figures, are worked out again.
    TestAccuracies accuracies;
    accuracies.ct = {95, 95};
    window->calculator().setAccuracies(accuracies);
    QCoreApplication::processEvents();
    EXPECT_EQ(cohort->analysis().final.meanPredicted,
              analyseCohort(readCohort(window->workspace().reportList().entries(), accuracies)).final.meanPredicted);
    EXPECT_NE(
        cohort->analysis().final.meanPredicted,
        analyseCohort(readCohort(window->workspace().reportList().entries(), TestAccuracies{})).final.meanPredicted);

    window->workspace().reportList().clear();
    QCoreApplication::processEvents();
    EXPECT_FALSE(cohort->isVisible()) << "an emptied list has nothing to analyse";
}

} // namespace
