// The splash and the sessions: sign-in against an account table, the role each session gives the main window,
// sign-out, the terms window and the web-site items.

#include "FileSizeLimit.h"
#include "GuiTestBase.h"
#include "base/ui/Dialogs.h"
#include "app/ui/MainWindow.h"
#include "app/ui/SettingsWindow.h"
#include "app/ui/Shell.h"
#include "app/ui/Splash.h"
#include "app/ui/TermsWindow.h"
#include "reports/ReportDatabase.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QSpinBox>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

using namespace orbika;
using namespace orbika::ui;
using orbika::testsupport::cheapHash;
using orbika::testsupport::FileSizeLimit;
using orbika::testsupport::ShellTestBase;

namespace {

const AccountTable &testAccounts()
{
    static const AccountTable table = [] {
        AccountTable t;
        t.push_back({QStringLiteral("Admin"), UserRole::Admin, QStringLiteral("admin@example.org"), true,
                     cheapHash("admin-secret")});
        t.push_back({QStringLiteral("Zolvek"), UserRole::Admin, QStringLiteral("zolvek@example.org"), false,
                     cheapHash("zolvek-secret")});
        for (int i = 1; i <= 3; ++i)
            t.push_back({QStringLiteral("User%1").arg(i), UserRole::User, QString(), false,
                         cheapHash(QByteArray("user-secret-" + QByteArray::number(i)).constData())});
        return t;
    }();
    return table;
}

class ShellTest : public ShellTestBase
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ShellTestBase::SetUp());
        Shell::Setup setup = shellSetup();
        setup.installation.accounts = testAccounts();
        setup.installation.config.server.siteUrl = QStringLiteral("https://project.example.org/");
        setup.installation.config.server.developerSiteUrl = QStringLiteral("file:///etc/passwd");
        makeShell(std::move(setup)).start();
        opened.clear();
        Shell::setUrlOpener([this](const QUrl &url) { opened << url; });
    }

    template <typename T = QWidget> T *child(const char *name) const { return testsupport::child<T>(main(), name); }
    QAction *action(const char *name) const { return child<QAction>(name); }
    bool menuShown(const char *name) const { return child<QMenu>(name)->menuAction()->isVisible(); }

public:
    struct Shape
    {
        bool reportItems, submit, mediastinoscopy, global, consolidate, checkConnection, testRes, verbose;
    };

protected:
    Shape shape() const
    {
        return {action("m2")->isEnabled() && action("m6")->isEnabled() && action("m7")->isEnabled(),
                action("rep1")->isVisible(),
                !child("panel_med")->isHidden(),
                menuShown("hhh"),
                action("hhh2")->isEnabled(),
                action("Checkconnection1")->isVisible(),
                action("test_res_menu")->isVisible(),
                !child("cb_verboso")->isHidden()};
    }
    void expectShape(const Shape &e) const
    {
        const Shape s = shape();
        EXPECT_EQ(s.reportItems, e.reportItems);
        EXPECT_EQ(s.submit, e.submit);
        EXPECT_EQ(s.mediastinoscopy, e.mediastinoscopy);
        EXPECT_EQ(s.global, e.global);
        EXPECT_EQ(s.consolidate, e.consolidate);
        EXPECT_EQ(s.checkConnection, e.checkConnection);
        EXPECT_EQ(s.testRes, e.testRes);
        EXPECT_EQ(s.verbose, e.verbose);
    }

    QList<QUrl> opened;
};

constexpr ShellTest::Shape GuestShape{false, false, false, false, false, false, false, false};
constexpr ShellTest::Shape UserShape{true, true, true, false, false, false, false, false};

TEST_F(ShellTest, StartsOnTheSplashWithNobodySignedIn)
{
    EXPECT_TRUE(shell->splash()->isVisible());
    EXPECT_FALSE(main()->isVisible());
    EXPECT_EQ(shell->workspace().account().name, "unknown");
    EXPECT_TRUE(shell->workspace().account().email.isEmpty());
    EXPECT_EQ(shell->splash()->languageBox()->currentText(), "Italiano");
    // The windows exist from the start, hidden, under their names.
    const QWidgetList all = QApplication::allWidgets();
    for (const char *name :
         {"Tsplash", "TForm1", "TForm2", "TForm3", "Tform_licenza", "Timporta_form", "TForm8", "TForm9"})
        EXPECT_TRUE(std::any_of(all.begin(), all.end(), [name](QWidget *w) {
            return w->objectName() == QLatin1String(name);
        })) << name;
}

// No orbika.ini, or one whose accounts file is missing: the program still opens on the splash, one message says
// what is missing and where it was looked for, a sign-in finds nobody, and the calculator runs for a guest.
TEST_F(ShellTest, MissingInstallationFilesLeaveAGuestCalculator)
{
    QTemporaryDir empty, other, noAccounts;
    ASSERT_TRUE(empty.isValid() && other.isValid() && noAccounts.isValid());
    QFile ini(noAccounts.filePath(QStringLiteral("orbika.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[scrambler]\nkey = k3x9q1m7v0b5t2wz\n");
    ini.close();
    const struct
    {
        const char *what;
        QStringList folders;
        QStringList named; // in the message
    } cases[] = {
        {"no orbika.ini",
         {empty.path(), other.path()},
         {empty.filePath(QStringLiteral("orbika.ini")), other.filePath(QStringLiteral("orbika.ini"))}},
        {"no accounts file", {noAccounts.path()}, {noAccounts.filePath(QStringLiteral("accounts"))}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        shell.reset();
        Dialogs::resetTestState();
        makeShell(shellSetup(loadInstallation(c.folders))).start();
        QCoreApplication::processEvents();
        EXPECT_TRUE(shell->splash()->isVisible());
        ASSERT_EQ(Dialogs::shown().size(), 1);
        for (const QString &named : c.named)
            EXPECT_TRUE(Dialogs::shown().first().contains(named)) << Dialogs::shown().first().toStdString();

        signIn(QStringLiteral("any password"));
        EXPECT_EQ(Dialogs::shown().last(), "Password errata!\n\rWrong password!");
        EXPECT_FALSE(main()->isVisible());
        guest();
        EXPECT_TRUE(main()->isVisible());
        child<QAbstractButton>("sb_tc1")->click();
        EXPECT_NE(main()->calculator().estimate(), 4.0) << "the calculator runs";
    }
}

// Every account by its own password, and the texts that sign nobody in.
TEST_F(ShellTest, SignInTable)
{
    const struct
    {
        std::optional<QString> typed;
        const char *name; // nullptr: nobody
        const char *title;
        const char *email;
        Shape shape;
    } cases[] = {
        {QStringLiteral("admin-secret"),
         "Admin",
         "Orbika Project -  v1.66 [ADMIN:: Admin]",
         "admin@example.org",
         {true, true, true, true, true, true, true, true}},
        {QStringLiteral("zolvek-secret"),
         "Zolvek",
         "Orbika Project -  v1.66 [ADMIN:: Zolvek]",
         "zolvek@example.org",
         {true, true, true, true, true, true, true, false}},
        {QStringLiteral("user-secret-1"), "User1", "Orbika Project -  v1.66 [USER:: User1]", "(inserire email qui)",
         UserShape},
        {QStringLiteral("user-secret-3"), "User3", "Orbika Project -  v1.66 [USER:: User3]", "(inserire email qui)",
         UserShape},
        {QStringLiteral("wrong"), nullptr, nullptr, "(inserire email qui)", {}},
        {QString(), nullptr, nullptr, "(inserire email qui)", {}},
        {std::nullopt, nullptr, nullptr, "(inserire email qui)", {}},
        // Another account's password with a blank more is no password at all.
        {QStringLiteral("user-secret-1 "), nullptr, nullptr, "(inserire email qui)", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name ? c.name : "nobody");
        SetUp();
        signIn(c.typed);
        EXPECT_EQ(shell->workspace().account().email, QString::fromLatin1(c.email));
        if (!c.name) {
            EXPECT_EQ(Dialogs::shown().last(), "Password errata!\n\rWrong password!");
            EXPECT_EQ(shell->workspace().account().name, "Utente");
            EXPECT_TRUE(shell->splash()->isVisible());
            EXPECT_FALSE(main()->isVisible());
            continue;
        }
        EXPECT_EQ(shell->workspace().account().name, c.name);
        EXPECT_FALSE(shell->splash()->isVisible());
        EXPECT_TRUE(main()->isVisible());
        EXPECT_TRUE(main()->exitOnClose());
        EXPECT_EQ(main()->windowTitle(), c.title);
        expectShape(c.shape);
        EXPECT_EQ(main()->centralWidget()->size(), MainWindow::DesignClientSize);
        TearDown();
    }
}

TEST_F(ShellTest, RoleTableAcrossSessions)
{
    // An administrator's session, then a guest's: none of the administrator's items stay.
    signIn(QStringLiteral("admin-secret"));
    expectShape({true, true, true, true, true, true, true, true});
    signOut();
    EXPECT_TRUE(shell->splash()->isVisible());
    EXPECT_EQ(shell->workspace().account().name, "unknown");
    guest();
    expectShape(GuestShape);
    EXPECT_EQ(main()->windowTitle(), "Orbika Project -  v1.66");
    EXPECT_EQ(main()->centralWidget()->width(), 756);

    // A guest's session, then a plain account's.
    signOut();
    signIn(QStringLiteral("user-secret-2"));
    expectShape(UserShape);
    signOut();
    signIn(QStringLiteral("zolvek-secret"));
    expectShape({true, true, true, true, true, true, true, false});
}

TEST_F(ShellTest, GuestAfterAFailedAttemptIsUtente)
{
    signIn(QStringLiteral("nobody's"));
    guest();
    EXPECT_EQ(shell->workspace().account().name, "Utente");
    Dialogs::resetTestState();
    Dialogs::queueConfirm(false);
    action("m5")->trigger();
    EXPECT_EQ(Dialogs::shown(), QStringList{main()->texts().text("txt_remember_exit")});
    EXPECT_TRUE(main()->isVisible());
}

TEST_F(ShellTest, SignOutAnsweredNoKeepsTheSession)
{
    signIn(QStringLiteral("user-secret-1"));
    ReportDatabase *model = &main()->workspace().reportList();
    model->append("<id_>caso 1<end!>");
    child<QLineEdit>("edit_id")->setText(QStringLiteral("caso 2"));
    child<QComboBox>("cb_t")->setCurrentText(QStringLiteral("2a"));
    main()->workspace().reportList().setModified(true);
    const QString title = main()->windowTitle();

    signOut(false);
    EXPECT_EQ(Dialogs::shown().last(), main()->texts().text("txt_unsaved_exit"));
    EXPECT_TRUE(main()->isVisible());
    EXPECT_EQ(model->rowCount(), 1);
    EXPECT_EQ(child<QLineEdit>("edit_id")->text(), "caso 2");
    EXPECT_EQ(child<QComboBox>("cb_t")->currentText(), "2a");
    EXPECT_EQ(main()->windowTitle(), title);
    EXPECT_EQ(shell->workspace().account().name, "User1");

    signOut(true);
    EXPECT_FALSE(main()->isVisible());
    EXPECT_TRUE(shell->splash()->isVisible());
    EXPECT_EQ(model->rowCount(), 0);
    EXPECT_TRUE(child<QLineEdit>("edit_id")->text().isEmpty());
    EXPECT_FALSE(child<QLineEdit>("edit_id")->isUndoAvailable()); // Ctrl+Z must not give the ID to the next account
    EXPECT_FALSE(main()->exitOnClose());
    EXPECT_FALSE(main()->workspace().reportList().isModified());
    EXPECT_EQ(shell->workspace().account().name, "unknown");
    EXPECT_TRUE(shell->workspace().account().email.isEmpty());
    // Closing resets the inputs for the next session.
    EXPECT_EQ(child<QComboBox>("cb_t")->currentText(), "?");

    // The next session warns about nothing unsaved.
    signIn(QStringLiteral("user-secret-1"));
    Dialogs::resetTestState();
    signOut(true);
    EXPECT_EQ(Dialogs::shown(), QStringList{main()->texts().text("txt_remember_exit")});
}

TEST_F(ShellTest, LanguageIsChosenOnceARun)
{
    shell->splash()->languageBox()->setCurrentIndex(1);
    guest();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main()));
    EXPECT_EQ(child<QLabel>("Label10")->text(), "Mediastinoscopy (or VATS)");
    signOut();
    shell->splash()->languageBox()->setCurrentIndex(0);
    guest();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main()));
    EXPECT_EQ(action("m5")->text(), "Close");
}

TEST_F(ShellTest, LanguageChangesOnlyEachWindowsOwnCaptions)
{
    main()->applyLanguage(Language::English);
    EXPECT_EQ(shell->settingsWindow()->findChild<QLabel *>("Label10")->text(), "Custom local values");
    EXPECT_EQ(shell->settingsWindow()->windowTitle(), "Settings");
    EXPECT_EQ(shell->termsWindow()->findChild<QLabel *>("Label1")->text(), "Sviluppo a cura di");
    EXPECT_EQ(shell->termsWindow()->findChild<QLabel *>("Label2")->text(), "Orbika Project");
    EXPECT_EQ(child<QLabel>("Label10")->text(), "Mediastinoscopy (or VATS)");
}

TEST_F(ShellTest, WebSitesOpenOnlyWebAddresses)
{
    guest();
    action("r2")->trigger();
    action("r3")->trigger(); // a file address in the configuration opens nothing
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("https://project.example.org/"))});
}

// Runs `steps` inside the program's event loop. The result is 0 when the steps ended the program, and Continued when
// they ran to their end with the program going on.
constexpr int Continued = 7;
int runProgram(const std::function<void()> &steps)
{
    // Timers of this run only: a free-standing one would fire in a later test of the same process.
    QTimer start, finish, watchdog;
    for (QTimer *timer : {&start, &finish, &watchdog})
        timer->setSingleShot(true);
    QObject::connect(&start, &QTimer::timeout, [&] {
        steps();
        finish.start(0);
    });
    QObject::connect(&finish, &QTimer::timeout, [] { QCoreApplication::exit(Continued); });
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    start.start(0);
    watchdog.start(5000);
    return QCoreApplication::exec();
}

// "Non accetto" ends the program at once; with unsaved reports it asks first, and No leaves everything as it was.
TEST_F(ShellTest, DecliningTheTermsAsksOnlyAboutUnsavedWork)
{
    signIn(QStringLiteral("user-secret-1"));
    const struct
    {
        bool unsaved;
        std::optional<bool> answer;
        QStringList asked;
        int result;
    } cases[] = {
        {false, std::nullopt, {}, 0}, // no reminder question: declining is no close
        {true, true, {main()->texts().text("txt_unsaved_exit")}, 0},
        {true, false, {main()->texts().text("txt_unsaved_exit")}, Continued},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer ? (*c.answer ? "Yes" : "No") : "no question");
        main()->workspace().reportList().setModified(c.unsaved);
        Dialogs::resetTestState();
        if (c.answer)
            Dialogs::queueConfirm(*c.answer);
        bool stayedOpen = false;
        const int result = runProgram([&] {
            QTimer::singleShot(0, [&] {
                auto *terms = qobject_cast<TermsWindow *>(QApplication::activeModalWidget());
                ASSERT_NE(terms, nullptr);
                QTest::mouseClick(terms->findChild<QAbstractButton *>("Button2"), Qt::LeftButton);
                stayedOpen = terms->isVisible();
                if (stayedOpen)
                    QTest::mouseClick(terms->findChild<QAbstractButton *>("Button1"), Qt::LeftButton);
            });
            action("r1")->trigger();
        });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(Dialogs::shown(), c.asked);
        EXPECT_EQ(stayedOpen, c.result == Continued);
        EXPECT_EQ(main()->workspace().reportList().isModified(), c.unsaved);
    }
}

// Both resets of the settings window end the program; with unsaved reports they ask first, and No resets nothing.
TEST_F(ShellTest, SettingsResetsAskAboutUnsavedWork)
{
    guest();
    main()->workspace().reportList().setModified(true);
    const QString path = shell->setup().settingsPath;
    SettingsWindow *window = shell->settingsWindow();
    const QString question = main()->texts().text("txt_unsaved_exit");
    const struct
    {
        const char *button;
        bool answer;
        QStringList shown;
        int result;
    } cases[] = {
        {"Button3", false, {question}, Continued},
        {"Button5", false, {question}, Continued},
        {"Button3", true, {question, "File impostazioni locali eliminato. Il programma verrà chiuso."}, 0},
        {"Button5", true, {question}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.button) + (c.answer ? " Yes" : " No"));
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QByteArray("-\r\n-\r\n-\r\n") + QByteArray("50\r\n").repeated(10) + "0\r\n\r\n21\r\n\r\n\r\n");
        }
        Dialogs::resetTestState();
        Dialogs::queueConfirm(c.answer);
        bool stayedOpen = false;
        const int result = runProgram([&] {
            QTimer::singleShot(0, [&] {
                window->findChild<QAbstractButton *>("CheckBox1")->click();
                QTest::mouseClick(window->findChild<QAbstractButton *>(c.button), Qt::LeftButton);
                stayedOpen = window->isVisible();
                if (stayedOpen)
                    QTest::mouseClick(window->findChild<QAbstractButton *>("Button1"), Qt::LeftButton);
            });
            action("m4")->trigger();
        });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(Dialogs::shown(), c.shown);
        EXPECT_EQ(stayedOpen, c.result == Continued);
        EXPECT_EQ(QFile::exists(path), c.result == Continued);
    }

    // Without unsaved work: no question.
    main()->workspace().reportList().setModified(false);
    Dialogs::resetTestState();
    EXPECT_EQ(runProgram([&] {
                  QTimer::singleShot(
                      0, [&] { QTest::mouseClick(window->findChild<QAbstractButton *>("Button5"), Qt::LeftButton); });
                  action("m4")->trigger();
              }),
              0);
    EXPECT_TRUE(Dialogs::shown().isEmpty());
}

TEST_F(ShellTest, AcceptingTheTermsCloses)
{
    guest();
    QTimer::singleShot(0, [] {
        if (QWidget *terms = QApplication::activeModalWidget())
            QTest::keyClick(terms, Qt::Key_Return);
    });
    action("r1")->trigger();
    EXPECT_FALSE(shell->termsWindow()->isVisible());
    EXPECT_TRUE(main()->isVisible());
}

// The settings window: both buttons reload the file when the window closes.
TEST_F(ShellTest, SettingsWindowSavesAndReloads)
{
    guest();
    auto *window = shell->settingsWindow();
    auto *ctSensitivity = window->findChild<QSpinBox *>("se_se_tc");
    ASSERT_NE(ctSensitivity, nullptr);

    // No file: an edit closed away stays for the run.
    QTimer::singleShot(0, [window, ctSensitivity] {
        ctSensitivity->setValue(60);
        QTest::mouseClick(window->findChild<QAbstractButton *>("Button1"), Qt::LeftButton);
    });
    action("m4")->trigger();
    EXPECT_EQ(ctSensitivity->value(), 60);
    EXPECT_EQ(main()->workspace().settings().accuracies.ct.sensitivity, 60);

    // Saved: the file holds it; an edit closed away is undone by the reload.
    QTimer::singleShot(
        0, [window] { QTest::mouseClick(window->findChild<QAbstractButton *>("Button2"), Qt::LeftButton); });
    action("m4")->trigger();
    ASSERT_TRUE(QFile::exists(shell->setup().settingsPath));
    QTimer::singleShot(0, [window, ctSensitivity] {
        ctSensitivity->setValue(70);
        QTest::mouseClick(window->findChild<QAbstractButton *>("Button1"), Qt::LeftButton);
    });
    action("m4")->trigger();
    EXPECT_EQ(ctSensitivity->value(), 60);
}

// A settings file that cannot be written: the message names it and the reason, the window closes, the edit stays
// in force for the run, and the earlier file is as it was. Once the fault is gone, the next save writes the edit.
class SettingsSaveFailureTest : public ShellTest
{
protected:
    // `fault` runs before "Save changes" is clicked and `mend` after it, both inside the open window.
    void saveAndExpectFailure(const std::function<void()> &fault, const std::function<void()> &mend)
    {
        guest();
        auto *window = shell->settingsWindow();
        auto *ctSensitivity = window->findChild<QSpinBox *>("se_se_tc");
        const QString path = shell->setup().settingsPath;
        QTimer::singleShot(0, [window, ctSensitivity] {
            ctSensitivity->setValue(60);
            QTest::mouseClick(window->findChild<QAbstractButton *>("Button2"), Qt::LeftButton);
        });
        action("m4")->trigger();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray earlier = file.readAll();
        file.close();

        Dialogs::resetTestState();
        main()->setStatus(QStringLiteral("before"));
        QTimer::singleShot(0, [&] {
            ctSensitivity->setValue(70);
            fault();
            QTest::mouseClick(window->findChild<QAbstractButton *>("Button2"), Qt::LeftButton);
            mend();
        });
        action("m4")->trigger();
        ASSERT_EQ(Dialogs::shown().size(), 1);
        const QString message = Dialogs::shown().first();
        // In the interface's language, Italian here.
        const QString start = QStringLiteral("Impossibile salvare le impostazioni locali in %1: ").arg(path);
        EXPECT_TRUE(message.startsWith(start)) << message.toStdString();
        EXPECT_GT(message.size(), start.size() + 3);
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(main()->status(), "before");
        EXPECT_EQ(ctSensitivity->value(), 70);
        EXPECT_EQ(main()->workspace().settings().accuracies.ct.sensitivity, 70);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), earlier);
        file.close();
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"settaggi.nfo"});

        QTimer::singleShot(
            0, [window] { QTest::mouseClick(window->findChild<QAbstractButton *>("Button2"), Qt::LeftButton); });
        action("m4")->trigger();
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll().contains("\r\n70\r\n")) << "the save after the fault was mended";
    }

    static void setMode(const QString &path, mode_t mode)
    {
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0) << path.toStdString();
    }
};

TEST_F(SettingsSaveFailureTest, FullDisk)
{
    std::unique_ptr<FileSizeLimit> full;
    saveAndExpectFailure(
        [&] {
            full = std::make_unique<FileSizeLimit>(64);
            ASSERT_TRUE(full->active());
        },
        [&] { full.reset(); });
}

TEST_F(SettingsSaveFailureTest, ReadOnlyFileOrFolder)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "running as root, which file permissions do not stop";
    const QString file = folder.filePath(QStringLiteral("settaggi.nfo"));
    const struct
    {
        const char *what;
        QString path;
        mode_t readOnly;
        mode_t writable;
    } cases[] = {
        {"read-only file", file, 0444, 0644},
        {"read-only folder", folder.path(), 0555, 0700},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        saveAndExpectFailure([&] { setMode(c.path, c.readOnly); }, [&] { setMode(c.path, c.writable); });
        TearDown();
        SetUp();
    }
}

// The proxy password goes to the file sealed, and comes back from it.
TEST_F(ShellTest, ProxyPasswordIsStoredSealed)
{
    guest();
    auto *window = shell->settingsWindow();
    QTimer::singleShot(0, [window] {
        window->findChild<QAbstractButton *>("proxyCB")->setChecked(true);
        window->findChild<QLineEdit *>("ed_p_host")->setText(QStringLiteral("127.0.0.1"));
        window->findChild<QLineEdit *>("ed_p_pwd")->setText(QStringLiteral("proxy-pass-word"));
        QTest::mouseClick(window->findChild<QAbstractButton *>("Button2"), Qt::LeftButton);
    });
    action("m4")->trigger();
    QFile file(shell->setup().settingsPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    EXPECT_FALSE(written.contains("proxy-pass-word"));
    EXPECT_TRUE(written.contains("orbika-secretbox-v1:"));
    // The reload after closing put the password back into the box.
    EXPECT_TRUE(window->findChild<QLineEdit *>("ed_p_pwd")->text() == QStringLiteral("proxy-pass-word"));
    EXPECT_EQ(main()->status(), main()->texts().text("txt_proxy_enabled"));
}

// The proxy password shows "*" for each character, under the program's style sheet too.
TEST_F(ShellTest, ProxyPasswordShowsAsterisks)
{
    QFile sheet(QStringLiteral(":/orbika-skin-3.qss"));
    ASSERT_TRUE(sheet.open(QIODevice::ReadOnly));
    struct StyleSheet
    {
        explicit StyleSheet(const QString &text) { qApp->setStyleSheet(text); }
        ~StyleSheet() { qApp->setStyleSheet(QString()); }
    } programSheet(QString::fromUtf8(sheet.readAll()));
    SettingsWindow window; // made as the program makes it: after the style sheet
    auto *password = window.findChild<QLineEdit *>("ed_p_pwd");
    ASSERT_NE(password, nullptr);
    password->setText(QStringLiteral("secret"));
    window.show();
    EXPECT_EQ(password->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, password), '*');
    EXPECT_EQ(password->displayText(), "******");
    EXPECT_EQ(password->text(), "secret");
}

TEST_F(ShellTest, SettingsWindowLikelihoodRatioLabels)
{
    auto *window = shell->settingsWindow();
    window->refreshLikelihoodRatios();
    const struct
    {
        const char *label;
        const char *text;
    } defaults[] = {{"l_tc_p", "2.895"}, {"l_tc_m", "0.556"}, {"l_pet2_p", "4.273"}, {"l_ebus_m", "0.091"}};
    for (const auto &d : defaults)
        EXPECT_EQ(window->findChild<QLabel *>(d.label)->text(), d.text) << d.label;
    window->findChild<QSpinBox *>("se_se_tc")->setValue(99);
    window->findChild<QSpinBox *>("se_sp_tc")->setValue(99);
    EXPECT_EQ(window->findChild<QLabel *>("l_tc_p")->text(), "99");
    EXPECT_EQ(window->findChild<QLabel *>("l_tc_m")->text(), "0.01");
}

// A pair whose sensitivity and specificity add up to 100 or less gives LR+ <= 1 and LR- >= 1: a positive result
// would lower the estimate. The window marks the pair (a sign, another background, the reason as text a screen
// reader reaches) while the user edits, and saving stays allowed.
TEST_F(ShellTest, SettingsWindowMarksPairsThatTurnATestUpsideDown)
{
    guest();
    auto *window = shell->settingsWindow();
    window->applyLanguage(Language::English);
    const auto box = [window](const char *name) { return window->findChild<QSpinBox *>(QString::fromLatin1(name)); };
    const auto label = [window](const char *name) { return window->findChild<QLabel *>(QString::fromLatin1(name)); };
    auto *note = label("lbl_inverted");
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isHidden());

    const struct
    {
        const char *row;
        int sensitivity, specificity;
        const char *caption;
        bool marked;
    } cases[] = {
        {"tc", 1, 81, "TC", true}, // LR+ 0.053
        {"tc", 50, 50, "TC", true}, // LR+ and LR- 1: the result changes nothing
        {"tc", 50, 51, "TC", false}, {"pet2", 30, 70, "PET (LN \u22651cm)", true}, {"ebus", 99, 1, "EBUS/EUS", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.row) + " " + std::to_string(c.sensitivity) + "/" + std::to_string(c.specificity));
        const QByteArray row(c.row);
        QSpinBox *se = box("se_se_" + row);
        QSpinBox *sp = box("se_sp_" + row);
        QLabel *mark = label("l_" + row + "_inv");
        ASSERT_NE(mark, nullptr);
        se->setValue(c.sensitivity);
        sp->setValue(c.specificity);
        const QString reason = c.marked ? QString::fromUtf8(c.caption)
                + QStringLiteral(": sensitivity + specificity is 100 or less, so LR+ "
                                 "\u2264 1 and LR- \u2265 1: a positive result does not "
                                 "raise the estimate and a negative one does not lower "
                                 "it. Check the values; they can still be saved.")
                                        : QString();
        for (QSpinBox *edited : {se, sp}) {
            EXPECT_EQ(edited->property("inverted").toBool(), c.marked);
            EXPECT_EQ(edited->toolTip(), reason);
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(edited);
            ASSERT_NE(accessible, nullptr);
            EXPECT_EQ(accessible->text(QAccessible::Description), reason);
        }
        EXPECT_EQ(mark->text().isEmpty(), !c.marked);
        EXPECT_EQ(mark->accessibleName(), reason);
        EXPECT_EQ(note->isHidden(), !c.marked);
        EXPECT_EQ(note->text(), c.marked ? QStringLiteral("\u26a0 ") + reason : QString());
        window->setSettings(LocalSettings{});
        EXPECT_TRUE(note->isHidden());
        EXPECT_FALSE(se->property("inverted").toBool());
    }

    // Two pairs at once, in both languages; saving keeps them and the reload marks them again.
    box("se_se_tc")->setValue(1);
    box("se_se_pet1")->setValue(40);
    box("se_sp_pet1")->setValue(60);
    EXPECT_EQ(window->invertedTests(), (QStringList{"TC", "PET (LN <1cm)"}));
    EXPECT_TRUE(note->text().startsWith("\u26a0 TC, PET (LN <1cm): sensitivity + specificity is 100 or less"))
        << note->text().toStdString();
    window->applyLanguage(Language::Italian);
    EXPECT_TRUE(
        note->text().startsWith("\u26a0 TC, PET (LN <1cm): sensibilit\u00e0 + specificit\u00e0 vale 100 o meno"))
        << note->text().toStdString();
    EXPECT_TRUE(box("se_sp_pet1")->accessibleDescription().startsWith("PET (LN <1cm): sensibilit\u00e0"));
    EXPECT_TRUE(box("se_se_tbna")->accessibleDescription().isEmpty());

    auto *save = window->findChild<QAbstractButton *>("Button2");
    QTimer::singleShot(0, [save] {
        EXPECT_TRUE(save->isEnabled());
        QTest::mouseClick(save, Qt::LeftButton);
    });
    action("m4")->trigger();
    QFile file(shell->setup().settingsPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("\r\n1\r\n81\r\n78\r\n99\r\n91\r\n99\r\n40\r\n60\r\n"));
    EXPECT_EQ(main()->workspace().settings().accuracies.ct.sensitivity, 1);
    EXPECT_EQ(window->invertedTests(), (QStringList{"TC", "PET (LN <1cm)"}));
    EXPECT_FALSE(note->isHidden());
}

TEST_F(ShellTest, ResetButtonStaysEnabledOnceActivated)
{
    auto *window = shell->settingsWindow();
    auto *activate = window->findChild<QAbstractButton *>("CheckBox1");
    auto *reset = window->findChild<QAbstractButton *>("Button3");
    EXPECT_FALSE(reset->isEnabled());
    window->show();
    QTest::mouseClick(activate, Qt::LeftButton);
    EXPECT_TRUE(reset->isEnabled());
    QTest::mouseClick(activate, Qt::LeftButton);
    EXPECT_TRUE(reset->isEnabled());
    // Without a file: a message, and the program goes on.
    QTest::mouseClick(reset, Qt::LeftButton);
    EXPECT_EQ(Dialogs::shown().last(), "File impostazioni locali non presente.");
    window->hide();
}

} // namespace
