// The report list of the main window: append, overwrite, delete, clear, undo and redo, and loading an entry on
// selection.

#include "GuiTestBase.h"
#include "base/ui/Dialogs.h"
#include "app/ui/MainWindow.h"
#include "reports/DatabaseFile.h"
#include "reports/ReportDatabase.h"
#include "reports/ReportText.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace orbika;
using namespace orbika::ui;
using orbika::testsupport::MainWindowTestBase;

namespace {

class ReportListTest : public MainWindowTestBase
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MainWindowTestBase::SetUp());
        signInAsUser7("k3x9q1m7v0b5t2wz");
        window->setClientSize(MainWindow::DesignClientSize);
    }

    void setId(const QString &id) { child<QLineEdit>("edit_id")->setText(id); }
    ReportDatabase &db() { return window->workspace().reportList(); }
    QString entryId(int row) { return describeReportItem(db().entry(row)).id; }
    void selectByUser(int row)
    {
        QListView *list = child<QListView>("DB");
        list->setCurrentIndex(db().index(row));
    }
    QStringList ids()
    {
        QStringList out;
        for (int row = 0; row < db().count(); ++row)
            out << entryId(row);
        return out;
    }
    // The list's menu items as the user meets them: "(disabled)" when greyed.
    QString itemState(const char *name)
    {
        const QAction *item = action(name);
        return item->text() + (item->isEnabled() ? QString() : QStringLiteral(" (disabled)"));
    }
};

TEST_F(ReportListTest, AppendStoresTheRoundTripOfTheCurrentInputs)
{
    click("SpeedButton4");
    child<QComboBox>("cb_t")->setCurrentText(QStringLiteral("X"));
    setId(QStringLiteral("  A<b>C  "));
    window->reportList()->appendCurrentReport();
    EXPECT_EQ(child<QLineEdit>("edit_id")->text(), "  A-b-C  ");
    ASSERT_EQ(db().count(), 1);
    const QByteArray entry = db().entry(0);
    EXPECT_TRUE(entry.startsWith("<id_>a-b-c<c01_>2<c02_>1")) << entry.constData();
    EXPECT_TRUE(entry.contains("<c11_>x<c12_>?")) << entry.constData();
    EXPECT_TRUE(entry.contains("<user>user7<appv>v1.66<oggi>")) << entry.constData();
    EXPECT_TRUE(entry.endsWith("<end!>"));
    EXPECT_EQ(window->reportList()->selectedReport(), 0);
    EXPECT_TRUE(window->workspace().reportList().isModified());
    EXPECT_EQ(window->status(), "Valid report loaded.");
    EXPECT_EQ(child<QLabel>("Label7")->text(), "Current DB contains 1 reports");
    EXPECT_FALSE(window->workspace().reports().currentReportCode().isEmpty());

    // The same inputs again: a second entry, selected.
    window->reportList()->appendCurrentReport();
    EXPECT_EQ(db().count(), 2);
    EXPECT_EQ(window->reportList()->selectedReport(), 1);
}

TEST_F(ReportListTest, AppendRefusals)
{
    // Blanks only: a message, nothing added.
    setId(QStringLiteral("   "));
    window->reportList()->appendCurrentReport();
    EXPECT_EQ(Dialogs::shown(), QStringList{"ID field empty. Can't save this report without an ID."});
    EXPECT_EQ(db().count(), 0);
    EXPECT_FALSE(window->workspace().reportList().isModified());

    // A character a report cannot carry: refused with a reason, never a changed ID.
    setId(QStringLiteral("caso \u20ac"));
    window->reportList()->appendCurrentReport();
    EXPECT_EQ(db().count(), 0);
    EXPECT_TRUE(window->workspace().reports().currentReportCode().isEmpty());
    EXPECT_EQ(window->status(), "The ID holds a character that a report cannot carry; change the ID.");
    window->applyLanguage(Language::Italian);
    window->reportList()->appendCurrentReport();
    EXPECT_EQ(window->status(), "L'ID contiene un carattere che un reperto non può contenere; modifica l'ID.");
    window->applyLanguage(Language::English);

    // An account name from the installation that a report cannot carry: the account is named, not the ID.
    window->workspace().reports().account().name = QStringLiteral("\u0141ukasz");
    setId(QStringLiteral("caso 1"));
    window->reportList()->appendCurrentReport();
    EXPECT_EQ(db().count(), 0);
    EXPECT_TRUE(window->status().startsWith("The account name holds a character")) << window->status().toStdString();
    window->workspace().reports().account().name = QStringLiteral("User7");

    // No usable key: the round trip fails.
    window->workspace().setScramblerKey(QByteArray());
    setId(QStringLiteral("caso 1"));
    window->reportList()->appendCurrentReport();
    EXPECT_EQ(db().count(), 0);
    EXPECT_EQ(window->status(), "Invalid code. Check your paste and copy.");
    EXPECT_TRUE(window->workspace().reports().currentReportCode().isEmpty());
}

// Regional settings whose dates use other digits (Arabic, Persian) must not stop a report from being made.
TEST_F(ReportListTest, AppendWorksUnderALocaleWithOtherDigits)
{
    struct DefaultLocale
    {
        QLocale before;
        explicit DefaultLocale(const QLocale &locale) { QLocale::setDefault(locale); }
        ~DefaultLocale() { QLocale::setDefault(before); }
    };
    for (const char *name : {"ar_EG", "fa_IR"}) {
        const DefaultLocale locale{QLocale(QString::fromLatin1(name))};
        db().clear();
        setId(QStringLiteral("caso 1"));
        window->reportList()->appendCurrentReport();
        ASSERT_EQ(db().count(), 1) << name << ": " << window->status().toStdString();
        EXPECT_EQ(window->status(), "Valid report loaded.");
        const QString date = readTag(QString::fromLatin1(db().entry(0)), QStringLiteral("oggi"));
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9]{1,4}/[0-9]{1,2}/[0-9]{1,4}$")).match(date).hasMatch())
            << name << ": " << date.toStdString();
        EXPECT_FALSE(window->reportList()->tryMakeReportCode().value_or(QString()).isEmpty()) << name;
    }
}

TEST_F(ReportListTest, OverwriteAndDeleteLeaveTheFlag)
{
    setId(QStringLiteral("one"));
    window->reportList()->appendCurrentReport();
    setId(QStringLiteral("two"));
    window->reportList()->appendCurrentReport();
    window->workspace().reportList().setModified(false);

    // Overwrite: asks, Yes replaces the selected entry in place.
    selectByUser(0);
    setId(QStringLiteral("three"));
    Dialogs::resetTestState();
    Dialogs::queueConfirm(false);
    window->reportList()->overwriteSelectedReport();
    EXPECT_EQ(entryId(0), "one");
    Dialogs::queueConfirm(true);
    window->reportList()->overwriteSelectedReport();
    EXPECT_EQ(Dialogs::shown().last(), "This will overwrite the selected report with the current one. Sure?");
    EXPECT_EQ(entryId(0), "three");
    EXPECT_EQ(window->reportList()->selectedReport(), 0);
    EXPECT_FALSE(window->workspace().reportList().isModified());

    // Delete: no question, the selection goes.
    window->reportList()->deleteSelectedReport();
    EXPECT_EQ(db().count(), 1);
    EXPECT_EQ(entryId(0), "two");
    EXPECT_EQ(window->reportList()->selectedReport(), -1);
    // Nothing selected: nothing removed; overwrite says so.
    window->reportList()->deleteSelectedReport();
    EXPECT_EQ(db().count(), 1);
    Dialogs::resetTestState();
    window->reportList()->overwriteSelectedReport();
    EXPECT_EQ(Dialogs::shown(), QStringList{"No report selected."});
    EXPECT_FALSE(window->workspace().reportList().isModified());
}

TEST_F(ReportListTest, ClearAnsweredNoKeepsEverything)
{
    setId(QStringLiteral("one"));
    window->reportList()->appendCurrentReport();
    ASSERT_TRUE(window->workspace().reportList().isModified());
    Dialogs::queueConfirm(false);
    window->reportList()->clearDatabase();
    EXPECT_EQ(db().count(), 1);
    EXPECT_TRUE(window->workspace().reportList().isModified()); // unsaved work still warns at exit
    Dialogs::queueConfirm(true);
    window->reportList()->clearDatabase();
    EXPECT_EQ(db().count(), 0);
    EXPECT_FALSE(window->workspace().reportList().isModified());
    EXPECT_EQ(child<QLabel>("Label7")->text(), "Current DB contains 0 reports");
}

TEST_F(ReportListTest, SelectingAnEntryLoadsItWhenTheBoxIsTicked)
{
    db().append("<id_>caso 17<c01_>2<c02_>3<c03_>1<c04_>2<c05_>3<c06_>1<c07_>2<c08_>2<c09_>1<c10_>3<c11_>2a"
                "<c12_>0<c13_>0<c14_>1<user>user7<appv>v1.66<oggi>14/12/2018<end!>");
    db().append("<id_>other<end!>");
    child<QCheckBox>("cb_1")->setChecked(false);
    selectByUser(0);
    EXPECT_TRUE(child<QLineEdit>("edit_id")->text().isEmpty());
    EXPECT_EQ(window->calculator().estimate(), 4.0);

    child<QCheckBox>("cb_1")->setChecked(true);
    selectByUser(1);
    // A right click (for the menu) on another entry leaves the selection where it was.
    window->show();
    QListView *list = child<QListView>("DB");
    QTest::mouseClick(list->viewport(), Qt::RightButton, {}, list->visualRect(db().index(0)).center());
    EXPECT_EQ(window->reportList()->selectedReport(), 1);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(db().index(0)).center());
    EXPECT_EQ(window->reportList()->selectedReport(), 0);
    EXPECT_EQ(child<QLineEdit>("edit_id")->text(), "caso 17");
    EXPECT_TRUE(child<QAbstractButton>("SpeedButton4")->isChecked());
    EXPECT_EQ(child<QComboBox>("cb_t")->currentText(), "2a");
    EXPECT_FALSE(child("tnmok")->isHidden());
    EXPECT_EQ(int(window->calculator().estimate()), 52);
}

// A click selects and loads, also when it falls on the entry that is selected already.
TEST_F(ReportListTest, ClickOnTheSelectedEntryLoadsItAgain)
{
    db().append("<id_>caso 17<c01_>2<c02_>3<c03_>1<c04_>2<c05_>3<c06_>1<c07_>2<c08_>2<c09_>1<c10_>3<c11_>2a"
                "<c12_>0<c13_>0<c14_>1<user>user7<appv>v1.66<oggi>14/12/2018<end!>");
    db().append("<id_>other<end!>");
    window->show();
    QListView *list = child<QListView>("DB");
    const auto clickEntry = [&](int row, Qt::KeyboardModifiers modifiers = {}) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, list->visualRect(db().index(row)).center());
    };
    clickEntry(0);
    ASSERT_EQ(window->reportList()->selectedReport(), 0);
    EXPECT_EQ(int(window->calculator().estimate()), 52);

    // The inputs change; a click on the same entry brings the report back.
    setId(QStringLiteral("changed"));
    click("SpeedButton3");
    ASSERT_NE(int(window->calculator().estimate()), 52);
    clickEntry(0);
    EXPECT_EQ(window->reportList()->selectedReport(), 0);
    EXPECT_EQ(child<QLineEdit>("edit_id")->text(), "caso 17");
    EXPECT_TRUE(child<QAbstractButton>("SpeedButton4")->isChecked());
    EXPECT_EQ(int(window->calculator().estimate()), 52);

    // An entry selected by the program (the one just appended) loads on a click as well.
    setId(QStringLiteral("appended"));
    window->reportList()->appendCurrentReport();
    setId(QStringLiteral("changed"));
    clickEntry(2);
    EXPECT_EQ(child<QLineEdit>("edit_id")->text(), "appended");

    // Unticked box: a click loads nothing, as selecting does.
    child<QCheckBox>("cb_1")->setChecked(false);
    setId(QStringLiteral("changed"));
    clickEntry(2);
    EXPECT_EQ(child<QLineEdit>("edit_id")->text(), "changed");
}

// Tab into the list makes its first entry current without selecting it: the inputs being typed stay (Append would
// store them); an arrow key selects, and what it selects is loaded.
TEST_F(ReportListTest, FocusEnteringTheListLoadsNothing)
{
    db().append("<id_>old one<c01_>2<c02_>5<end!>");
    db().append("<id_>old two<c01_>1<end!>");
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    setId(QStringLiteral("new case"));
    QListView *list = child<QListView>("DB");
    list->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(list->hasFocus());
    EXPECT_EQ(child<QLineEdit>("edit_id")->text(), "new case");
    EXPECT_EQ(window->reportList()->selectedReport(), -1);

    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(window->reportList()->selectedReport(), 1);
    EXPECT_EQ(child<QLineEdit>("edit_id")->text(), "old two");
}

// Each edit is undone and redone in turn, through the list's menu, the entry and its place coming back; the
// program's selection follows and the calculator keeps its inputs.
TEST_F(ReportListTest, UndoAndRedoWalkTheEditsBackAndForth)
{
    EXPECT_EQ(itemState("mmmUndo"), "Undo (disabled)");
    EXPECT_EQ(itemState("mmmRedo"), "Redo (disabled)");
    setId(QStringLiteral("one"));
    action("mmm1")->trigger();
    setId(QStringLiteral("two"));
    action("mmm1")->trigger();
    setId(QStringLiteral("three"));
    action("mmm1")->trigger();
    selectByUser(0);
    setId(QStringLiteral("four"));
    Dialogs::queueConfirm(true);
    action("mmm5")->trigger();
    selectByUser(1);
    action("mmm4")->trigger();
    ASSERT_EQ(ids(), (QStringList{"four", "three"}));
    setId(QStringLiteral("typing"));

    const struct
    {
        const char *item;
        QStringList ids;
        int selected;
        const char *undo;
        const char *redo;
    } steps[] = {
        {"mmmUndo", {"four", "two", "three"}, 1, "Undo overwrite", "Redo delete"},
        {"mmmUndo", {"one", "two", "three"}, 0, "Undo append", "Redo overwrite"},
        {"mmmUndo", {"one", "two"}, -1, "Undo append", "Redo append"},
        {"mmmUndo", {"one"}, -1, "Undo append", "Redo append"},
        {"mmmUndo", {}, -1, "Undo (disabled)", "Redo append"},
        {"mmmRedo", {"one"}, 0, "Undo append", "Redo append"},
        {"mmmRedo", {"one", "two"}, 1, "Undo append", "Redo append"},
        {"mmmRedo", {"one", "two", "three"}, 2, "Undo append", "Redo overwrite"},
        {"mmmRedo", {"four", "two", "three"}, 0, "Undo overwrite", "Redo delete"},
        {"mmmRedo", {"four", "three"}, -1, "Undo delete", "Redo (disabled)"},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(testing::Message() << step.item << " to " << step.ids.join(',').toStdString());
        action(step.item)->trigger();
        EXPECT_EQ(ids(), step.ids);
        EXPECT_EQ(window->reportList()->selectedReport(), step.selected);
        EXPECT_EQ(itemState("mmmUndo"), step.undo);
        EXPECT_EQ(itemState("mmmRedo"), step.redo);
        EXPECT_EQ(child<QLabel>("Label7")->text(),
                  QStringLiteral("Current DB contains %1 reports").arg(step.ids.size()));
        EXPECT_EQ(child<QLineEdit>("edit_id")->text(), "typing");
    }
    // A new edit after an undo drops what was undone.
    action("mmmUndo")->trigger();
    action("mmm1")->trigger();
    EXPECT_EQ(ids(), (QStringList{"four", "two", "three", "typing"}));
    EXPECT_EQ(itemState("mmmRedo"), "Redo (disabled)");

    window->applyLanguage(Language::Italian);
    EXPECT_EQ(itemState("mmmUndo"), "Annulla aggiunta");
    EXPECT_EQ(itemState("mmmRedo"), "Ripeti (disabled)");
    action("mmmUndo")->trigger();
    EXPECT_EQ(itemState("mmmRedo"), "Ripeti aggiunta");
}

// Undoing back to the list as it was last saved or loaded clears the unsaved flag; every other step sets it.
TEST_F(ReportListTest, UndoBackToTheSavedListClearsTheFlag)
{
    setId(QStringLiteral("one"));
    action("mmm1")->trigger();
    const QString path = folder.filePath("saved.eod");
    Dialogs::queueFile(path);
    action("nnn3")->trigger();
    ASSERT_FALSE(window->workspace().reportList().isModified());
    setId(QStringLiteral("two"));
    action("mmm1")->trigger();
    selectByUser(0);
    Dialogs::queueConfirm(true);
    action("mmm5")->trigger(); // leaves the flag as the append set it

    const struct
    {
        const char *item;
        bool unsaved;
    } steps[] = {{"mmmUndo", true},  {"mmmUndo", false}, {"mmmUndo", true},
                 {"mmmRedo", false}, {"mmmRedo", true},  {"mmmRedo", true}};
    for (const auto &step : steps) {
        SCOPED_TRACE(step.item);
        action(step.item)->trigger();
        EXPECT_EQ(window->workspace().reportList().isModified(), step.unsaved) << ids().join(',').toStdString();
    }

    // After a load the loaded list is the one to come back to; an overwrite alone leaves the flag clear.
    Dialogs::queueFile(path);
    Dialogs::queueConfirm(true);
    action("nnn4")->trigger();
    ASSERT_FALSE(window->workspace().reportList().isModified());
    selectByUser(0);
    Dialogs::queueConfirm(true);
    action("mmm5")->trigger();
    ASSERT_FALSE(window->workspace().reportList().isModified());
    action("mmmUndo")->trigger();
    EXPECT_EQ(ids(), QStringList{"one"});
    EXPECT_FALSE(window->workspace().reportList().isModified());
    action("mmmRedo")->trigger();
    EXPECT_TRUE(window->workspace().reportList().isModified()) << "the list differs from the file";
}

// A list replaced as a whole, or emptied, has nothing to undo: no edit of the list before may come back into it.
TEST_F(ReportListTest, ReplacingTheListForgetsItsEdits)
{
    const QString path = folder.filePath("other.eod");
    ASSERT_TRUE(saveDatabaseFile(path, ReportEntries{"<id_>other<end!>"}, QByteArrayLiteral("k3x9q1m7v0b5t2wz")).ok);
    const struct
    {
        const char *what;
        std::function<void()> replace;
    } cases[] = {
        {"load",
         [&] {
             Dialogs::queueConfirm(true);
             Dialogs::queueFile(path);
             action("nnn4")->trigger();
         }},
        {"clear",
         [&] {
             Dialogs::queueConfirm(true);
             action("nnn6")->trigger();
         }},
        {"sign-out", [&] { window->clearForSignOut(); }},
    };
    for (const auto &c : cases) {
        // With a report left, and with the list emptied by its edits: an empty list forgets them too.
        for (bool emptied : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.what << (emptied ? ", emptied list" : ""));
            for (const char *id : {"one", "two"}) {
                setId(QString::fromLatin1(id));
                action("mmm1")->trigger();
            }
            action("mmm4")->trigger();
            if (emptied) {
                selectByUser(0);
                action("mmm4")->trigger();
            }
            ASSERT_EQ(db().count(), emptied ? 0 : 1);
            action("mmmUndo")->trigger();
            action("mmmRedo")->trigger();
            ASSERT_TRUE(action("mmmUndo")->isEnabled());

            c.replace();
            EXPECT_FALSE(action("mmmUndo")->isEnabled());
            EXPECT_FALSE(action("mmmRedo")->isEnabled());
            action("mmmUndo")->trigger();
            EXPECT_EQ(ids(), c.what == std::string("load") ? QStringList{"other"} : QStringList{});
            db().clear();
        }
    }
}

} // namespace
