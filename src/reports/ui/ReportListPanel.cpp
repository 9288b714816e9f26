#include "ReportListPanel.h"

#include "base/WholeFile.h"
#include "base/ui/AnchoredCanvas.h"
#include "base/ui/Dialogs.h"
#include "base/ui/MenuKeys.h"
#include "base/ui/Pictures.h"
#include "calc/CalculatorState.h"
#include "reports/ReportDatabase.h"
#include "reports/ReportSession.h"
#include "reports/ReportText.h"
#include "reports/ui/CohortWindow.h"
#include "reports/ui/FileMessages.h"
#include "reports/ui/ImportWindow.h"
#include "reports/ui/ReportItemDelegate.h"
#include "reports/ui/UnsavedReports.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFrame>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QUndoCommand>
#include <QUndoStack>

#include <functional>
#include <utility>

namespace orbika::ui {

namespace {

// What opens a control's menu from the keyboard: the Menu key, Shift+F10, and the request the platform makes of
// the Menu key.
bool isKeyboardMenuRequest(const QEvent *e)
{
    if (e->type() == QEvent::ContextMenu)
        return static_cast<const QContextMenuEvent *>(e)->reason() == QContextMenuEvent::Keyboard;
    if (e->type() != QEvent::KeyPress)
        return false;
    return opensMenu(static_cast<const QKeyEvent *>(e));
}

// One edit of the report list as it can be taken back: where it happened, the entry it took out and the one it put
// in. Never the list around it, which may hold a million reports.
class ReportEdit : public QUndoCommand
{
public:
    using Step =
        std::function<void(int row, const std::optional<QByteArray> &out, const std::optional<QByteArray> &in)>;

    ReportEdit(int row, std::optional<QByteArray> removed, std::optional<QByteArray> added, Step step)
        : m_row(row)
        , m_removed(std::move(removed))
        , m_added(std::move(added))
        , m_step(std::move(step))
    {
    }
    void redo() override { m_step(m_row, m_removed, m_added); }
    void undo() override { m_step(m_row, m_added, m_removed); }

    const char *undoKey() const
    {
        return !m_removed ? QT_TRID_NOOP("txt_undo_append")
            : !m_added    ? QT_TRID_NOOP("txt_undo_delete")
                          : QT_TRID_NOOP("txt_undo_overwrite");
    }
    const char *redoKey() const
    {
        return !m_removed ? QT_TRID_NOOP("txt_redo_append")
            : !m_added    ? QT_TRID_NOOP("txt_redo_delete")
                          : QT_TRID_NOOP("txt_redo_overwrite");
    }

private:
    int m_row;
    std::optional<QByteArray> m_removed;
    std::optional<QByteArray> m_added;
    Step m_step;
};

} // namespace

ReportListPanel::ReportListPanel(ReportSession &session, const UiTexts &texts, AnchoredCanvas *canvas, QWidget *window)
    : QObject(window)
    , m_session(session)
    , m_state(session.calculator())
    , m_texts(texts)
    , m_canvas(canvas)
    , m_window(window)
    , m_reports(&session.list())
    , m_edits(new QUndoStack(this))
    , m_undo(new QAction(this))
    , m_redo(new QAction(this))
{
    m_undo->setObjectName(QStringLiteral("mmmUndo"));
    m_undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    connect(m_undo, &QAction::triggered, this, &ReportListPanel::undo);
    m_redo->setObjectName(QStringLiteral("mmmRedo"));
    m_redo->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    connect(m_redo, &QAction::triggered, this, &ReportListPanel::redo);
    // On the window as well as in the list's menu: a menu's shortcuts work only while it is open. A focused text
    // box keeps Ctrl+Z for its own text.
    m_window->addAction(m_undo);
    m_window->addAction(m_redo);
    connect(m_edits, &QUndoStack::indexChanged, this, &ReportListPanel::updateEditActions);
    connect(m_edits, &QUndoStack::canUndoChanged, this, &ReportListPanel::updateEditActions);
    connect(m_edits, &QUndoStack::canRedoChanged, this, &ReportListPanel::updateEditActions);
    // A save, an upload or a load clears the flag: the list as it is now is the one to come back to.
    connect(m_reports, &ReportDatabase::modifiedSet, this, [this](bool on) {
        if (!on)
            m_edits->setClean();
    });
    updateEditActions();
}

void ReportListPanel::build()
{
    using Anchor = AnchoredCanvas::Anchor;
    addLabel(m_canvas, "Label4", QStringLiteral("Database"), {765, 44, 120, 24}, "title");
    m_count = addLabel(m_canvas, "Label7", QStringLiteral("DB di 0 reperti"), {880, 48, 300, 18}, "note");
    m_count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    m_db = new QListView(m_canvas);
    m_db->setObjectName(QStringLiteral("DB"));
    m_db->setModel(m_reports);
    // A list replaced as a whole (a load, a download, a consolidation) has nothing left to undo.
    connect(m_reports, &QAbstractItemModel::modelReset, this, &ReportListPanel::forgetEdits);
    m_db->setItemDelegate(new ReportItemDelegate(m_db));
    m_db->setUniformItemSizes(true); // a million entries scroll without measuring each
    m_db->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_db->setSelectionMode(QAbstractItemView::SingleSelection);
    m_db->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // On a selection, not on a new current entry: Tab into the list makes its first entry current without selecting
    // it, and must not overwrite the inputs being typed with that entry.
    connect(m_db->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection &selected) {
                if (!m_selectingByProgram && !selected.isEmpty())
                    selectReport(selected.indexes().first().row());
            });
    // A click on the entry that is selected already changes no selection, and loads it all the same: it brings the
    // report back after the inputs were changed.
    connect(m_db, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        if (index.row() == std::exchange(m_pressedSelectedRow, -1) && m_db->selectionModel()->isSelected(index))
            selectReport(index.row());
    });
    m_db->setAccessibleName(QStringLiteral("Database"));
    m_db->setContextMenuPolicy(Qt::CustomContextMenu);
    m_db->installEventFilter(this);
    // Kept: the filter sees the list's last events while it is torn down, when asking it for its viewport is no
    // longer safe.
    m_viewport = m_db->viewport();
    m_viewport->installEventFilter(this);
    connect(m_db, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        if (m_menu)
            m_menu->popup(m_db->viewport()->mapToGlobal(pos));
    });
    m_canvas->place(m_db, {765, 72, 415, 534}, Anchor::TopAndBottom);

    m_loadOnSelection = new QCheckBox(m_canvas);
    m_loadOnSelection->setObjectName(QStringLiteral("cb_1"));
    m_loadOnSelection->setChecked(true);
    m_canvas->place(m_loadOnSelection, {765, 614, 415, 22});

    m_firstUseHint = new QFrame(m_canvas);
    m_firstUseHint->setObjectName(QStringLiteral("Panel1"));
    m_canvas->place(m_firstUseHint, {785, 96, 375, 112}, Anchor::TopLeft);
    QLabel *bulb = addLabel(m_firstUseHint, "Image3", QString(), {12, 12, 36, 44});
    bulb->setPixmap(lightBulb());
    bulb->setAccessibleName(QStringLiteral("Hint"));
    QLabel *first = addLabel(m_firstUseHint, "lbl_first", QString(), {58, 10, 305, 62});
    first->setWordWrap(true);
    first->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto *ok = new QPushButton(QStringLiteral("Ok"), m_firstUseHint);
    ok->setObjectName(QStringLiteral("Button2"));
    ok->setAutoDefault(true);
    ok->setGeometry(297, 76, 66, 26);
    connect(ok, &QPushButton::clicked, m_firstUseHint, &QWidget::hide);

    m_mouseHint = new QLabel(m_canvas);
    m_mouseHint->setObjectName(QStringLiteral("pp"));
    m_mouseHint->setPixmap(mouseMenuHint());
    m_mouseHint->setAccessibleName(QStringLiteral("Menu: right-click the list"));
    m_mouseHint->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_canvas->place(m_mouseHint, {1075, 236, 90, 96}, Anchor::TopLeft);

    // The hint lies over the top of the list: its Ok comes before the list, the check box under the list after it.
    QWidget::setTabOrder(ok, m_db);
    QWidget::setTabOrder(m_db, m_loadOnSelection);
}

Language ReportListPanel::messageLanguage() const
{
    if (const std::optional<Language> applied = m_texts.language())
        return *applied;
    return m_messageLanguage ? m_messageLanguage() : FallbackLanguage;
}

void ReportListPanel::setLanguage(Language language)
{
    if (auto *entries = qobject_cast<ReportItemDelegate *>(m_db->itemDelegate())) {
        entries->setLanguage(language);
        m_db->viewport()->update();
    }
    if (m_cohortWindow && m_cohortWindow->isVisible())
        m_cohortRefresh->start(0);
    updateEditActions();
}

void ReportListPanel::refreshReportCount()
{
    const int count = m_db->model()->rowCount();
    m_count->setText(QStringLiteral("%1 %2 %3")
                         .arg(m_texts.text(QT_TRID_NOOP("txt_db_count_prefix")))
                         .arg(count)
                         .arg(m_texts.text(QT_TRID_NOOP("txt_db_count_suffix"))));
}

// ---------------------------------------------------------------------------------------------- the current report

std::optional<QString> ReportListPanel::tryMakeReportCode()
{
    const ReportSession::MadeCode made = m_session.makeReportCode();
    if (made.refusal)
        emit statusChanged(m_texts.text(made.refusal));
    return made.code;
}

bool ReportListPanel::replaceAngleBracketsInId()
{
    QString id = m_state.inputs().id;
    id.replace(u'<', u'-');
    id.replace(u'>', u'-');
    m_state.setId(id);
    if (trimControl(id).isEmpty()) {
        Dialogs::inform(m_window, m_texts.text(QT_TRID_NOOP("txt_id_empty_save")));
        return false;
    }
    return true;
}

std::optional<QString> ReportListPanel::roundTripCurrentReport()
{
    const std::optional<QString> code = tryMakeReportCode();
    if (!code)
        return std::nullopt;
    // Without a valid key the code is empty and does not decode; the entry is then one character that holds no tag,
    // as it has always been: appending refuses it as an invalid code, overwriting writes it.
    return reportCodeText(*code, m_session.account().scramblerKey).value_or(QString(QChar(1)));
}

// ---------------------------------------------------------------------------------------------- entries

int ReportListPanel::selectedReport() const
{
    const QModelIndexList selected = m_db->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void ReportListPanel::appendCurrentReport()
{
    if (!replaceAngleBracketsInId())
        return;
    const std::optional<QString> entry = roundTripCurrentReport();
    if (!entry)
        return;
    if (!entry->contains(QLatin1String("<id_>")) || !entry->contains(QLatin1String("<end!>"))) {
        emit statusChanged(m_texts.text(QT_TRID_NOOP("txt_invalid_code")));
        m_session.setCurrentReportCode(QString());
        return;
    }
    pushEdit(int(m_reports->count()), std::nullopt, entry->toLatin1());
    emit statusChanged(m_texts.text(QT_TRID_NOOP("txt_report_loaded")));
    m_reports->setModified(true);
}

void ReportListPanel::overwriteSelectedReport()
{
    if (!replaceAngleBracketsInId())
        return;
    const int row = selectedReport();
    if (row < 0) {
        Dialogs::inform(m_window, m_texts.text(QT_TRID_NOOP("txt_no_report_selected")));
        return;
    }
    if (!Dialogs::confirm(m_window, m_texts.text(QT_TRID_NOOP("txt_confirm_overwrite")), true))
        return;
    const std::optional<QString> entry = roundTripCurrentReport();
    if (!entry)
        return;
    pushEdit(row, m_reports->entry(row), entry->toLatin1());
    emit statusChanged(m_texts.text(QT_TRID_NOOP("txt_report_loaded")));
}

void ReportListPanel::deleteSelectedReport()
{
    const int row = selectedReport();
    if (row >= 0)
        pushEdit(row, m_reports->entry(row), std::nullopt);
    refreshReportCount();
}

void ReportListPanel::clearDatabase()
{
    // "No" keeps the list and the flag as they were: clearing the flag would let unsaved work go unwarned.
    if (Dialogs::confirm(m_window, m_texts.text(QT_TRID_NOOP("txt_confirm_clear")), true)) {
        clearList();
        m_reports->setModified(false);
    }
    refreshReportCount();
}

void ReportListPanel::clearList()
{
    m_reports->clear();
    forgetEdits(); // also when the list was empty already: nothing of it may come back
}

// ---------------------------------------------------------------------------------------------- undo and redo

void ReportListPanel::pushEdit(int row, std::optional<QByteArray> out, std::optional<QByteArray> in)
{
    // The stack does the edit as it takes it.
    m_edits->push(new ReportEdit(row, std::move(out), std::move(in),
                                 [this](int at, const std::optional<QByteArray> &taken,
                                        const std::optional<QByteArray> &put) { putEntry(at, taken, put); }));
}

void ReportListPanel::putEntry(int row, const std::optional<QByteArray> &out, const std::optional<QByteArray> &in)
{
    // Selected by the program, as an append selects its entry: nothing is loaded into the calculator.
    m_selectingByProgram = true;
    if (out && in)
        m_reports->replace(row, *in);
    else if (out)
        m_reports->remove(row);
    else if (in)
        m_reports->insert(row, *in);
    if (in) {
        m_db->setCurrentIndex(m_reports->index(row));
        m_db->scrollTo(m_reports->index(row));
    } else {
        m_db->selectionModel()->clear();
    }
    m_selectingByProgram = false;
    refreshReportCount();
}

void ReportListPanel::undo()
{
    if (!m_edits->canUndo())
        return;
    m_edits->undo();
    m_reports->setModified(!m_edits->isClean());
}

void ReportListPanel::redo()
{
    if (!m_edits->canRedo())
        return;
    m_edits->redo();
    m_reports->setModified(!m_edits->isClean());
}

void ReportListPanel::appendImported(const ReportEntries &entries)
{
    m_selectingByProgram = true;
    m_reports->append(entries);
    m_selectingByProgram = false;
    m_edits->resetClean();
    refreshReportCount();
    m_reports->setModified(true);
}

void ReportListPanel::forgetEdits()
{
    m_edits->clear();
    // Unsaved work the new list was put over: no state of the history is the saved one.
    if (m_reports->isModified())
        m_edits->resetClean();
}

void ReportListPanel::updateEditActions()
{
    const Language language = messageLanguage();
    const int next = m_edits->index();
    const auto *undone = next > 0 ? static_cast<const ReportEdit *>(m_edits->command(next - 1)) : nullptr;
    const auto *redone = next < m_edits->count() ? static_cast<const ReportEdit *>(m_edits->command(next)) : nullptr;
    m_undo->setText(UiTexts::text(language, undone ? undone->undoKey() : QT_TRID_NOOP("txt_undo")));
    m_undo->setEnabled(undone);
    m_redo->setText(UiTexts::text(language, redone ? redone->redoKey() : QT_TRID_NOOP("txt_redo")));
    m_redo->setEnabled(redone);
}

bool ReportListPanel::mayReplaceUnsavedWork()
{
    return mayReplaceUnsavedReports(*m_reports, m_texts, m_window);
}

void ReportListPanel::selectReport(int row)
{
    if (row < 0 || !m_loadOnSelection->isChecked())
        return;
    StagingInputs inputs = m_state.inputs();
    loadReportText(QString::fromLatin1(m_reports->entry(row)), inputs);
    m_state.setInputs(inputs);
    m_state.recompute();
}

// ---------------------------------------------------------------------------------------------- exchange

ImportWindow *ReportListPanel::importWindow()
{
    if (!m_importWindow)
        m_importWindow = new ImportWindow(m_window);
    return m_importWindow;
}

void ReportListPanel::copyReportCode()
{
    const QString code = tryMakeReportCode().value_or(QString());
    if (code.isEmpty())
        return; // the status line says why
    QGuiApplication::clipboard()->setText(code);
    QApplication::beep();
    emit statusChanged(m_texts.text(QT_TRID_NOOP("txt_report_to_clipboard")));
}

void ReportListPanel::saveReportTextFile()
{
    const QString code = tryMakeReportCode().value_or(QString());
    if (code.isEmpty())
        return;
    const std::optional<QString> path =
        Dialogs::fileToSave(m_window, QStringLiteral("SaveTextFileDialog1"), reportFileName(m_state.inputs().id),
                            QStringLiteral("*.txt"), QStringLiteral("txt"));
    if (!path)
        return;
    const FileSaveResult saved = saveFileWhole(*path, code.toLatin1());
    if (!saved.ok) {
        Dialogs::error(m_window, fileSaveMessage(messageLanguage(), *path, saved));
        return;
    }
    Dialogs::rememberFile(QStringLiteral("SaveTextFileDialog1"), *path);
    emit statusChanged(m_texts.text(QT_TRID_NOOP("txt_report_saved_text")));
}

void ReportListPanel::importReportCode()
{
    ImportWindow *window = importWindow();
    window->move(m_window->frameGeometry().center() - QPoint(window->width() / 2, window->height() / 2));
    if (window->exec() == QDialog::Accepted) {
        m_session.setCurrentReportCode(window->code());
        const QString decoded =
            reportCodeText(m_session.currentReportCode(), m_session.account().scramblerKey).value_or(QString());
        if (decoded.contains(QLatin1String("<id_>")) && decoded.contains(QLatin1String("<end!>"))) {
            StagingInputs inputs = m_state.inputs();
            loadReportText(decoded, inputs);
            m_state.setInputs(inputs);
            emit statusChanged(m_texts.text(QT_TRID_NOOP("txt_report_loaded")));
        } else {
            emit statusChanged(m_texts.text(QT_TRID_NOOP("txt_invalid_code")));
            m_session.setCurrentReportCode(QString());
        }
    }
    m_state.recompute();
}

// ---------------------------------------------------------------------------------------------- the list's events

void ReportListPanel::openListMenu()
{
    // Under the middle of the selected entry, where a right click on it would open it; else at the list's corner.
    const QRect entry = m_db->visualRect(m_db->currentIndex());
    const QPoint at = m_db->viewport()->rect().contains(entry.center()) ? entry.center() : QPoint(0, 0);
    m_menu->popup(m_db->viewport()->mapToGlobal(at));
}

bool ReportListPanel::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() == QEvent::Enter && (watched == m_db || watched == m_viewport) && !m_mouseHint->isHidden())
        m_mouseHint->hide();
    if (watched == m_db && isKeyboardMenuRequest(e)) {
        if (m_menu && !m_menu->isVisible())
            openListMenu();
        return true;
    }
    if (watched == m_viewport && e->type() == QEvent::MouseButtonPress) {
        const auto *press = static_cast<QMouseEvent *>(e);
        const QModelIndex at = m_db->indexAt(press->position().toPoint());
        const bool selected =
            press->button() == Qt::LeftButton && at.isValid() && m_db->selectionModel()->isSelected(at);
        m_pressedSelectedRow = selected ? at.row() : -1;
    }
    // A right click opens the list's menu for the entry selected before; it must not select another one.
    if (watched == m_viewport
        && (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick
            || e->type() == QEvent::MouseButtonRelease)
        && static_cast<QMouseEvent *>(e)->button() == Qt::RightButton)
        return true;
    return QObject::eventFilter(watched, e);
}

} // namespace orbika::ui
