#pragma once

// The ground every widget test stands on. GuiTestBase: the dialogs in test mode with nothing queued or recorded, and
// a temporary folder for what the test writes. On it, the two ways a test starts the program: MainWindowTestBase, a
// main window of its own outside any session; ShellTestBase, the whole program from its splash, its per-user files
// in that folder.

#include "app/Installation.h"
#include "app/ui/MainWindow.h"
#include "app/ui/Shell.h"

#include <QAbstractButton>
#include <QAction>
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace orbika::testsupport {

// The object under `root` of that type and name; a failure of the test when there is none.
template <typename T = QWidget> T *child(const QObject *root, const char *name)
{
    T *found = root->findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// A password hash at the lowest cost: the accounts matter to these tests, not the hashing.
QByteArray cheapHash(const char *password);

class GuiTestBase : public ::testing::Test
{
protected:
    // A test may call these again to start afresh within a table of cases; the folder stays.
    void SetUp() override;
    void TearDown() override;

    static void write(const QString &path, const QByteArray &bytes);
    static QByteArray read(const QString &path); // empty when it cannot be read

    QTemporaryDir folder;
};

class MainWindowTestBase : public GuiTestBase
{
protected:
    void SetUp() override; // a new window, not shown
    void TearDown() override;

    // The window as a session of the account User7 has it, in English.
    void signInAsUser7(const QByteArray &scramblerKey);
    // Shows the window and waits until it is active, as a user's first sight of it.
    void showActivated();

    template <typename T = QWidget> T *child(const char *name) const
    {
        return testsupport::child<T>(window.get(), name);
    }
    QAction *action(const char *name) const { return child<QAction>(name); }
    QAbstractButton *button(const char *name) const { return child<QAbstractButton>(name); }
    void click(const char *name) const;

    std::unique_ptr<ui::MainWindow> window;
};

class ShellTestBase : public GuiTestBase
{
protected:
    void SetUp() override; // no program yet; web addresses open nothing
    void TearDown() override;

    // A program whose settings file and proxy key folder are in the test's folder.
    ui::Shell::Setup shellSetup(Installation installation = {}) const;
    // Makes the program, after ending the one made before; it is neither started nor built.
    ui::Shell &makeShell(ui::Shell::Setup setup);
    ui::MainWindow *main() const { return shell->mainWindow(); }

    // "Password" on the splash with `typed` in its box (nullopt: the box cancelled).
    void signIn(std::optional<QString> typed);
    void signIn(const char *password) { signIn(QString::fromLatin1(password)); }
    void guest();
    // "Login..." in the main window, and `answer` to a question about ending the session.
    void signOut(bool answer = true);

    std::unique_ptr<ui::Shell> shell;
};

} // namespace orbika::testsupport
