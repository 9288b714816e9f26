#include "Shell.h"

#include "base/ui/Dialogs.h"
#include "app/ui/MainWindow.h"
#include "app/ui/QtTranslations.h"
#include "sync/ui/TransferWindow.h"
#include "app/ui/SettingsWindow.h"
#include "app/ui/Splash.h"
#include "app/ui/TermsWindow.h"
#include "reports/ui/ImportWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTimer>

#include <utility>

namespace orbika::ui {

namespace {

std::function<void(const QUrl &)> &urlOpener()
{
    static std::function<void(const QUrl &)> opener = [](const QUrl &url) { QDesktopServices::openUrl(url); };
    return opener;
}

// A window that a later part of the program fills; it exists from the start, hidden, under its name.
} // namespace

void Shell::setUrlOpener(std::function<void(const QUrl &)> opener)
{
    urlOpener() = std::move(opener);
}

Shell::Shell(Setup setup, QObject *parent)
    : QObject(parent)
    , m_setup(std::move(setup))
{
    m_workspace.setScramblerKey(m_setup.installation.config.scramblerKey);
    m_workspace.setServer(m_setup.installation.config.server);
    m_splash = std::make_unique<Splash>();
    if (m_setup.installation.accounts.empty())
        m_splash->setSignInAvailable(false);
    connect(m_splash.get(), &Splash::guestRequested, this, &Shell::startGuestSession);
    connect(m_splash.get(), &Splash::signInRequested, this, &Shell::signIn);
    m_splash->installEventFilter(this);

    m_pendingDatabase = m_setup.databaseFile;
    showPendingDatabaseNote();
    connect(m_splash->languageBox(), &QComboBox::currentIndexChanged, this, &Shell::showPendingDatabaseNote);
    // Until the main window has applied a language, the splash's choice is the interface's language.
    useQtTexts(m_splash->language());
    connect(m_splash->languageBox(), &QComboBox::currentIndexChanged, this, [this] {
        if (!m_main || !m_main->texts().language())
            useQtTexts(m_splash->language());
    });
}

QString Shell::pendingDatabaseText(const char *key) const
{
    return UiTexts::text(m_splash->language(), key).arg(QFileInfo(m_pendingDatabase).fileName());
}

void Shell::showPendingDatabaseNote()
{
    if (m_pendingDatabase.isEmpty()) {
        m_splash->setNote({});
        return;
    }
    const bool canSignIn = !m_setup.installation.accounts.empty();
    m_splash->setNote(pendingDatabaseText(canSignIn ? QT_TRID_NOOP("txt_open_file_sign_in")
                                                    : QT_TRID_NOOP("txt_open_file_no_accounts")),
                      QDir::toNativeSeparators(m_pendingDatabase));
}

void Shell::openPendingDatabase()
{
    if (m_pendingDatabase.isEmpty())
        return;
    // Tried once: a file that cannot be read says why, and the list stays empty.
    const QString path = std::exchange(m_pendingDatabase, QString());
    showPendingDatabaseNote();
    m_main->reportList()->loadDatabaseFile(path);
}

bool Shell::eventFilter(QObject *watched, QEvent *event)
{
    // Once the splash is on the screen, build the rest while the user reads it.
    if (watched == m_splash.get() && event->type() == QEvent::Paint && !m_main) {
        m_splash->removeEventFilter(this);
        QTimer::singleShot(0, this, &Shell::buildWindows);
    }
    return QObject::eventFilter(watched, event);
}

void Shell::buildWindows()
{
    if (m_main)
        return;
    // In the program's order, after the splash: the main window (with its PET-CT prompt and calculation log),
    // the settings, the terms, the report import and the transfer windows. The settings and terms windows are
    // windows of their own, not children of the main window: their controls share names with its controls.
    m_main = std::make_unique<MainWindow>(m_workspace);
    m_settings = std::make_unique<SettingsWindow>();
    m_terms = std::make_unique<TermsWindow>();
    m_import = std::make_unique<ImportWindow>();
    m_transfer = std::make_unique<TransferWindow>();

    if (!m_setup.settingsPath.isEmpty())
        m_main->setSettingsPath(m_setup.settingsPath);
    m_main->setSettingsWindow(m_settings.get());
    if (!m_setup.proxyKeyFolder.isEmpty())
        m_main->setProxyKeyFolder(m_setup.proxyKeyFolder);
    m_main->setSplashLanguage([this] { return m_splash->language(); });
    m_terms->setEndGuard([this] { return m_main->mayDiscardUnsavedWork(m_terms.get()); });
    m_main->reportList()->setImportWindow(m_import.get());
    m_main->serverCommands()->setTransferWindow(m_transfer.get());

    connect(m_main.get(), &MainWindow::sessionEnded, m_splash.get(), &QWidget::show);
    connect(m_main.get(), &MainWindow::signOutRequested, this, &Shell::signOut);
    connect(m_main.get(), &MainWindow::settingsRequested, this, &Shell::showSettings);
    connect(m_main.get(), &MainWindow::termsRequested, this, &Shell::showTerms);
    connect(m_main.get(), &MainWindow::projectSiteRequested, this, &Shell::openProjectSite);
    connect(m_main.get(), &MainWindow::developerSiteRequested, this, &Shell::openDeveloperSite);
    connect(m_main.get(), &MainWindow::urlRequested, this, &Shell::openUrl);
    emit windowsReady();
}

TransferWindow *Shell::transferWindow()
{
    buildWindows();
    return m_transfer.get();
}

MainWindow *Shell::mainWindow()
{
    buildWindows();
    return m_main.get();
}

SettingsWindow *Shell::settingsWindow()
{
    buildWindows();
    return m_settings.get();
}

TermsWindow *Shell::termsWindow()
{
    buildWindows();
    return m_terms.get();
}

Shell::~Shell() = default;

void Shell::start()
{
    m_splash->show();
    if (m_setup.installation.hasProblem())
        QTimer::singleShot(0, m_splash.get(), [this] {
            Dialogs::error(m_splash.get(), m_setup.installation.problem(m_splash->language()));
        });
}

void Shell::showMainWindow(const RoleConfiguration &configuration)
{
    buildWindows();
    m_main->applyRole(configuration);
    m_splash->hide();
    m_main->setExitOnClose(true);
    m_main->show();
    m_main->raise();
    m_main->activateWindow();
}

void Shell::startGuestSession()
{
    buildWindows();
    m_workspace.calculator().setEstimate(4.0);
    showMainWindow(roleConfiguration(UserRole::Guest));
    if (!m_pendingDatabase.isEmpty() && !m_guestToldAboutDatabase) {
        m_guestToldAboutDatabase = true;
        const bool canSignIn = !m_setup.installation.accounts.empty();
        Dialogs::inform(m_main.get(),
                        pendingDatabaseText(canSignIn ? QT_TRID_NOOP("txt_open_file_guest")
                                                      : QT_TRID_NOOP("txt_open_file_no_accounts")));
    }
}

void Shell::signIn()
{
    const QString typed = Dialogs::inputText(m_splash.get(), QStringLiteral("Accesso autenticato"),
                                             QStringLiteral("Password"), QString(), true)
                              .value_or(QString());
    buildWindows();
    m_workspace.beginSignIn();

    QByteArray password = typed.toUtf8();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const int match = findMatchingAccount(m_setup.installation.accounts, password);
    QGuiApplication::restoreOverrideCursor();
    password.fill('\0');
    if (match < 0) {
        Dialogs::inform(m_splash.get(), QStringLiteral("Password errata!\n\rWrong password!"));
        return;
    }
    openSession(m_setup.installation.accounts[static_cast<std::size_t>(match)]);
}

void Shell::openSession(const Account &account)
{
    buildWindows();
    m_workspace.signIn(account);
    showMainWindow(roleConfiguration(account.role, account.name, account.verboseSwitch));
    openPendingDatabase();
}

void Shell::signOut()
{
    if (!m_main->closeQuery())
        return;
    m_main->clearForSignOut();
    m_workspace.signOut();
    m_main->setExitOnClose(false);
    m_main->closeWithoutQuestions();
}

void Shell::showSettings()
{
    if (m_settings->exec() == QDialog::Rejected)
        m_main->loadLocalSettings();
}

void Shell::showTerms()
{
    m_terms->exec();
}

void Shell::openProjectSite()
{
    openUrl(m_workspace.server().siteUrl);
}

void Shell::openDeveloperSite()
{
    openUrl(m_workspace.server().developerSiteUrl);
}

void Shell::openUrl(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    // Only web addresses: the setting must not be able to start a program or open a local file.
    if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")))
        return;
    urlOpener()(url);
}

} // namespace orbika::ui
