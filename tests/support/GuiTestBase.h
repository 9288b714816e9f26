#pragma once

// The ground every widget test stands on. GuiTestBase: the dialogs in test mode with nothing queued or recorded, and
// a temporary folder for what the test writes. On it, MainWindowTestBase: a main window of its own outside any
// session.

#include "app/ui/MainWindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace orbika::testsupport {

// The object under `root` of that type and name; a failure of the test when there is none.
template <typename T = QWidget> T *child(const QObject *root, const char *name)
{
    T *found = root->findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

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
    void signInAsUser7(const QString &scramblerKey);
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

} // namespace orbika::testsupport
