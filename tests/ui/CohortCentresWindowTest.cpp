#include "GuiTestBase.h"

#include "reports/Cohort.h"
#include "reports/CohortCentresText.h"
#include "reports/CohortForestPlot.h"
#include "reports/CohortTables.h"
#include "reports/ReportDatabase.h"
#include "reports/ui/CohortWindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

using namespace orbika;
using namespace orbika::ui;
using namespace orbika::testsupport;

namespace {

class CohortCentresWindowTest : public MainWindowTestBase
{
protected:
    void addReport(const char *user, const char *date, int ctResult, const char *pathologicN)
    {
        window->workspace().reportList().append(
            QByteArray("<id_>") + QByteArray::number(window->workspace().reportList().count()) + "<c01_>2<c02_>4<c07_>"
            + QByteArray::number(ctResult) + "<c12_>" + pathologicN + "<user>" + user + "<oggi>" + date + "<end!>");
    }
    // Three accounts, each with both outcomes twice; one report of user3 undated.
    void addCohort()
    {
        for (const char *user : {"user1", "user2", "user3"}) {
            addReport(user, "10/01/2023", 2, "2");
            addReport(user, "11/02/2023", 3, "0");
            addReport(user, "12/03/2024", 2, "1");
            addReport(user, "13/04/2024", 3, "2");
            addReport(user, "14/05/2022", 1, "0");
        }
        addReport("user3", "", 3, "2");
    }
    CohortWindow *openCohort()
    {
        action("nnn7")->trigger();
        return window->reportList()->cohortWindow();
    }
    void type(const char *box, const QString &text)
    {
        auto *edit = child<QLineEdit>(box);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
};

TEST_F(CohortCentresWindowTest, CentresTabShowsTheAccountsAndThePooledFigures)
{
    window->applyLanguage(Language::English);
    addCohort();
    CohortWindow *cohort = openCohort();
    ASSERT_NE(cohort, nullptr);
    const CohortAnalysis expected =
        analyseCohort(readCohort(window->workspace().reportList().entries(), TestAccuracies{}));
    const QList<CohortTable> tables = cohortCentresTables(expected, Language::English, QLocale().decimalPoint().at(0));
    const char *names[] = {"cohort_centres_accounts", "cohort_centres_pooled"};
    for (int t = 0; t < 2; ++t) {
        const auto *shown = child<QTableWidget>(names[t]);
        ASSERT_EQ(shown->rowCount(), tables[t].rows.size()) << t;
        for (int r = 0; r < shown->rowCount(); ++r) {
            for (int c = 0; c < shown->columnCount(); ++c)
                EXPECT_EQ(shown->item(r, c)->text(), tables[t].rows[r][c]) << t << ' ' << r << ' ' << c;
        }
    }
    EXPECT_EQ(tables[0].rows.size(), 3);
    EXPECT_EQ(tables[1].rows[0][1], QStringLiteral("3")); // three accounts pooled
    EXPECT_FALSE(child<QWidget>("cohort_forest")->accessibleName().isEmpty());
    auto *tabs = child<QTabWidget>("cohort_tabs");
    EXPECT_EQ(tabs->tabText(tabs->indexOf(child<QWidget>("cohort_centres"))), QStringLiteral("Centres"));
}

// The filter above the tabs takes the reports of the accounts and dates given, and keeps them while the window
// follows the list; Enter applies it without closing the window, and a date that does not read changes nothing.
TEST_F(CohortCentresWindowTest, FilterTakesTheAccountsAndDatesGivenAndFollowsTheList)
{
    window->applyLanguage(Language::English);
    addCohort();
    CohortWindow *cohort = openCohort();
    ASSERT_NE(cohort, nullptr);
    EXPECT_EQ(cohort->analysis().reports, 16);

    type("cohort_filter_accounts", QStringLiteral("USER1, user3"));
    QTest::keyClick(child<QLineEdit>("cohort_filter_accounts"), Qt::Key_Return);
    EXPECT_TRUE(cohort->isVisible());
    EXPECT_EQ(cohort->analysis().reports, 11);
    EXPECT_EQ(cohort->analysis().filtered.byAccount, 5);
    EXPECT_EQ(cohort->filter().accounts, (QStringList{"USER1", "user3"}));
    EXPECT_TRUE(child<QLabel>("cohort_heading")->text().contains(QStringLiteral("accounts USER1, user3")));
    EXPECT_EQ(child<QTableWidget>("cohort_centres_accounts")->rowCount(), 2);

    // The list changes: the analysis is made again with the same filter.
    addReport("user2", "01/01/2023", 2, "2");
    addReport("user1", "01/01/2023", 2, "2");
    QCoreApplication::processEvents();
    EXPECT_EQ(cohort->analysis().reports, 12);

    type("cohort_filter_from", QStringLiteral("2023-01-01"));
    type("cohort_filter_to", QStringLiteral("2023-12-31"));
    child<QAbstractButton>("cohort_filter_apply")->click();
    EXPECT_EQ(cohort->analysis().reports, 5); // two of each account in 2023, and the one added
    EXPECT_EQ(cohort->analysis().filtered.unreadableDate, 1);
    EXPECT_EQ(cohort->analysis().filtered.byDate, 6);
    EXPECT_TRUE(child<QLabel>("cohort_filter_problem")->text().isEmpty());

    type("cohort_filter_to", QStringLiteral("31/12/2023"));
    child<QAbstractButton>("cohort_filter_apply")->click();
    EXPECT_EQ(child<QLabel>("cohort_filter_problem")->text(), QStringLiteral("31/12/2023 is no date as YYYY-MM-DD."));
    EXPECT_EQ(cohort->analysis().reports, 5);
    EXPECT_EQ(cohort->filter().to, QDate(2023, 12, 31));
    // The problem follows the language, and the boxes' text is not applied for it.
    window->applyLanguage(Language::Italian);
    QCoreApplication::processEvents();
    EXPECT_EQ(child<QLabel>("cohort_filter_problem")->text(),
              QStringLiteral("31/12/2023 non è una data nella forma AAAA-MM-GG."));
    EXPECT_EQ(child<QLineEdit>("cohort_filter_from")->placeholderText(), QStringLiteral("AAAA-MM-GG"));
    EXPECT_EQ(cohort->analysis().reports, 5);

    for (const char *box : {"cohort_filter_accounts", "cohort_filter_from", "cohort_filter_to"})
        child<QLineEdit>(box)->clear();
    child<QAbstractButton>("cohort_filter_apply")->click();
    EXPECT_EQ(cohort->analysis().reports, 18);
    EXPECT_FALSE(cohort->filter().active());
    EXPECT_TRUE(child<QLabel>("cohort_filter_problem")->text().isEmpty());

    // A filter that leaves no report says so, not that no report has an outcome.
    type("cohort_filter_accounts", QStringLiteral("nessuno"));
    child<QAbstractButton>("cohort_filter_apply")->click();
    EXPECT_EQ(cohort->analysis().reports, 0);
    EXPECT_TRUE(child<QLabel>("cohort_heading")->text().contains(QStringLiteral("Nessun reperto passa il filtro")));
}

// The forest plot's axes hold every point and interval end they show, within 0.001 to 1000 for O/E; a value beyond
// those bounds is cut (and drawn as an arrowhead at the frame).
TEST(CohortCentres, ForestPlotAxesHoldEveryValueShown)
{
    const struct
    {
        bool logarithmic;
        std::vector<double> values;
    } cases[] = {
        {true, {0.83, 0.97, 23.08, 17.44, 30.55}}, // an account far above the others
        {true, {0.825, 1.2, 2.64, 0.025, 280.4}}, // a wide pooled interval
        {true, {0.004, 0.03, 0.9}},
        {true, {1.0, 2.6, 3e-6, 2.3e12}}, // a prediction interval beyond any sane axis
        {true, {}},
        {false, {0.26, 0.13, 0.39, 0.93, 0.99}},
        {false, {0.0, 0.05, 1.0}},
    };
    for (const auto &c : cases) {
        const ForestAxis axis = forestPlotAxis(c.values, c.logarithmic);
        SCOPED_TRACE(testing::Message() << c.logarithmic << ' ' << axis.from << " to " << axis.to);
        for (const double v : c.values) {
            if (!c.logarithmic || (v >= ForestLeastRatio && v <= ForestGreatestRatio)) {
                EXPECT_LE(axis.from, v);
                EXPECT_GE(axis.to, v);
            }
        }
        if (c.logarithmic) {
            // The line of no effect always, and never more than the sane bounds with a margin.
            EXPECT_LT(axis.from, 1.0);
            EXPECT_GT(axis.to, 1.0);
            EXPECT_GE(axis.from, ForestLeastRatio / 1.2);
            EXPECT_LE(axis.to, ForestGreatestRatio * 1.2);
        } else {
            EXPECT_LE(axis.from, 0.5);
            EXPECT_EQ(axis.to, 1.0);
        }
    }
}

} // namespace
