#pragma once

#include "base/UiTexts.h"
#include "sync/FileServer.h"
#include "sync/ServerSettings.h"

#include <QObject>

#include <functional>
#include <memory>

class QWidget;

namespace orbika {
class CalculatorState;
class ReportSession;
class TransferFolder;
class TransferView;
struct TransferContext;
} // namespace orbika

namespace orbika::ui {

class TransferWindow;

// The main window's commands on the project's server: upload, download, the administrators' consolidation and
// wipe, the web submission of the current report, and the connection check. They work on the session's reports
// (the list, the account and its key, the calculator's inputs), reach the server and the proxy as the session holds
// them when a transfer starts, and show in the transfer window, running without input to the other windows.
class ServerCommands : public QObject
{
    Q_OBJECT
public:
    ServerCommands(ReportSession &reports, const ServerSettings &server, const FtpProxy &proxy, const UiTexts &texts,
                   QWidget *window);

    void setTransferWindow(TransferWindow *window) { m_transferWindow = window; }
    TransferWindow *transferWindow();
    // Where each transfer makes its private folder for its temporary files; empty: transferFolderBase().
    void setTransferFolder(const QString &folder) { m_transferFolder = folder; }
    QString transferFolder() const;
    QString lastUploadName() const { return m_lastUploadName; }
    bool isConsolidated() const;

    void askUpload(); // after the questions, the upload
    void uploadDatabase();
    void askDownload(); // after the question, the download of the account's database
    // Each true when the list was replaced: by the account's newest database, by the newest of every account's.
    bool downloadDatabase();
    void askConsolidation(); // after the question on unsaved work, the consolidation
    bool consolidateDatabases();
    void askWipe();
    void wipeServerDatabases();
    void sendReportToCurator();
    void submitReport(const QString &page);
    void checkConnectionNow();

signals:
    void statusChanged(const QString &text);
    // A web address for the desktop's browser.
    void urlRequested(const QString &address);
    // A download that replaced the report list, a consolidation or a wipe has ended: the list's count is shown anew.
    void transferEnded();

private:
    TransferContext transferContext(TransferView &view, const QString &workingFolder) const;
    // The private folder of one transfer; none, after a message box saying why, when it cannot be made.
    std::unique_ptr<TransferFolder> makeTransferFolder() const;
    // Runs a transfer's `work` off the window's thread with the transfer window's Cancel wired to `context`; an
    // exception that escaped it is shown, and then the result is false.
    bool runTransfer(TransferContext &context, const std::function<void()> &work);
    // Whether the user confirmed a cancel that came too late for the transfer to notice; logs it when so.
    bool cancelledAfterTheEnd(const TransferContext &context);
    void runUploadTransfer(const QString &workingFolder);

    ReportSession &m_reports;
    CalculatorState &m_state;
    const ServerSettings &m_server;
    const FtpProxy &m_proxy;
    const UiTexts &m_texts;
    QWidget *m_window;
    TransferWindow *m_transferWindow = nullptr;
    QString m_transferFolder;
    QString m_lastUploadName;
};

} // namespace orbika::ui
