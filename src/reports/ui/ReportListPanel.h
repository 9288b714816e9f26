#pragma once

#include "base/UiTexts.h"
#include "calc/TestAccuracy.h"

#include <QByteArray>
#include <QObject>

#include <functional>
#include <optional>

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QListView;
class QMenu;
class QTimer;
class QUndoStack;
class QWidget;

namespace orbika {
class CalculatorState;
class ReportDatabase;
class ReportEntries;
class ReportSession;
} // namespace orbika

namespace orbika::ui {

class AnchoredCanvas;
class CohortWindow;
class ImportWindow;

// The report database on the main window: the list with its count and hints, and what its menu and the Run menu
// do with reports: add, overwrite, delete and clear entries, load one into the calculator, and exchange the current
// report as a code (the clipboard, a text file, the import window). It renders the session's reports (the list, the
// account and its key, the calculator's inputs) and writes the user's edits back to them; the texts are those of the
// language last applied.
class ReportListPanel : public QObject
{
    Q_OBJECT
public:
    ReportListPanel(ReportSession &session, const UiTexts &texts, AnchoredCanvas *canvas, QWidget *window);

    void build();
    // The menu the list opens with a right click or from the keyboard.
    void setMenu(QMenu *menu) { m_menu = menu; }
    // The language of messages: the one applied, or before that the splash's choice.
    void setMessageLanguage(std::function<Language()> language) { m_messageLanguage = std::move(language); }
    Language messageLanguage() const;
    void setLanguage(Language language); // of the entries' stage groups

    QListView *list() const { return m_db; }

    void refreshReportCount();
    std::optional<QString> tryMakeReportCode(); // nullopt: refused, and the status line says why

    void appendCurrentReport();
    void overwriteSelectedReport();
    void deleteSelectedReport();
    void clearDatabase();
    // Empties the list and forgets its edits (a sign-out).
    void clearList();
    void selectReport(int row);
    int selectedReport() const; // -1 for none

    void saveDatabaseFile();
    void loadDatabaseFile();
    bool loadDatabaseFile(const QString &path); // false: nothing changed, and a message said why
    void exportCsv();
    // Reports read from elsewhere (a spreadsheet) after the last entry: unsaved work, which no undo takes back to
    // the list as saved.
    void appendImported(const ReportEntries &entries);
    // How the estimate did on the reports of the list whose pathologic N is known, in the cohort window. While the
    // window is open it follows the list, the language and the test accuracies: a change of any analyses the list
    // again (an emptied list closes the window), so that a duplicate ID never points at a report that has moved.
    void showCohortAnalysis();
    CohortWindow *cohortWindow() const { return m_cohortWindow; }
    // Selects the entry at `row` as a click would (it loads into the calculator when the list says so).
    void selectEntry(qint64 row);

    // Append, Overwrite and Delete are undone and redone back to the list's last replacement (a load, a download, a
    // consolidation, a clear). Undoing back to the list as last saved or loaded clears the unsaved flag; any other
    // undo or redo sets it. The actions, for the list's menu, answer Ctrl+Z and Ctrl+Shift+Z in the whole window.
    QAction *undoAction() const { return m_undo; }
    QAction *redoAction() const { return m_redo; }
    void undo();
    void redo();

    void copyReportCode();
    void saveReportTextFile();
    void importReportCode();
    ImportWindow *importWindow();
    void setImportWindow(ImportWindow *window) { m_importWindow = window; }

    // The report list's menu from the keyboard; hides the mouse hint once the pointer reaches the list.
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void statusChanged(const QString &text);
    // "Use these accuracies" in the cohort window: the accuracies to fill into the settings window, unsaved.
    void accuraciesProposed(const TestAccuracies &accuracies);

private:
    // Before a load replaces the list: with unsaved changes, the question whether to give them up (No by default).
    bool mayReplaceUnsavedWork();
    bool replaceAngleBracketsInId(); // false when the ID is then empty (and says so)
    std::optional<QString> roundTripCurrentReport(); // nullopt: refused, and the status line says why
    // One step of an edit: at `row`, the entry `out` gives way to `in` (either may be none).
    void putEntry(int row, const std::optional<QByteArray> &out, const std::optional<QByteArray> &in);
    void pushEdit(int row, std::optional<QByteArray> out, std::optional<QByteArray> in);
    void forgetEdits();
    void updateEditActions();
    void openListMenu();
    void refreshCohortAnalysis();

    ReportSession &m_session;
    CalculatorState &m_state;
    const UiTexts &m_texts;
    AnchoredCanvas *m_canvas;
    QWidget *m_window;
    std::function<Language()> m_messageLanguage;
    QLabel *m_count = nullptr;
    QListView *m_db = nullptr;
    QWidget *m_viewport = nullptr;
    ReportDatabase *m_reports;
    QCheckBox *m_loadOnSelection = nullptr;
    QFrame *m_firstUseHint = nullptr;
    QLabel *m_mouseHint = nullptr;
    QMenu *m_menu = nullptr;
    QUndoStack *m_edits = nullptr;
    QAction *m_undo = nullptr;
    QAction *m_redo = nullptr;
    ImportWindow *m_importWindow = nullptr;
    CohortWindow *m_cohortWindow = nullptr;
    QTimer *m_cohortRefresh = nullptr; // one analysis for a burst of changes
    bool m_selectingByProgram = false;
    int m_pressedSelectedRow = -1; // the selected entry a left button went down on, if it did
};

} // namespace orbika::ui
