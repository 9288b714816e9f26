#include "GuiTestBase.h"

#include "app/Accounts.h"
#include "base/ui/Dialogs.h"
#include "base/ui/InterfaceLanguage.h"

#include <QCoreApplication>
#include <QFile>
#include <QTest>
#include <QUrl>

#include <sodium.h>

namespace orbika::testsupport {

using ui::Dialogs;
using ui::MainWindow;
using ui::Shell;

QByteArray cheapHash(const char *password)
{
    return hashPassword(password, crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN);
}

void GuiTestBase::SetUp()
{
    Dialogs::setTestMode(true);
    Dialogs::resetTestState();
    ASSERT_TRUE(folder.isValid());
}

void GuiTestBase::TearDown()
{
    // A test that looked at the real boxes leaves none for the next one; nor does one that chose a language.
    Dialogs::setTestMode(true);
    Dialogs::resetTestState();
    ui::setInterfaceLanguage(std::nullopt);
}

void GuiTestBase::write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

QByteArray GuiTestBase::read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void MainWindowTestBase::SetUp()
{
    ASSERT_NO_FATAL_FAILURE(GuiTestBase::SetUp());
    window = std::make_unique<MainWindow>();
}

void MainWindowTestBase::TearDown()
{
    window.reset();
    GuiTestBase::TearDown();
}

void MainWindowTestBase::signInAsUser7(const QByteArray &scramblerKey)
{
    window->workspace().setScramblerKey(scramblerKey);
    window->workspace().reports().account().name = QStringLiteral("User7");
    window->applyLanguage(Language::English);
}

void MainWindowTestBase::showActivated()
{
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
}

void MainWindowTestBase::click(const char *name) const
{
    if (QAbstractButton *found = button(name))
        QTest::mouseClick(found, Qt::LeftButton);
}

void ShellTestBase::SetUp()
{
    ASSERT_NO_FATAL_FAILURE(GuiTestBase::SetUp());
    Shell::setUrlOpener([](const QUrl &) {});
}

void ShellTestBase::TearDown()
{
    shell.reset();
    Shell::setUrlOpener([](const QUrl &) {});
    GuiTestBase::TearDown();
}

Shell::Setup ShellTestBase::shellSetup(Installation installation) const
{
    Shell::Setup setup;
    setup.installation = std::move(installation);
    setup.settingsPath = folder.filePath(QStringLiteral("settaggi.nfo"));
    setup.proxyKeyFolder = folder.filePath(QStringLiteral("keys"));
    return setup;
}

Shell &ShellTestBase::makeShell(Shell::Setup setup)
{
    shell.reset();
    shell = std::make_unique<Shell>(std::move(setup));
    return *shell;
}

void ShellTestBase::signIn(std::optional<QString> typed)
{
    Dialogs::queueInput(std::move(typed));
    shell->signIn();
    QCoreApplication::processEvents();
}

void ShellTestBase::guest()
{
    shell->startGuestSession();
    QCoreApplication::processEvents();
}

void ShellTestBase::signOut(bool answer)
{
    Dialogs::queueConfirm(answer);
    if (QAction *login = child<QAction>(main(), "Login1"))
        login->trigger();
    QCoreApplication::processEvents();
}

} // namespace orbika::testsupport
