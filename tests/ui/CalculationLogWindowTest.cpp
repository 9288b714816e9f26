// The calculation log window beside the main window: its chart follows every estimate and the language, and
// "Copy chart" hands the picture to the clipboard.

#include "GuiTestBase.h"
#include "app/ui/MainWindow.h"
#include "calc/EstimateChart.h"
#include "calc/NumberFormat.h"
#include "calc/ui/CalculationLogWindow.h"
#include "calc/ui/EstimateChartView.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace orbika;
using namespace orbika::ui;
using orbika::testsupport::MainWindowTestBase;

namespace {

class CalculationLogWindowTest : public MainWindowTestBase
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MainWindowTestBase::SetUp());
        ASSERT_NO_FATAL_FAILURE(showActivated());
        chart = window->staging()->logWindow()->findChild<EstimateChartView *>(QStringLiteral("chart"));
        ASSERT_NE(chart, nullptr);
    }

    QString lastLogFigure() const { return window->staging()->logWindow()->lines().last().section(u' ', 1); }

    EstimateChartView *chart = nullptr;
};

} // namespace

TEST_F(CalculationLogWindowTest, ChartFollowsEveryEstimate)
{
    click("sb_tc1"); // CT positive
    ASSERT_TRUE(chart->trace().has_value());
    EXPECT_EQ(formatGeneral(chart->trace()->result), lastLogFigure());
    EXPECT_EQ(lastLogFigure(), "10.763087151");
    EXPECT_EQ(largestStep(*chart->trace()), 6);
    const QImage before = chart->image();

    click("SpeedButton4"); // central: the base of the tests doubles
    EXPECT_EQ(formatGeneral(chart->trace()->result), lastLogFigure());
    EXPECT_EQ(chart->trace()->steps[1].after, 8);
    EXPECT_NE(chart->image(), before);

    // The window shows what it copies, beside the log.
    window->staging()->logWindow()->show();
    const QImage shown = chart->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown, chart->image());
    auto *memo = window->staging()->logWindow()->findChild<QPlainTextEdit *>(QStringLiteral("Memo"));
    ASSERT_NE(memo, nullptr);
    EXPECT_LE(memo->geometry().right(), chart->geometry().left());
    EXPECT_TRUE(window->staging()->logWindow()->rect().contains(chart->geometry()));
    window->staging()->logWindow()->hide();
}

TEST_F(CalculationLogWindowTest, CopyChartFollowsTheLanguage)
{
    QAction *copy = window->staging()->logWindow()->findChild<QAction *>(QStringLiteral("copy_chart"));
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(chart->actions().contains(copy)); // the chart's context menu
    EXPECT_EQ(copy->text(), "Copia grafico");

    window->findChild<QAction *>(QStringLiteral("English1"))->trigger();
    EXPECT_EQ(copy->text(), "Copy chart");
    EXPECT_EQ(chart->language(), Language::English);
    ASSERT_TRUE(chart->trace().has_value());
    const QImage english = chart->image();
    EXPECT_EQ(english, renderEstimateChart(*chart->trace(), Language::English, QLocale().decimalPoint().at(0)));

    QApplication::clipboard()->clear();
    copy->trigger();
    const QImage copied = QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(copied.size(), EstimateChartSize);
    EXPECT_EQ(copied, english);

    window->findChild<QAction *>(QStringLiteral("Italiano1"))->trigger();
    EXPECT_EQ(copy->text(), "Copia grafico");
    EXPECT_NE(chart->image(), english); // the names under the axis changed
}
