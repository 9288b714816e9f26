// The pathologic stage group in the main window: the label under the TNM lists and each entry of the report list.

#include "GuiTestBase.h"
#include "app/ui/MainWindow.h"
#include "calc/StageGroup.h"
#include "reports/ReportDatabase.h"
#include "reports/ReportText.h"
#include "reports/ui/ReportItemDelegate.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

using namespace orbika;
using namespace orbika::ui;
using orbika::testsupport::MainWindowTestBase;

namespace {

class StageLabelTest : public MainWindowTestBase
{
protected:
    QLabel *stage() const { return window->findChild<QLabel *>(QStringLiteral("lbl_stage")); }
    QComboBox *list(const char *name) const { return window->findChild<QComboBox *>(QString::fromLatin1(name)); }
};

TEST_F(StageLabelTest, FollowsEveryListAndTheLanguage)
{
    ASSERT_NE(stage(), nullptr);
    // Like the result texts, it stays empty until a language is applied.
    EXPECT_TRUE(stage()->text().isEmpty());
    window->applyLanguage(Language::English);

    const struct
    {
        const char *list;
        const char *item;
        const char *text;
        const char *tip;
    } steps[] = {
        {"cb_m", "?", "No stage group (IASLC 9th ed.)", "T not recorded"},
        {"cb_t", "3", "No stage group (IASLC 9th ed.)", "N not recorded"},
        {"cb_n", "1", "Stage IIIA, if M0 (IASLC 9th ed.)", "M not recorded: the group holds if M0"},
        {"cb_m", "0", "Stage IIIA (IASLC 9th ed.)", ""},
        {"cb_n", "2b", "Stage IIIB (IASLC 9th ed.)", ""},
        {"cb_t", "1c", "Stage IIIA (IASLC 9th ed.)", ""},
        {"cb_n", "2a", "Stage IIB (IASLC 9th ed.)", ""}, // a single N2 station
        {"cb_t", "is", "No stage group (IASLC 9th ed.)", "Tis has a stage group only with N0"},
        {"cb_m", "1c", "Stage IVB (IASLC 9th ed.)", ""},
        {"cb_t", "§", "Stage IVB (IASLC 9th ed.)", ""},
        {"cb_m", "X", "No stage group (IASLC 9th ed.)", "T '§' is not a category of the table"},
        {"cb_t", "X", "No stage group (IASLC 9th ed.)", "TX has a stage group only with N0, as occult carcinoma"},
        {"cb_n", "0", "Occult carcinoma, if M0 (IASLC 9th ed.)", "MX (not assessed): the group holds if M0"},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(std::string(step.list) + " " + step.item);
        QComboBox *combo = list(step.list);
        combo->setCurrentIndex(combo->findText(QString::fromUtf8(step.item)));
        EXPECT_EQ(stage()->text(), QString::fromUtf8(step.text));
        EXPECT_EQ(stage()->accessibleName(), stage()->text());
        EXPECT_EQ(stage()->toolTip(), QString::fromUtf8(step.tip));
    }

    window->findChild<QAction *>(QStringLiteral("Italiano1"))->trigger();
    EXPECT_EQ(stage()->text(), "Carcinoma occulto, se M0 (IASLC 9a ed.)");
    EXPECT_EQ(stage()->accessibleName(), stage()->text());
    EXPECT_EQ(stage()->toolTip(), "MX (non valutato): stadio valido se M0");

    window->resetInputs();
    EXPECT_EQ(stage()->text(), "Stadio non attribuibile (IASLC 9a ed.)");
    EXPECT_EQ(stage()->toolTip(), "T non indicato");

    // A report put into the inputs, as selecting an entry of the list does.
    StagingInputs in;
    in.tnmT = QStringLiteral("2A");
    in.tnmN = QStringLiteral("0");
    in.tnmM = QStringLiteral("0");
    window->calculator().setInputs(in);
    EXPECT_EQ(stage()->text(), "Stadio IB (IASLC 9a ed.)");

    window->findChild<QAction *>(QStringLiteral("English1"))->trigger();
    EXPECT_EQ(stage()->text(), "Stage IB (IASLC 9th ed.)");
    EXPECT_TRUE(stage()->toolTip().isEmpty());
}

// A report may record a T, N or M that its list has no item for: the list stays empty, as the report would be
// stored again, but the stage reads what the report recorded until an item is chosen there.
TEST_F(StageLabelTest, ReadsWhatALoadedReportRecordedBeyondTheLists)
{
    window->applyLanguage(Language::English);
    const struct
    {
        const char *report;
        const char *text;
        const char *tip;
    } cases[] = {
        {"<c11_>2a<c12_>0<c13_>1<end!>", "Stage IV (IASLC 9th ed.)", ""},
        {"<c11_>2a<c12_>0<c13_>1c2<end!>", "Stage IVB (IASLC 9th ed.)", ""},
        {"<c11_>t3<c12_>n2a<c13_>m0<end!>", "Stage IIIA (IASLC 9th ed.)", ""},
        {"<c11_>1mi<c12_>0<c13_>0<end!>", "Stage IA1 (IASLC 9th ed.)", ""},
        {"<c11_>2a<c12_>0<c13_>7<end!>", "No stage group (IASLC 9th ed.)", "M '7' is not a category of the table"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.report);
        StagingInputs in = window->calculator().inputs();
        loadReportText(QString::fromLatin1(c.report), in);
        window->calculator().setInputs(in);
        EXPECT_EQ(stage()->text(), QString::fromUtf8(c.text));
        EXPECT_EQ(stage()->toolTip(), QString::fromUtf8(c.tip));
    }

    StagingInputs in = window->calculator().inputs();
    loadReportText(QStringLiteral("<c11_>2a<c12_>0<c13_>1<end!>"), in);
    window->calculator().setInputs(in);
    EXPECT_EQ(list("cb_m")->currentText(), "");
    // Saved again (an overwrite), the report keeps what it recorded.
    EXPECT_TRUE(window->workspace().reports().currentReportText().contains("<c13_>1<c14_>"));
    list("cb_m")->setCurrentIndex(list("cb_m")->findText(QStringLiteral("0")));
    EXPECT_EQ(stage()->text(), "Stage IB (IASLC 9th ed.)");
    list("cb_m")->setCurrentIndex(-1); // the list emptied again: now M is not recorded
    EXPECT_EQ(stage()->text(), "Stage IB, if M0 (IASLC 9th ed.)");
}

// A guest's window shows no header row; the label belongs to it and must not peek into the calculator there.
TEST_F(StageLabelTest, StaysInsideTheHeaderRow)
{
    window->applyLanguage(Language::English);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    EXPECT_LT(stage()->geometry().bottom(), 0); // the guest's size, as the window starts

    window->setClientSize(MainWindow::DesignClientSize);
    QCoreApplication::processEvents();
    EXPECT_GE(stage()->geometry().top(), 0);
    for (const char *name : {"cb_t", "cb_n", "cb_m", "tnmok", "Label9", "t2"}) {
        const QWidget *neighbour = window->findChild<QWidget *>(QString::fromLatin1(name));
        ASSERT_NE(neighbour, nullptr) << name;
        EXPECT_FALSE(stage()->geometry().intersects(neighbour->geometry())) << name;
    }
}

// Each entry of the report list draws its group in one column of the second line, right of the red
// mediastinoscopy mark and left of the account column; an entry without a group draws nothing there.
class StageInListTest : public ::testing::Test
{
protected:
    static constexpr int Width = 415;

    QImage paint(ReportItemDelegate &delegate, const QByteArray &entry)
    {
        ReportDatabase model;
        model.append(entry);
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, Width, ReportItemDelegate::RowHeight);
        option.palette = QApplication::palette();
        option.font = QApplication::font();
        option.state = QStyle::State_Enabled;
        QImage image(option.rect.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        delegate.paint(&painter, option, model.index(0));
        return image;
    }

    // Where two pictures differ; an empty rectangle when they are the same.
    static QRect difference(const QImage &a, const QImage &b)
    {
        QRect box;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                if (a.pixel(x, y) != b.pixel(x, y))
                    box |= QRect(x, y, 1, 1);
        return box;
    }

    // The rightmost drawn pixel of the second line between the ID's left edge and the account column.
    static int rightmostInk(const QImage &image, QRgb background)
    {
        int right = -1;
        for (int y = 18; y < image.height(); ++y)
            for (int x = 35; x < 250; ++x)
                if (image.pixel(x, y) != background)
                    right = std::max(right, x);
        return right;
    }
};

TEST_F(StageInListTest, GroupTakesItsOwnPlaceOnTheSecondLine)
{
    const QByteArray head = "<id_>caso 17<c01_>2";
    const QByteArray tail = "<user>a-rather-long-account-name<appv>v1.66<oggi>14/12/2018<end!>";
    const QByteArray none = "<c11_>0<c12_>0<c13_>0"; // written notepad, but no group
    const struct
    {
        Language language;
        const char *tnm;
        const char *c14;
    } cases[] = {
        {Language::English, "<c11_>3<c12_>1<c13_>0", "2"},
        {Language::Italian, "<c11_>x<c12_>0<c13_>?", "2"}, // the longest: "Carcinoma occulto, se M0"
        {Language::English, "<c11_>2<c12_>0<c13_>x", "1"}, // "Stage IB–IIA, if M0", no red mark
        {Language::Italian, "<c11_>?<c12_>?<c13_>1b", "2"}, // the empty notepad, still a group
    };
    const QRgb background = QApplication::palette().base().color().rgb();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tnm);
        ReportItemDelegate delegate;
        delegate.setLanguage(c.language);
        const QByteArray c14 = QByteArray("<c14_>") + c.c14;
        const QImage withGroup = paint(delegate, head + c.tnm + c14 + tail);
        const QImage without = paint(delegate, head + none + c14 + tail);

        const QRect drawn = difference(withGroup, without);
        if (QByteArray(c.tnm).contains("<c11_>?")) {
            // The notepad differs too (T and N not recorded); look only right of it.
            const QRect right = difference(withGroup.copy(35, 0, Width - 35, 35), without.copy(35, 0, Width - 35, 35))
                                    .translated(35, 0);
            ASSERT_FALSE(right.isEmpty());
            EXPECT_GE(right.top(), 18);
            EXPECT_LT(right.right(), 250);
            continue;
        }
        ASSERT_FALSE(drawn.isEmpty());
        EXPECT_GE(drawn.top(), 18); // below the ID
        EXPECT_LT(drawn.right(), 250); // left of the person and the account
        EXPECT_GT(drawn.left(), rightmostInk(without, background)); // right of "MED/VATS+" (or its place)
    }

    // Without a language the list draws no group at all.
    ReportItemDelegate silent;
    EXPECT_TRUE(difference(paint(silent, head + "<c11_>3<c12_>1<c13_>0<c14_>2" + tail),
                           paint(silent, head + none + "<c14_>2" + tail))
                    .isEmpty());
}

TEST_F(StageInListTest, HoveringAnEntryTellsTheGroupOrWhyThereIsNone)
{
    MainWindow window;
    window.setSplashLanguage([] { return Language::English; });
    window.setClientSize(MainWindow::DesignClientSize);
    window.workspace().reportList().append("<id_>a<c11_>1b<c12_>2a<c13_>0<end!>");
    window.workspace().reportList().append("<id_>b<c11_>is<c12_>3<c13_>?<end!>");
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto *list = window.findChild<QListView *>(QStringLiteral("DB"));

    const auto hover = [list](int row) {
        const QPoint at = list->visualRect(list->model()->index(row, 0)).center();
        QHelpEvent event(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list->viewport(), &event);
        return QToolTip::text();
    };
    EXPECT_EQ(hover(0), "Stage IIB (IASLC 9th ed.)");
    EXPECT_EQ(hover(1), "No stage group (IASLC 9th ed.): Tis has a stage group only with N0");
    window.findChild<QAction *>(QStringLiteral("Italiano1"))->trigger();
    EXPECT_EQ(hover(0), "Stadio IIB (IASLC 9a ed.)");
    QToolTip::hideText();
}

} // namespace
