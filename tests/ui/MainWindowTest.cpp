// The main window driven as a user drives it: clicks on the option buttons, the PET-CT prompt, the language
// menu, the close questions, the settings timer and the tidy-up at destruction.

#include "GuiTestBase.h"
#include "base/ui/Dialogs.h"
#include "app/ui/MainWindow.h"
#include "calc/ResultDisplay.h"
#include "calc/ui/CalculationLogWindow.h"
#include "calc/ui/PetCtPrompt.h"
#include "calc/ui/ResultSquare.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace orbika;
using namespace orbika::ui;
using orbika::testsupport::MainWindowTestBase;

namespace {

class MainWindowTest : public MainWindowTestBase
{
protected:
    QString percentText() const { return window->findChild<ResultSquare *>()->percentLabel()->text(); }
    QString title() const { return child<QLabel>("lbl_titolo")->text(); }
    QString comment() const { return child<QLabel>("lbl_testo")->text(); }

    // Runs `answer` on the modal window that the next action opens; records its name.
    void answerNextModal(std::function<void(QWidget *)> answer)
    {
        modalSeen.clear();
        QTimer::singleShot(0, [this, answer] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            modalSeen = modal->objectName();
            answer(modal);
        });
    }

    QString modalSeen;
};

TEST_F(MainWindowTest, StartsAtFourPercentInLimeWithEmptyTexts)
{
    EXPECT_DOUBLE_EQ(window->calculator().estimate(), 4.0);
    EXPECT_EQ(percentText(), "4%");
    EXPECT_EQ(window->findChild<ResultSquare *>()->colour(), QColor(QLatin1String(bandColourName(BandColour::Lime))));
    EXPECT_TRUE(title().isEmpty());
    EXPECT_TRUE(comment().isEmpty());
    EXPECT_EQ(window->status(), "Pronto.");
    EXPECT_EQ(window->calculator().inputs(), StagingInputs{});
    for (const char *list : {"cb_t", "cb_n", "cb_m"})
        EXPECT_EQ(child<QComboBox>(list)->currentText(), "?") << list;
    EXPECT_TRUE(child("tnmok")->isHidden());
    EXPECT_TRUE(child("panel_med")->isHidden());
    EXPECT_TRUE(child("cb_verboso")->isHidden());
}

TEST_F(MainWindowTest, MenuItemsStartInTheirDefaultState)
{
    for (const char *name : {"m2", "m6", "m7"})
        EXPECT_FALSE(action(name)->isEnabled()) << name;
    for (const char *name : {"test_res_menu", "hhh_action", "Checkconnection1"})
        EXPECT_FALSE(action(name)->isVisible()) << name;
    for (const char *name : {"rep1", "m3",        "m4",       "Login1", "m5",   "r1",   "r2",
                             "r3",   "Italiano1", "English1", "mmm1",   "mmm5", "mmm4", "nnn1",
                             "nnn2", "nnn3",      "nnn4",     "nnn5",   "nnn6", "hhh2", "Azzerratuttiidatabase1"})
        EXPECT_TRUE(action(name)->isEnabled()) << name;
}

// Every option of every group, clicked in turn: it becomes the group's one selection and the display shows what
// the calculation gives for the window's inputs.
TEST_F(MainWindowTest, EveryOptionClickSelectsItAndShowsTheEstimate)
{
    showActivated();
    const struct
    {
        Group group;
        std::vector<const char *> buttons; // in code order, from 1
    } groups[] = {
        {Group::Location, {"SpeedButton3", "SpeedButton4"}},
        {Group::Size, {"SpeedButton5", "SpeedButton1", "SpeedButton2", "SpeedButton6", "SpeedButton27"}},
        {Group::PleuralContact, {"SpeedButton9", "SpeedButton10"}},
        {Group::Histology, {"SpeedButton11", "SpeedButton12", "SpeedButton13"}},
        {Group::Cea, {"SpeedButton7", "SpeedButton8", "SpeedButton14"}},
        {Group::HilarNodes, {"SpeedButton15", "SpeedButton16"}},
        {Group::CtResult, {"sb_tc0", "sb_tc1", "sb_tc2"}},
        {Group::TbnaResult, {"sb_tbna0", "SpeedButton18", "SpeedButton19"}},
        {Group::EbusResult, {"sb_ebus0", "SpeedButton21", "SpeedButton22"}},
        {Group::MediastinoscopyResult, {"sb_med0", "sb_med1", "sb_med2"}},
        // Last, and left on a result: the needle results ask nothing while PET-CT is done.
        {Group::PetResult, {"sb_pc0", "SpeedButton25", "SpeedButton24"}},
    };
    child("panel_med")->show();
    click("SpeedButton25");
    QSignalSpy shown(window.get(), &MainWindow::estimateShown);
    // Forward, then backward, so every option is also clicked while another one is selected.
    for (bool backward : {false, true}) {
        for (const auto &g : groups) {
            for (std::size_t i = 0; i < g.buttons.size(); ++i) {
                const std::size_t k = backward ? g.buttons.size() - 1 - i : i;
                shown.clear();
                click(g.buttons[k]);
                SCOPED_TRACE(g.buttons[k]);
                EXPECT_EQ(shown.count(), 1);
                EXPECT_EQ(window->calculator().inputs().code(g.group), int(k) + 1);
                for (std::size_t other = 0; other < g.buttons.size(); ++other)
                    EXPECT_EQ(button(g.buttons[other])->isChecked(), other == k);
                const StagingInputs in = window->calculator().inputs();
                const EstimateDisplay expected = describeEstimate(orbika::runEstimate(in, TestAccuracies{}), in);
                EXPECT_EQ(window->calculator().estimate(), expected.value);
                EXPECT_EQ(percentText(), expected.showPercent ? QString::number(expected.percent) + u'%' : QString());
                EXPECT_EQ(child<QProgressBar>("ProgressBar1")->value(), expected.percent);
                EXPECT_EQ(window->findChild<ResultSquare *>()->colour(),
                          QColor(QLatin1String(bandColourName(expected.colour))));
                EXPECT_EQ(title(), window->texts().text(expected.titleKey));
            }
        }
    }
    // A click on the option already selected keeps it and runs the estimate again.
    shown.clear();
    click("sb_tc0");
    click("sb_tc0");
    EXPECT_TRUE(button("sb_tc0")->isChecked());
    EXPECT_EQ(shown.count(), 2);
}

TEST_F(MainWindowTest, MarkerFollowsTheBar)
{
    showActivated();
    QLabel *marker = child<QLabel>("imgcursor");
    QProgressBar *bar = child<QProgressBar>("ProgressBar1");
    const ResultBandGeometry geometry{15, bar->width(), child("Shape2")->x()};
    for (const char *name : {"SpeedButton4", "SpeedButton16", "sb_tc1", "SpeedButton25"}) {
        click(name);
        EXPECT_EQ(marker->x(), markerLeft(bar->value(), geometry)) << name;
    }
    // A new window size (a session for another role) moves the marker up or down, never back to 4 %.
    window->setClientSize(MainWindow::DesignClientSize);
    QCoreApplication::processEvents();
    EXPECT_EQ(marker->x(), markerLeft(bar->value(), geometry));
}

// The prompt that suggests PET-CT: when it shows, and what each way of ending it leaves selected.
TEST_F(MainWindowTest, PetCtPromptBeforeNeedleResults)
{
    showActivated();
    const struct
    {
        const char *clicked;
        const char *notDone;
        std::function<void(QWidget *)> answer;
        bool staysSelected;
    } cases[] = {
        // Return presses the default button, "No, cancel".
        {"SpeedButton18", "sb_tbna0",
         [](QWidget *w) { QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, Qt::Key_Return); }, false},
        {"SpeedButton22", "sb_ebus0",
         [](QWidget *w) { QTest::mouseClick(w->findChild<QAbstractButton *>("Button2"), Qt::LeftButton); }, false},
        {"SpeedButton19", "sb_tbna0",
         [](QWidget *w) { QTest::mouseClick(w->findChild<QAbstractButton *>("Button1"), Qt::LeftButton); }, true},
        // Closed another way: the click stands.
        {"SpeedButton21", "sb_ebus0", [](QWidget *w) { QTest::keyClick(w, Qt::Key_Escape); }, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.clicked);
        window->resetInputs();
        answerNextModal(c.answer);
        click(c.clicked);
        EXPECT_EQ(modalSeen, "TForm2");
        EXPECT_EQ(button(c.clicked)->isChecked(), c.staysSelected);
        EXPECT_EQ(button(c.notDone)->isChecked(), !c.staysSelected);
        const StagingInputs in = window->calculator().inputs();
        EXPECT_EQ(window->calculator().estimate(),
                  describeEstimate(orbika::runEstimate(in, TestAccuracies{}), in).value);
    }

    // With PET-CT done, or on "N/A", no prompt.
    window->resetInputs();
    for (const char *name : {"sb_tbna0", "sb_ebus0", "SpeedButton25", "SpeedButton19", "SpeedButton21"}) {
        answerNextModal([](QWidget *w) { QTest::keyClick(w, Qt::Key_Escape); });
        click(name);
        EXPECT_TRUE(modalSeen.isEmpty()) << name;
        EXPECT_TRUE(button(name)->isChecked()) << name;
    }
}

TEST_F(MainWindowTest, PetCtPromptDefaultIsNoCancel)
{
    auto *no = window->staging()->petCtPrompt()->findChild<QPushButton *>("Button2");
    ASSERT_NE(no, nullptr);
    EXPECT_TRUE(no->isDefault());
    EXPECT_EQ(no->text(), "No, annulla");
}

TEST_F(MainWindowTest, ResetRestoresDefaultsAndRunsTheEstimate)
{
    showActivated();
    child("panel_med")->show();
    for (const char *name : {"SpeedButton4", "SpeedButton27", "SpeedButton10", "SpeedButton12", "SpeedButton14",
                             "SpeedButton16", "sb_tc1", "SpeedButton25", "SpeedButton18", "SpeedButton21", "sb_med1"})
        click(name);
    child<QLineEdit>("edit_id")->setText("caso 1");
    child<QComboBox>("cb_t")->setCurrentText("2a");
    child<QComboBox>("cb_n")->setCurrentText("1");
    ASSERT_FALSE(child("tnmok")->isHidden());

    for (const char *how : {"b1", "m3"}) {
        SCOPED_TRACE(how);
        click("SpeedButton4");
        if (QByteArray(how) == "b1")
            click("b1");
        else
            action("m3")->trigger();
        EXPECT_EQ(window->calculator().inputs(), StagingInputs{});
        EXPECT_TRUE(child("tnmok")->isHidden());
        EXPECT_EQ(percentText(), "4%");
    }
}

TEST_F(MainWindowTest, TnmListsCheckTheStageButLeaveTheEstimate)
{
    showActivated();
    click("SpeedButton4");
    const double before = window->calculator().estimate();
    QSignalSpy shown(window.get(), &MainWindow::estimateShown);
    auto *t = child<QComboBox>("cb_t");
    auto *n = child<QComboBox>("cb_n");
    t->setCurrentText("1a");
    EXPECT_TRUE(child("tnmok")->isHidden());
    n->setCurrentText("0");
    EXPECT_FALSE(child("tnmok")->isHidden());
    t->setCurrentText("?");
    EXPECT_TRUE(child("tnmok")->isHidden());
    EXPECT_EQ(shown.count(), 0);
    EXPECT_EQ(window->calculator().estimate(), before);
}

TEST_F(MainWindowTest, SetInputsSelectsByCodeAndTnmText)
{
    StagingInputs in = StagingInputs{};
    in.size = 4;
    in.petResult = 3;
    in.tnmT = QStringLiteral("1A");
    in.tnmN = QStringLiteral("x");
    in.tnmM = QStringLiteral("9");
    window->calculator().setInputs(in);
    EXPECT_TRUE(button("SpeedButton6")->isChecked());
    EXPECT_TRUE(button("SpeedButton24")->isChecked());
    EXPECT_EQ(child<QComboBox>("cb_t")->currentText(), "1a");
    EXPECT_EQ(child<QComboBox>("cb_n")->currentText(), "X");
    EXPECT_EQ(child<QComboBox>("cb_m")->currentIndex(), -1);
    EXPECT_TRUE(child<QComboBox>("cb_m")->currentText().isEmpty());

    // A code the group does not have leaves it as it was.
    window->calculator().setOption(Group::Size, 7);
    EXPECT_TRUE(button("SpeedButton6")->isChecked());
}

TEST_F(MainWindowTest, FirstActivationAppliesTheSplashLanguageOnce)
{
    Language chosen = Language::English;
    window->setSplashLanguage([&chosen] { return chosen; });
    showActivated();
    EXPECT_EQ(child<QLabel>("Label10")->text(), "Mediastinoscopy (or VATS)");
    // The result texts come with the first estimate in that language.
    EXPECT_TRUE(title().isEmpty());
    click("sb_tc0");
    EXPECT_EQ(title(), UiTexts::text(Language::English, "txt_threshold_satisfied"));

    // A later activation with another choice on the splash changes nothing.
    chosen = Language::Italian;
    window->hide();
    showActivated();
    EXPECT_EQ(child<QLabel>("Label10")->text(), "Mediastinoscopy (or VATS)");
}

TEST_F(MainWindowTest, LanguageMenuSwitchesAndBack)
{
    window->setSplashLanguage([] { return Language::English; });
    showActivated();
    click("SpeedButton4");
    window->setStatus(QStringLiteral("untouched"));

    action("Italiano1")->trigger();
    EXPECT_EQ(child<QLabel>("Label10")->text(), "MEDIASTINOSCOPIA (o VATS)");
    EXPECT_EQ(child<QLabel>("Label7")->text(), "DB corrente composto da 0 reperti");
    EXPECT_EQ(action("m5")->text(), "Chiudi");
    const QString italianTitle = title();
    EXPECT_FALSE(italianTitle.isEmpty());

    action("English1")->trigger();
    EXPECT_EQ(child<QLabel>("Label10")->text(), "Mediastinoscopy (or VATS)");
    EXPECT_EQ(action("m5")->text(), "Close");
    EXPECT_EQ(child<QLabel>("Label7")->text(),
              QStringLiteral("%1 0 %2").arg(UiTexts::text(Language::English, "txt_db_count_prefix"),
                                            UiTexts::text(Language::English, "txt_db_count_suffix")));
    EXPECT_NE(title(), italianTitle);
    EXPECT_EQ(window->status(), "untouched");
    EXPECT_EQ(window->staging()->petCtPrompt()->findChild<QPushButton *>("Button2")->text(), "No, cancel");
}

// The two close questions, asked only where they apply; No keeps the window open and everything as it was.
TEST_F(MainWindowTest, CloseQuestions)
{
    const struct
    {
        bool unsaved;
        const char *account;
        const char *asked; // nullptr: no question
        bool answer;
    } cases[] = {
        {false, "unknown", nullptr, false},          {false, "user7", "txt_remember_exit", false},
        {false, "user7", "txt_remember_exit", true}, {true, "unknown", "txt_unsaved_exit", false},
        {true, "user7", "txt_unsaved_exit", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.unsaved << ' ' << c.account << ' ' << c.answer);
        window = std::make_unique<MainWindow>();
        showActivated();
        Dialogs::resetTestState();
        window->workspace().reportList().setModified(c.unsaved);
        window->workspace().reports().account().name = QString::fromLatin1(c.account);
        click("SpeedButton4");
        Dialogs::queueConfirm(c.answer);
        action("m5")->trigger();
        const bool closes = !c.asked || c.answer;
        if (c.asked)
            EXPECT_EQ(Dialogs::shown(), QStringList{window->texts().text(c.asked)});
        else
            EXPECT_TRUE(Dialogs::shown().isEmpty());
        EXPECT_EQ(window->isVisible(), !closes);
        // Closing without ending the program resets the inputs for the next session.
        EXPECT_EQ(button("SpeedButton4")->isChecked(), !closes);
    }
}

TEST_F(MainWindowTest, CloseWithExitOnCloseEndsTheEventLoop)
{
    showActivated();
    window->setExitOnClose(true);
    int code = -1;
    QTimer::singleShot(0, [this] { window->close(); });
    // A timer of this test only: a free-standing one would fire in a later test of the same process.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    watchdog.start(5000);
    code = QCoreApplication::exec();
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(MainWindowTest, SettingsTimerFiresOnceAfterASecond)
{
    auto *timer = child<QTimer>("Timer1");
    EXPECT_TRUE(timer->isActive());
    EXPECT_TRUE(timer->isSingleShot());
    EXPECT_EQ(timer->interval(), 1000);
    QSignalSpy ticks(timer, &QTimer::timeout);
    // The window is never shown: the settings load all the same, with no language yet to say so.
    EXPECT_TRUE(ticks.wait(3000));
    EXPECT_FALSE(timer->isActive());
    EXPECT_TRUE(window->status().isEmpty());
    // Once the language is known, the status line says what the load found.
    showActivated();
    EXPECT_EQ(window->status(), UiTexts::text(Language::Italian, "txt_status_loaded"));
    window->hide();
    showActivated();
    QTest::qWait(1200);
    EXPECT_EQ(ticks.count(), 1);
}

TEST_F(MainWindowTest, DestructionRemovesTheTemporaryFiles)
{
    QTemporaryDir cwd;
    ASSERT_TRUE(cwd.isValid());
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(cwd.path()));
    const QDir work(MainWindow::workingFolder());
    const QStringList removed = {work.filePath("2load.$$$"), work.filePath("2save.$$$")};
    // Only the executable's folder is tidied of transfer files, not the current one; and a file of that name that
    // the program never writes is the user's.
    const QStringList kept = {cwd.filePath("2load.$$$"), cwd.filePath("eod.reg")};
    for (const QString &path : removed + kept) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << qPrintable(path);
    }
    window.reset();
    for (const QString &path : removed)
        EXPECT_FALSE(QFile::exists(path)) << qPrintable(path);
    for (const QString &path : kept)
        EXPECT_TRUE(QFile::exists(path)) << qPrintable(path);
    // Nothing there at all: nothing to do, no message.
    window = std::make_unique<MainWindow>();
    window.reset();
    EXPECT_TRUE(Dialogs::shown().isEmpty());
    QDir::setCurrent(previous);
}

TEST_F(MainWindowTest, TestResShowsATypedNumber)
{
    showActivated();
    click("SpeedButton4");
    const QStringList log = window->staging()->logWindow()->lines();
    const double estimate = window->calculator().estimate();

    // Not a number: a message, nothing changes.
    Dialogs::queueInput(QStringLiteral("abc"));
    window->testResult();
    EXPECT_EQ(Dialogs::shown().value(0), "RES");
    EXPECT_TRUE(Dialogs::shown().value(1).contains("abc"));
    EXPECT_EQ(window->calculator().estimate(), estimate);

    const struct
    {
        std::optional<QString> typed;
        double shown;
        const char *percent;
    } cases[] = {{QStringLiteral("73"), 73, "73%"},
                 {std::nullopt, 50, "50%"},
                 {QStringLiteral("250"), 99, "99%"},
                 {QStringLiteral("-4"), 1, "1%"}};
    for (const auto &c : cases) {
        Dialogs::queueInput(c.typed);
        window->testResult();
        EXPECT_EQ(window->calculator().estimate(), c.shown);
        EXPECT_EQ(percentText(), c.percent);
    }
    // The calculation did not run: its log is the last run's.
    EXPECT_EQ(window->staging()->logWindow()->lines(), log);
}

TEST_F(MainWindowTest, SmallHandlers)
{
    showActivated();
    // "Verboso" shows the log window whether it checks or unchecks.
    auto *verbose = child<QAbstractButton>("cb_verboso");
    verbose->show();
    for (int i = 0; i < 2; ++i) {
        window->staging()->logWindow()->hide();
        QTest::mouseClick(verbose, Qt::LeftButton);
        EXPECT_TRUE(window->staging()->logWindow()->isVisible());
        EXPECT_EQ(window->staging()->logWindow()->objectName(), "TForm9");
    }
    window->staging()->logWindow()->hide();

    // The first-use hint goes with its Ok; the mouse hint when the mouse enters the list.
    click("Button2");
    EXPECT_TRUE(child("Panel1")->isHidden());
    QWidget *pp = child("pp");
    EXPECT_FALSE(pp->isHidden());
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(child<QListView>("DB")->viewport(), &enter);
    EXPECT_TRUE(pp->isHidden());
}

// Screen readers: every picture has a name; a control with visible text is not renamed.
TEST_F(MainWindowTest, PicturesHaveAccessibleNamesAndTextsStayVisible)
{
    showActivated();
    for (QLabel *label : window->findChildren<QLabel *>()) {
        SCOPED_TRACE(label->objectName().toStdString());
        const bool picture = !label->pixmap().isNull();
        if (picture && label->text().isEmpty()) {
            EXPECT_FALSE(label->accessibleName().isEmpty());
        }
        if (!label->text().isEmpty()) {
            EXPECT_TRUE(label->accessibleName().isEmpty() || label->accessibleName() == label->text());
        }
    }
    for (QAbstractButton *b : window->findChildren<QAbstractButton *>()) {
        if (!b->objectName().startsWith("qt_")) { // the toolkit's own
            EXPECT_FALSE(b->text().isEmpty() && b->accessibleName().isEmpty()) << b->objectName().toStdString();
        }
    }
}

} // namespace
