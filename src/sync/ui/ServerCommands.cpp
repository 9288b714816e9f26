#include "ServerCommands.h"

#include "base/ui/Dialogs.h"
#include "calc/CalculatorState.h"
#include "reports/ReportDatabase.h"
#include "reports/ReportSession.h"
#include "reports/ui/UnsavedReports.h"
#include "sync/ConnectionCheck.h"
#include "sync/ServerTransfers.h"
#include "sync/TransferFolder.h"
#include "sync/WebSubmission.h"
#include "sync/ui/TransferRunner.h"
#include "sync/ui/TransferWindow.h"

#include <QDateTime>
#include <QFile>
#include <QGuiApplication>

namespace orbika::ui {

ServerCommands::ServerCommands(ReportSession &reports, const ServerSettings &server, const FtpProxy &proxy,
                               const UiTexts &texts, QWidget *window)
    : QObject(window)
    , m_reports(reports)
    , m_state(reports.calculator())
    , m_server(server)
    , m_proxy(proxy)
    , m_texts(texts)
    , m_window(window)
{
}

TransferWindow *ServerCommands::transferWindow()
{
    if (!m_transferWindow)
        m_transferWindow = new TransferWindow(m_window);
    return m_transferWindow;
}

QString ServerCommands::transferFolder() const
{
    return m_transferFolder.isEmpty() ? transferFolderBase() : m_transferFolder;
}

std::unique_ptr<TransferFolder> ServerCommands::makeTransferFolder() const
{
    auto folder = std::make_unique<TransferFolder>(transferFolder());
    if (folder->isValid())
        return folder;
    const Language language = m_texts.language().value_or(FallbackLanguage);
    Dialogs::error(
        m_window,
        transferErrorMessage(language, QStringLiteral("no folder for temporary files: %1").arg(folder->errorString())));
    return nullptr;
}

TransferContext ServerCommands::transferContext(TransferView &view, const QString &workingFolder) const
{
    TransferContext context;
    context.server = m_server;
    context.proxy = m_proxy;
    context.language = m_texts.language().value_or(FallbackLanguage);
    context.scramblerKey = m_reports.account().scramblerKey;
    context.workingFolder = workingFolder;
    context.view = &view;
    return context;
}

bool ServerCommands::isConsolidated() const
{
    return orbika::isConsolidated(m_reports.list().entries());
}

void ServerCommands::askUpload()
{
    if (isConsolidated()
        && !Dialogs::confirm(m_window,
                             QStringLiteral("Attenzione! il DB corrente è un DB consolidato. Se procedi "
                                            "salverai tutto sul DB del singolo utente ")
                                 + upperAsciiLetters(m_reports.account().name)))
        return;
    if (!Dialogs::confirm(m_window, m_texts.text(QT_TRID_NOOP("txt_confirm_upload"))))
        return;
    uploadDatabase();
}

void ServerCommands::uploadDatabase()
{
    if (m_reports.list().count() == 0) {
        Dialogs::inform(m_window, m_texts.text(QT_TRID_NOOP("txt_db_empty_upload")));
        return;
    }
    m_lastUploadName = buildUploadName(m_reports.account().name, QDateTime::currentDateTime());
    // The upload file lives in a folder of this transfer's own, gone when the transfer ends.
    const std::unique_ptr<TransferFolder> folder = makeTransferFolder();
    if (!folder)
        return;
    {
        WindowTransferView view(transferWindow(), m_window);
        const TransferContext context = transferContext(view, folder->path());
        const FileSaveResult written = writeUploadFile(context, m_reports.list().entries());
        if (!written.ok) {
            Dialogs::error(m_window, transferErrorMessage(context.language, written.message));
            return;
        }
    }
    runUploadTransfer(folder->path());
}

bool ServerCommands::runTransfer(TransferContext &context, const std::function<void()> &work)
{
    TransferWindow *window = transferWindow();
    context.cancel = std::make_shared<std::atomic<bool>>(false);
    window->beginTransfer(context.cancel, context.language);
    const QString failure = runWithoutInput(work, window);
    window->endTransfer();
    if (failure.isEmpty())
        return true;
    Dialogs::error(m_window, transferErrorMessage(context.language, failure));
    return false;
}

bool ServerCommands::cancelledAfterTheEnd(const TransferContext &context)
{
    // The question to cancel may still be open when the transfer ends: a Yes given then still keeps what the
    // download brought out of the list.
    if (!context.cancelRequested())
        return false;
    transferWindow()->showStep(UiTexts::text(context.language, QT_TRID_NOOP("txt_transfer_cancelled")), 0);
    return true;
}

void ServerCommands::runUploadTransfer(const QString &workingFolder)
{
    WindowTransferView view(transferWindow(), m_window);
    TransferContext context = transferContext(view, workingFolder);
    const QString account = m_reports.account().name;
    const QString name = m_lastUploadName;
    UploadResult result;
    if (!runTransfer(context, [&] { result = runUpload(context, account, name); }))
        QFile::remove(context.temporaryPath(UploadFileName));
    if (result.ok)
        m_reports.list().setModified(false);
}

void ServerCommands::askDownload()
{
    // Unsaved work is asked about first, and its No leaves everything as it was; its Yes confirms the download too.
    const bool unsaved = m_reports.list().isModified();
    if (unsaved && !mayReplaceUnsavedReports(m_reports.list(), m_texts, m_window))
        return;
    if (m_reports.list().count() == 0) {
        downloadDatabase();
        return;
    }
    // A failed or cancelled download changes nothing here, the case being entered included.
    if ((unsaved || Dialogs::confirm(m_window, m_texts.text(QT_TRID_NOOP("txt_confirm_download"))))
        && !downloadDatabase())
        return;
    m_state.reset();
    m_state.recompute();
}

bool ServerCommands::downloadDatabase()
{
    const std::unique_ptr<TransferFolder> folder = makeTransferFolder();
    if (!folder)
        return false;
    WindowTransferView view(transferWindow(), m_window);
    TransferContext context = transferContext(view, folder->path());
    const QString account = m_reports.account().name;
    DownloadResult result;
    runTransfer(context, [&] { result = runDownload(context, account); });
    if (result.status != DownloadResult::Status::Downloaded || cancelledAfterTheEnd(context))
        return false;
    m_reports.list().setEntries(std::move(result.entries));
    emit transferEnded();
    return true;
}

bool ServerCommands::consolidateDatabases()
{
    const std::unique_ptr<TransferFolder> folder = makeTransferFolder();
    if (!folder)
        return false;
    WindowTransferView view(transferWindow(), m_window);
    TransferContext context = transferContext(view, folder->path());
    ConsolidationResult result;
    runTransfer(context, [&] { result = runConsolidation(context); });
    if (result.ok && cancelledAfterTheEnd(context))
        result.ok = false;
    // Replaced only when every folder was merged: an error leaves the local database and its flag alone.
    if (result.ok) {
        m_reports.list().setEntries(std::move(result.entries));
        m_reports.list().setModified(false);
    }
    emit transferEnded();
    return result.ok;
}

void ServerCommands::askConsolidation()
{
    if (!mayReplaceUnsavedReports(m_reports.list(), m_texts, m_window))
        return;
    consolidateDatabases();
}

void ServerCommands::askWipe()
{
    if (Dialogs::confirm(m_window,
                         QStringLiteral("Questo eliminerà definitivamente tutti i DB di tutti gli utenti!\n\r"
                                        "Di fatto azzererai tutta la raccolta dati.\n\rSei sicuro?")))
        wipeServerDatabases();
}

void ServerCommands::wipeServerDatabases()
{
    WindowTransferView view(transferWindow(), m_window);
    // The wipe writes no file.
    TransferContext context = transferContext(view, QString());
    runTransfer(context, [&] { runWipe(context); });
    emit transferEnded();
}

void ServerCommands::sendReportToCurator()
{
    submitReport(QStringLiteral("sendtocura.htm"));
}

void ServerCommands::submitReport(const QString &page)
{
    const ReportSession::MadeCode made = m_reports.makeReportCode();
    if (made.refusal)
        emit statusChanged(m_texts.text(made.refusal));
    if (!made.code)
        return;
    const QString id = m_state.inputs().id;
    if (idIsBlank(id)) {
        Dialogs::inform(m_window, m_texts.text(QT_TRID_NOOP("txt_id_empty_send")));
        return;
    }
    emit urlRequested(
        submissionUrl(m_server.siteUrl, page, m_reports.account().name, id, m_reports.account().email, *made.code));
    emit statusChanged(m_texts.text(QT_TRID_NOOP("txt_web_request_sent")));
}

void ServerCommands::checkConnectionNow()
{
    const ServerSettings server = m_server;
    ConnectionCheckResult result;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    runWithoutInput([&] {
        result = checkConnection(server.publicProbeHost, server.siteProbeHost, server.dbProbeHost, server.probePort);
    });
    QGuiApplication::restoreOverrideCursor();
    Dialogs::inform(m_window, connectionCheckMessage(result));
}

} // namespace orbika::ui
