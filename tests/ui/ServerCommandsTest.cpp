// The main window's server commands against a real local FTP server: the questions each command asks, what it
// stores on the server and brings back, what it does to the report database and its unsaved flag, the transfer
// window's log; the web submission, the connection check, and no input reaching the windows during a transfer.

#include "DatabaseTextReference.h"
#include "GuiTestBase.h"
#include "app/Accounts.h"
#include "base/ui/Dialogs.h"
#include "app/ui/MainWindow.h"
#include "app/ui/Shell.h"
#include "app/ui/Splash.h"
#include "reports/DatabaseFile.h"
#include "reports/ReportDatabase.h"
#include "sync/ServerTransfers.h"
#include "sync/WebSubmission.h"
#include "sync/ui/TransferRunner.h"
#include "sync/ui/TransferWindow.h"

#include "LocalServers.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using namespace orbika;
using namespace orbika::ui;
using namespace orbika::testsupport;

namespace {

// One key serves both ends: the windows scramble their uploads with it, putDatabase prepares
// server files with it and decodedOnServer reads them back with it. If one of them used another
// key, the databases would no longer decode.
const QString kKey = QStringLiteral("k3x9qa0w7zmb5t2r");

// Makes entries that differ by user and by number, so a comparison shows whose reports a list
// holds and in what order. The user stands both in the ID and in the user field:
// reportsOf("user7", 2) gives the IDs user7-1 and user7-2, both with the user user7. A count of 0
// gives an empty list.
QList<QByteArray> reportsOf(const QString &user, int count)
{
    QList<QByteArray> entries;
    for (int i = 1; i <= count; ++i)
        entries.append(QStringLiteral("<id_>%1-%2<user>%1<c01_>2<c02_>1").arg(user).arg(i).toLatin1());
    return entries;
}

// Looks the expected text up in the interface's own table, so a test that uses it checks which
// message appeared and not how it is worded.
QString english(const char *key)
{
    return UiTexts::text(Language::English, key);
}

// The fixed text around the error in the English failure box, written out here so that its wording
// is checked too. The error itself varies with the failure and is checked only for being there.
const QString kTransferFailedStart = QStringLiteral("Couldn't transfer data.\n\r\n\rErr: ");
const QString kTransferFailedEnd =
    QStringLiteral("\n\r\n\rTry again later, check proxy settings or get technical assistance.");

// Gives each test an FTP server on this machine with the database folders in place, and a window
// set up to talk to it. The tests prepare files straight on the server's disk, queue the answers
// to the coming questions, trigger a menu action and then compare dialogs, list, flag, log and
// server files. The window is made on the first call of window(), by which time a test may have
// put another server in place. Tests of the whole program use shellSession() instead, whose main
// window and transfer window belong to the shell.
class ServerCommandsTest : public ShellTestBase
{
protected:
    // Order matters: the base fixture comes first, and the folders can be made only once the
    // server is up. A fatal failure inside the base's SetUp would by itself only return from that
    // function, so the macro around the call is what stops this one as well.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ShellTestBase::SetUp());
        // The factor is static and outlives the fixture, which is why TearDown sets it back to 1
        // for the tests that follow.
        WindowTransferView::setPauseFactor(0);
        ASSERT_TRUE(m_transferFolder.isValid());
        // Without a usable FTP server the test is skipped, not failed. GoogleTest then leaves out
        // the test body but still calls TearDown, which therefore has to cope with a server and
        // windows that were never made.
        if (const QString reason = FtpServer::unavailableReason(); !reason.isEmpty())
            GTEST_SKIP() << reason.toStdString();
        m_server = std::make_unique<FtpServer>();
        ASSERT_GT(m_server->port(), 0) << "the FTP server did not start: " << m_server->failure().toStdString();
        // A consolidation fails as a whole when one of its folders is missing, so all of them
        // exist from the start, empty. ADMIN is added by hand, for the tests that show
        // consolidation and wipe leaving it alone.
        for (const QString &name : consolidationFolders() + QStringList{QStringLiteral("ADMIN")})
            ASSERT_TRUE(m_server->mkpath(QStringLiteral("DB/") + name));
    }

    // Takes the windows down before the base fixture's own cleanup. The main window goes before
    // the transfer window, because its server commands were given a plain pointer to it. Resetting
    // a pointer that was never filled does nothing, so this also works after a skipped or failed
    // SetUp.
    void TearDown() override
    {
        shell.reset();
        m_window.reset();
        m_transfer.reset();
        WindowTransferView::setPauseFactor(1);
        ShellTestBase::TearDown();
    }

    // Describes the server that m_server holds at the moment of the call. A test that puts another
    // server in place must do so before the first window() or hand the window these settings
    // again, since the new server has its own port. It must not be called once m_server has been
    // reset.
    ServerSettings serverSettings() const
    {
        ServerSettings settings;
        settings.ftpHost = QStringLiteral("127.0.0.1");
        settings.ftpPort = m_server->port();
        settings.ftpUser = m_server->user();
        settings.ftpPassword = m_server->password();
        settings.dbRoot = m_server->remotePath(QStringLiteral("DB")) + QLatin1Char('/');
        settings.ftpTls = FtpTls::Off;
        settings.siteUrl = QStringLiteral("https://project.example.org/");
        return settings;
    }

    // A main window of its own, in English, signed in as User7, with an empty database.
    MainWindow *window()
    {
        // Made on first use and then kept, with the server settings of that moment. The helpers
        // child(), transfer() and fillLocal() come through here too, so any of them may be the
        // call that creates the window.
        if (!m_window) {
            m_transfer = std::make_unique<TransferWindow>();
            m_window = std::make_unique<MainWindow>();
            // The settings and the proxy keys go into the test's own folder, so a run neither
            // depends on nor changes those of an installed program.
            m_window->setSettingsPath(folder.filePath(QStringLiteral("settaggi.nfo")));
            m_window->setProxyKeyFolder(folder.filePath(QStringLiteral("keys")));
            m_window->setSplashLanguage([] { return Language::English; });
            m_window->applyLanguage(Language::English);
            m_window->workspace().setServer(serverSettings());
            m_window->workspace().setScramblerKey(kKey.toLatin1());
            // The account name decides the server folder: the uploads of User7 are looked for in
            // USER7, in capitals.
            m_window->workspace().reports().account().name = QStringLiteral("User7");
            // The transfer's temporary files go to a folder that belongs to this test alone, so
            // the tests can check that it is empty again afterwards.
            m_window->serverCommands()->setTransferFolder(m_transferFolder.path());
            m_window->serverCommands()->setTransferWindow(m_transfer.get());
        }
        return m_window.get();
    }

    // A shell whose installation has this server and the account User7; its session is open, in English.
    MainWindow *shellSession()
    {
        // The setup has to be complete before makeShell, which takes it over by move. After that
        // the account is read from shell->setup(), as the local variable no longer has a value to
        // rely on.
        Shell::Setup setup = shellSetup();
        setup.installation.config.server = serverSettings();
        setup.installation.config.scramblerKey = kKey.toLatin1();
        setup.installation.accounts.push_back({QStringLiteral("User7"), UserRole::User,
                                               QStringLiteral("Mario.Rossi+orbika@Example.org"), false,
                                               cheapHash("user7-secret")});
        makeShell(std::move(setup)).start();
        // Chosen before the session opens, as the tests compare the session's texts with the
        // English ones.
        shell->splash()->languageBox()->setCurrentIndex(1);
        shell->openSession(shell->setup().installation.accounts.front());
        MainWindow *main = shell->mainWindow();
        // EXPECT and not ASSERT: the ASSERT macros return without a value and so do not compile in
        // a function that returns a pointer.
        EXPECT_TRUE(QTest::qWaitForWindowActive(main));
        main->serverCommands()->setTransferFolder(m_transferFolder.path());
        return main;
    }

    // Finds a widget or action by its object name, so these names are part of what the tests rely
    // on: renaming one in the window breaks them. An unknown name fails the test and gives null.
    template <typename T = QWidget> T *child(const char *name)
    {
        T *found = window()->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Returns when the command has finished, transfer included. So the checks can follow at once,
    // but whatever is to happen during the command, such as an answer or a timer, must be arranged
    // before this call.
    void trigger(const char *action) { child<QAction>(action)->trigger(); }

    TransferWindow *transfer() { return window()->serverCommands()->transferWindow(); }
    QList<QByteArray> localEntries() { return window()->workspace().reportList().entries().toList(); }
    QString countLabel() { return child<QLabel>("Label7")->text(); }

    // A database with some entries of User7 and the unsaved flag set.
    void fillLocal(const QList<QByteArray> &entries)
    {
        // The entries are put into the list directly, not through a command, so the count label
        // has to be refreshed by hand. The flag is set last so that it holds whatever the steps
        // before did to it; tests that need a saved list clear it afterwards.
        window()->workspace().reportList().setEntries(entries);
        window()->reportList()->refreshReportCount();
        window()->workspace().reportList().setModified(true);
    }

    // Writes the file straight to the disk of m_server, without an FTP session, in the scrambled
    // form the program itself stores. An ASSERT that fails here ends only this helper; the test
    // that called it goes on, marked as failed.
    void putDatabase(const QString &dir, const QString &name, const QList<QByteArray> &entries)
    {
        ASSERT_TRUE(m_server->write(QStringLiteral("DB/%1/%2").arg(dir, name),
                                    scrambledDatabaseText(entries, kKey.toLatin1())));
    }
    // Reads the server's folder on disk, sorted by name, so the order is the same on every run. A
    // folder that doesn't exist gives an empty list as well, just as an empty folder does.
    QStringList filesOnServer(const QString &dir) const
    {
        return QDir(m_server->path(QStringLiteral("DB/") + dir)).entryList(QDir::Files, QDir::Name);
    }
    // Decodes a stored file with the program's own reader, so tests compare entries and not
    // scrambled bytes. A file that doesn't decode fails the test here, with the reader's message.
    QList<QByteArray> decodedOnServer(const QString &dir, const QString &name) const
    {
        const DatabaseLoadResult loaded = readDatabase(m_server->read(QStringLiteral("DB/%1/%2").arg(dir, name)),
                                                       DatabaseForm::Scrambled, kKey.toLatin1(), name);
        EXPECT_TRUE(loaded.ok) << loaded.message.toStdString();
        return loaded.entries.toList();
    }

    QTemporaryDir m_transferFolder;
    // Tests may put a server with other options in its place, or reset it to play a server that
    // has stopped. After a reset the helpers that look at the server's files can't be used.
    std::unique_ptr<FtpServer> m_server;
    // Declared before m_window so that it is destroyed after it, even where TearDown has not done
    // so already.
    std::unique_ptr<TransferWindow> m_transfer;
    std::unique_ptr<MainWindow> m_window;
};

// ------------------------------------------------------------------------------------------ the typical road

TEST_F(ServerCommandsTest, ShellSessionUploadsItsReportAndDownloadsItBackAfterAClear)
{
    MainWindow *main = shellSession();
    // The shell has a transfer window of its own; the fixture's m_transfer and transfer() play no
    // part in this test.
    TransferWindow *log = shell->transferWindow();
    main->findChild<QLineEdit *>(QStringLiteral("edit_id"))->setText(QStringLiteral("caso 7"));
    main->reportList()->appendCurrentReport();
    const QList<QByteArray> uploaded = main->workspace().reportList().entries().toList();
    ASSERT_EQ(uploaded.size(), 1);
    // Makes sure that adding the report set the flag; otherwise finding it cleared after the
    // upload would prove nothing.
    ASSERT_TRUE(main->workspace().reportList().isModified());

    // The answer must be queued before the action: the question is asked and answered while
    // trigger() runs. The texts shown pile up until resetTestState().
    Dialogs::queueConfirm(true);
    main->findChild<QAction *>(QStringLiteral("nnn1"))->trigger();
    EXPECT_EQ(Dialogs::shown(), QStringList{english("txt_confirm_upload")});
    const QStringList stored = filesOnServer(QStringLiteral("USER7"));
    ASSERT_EQ(stored.size(), 1);
    // The name is the user in capitals, eight digits, six digits and the extension. The anchors
    // also rule out the suffix, such as _02, that an upload gets when its name is already taken.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^USER7_\\d{8}_\\d{6}\\.EOD$")).match(stored.first()).hasMatch())
        << stored.first().toStdString();
    EXPECT_EQ(stored.first(), main->serverCommands()->lastUploadName() + QStringLiteral(".EOD"));
    EXPECT_EQ(decodedOnServer(QStringLiteral("USER7"), stored.first()), uploaded);
    EXPECT_FALSE(main->workspace().reportList().isModified());
    EXPECT_TRUE(log->isVisible());
    EXPECT_EQ(log->logLines().last(), QStringLiteral("Uploaded successfully! Stored as ") + stored.first());
    EXPECT_EQ(log->position(), 100);

    // This answer is for the question about clearing. The reset three lines on removes that
    // question from the record, so that what is shown afterwards comes from the download alone.
    Dialogs::queueConfirm(true);
    main->reportList()->clearDatabase();
    ASSERT_EQ(main->workspace().reportList().count(), 0);
    Dialogs::resetTestState();
    main->findChild<QAction *>(QStringLiteral("nnn2"))->trigger();
    // The list is empty after the clearing, so there is nothing to lose and the download asks
    // nothing.
    EXPECT_TRUE(Dialogs::shown().isEmpty()) << Dialogs::shown().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(main->workspace().reportList().entries(), uploaded);
    EXPECT_EQ(main->findChild<QLabel *>(QStringLiteral("Label7"))->text(),
              QStringLiteral("Current DB contains 1 reports"));
    EXPECT_EQ(log->logLines().last(), QStringLiteral("Downloaded successfully!"));
    EXPECT_FALSE(log->logText().contains(QLatin1String("Uploaded successfully!"))) << "a download starts a fresh log";
    // Each transfer kept its files in a folder of its own under this test's folder, and took it away.
    EXPECT_TRUE(QDir(m_transferFolder.path()).isEmpty());
}

// ------------------------------------------------------------------------------------------ upload

TEST_F(ServerCommandsTest, UploadQuestionsDecideWhetherAnythingIsSent)
{
    // The question is expected in Italian although the window is in English, so it is spelled out
    // here and not looked up with english().
    const QString consolidated =
        QStringLiteral("Attenzione! il DB corrente è un DB consolidato. Se procedi salverai tutto sul DB del "
                       "singolo utente USER7");
    const QString confirm = english("txt_confirm_upload");
    // Two reports by different users are enough to make the list count as a consolidated one.
    const QList<QByteArray> twoUsers = reportsOf(QStringLiteral("user7"), 1) + reportsOf(QStringLiteral("user8"), 1);
    // Each row gives the list, the answers in the order they are used, the texts expected and
    // whether a file is sent. A No ends the sequence: with two users, Yes then No shows both
    // questions and sends nothing, while No at the first keeps the second from being asked. The
    // empty list is noticed only after the confirmation, so its row has a Yes and then the
    // message.
    const struct
    {
        const char *name;
        QList<QByteArray> local;
        QList<bool> answers;
        QStringList shown;
        bool sent;
    } cases[] = {
        {"empty", {}, {true}, {confirm, english("txt_db_empty_upload")}, false},
        {"one user, No", reportsOf(QStringLiteral("user7"), 2), {false}, {confirm}, false},
        {"one user, Yes", reportsOf(QStringLiteral("user7"), 2), {true}, {confirm}, true},
        {"two users, No", twoUsers, {false}, {consolidated}, false},
        {"two users, Yes then No", twoUsers, {true, false}, {consolidated, confirm}, false},
        {"two users, Yes twice", twoUsers, {true, true}, {consolidated, confirm}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The server lives through all the rows. Without this the file sent by "one user, Yes"
        // would still be there in the next row, which expects none.
        for (const QString &name : filesOnServer(QStringLiteral("USER7")))
            QFile::remove(m_server->path(QStringLiteral("DB/USER7/") + name));
        // An empty log is the proof below that no transfer ran, so the lines of the row before
        // have to go.
        transfer()->clearLog();
        // Comes before the new answers are queued, as it also drops those left over from an
        // earlier row.
        Dialogs::resetTestState();
        fillLocal(c.local);
        for (bool answer : c.answers)
            Dialogs::queueConfirm(answer);

        trigger("nnn1");
        EXPECT_EQ(Dialogs::shown(), c.shown);
        // The list starts out unsaved in each row, even the empty one, and only an upload that was
        // really sent clears the flag.
        EXPECT_EQ(window()->workspace().reportList().isModified(), !c.sent);
        EXPECT_EQ(localEntries(), c.local);
        const QStringList stored = filesOnServer(QStringLiteral("USER7"));
        if (!c.sent) {
            EXPECT_TRUE(stored.isEmpty());
            EXPECT_TRUE(transfer()->logText().isEmpty()) << "a transfer ran";
            continue;
        }
        ASSERT_EQ(stored.size(), 1);
        EXPECT_EQ(decodedOnServer(QStringLiteral("USER7"), stored.first()), c.local);
    }
}

TEST_F(ServerCommandsTest, FailedUploadShowsTheErrorAndKeepsTheUnsavedFlag)
{
    // The order of the rows matters. The first only removes a folder; the second stops the server
    // for good, so it has to be last. The window is also made during the first row, while there is
    // still a server to take the settings from.
    const struct
    {
        const char *name;
        bool stopServer;
    } cases[] = {{"folder missing", false}, {"server stopped", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.stopServer)
            m_server.reset();
        else
            ASSERT_TRUE(QDir(m_server->path(QStringLiteral("DB/USER7"))).removeRecursively());
        Dialogs::resetTestState();
        fillLocal(reportsOf(QStringLiteral("user7"), 3));
        Dialogs::queueConfirm(true);

        trigger("nnn1");
        const QStringList shown = Dialogs::shown();
        // The confirmation and then the error box. ASSERT, because the second text is read right
        // below.
        ASSERT_EQ(shown.size(), 2);
        EXPECT_TRUE(shown.at(1).startsWith(kTransferFailedStart)) << shown.at(1).toStdString();
        EXPECT_TRUE(shown.at(1).endsWith(kTransferFailedEnd)) << shown.at(1).toStdString();
        // The start and the end could match with nothing between them; a longer text shows that
        // the reason for the failure is in the box.
        EXPECT_GT(shown.at(1).size(), kTransferFailedStart.size() + kTransferFailedEnd.size()) << "no error text";
        EXPECT_TRUE(window()->workspace().reportList().isModified());
        EXPECT_EQ(localEntries(), reportsOf(QStringLiteral("user7"), 3));
        EXPECT_FALSE(transfer()->logText().contains(QLatin1String("Uploaded successfully!")));
        EXPECT_TRUE(QDir(m_transferFolder.path()).isEmpty()) << "the upload file was left";
    }
}

// An upload that the server cuts off says so in the interface language, not in libcurl's words.
TEST_F(ServerCommandsTest, UploadCutOffByTheServerSaysTheServerClosedTheConnection)
{
    // The server drops the connection when the STOR command arrives, that is after the login and
    // before any data.
    FtpServer::Options options;
    options.dieOnCommand = QStringLiteral("STOR");
    // Replaced before the first call of window(), which then takes this server's port. The folder
    // has to be made again, as the fixture's folders were on the server that is now gone.
    m_server = std::make_unique<FtpServer>(options);
    ASSERT_GT(m_server->port(), 0) << m_server->failure().toStdString();
    ASSERT_TRUE(m_server->mkpath(QStringLiteral("DB/USER7")));
    window()->applyLanguage(Language::Italian);
    fillLocal(reportsOf(QStringLiteral("user7"), 3));
    Dialogs::queueConfirm(true);

    trigger("nnn1");
    const QStringList shown = Dialogs::shown();
    ASSERT_EQ(shown.size(), 2);
    // The wording of the reason is given here in full, so a message passed on in English from the
    // transfer library would fail the comparison.
    EXPECT_EQ(shown.at(1),
              transferErrorMessage(Language::Italian,
                                   QStringLiteral("Il server ha chiuso la connessione durante il caricamento.")));
    EXPECT_TRUE(window()->workspace().reportList().isModified());
}

// A server that keeps part of the file and answers 226 makes a failed upload: the error in its box, no success line,
// the list still unsaved, and nothing left on the server.
TEST_F(ServerCommandsTest, UploadThatTheServerKeepsShortIsAFailure)
{
    // The server keeps 10 bytes of what it is sent, and that number is the one looked for in the
    // message below.
    FtpServer::Options options;
    options.keepStoredBytes = 10;
    m_server = std::make_unique<FtpServer>(options);
    ASSERT_GT(m_server->port(), 0) << m_server->failure().toStdString();
    ASSERT_TRUE(m_server->mkpath(QStringLiteral("DB/USER7")));
    window()->workspace().setServer(serverSettings());
    window()->applyLanguage(Language::Italian);
    fillLocal(reportsOf(QStringLiteral("user7"), 3));
    Dialogs::queueConfirm(true);

    trigger("nnn1");
    const QStringList shown = Dialogs::shown();
    ASSERT_EQ(shown.size(), 2);
    // Only the beginning is compared, up to the number of bytes kept. What follows is not tied to
    // a value here.
    EXPECT_TRUE(shown.at(1).startsWith(UiTexts::text(Language::Italian, "txt_transfer_failed")
                                       + QStringLiteral("\n\r\n\rErr: Il server ha conservato 10 dei ")))
        << shown.at(1).toStdString();
    EXPECT_TRUE(window()->workspace().reportList().isModified());
    EXPECT_TRUE(filesOnServer(QStringLiteral("USER7")).isEmpty());
    // The window is in Italian, so the search is for the Italian words; the English success line
    // could not appear in any case.
    EXPECT_FALSE(transfer()->logText().contains(QLatin1String("con successo")));
    EXPECT_TRUE(QDir(m_transferFolder.path()).isEmpty());
}

// Two windows of one program folder, two users, each uploading while the other's transfer waits on a slow server:
// each stores its own reports, and an upload of a name already taken on the server stores under a suffix.
TEST_F(ServerCommandsTest, TwoWindowsUploadingAtOnceEachStoreTheirOwnReports)
{
    // The delay at CWD holds User1's upload for 1500 ms, and User2's is started after 300 ms. That
    // leaves more than a second in which the first is surely still under way.
    FtpServer::Options slow;
    slow.delayCommand = QStringLiteral("CWD");
    slow.delayMs = 1500;
    FtpServer slowServer(slow);
    ASSERT_GT(slowServer.port(), 0) << slowServer.failure().toStdString();
    ASSERT_TRUE(slowServer.mkpath(QStringLiteral("DB/USER1")));
    // Begins as a copy of the quick server's settings, login included; only the port and the
    // database root are those of the slow server.
    ServerSettings slowSettings = serverSettings();
    slowSettings.ftpPort = slowServer.port();
    slowSettings.dbRoot = slowServer.remotePath(QStringLiteral("DB")) + QLatin1Char('/');

    // User1's window talks to the slow server; User2's, sharing its transfer folder, to the quick one.
    MainWindow *first = window();
    first->workspace().reports().account().name = QStringLiteral("User1");
    first->workspace().setServer(slowSettings);
    fillLocal(reportsOf(QStringLiteral("user1"), 2));
    // Declared before the window that gets its address, so that it is destroyed after it.
    TransferWindow secondLog;
    MainWindow second;
    second.setSettingsPath(folder.filePath(QStringLiteral("settaggi.nfo")));
    second.setSplashLanguage([] { return Language::English; });
    second.applyLanguage(Language::English);
    second.workspace().setServer(serverSettings());
    second.workspace().setScramblerKey(kKey.toLatin1());
    second.workspace().reports().account().name = QStringLiteral("User2");
    second.serverCommands()->setTransferFolder(m_transferFolder.path());
    second.serverCommands()->setTransferWindow(&secondLog);
    // Five reports against the two of User1, with other names, so a file mixed up in the shared
    // folder would show in either store.
    second.workspace().reportList().setEntries(reportsOf(QStringLiteral("user2"), 5));
    ASSERT_TRUE(m_server->mkpath(QStringLiteral("DB/USER2")));
    // User2's upload name is taken on the server already, by an upload of the same second from elsewhere: every
    // second the upload may fall in is.
    const QDateTime now = QDateTime::currentDateTime();
    // Six names cover the current second and the five after it. If it is 12:00:58 now, the names
    // taken end in 120058 to 120103. The upload starts some 300 ms after the trigger, so its own
    // name should be among them whichever second it falls in.
    QStringList taken;
    for (int later = 0; later < 6; ++later) {
        taken << buildUploadName(QStringLiteral("User2"), now.addSecs(later)) + QStringLiteral(".EOD");
        putDatabase(QStringLiteral("USER2"), taken.last(), reportsOf(QStringLiteral("elsewhere"), 1));
    }

    // Both windows take their answers from the same queue, and User2's question comes while
    // User1's upload is running. Both answers therefore have to be there beforehand.
    Dialogs::queueConfirm(true);
    Dialogs::queueConfirm(true);
    bool secondDone = false;
    // The timer fires in the event loop that runs while User1's command waits for its transfer, so
    // User2's whole upload is nested inside the trigger() below. If that command blocked the
    // events, the flag would still be false when it returns, and the check after it would fail.
    QTimer::singleShot(300, &second, [&] {
        second.findChild<QAction *>(QStringLiteral("nnn1"))->trigger();
        secondDone = true;
    });
    trigger("nnn1");
    ASSERT_TRUE(secondDone) << "User2's upload did not run during User1's";
    // Shows that the delay really took place; without it the two uploads might merely have
    // followed one another.
    EXPECT_TRUE(slowServer.log().contains(QLatin1String("delayed by the test")));

    const QStringList firstFiles = QDir(slowServer.path(QStringLiteral("DB/USER1"))).entryList(QDir::Files);
    ASSERT_EQ(firstFiles.size(), 1) << transfer()->logText().toStdString();
    const DatabaseLoadResult firstStored =
        readDatabase(slowServer.read(QStringLiteral("DB/USER1/") + firstFiles.first()), DatabaseForm::Scrambled,
                     kKey.toLatin1(), firstFiles.first());
    EXPECT_EQ(firstStored.entries, reportsOf(QStringLiteral("user1"), 2));
    EXPECT_FALSE(first->workspace().reportList().isModified());

    const QStringList secondFiles = filesOnServer(QStringLiteral("USER2"));
    // The six files that were there and one new one: seven. Fewer would mean that a taken name was
    // overwritten or that nothing was stored.
    ASSERT_EQ(secondFiles.size(), taken.size() + 1) << secondLog.logText().toStdString();
    // value(0) gives an empty string when no name has the suffix, so the next check can report it
    // with the list of files.
    const QString secondName = secondFiles.filter(QRegularExpression(QStringLiteral("_02\\.EOD$"))).value(0);
    ASSERT_FALSE(secondName.isEmpty()) << secondFiles.join(' ').toStdString();
    EXPECT_EQ(decodedOnServer(QStringLiteral("USER2"), secondName), reportsOf(QStringLiteral("user2"), 5));
    // The files that held the names first must still have the other upload's report in them: the
    // suffix is there so that nothing on the server is overwritten.
    for (const QString &name : std::as_const(taken))
        EXPECT_EQ(decodedOnServer(QStringLiteral("USER2"), name), reportsOf(QStringLiteral("elsewhere"), 1));
    EXPECT_EQ(secondLog.logLines().last(), QStringLiteral("Uploaded successfully! Stored as ") + secondName);
    EXPECT_TRUE(QDir(m_transferFolder.path()).isEmpty());
}

// ------------------------------------------------------------------------------------------ download

// Without unsaved changes the download's own question decides, and the inputs are reset whatever the answer; with
// them, the question about unsaved work comes instead, and its No leaves the inputs too.
TEST_F(ServerCommandsTest, DownloadQuestionsDecideTheDatabaseAndTheInputs)
{
    // Two reports on the server and three in the window, under other names, so that the list
    // afterwards tells which side won.
    putDatabase(QStringLiteral("USER7"), QStringLiteral("USER7_20190101_000000.EOD"), reportsOf("server", 2));
    // The row with unsaved changes and No is the only one that keeps the inputs. Without unsaved
    // changes a No keeps the three local reports but still resets the inputs.
    const struct
    {
        bool unsaved;
        bool answer;
        const char *question;
        QList<QByteArray> expected;
        bool inputsReset;
    } cases[] = {
        {false, false, "txt_confirm_download", reportsOf("local", 3), true},
        {false, true, "txt_confirm_download", reportsOf("server", 2), true},
        {true, false, "txt_unsaved_replace", reportsOf("local", 3), false},
        {true, true, "txt_unsaved_replace", reportsOf("server", 2), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "unsaved " << c.unsaved << ", answer " << c.answer);
        Dialogs::resetTestState();
        transfer()->clearLog();
        fillLocal(reportsOf("local", 3));
        // Overrides the flag that fillLocal has just set, so that the row decides which of the two
        // questions comes.
        window()->workspace().reportList().setModified(c.unsaved);
        child<QComboBox>("cb_t")->setCurrentText(QStringLiteral("2a"));
        child<QAbstractButton>("SpeedButton27")->click();
        child<QLineEdit>("edit_id")->setText(QStringLiteral("caso 9"));
        const StagingInputs before = window()->calculator().inputs();
        // The inputs must differ from the defaults here, or a reset could not be told from inputs
        // left alone.
        ASSERT_NE(before, StagingInputs{});
        Dialogs::queueConfirm(c.answer);
        // An unwanted second question would be answered and so recorded, and the comparison with
        // exactly one text would fail. Where none comes, the spare answer is dropped by the reset
        // at the start of the next row.
        Dialogs::queueConfirm(true); // for a second question, if one came

        trigger("nnn2");
        EXPECT_EQ(Dialogs::shown(), QStringList{english(c.question)});
        EXPECT_EQ(localEntries(), c.expected);
        EXPECT_EQ(countLabel(), QStringLiteral("Current DB contains %1 reports").arg(c.expected.size()));
        // The log was cleared above, so it stays empty exactly when the answer kept the transfer
        // from starting.
        EXPECT_EQ(transfer()->logText().isEmpty(), !c.answer);
        EXPECT_EQ(window()->calculator().inputs(), c.inputsReset ? StagingInputs{} : before);
        EXPECT_EQ(child<QComboBox>("cb_t")->currentText(), c.inputsReset ? QStringLiteral("?") : QStringLiteral("2a"));
    }
}

TEST_F(ServerCommandsTest, FailedDownloadLeavesTheDatabaseAndHidesTheWindow)
{
    // The rows build on each other: the folder removed in the first is made again in the second,
    // and the server stopped in the third does not come back, so that row must stay last.
    enum class Fault { FolderMissing, Undecodable, ServerStopped };
    const struct
    {
        const char *name;
        Fault fault;
    } cases[] = {{"folder missing", Fault::FolderMissing},
                 {"undecodable newest file", Fault::Undecodable},
                 {"server stopped", Fault::ServerStopped}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        switch (c.fault) {
        case Fault::FolderMissing:
            ASSERT_TRUE(QDir(m_server->path(QStringLiteral("DB/USER7"))).removeRecursively());
            break;
        case Fault::Undecodable:
            ASSERT_TRUE(m_server->mkpath(QStringLiteral("DB/USER7")));
            putDatabase(QStringLiteral("USER7"), QStringLiteral("USER7_20190101_000000.EOD"), reportsOf("old", 1));
            // An older file that does decode lies next to the broken newer one. The list still has
            // to stay as it was: the download does not fall back on the older database.
            ASSERT_TRUE(m_server->write(QStringLiteral("DB/USER7/USER7_20200101_000000.EOD"), "kq3"));
            break;
        case Fault::ServerStopped: m_server.reset(); break;
        }
        fillLocal(reportsOf("local", 2));
        const QString countBefore = countLabel();
        // The case being entered stays too: a failed download changes nothing.
        child<QAbstractButton>("SpeedButton27")->click();
        child<QLineEdit>("edit_id")->setText(QStringLiteral("caso 9"));
        const StagingInputs inputsBefore = window()->calculator().inputs();
        Dialogs::resetTestState();
        Dialogs::queueConfirm(true);

        trigger("nnn2");
        EXPECT_EQ(localEntries(), reportsOf("local", 2));
        EXPECT_EQ(window()->calculator().inputs(), inputsBefore);
        EXPECT_TRUE(window()->workspace().reportList().isModified());
        EXPECT_EQ(countLabel(), countBefore);
        EXPECT_FALSE(transfer()->isVisible());
        const QStringList lines = transfer()->logLines();
        EXPECT_TRUE(lines.contains(QStringLiteral("Couldn't transfer data.")))
            << lines.join(QLatin1Char('|')).toStdString();
        EXPECT_FALSE(lines.contains(QStringLiteral("Downloaded successfully!")));
        // The one text shown is the question asked before the transfer. The failure is told in the
        // log alone, unlike that of an upload, which has a box.
        EXPECT_EQ(Dialogs::shown(), QStringList{english("txt_unsaved_replace")}) << "a download shows no error box";
    }
}

TEST_F(ServerCommandsTest, UploadAfterADownloadKeepsTheDownloadsLinesAndCopiesThemAll)
{
    putDatabase(QStringLiteral("USER7"), QStringLiteral("USER7_20190101_000000.EOD"), reportsOf("user7", 2));
    // No answer is queued, because the new window's list is empty and the download then asks
    // nothing.
    trigger("nnn2");
    ASSERT_EQ(localEntries(), reportsOf("user7", 2));
    EXPECT_FALSE(transfer()->isVisible()) << "a successful download hides the window";
    Dialogs::queueConfirm(true);
    trigger("nnn1");

    const QStringList lines = transfer()->logLines();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first(), QStringLiteral("Not using proxy."));
    const qsizetype downloaded = lines.indexOf(QStringLiteral("Downloaded successfully!"));
    const qsizetype connecting = lines.indexOf(QStringLiteral("Connecting..."));
    ASSERT_GE(downloaded, 0);
    // indexOf gives the first match, so the first "Connecting..." line belongs to the upload. It
    // comes after the download's success line, which shows that the upload added to the log and
    // did not start a new one.
    EXPECT_GT(connecting, downloaded);
    EXPECT_TRUE(lines.last().startsWith(QLatin1String("Uploaded successfully! Stored as USER7_")))
        << lines.last().toStdString();
    EXPECT_TRUE(transfer()->isVisible());

    // Emptied first, so that a text left in the clipboard from before can't pass for the copied
    // log.
    QApplication::clipboard()->clear();
    QTest::mouseClick(transfer()->findChild<QAbstractButton *>(QStringLiteral("Button5")), Qt::LeftButton);
    const QString copied = QApplication::clipboard()->text();
    EXPECT_EQ(copied, transfer()->logText());
    EXPECT_TRUE(copied.contains(QLatin1String("Downloaded successfully!\n")));
    EXPECT_TRUE(copied.endsWith(lines.last()));

    QTest::mouseClick(transfer()->findChild<QAbstractButton *>(QStringLiteral("Button4")), Qt::LeftButton);
    EXPECT_FALSE(transfer()->isVisible());
}

// ------------------------------------------------------------------------------------------ consolidation

TEST_F(ServerCommandsTest, ConsolidationAnsweredNoChangesNothing)
{
    // There is a database to merge, so an unchanged list is due to the answer and not to an empty
    // server.
    putDatabase(QStringLiteral("USER3"), QStringLiteral("USER3_20210101_000000.EOD"), reportsOf("user3", 2));
    fillLocal(reportsOf("local", 2));
    Dialogs::queueConfirm(false);

    trigger("hhh2");
    EXPECT_EQ(Dialogs::shown(), QStringList{english("txt_unsaved_replace")});
    EXPECT_EQ(localEntries(), reportsOf("local", 2));
    EXPECT_TRUE(window()->workspace().reportList().isModified());
    EXPECT_TRUE(transfer()->logText().isEmpty());
    EXPECT_FALSE(transfer()->isVisible());
}

TEST_F(ServerCommandsTest, ConsolidationFailingMidwayLeavesTheDatabaseAndItsFlag)
{
    // The folders before USER17 merge; the missing one fails the whole consolidation.
    putDatabase(QStringLiteral("ZOLVEK"), QStringLiteral("ZOLVEK_20210101_000000.EOD"), reportsOf("zolvek", 1));
    putDatabase(QStringLiteral("USER3"), QStringLiteral("USER3_20210101_000000.EOD"), reportsOf("user3", 2));
    ASSERT_TRUE(QDir(m_server->path(QStringLiteral("DB/USER17"))).removeRecursively());
    // The saved round comes first and asks nothing, so its queued answer goes unused and is
    // dropped by the reset in the second round.
    for (bool unsaved : {false, true}) {
        SCOPED_TRACE(unsaved ? "unsaved" : "saved");
        Dialogs::resetTestState();
        fillLocal(reportsOf("local", 2));
        window()->workspace().reportList().setModified(unsaved);
        const QString countBefore = countLabel();
        Dialogs::queueConfirm(true);

        trigger("hhh2");
        EXPECT_EQ(Dialogs::shown().size(), unsaved ? 1 : 0) << "the question comes only with unsaved changes";
        // The databases of ZOLVEK and USER3 had been fetched by then, three reports in all, yet
        // none of them is in the list: it is replaced only when the whole consolidation has
        // succeeded.
        EXPECT_EQ(localEntries(), reportsOf("local", 2));
        EXPECT_EQ(window()->workspace().reportList().isModified(), unsaved);
        EXPECT_EQ(countLabel(), countBefore);
        const QStringList lines = transfer()->logLines();
        EXPECT_TRUE(lines.contains(QStringLiteral("Couldn't transfer data.")))
            << lines.join(QLatin1Char('|')).toStdString();
        // The folders are taken in order, so the last one logged is the one just before the
        // missing folder.
        EXPECT_TRUE(lines.contains(QStringLiteral("Downloaded (User16/40)")));
        EXPECT_FALSE(lines.contains(QStringLiteral("Downloaded (User17/40)")));
    }
}

TEST_F(ServerCommandsTest, ConsolidationReplacesTheDatabaseWithEveryUsersNewestInFolderOrder)
{
    // The files are put there in another order than the one expected below, so the result can't
    // simply follow the order of writing. USER3 has an older database besides, whose five reports
    // must not be counted.
    putDatabase(QStringLiteral("USER40"), QStringLiteral("USER40_20210101_000000.EOD"), reportsOf("user40", 1));
    putDatabase(QStringLiteral("USER3"), QStringLiteral("USER3_20200101_000000.EOD"), reportsOf("old3", 5));
    putDatabase(QStringLiteral("USER3"), QStringLiteral("USER3_20210101_000000.EOD"), reportsOf("user3", 2));
    putDatabase(QStringLiteral("ZOLVEK"), QStringLiteral("ZOLVEK_20210101_000000.EOD"), reportsOf("zolvek", 1));
    putDatabase(QStringLiteral("ADMIN"), QStringLiteral("ADMIN_20210101_000000.EOD"), reportsOf("admin", 1));
    fillLocal(reportsOf("local", 7));
    Dialogs::queueConfirm(true);

    trigger("hhh2");
    // One report of ZOLVEK, two from USER3's newer file and one of USER40 make four. The local
    // seven, the older five and the one in ADMIN are all left out.
    EXPECT_EQ(localEntries(), reportsOf("zolvek", 1) + reportsOf("user3", 2) + reportsOf("user40", 1));
    EXPECT_FALSE(window()->workspace().reportList().isModified());
    EXPECT_EQ(countLabel(), QStringLiteral("Current DB contains 4 reports"));
    EXPECT_TRUE(transfer()->isVisible());
    // The last three lines of the log: the success, an empty line and the totals. Databases are
    // counted by folder, so USER3 with its two files counts once, which gives three.
    EXPECT_EQ(transfer()->logLines().mid(transfer()->logLines().size() - 3),
              (QStringList{QStringLiteral("Downloaded successfully!"), QString(),
                           QStringLiteral("DB trovati e consolidati: 3 - Report globali: 4")}));
}

// A folder whose newest database does not decode is left out; the others replace the database, and the user is told
// in a box and at the end of the log which folder is missing from it.
TEST_F(ServerCommandsTest, ConsolidationLeavingOutAnUnreadableFolderReplacesTheDatabaseAndSaysWhich)
{
    putDatabase(QStringLiteral("ZOLVEK"), QStringLiteral("ZOLVEK_20210101_000000.EOD"), reportsOf("zolvek", 1));
    ASSERT_TRUE(m_server->write(QStringLiteral("DB/USER5/USER5_20210101_000000.EOD"), "kq3"));
    putDatabase(QStringLiteral("USER9"), QStringLiteral("USER9_20210101_000000.EOD"), reportsOf("user9", 2));
    fillLocal(reportsOf("local", 7));
    Dialogs::queueConfirm(true);

    trigger("hhh2");
    EXPECT_EQ(localEntries(), reportsOf("zolvek", 1) + reportsOf("user9", 2));
    EXPECT_FALSE(window()->workspace().reportList().isModified());
    EXPECT_EQ(countLabel(), QStringLiteral("Current DB contains 3 reports"));
    const QString summary = consolidationSkippedMessage(Language::English, {QStringLiteral("USER5")});
    // The question about the unsaved list, then the box that names the folder left out.
    ASSERT_EQ(Dialogs::shown().size(), 2);
    EXPECT_EQ(Dialogs::shown().at(1), summary);
    EXPECT_TRUE(transfer()->isVisible());
    const QStringList lines = transfer()->logLines();
    EXPECT_EQ(lines.last(), summary);
    // The pattern is tied to the start of the line and ends after the file name; the reason that
    // follows it is left open. Exactly one such line may be there.
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^Skipped USER5: USER5_20210101_000000\\.EOD "))).size(),
              1)
        << lines.join(QLatin1Char('|')).toStdString();
}

// When no folder that held databases gave a readable one, there is nothing merged to replace the list with.
TEST_F(ServerCommandsTest, ConsolidationWithEveryFolderUnreadableKeepsTheDatabase)
{
    // Two broken files of different kinds, a long one and a very short one, so that both folders
    // are left out.
    ASSERT_TRUE(m_server->write(QStringLiteral("DB/ZOLVEK/ZOLVEK_20210101_000000.EOD"), QByteArray(300, 'Z')));
    ASSERT_TRUE(m_server->write(QStringLiteral("DB/USER5/USER5_20210101_000000.EOD"), "kq3"));
    fillLocal(reportsOf("local", 7));
    // With the flag off the consolidation asks nothing, which is why no answer is queued here.
    window()->workspace().reportList().setModified(false);

    trigger("hhh2");
    EXPECT_EQ(localEntries(), reportsOf("local", 7));
    EXPECT_EQ(countLabel(), QStringLiteral("Current DB contains 7 reports"));
    const QStringList lines = transfer()->logLines();
    // The folders are named in the order in which they are visited, ZOLVEK first.
    EXPECT_TRUE(lines.contains(QStringLiteral("No folder's newest database could be read (ZOLVEK, USER5): the list is "
                                              "left as it was.")))
        << lines.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(lines.contains(QStringLiteral("Downloaded successfully!")));
}

// A download or a consolidation replaces the list as a whole: the edits made before it are not offered to undo.
TEST_F(ServerCommandsTest, DownloadAndConsolidationLeaveNothingToUndo)
{
    // USER7 is the only folder with a database, so the download and the consolidation give the
    // same two reports and one expectation serves both commands.
    putDatabase(QStringLiteral("USER7"), QStringLiteral("USER7_20190101_000000.EOD"), reportsOf("server", 2));
    for (const char *command : {"nnn2", "hhh2"}) {
        SCOPED_TRACE(command);
        fillLocal(reportsOf("local", 1));
        child<QLineEdit>("edit_id")->setText(QStringLiteral("caso 9"));
        // An edit that is then undone leaves something to redo. The check that follows makes sure
        // of that, so a disabled Redo later is the work of the command.
        trigger("mmm1");
        trigger("mmmUndo");
        ASSERT_TRUE(child<QAction>("mmmRedo")->isEnabled());
        Dialogs::queueConfirm(true);

        trigger(command);
        EXPECT_EQ(localEntries(), reportsOf("server", 2));
        EXPECT_FALSE(child<QAction>("mmmUndo")->isEnabled());
        EXPECT_FALSE(child<QAction>("mmmRedo")->isEnabled());
        // Beyond the state of the action, triggering it must not bring the old edit back into the
        // new list.
        trigger("mmmRedo");
        EXPECT_EQ(localEntries(), reportsOf("server", 2));
    }
}

// ------------------------------------------------------------------------------------------ wipe

TEST_F(ServerCommandsTest, WipeAsksFirstAndCountsTheFoldersItEmptied)
{
    putDatabase(QStringLiteral("ZOLVEK"), QStringLiteral("ZOLVEK_20210101_000000.EOD"), reportsOf("zolvek", 1));
    putDatabase(QStringLiteral("USER3"), QStringLiteral("USER3_20200101_000000.EOD"), reportsOf("user3", 1));
    // A second file in the same folder: the wipe reports folders, so its three deleted files are
    // expected to count as two users.
    putDatabase(QStringLiteral("USER3"), QStringLiteral("USER3_20210101_000000.EOD"), reportsOf("user3", 1));
    putDatabase(QStringLiteral("ADMIN"), QStringLiteral("ADMIN_20210101_000000.EOD"), reportsOf("admin", 1));
    fillLocal(reportsOf("local", 2));
    const QString question = QStringLiteral("Questo eliminerà definitivamente tutti i DB di tutti gli utenti!\n\rDi "
                                            "fatto azzererai tutta la raccolta dati.\n\rSei sicuro?");

    Dialogs::queueConfirm(false);
    trigger("Azzerratuttiidatabase1");
    EXPECT_EQ(Dialogs::shown(), QStringList{question});
    EXPECT_EQ(filesOnServer(QStringLiteral("ZOLVEK")).size(), 1);
    EXPECT_EQ(filesOnServer(QStringLiteral("USER3")).size(), 2);
    // After a No the log is empty as well as the files untouched: no session was opened.
    EXPECT_TRUE(transfer()->logText().isEmpty());

    Dialogs::resetTestState();
    Dialogs::queueConfirm(true);
    trigger("Azzerratuttiidatabase1");
    EXPECT_EQ(Dialogs::shown(), (QStringList{question, QStringLiteral("I DB di 2 utenti sono stati eliminati!")}));
    EXPECT_TRUE(filesOnServer(QStringLiteral("ZOLVEK")).isEmpty());
    EXPECT_TRUE(filesOnServer(QStringLiteral("USER3")).isEmpty());
    EXPECT_EQ(filesOnServer(QStringLiteral("ADMIN")).size(), 1) << "the administrator's folder is not wiped";
    // The wipe concerns the server only; the list in the window and its unsaved flag stay as they
    // are.
    EXPECT_EQ(localEntries(), reportsOf("local", 2));
    EXPECT_TRUE(window()->workspace().reportList().isModified());
}

// ------------------------------------------------------------------------------------------ web submission

TEST_F(ServerCommandsTest, ShellSubmitsTheReportToTheSiteOnlyWithAnId)
{
    QList<QUrl> opened;
    // Addresses that would go to the browser are collected in a list instead, so the test can look
    // at them and no browser starts.
    Shell::setUrlOpener([&opened](const QUrl &url) { opened << url; });
    MainWindow *main = shellSession();
    auto *id = main->findChild<QLineEdit *>(QStringLiteral("edit_id"));
    QAction *submit = main->findChild<QAction *>(QStringLiteral("rep1"));
    ASSERT_TRUE(submit->isVisible());

    // A text of blanks and a tab is refused just like an empty one, so it is not enough that the
    // box has something in it.
    for (const char *blank : {"", " \t "}) {
        Dialogs::resetTestState();
        id->setText(QString::fromLatin1(blank));
        submit->trigger();
        EXPECT_EQ(Dialogs::shown(),
                  QStringList{QStringLiteral("ID field empty. You need to specify an ID before "
                                             "sending the report.")});
        EXPECT_TRUE(opened.isEmpty());
    }

    Dialogs::resetTestState();
    // Holds what could go wrong on the way into the address: blanks at both ends, a capital, and
    // an ampersand, which unencoded would end the parameter.
    id->setText(QStringLiteral(" Ab&c "));
    submit->trigger();
    EXPECT_TRUE(Dialogs::shown().isEmpty());
    ASSERT_EQ(opened.size(), 1);
    const QUrl &url = opened.first();
    EXPECT_EQ(url.toString(QUrl::RemoveQuery), QStringLiteral("https://project.example.org/sendtocura.htm"));
    const QByteArray encoded = url.toEncoded();
    // " Ab&c " becomes %20ab%26c%20: the capital is lowered, the ampersand encoded and the blanks
    // at the ends kept. Blanks count only for the question whether the box is empty; they are not
    // trimmed from what is sent.
    EXPECT_TRUE(encoded.contains("?n=user7&i=%20ab%26c%20&e=")) << encoded.constData();
    const QUrlQuery query(url);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("i"), QUrl::FullyDecoded), QStringLiteral(" ab&c "));
    // Unlike the ID, the mail address keeps its capitals, and its plus sign must arrive as a plus.
    EXPECT_EQ(query.queryItemValue(QStringLiteral("e"), QUrl::FullyDecoded),
              QStringLiteral("Mario.Rossi+orbika@Example.org"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("m"), QUrl::FullyDecoded),
              lowerAsciiLetters(main->workspace().reports().currentReportCode()));
    // If both codes were empty the comparison above would hold too, so this makes sure that there
    // is one.
    EXPECT_FALSE(main->workspace().reports().currentReportCode().isEmpty());
    EXPECT_EQ(main->status(), QStringLiteral("Sending request to website... Done."));
    EXPECT_EQ(id->text(), QStringLiteral(" Ab&c ")) << "the ID box keeps what was typed";
}

// ------------------------------------------------------------------------------------------ connection check

TEST_F(ServerCommandsTest, ConnectionCheckReportsEachProbe)
{
    // Listening is enough: the system completes incoming connections by itself, so the probes
    // succeed although the test never accepts one.
    QTcpServer listening;
    ASSERT_TRUE(listening.listen(QHostAddress::LocalHost));
    const struct
    {
        const char *name;
        int port;
        const char *state;
    } cases[] = {{"listening", listening.serverPort(), "OK"}, {"closed", closedPort(), "ERROR"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ServerSettings settings = serverSettings();
        // All three probes go to the same address and port, so they succeed or fail together and
        // one state fills the three places marked %1.
        settings.publicProbeHost = settings.siteProbeHost = settings.dbProbeHost = QStringLiteral("127.0.0.1");
        settings.probePort = c.port;
        window()->workspace().setServer(settings);
        Dialogs::resetTestState();

        trigger("Checkconnection1");
        EXPECT_EQ(Dialogs::shown(),
                  QStringList{QStringLiteral("Connection Log (No PROXY)\n\r\n\rGoogle: %1\n\rOrbika Website: "
                                             "%1\n\rOrbika DB Server: %1\n\r")
                                  .arg(QLatin1String(c.state))});
        // The command must leave no wait cursor behind, neither after success nor after failure.
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
}

// ------------------------------------------------------------------------------------------ cancel

// A transfer on a server that trickles runs until the user cancels it from its window: with Cancel at once, with
// Escape or the window's close once confirmed. It then changes nothing, as a failed transfer.
TEST_F(ServerCommandsTest, ATransferIsCancelledFromItsWindowAndChangesNothing)
{
    FtpServer::Options options;
    // Slow enough to leave time for a cancel: at 2 bytes per second the listing of one
    // 25-character file name alone takes more than 12 seconds.
    options.sendBytesPerSecond = 2;
    // The download's listing then trickles over its data connection too.
    options.knowsStat = false;
    options.readBytesPerSecond = 2;
    m_server = std::make_unique<FtpServer>(options);
    ASSERT_GT(m_server->port(), 0) << m_server->failure().toStdString();
    ASSERT_TRUE(m_server->mkpath(QStringLiteral("DB/USER7")));
    // About 12,000 characters before scrambling, which at 2 bytes per second would take well over
    // an hour. The transfer can't end by itself within the time allowed below.
    putDatabase(QStringLiteral("USER7"), QStringLiteral("USER7_20190101_000000.EOD"), reportsOf("server", 300));
    window()->workspace().setServer(serverSettings());

    enum class Way { Button, EscapeYes, CloseYes, EscapeNoThenButton };
    const struct
    {
        const char *name;
        bool upload;
        Way way;
    } cases[] = {
        {"download, Cancel", false, Way::Button},
        {"download, Escape and Yes", false, Way::EscapeYes},
        {"download, close and Yes", false, Way::CloseYes},
        {"download, Escape and No, then Cancel", false, Way::EscapeNoThenButton},
        {"upload, Cancel", true, Way::Button},
    };
    auto *cancel = transfer()->findChild<QAbstractButton *>(QStringLiteral("btn_cancel"));
    auto *ok = transfer()->findChild<QAbstractButton *>(QStringLiteral("Button4"));
    ASSERT_NE(cancel, nullptr);
    ASSERT_NE(ok, nullptr);
    // Outside a transfer there is nothing to cancel; the button is checked for this again at the
    // end of each row.
    EXPECT_FALSE(cancel->isEnabled());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Dialogs::resetTestState();
        transfer()->clearLog();
        fillLocal(reportsOf("local", 3));
        Dialogs::queueConfirm(true); // the upload's question, or the download's about the unsaved reports
        // Escape and closing ask before they cancel, so these rows need a second answer: No in the
        // row that cancels with the button afterwards, Yes in the others. The Cancel button asks
        // nothing.
        if (c.way != Way::Button)
            Dialogs::queueConfirm(c.way != Way::EscapeNoThenButton);
        const QString command = c.upload ? QStringLiteral("<- STOR") : QStringLiteral("<- NLST");
        // The server's log runs on through all the rows, so a row has to wait for the count to
        // rise above this number and not just for the command to be in the log.
        const qsizetype commandsBefore = m_server->log().count(command);

        // Once a data connection trickles (the listing, the store), the way out; after a No, Cancel on a later tick.
        bool acted = false;
        bool stillRunningAfterNo = false;
        QTimer poll;
        // Runs in the event loop of the command triggered below, every 50 ms. It waits until the
        // command has reached the server, so that the cancel strikes a transfer under way and not
        // one still connecting.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!transfer()->isTransferRunning() || m_server->log().count(command) == commandsBefore)
                return;
            // Reached only after Escape was answered with No. That Cancel is still enabled on a
            // later tick shows that the transfer went on; pressing it now ends it.
            if (acted) {
                stillRunningAfterNo = cancel->isEnabled();
                QTest::mouseClick(cancel, Qt::LeftButton);
                poll.stop();
                return;
            }
            acted = true;
            EXPECT_FALSE(ok->isEnabled());
            switch (c.way) {
            case Way::Button: QTest::mouseClick(cancel, Qt::LeftButton); break;
            case Way::EscapeYes:
            case Way::EscapeNoThenButton: QTest::keyClick(transfer(), Qt::Key_Escape); break;
            case Way::CloseYes: transfer()->close(); break;
            }
            // After a No the timer has to keep running, as it is the next tick that presses
            // Cancel.
            if (c.way != Way::EscapeNoThenButton)
                poll.stop();
        });
        poll.start(50);
        QElapsedTimer timer;
        timer.start();
        trigger(c.upload ? "nnn1" : "nnn2");
        // A cancel that waited for the trickling data to end would go far beyond this limit.
        EXPECT_LT(timer.elapsed(), 15000);
        ASSERT_TRUE(acted) << "the transfer ended before it could be cancelled";

        QStringList questions{english(c.upload ? "txt_confirm_upload" : "txt_unsaved_replace")};
        if (c.way != Way::Button)
            questions << english("txt_confirm_cancel_transfer");
        EXPECT_EQ(Dialogs::shown(), questions);
        EXPECT_EQ(stillRunningAfterNo, c.way == Way::EscapeNoThenButton);
        EXPECT_EQ(localEntries(), reportsOf("local", 3));
        EXPECT_TRUE(window()->workspace().reportList().isModified());
        const QStringList lines = transfer()->logLines();
        EXPECT_TRUE(lines.contains(QStringLiteral("Transfer cancelled.")))
            << lines.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(lines.filter(QStringLiteral("successfully")).isEmpty());
        EXPECT_FALSE(cancel->isEnabled());
        EXPECT_TRUE(ok->isEnabled());
        // The file put there at the start must be the only database left: a cancelled upload may
        // not leave one that a later download would take for the newest.
        EXPECT_EQ(filesOnServer(QStringLiteral("USER7")).filter(QRegularExpression(QStringLiteral("\\.EOD$"))),
                  QStringList{QStringLiteral("USER7_20190101_000000.EOD")});
        EXPECT_TRUE(QDir(m_transferFolder.path()).entryList({QStringLiteral("2save*")}, QDir::Files).isEmpty());
    }
}

// No exception leaves a transfer's thread: the program would end, and the unsaved reports with it.
TEST_F(ServerCommandsTest, AnExceptionInATransferThreadEndsItAsAFailure)
{
    // The error text is the return value, and an empty string means success. Running out of memory
    // has a message of its own; any other standard exception, here with the text "broken", gives
    // the general one, without its own text.
    EXPECT_EQ(runWithoutInput([] { throw std::bad_alloc(); }),
              QStringLiteral("There is not enough memory to finish the transfer."));
    EXPECT_EQ(runWithoutInput([] { throw std::runtime_error("broken"); }),
              QStringLiteral("The transfer stopped on an unexpected error."));
    EXPECT_EQ(runWithoutInput([] {}), QString());
}

// ------------------------------------------------------------------------------------------ input during a transfer

TEST_F(ServerCommandsTest, NoInputReachesTheWindowsWhileATransferRuns)
{
    // A server that accepts the connection and holds back its greeting until the test has tried its input, so
    // the transfer is surely running when the input comes; then it refuses the session.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    ServerSettings settings = serverSettings();
    settings.ftpPort = silent.serverPort();
    window()->workspace().setServer(settings);
    // The window has to be on screen, as the test sends it real key and mouse events and tries to
    // close it.
    window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window()));
    auto *id = child<QLineEdit>("edit_id");
    auto *option = child<QAbstractButton>("SpeedButton27");
    const StagingInputs before = window()->calculator().inputs();

    bool connected = false;
    // Fires in the event loop that runs while the transfer does, inside the trigger() below, so
    // the input comes at a moment when the program could otherwise handle it.
    QTimer::singleShot(0, window(), [&] {
        // The transfer's event loop may have taken the connection in already.
        if (!silent.hasPendingConnections())
            silent.waitForNewConnection(15000);
        QTcpSocket *socket = silent.nextPendingConnection();
        // Without a connection the input is still tried, but the check after the transfer then
        // fails, as the input may not have met a running transfer.
        connected = socket != nullptr;
        QTest::keyClicks(id, QStringLiteral("typed"));
        QTest::mouseClick(option, Qt::LeftButton);
        window()->close();
        if (socket) {
            // The refusal is what lets the transfer end. The write is only buffered while this
            // function holds up the event loop, so the wait below pushes it out before the
            // connection is closed.
            socket->write("421 Not now.\r\n");
            socket->waitForBytesWritten(5000);
            socket->disconnectFromHost();
        }
    });
    trigger("nnn2");
    ASSERT_TRUE(connected) << "the transfer never connected";

    EXPECT_TRUE(id->text().isEmpty());
    EXPECT_FALSE(option->isChecked());
    EXPECT_EQ(window()->calculator().inputs(), before);
    // The attempt to close the window was swallowed as well, and without a question about it.
    EXPECT_TRUE(window()->isVisible());
    EXPECT_TRUE(Dialogs::shown().isEmpty())
        << "the close question was asked: " << Dialogs::shown().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(transfer()->logLines().contains(QStringLiteral("Couldn't transfer data.")));

    // Afterwards the same input gets through.
    QTest::keyClicks(id, QStringLiteral("typed"));
    QTest::mouseClick(option, Qt::LeftButton);
    EXPECT_EQ(id->text(), QStringLiteral("typed"));
    EXPECT_TRUE(option->isChecked());
}

} // namespace
