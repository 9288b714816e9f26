// Every window from the keyboard and through a screen reader: the Tab order, the option groups, the names that
// are read out, the menus, and what Enter and Escape do in the dialogs.

#include "GuiTestBase.h"
#include "app/ui/MainWindow.h"
#include "app/ui/SettingsWindow.h"
#include "app/ui/Shell.h"
#include "app/ui/Splash.h"
#include "app/ui/TermsWindow.h"
#include "calc/ui/CalculationLogWindow.h"
#include "calc/ui/EstimateChartView.h"
#include "calc/ui/PetCtPrompt.h"
#include "reports/ReportDatabase.h"
#include "reports/ui/ImportWindow.h"
#include "sync/ui/TransferWindow.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

using namespace orbika;
using namespace orbika::ui;
using orbika::testsupport::ShellTestBase;

namespace {

struct Key
{
    Qt::Key key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

QWidget *focused()
{
    return QApplication::focusWidget();
}

void press(Key key)
{
    QTest::keyClick(focused(), key.key, key.modifiers);
}

QString accessibleName(QObject *object)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(object);
    return iface ? iface->text(QAccessible::Name) : QString();
}

void closePopups()
{
    while (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
}

class KeyboardAccessTest : public ShellTestBase
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ShellTestBase::SetUp());
        Shell::Setup setup = shellSetup();
        setup.installation.accounts.push_back({QStringLiteral("User1"), UserRole::User, QString(), false, {}});
        makeShell(std::move(setup)).buildWindows();
    }
    void TearDown() override
    {
        closePopups();
        ShellTestBase::TearDown();
    }

    // The windows own one another (the PET-CT prompt is the main window's) and share names such as Button2: the
    // control of `window` itself.
    template <typename T = QWidget> T *child(QWidget *window, const char *name) const
    {
        for (T *found : window->findChildren<T *>(QString::fromLatin1(name))) {
            const auto *widget = qobject_cast<const QWidget *>(found);
            if (!widget || qobject_cast<const QMenu *>(widget) || widget->window() == window)
                return found;
        }
        ADD_FAILURE() << name;
        return nullptr;
    }
    // A session of an administrator who has the calculation log switch: every control of the main window shows.
    MainWindow *adminSession()
    {
        shell->openSession({QStringLiteral("Admin"), UserRole::Admin, QString(), true, {}});
        return main();
    }
    MainWindow *guestSession()
    {
        shell->startGuestSession();
        return main();
    }
    // The windows of the program, each showing all it can.
    QList<QWidget *> allWindows()
    {
        return {shell->splash(),
                adminSession(),
                shell->settingsWindow(),
                shell->termsWindow(),
                main()->reportList()->importWindow(),
                shell->transferWindow(),
                main()->staging()->petCtPrompt(),
                main()->staging()->logWindow()};
    }
    static void showActive(QWidget *window)
    {
        window->show();
        window->activateWindow();
        // Not qWaitForWindowActive: a window of another reads as active while that one is.
        ASSERT_TRUE(QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }))
            << window->objectName().toStdString();
    }
    // Hides `window`. The offscreen platform keeps a hidden window as its focus window, and would give it no
    // activation (nor focus) when shown again: another window takes that over.
    static void putAway(QWidget *window)
    {
        window->hide();
        QWidget other;
        other.show();
        other.activateWindow();
        (void)QTest::qWaitForWindowActive(&other);
    }
};

// The names of the controls that Tab visits, from the one with the focus until it comes round again.
QStringList tabRound()
{
    QStringList names;
    QWidget *first = focused();
    for (QWidget *w = first; w && names.size() < 50;) {
        names << w->objectName();
        QTest::keyClick(w, Qt::Key_Tab);
        w = focused();
        if (w == first)
            break;
    }
    return names;
}

// Tab follows the reading order of each window, top to bottom and left to right, and starts on its first
// useful control; controls that the window does not show are not visited.
TEST_F(KeyboardAccessTest, TabFollowsTheReadingOrder)
{
    const QStringList calculator = {"SpeedButton3",  "SpeedButton5", "SpeedButton9",
                                    "SpeedButton11", "SpeedButton7", "SpeedButton15"};
    const QStringList pathway = {"sb_tc0", "sb_pc0", "sb_tbna0", "sb_ebus0"};
    // A page of the settings, turned to from the first control of the first page.
    auto settingsPage = [this](std::vector<Key> keys) {
        return [this, keys] {
            SettingsWindow *settings = shell->settingsWindow();
            showActive(settings);
            if (!keys.empty()) {
                settings->findChild<QTabWidget *>()->setCurrentIndex(0);
                child(settings, "se_se_tc")->setFocus();
            }
            for (Key key : keys)
                press(key);
            return settings;
        };
    };
    const struct
    {
        const char *window;
        std::function<QWidget *()> open; // shows the window, ready for Tab
        QStringList order;
    } cases[] = {
        {"splash", [this] { return shell->splash(); }, {"cb_lang", "Button2", "Button1"}},
        // A guest's window cuts off the header row and the database region.
        {"main window, guest", [this] { return guestSession(); }, calculator + pathway + QStringList{"b1"}},
        {"main window, administrator", [this] { return adminSession(); },
         QStringList{"edit_id", "cb_t", "cb_n", "cb_m"} + calculator + QStringList{"cb_verboso"} + pathway
             + QStringList{"sb_med0", "b1", "Button2", "DB", "cb_1"}},
        {"settings, first page",
         settingsPage({}),
         {"se_se_tc", "se_sp_tc", "se_se_tbna", "se_sp_tbna", "se_se_ebus", "se_sp_ebus", "se_se_pet1", "se_sp_pet1",
          "se_se_pet2", "se_sp_pet2", "CheckBox1", "Button2", "Button1", "qt_tabwidget_tabbar"}},
        {"settings, Ctrl+PgDown to the proxy page",
         settingsPage({{Qt::Key_PageDown, Qt::ControlModifier}}),
         {"proxyCB", "ed_p_host", "se_port", "ed_p_user", "ed_p_pwd", "Button2", "Button1", "qt_tabwidget_tabbar"}},
        {"settings, Ctrl+PgUp round to the admin page",
         settingsPage({{Qt::Key_PageUp, Qt::ControlModifier}}),
         {"Button4", "Button5", "Button2", "Button1", "qt_tabwidget_tabbar"}},
        {"settings, Ctrl+Tab through every page and back",
         settingsPage(std::vector<Key>(3, {Qt::Key_Tab, Qt::ControlModifier})),
         {"se_se_tc", "se_sp_tc", "se_se_tbna", "se_sp_tbna", "se_se_ebus", "se_sp_ebus", "se_se_pet1", "se_sp_pet1",
          "se_se_pet2", "se_sp_pet2", "CheckBox1", "Button2", "Button1", "qt_tabwidget_tabbar"}},
        {"terms", [this] { return shell->termsWindow(); }, {"Memo1", "Button2", "Button1"}},
        // "No, cancel" first, as it is the default.
        {"PET-CT prompt", [this] { return main()->staging()->petCtPrompt(); }, {"Button2", "Button1"}},
        // The box first, ready for the paste; "Clear" stands above it.
        {"import", [this] { return main()->reportList()->importWindow(); }, {"Memo", "Button3", "Button2", "Button4"}},
        {"transfer", [this] { return shell->transferWindow(); }, {"Memo1", "Button5", "Button4"}},
        {"calculation log", [this] { return main()->staging()->logWindow(); }, {"Memo", "chart"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.window);
        QWidget *window = c.open();
        showActive(window);
        EXPECT_EQ(tabRound(), c.order);
        putAway(window);
    }
}

// An option group is one Tab stop, at its selected option, like a group of radio buttons; the arrow keys select
// within it. A screen reader reads each option with the caption of its group, in the language in force.
TEST_F(KeyboardAccessTest, OptionGroupsAreRadioGroups)
{
    MainWindow *window = adminSession();
    showActive(window);
    auto button = [&](const char *name) { return child<QAbstractButton>(window, name); };

    // The mouse chooses "Central", and Tab from the lists before the group lands on it; Left goes back to
    // "Peripheral", and the estimate follows.
    QTest::mouseClick(button("SpeedButton4"), Qt::LeftButton);
    child(window, "cb_m")->setFocus();
    press({Qt::Key_Tab});
    EXPECT_EQ(focused(), button("SpeedButton4"));
    press({Qt::Key_Left});
    EXPECT_EQ(focused(), button("SpeedButton3"));
    EXPECT_TRUE(button("SpeedButton3")->isChecked());
    EXPECT_EQ(window->calculator().inputs().location, 1);
    // The size group has two rows: Down goes to the second.
    press({Qt::Key_Tab});
    EXPECT_EQ(focused(), button("SpeedButton5"));
    press({Qt::Key_Down});
    EXPECT_TRUE(button("SpeedButton6")->isChecked());
    // A choice made by the program (Reset) moves the stop as well.
    window->resetInputs();
    child(window, "cb_m")->setFocus();
    press({Qt::Key_Tab});
    press({Qt::Key_Tab});
    EXPECT_EQ(focused(), button("SpeedButton5"));

    const struct
    {
        const char *option;
        const char *italian;
        const char *english;
    } names[] = {
        {"SpeedButton3", "Sede (T): Periferico", "Location (T): Peripheral"},
        {"SpeedButton27", "Dimensioni (T): >7cm", "Size (T): >7cm"},
        {"SpeedButton16", "Linfonodi ilari (N1): Si", "Hilar L.Nodes (N1): Yes"},
        {"sb_tc0", "TC: N/A", "CT: N/A"},
        {"SpeedButton18", "TBNA: pos", "TBNA: pos"},
        {"sb_med2", "MEDIASTINOSCOPIA (o VATS): neg", "Mediastinoscopy (or VATS): neg"},
    };
    for (Language language : {Language::Italian, Language::English}) {
        window->applyLanguage(language);
        for (const auto &n : names)
            EXPECT_EQ(accessibleName(button(n.option)), language == Language::Italian ? n.italian : n.english);
    }
}

// Every control that takes the focus has a name to read out; a control with visible text is read by that text,
// and a picture or an icon alone has a name of its own.
TEST_F(KeyboardAccessTest, EveryControlHasANameToReadOut)
{
    for (QWidget *window : allWindows()) {
        SCOPED_TRACE(window->objectName().toStdString());
        // Every page of a tab widget in turn.
        QList<QWidget *> controls;
        const QList<QTabWidget *> tabs = window->findChildren<QTabWidget *>();
        int pages = 1;
        for (QTabWidget *t : tabs)
            pages = std::max(pages, t->count());
        for (int page = 0; page < pages; ++page) {
            for (QTabWidget *t : tabs)
                t->setCurrentIndex(std::min(page, t->count() - 1));
            for (QWidget *w : window->findChildren<QWidget *>()) {
                if (w->window() == window && w->focusPolicy() != Qt::NoFocus && !w->focusProxy()
                    && w->isVisibleTo(window) && !controls.contains(w))
                    controls << w;
            }
        }
        EXPECT_FALSE(controls.isEmpty());
        for (QWidget *control : controls) {
            SCOPED_TRACE(control->objectName().toStdString());
            const QString name = accessibleName(control);
            EXPECT_FALSE(name.trimmed().isEmpty());
            if (auto *button = qobject_cast<QAbstractButton *>(control)) {
                EXPECT_TRUE(name.contains(button->text().remove(u'&'))) << name.toStdString();
            }
            // A list's name on this desktop is its current item; the label beside it is read as its label.
            if (qobject_cast<QComboBox *>(control)) {
                EXPECT_FALSE(QAccessible::queryAccessibleInterface(control)->relations(QAccessible::Label).isEmpty());
            }
        }
        for (QLabel *label : window->findChildren<QLabel *>()) {
            if (label->window() != window)
                continue;
            SCOPED_TRACE(label->objectName().toStdString());
            if (label->text().isEmpty() && !label->pixmap().isNull()) {
                EXPECT_FALSE(label->accessibleName().isEmpty());
            }
            if (!label->text().isEmpty()) {
                EXPECT_TRUE(label->accessibleName().isEmpty() || label->accessibleName() == label->text());
            }
        }
        for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
            if (button->text().isEmpty() && !button->icon().isNull() && !button->objectName().startsWith("qt_")) {
                EXPECT_FALSE(button->accessibleName().isEmpty()) << button->objectName().toStdString();
            }
        }
    }

    // The proxy's fields are read within their group, the page "Proxy".
    for (const char *field : {"proxyCB", "ed_p_host", "se_port", "ed_p_user", "ed_p_pwd"}) {
        QStringList groups;
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(child(shell->settingsWindow(), field));
        for (QAccessibleInterface *up = iface->parent(); up; up = up->parent())
            groups << up->text(QAccessible::Name);
        EXPECT_TRUE(groups.contains("Proxy")) << field << ": " << groups.join(" < ").toStdString();
    }
}

// The menus open from the keyboard: the menu bar with Alt, F10 or Alt and a title's letter, the report list's
// menu with the Menu key or Shift+F10, and the chart's menu the same way.
TEST_F(KeyboardAccessTest, MenusOpenFromTheKeyboard)
{
    MainWindow *window = adminSession();
    showActive(window);
    QMenuBar *bar = window->menuBar();
    auto menuAction = [&](const char *name) { return child<QMenu>(window, name)->menuAction(); };

    // Alt alone: the bar takes the focus on its first title.
    QWidget *before = focused();
    QTest::keyPress(before, Qt::Key_Alt, Qt::AltModifier);
    QTest::keyRelease(before, Qt::Key_Alt, Qt::NoModifier);
    EXPECT_EQ(focused(), bar);
    EXPECT_EQ(bar->activeAction(), menuAction("Azioni1"));
    QTest::keyClick(bar, Qt::Key_Escape);

    const struct
    {
        Language language;
        Key key;
        const char *menu;
    } openers[] = {
        {Language::Italian, {Qt::Key_F10}, "Azioni1"},
        {Language::Italian, {Qt::Key_A, Qt::AltModifier}, "Azioni1"},
        {Language::Italian, {Qt::Key_L, Qt::AltModifier}, "Language"},
        {Language::English, {Qt::Key_R, Qt::AltModifier}, "Azioni1"},
        {Language::English, {Qt::Key_L, Qt::AltModifier}, "Language"},
    };
    for (const auto &o : openers) {
        SCOPED_TRACE(o.menu);
        window->applyLanguage(o.language);
        child(window, "b1")->setFocus();
        press(o.key);
        EXPECT_EQ(QApplication::activePopupWidget(), child<QMenu>(window, o.menu));
        closePopups();
        QTest::keyClick(bar, Qt::Key_Escape);
    }

    // The report list: the Menu key, Shift+F10, and the request the platform sends for the Menu key.
    auto *list = child<QListView>(window, "DB");
    QMenu *popup = child<QMenu>(window, "PopupMenu1");
    const std::function<void()> requests[] = {
        [&] { QTest::keyClick(list, Qt::Key_Menu); },
        [&] { QTest::keyClick(list, Qt::Key_F10, Qt::ShiftModifier); },
        [&] {
            QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(5, 5), list->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(list, &request);
        },
    };
    for (const auto &request : requests) {
        list->setFocus();
        request();
        EXPECT_EQ(QApplication::activePopupWidget(), popup);
        QTest::keyClick(popup, Qt::Key_Escape);
        EXPECT_FALSE(popup->isVisible());
    }

    // The chart of the calculation log: Tab reaches it, Shift+F10 shows "Copy chart", Ctrl+C copies.
    QTest::mouseClick(child<QAbstractButton>(window, "sb_tc1"), Qt::LeftButton);
    CalculationLogWindow *log = window->staging()->logWindow();
    showActive(log);
    auto *chart = child<EstimateChartView>(log, "chart");
    press({Qt::Key_Tab});
    ASSERT_EQ(focused(), chart);
    QStringList offered;
    QTimer::singleShot(0, [&] {
        if (QWidget *menu = QApplication::activePopupWidget()) {
            for (QAction *action : menu->actions())
                offered << action->text();
            menu->close();
        }
    });
    press({Qt::Key_F10, Qt::ShiftModifier});
    EXPECT_EQ(offered, QStringList{chart->copyAction()->text()});
    showActive(log); // the offscreen platform leaves no window active once a menu has closed
    ASSERT_EQ(focused(), chart);
    QApplication::clipboard()->clear();
    press({Qt::Key_C, Qt::ControlModifier});
    EXPECT_EQ(QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), chart->image());
}

// The list's edits undo with Ctrl+Z and redo with Ctrl+Shift+Z wherever the focus is in the window, but in a text
// box, which keeps Ctrl+Z for its own text; the list's menu offers them beside the edits, with their keys.
TEST_F(KeyboardAccessTest, ListEditsUndoAndRedoFromTheKeyboard)
{
    MainWindow *window = adminSession();
    showActive(window);
    QMenu *current = child<QMenu>(window, "mm1");
    QAction *undo = child<QAction>(window, "mmmUndo");
    QAction *redo = child<QAction>(window, "mmmRedo");
    EXPECT_TRUE(current->actions().contains(undo));
    EXPECT_TRUE(current->actions().contains(redo));
    EXPECT_EQ(undo->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    EXPECT_EQ(redo->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));

    window->workspace().reportList().setEntries(QList<QByteArray>{"<id_>one<end!>", "<id_>two<end!>"});
    auto *list = child<QListView>(window, "DB");
    list->setCurrentIndex(window->workspace().reportList().index(1));
    child<QAction>(window, "mmm4")->trigger();
    ASSERT_EQ(window->workspace().reportList().count(), 1);

    list->setFocus();
    press({Qt::Key_Z, Qt::ControlModifier});
    EXPECT_EQ(window->workspace().reportList().count(), 2);
    press({Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier});
    EXPECT_EQ(window->workspace().reportList().count(), 1);

    auto *id = child(window, "edit_id");
    id->setFocus();
    QTest::keyClicks(id, QStringLiteral("abc"));
    press({Qt::Key_Z, Qt::ControlModifier});
    EXPECT_EQ(window->workspace().reportList().count(), 1) << "Ctrl+Z in the ID undoes the typing";
    EXPECT_NE(window->calculator().inputs().id, "abc");

    child(window, "b1")->setFocus();
    press({Qt::Key_Z, Qt::ControlModifier});
    EXPECT_EQ(window->workspace().reportList().count(), 2);
}

// Enter presses the focused button, or the default one when the focus is elsewhere; Escape cancels.
TEST_F(KeyboardAccessTest, EnterAndEscapeInTheDialogs)
{
    Splash *splash = shell->splash();
    QSignalSpy guest(splash, &Splash::guestRequested);
    QSignalSpy signIn(splash, &Splash::signInRequested);
    const struct
    {
        const char *what;
        QDialog *dialog;
        const char *focus;
        Key key;
        int result; // the dialog's result when it closes; -1: it stays open
    } cases[] = {
        {"PET-CT: Enter on Yes proceeds",
         main()->staging()->petCtPrompt(),
         "Button1",
         {Qt::Key_Return},
         PetCtPrompt::Proceed},
        {"PET-CT: Enter on No cancels",
         main()->staging()->petCtPrompt(),
         "Button2",
         {Qt::Key_Return},
         PetCtPrompt::Cancel},
        {"terms: Enter in the text accepts", shell->termsWindow(), "Memo1", {Qt::Key_Return}, QDialog::Accepted},
        {"import: Enter on Clear clears only", main()->reportList()->importWindow(), "Button4", {Qt::Key_Return}, -1},
        {"import: Enter on Annulla cancels",
         main()->reportList()->importWindow(),
         "Button3",
         {Qt::Key_Return},
         QDialog::Rejected},
        {"import: Escape in the box cancels",
         main()->reportList()->importWindow(),
         "Memo",
         {Qt::Key_Escape},
         QDialog::Rejected},
        {"import: Enter on Ok takes the code",
         main()->reportList()->importWindow(),
         "Button2",
         {Qt::Key_Enter},
         QDialog::Accepted},
        {"settings: Enter on Close closes", shell->settingsWindow(), "Button1", {Qt::Key_Return}, QDialog::Rejected},
        {"transfer: Escape hides it", shell->transferWindow(), "Memo1", {Qt::Key_Escape}, QDialog::Rejected},
        {"transfer: Enter on Copy copies only", shell->transferWindow(), "Button5", {Qt::Key_Return}, -1},
    };
    main()->reportList()->importWindow()->setCode(QStringLiteral("a code"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        showActive(c.dialog);
        c.dialog->setResult(-1);
        child(c.dialog, c.focus)->setFocus();
        press(c.key);
        EXPECT_EQ(c.dialog->isVisible(), c.result == -1);
        EXPECT_EQ(c.dialog->result(), c.result);
        putAway(c.dialog);
    }
    EXPECT_TRUE(main()->reportList()->importWindow()->code().isEmpty()) << "Enter on Clear";

    // In the main window, which is no dialog, Enter presses the focused button too.
    showActive(main());
    QSignalSpy reset(child<QAbstractButton>(main(), "b1"), &QAbstractButton::clicked);
    child(main(), "b1")->setFocus();
    press({Qt::Key_Return});
    EXPECT_EQ(reset.count(), 1) << "Enter on Reset";
    putAway(main());

    // Enter elsewhere in the settings answers with "Reset local settings", wherever the focus has been before.
    QDialog *settings = shell->settingsWindow();
    showActive(settings);
    child(settings, "Button1")->setFocus();
    child(settings, "se_se_tc")->setFocus();
    EXPECT_TRUE(qobject_cast<QPushButton *>(child(settings, "Button3"))->isDefault());
    putAway(settings);

    // The splash: Enter on "Password" signs in; with the focus on the language, Enter is "Ok".
    showActive(splash);
    child(splash, "Button2")->setFocus();
    press({Qt::Key_Return});
    child(splash, "cb_lang")->setFocus();
    press({Qt::Key_Return});
    EXPECT_EQ(signIn.count(), 1);
    EXPECT_EQ(guest.count(), 1);

    // Enter on a focused "Non accetto" declines the terms, which ends the program.
    TermsWindow *terms = shell->termsWindow();
    showActive(terms);
    QTimer::singleShot(0, terms, [this, terms] {
        child(terms, "Button2")->setFocus();
        press({Qt::Key_Return});
    });
    // A timer of this test only: a free-standing one would fire in a later test of the same process.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    watchdog.start(5000);
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_FALSE(terms->isVisible());
}

} // namespace
