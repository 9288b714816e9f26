#include "CaseSummaryCommands.h"

#include "app/ui/MainWindow.h"
#include "base/ui/Dialogs.h"
#include "reports/CaseSummary.h"
#include "reports/CaseSummaryPage.h"
#include "reports/ui/FileMessages.h"

#include <QDateTime>
#include <QLocale>
#include <QPrintDialog>
#include <QPrinter>

namespace orbika::ui {

namespace {

PrintDialogAnswer &printDialogAnswer()
{
    static PrintDialogAnswer answer;
    return answer;
}

Language languageOf(const MainWindow &window)
{
    return window.texts().language().value_or(FallbackLanguage);
}

CaseSummary summaryOf(const MainWindow &window)
{
    CaseSummaryFacts facts;
    facts.inputs = window.calculator().inputs();
    facts.accuracies = window.workspace().settings().accuracies;
    facts.accountName = window.workspace().account().name;
    facts.made = QDateTime::currentDateTime();
    facts.language = languageOf(window);
    const QString point = QLocale().decimalPoint();
    facts.decimalPoint = point.isEmpty() ? u'.' : point.at(0);
    facts.shown = window.shownResult();
    facts.mediastinoscopyShown = window.staging()->mediastinoscopyVisible();
    return makeCaseSummary(facts);
}

} // namespace

void saveCaseSummaryAsPdf(MainWindow &window)
{
    const QString dialog = QStringLiteral("SaveSummaryDialog");
    const std::optional<QString> path =
        Dialogs::fileToSave(&window, dialog, caseSummaryFileName(window.calculator().inputs().id),
                            QStringLiteral("*.pdf"), QStringLiteral("pdf"));
    if (!path)
        return;
    const FileSaveResult saved = saveCaseSummaryPdf(*path, summaryOf(window));
    if (!saved.ok) {
        Dialogs::error(&window, fileSaveMessage(languageOf(window), *path, saved));
        return;
    }
    Dialogs::rememberFile(dialog, *path);
    window.setStatus(window.texts().text(QT_TRID_NOOP("txt_summary_saved")));
}

void printCaseSummary(MainWindow &window)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(caseSummaryPageSize());
    printer.setDocName(caseSummaryFileName(window.calculator().inputs().id));
    if (const PrintDialogAnswer &answer = printDialogAnswer()) {
        if (!answer(printer, &window))
            return;
    } else {
        QPrintDialog dialog(&printer, &window);
        dialog.setObjectName(QStringLiteral("PrintDialog1"));
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
        if (dialog.exec() != QDialog::Accepted)
            return;
    }
    if (!paintCaseSummaryPage(printer, summaryOf(window))) {
        Dialogs::error(&window, window.texts().text(QT_TRID_NOOP("txt_summary_print_failed")));
        return;
    }
    window.setStatus(window.texts().text(QT_TRID_NOOP("txt_summary_printed")));
}

void setPrintDialogAnswer(PrintDialogAnswer answer)
{
    printDialogAnswer() = std::move(answer);
}

} // namespace orbika::ui
