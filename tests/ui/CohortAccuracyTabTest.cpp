#include "GuiTestBase.h"

#include "app/LocalSettings.h"
#include "app/ui/MainWindow.h"
#include "app/ui/SettingsWindow.h"
#include "app/ui/Shell.h"
#include "reports/ReportDatabase.h"
#include "reports/ui/CohortAccuracyTab.h"
#include "reports/ui/CohortWindow.h"
#include "reports/ui/ReportListPanel.h"

#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

using namespace orbika;
using namespace orbika::ui;
using namespace orbika::testsupport;

namespace {

class CohortAccuracyTabTest : public ShellTestBase
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ShellTestBase::SetUp());
        Shell::Setup setup = shellSetup();
        // A settings file of the centre's own values, which closing the settings window goes back to.
        if (withSettingsFile()) {
            LocalSettings saved;
            saved.accuracies.ct = {60, 80};
            ASSERT_TRUE(writeLocalSettings(setup.settingsPath, saved).ok());
            settingsBytes = readAll(setup.settingsPath);
        }
        makeShell(std::move(setup)).start();
        guest();
        main()->loadLocalSettings(); // at once rather than a second after the window opens
    }
    virtual bool withSettingsFile() const { return true; }
    static QByteArray readAll(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Every EBUS right in 12 involved and 10 not involved reports; CT right in half the involved and all the others.
    void addReports(int involved, int notInvolved)
    {
        for (int i = 0; i < involved; ++i)
            main()->workspace().reportList().append(QByteArray("<id_>i<c07_>") + (i % 2 ? "2" : "3") + "<c10_>2"
                                                    + (i % 3 ? "<c12_>2" : "") + "<user>u<end!>");
        for (int i = 0; i < notInvolved; ++i)
            main()->workspace().reportList().append("<id_>n<c07_>3<c10_>3<c12_>0<user>u<end!>");
    }
    CohortAccuracyTab *openTab()
    {
        child<QAction>(main(), "nnn7")->trigger();
        CohortWindow *cohort = main()->reportList()->cohortWindow();
        if (!cohort)
            return nullptr;
        // The tab is analysed when it is first looked at, as a user brings it to the front.
        child<QTabWidget>(cohort, "cohort_tabs")->setCurrentWidget(cohort->accuracyTab());
        return cohort->accuracyTab();
    }
    QByteArray settingsBytes;
};

TEST_F(CohortAccuracyTabTest, UseTheseAccuraciesFillsTheSettingsWindowAndSavesNothing)
{
    main()->applyLanguage(Language::English);
    addReports(12, 10);
    CohortAccuracyTab *tab = openTab();
    ASSERT_NE(tab, nullptr);
    auto *tabs = child<QTabWidget>(main()->reportList()->cohortWindow(), "cohort_tabs");
    EXPECT_EQ(tabs->tabText(tabs->indexOf(tab)), "Test accuracy");
    auto *table = child<QTableWidget>(tab, "cohort_accuracy");
    ASSERT_EQ(table->rowCount(), 5);
    EXPECT_EQ(table->item(0, 0)->text(), "CT");
    EXPECT_EQ(table->item(0, 8)->text(), "60% / 80%"); // the settings in force
    EXPECT_EQ(table->item(2, 9)->text(), "99% (brought into 1-99%) / 99% (brought into 1-99%)");
    EXPECT_TRUE(child<QPlainTextEdit>(tab, "cohort_accuracy_details")->toPlainText().contains("missing at random"));

    auto *use = child<QPushButton>(tab, "cohort_use_accuracies");
    ASSERT_TRUE(use->isEnabled());
    SettingsWindow *settings = shell->settingsWindow();
    TestAccuracies shown;
    bool opened = false;
    QTimer::singleShot(0, [&] {
        opened = settings->isVisible();
        shown = settings->accuracies();
        QTest::mouseClick(settings->findChild<QAbstractButton *>("Button1"), Qt::LeftButton); // Close
    });
    QTest::mouseClick(use, Qt::LeftButton);
    EXPECT_TRUE(opened);
    TestAccuracies expected;
    expected.ct = {50, 99};
    expected.ebus = {99, 99};
    EXPECT_EQ(shown, expected);
    // Closed without saving: the file is as it was, and its values are back in force.
    EXPECT_EQ(readAll(shell->setup().settingsPath), settingsBytes);
    EXPECT_EQ(main()->workspace().settings().accuracies.ct, (TestAccuracy{60, 80}));
    EXPECT_EQ(main()->workspace().settings().accuracies.ebus, (TestAccuracy{91, 99}));

    // Saved there: the file takes the proposal.
    QTimer::singleShot(0, [&] {
        QTest::mouseClick(settings->findChild<QAbstractButton *>("Button2"), Qt::LeftButton); // Save
    });
    QTest::mouseClick(use, Qt::LeftButton);
    LocalSettings read;
    ASSERT_TRUE(readLocalSettings(shell->setup().settingsPath, read).ok());
    EXPECT_EQ(read.accuracies, expected);
}

TEST_F(CohortAccuracyTabTest, WithoutEnoughVerifiedReportsThereIsNothingToUse)
{
    main()->applyLanguage(Language::Italian);
    addReports(9, 10);
    CohortAccuracyTab *tab = openTab();
    ASSERT_NE(tab, nullptr);
    auto *use = child<QPushButton>(tab, "cohort_use_accuracies");
    EXPECT_FALSE(use->isEnabled());
    EXPECT_EQ(use->text(), "Usa queste accuratezze");
    EXPECT_TRUE(child<QLabel>(tab, "cohort_use_accuracies_note")->text().startsWith("Nessuna proposta"));
    tab->useProposal();
    QCoreApplication::processEvents();
    EXPECT_FALSE(shell->settingsWindow()->isVisible());
    EXPECT_EQ(readAll(shell->setup().settingsPath), settingsBytes);
}

class CohortAccuracyTabWithoutSettingsFileTest : public CohortAccuracyTabTest
{
protected:
    bool withSettingsFile() const override { return false; }
};

// With no settings file the built-in accuracies are in force, and a proposal closed away leaves them so: neither the
// tab's settings column nor the calculator keeps it.
TEST_F(CohortAccuracyTabWithoutSettingsFileTest, ClosingTheProposalGoesBackToTheBuiltInAccuracies)
{
    main()->applyLanguage(Language::English);
    addReports(12, 10);
    CohortAccuracyTab *tab = openTab();
    ASSERT_NE(tab, nullptr);
    SettingsWindow *settings = shell->settingsWindow();
    TestAccuracy shownCt;
    QTimer::singleShot(0, [&] {
        shownCt = settings->accuracies().ct;
        QTest::mouseClick(settings->findChild<QAbstractButton *>("Button1"), Qt::LeftButton); // Close
    });
    QTest::mouseClick(child<QPushButton>(tab, "cohort_use_accuracies"), Qt::LeftButton);
    EXPECT_EQ(shownCt, (TestAccuracy{50, 99}));
    EXPECT_FALSE(QFile::exists(shell->setup().settingsPath));
    EXPECT_EQ(main()->workspace().settings().accuracies, TestAccuracies{});
    EXPECT_EQ(settings->accuracies(), TestAccuracies{});
    EXPECT_EQ(main()->calculator().accuracies(), TestAccuracies{});
    QCoreApplication::processEvents(); // the tab works its figures out again with the accuracies in force
    EXPECT_EQ(child<QTableWidget>(tab, "cohort_accuracy")->item(0, 8)->text(), "55% / 81%");
}

} // namespace
