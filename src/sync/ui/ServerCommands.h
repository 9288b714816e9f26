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
class TransferFolder;
class TransferView;
struct TransferContext;
} // namespace orbika

namespace orbika::ui {

class ReportListPanel;
class TransferWindow;

// The main window's commands on the project's server: upload, download, the administrators' consolidation and
// wipe, the web submission of the current report, and the connection check. Transfers show in the transfer window
// and run without input to the other windows.
class ServerCommands : public QObject
{
    Q_OBJECT
public:
    ServerCommands(CalculatorState &state, const UiTexts &texts, ReportListPanel &reports, QWidget *window);

    void setServerSettings(const ServerSettings &settings) { m_server = settings; }
    const ServerSettings &serverSettings() const { return m_server; }
    void setProxy(const FtpProxy &proxy) { m_proxy = proxy; }
    QString accountEmail() const { return m_accountEmail; }
    void setAccountEmail(const QString &email) { m_accountEmail = email; }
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

    CalculatorState &m_state;
    const UiTexts &m_texts;
    ReportListPanel &m_reports;
    QWidget *m_window;
    ServerSettings m_server;
    FtpProxy m_proxy;
    QString m_accountEmail;
    TransferWindow *m_transferWindow = nullptr;
    QString m_transferFolder;
    QString m_lastUploadName;
};

} // namespace orbika::ui
