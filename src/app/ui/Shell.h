#pragma once

#include "app/Installation.h"
#include "app/Session.h"
#include "app/Workspace.h"

#include <QObject>
#include <QUrl>

#include <functional>
#include <memory>

class QDialog;

namespace orbika::ui {

class MainWindow;
class SettingsWindow;
class ImportWindow;
class Splash;
class TermsWindow;
class TransferWindow;

// The program's windows and the sessions between them: the splash, the main window shaped for a guest, a user
// or an administrator, sign-in and sign-out, the settings and terms windows and the two web sites.
class Shell : public QObject
{
    Q_OBJECT
public:
    struct Setup
    {
        Installation installation; // its problem, if any, is shown once at start
        QString settingsPath; // empty: the usual place
        QString proxyKeyFolder; // empty: the user's configuration folder
        // A report database from the command line (`orbika FILE.eod`): it goes into the report list of the first
        // session that has one, right after sign-in. A guest has none: the guest is told to sign in, and the file
        // waits for a sign-in during the same run.
        QString databaseFile;
    };

    explicit Shell(Setup setup, QObject *parent = nullptr);
    ~Shell() override;

    Splash *splash() const { return m_splash.get(); }
    // The other windows are built right after the splash has been painted, or at first need, whichever comes
    // first: the splash shows without waiting for them.
    MainWindow *mainWindow();
    SettingsWindow *settingsWindow();
    TermsWindow *termsWindow();
    TransferWindow *transferWindow();
    bool windowsBuilt() const { return m_main != nullptr; }
    void buildWindows();
    // The session: who is signed in, the key, the settings, the server, the calculator and the reports.
    const Workspace &workspace() const { return m_workspace; }
    const Setup &setup() const { return m_setup; }
    // The database from the command line that no session has opened yet; empty once opened (or tried).
    const QString &pendingDatabase() const { return m_pendingDatabase; }

    // Shows the splash, and what went wrong with the installation's files if anything did.
    void start();

signals:
    void windowsReady();

public:
    void startGuestSession();
    void signIn();
    void openSession(const Account &account);
    void signOut();
    void showSettings();
    void showTerms();
    void openProjectSite();
    void openDeveloperSite();

    // How web addresses are opened: the desktop's browser unless replaced (tests replace it).
    static void setUrlOpener(std::function<void(const QUrl &)> opener);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showMainWindow(const RoleConfiguration &configuration);
    QString pendingDatabaseText(const char *key) const;
    void showPendingDatabaseNote();
    void openPendingDatabase();
    void openUrl(const QString &address);

    Setup m_setup;
    // Before every window, which all work on it.
    Workspace m_workspace;
    QString m_pendingDatabase;
    bool m_guestToldAboutDatabase = false;
    // Created in this order, the splash first, as the application's main window; destroyed in the reverse order.
    std::unique_ptr<Splash> m_splash;
    std::unique_ptr<MainWindow> m_main;
    std::unique_ptr<SettingsWindow> m_settings;
    std::unique_ptr<TermsWindow> m_terms;
    std::unique_ptr<ImportWindow> m_import;
    std::unique_ptr<TransferWindow> m_transfer;
};

} // namespace orbika::ui
