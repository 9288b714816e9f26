// The report list's files and analyses: the database saved and loaded, the CSV export, the cohort analysis.

#include "ReportListPanel.h"

#include "base/ProgramTitles.h"
#include "base/ui/Dialogs.h"
#include "calc/CalculatorState.h"
#include "reports/Cohort.h"
#include "reports/CsvExport.h"
#include "reports/DatabaseFile.h"
#include "reports/ReportDatabase.h"
#include "reports/ReportSession.h"
#include "reports/ReportText.h"
#include "reports/ui/CohortAccuracyTab.h"
#include "reports/ui/CohortWindow.h"
#include "reports/ui/FileMessages.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QListView>
#include <QProgressDialog>
#include <QTimer>

#include <memory>

namespace orbika::ui {

namespace {

// A busy indicator for work on big files; nothing for small ones.
std::unique_ptr<QProgressDialog> busyIndicator(QWidget *parent, const QString &label, qint64 bytes)
{
    constexpr qint64 Big = 4 * 1024 * 1024;
    if (bytes < Big)
        return nullptr;
    auto dialog = std::make_unique<QProgressDialog>(label, QString(), 0, 0, parent);
    dialog->setObjectName(QStringLiteral("progress"));
    dialog->setWindowTitle(QString::fromLatin1(ApplicationTitle)); // as a message box has
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setMinimumDuration(0);
    dialog->show();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return dialog;
}

} // namespace

void ReportListPanel::saveDatabaseFile()
{
    const std::optional<QString> path =
        Dialogs::fileToSave(m_window, QStringLiteral("SaveDialog1"), QString(),
                            QStringLiteral("DB ORBIKA criptato (*.eod)"), QStringLiteral("eod"));
    if (!path)
        return;
    const auto busy =
        busyIndicator(m_window, m_texts.text(QT_TRID_NOOP("txt_busy_saving")).arg(QFileInfo(*path).fileName()),
                      m_reports->count() * 200);
    const FileSaveResult saved =
        orbika::saveDatabaseFile(*path, m_reports->entries(), m_session.account().scramblerKey);
    if (!saved.ok) {
        Dialogs::error(m_window,
                       databaseSaveMessage(messageLanguage(), *path, saved, m_session.account().scramblerKey));
        return;
    }
    Dialogs::rememberFile(QStringLiteral("SaveDialog1"), *path);
    m_reports->setModified(false);
}

void ReportListPanel::loadDatabaseFile()
{
    if (!mayReplaceUnsavedWork())
        return;
    const std::optional<QString> path = Dialogs::fileToOpen(
        m_window, QStringLiteral("OpenDialog1"),
        QStringLiteral("Tutti i DB supportati (*.eod *.orb);;DB ORBIKA aperto (*.orb);;DB Orbika criptato (*.eod)"),
        QStringLiteral("orb"));
    if (path)
        loadDatabaseFile(*path);
}

bool ReportListPanel::loadDatabaseFile(const QString &path)
{
    DatabaseLoadResult loaded;
    {
        const auto busy = busyIndicator(
            m_window,
            UiTexts::text(messageLanguage(), QT_TRID_NOOP("txt_busy_loading")).arg(QFileInfo(path).fileName()),
            QFileInfo(path).size());
        loaded = orbika::loadDatabaseFile(path, m_session.account().scramblerKey);
    }
    if (!loaded.ok) {
        // The list, the flag and the inputs stay as they were.
        Dialogs::error(m_window, databaseLoadMessage(messageLanguage(), path, loaded));
        return false;
    }
    m_selectingByProgram = true;
    m_reports->setEntries(std::move(loaded.entries));
    m_selectingByProgram = false;
    refreshReportCount();
    m_reports->setModified(false);
    m_state.reset();
    m_state.recompute();
    if (const QString note = databaseLoadMessage(messageLanguage(), path, loaded); !note.isEmpty())
        Dialogs::inform(m_window, note);
    return true;
}

void ReportListPanel::exportCsv()
{
    const std::optional<QString> path =
        Dialogs::fileToSave(m_window, QStringLiteral("saveCSV"), QString(), QStringLiteral("File CSV Excel (*.csv)"),
                            QStringLiteral("csv"));
    if (!path)
        return;
    // Each row is computed on its own: the calculator and its inputs are not touched.
    const auto busy =
        busyIndicator(m_window, m_texts.text(QT_TRID_NOOP("txt_busy_exporting")).arg(QFileInfo(*path).fileName()),
                      m_reports->count() * 200);
    const QByteArray csv = orbika::exportCsv(m_reports->entries(), m_state.accuracies(), shortDateToday());
    const FileSaveResult saved = saveCsvFile(*path, csv);
    if (!saved.ok) {
        Dialogs::error(m_window, fileSaveMessage(messageLanguage(), *path, saved));
        return;
    }
    Dialogs::rememberFile(QStringLiteral("saveCSV"), *path);
}

void ReportListPanel::showCohortAnalysis()
{
    if (m_reports->count() == 0) {
        Dialogs::inform(m_window, UiTexts::text(messageLanguage(), QT_TRID_NOOP("txt_cohort_empty")));
        return;
    }
    if (!m_cohortWindow) {
        m_cohortWindow = new CohortWindow(m_window);
        connect(m_cohortWindow, &CohortWindow::reportRequested, this, &ReportListPanel::selectEntry);
        connect(m_cohortWindow, &CohortWindow::filterRequested, this, &ReportListPanel::refreshCohortAnalysis);
        connect(m_cohortWindow->accuracyTab(), &CohortAccuracyTab::accuraciesChosen, this,
                &ReportListPanel::accuraciesProposed);
        m_cohortRefresh = new QTimer(this);
        m_cohortRefresh->setSingleShot(true);
        connect(m_cohortRefresh, &QTimer::timeout, this, &ReportListPanel::refreshCohortAnalysis);
        const auto listChanged = [this] {
            if (m_cohortWindow->isVisible())
                m_cohortRefresh->start(0);
        };
        connect(m_reports, &QAbstractItemModel::rowsInserted, this, listChanged);
        connect(m_reports, &QAbstractItemModel::rowsRemoved, this, listChanged);
        connect(m_reports, &QAbstractItemModel::modelReset, this, listChanged);
        connect(m_reports, &QAbstractItemModel::dataChanged, this, listChanged);
        connect(m_reports, &QAbstractItemModel::layoutChanged, this, listChanged);
        // The estimates are worked out with the accuracies of the settings.
        connect(&m_state, &CalculatorState::accuraciesChanged, this, listChanged);
    }
    m_cohortRefresh->stop();
    refreshCohortAnalysis();
    m_cohortWindow->show();
    m_cohortWindow->raise();
    m_cohortWindow->activateWindow();
}

void ReportListPanel::refreshCohortAnalysis()
{
    if (m_reports->count() == 0) {
        m_cohortWindow->hide();
        return;
    }
    const auto busy = busyIndicator(m_window, UiTexts::text(messageLanguage(), QT_TRID_NOOP("txt_cohort_window_title")),
                                    m_reports->count() * 200);
    m_cohortWindow->showAnalysis(
        analyseCohort(readCohort(m_reports->entries(), m_state.accuracies(), m_cohortWindow->filter())),
        messageLanguage());
    // Made when its tab is first shown: the list and the settings it reads are those of this refresh, since any
    // change to them refreshes the window again.
    m_cohortWindow->accuracyTab()->setPendingAnalysis(
        [this, filter = m_cohortWindow->filter()] {
            return analyseAccuracy(readAccuracyCohort(m_reports->entries(), filter), m_state.accuracies());
        },
        messageLanguage());
}

void ReportListPanel::selectEntry(qint64 row)
{
    if (row < 0 || row >= m_reports->count())
        return;
    const QModelIndex index = m_reports->index(int(row));
    m_db->setCurrentIndex(index);
    m_db->scrollTo(index);
}

} // namespace orbika::ui
