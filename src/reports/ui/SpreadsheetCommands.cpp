#include "SpreadsheetCommands.h"

#include "base/ProgramTitles.h"
#include "base/UiTexts.h"
#include "base/WholeFile.h"
#include "base/ui/Dialogs.h"
#include "calc/CalculatorState.h"
#include "reports/CsvExport.h"
#include "reports/CsvImport.h"
#include "reports/DatabaseFile.h"
#include "reports/ReportDatabase.h"
#include "reports/ReportSession.h"
#include "reports/TidyCsv.h"
#include "reports/ui/FileMessages.h"
#include "reports/ui/ReportListPanel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressDialog>
#include <QTemporaryFile>

#include <memory>

namespace orbika::ui {

namespace {

// A message box names that many bad cells, then how many more there are: each takes two or three lines, and the
// box must fit a screen. The rejects file holds them all.
constexpr int ShownProblems = 5;
constexpr qsizetype RejectsBlock = qsizetype(1) << 20; // rows with errors held before they go to the spare file
const QString LineBreak = QStringLiteral("\n\r");

std::unique_ptr<QProgressDialog> busyIndicator(QWidget *parent, const QString &label, qint64 bytes)
{
    constexpr qint64 Big = 4 * 1024 * 1024;
    if (bytes < Big)
        return nullptr;
    auto dialog = std::make_unique<QProgressDialog>(label, QString(), 0, 0, parent);
    dialog->setObjectName(QStringLiteral("progress"));
    dialog->setWindowTitle(QString::fromLatin1(ApplicationTitle));
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setMinimumDuration(0);
    dialog->show();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return dialog;
}

QString rejectsPathFor(const QString &input)
{
    const QFileInfo info(input);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".rejects.csv"));
}

// The rejects file whole: what went to the spare file, then the rows still held.
QString writeRejects(const QString &path, QFile &spare, QByteArrayView held)
{
    WholeFileWriter rejects(path);
    if (QString reason = rejects.open(); !reason.isEmpty())
        return reason;
    if (spare.isOpen()) {
        if (!spare.seek(0))
            return spare.errorString();
        QByteArray block;
        while (!spare.atEnd()) {
            block = spare.read(RejectsBlock);
            if (block.isEmpty())
                return spare.errorString();
            if (!rejects.write(block))
                return rejects.reason();
        }
    }
    if (!rejects.write(held))
        return rejects.reason();
    return rejects.commit();
}

} // namespace

bool importCasesFromSpreadsheet(ReportListPanel &panel, const ReportSession &session, QWidget *window)
{
    const std::optional<QString> path =
        Dialogs::fileToOpen(window, QStringLiteral("openCSV"),
                            QStringLiteral("File CSV (*.csv *.tsv *.txt);;Tutti i file (*)"), QStringLiteral("csv"));
    return path && importCasesFromSpreadsheet(panel, session, window, *path);
}

bool importCasesFromSpreadsheet(ReportListPanel &panel, const ReportSession &session, QWidget *window,
                                const QString &path)
{
    const Language language = panel.messageLanguage();
    const auto text = [language](const char *key) { return UiTexts::text(language, key); };
    const QString name = QDir::toNativeSeparators(path);
    QFile file;
    if (const DatabaseLoadResult opened = openRegularFile(path, name, file); !opened.ok) {
        Dialogs::error(window, databaseLoadMessage(language, path, opened));
        return false;
    }
    ReportEntries imported;
    QStringList problems;
    qint64 problemCount = 0;
    // The rows with errors go to a spare file as they are read, whatever their number, until the user says
    // whether they become the rejects file.
    QByteArray rejects;
    QTemporaryFile spare(QDir::temp().filePath(QStringLiteral("orbika-rejects-XXXXXX.csv")));
    const auto spill = [&] {
        if (!spare.isOpen() && !spare.open())
            return false;
        const bool written = spare.write(rejects) == rejects.size();
        rejects.resize(0);
        return written;
    };
    const auto spareFailed = [&] {
        Dialogs::error(window,
                       text(QT_TRID_NOOP("txt_import_rejects_failed"))
                           .arg(QDir::toNativeSeparators(spare.fileName()), spare.errorString()));
        return false;
    };
    CsvImporter importer(file, QFileInfo(path).fileName(), language);
    {
        const auto busy = busyIndicator(
            window, text(QT_TRID_NOOP("txt_busy_importing")).arg(QFileInfo(path).fileName()), file.size());
        importer.addKnownIds(session.list().entries());
        if (!importer.start()) {
            Dialogs::error(window, importer.failure());
            return false;
        }
        rejects = importer.rejectsHeader();
        for (;;) {
            const CsvImporter::Row row = importer.next();
            if (row == CsvImporter::Row::End)
                break;
            if (row == CsvImporter::Row::Failed) {
                Dialogs::error(window, importer.failure());
                return false;
            }
            if (row == CsvImporter::Row::Valid) {
                imported.append(importer.report());
                continue;
            }
            for (const CsvImportProblem &problem : importer.problems()) {
                if (problemCount++ < ShownProblems)
                    problems << problem.message;
            }
            importer.appendRejectedRow(rejects);
            if (rejects.size() >= RejectsBlock && !spill())
                return spareFailed();
        }
    }
    const CsvImportSummary &summary = importer.summary();
    if (summary.rows == 0) {
        Dialogs::inform(window, text(QT_TRID_NOOP("txt_import_no_rows")).arg(QFileInfo(path).fileName()));
        return false;
    }
    if (problemCount > ShownProblems)
        problems << text(QT_TRID_NOOP("txt_import_more_problems")).arg(problemCount - ShownProblems);
    const QString rejectsPath = rejectsPathFor(path);
    QStringList notes;
    if (summary.invalid > 0) {
        const QString listed = problems.join(LineBreak);
        if (summary.valid == 0) {
            Dialogs::error(window,
                           text(QT_TRID_NOOP("txt_import_nothing_valid")).arg(QFileInfo(path).fileName()) + LineBreak
                               + LineBreak + listed);
            return false;
        }
        const QString question =
            text(summary.invalid == 1 ? QT_TRID_NOOP("txt_import_ask_valid_one") : QT_TRID_NOOP("txt_import_ask_valid"))
                .arg(QString::number(summary.invalid), QString::number(summary.rows), QFileInfo(path).fileName())
            + LineBreak + LineBreak + listed + LineBreak + LineBreak
            + text(summary.valid == 1 ? QT_TRID_NOOP("txt_import_ask_valid_question_one")
                                      : QT_TRID_NOOP("txt_import_ask_valid_question"))
                  .arg(QString::number(summary.valid), QDir::toNativeSeparators(rejectsPath));
        if (!Dialogs::confirm(window, question))
            return false;
        // The rows left out must be somewhere the user finds them before the others go in.
        if (const QString reason = writeRejects(rejectsPath, spare, rejects); !reason.isEmpty()) {
            Dialogs::error(
                window,
                text(QT_TRID_NOOP("txt_import_rejects_failed")).arg(QDir::toNativeSeparators(rejectsPath), reason));
            return false;
        }
        notes << text(QT_TRID_NOOP("txt_import_rejects_written")).arg(QDir::toNativeSeparators(rejectsPath));
    }
    panel.appendImported(imported);
    notes = QStringList{text(imported.size() == 1 ? QT_TRID_NOOP("txt_import_appended_one")
                                                  : QT_TRID_NOOP("txt_import_appended"))
                            .arg(imported.size())}
        + notes + importer.summaryLines();
    Dialogs::inform(window, notes.join(LineBreak));
    return true;
}

void exportTidySpreadsheet(const ReportListPanel &panel, const ReportSession &session, QWidget *window)
{
    const std::optional<QString> path =
        Dialogs::fileToSave(window, QStringLiteral("saveTidyCSV"), QString(), QStringLiteral("File CSV UTF-8 (*.csv)"),
                            QStringLiteral("csv"));
    if (!path)
        return;
    const auto busy = busyIndicator(
        window,
        UiTexts::text(panel.messageLanguage(), QT_TRID_NOOP("txt_busy_exporting")).arg(QFileInfo(*path).fileName()),
        session.list().count() * 200);
    const FileSaveResult saved =
        saveCsvFile(*path, exportTidyCsv(session.list().entries(), session.calculator().accuracies()));
    if (!saved.ok) {
        Dialogs::error(window, fileSaveMessage(panel.messageLanguage(), *path, saved));
        return;
    }
    Dialogs::rememberFile(QStringLiteral("saveTidyCSV"), *path);
}

} // namespace orbika::ui
