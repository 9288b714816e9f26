#include "GuiTestBase.h"

#include "base/ui/Dialogs.h"

#include <QFile>
#include <QTest>

namespace orbika::testsupport {

using ui::Dialogs;
using ui::MainWindow;

void GuiTestBase::SetUp()
{
    Dialogs::setTestMode(true);
    Dialogs::resetTestState();
    ASSERT_TRUE(folder.isValid());
}

void GuiTestBase::TearDown()
{
    // A test that looked at the real boxes leaves none for the next one.
    Dialogs::setTestMode(true);
    Dialogs::resetTestState();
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

void MainWindowTestBase::signInAsUser7(const QString &scramblerKey)
{
    window->setScramblerKey(scramblerKey);
    window->setAccountName(QStringLiteral("User7"));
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

} // namespace orbika::testsupport
