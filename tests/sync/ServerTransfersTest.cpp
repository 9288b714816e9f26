#include "sync/ServerTransfers.h"
#include "sync/TransferFolder.h"

#include "DatabaseTextReference.h"
#include "FileSizeLimit.h"
#include "LocalServers.h"
#include "reports/DatabaseFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <latch>
#include <memory>
#include <thread>
#include <tuple>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using namespace orbika;
using namespace orbika::testsupport;

namespace {

// Shared by both sides: putDatabase() scrambles the seeded files with it and context() hands it to
// the transfers. With two different keys the seeded databases would not decode.
const QByteArray kKey = "k3x9qa0w7zmb5t2r";

// Numbers the reports from 1, so reportsOf("user7", 2) yields ids user7-1 and user7-2, both with
// the user field user7. Since owner and number are part of the id, comparing merged lists also
// reveals a wrong order or a report taken from the wrong file. A count of 0 gives an empty list.
QList<QByteArray> reportsOf(const QString &user, int count)
{
    QList<QByteArray> entries;
    for (int i = 1; i <= count; ++i)
        entries.append(QStringLiteral("<id_>%1-%2<user>%1<c01_>2<c02_>1").arg(user).arg(i).toLatin1());
    return entries;
}

// The permission bits of a file or folder.
int modeOf(const QString &path)
{
    struct stat info = {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

// Everything a transfer shows, in order: "show", "show+clear", "TEXT @POS", "hide", "box: TEXT", "pause N".
class RecordingView : public TransferView
{
public:
    // The flag is kept in the recorded word because transfers differ in it: the tests expect
    // "show" from an upload and "show+clear" from a download.
    void showWindow(bool clearLog) override
    {
        events << (clearLog ? QStringLiteral("show+clear") : QStringLiteral("show"));
    }
    // Runs synchronously inside the transfer, so whatever onStep does, such as killing the server,
    // is finished before the transfer goes on to its next request. The step is recorded before the
    // hook is called and therefore stays in the log whatever the hook does.
    void showStep(const QString &text, int position) override
    {
        events << QStringLiteral("%1 @%2").arg(text).arg(position);
        if (onStep)
            onStep(text);
    }
    void hideWindow() override { events << QStringLiteral("hide"); }
    void message(const QString &text) override { events << QStringLiteral("box: ") + text; }
    void pause(int milliseconds) override { events << QStringLiteral("pause %1").arg(milliseconds); }

    // Picks the progress lines out of the mixed log by their " @" separator, which showStep()
    // writes. Pauses, window changes and boxes drop out as long as their own text does not hold
    // that pair of characters.
    QStringList steps() const
    {
        QStringList lines;
        for (const QString &event : events) {
            if (event.contains(QLatin1String(" @")))
                lines << event;
        }
        return lines;
    }

    // Grows over all transfers run with the same view, and restarting the server does not empty
    // it. A test that compares the whole list, or its beginning, after a second transfer has to
    // clear it first.
    QStringList events;
    std::function<void(const QString &)> onStep; // called after each step is recorded
};

class TransferFixture : public ::testing::Test
{
protected:
    // Starts vsftpd or the scriptable FtpServer; the options reach the latter alone. May be called
    // repeatedly in one test, as the table-driven tests do to get a server with other faults for
    // each case.
    void startServer(bool vsftpd, const FtpServer::Options &options = {})
    {
        ensureCoreApplication();
        // The old server goes first, so that a skip in the next lines leaves m_server null instead
        // of pointing at the server of the previous case.
        m_server.reset();
        const QString reason = vsftpd ? VsftpdServer::unavailableReason() : FtpServer::unavailableReason();
        if (!reason.isEmpty())
            GTEST_SKIP() << reason.toStdString();
        if (vsftpd)
            m_server = std::make_unique<VsftpdServer>();
        else
            m_server = std::make_unique<FtpServer>(options);
        makeFolders();
    }

    // Variant for the parameterized tests, where startFtpServer() picks the class that fits the
    // program. It takes no options, so faults cannot be scripted this way.
    void startServer(FtpServerProgram program)
    {
        ensureCoreApplication();
        m_server.reset();
        if (const QString reason = unavailableReason(program); !reason.isEmpty())
            GTEST_SKIP() << reason.toStdString();
        m_server = startFtpServer(program);
        makeFolders();
    }

    // Creates the folders a transfer expects to find: ZOLVEK and USER1 to USER40 from
    // consolidationFolders(), plus ADMIN. ADMIN is not in that list, which lets the tests put a
    // database there and prove that consolidation and wipe leave it alone.
    void makeFolders()
    {
        // A server that did not come up shows itself by a port of 0 or less. Checked before the
        // folders, so that the report carries the server's own reason instead of a later
        // connection error.
        ASSERT_GT(m_server->port(), 0) << "the FTP server did not start: " << m_server->failure().toStdString();
        for (const QString &folder : consolidationFolders() + QStringList{QStringLiteral("ADMIN")})
            ASSERT_TRUE(m_server->mkpath(QStringLiteral("DB/") + folder));
        ASSERT_TRUE(m_work.isValid());
    }

    // Builds a fresh context from the server running now. Port, user and password belong to that
    // one server, so a test that restarts it must call this again. The language is left at its
    // default, and the tests that do so expect the English texts.
    TransferContext context()
    {
        TransferContext context;
        context.server.ftpHost = QStringLiteral("127.0.0.1");
        context.server.ftpPort = m_server->port();
        context.server.ftpUser = m_server->user();
        context.server.ftpPassword = m_server->password();
        // The root ends in a slash here, but accountFolderPath() accepts both forms, as the
        // ServerLayout tests show: "/orbika" and "/orbika/DB/" each lead to a well-formed account
        // folder.
        context.server.dbRoot = m_server->remotePath(QStringLiteral("DB")) + QLatin1Char('/');
        // Plain servers explicitly without TLS; a TLS server with its certificate trusted.
        context.server.ftpTls = m_server->usesTls() ? FtpTls::Require : FtpTls::Off;
        context.server.ftpCaFile = m_server->caFile();
        context.scramblerKey = kKey;
        context.workingFolder = m_work.path();
        // A plain pointer to a fixture member: the view outlives the transfers because they run to
        // their end inside the test body.
        context.view = &m_view;
        return context;
    }

    // Stores a database directly in the server's folder, without FTP, in the scrambled form an
    // upload would produce. The name is taken whole, suffix included, so that a test can also
    // place leftovers ending in .EOD.$$$ or names with control characters. Both parts are filled
    // in by a single arg() call, so a percent sign in one cannot be taken for a placeholder.
    void putDatabase(const QString &folder, const QString &name, const QList<QByteArray> &entries)
    {
        ASSERT_TRUE(
            m_server->write(QStringLiteral("DB/%1/%2").arg(folder, name), scrambledDatabaseText(entries, kKey)));
    }

    QString local(const char *name) const { return m_work.filePath(QString::fromLatin1(name)); }
    // The logins the server has seen so far.
    qsizetype logins() const { return m_server->log().count(QLatin1String("<- PASS")); }

    // Null until startServer() gets past its availability check. Held by the common base class; a
    // test that needs a feature of FtpServer, such as kill(), has to cast and must know that it
    // started that class.
    std::unique_ptr<LocalFtpServer> m_server;
    // Receives the upload and the download file. Googletest builds a new fixture for each test, so
    // one test's leftovers cannot satisfy another's check for a file.
    QTemporaryDir m_work;
    RecordingView m_view;
};

// Runs the same expectations against several FTP server programs, because listings, replies to
// empty patterns and TLS behaviour differ between them while the transfer must look the same to
// the user.
class ServerTransfersTest : public TransferFixture, public ::testing::WithParamInterface<FtpServerProgram>
{
protected:
    void SetUp() override { startServer(GetParam()); }
};

TEST_P(ServerTransfersTest, UploadStoresWhatALocalSaveWritesAndDownloadBringsItBack)
{
    const QList<QByteArray> entries = reportsOf(QStringLiteral("user7"), 3);
    TransferContext upload = context();
    ASSERT_TRUE(writeUploadFile(upload, entries).ok);

    // The temporary files are this user's alone while they are there.
    QStringList seen;
    m_view.onStep = [&](const QString &text) {
        for (const char *name : {UploadFileName, DownloadFileName}) {
            if (QFile::exists(local(name))) {
                seen << QStringLiteral("%1 at %2").arg(QLatin1String(name), text);
                EXPECT_EQ(modeOf(local(name)), 0600) << name;
            }
        }
    };
    const UploadResult stored = runUpload(upload, QStringLiteral("User7"), QStringLiteral("USER7_20181204_093005"));
    ASSERT_TRUE(stored.ok) << stored.error.toStdString();
    EXPECT_EQ(stored.remoteName, QStringLiteral("USER7_20181204_093005.EOD"));
    // The bytes of a local save, but for the random filler character in front.
    const QByteArray onServer = m_server->read(QStringLiteral("DB/USER7/USER7_20181204_093005.EOD"));
    const QByteArray saved = scrambledDatabaseText(entries, kKey);
    EXPECT_EQ(onServer.size(), saved.size());
    EXPECT_EQ(onServer.mid(1), saved.mid(1));
    EXPECT_FALSE(QFile::exists(local(UploadFileName)));
    const QString root = m_server->remotePath();
    EXPECT_EQ(m_view.events,
              (QStringList{"show", "Connecting... @0", "Connected... @25", QStringLiteral("%1 @30").arg(root),
                           "Upload completed! @90", "Disconnected @100", "pause 500",
                           "Uploaded successfully! Stored as USER7_20181204_093005.EOD @100"}));

    m_view.events.clear();
    const DownloadResult fetched = runDownload(context(), QStringLiteral("User7"));
    ASSERT_EQ(fetched.status, DownloadResult::Status::Downloaded) << fetched.error.toStdString();
    EXPECT_EQ(fetched.entries, entries);
    EXPECT_EQ(m_view.events,
              (QStringList{"show+clear", "Not using proxy. @0", "Setting FTP parameters @0", "pause 200",
                           "Connected... @25", "USER7_20181204_093005.EOD @50", "Download completed @80",
                           "Disconnected. @90", "pause 500", "hide", "Downloaded successfully! @100"}));
    // No copy of the database stays behind.
    EXPECT_FALSE(QFile::exists(local(DownloadFileName)));
    EXPECT_TRUE(seen.contains(QStringLiteral("2save.$$$ at Connected...")));
    EXPECT_TRUE(seen.contains(QStringLiteral("2load.$$$ at Download completed")));
}

// Uploads of one account in one second (two computers, a script): none replaces another, the names sort in upload
// order after the plain one, and each upload says which name it stored.
TEST_P(ServerTransfersTest, UploadOfANameTakenStoresUnderTheNextSuffix)
{
    putDatabase(QStringLiteral("USER7"), QStringLiteral("USER7_20181204_093005.EOD"), reportsOf("first", 1));
    QStringList stored;
    for (int upload = 2; upload <= 3; ++upload) {
        const QList<QByteArray> entries = reportsOf(QStringLiteral("upload%1").arg(upload), upload);
        TransferContext context = this->context();
        ASSERT_TRUE(writeUploadFile(context, entries).ok);
        m_view.events.clear();
        const UploadResult result =
            runUpload(context, QStringLiteral("User7"), QStringLiteral("USER7_20181204_093005"));
        ASSERT_TRUE(result.ok) << result.error.toStdString();
        EXPECT_EQ(m_view.steps().last(),
                  QStringLiteral("Uploaded successfully! Stored as %1 @100").arg(result.remoteName));
        stored << result.remoteName;
    }
    EXPECT_EQ(stored, (QStringList{"USER7_20181204_093005_02.EOD", "USER7_20181204_093005_03.EOD"}));
    EXPECT_EQ(readDatabase(m_server->read(QStringLiteral("DB/USER7/USER7_20181204_093005.EOD")),
                           DatabaseForm::Scrambled, kKey, QStringLiteral("first"))
                  .entries,
              reportsOf("first", 1));
    const DownloadResult fetched = runDownload(context(), QStringLiteral("User7"));
    EXPECT_EQ(fetched.remoteName, QStringLiteral("USER7_20181204_093005_03.EOD"));
    EXPECT_EQ(fetched.entries, reportsOf("upload3", 3));
}

// An empty folder is an outcome of its own, NoDatabase, and not a failure. The first four events
// are the opening ones checked in the test above (window, proxy line, parameters, pause); after
// them come just two steps and no "hide", which is how the test sees that the window stays open.
TEST_P(ServerTransfersTest, DownloadOfAnEmptyFolderEndsAtOnceAndKeepsTheWindowOpen)
{
    const DownloadResult fetched = runDownload(context(), QStringLiteral("User3"));
    EXPECT_EQ(fetched.status, DownloadResult::Status::NoDatabase);
    EXPECT_TRUE(fetched.entries.isEmpty());
    EXPECT_EQ(m_view.events.mid(4), (QStringList{"Connected... @25", "No saved DB found on server. @100"}));
}

// The databases are seeded out of order and USER3 gets an older one as well. The result must
// follow the order of the folders, ZOLVEK first, and take two reports from USER3's newer file: 1 +
// 2 + 1 = 4 reports from 3 folders.
TEST_P(ServerTransfersTest, ConsolidationMergesTheNewestFileOfZolvekAndEveryUserInFolderOrder)
{
    putDatabase(QStringLiteral("USER3"), QStringLiteral("USER3_20200101_000000.EOD"), reportsOf("old3", 1));
    putDatabase(QStringLiteral("USER3"), QStringLiteral("USER3_20210101_000000.EOD"), reportsOf("user3", 2));
    putDatabase(QStringLiteral("ZOLVEK"), QStringLiteral("ZOLVEK_20210101_000000.EOD"), reportsOf("zolvek", 1));
    putDatabase(QStringLiteral("USER40"), QStringLiteral("USER40_20210101_000000.EOD"), reportsOf("user40", 1));
    // Were this folder merged too, the summary would read 4 databases and 5 reports instead of 3
    // and 4.
    putDatabase(QStringLiteral("ADMIN"), QStringLiteral("ADMIN_20210101_000000.EOD"), reportsOf("admin", 1));

    const ConsolidationResult merged = runConsolidation(context());
    ASSERT_TRUE(merged.ok) << merged.error.toStdString();
    EXPECT_EQ(merged.foldersFound, 3);
    EXPECT_EQ(merged.entries, reportsOf("zolvek", 1) + reportsOf("user3", 2) + reportsOf("user40", 1));

    const QStringList steps = m_view.steps();
    // Two steps before the connection, one for the connection, one for ZOLVEK, forty for the
    // users, then the disconnection and the summary: 46 in all. User n is therefore found at index
    // 3 + n, and its position fits 20 + 2n, from 22 for User1 to 100 for User40.
    ASSERT_EQ(steps.size(), 2 + 1 + 1 + 40 + 2);
    EXPECT_EQ(steps.at(2), QStringLiteral("Connected to FTP server. @10"));
    EXPECT_EQ(steps.at(3), QStringLiteral("Downloaded (Zolvek) @20"));
    EXPECT_EQ(steps.at(4), QStringLiteral("Downloaded (User1/40) @22"));
    EXPECT_EQ(steps.at(43), QStringLiteral("Downloaded (User40/40) @100"));
    EXPECT_EQ(steps.at(44), QStringLiteral("Disconnected. @100"));
    EXPECT_EQ(steps.at(45),
              QStringLiteral("Downloaded successfully!\n\r\n\rDB trovati e consolidati: 3 - Report globali: 4 @100"));
    // Looks at the server's log and not merely at the merged entries, since a visit to the folder
    // that found nothing useful would not show in the result.
    EXPECT_FALSE(m_server->log().contains(QLatin1String("/ADMIN"))) << "the administrator's folder was visited";
    // Consolidation removes its download file at the end, unlike a single download, which leaves
    // the file in place.
    EXPECT_FALSE(QFile::exists(local(DownloadFileName)));
}

// Both passes use the same server, so the empty one has to come first: the file seeded for the
// second pass stays there. With nothing found the consolidation still succeeds, with 0 databases
// and 0 reports.
TEST_P(ServerTransfersTest, ConsolidationCountsOnlyTheFoldersHoldingFiles)
{
    // Every folder empty, then USER3 alone holding files: every folder's progress line is written either way.
    for (const int found : {0, 1}) {
        SCOPED_TRACE(found);
        if (found == 1)
            putDatabase(QStringLiteral("USER3"), QStringLiteral("USER3_20210101_000000.EOD"), reportsOf("user3", 2));
        m_view.events.clear();
        const ConsolidationResult merged = runConsolidation(context());
        ASSERT_TRUE(merged.ok) << merged.error.toStdString();
        EXPECT_EQ(merged.foldersFound, found);
        EXPECT_EQ(merged.entries, found ? reportsOf("user3", 2) : QList<QByteArray>());
        // The pattern fits the numbered user lines and not the one of ZOLVEK, hence 40 and not 41.
        EXPECT_EQ(m_view.steps().filter(QStringLiteral("/40) @")).size(), 40);
        EXPECT_EQ(m_view.steps().last(),
                  QStringLiteral("Downloaded successfully!\n\r\n\rDB trovati e consolidati: %1 - "
                                 "Report globali: %2 @100")
                      .arg(found)
                      .arg(found * 2));
    }
}

TEST_P(ServerTransfersTest, WipeDeletesEveryDatabaseFileAndCountsTheFoldersThatHeldOne)
{
    putDatabase(QStringLiteral("ZOLVEK"), QStringLiteral("ZOLVEK_20210101_000000.EOD"), reportsOf("zolvek", 1));
    putDatabase(QStringLiteral("USER3"), QStringLiteral("USER3_20200101_000000.EOD"), reportsOf("user3", 1));
    putDatabase(QStringLiteral("USER3"), QStringLiteral("USER3_20210101_000000.EOD"), reportsOf("user3", 1));
    ASSERT_TRUE(m_server->write(QStringLiteral("DB/USER3/notes.txt"), "kept"));
    // What cut-off uploads left goes too, without counting: USER9 held nothing else.
    putDatabase(QStringLiteral("USER3"), QStringLiteral("USER3_20220101_000000.EOD.$$$"), reportsOf("cut", 1));
    putDatabase(QStringLiteral("USER9"), QStringLiteral("USER9_20220101_000000.EOD.$$$"), reportsOf("cut", 1));
    putDatabase(QStringLiteral("ADMIN"), QStringLiteral("ADMIN_20210101_000000.EOD"), reportsOf("admin", 1));
    // So do the empty claims of uploads killed while they held them; a folder of another name, or one that holds
    // anything, stays.
    ASSERT_TRUE(m_server->mkpath(QStringLiteral("DB/USER9/USER9_20220101_000000.EOD.claim")));
    ASSERT_TRUE(m_server->mkpath(QStringLiteral("DB/USER3/USER3_20220101_000000_02.EOD.claim/inside")));
    ASSERT_TRUE(m_server->mkpath(QStringLiteral("DB/USER3/archive")));

    const WipeResult wiped = runWipe(context());
    ASSERT_TRUE(wiped.ok) << wiped.error.toStdString();
    EXPECT_EQ(wiped.foldersFound, 2);
    const auto entries = [this](const char *folder) {
        return QDir(m_server->path(QStringLiteral("DB/") + QLatin1String(folder)))
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    };
    EXPECT_EQ(entries("USER3"), (QStringList{"USER3_20220101_000000_02.EOD.claim", "archive", "notes.txt"}));
    EXPECT_TRUE(entries("ZOLVEK").isEmpty());
    EXPECT_TRUE(entries("USER9").isEmpty());
    EXPECT_EQ(QDir(m_server->path(QStringLiteral("DB/ADMIN"))).entryList(QDir::Files).size(), 1);

    const QStringList steps = m_view.steps();
    EXPECT_EQ(steps.at(1), QStringLiteral("Connected... @10"));
    EXPECT_EQ(steps.at(3), QStringLiteral("Deleting... (Zolvek) @18"));
    EXPECT_EQ(steps.at(43), QStringLiteral("Deleting... (40/40) @58"));
    EXPECT_EQ(m_view.events.mid(m_view.events.size() - 4),
              (QStringList{"Disconnected. @100", "pause 500", "hide", "box: I DB di 2 utenti sono stati eliminati!"}));
}

// Databases in some folders, none in others; two files in each folder that holds any, the newest of several users.
void fillSomeFolders(const std::function<void(const QString &, const QString &, const QList<QByteArray> &)> &put)
{
    put(QStringLiteral("ZOLVEK"), QStringLiteral("ZOLVEK_20210101_000000.EOD"), reportsOf("zolvek", 2));
    for (const int n : {1, 2, 3, 9, 17, 23, 39, 40}) {
        const QString folder = QStringLiteral("USER%1").arg(n);
        put(folder, folder + QStringLiteral("_20200101_000000.EOD"), reportsOf("old", 1));
        put(folder, folder + QStringLiteral("_20210101_000000.EOD"), reportsOf(folder.toLower(), n % 4 + 1));
    }
}

// Over two or eight connections the consolidation and the wipe show, event by event, what they show over one, and
// the consolidation merges the same list.
TEST_P(ServerTransfersTest, SeveralConnectionsShowAndMergeWhatOneDoes)
{
    const auto put = [this](const QString &folder, const QString &name, const QList<QByteArray> &entries) {
        putDatabase(folder, name, entries);
    };
    fillSomeFolders(put);
    QStringList shown;
    ReportEntries mergedOverOne;
    for (const int connections : {1, 2, 8}) {
        SCOPED_TRACE(connections);
        m_view.events.clear();
        TransferContext transfer = context();
        transfer.server.ftpConnections = connections;
        const qsizetype loginsBefore = logins();
        const ConsolidationResult merged = runConsolidation(transfer);
        ASSERT_TRUE(merged.ok) << merged.error.toStdString();
        EXPECT_EQ(merged.foldersFound, 9);
        // A session still logging in when every folder is done is given up.
        EXPECT_LE(logins() - loginsBefore, connections) << "one login per connection at most";
        if (connections == 1) {
            shown = m_view.events;
            mergedOverOne = merged.entries;
            QList<QByteArray> expected = reportsOf("zolvek", 2);
            for (const int n : {1, 2, 3, 9, 17, 23, 39, 40})
                expected += reportsOf(QStringLiteral("user%1").arg(n), n % 4 + 1);
            EXPECT_EQ(mergedOverOne, ReportEntries(expected));
        } else {
            EXPECT_EQ(m_view.events, shown);
            EXPECT_EQ(merged.entries, mergedOverOne);
        }
        EXPECT_FALSE(QDir(m_work.path()).entryList(QDir::Files).contains(QStringLiteral("2load.$$$")));
    }

    for (const int connections : {1, 2, 8}) {
        SCOPED_TRACE(connections);
        fillSomeFolders(put);
        m_view.events.clear();
        TransferContext transfer = context();
        transfer.server.ftpConnections = connections;
        const WipeResult wiped = runWipe(transfer);
        ASSERT_TRUE(wiped.ok) << wiped.error.toStdString();
        EXPECT_EQ(wiped.foldersFound, 9);
        if (connections == 1) {
            shown = m_view.events;
        } else {
            EXPECT_EQ(m_view.events, shown);
        }
        for (const QString &folder : consolidationFolders())
            EXPECT_TRUE(QDir(m_server->path(QStringLiteral("DB/") + folder)).entryList(QDir::Files).isEmpty())
                << folder.toStdString();
    }
}

// Names from a server that holds files whose names carry a line break: a listing shows such a name in two parts,
// and the part after the break sorts as the newest ("X.EOD" > "USER13_..."), although no file bears it.
class HostileNamesTest : public ServerTransfersTest
{
protected:
    void SetUp() override
    {
        // A skip or a fatal failure in the base class returns only to this point, so it has to be
        // checked before the server is used to write files.
        ServerTransfersTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        putDatabase(QStringLiteral("USER13"), QStringLiteral("USER13_20200101_000000.EOD"), reportsOf("user13", 2));
        // The two files yield the listed parts "X.EOD" and "Y.EOD". Sorted by name, Y comes before
        // X and both before the real USER13 database, so a transfer that wants the newest must get
        // past two refusals.
        ASSERT_TRUE(m_server->write(QStringLiteral("DB/USER13/USER13_2099\nX.EOD"), "split at a line feed"));
        ASSERT_TRUE(m_server->write(QStringLiteral("DB/USER13/USER13_2098\rY.EOD"), "split at a CR"));
        // A folder whose one file is such a name: nothing in it can be retrieved.
        ASSERT_TRUE(m_server->write(QStringLiteral("DB/USER20/USER20_2099\nZ.EOD"), "split at a line feed"));
    }

    // Just the beginning of the line, up to the reply code: the words after 550 differ between
    // server programs, which is why the callers compare with startsWith().
    static QString refusedLine(const QString &name) { return QStringLiteral("%1 cannot be retrieved (550").arg(name); }
};

// Follows the fallback line by line: Y.EOD is tried and refused, X.EOD is tried and refused, then
// the real file is tried and comes down. Each attempt shows its name at position 50 first.
TEST_P(HostileNamesTest, DownloadGoesOnToTheNextNewestNameTheServerSends)
{
    const DownloadResult fetched = runDownload(context(), QStringLiteral("User13"));
    ASSERT_EQ(fetched.status, DownloadResult::Status::Downloaded) << fetched.error.toStdString();
    EXPECT_EQ(fetched.remoteName, QStringLiteral("USER13_20200101_000000.EOD"));
    EXPECT_EQ(fetched.entries, reportsOf("user13", 2));
    const QStringList steps = m_view.steps();
    // indexOf() gives -1 when the line is absent, and seven lines are read from here on. Both
    // conditions are asserted first, because at() with an index out of range would end the whole
    // test program.
    const qsizetype at = steps.indexOf(QStringLiteral("Y.EOD @50"));
    ASSERT_GE(at, 0) << steps.join('|').toStdString();
    ASSERT_GE(steps.size(), at + 7) << steps.join('|').toStdString();
    EXPECT_TRUE(steps.at(at + 1).startsWith(refusedLine("Y.EOD"))) << steps.at(at + 1).toStdString();
    EXPECT_EQ(steps.at(at + 2), QStringLiteral("X.EOD @50"));
    EXPECT_TRUE(steps.at(at + 3).startsWith(refusedLine("X.EOD"))) << steps.at(at + 3).toStdString();
    EXPECT_EQ(steps.mid(at + 4, 3),
              (QStringList{"USER13_20200101_000000.EOD @50", "Download completed @80", "Disconnected. @90"}));
    EXPECT_EQ(steps.last(), QStringLiteral("Downloaded successfully! @100"));

    // Where the server refuses every name, the download fails on the last refusal.
    m_view.events.clear();
    // USER20 lists one name and it is refused. The listing was not empty, so the outcome must be
    // Failed and not NoDatabase, which would tell the user that nothing had been saved.
    const DownloadResult refused = runDownload(context(), QStringLiteral("User20"));
    EXPECT_EQ(refused.status, DownloadResult::Status::Failed);
    EXPECT_TRUE(refused.error.contains(QLatin1String("\"Z.EOD\" (550"))) << refused.error.toStdString();
    EXPECT_TRUE(m_view.steps().contains(QStringLiteral("Couldn't transfer data. @0")));
}

// One folder without a retrievable file must not spoil the whole merge. USER20 is named in
// skippedFolders and left out of foldersFound, so the count is 2, for USER3 and USER13, while ok
// stays true.
TEST_P(HostileNamesTest, ConsolidationMergesTheNextNewestAndSkipsAFolderWithNothingToRetrieve)
{
    putDatabase(QStringLiteral("USER3"), QStringLiteral("USER3_20210101_000000.EOD"), reportsOf("user3", 1));
    const ConsolidationResult merged = runConsolidation(context());
    ASSERT_TRUE(merged.ok) << merged.error.toStdString();
    EXPECT_EQ(merged.entries, reportsOf("user3", 1) + reportsOf("user13", 2));
    EXPECT_EQ(merged.foldersFound, 2);
    EXPECT_EQ(merged.skippedFolders, QStringList{"USER20"});
    const QStringList steps = m_view.steps();
    // Two such lines, for Y.EOD and X.EOD of USER13. The refusal of Z.EOD, after which USER20 has
    // nothing left to try, is reported inside the "Skipped" line instead, in other words.
    EXPECT_EQ(steps.filter(QStringLiteral(".EOD cannot be retrieved (550")).size(), 2) << steps.join('|').toStdString();
    EXPECT_EQ(steps.filter(QRegularExpression(QStringLiteral("^Skipped USER20: .*\"Z\\.EOD\" \\(550"))).size(), 1)
        << steps.join('|').toStdString();
    // The skipped folder gets its progress line too, so the bar runs through all forty users.
    EXPECT_EQ(steps.filter(QStringLiteral("/40) @")).size(), 40);
}

// The server answers 550 to the deletion of a name that belongs to no file, and the wipe takes it
// as already gone and carries on. A folder counts by the database names it lists: USER20 lists
// Z.EOD alone and is still the second folder found.
TEST_P(HostileNamesTest, WipeCountsANameThatIsNoFileAsDeleted)
{
    const WipeResult wiped = runWipe(context());
    ASSERT_TRUE(wiped.ok) << wiped.error.toStdString();
    EXPECT_EQ(wiped.foldersFound, 2);
    // The files whose names hold a line break stay: no FTP command can name them.
    EXPECT_EQ(QDir(m_server->path(QStringLiteral("DB/USER13"))).entryList(QDir::Files).size(), 2);
    EXPECT_FALSE(QFile::exists(m_server->path(QStringLiteral("DB/USER13/USER13_20200101_000000.EOD"))));
    const QStringList steps = m_view.steps();
    // Exactly one line for each part, so a refused name is neither passed over in silence nor
    // tried again.
    for (const char *part : {"X.EOD", "Y.EOD", "Z.EOD"}) {
        const QString gone = QStringLiteral("%1 was no longer on the server (550").arg(QLatin1String(part));
        EXPECT_EQ(steps.filter(gone).size(), 1) << part << ": " << steps.join('|').toStdString();
    }
    EXPECT_EQ(steps.filter(QStringLiteral("/40) @")).size(), 40);
}

// Control characters in a name (an escape sequence that would clear a terminal, BEL, DEL, a C1 CSI) never reach
// the log or the listing. A name holding a C0 control character cannot be put in a request, so it gives way to the
// next newest; the others are retrieved by their real names.
TEST_P(ServerTransfersTest, NamesAreShownWithoutTheirControlCharacters)
{
    // Dated 2030 and thus the first choice, but it holds an escape and a BEL character, so the
    // download has to fall back to the other name, dated 2020.
    const QString c0 = QStringLiteral("USER7_20300101_000000\x1b[2J\x07.EOD");
    const QString c1 = QStringLiteral("USER7_20200101_000000\u009b31m\x7f.EOD");
    putDatabase(QStringLiteral("USER7"), c0, reportsOf("c0", 1));
    putDatabase(QStringLiteral("USER7"), c1, reportsOf("c1", 1));
    // RecordingView leaves showListing() alone, so this local view adds it in order to check the
    // names passed to the listing as well as those in the steps.
    struct ListingView : RecordingView
    {
        QStringList listed;
        void showListing(const QStringList &names) override { listed += names; }
    } view;
    TransferContext download = context();
    download.view = &view;
    const DownloadResult fetched = runDownload(download, QStringLiteral("User7"));
    ASSERT_EQ(fetched.status, DownloadResult::Status::Downloaded) << fetched.error.toStdString();
    // The result keeps the real name, control characters included, since that is the name the
    // server knows. Only the displayed text is stripped.
    EXPECT_EQ(fetched.remoteName, c1);
    EXPECT_EQ(fetched.entries, reportsOf("c1", 1));
    // The order of a listing is up to the server program, so the names are sorted before the
    // comparison.
    view.listed.sort();
    EXPECT_EQ(view.listed, (QStringList{"USER7_20200101_00000031m.EOD", "USER7_20300101_000000[2J.EOD"}));
    const QStringList steps = view.steps();
    EXPECT_TRUE(steps.contains(QStringLiteral("USER7_20300101_000000[2J.EOD @50"))) << steps.join('|').toStdString();
    // Matched up to the opening bracket without a reply code, unlike the refusals above: a name
    // that cannot be put in a request gets no answer from the server.
    EXPECT_EQ(steps.filter(QStringLiteral("USER7_20300101_000000[2J.EOD cannot be retrieved (")).size(), 1);
    EXPECT_TRUE(steps.contains(QStringLiteral("USER7_20200101_00000031m.EOD @50"))) << steps.join('|').toStdString();
    // A text that printableText() returns unchanged holds nothing it would strip, so this covers
    // each line of the log without listing the characters.
    for (const QString &step : steps)
        EXPECT_EQ(step, printableText(step));
    EXPECT_EQ(printableText(QStringLiteral("a\tb\x7f\u0080\u009fc\u00a0d\u00e8")), QStringLiteral("abc\u00a0d\u00e8"));
}

// Needs its own instantiation: tests written for a parameterized suite are not inherited by a
// class derived from its fixture, so the tests of ServerTransfersTest do not run a second time
// here.
INSTANTIATE_TEST_SUITE_P(Servers, HostileNamesTest,
                         ::testing::Values(FtpServerProgram::Pyftpdlib, FtpServerProgram::Vsftpd,
                                           FtpServerProgram::Proftpd, FtpServerProgram::ProftpdTls),
                         [](const auto &paramInfo) { return testNameOf(paramInfo.param); });

// Over TLS, proftpd answers a pattern that matches nothing by dropping the data connection: the empty folders of
// the download, the consolidation and the wipe.
INSTANTIATE_TEST_SUITE_P(Servers, ServerTransfersTest,
                         ::testing::Values(FtpServerProgram::Pyftpdlib, FtpServerProgram::Vsftpd,
                                           FtpServerProgram::Proftpd, FtpServerProgram::ProftpdTls),
                         [](const auto &paramInfo) { return testNameOf(paramInfo.param); });

using TransferTlsTest = TransferFixture;

// An installation that says nothing about TLS, against a server that refuses it: no login in clear.
TEST_F(TransferTlsTest, WithoutAWordOnTlsTheLoginNeverTravelsInClear)
{
    startServer(FtpServerProgram::Proftpd);
    if (IsSkipped() || HasFatalFailure())
        return;
    TransferContext transfer = context();
    // context() switches TLS off for a plain server, so the setting is put back to what a default
    // ServerSettings holds. This makes the transfer behave like an installation without any word
    // on TLS.
    transfer.server.ftpTls = ServerSettings().ftpTls;
    const DownloadResult fetched = runDownload(transfer, QStringLiteral("User7"));
    EXPECT_EQ(fetched.status, DownloadResult::Status::Failed);
    EXPECT_TRUE(fetched.error.contains(QLatin1String("refused TLS"))) << fetched.error.toStdString();
    const QString log = m_server->log(QStringLiteral("<- AUTH TLS"));
    // The server's own log is the proof: neither the user name nor the password command may have
    // arrived after the refusal of AUTH TLS. The error text alone would not show that.
    EXPECT_FALSE(log.contains(QLatin1String("<- USER"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QLatin1String("<- PASS"))) << log.toStdString();
}

// Faults scripted in the server, and servers that are not there; on pyftpdlib, which can be told to misbehave.
using TransferFaultTest = TransferFixture;

// The newest database is the greatest name of the folder's *.EOD files, whatever order the server lists them in and
// whether or not it applies the pattern: an upload's leftover temporary file, a greater name, never counts.
TEST_F(TransferFaultTest, DownloadTakesTheGreatestNameWhateverOrderTheServerListsIn)
{
    // Descending puts the newest name first, so taking the last line would be wrong; AllNames
    // ignores the pattern, so the client has to filter. In both cases USER7_20190101_000000.EOD
    // must win, although the name ending in .EOD.$$$ sorts after it.
    for (const FtpServer::Listing listing : {FtpServer::Listing::Descending, FtpServer::Listing::AllNames}) {
        SCOPED_TRACE(int(listing));
        FtpServer::Options options;
        options.listing = listing;
        startServer(false, options);
        if (IsSkipped())
            return;
        putDatabase(QStringLiteral("USER7"), QStringLiteral("USER7_20181204_093005.EOD"), reportsOf("old", 1));
        putDatabase(QStringLiteral("USER7"), QStringLiteral("USER7_20190101_000000.EOD"), reportsOf("user7", 2));
        putDatabase(QStringLiteral("USER7"), QStringLiteral("USER7_20181231_235959.EOD"), reportsOf("older", 1));
        putDatabase(QStringLiteral("USER7"), QStringLiteral("USER7_20190101_000000.EOD.$$$"), reportsOf("cut", 1));

        const DownloadResult fetched = runDownload(context(), QStringLiteral("User7"));
        ASSERT_EQ(fetched.status, DownloadResult::Status::Downloaded) << fetched.error.toStdString();
        EXPECT_EQ(fetched.remoteName, QStringLiteral("USER7_20190101_000000.EOD"));
        EXPECT_EQ(fetched.entries, reportsOf("user7", 2));
    }
}

// A newest file that is no report database (an empty file, bytes without a key character, a database of another
// installation's key): the download fails, naming it and why, and hands on no entries to replace the list with.
TEST_F(TransferFaultTest, DownloadOfAFileThatIsNoDatabaseFails)
{
    startServer(false);
    if (IsSkipped())
        return;
    const QByteArray contents[] = {"", QByteArray(5000, 'Z'),
                                   scrambledDatabaseText(reportsOf("user7", 2), "r2t5bmz7w0aq9x3k")};
    for (const QByteArray &content : contents) {
        SCOPED_TRACE(content.left(20).toStdString());
        m_view.events.clear();
        ASSERT_TRUE(m_server->write(QStringLiteral("DB/USER7/USER7_20190101_000000.EOD"), content));
        bool kept = false;
        const DownloadResult fetched = runDownload(context(), QStringLiteral("User7"), [&](const ReportEntries &) {
            kept = true;
            return QString();
        });
        EXPECT_EQ(fetched.status, DownloadResult::Status::Failed);
        EXPECT_FALSE(kept);
        EXPECT_TRUE(fetched.entries.isEmpty());
        EXPECT_EQ(fetched.error,
                  QStringLiteral("USER7_20190101_000000.EOD cannot be loaded: it is not a report "
                                 "database for this installation's key (none of its lines holds a "
                                 "report's tags)"));
        EXPECT_FALSE(m_view.steps().contains(UiTexts::text(Language::English, "txt_download_ok") + " @100"));
    }
}

// A server whose SIZE does not match what it sends: reading only the announced bytes would hand over part of a
// database as the whole of it, so the download fails either way and keeps nothing.
TEST_F(TransferFaultTest, DownloadWhoseSizeTheServerMisstatesFails)
{
    const ReportEntries reports = reportsOf("user7", 2);
    const QByteArray content = scrambledDatabaseText(reports, kKey);
    for (const qint64 offBy : {qint64(-64), qint64(1)}) {
        SCOPED_TRACE(offBy);
        FtpServer::Options options;
        options.sizeOffBy = offBy;
        // The listing would give the size in SIZE's place.
        options.knowsStat = false;
        startServer(false, options);
        if (IsSkipped())
            return;
        m_view.events.clear();
        ASSERT_TRUE(m_server->write(QStringLiteral("DB/USER7/USER7_20190101_000000.EOD"), content));
        const DownloadResult fetched = runDownload(context(), QStringLiteral("User7"));
        EXPECT_EQ(fetched.status, DownloadResult::Status::Failed);
        EXPECT_TRUE(fetched.entries.isEmpty());
        EXPECT_EQ(fetched.error,
                  QStringLiteral("The server announced %1 bytes for \"USER7_20190101_000000.EOD\" but "
                                 "sent %2; the file was not used.")
                      .arg(content.size() + offBy)
                      .arg(content.size()));
    }
}

// A disk that fills up while the newest database comes down: the download fails, naming the download file and the
// reason, and leaves no part of that file behind.
TEST_F(TransferFaultTest, DownloadOntoAFullDiskLeavesNoPartOfTheFile)
{
    startServer(false);
    if (IsSkipped())
        return;
    // Each entry is at least 37 characters long, so 300 of them make over 11000 characters before
    // scrambling, enough to run into the limit of 4096 bytes in the middle of the file.
    putDatabase(QStringLiteral("USER7"), QStringLiteral("USER7_20190101_000000.EOD"), reportsOf("user7", 300));
    DownloadResult fetched;
    {
        // The limit object lives for this block alone, so the expectations after it, which may
        // have to write a report, run once it is gone. That is also why the result is declared
        // outside.
        const FileSizeLimit full(4096);
        ASSERT_TRUE(full.active());
        fetched = runDownload(context(), QStringLiteral("User7"));
    }
    EXPECT_EQ(fetched.status, DownloadResult::Status::Failed);
    EXPECT_TRUE(fetched.entries.isEmpty());
    EXPECT_TRUE(fetched.error.contains(local(DownloadFileName))) << fetched.error.toStdString();
    // This is the system's own wording for a write beyond the file size limit (EFBIG), so the test
    // checks that the cause reaches the user and not just a general failure.
    EXPECT_TRUE(fetched.error.contains(QLatin1String("File too large"))) << fetched.error.toStdString();
    EXPECT_FALSE(QFile::exists(local(DownloadFileName)));
    EXPECT_TRUE(m_view.events.contains(QStringLiteral("Couldn't transfer data. @0")));
}

// A server that sends a database or a listing without end fails the transfer at its limit: the retrieved part is
// removed and nothing comes back.
TEST_F(TransferFaultTest, AServerSendingWithoutEndFailsTheTransferAtItsLimit)
{
    const struct
    {
        const char *name;
        bool endlessListing;
        bool consolidate;
        const char *expectedText;
    } cases[] = {
        {"download of an endless database", false, false, "larger than 1 MiB, the most a database may be"},
        {"consolidation of an endless listing", true, true, "listed more than 100000 names"},
        {"download of an endless listing", true, false, "listed more than 100000 names"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FtpServer::Options options;
        options.endlessFiles = !c.endlessListing;
        options.endlessListing = c.endlessListing;
        startServer(false, options);
        if (IsSkipped())
            return;
        m_view.events.clear();
        putDatabase(QStringLiteral("USER7"), QStringLiteral("USER7_20190101_000000.EOD"), reportsOf("user7", 2));
        TransferContext transfer = context();
        transfer.server.maxDatabaseMiB = 1;
        QString error;
        if (c.consolidate) {
            const ConsolidationResult merged = runConsolidation(transfer);
            EXPECT_FALSE(merged.ok);
            EXPECT_TRUE(merged.entries.isEmpty());
            error = merged.error;
        } else {
            const DownloadResult fetched = runDownload(transfer, QStringLiteral("User7"));
            EXPECT_EQ(fetched.status, DownloadResult::Status::Failed);
            EXPECT_TRUE(fetched.entries.isEmpty());
            error = fetched.error;
        }
        EXPECT_TRUE(error.contains(QLatin1String(c.expectedText))) << error.toStdString();
        EXPECT_TRUE(m_view.events.contains(QStringLiteral("Couldn't transfer data. @0")));
        EXPECT_FALSE(QFile::exists(local(DownloadFileName)));
    }
}

// An upload travels under a temporary name and takes its final name once whole, after claiming that name with a
// folder that only one session can make, which it removes once the name is used; a server that refuses renames gets
// the file under the claimed name at once. A claim that is there already (an upload killed while it held it) makes
// its name count as taken; a login that may not make folders picks the name from a listing alone. Either way the
// folder ends with the one new database file, byte for byte, and no claim of this upload.
TEST_F(TransferFaultTest, UploadTakesItsFinalNameOnceWhole)
{
    // The log from the STOR on, as patterns; T is the temporary name, random for each upload.
    const QString t = QStringLiteral("USER7_20181204_093005_[0-9a-f]{8}\\.EOD\\.\\$\\$\\$");
    const struct
    {
        const char *name;
        bool refuseRename;
        bool refuseFolders;
        const char *before; // a file or a claim the folder holds already
        QStringList commands;
    } cases[] = {
        {"rename allowed",
         false,
         false,
         nullptr,
         {"<- STOR (T)", "<- SIZE \\1", "-> 213 ", "<- NLST", "<- MKD USER7_20181204_093005\\.EOD\\.claim", "<- NLST",
          "<- RNFR \\1", "<- RNTO USER7_20181204_093005\\.EOD", "<- RMD USER7_20181204_093005\\.EOD\\.claim"}},
        {"rename allowed, name taken",
         false,
         false,
         "USER7_20181204_093005.EOD",
         {"<- STOR (T)", "<- SIZE \\1", "<- NLST", "<- MKD USER7_20181204_093005_02\\.EOD\\.claim", "<- NLST",
          "<- RNFR \\1", "<- RNTO USER7_20181204_093005_02\\.EOD", "<- RMD USER7_20181204_093005_02\\.EOD\\.claim"}},
        {"rename allowed, name claimed",
         false,
         false,
         "USER7_20181204_093005.EOD.claim/",
         {"<- STOR (T)", "<- SIZE \\1", "<- NLST", "<- MKD USER7_20181204_093005\\.EOD\\.claim", "-> 550 ", "<- NLST",
          "<- MKD USER7_20181204_093005_02\\.EOD\\.claim", "<- NLST", "<- RNFR \\1",
          "<- RNTO USER7_20181204_093005_02\\.EOD", "<- RMD USER7_20181204_093005_02\\.EOD\\.claim"}},
        {"rename refused",
         true,
         false,
         nullptr,
         {"<- STOR (T)", "<- SIZE \\1", "<- NLST", "<- MKD USER7_20181204_093005\\.EOD\\.claim", "<- NLST",
          "<- RNFR \\1", "-> 550 ", "<- DELE \\1", "<- STOR USER7_20181204_093005\\.EOD",
          "<- SIZE USER7_20181204_093005\\.EOD", "-> 213 ", "<- RMD USER7_20181204_093005\\.EOD\\.claim"}},
        {"rename refused, name taken",
         true,
         false,
         "USER7_20181204_093005.EOD",
         {"<- STOR (T)", "<- SIZE \\1", "<- NLST", "<- MKD USER7_20181204_093005_02\\.EOD\\.claim", "<- NLST",
          "<- RNFR \\1", "-> 550 ", "<- DELE \\1", "<- STOR USER7_20181204_093005_02\\.EOD",
          "<- SIZE USER7_20181204_093005_02\\.EOD", "<- RMD USER7_20181204_093005_02\\.EOD\\.claim"}},
        {"folders refused, name taken",
         false,
         true,
         "USER7_20181204_093005.EOD",
         {"<- STOR (T)", "<- SIZE \\1", "<- NLST", "<- MKD USER7_20181204_093005_02\\.EOD\\.claim", "-> 550 ",
          "<- NLST", "<- RNFR \\1", "<- RNTO USER7_20181204_093005_02\\.EOD"}},
        {"folders and rename refused",
         true,
         true,
         nullptr,
         {"<- STOR (T)", "<- SIZE \\1", "<- NLST", "<- MKD USER7_20181204_093005\\.EOD\\.claim", "-> 550 ", "<- NLST",
          "<- RNFR \\1", "-> 550 ", "<- DELE \\1", "<- NLST", "<- MKD", "<- NLST",
          "<- STOR USER7_20181204_093005\\.EOD", "<- SIZE USER7_20181204_093005\\.EOD", "-> 213 "}},
    };
    const QList<QByteArray> entries = reportsOf(QStringLiteral("user7"), 30);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FtpServer::Options options;
        options.refuseRename = c.refuseRename;
        options.refuseMakeDirectory = c.refuseFolders;
        startServer(false, options);
        if (IsSkipped())
            return;
        QStringList expectedEntries;
        if (c.before) {
            const QString before = QString::fromLatin1(c.before);
            if (before.endsWith(QLatin1Char('/'))) {
                ASSERT_TRUE(m_server->mkpath(QStringLiteral("DB/USER7/") + before));
            } else {
                ASSERT_TRUE(m_server->write(QStringLiteral("DB/USER7/") + before, "an earlier upload"));
            }
            expectedEntries << before.chopped(before.endsWith(QLatin1Char('/')) ? 1 : 0);
        }
        const QString expectedName =
            c.before ? QStringLiteral("USER7_20181204_093005_02.EOD") : QStringLiteral("USER7_20181204_093005.EOD");
        expectedEntries << expectedName;
        expectedEntries.sort();
        const TransferContext upload = context();
        ASSERT_TRUE(writeUploadFile(upload, entries).ok);
        QFile uploadFile(local(UploadFileName));
        ASSERT_TRUE(uploadFile.open(QIODevice::ReadOnly));
        const QByteArray written = uploadFile.readAll();
        uploadFile.close();
        const UploadResult stored = runUpload(upload, QStringLiteral("User7"), QStringLiteral("USER7_20181204_093005"));
        ASSERT_TRUE(stored.ok) << stored.error.toStdString();
        EXPECT_EQ(stored.remoteName, expectedName);
        EXPECT_EQ(QDir(m_server->path(QStringLiteral("DB/USER7")))
                      .entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name),
                  expectedEntries);
        EXPECT_EQ(m_server->read(QStringLiteral("DB/USER7/") + expectedName), written);
        if (c.before && !QString::fromLatin1(c.before).endsWith(QLatin1Char('/'))) {
            EXPECT_EQ(m_server->read(QStringLiteral("DB/USER7/") + QLatin1String(c.before)), "an earlier upload");
        }
        // The commands in order, each pattern matched after the one before.
        const QString log = m_server->log();
        if (c.refuseFolders) {
            EXPECT_FALSE(log.contains(QLatin1String("<- RMD"))) << log.toStdString();
        }
        QString pattern = c.commands.join(QLatin1String("[\\s\\S]*?"));
        pattern.replace(QLatin1String("(T)"), QLatin1Char('(') + t + QLatin1Char(')'));
        EXPECT_TRUE(QRegularExpression(pattern).match(log.mid(log.indexOf(QLatin1String("<- STOR")))).hasMatch())
            << c.commands.join(QLatin1String(" | ")).toStdString() << "\nnot in\n"
            << log.toStdString();
    }
}

// Uploads of one account in one second from computers side by side, each through a session of its own, never
// replace each other: each gets a name of its own and the folder ends with every file whole and no claim left. The
// server is slowed where a name found free in a listing is about to be used: at the rename, and, where renames are
// refused, at the removal of the temporary file right before the store under the final name (slowing the STOR
// itself stalls pyftpdlib's data channel instead).
//
// pyftpdlib now and then never takes a passive data connection that one of the concurrent sessions opened (its log
// shows a 150 that no transfer follows), and that session's upload ends in a reply time-out. Such a round is run
// again on a fresh server, up to three times; any other failure fails at once.
TEST_F(TransferFaultTest, UploadsSideBySideNeverReplaceEachOther)
{
    const struct
    {
        const char *name;
        bool refuseRename;
        const char *slowCommand;
    } cases[] = {
        {"rename", false, "RNFR "},
        {"rename refused", true, "DELE USER7_20181204_093005_"},
    };
    constexpr int uploads = 3;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::array<UploadResult, uploads> results;
        for (int round = 1;; ++round) {
            FtpServer::Options options;
            options.refuseRename = c.refuseRename;
            options.delayCommand = QString::fromLatin1(c.slowCommand);
            options.delayMs = 500;
            startServer(false, options);
            if (IsSkipped())
                return;
            std::array<QTemporaryDir, uploads> folders;
            std::array<RecordingView, uploads> views;
            std::array<TransferContext, uploads> contexts;
            for (int i = 0; i < uploads; ++i) {
                contexts[i] = context();
                contexts[i].workingFolder = folders[i].path();
                contexts[i].view = &views[i];
                ASSERT_TRUE(writeUploadFile(contexts[i], reportsOf(QStringLiteral("upload%1").arg(i), i + 1)).ok);
            }
            std::latch start(uploads);
            std::vector<std::thread> threads;
            for (int i = 0; i < uploads; ++i) {
                threads.emplace_back([&, i] {
                    start.arrive_and_wait();
                    results[i] =
                        runUpload(contexts[i], QStringLiteral("User7"), QStringLiteral("USER7_20181204_093005"));
                });
            }
            for (std::thread &thread : threads)
                thread.join();
            const bool lostConnection = std::any_of(results.cbegin(), results.cend(), [](const UploadResult &r) {
                return !r.ok && r.error.contains(QLatin1String("response timeout"));
            });
            if (!lostConnection || round == 3)
                break;
        }

        QStringList names;
        for (int i = 0; i < uploads; ++i) {
            ASSERT_TRUE(results[i].ok) << results[i].error.toStdString();
            names << results[i].remoteName;
            EXPECT_TRUE(readDatabase(m_server->read(QStringLiteral("DB/USER7/") + results[i].remoteName),
                                     DatabaseForm::Scrambled, kKey, results[i].remoteName)
                            .entries
                        == reportsOf(QStringLiteral("upload%1").arg(i), i + 1))
                << results[i].remoteName.toStdString() << " does not hold upload " << i;
        }
        names.sort();
        EXPECT_EQ(
            names,
            (QStringList{"USER7_20181204_093005.EOD", "USER7_20181204_093005_02.EOD", "USER7_20181204_093005_03.EOD"}));
        EXPECT_EQ(QDir(m_server->path(QStringLiteral("DB/USER7")))
                      .entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name),
                  names);
        EXPECT_TRUE(m_server->log().contains(QLatin1String("delayed by the test"))) << m_server->log().toStdString();
    }
}

// When the plain name and every suffix are taken, the upload fails, replaces nothing and deletes its temporary file.
TEST_F(TransferFaultTest, UploadWithEveryNameTakenFailsAndReplacesNothing)
{
    startServer(false);
    if (IsSkipped())
        return;
    QStringList taken{"USER7_20181204_093005.EOD"};
    for (int suffix = 2; suffix <= 99; ++suffix)
        taken << QStringLiteral("USER7_20181204_093005_%1.EOD").arg(suffix, 2, 10, QLatin1Char('0'));
    for (const QString &name : taken)
        ASSERT_TRUE(m_server->write(QStringLiteral("DB/USER7/") + name, "earlier"));
    const TransferContext upload = context();
    ASSERT_TRUE(writeUploadFile(upload, reportsOf(QStringLiteral("user7"), 3)).ok);
    const UploadResult stored = runUpload(upload, QStringLiteral("User7"), QStringLiteral("USER7_20181204_093005"));
    EXPECT_FALSE(stored.ok);
    EXPECT_TRUE(
        stored.error.contains(QLatin1String("USER7_20181204_093005.EOD and every name with a suffix up to _99")))
        << stored.error.toStdString();
    QStringList files = QDir(m_server->path(QStringLiteral("DB/USER7"))).entryList(QDir::Files, QDir::Name);
    taken.sort();
    EXPECT_EQ(files, taken);
    for (const QString &name : std::as_const(files))
        EXPECT_EQ(m_server->read(QStringLiteral("DB/USER7/") + name), "earlier") << name.toStdString();
    EXPECT_TRUE(m_view.steps().filter(QStringLiteral("successfully")).isEmpty());
}

// A server that keeps part of a file, or another size than it was sent, and still answers 226 makes the upload fail,
// whatever name the file had then, and so does one that cannot tell the size of the file it has just taken (550);
// the file is deleted, and where the server refuses that, the message names the file that stays. A server without
// SIZE cannot tell, and the upload goes on as it always did. {N} stands for the bytes sent, {T} for the temporary
// name.
TEST_F(TransferFaultTest, UploadCutShortByTheServerFailsAndLeavesNoFile)
{
    const QString deleted = QStringLiteral(" The file was deleted and nothing was saved.");
    const QString left =
        QStringLiteral(" The server refused to delete the file, which stays on the server as {T} \\(550 .*\\)\\.");
    const struct
    {
        const char *name;
        FtpServer::Options options;
        QString error; // a pattern; empty for success
        bool temporaryLeft;
    } cases[] = {
        {"kept short", FtpServer::Options{.keepStoredBytes = 10},
         QStringLiteral("The server kept 10 of the {N} bytes sent\\.") + deleted, false},
        {"kept short, rename refused", FtpServer::Options{.refuseRename = true, .keepStoredBytes = 10},
         QStringLiteral("The server kept 10 of the {N} bytes sent\\.") + deleted, false},
        {"kept short, no SIZE", FtpServer::Options{.keepStoredBytes = 10, .refuseSize = true}, {}, false},
        {"kept longer", FtpServer::Options{.growStoredBytes = 5},
         QStringLiteral("The server holds {N+5} bytes for the {N} bytes sent; the sizes do not match\\.") + deleted,
         false},
        {"size refused", FtpServer::Options{.sizeUnavailable = true},
         QStringLiteral("The server cannot tell the size of \"{T}\" \\(550 .*\\)\\.") + deleted, false},
        {"kept short, delete refused", FtpServer::Options{.refuseDelete = true, .keepStoredBytes = 10},
         QStringLiteral("The server kept 10 of the {N} bytes sent\\.") + left, true},
    };
    const QList<QByteArray> entries = reportsOf(QStringLiteral("user7"), 3);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        startServer(false, c.options);
        if (IsSkipped())
            return;
        m_view.events.clear();
        const TransferContext upload = context();
        ASSERT_TRUE(writeUploadFile(upload, entries).ok);
        const qint64 size = QFileInfo(local(UploadFileName)).size();
        const UploadResult stored = runUpload(upload, QStringLiteral("User7"), QStringLiteral("USER7_20181204_093005"));
        EXPECT_EQ(stored.ok, c.error.isEmpty()) << stored.error.toStdString();
        const QStringList files = QDir(m_server->path(QStringLiteral("DB/USER7")))
                                      .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        EXPECT_FALSE(QFile::exists(local(UploadFileName)));
        if (c.error.isEmpty()) {
            EXPECT_EQ(files, QStringList{"USER7_20181204_093005.EOD"});
            EXPECT_TRUE(m_server->log().contains(QLatin1String("-> 502 "))) << m_server->log().toStdString();
            continue;
        }
        const QString temporary = QStringLiteral("USER7_20181204_093005_[0-9a-f]{8}\\.EOD\\.\\$\\$\\$");
        if (c.temporaryLeft) {
            ASSERT_EQ(files.size(), 1);
            EXPECT_TRUE(
                QRegularExpression(QLatin1Char('^') + temporary + QLatin1Char('$')).match(files.first()).hasMatch())
                << files.first().toStdString();
        } else {
            EXPECT_TRUE(files.isEmpty()) << files.join(' ').toStdString();
        }
        QString error = c.error;
        error.replace(QLatin1String("{N+5}"), QString::number(size + 5))
            .replace(QLatin1String("{N}"), QString::number(size))
            .replace(QLatin1String("{T}"), temporary);
        EXPECT_TRUE(QRegularExpression(QLatin1Char('^') + error + QLatin1Char('$')).match(stored.error).hasMatch())
            << stored.error.toStdString() << "\n is not \n"
            << error.toStdString();
        EXPECT_EQ(m_view.events.filter(QRegularExpression(QStringLiteral("^box: "))),
                  QStringList{QStringLiteral("box: ") + transferErrorMessage(Language::English, stored.error)});
        EXPECT_TRUE(m_view.steps().filter(QStringLiteral("successfully")).isEmpty());
        EXPECT_FALSE(m_view.steps().contains(QStringLiteral("Upload completed! @90")));
    }
}

// One folder whose newest database does not decode is left out, named in a log line with its file and at the end;
// an older database of that folder is not taken for it. The other folders are merged.
TEST_F(TransferFaultTest, ConsolidationSkipsAFolderWhoseNewestDatabaseDoesNotDecode)
{
    startServer(false);
    if (IsSkipped())
        return;
    putDatabase(QStringLiteral("ZOLVEK"), QStringLiteral("ZOLVEK_20210101_000000.EOD"), reportsOf("zolvek", 1));
    putDatabase(QStringLiteral("USER5"), QStringLiteral("USER5_20200101_000000.EOD"), reportsOf("old5", 1));
    ASSERT_TRUE(m_server->write(QStringLiteral("DB/USER5/USER5_20210101_000000.EOD"), "kq3"));
    putDatabase(QStringLiteral("USER9"), QStringLiteral("USER9_20210101_000000.EOD"), reportsOf("user9", 2));
    ASSERT_TRUE(m_server->write(QStringLiteral("DB/USER30/USER30_20210101_000000.EOD"), "not scrambled"));
    // Files that decode but are no report database: an empty file, and one of another installation's key.
    ASSERT_TRUE(m_server->write(QStringLiteral("DB/USER12/USER12_20210101_000000.EOD"), ""));
    ASSERT_TRUE(m_server->write(QStringLiteral("DB/USER20/USER20_20210101_000000.EOD"),
                                scrambledDatabaseText(reportsOf("user20", 2), "r2t5bmz7w0aq9x3k")));
    for (const Language language : {Language::English, Language::Italian}) {
        SCOPED_TRACE(language.row());
        m_view.events.clear();
        TransferContext merging = context();
        merging.language = language;
        const ConsolidationResult merged = runConsolidation(merging);
        ASSERT_TRUE(merged.ok) << merged.error.toStdString();
        EXPECT_EQ(merged.entries, reportsOf("zolvek", 1) + reportsOf("user9", 2));
        EXPECT_EQ(merged.foldersFound, 2);
        EXPECT_EQ(merged.skippedFolders, (QStringList{"USER5", "USER12", "USER20", "USER30"}));
        EXPECT_EQ(m_view.steps()
                      .filter(QRegularExpression(QStringLiteral(
                          "USER(12|20)_20210101_000000\\.EOD cannot be loaded: it is not a report database for "
                          "this installation's key")))
                      .size(),
                  2)
            << m_view.steps().join('|').toStdString();

        const QStringList steps = m_view.steps();
        const QString skipped = language == Language::English ? QStringLiteral("Skipped USER5: ")
                                                              : QStringLiteral("Cartella USER5 saltata: ");
        const QString skipLine = QStringLiteral("^%1USER5_20210101_000000\\.EOD cannot be loaded.*")
                                     .arg(QRegularExpression::escape(skipped));
        const qsizetype at = steps.indexOf(QRegularExpression(skipLine));
        ASSERT_GE(at, 0) << steps.join('|').toStdString();
        EXPECT_EQ(steps.at(at + 1), QStringLiteral("Downloaded (User5/40) @30"));
        const QString summary = consolidationSkippedMessage(language, {"USER5", "USER12", "USER20", "USER30"});
        EXPECT_TRUE(summary.contains(QLatin1String("USER5, USER12, USER20, USER30"))) << summary.toStdString();
        EXPECT_EQ(steps.mid(steps.size() - 2),
                  (QStringList{UiTexts::text(language, "txt_download_ok")
                                   + QStringLiteral("\n\r\n\rDB trovati e consolidati: 2 - Report globali: 3 @100"),
                               summary + QStringLiteral(" @100")}));
        EXPECT_EQ(m_view.events.filter(QRegularExpression(QStringLiteral("^box: "))),
                  QStringList{QStringLiteral("box: ") + summary});
    }
}

// A STAT reply that shows none of the folder's own databases (one of the folder itself, or of another folder) or
// that ends early at a name holding a line break and a reply code leaves the consolidation and the wipe as the
// same server without STAT leaves them: the same log, merge, counts and files left.
TEST_F(TransferFaultTest, AStatReplyThatMayNotListTheFolderGivesWhatTheLongWayGives)
{
    const QString stat = QStringLiteral("213-Status of \"/DB/USER3\":\n");
    const struct
    {
        const char *name;
        QString statReply; // empty: the server's own
        bool brokenName; // USER3 holds a name with a line break and a reply code after it
    } cases[] = {
        {"the folder itself", stat + QStringLiteral("drwxr-xr-x 2 a b 4096 Jan 01 00:00 .\n213 End of status."), false},
        {"another folder",
         stat + QStringLiteral("-rw-r--r-- 1 a b 9 Jan 01 00:00 ADMIN_20210101_000000.EOD\n213 End of status."), false},
        {"a name with a line break and a reply code", {}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto run = [&](bool knowsStat, bool wipe) {
            FtpServer::Options options;
            options.knowsStat = knowsStat;
            options.statReply = knowsStat ? c.statReply : QString();
            startServer(false, options);
            putDatabase(QStringLiteral("ZOLVEK"), QStringLiteral("ZOLVEK_20210101_000000.EOD"), reportsOf("z", 1));
            putDatabase(QStringLiteral("USER3"), QStringLiteral("USER3_20200101_000000.EOD"), reportsOf("old", 1));
            putDatabase(QStringLiteral("USER3"), QStringLiteral("USER3_20210101_000000.EOD"), reportsOf("u3", 2));
            if (c.brokenName) {
                EXPECT_TRUE(m_server->write(QStringLiteral("DB/USER3/x\n213 y"), "x"));
            }
            m_view.events.clear();
            QString outcome;
            if (wipe) {
                const WipeResult wiped = runWipe(context());
                outcome = QStringLiteral("%1 %2 %3 left:").arg(wiped.ok).arg(wiped.foldersFound).arg(wiped.error);
                for (const QString &folder : {QStringLiteral("ZOLVEK"), QStringLiteral("USER3")})
                    outcome += QDir(m_server->path(QStringLiteral("DB/") + folder)).entryList(QDir::Files).join(',');
            } else {
                const ConsolidationResult merged = runConsolidation(context());
                outcome = QStringLiteral("%1 %2 %3 %4")
                              .arg(merged.ok)
                              .arg(merged.foldersFound)
                              .arg(merged.entries.size())
                              .arg(merged.error);
            }
            return m_view.events + QStringList{outcome};
        };
        for (const bool wipe : {false, true}) {
            SCOPED_TRACE(wipe ? "wipe" : "consolidation");
            const QStringList longWay = run(false, wipe);
            if (IsSkipped())
                return;
            EXPECT_EQ(run(true, wipe), longWay);
        }
    }
}

// A DELE refused for a file that is there is an error still, however the server words it.
// A server without SIZE that sends less than a database and still answers 226: what arrives decodes, to a text whose
// last report is cut, or that ends between the CR and the LF after it. The download fails and says the file arrived
// incomplete; the consolidation leaves that folder out and names it, and merges the others.
TEST_F(TransferFaultTest, ADatabaseThatArrivesCutShortIsRefused)
{
    for (const qint64 shortBy : {2, 40}) {
        SCOPED_TRACE(shortBy);
        FtpServer::Options options;
        options.refuseSize = true;
        options.knowsStat = false; // nothing tells the size
        options.shortRetrievalOf = QStringLiteral("USER7_");
        options.shortRetrievalBy = shortBy;
        startServer(false, options);
        if (IsSkipped())
            return;
        putDatabase(QStringLiteral("USER7"), QStringLiteral("USER7_20190101_000000.EOD"), reportsOf("user7", 3));
        putDatabase(QStringLiteral("USER9"), QStringLiteral("USER9_20190101_000000.EOD"), reportsOf("user9", 2));
        const QString incomplete = QStringLiteral(
            "USER7_20190101_000000.EOD arrived incomplete: its text does not end with a line break, as every database "
            "the program writes does; the server sent less than the whole file.");

        m_view.events.clear();
        bool kept = false;
        const DownloadResult fetched = runDownload(context(), QStringLiteral("User7"), [&](const ReportEntries &) {
            kept = true;
            return QString();
        });
        EXPECT_EQ(fetched.status, DownloadResult::Status::Failed);
        EXPECT_FALSE(kept);
        EXPECT_TRUE(fetched.entries.isEmpty());
        EXPECT_EQ(fetched.error, incomplete);
        EXPECT_TRUE(m_view.events.contains(QStringLiteral("Couldn't transfer data. @0")));
        EXPECT_FALSE(QFile::exists(local(DownloadFileName)));

        m_view.events.clear();
        const ConsolidationResult merged = runConsolidation(context());
        ASSERT_TRUE(merged.ok) << merged.error.toStdString();
        EXPECT_EQ(merged.skippedFolders, QStringList{"USER7"});
        EXPECT_EQ(merged.entries, reportsOf("user9", 2));
        EXPECT_FALSE(m_view.steps().filter(QStringLiteral("Skipped USER7: ") + incomplete).isEmpty())
            << m_view.steps().join('\n').toStdString();
    }
}

// A server that refuses the newest database for a moment ("550 file busy"): where that name is one an upload of the
// folder gets, the download fails rather than hand over an older database as the newest, and the consolidation
// leaves the folder out and names it. A refused name no upload gets (a part of a name split at a line break) still
// gives way to the next newest.
TEST_F(TransferFaultTest, ARefusedNewestUploadFailsTheDownloadInsteadOfAnOlderOne)
{
    const struct
    {
        const char *refused;
        bool fallsBack;
    } cases[] = {
        {"USER7_20200101_000000.EOD", false},
        {"USER7_20200101_000000_02.EOD", false},
        {"USER7_2099.EOD", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.refused);
        FtpServer::Options options;
        options.refuseRetrievalOf = QString::fromLatin1(c.refused);
        startServer(false, options);
        if (IsSkipped())
            return;
        putDatabase(QStringLiteral("USER7"), QStringLiteral("USER7_20190101_000000.EOD"), reportsOf("older", 1));
        putDatabase(QStringLiteral("USER7"), QLatin1String(c.refused), reportsOf("newest", 2));
        putDatabase(QStringLiteral("USER9"), QStringLiteral("USER9_20190101_000000.EOD"), reportsOf("user9", 2));

        m_view.events.clear();
        const DownloadResult fetched = runDownload(context(), QStringLiteral("User7"));
        const ConsolidationResult merged = runConsolidation(context());
        ASSERT_TRUE(merged.ok) << merged.error.toStdString();
        if (c.fallsBack) {
            ASSERT_EQ(fetched.status, DownloadResult::Status::Downloaded) << fetched.error.toStdString();
            EXPECT_EQ(fetched.entries, reportsOf("older", 1));
            EXPECT_EQ(merged.entries, reportsOf("older", 1) + reportsOf("user9", 2));
            EXPECT_TRUE(merged.skippedFolders.isEmpty());
            continue;
        }
        EXPECT_EQ(fetched.status, DownloadResult::Status::Failed);
        EXPECT_TRUE(fetched.entries.isEmpty());
        EXPECT_EQ(fetched.error,
                  QStringLiteral("The server refused to send \"%1\" (550 The file is in use by another "
                                 "process.).")
                      .arg(QLatin1String(c.refused)));
        EXPECT_TRUE(m_view.steps().filter(QStringLiteral("trying the next newest")).isEmpty())
            << m_view.steps().join('\n').toStdString();
        EXPECT_EQ(merged.skippedFolders, QStringList{"USER7"});
        EXPECT_EQ(merged.entries, reportsOf("user9", 2));
    }
}

// A DELE refused for a file that is there is an error still, however the server words it.
TEST_F(TransferFaultTest, WipeStopsWhereTheServerRefusesToDeleteAFileThatIsThere)
{
    FtpServer::Options options;
    options.refuseDelete = true;
    startServer(false, options);
    if (IsSkipped())
        return;
    putDatabase(QStringLiteral("USER3"), QStringLiteral("USER3_20210101_000000.EOD"), reportsOf("user3", 1));
    const WipeResult wiped = runWipe(context());
    EXPECT_FALSE(wiped.ok);
    // The step numbers expected throughout these tests are 1 for connecting, 2 for the request
    // right after it, 3 for changing into a folder and 4 for deleting in it.
    EXPECT_EQ(wiped.failedStep, 4);
    EXPECT_TRUE(wiped.error.contains(QLatin1String("\"USER3_20210101_000000.EOD\" (550"))) << wiped.error.toStdString();
    EXPECT_TRUE(QFile::exists(m_server->path(QStringLiteral("DB/USER3/USER3_20210101_000000.EOD"))));
    // The "no longer on the server" line may appear solely for a name that is really gone. Here
    // the file still exists, so treating the 550 as success would report a wipe that did not
    // happen.
    EXPECT_TRUE(m_view.steps().filter(QStringLiteral("no longer on the server")).isEmpty());
}

// A server without MDTM, in memory: only a fresh listing can tell whether a name whose DELE got 550 is still there.
// Another wipe running at the same time is how such a name goes away between the listing and the DELE.
class NoMdtmServer : public FileServer
{
public:
    // Kept outside the server object, because the transfer creates and destroys that object
    // through its factory. The test fills the script beforehand and reads the remaining names and
    // the visited folders from it afterwards.
    struct Script
    {
        QMap<QString, QStringList> folders; // absolute folder -> its names
        QString refusedName; // DELE gets 550 for it
        bool goneAfterRefusal = false; // listed no more once its DELE was refused
        bool relistingFails = false;
        QStringList visited; // the folders changed into, in order
    };

    explicit NoMdtmServer(Script &script)
        : m_script(script)
    {
    }

    FtpDirectoryResult connect() override { return resultOf<FtpDirectoryResult>(done()); }
    FtpDirectoryResult printDirectory() override
    {
        FtpDirectoryResult result = resultOf<FtpDirectoryResult>(done());
        result.directory = QStringLiteral("/");
        return result;
    }
    FtpStatus changeDirectory(const QString &absoluteFolder) override
    {
        m_script.visited << absoluteFolder;
        m_folder = absoluteFolder;
        return done();
    }
    FtpListingResult listNames(const QString &pattern) override
    {
        if (m_refused && m_script.relistingFails)
            return resultOf<FtpListingResult>(failed(QStringLiteral("The listing broke off.")));
        FtpListingResult result = resultOf<FtpListingResult>(done());
        for (const QString &name : m_script.folders.value(m_folder)) {
            if (ftpNameMatches(pattern, name))
                result.names << name;
        }
        return result;
    }
    FtpStatus storeFile(const QString &, const QString &) override { return failed(QStringLiteral("unused")); }
    FtpStatus retrieveToFile(const QString &, const QString &) override { return failed(QStringLiteral("unused")); }
    FtpStatus remove(const QString &remoteName) override
    {
        QStringList &names = m_script.folders[m_folder];
        if (remoteName == m_script.refusedName) {
            m_refused = true;
            if (m_script.goneAfterRefusal)
                names.removeAll(remoteName);
            FtpStatus result =
                failed(QStringLiteral("The server refused to delete \"%1\" (550 No such file.).").arg(remoteName));
            result.refused = true;
            result.lastReply = QStringLiteral("550 No such file.");
            return result;
        }
        names.removeAll(remoteName);
        return done();
    }
    FtpFileState fileState(const QString &) override { return FtpFileState::Unknown; }
    FtpStatus rename(const QString &, const QString &) override { return failed(QStringLiteral("unused")); }
    FtpStatus disconnect() override { return done(); }

private:
    static FtpStatus done()
    {
        FtpStatus result;
        result.ok = true;
        return result;
    }
    static FtpStatus failed(const QString &error)
    {
        FtpStatus result;
        result.error = error;
        return result;
    }

    // A reference, so the script must outlive the server; in the test it is a local variable of
    // the same loop pass as the call to runWipe().
    Script &m_script;
    QString m_folder;
    // Set by the first refused deletion and kept for the rest of the object's life, so with
    // relistingFails every later listing fails as well.
    bool m_refused = false;
};

TEST(WipeWithoutMdtm, ARefusedNameCountsAsDeletedOnlyWhenAFreshListingLacksIt)
{
    const struct
    {
        const char *name;
        bool goneAfterRefusal;
        bool relistingFails;
        bool wiped;
    } cases[] = {
        {"deleted meanwhile", true, false, true},
        {"still there", false, false, false},
        {"listing broke off", true, true, false},
    };
    const QString refused = QStringLiteral("USER3_20210101_000000.EOD");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        NoMdtmServer::Script script;
        script.folders[QStringLiteral("/DB/USER3/")] = QStringList{refused, QStringLiteral("notes.txt")};
        script.folders[QStringLiteral("/DB/USER5/")] = QStringList{QStringLiteral("USER5_20210101_000000.EOD")};
        script.refusedName = refused;
        script.goneAfterRefusal = c.goneAfterRefusal;
        script.relistingFails = c.relistingFails;
        RecordingView view;
        TransferContext context;
        context.server.dbRoot = QStringLiteral("/DB/");
        context.view = &view;
        // One session: the script is one server's, and tells the order of its folders.
        context.server.ftpConnections = 1;
        context.serverFactory = [&script](const FtpSettings &) { return std::make_unique<NoMdtmServer>(script); };

        const WipeResult wiped = runWipe(context);
        EXPECT_EQ(wiped.ok, c.wiped) << wiped.error.toStdString();
        const QString goneLine =
            QStringLiteral("%1 was no longer on the server (550 No such file.); counted as deleted. @20").arg(refused);
        EXPECT_EQ(view.steps().contains(goneLine), c.wiped) << view.steps().join('|').toStdString();
        if (c.wiped) {
            EXPECT_EQ(wiped.foldersFound, 2);
            EXPECT_EQ(script.visited.size(), 41);
            EXPECT_EQ(script.folders.value(QStringLiteral("/DB/USER5/")), QStringList());
        } else {
            // The walk stops in USER3, which had been counted: USER5 keeps its database.
            EXPECT_EQ(wiped.failedStep, 4);
            EXPECT_EQ(wiped.error,
                      QStringLiteral("The server refused to delete \"%1\" (550 No such file.).").arg(refused));
            EXPECT_EQ(wiped.foldersFound, 1);
            EXPECT_EQ(script.visited.last(), QStringLiteral("/DB/USER3/"));
            EXPECT_EQ(script.folders.value(QStringLiteral("/DB/USER5/")).size(), 1);
        }
        EXPECT_EQ(view.events.last(), QStringLiteral("box: ") + wipeResultMessage(wiped.foldersFound));
    }
}

// A server that lists databases it refuses to send, name after name: the download gives up after twenty, and the
// consolidation skips the folder.
class RefusingServer : public NoMdtmServer
{
public:
    RefusingServer(Script &script, int &retrievals)
        : NoMdtmServer(script)
        , m_retrievals(retrievals)
    {
    }
    FtpStatus retrieveToFile(const QString &remoteName, const QString &) override
    {
        ++m_retrievals;
        FtpStatus result;
        result.refused = true;
        result.lastReply = QStringLiteral("550 Not yours.");
        result.error = QStringLiteral("The server refused to send \"%1\" (550 Not yours.).").arg(remoteName);
        return result;
    }

private:
    int &m_retrievals;
};

TEST(RefusedDatabases, ATransferAsksForTwentyNamesAtMost)
{
    NoMdtmServer::Script script;
    for (int i = 0; i < 5000; ++i)
        script.folders[QStringLiteral("/DB/USER7/")] << QStringLiteral("USER7_%1.EOD").arg(i, 6, 10, QLatin1Char('0'));
    for (const bool consolidate : {false, true}) {
        SCOPED_TRACE(consolidate ? "consolidation" : "download");
        RecordingView view;
        TransferContext context;
        context.server.dbRoot = QStringLiteral("/DB/");
        context.view = &view;
        int retrievals = 0;
        context.server.ftpConnections = 1;
        context.serverFactory = [&](const FtpSettings &) {
            return std::make_unique<RefusingServer>(script, retrievals);
        };
        QTemporaryDir work;
        context.workingFolder = work.path();
        QString error;
        if (consolidate) {
            // The one folder with databases gave none: nothing merged is no merge, and the caller keeps its list.
            const ConsolidationResult merged = runConsolidation(context);
            EXPECT_FALSE(merged.ok);
            EXPECT_TRUE(merged.entries.isEmpty());
            EXPECT_EQ(merged.skippedFolders, QStringList{QStringLiteral("USER7")});
            EXPECT_EQ(merged.error,
                      QStringLiteral("No folder's newest database could be read (USER7): the list is "
                                     "left as it was."));
        } else {
            const DownloadResult fetched = runDownload(context, QStringLiteral("User7"));
            EXPECT_EQ(fetched.status, DownloadResult::Status::Failed);
            EXPECT_EQ(fetched.error,
                      QStringLiteral("The server refused the 20 newest of the 5000 databases it listed "
                                     "(550 Not yours.); the older ones were not tried."));
        }
        EXPECT_EQ(retrievals, 20);
    }
}

// An upload the server cuts off says so in the interface language, not in libcurl's words ("response reading
// failed (errno: 115)").
TEST_F(TransferFaultTest, UploadCutOffByTheServerSaysTheServerClosedTheConnection)
{
    // Only in the first case is the server still alive to send a closing reply, and that 426 is
    // kept after the translated text. In the other three the process is gone, so the text must
    // stand alone.
    const struct
    {
        const char *name;
        qint64 dropDataAfterBytes;
        const char *dieOnCommand;
        qint64 dieAfterDataBytes;
        Language language;
        const char *detail; // the server's reply, kept after the text; or nothing
    } cases[] = {
        {"data connection dropped", 4096, "", 0, Language::Italian, " (426 Connection dropped by the test server.)"},
        {"server gone at STOR", 0, "STOR", 0, Language::English, ""},
        {"server gone while storing", 0, "", 4097, Language::Italian, ""},
        {"server gone at the rename", 0, "RNFR", 0, Language::English, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FtpServer::Options options;
        options.dropDataAfterBytes = c.dropDataAfterBytes;
        options.dieOnCommand = QString::fromLatin1(c.dieOnCommand);
        options.dieAfterDataBytes = c.dieAfterDataBytes;
        startServer(false, options);
        if (IsSkipped())
            return;
        // The view outlives the server of each case, so the box of the previous case would
        // otherwise be found again below.
        m_view.events.clear();
        TransferContext upload = context();
        upload.language = c.language;
        // 500 entries of at least 37 characters exceed 18000 characters, so both the cut at 4096
        // bytes and the one at 4097 fall within the file.
        ASSERT_TRUE(writeUploadFile(upload, reportsOf("user7", 500)).ok);
        const UploadResult stored = runUpload(upload, QStringLiteral("User7"), QStringLiteral("USER7_20300101_000000"));
        EXPECT_FALSE(stored.ok);
        // The whole text is compared and not just a part, so any added wording from the transfer
        // library would make the test fail.
        EXPECT_EQ(stored.error,
                  UiTexts::text(c.language, "txt_upload_connection_closed") + QString::fromLatin1(c.detail));
        EXPECT_EQ(m_view.events.filter(QRegularExpression(QStringLiteral("^box: "))),
                  QStringList{QStringLiteral("box: ") + transferErrorMessage(c.language, stored.error)});
    }
}

// The first three faults are produced by a changed context in failingContext(). DroppedTransfer
// and Undecodable lie with the server, through its options or its files, and are prepared in
// SetUp().
enum class Fault { ServerDown, LoginRefused, FolderMissing, DroppedTransfer, Undecodable };

struct FailureCase
{
    const char *name;
    Fault fault;
    const char *expectedText; // in the error, case-insensitive
};

class TransferFailureTest : public TransferFixture, public ::testing::WithParamInterface<FailureCase>
{
protected:
    // Prepares the faults that must exist before the transfer starts. The scripted cut has to be
    // in the options, because they are passed when the server is created.
    void SetUp() override
    {
        FtpServer::Options options;
        if (GetParam().fault == Fault::DroppedTransfer)
            options.dropDataAfterBytes = 4096;
        startServer(false, options);
        if (IsSkipped())
            return;
        // A big database, so the dropped data connection cuts it in the middle.
        putDatabase(QStringLiteral("USER7"), QStringLiteral("USER7_20190101_000000.EOD"), reportsOf("user7", 500));
        if (GetParam().fault == Fault::Undecodable) {
            // Dated 2020 and so newer than the good database of 2019, which makes the unreadable
            // file the one that a transfer picks.
            ASSERT_TRUE(m_server->write(QStringLiteral("DB/USER7/USER7_20200101_000000.EOD"), "kq3"));
        }
    }

    // Spoils exactly one setting and leaves the rest valid, so that the error can be traced to the
    // fault under test. FolderMissing points at a root that does not exist, which means that the
    // first change of folder already fails.
    TransferContext failingContext()
    {
        TransferContext failing = context();
        switch (GetParam().fault) {
        case Fault::ServerDown: failing.server.ftpPort = closedPort(); break;
        case Fault::LoginRefused: failing.server.ftpPassword = QStringLiteral("not-the-password"); break;
        case Fault::FolderMissing: failing.server.dbRoot = QStringLiteral("/NODB/"); break;
        case Fault::DroppedTransfer:
        case Fault::Undecodable: break;
        }
        return failing;
    }

    // Besides looking for the expected text, makes sure that the server's password does not end up
    // in an error, which is shown to the user.
    void expectError(const QString &error) const
    {
        EXPECT_TRUE(error.contains(QLatin1String(GetParam().expectedText), Qt::CaseInsensitive)) << error.toStdString();
        EXPECT_FALSE(error.contains(m_server->password())) << error.toStdString();
    }
};

// Compares everything from the first error line to the end, so an extra line or a success message
// would be noticed. Unlike the empty folder, a failure does close the window. An unreadable
// database is an error here, while a consolidation skips it.
TEST_P(TransferFailureTest, DownloadWritesThreeErrorLinesAndReturnsNoEntries)
{
    const DownloadResult fetched = runDownload(failingContext(), QStringLiteral("User7"));
    EXPECT_EQ(fetched.status, DownloadResult::Status::Failed);
    EXPECT_TRUE(fetched.entries.isEmpty());
    expectError(fetched.error);
    const qsizetype at = m_view.events.indexOf(QStringLiteral("Couldn't transfer data. @0"));
    ASSERT_GE(at, 0) << m_view.events.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(m_view.events.mid(at),
              (QStringList{"Couldn't transfer data. @0", fetched.error + QStringLiteral(" @0"),
                           "Try again later, check proxy settings or get technical assistance. @0", "Disconnected. @90",
                           "pause 500", "hide"}));
}

TEST_P(TransferFailureTest, ConsolidationFailsWholeAndKeepsNothingMerged)
{
    if (GetParam().fault == Fault::Undecodable)
        GTEST_SKIP() << "a folder whose newest database does not decode is skipped, not an error";
    if (GetParam().fault == Fault::FolderMissing) {
        // One user folder missing in the middle: the folders before it were merged, yet nothing is returned.
        putDatabase(QStringLiteral("USER3"), QStringLiteral("USER3_20210101_000000.EOD"), reportsOf("user3", 1));
        // USER17 is removed while the root stays valid, so the fault strikes in the middle of the
        // walk. USER3 and USER7 have been merged by then, and the empty result shows that a
        // partial merge is thrown away and not passed off as complete.
        ASSERT_TRUE(QDir(m_server->path(QStringLiteral("DB/USER17"))).removeRecursively());
    }
    // FolderMissing uses the normal context, since the wrong root from failingContext() would
    // already stop at the first folder, with nothing merged that could be discarded.
    const TransferContext failing = GetParam().fault == Fault::FolderMissing ? context() : failingContext();
    const ConsolidationResult merged = runConsolidation(failing);
    EXPECT_FALSE(merged.ok);
    EXPECT_TRUE(merged.entries.isEmpty());
    expectError(merged.error);
    EXPECT_FALSE(m_view.steps().last().startsWith(QLatin1String("Downloaded successfully!")));
}

// An upload reports its failure in a single box that holds the error and the advice, where a
// download writes them as lines in the log. The local file is deleted here as well, so the reports
// must still exist elsewhere for a second attempt.
TEST_P(TransferFailureTest, UploadReportsInABoxAndDeletesItsFile)
{
    if (GetParam().fault == Fault::Undecodable)
        GTEST_SKIP() << "an upload decodes nothing";
    TransferContext failing = failingContext();
    ASSERT_TRUE(writeUploadFile(failing, reportsOf("user7", 500)).ok);
    const UploadResult stored = runUpload(failing, QStringLiteral("User7"), QStringLiteral("USER7_20300101_000000"));
    EXPECT_FALSE(stored.ok);
    expectError(stored.error);
    EXPECT_FALSE(QFile::exists(local(UploadFileName)));
    const QStringList boxes = m_view.events.filter(QRegularExpression(QStringLiteral("^box: ")));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.first(),
              QStringLiteral("box: Couldn't transfer data.\n\r\n\rErr: ") + stored.error
                  + QStringLiteral("\n\r\n\rTry again later, check proxy settings or get technical "
                                   "assistance."));
    EXPECT_FALSE(m_view.steps().contains(QStringLiteral("Uploaded successfully! @100")));
}

// A wipe that fails has already deleted something, so it shows two boxes: the error with its step,
// then the number of folders dealt with. That number is 0 when the connection itself fails.
TEST_P(TransferFailureTest, WipeReportsTheStepAndStillCountsTheFoldersItEmptied)
{
    if (GetParam().fault == Fault::Undecodable || GetParam().fault == Fault::DroppedTransfer)
        GTEST_SKIP() << "a wipe retrieves nothing";
    putDatabase(QStringLiteral("ZOLVEK"), QStringLiteral("ZOLVEK_20210101_000000.EOD"), reportsOf("zolvek", 1));
    putDatabase(QStringLiteral("USER3"), QStringLiteral("USER3_20210101_000000.EOD"), reportsOf("user3", 1));
    TransferContext failing = failingContext();
    int expectedStep = 1;
    int expectedFound = 0;
    // The wipe goes through ZOLVEK, USER1 to USER4 and stops at USER5 in step 3. The two databases
    // seeded above are gone by then, giving 2; the one of USER7 from SetUp() lies behind the break
    // and does not count.
    if (GetParam().fault == Fault::FolderMissing) {
        // USER5 is missing: ZOLVEK and USER3 were emptied before the error.
        failing = context();
        ASSERT_TRUE(QDir(m_server->path(QStringLiteral("DB/USER5"))).removeRecursively());
        expectedStep = 3;
        expectedFound = 2;
    }
    const WipeResult wiped = runWipe(failing);
    EXPECT_FALSE(wiped.ok);
    EXPECT_EQ(wiped.failedStep, expectedStep);
    EXPECT_EQ(wiped.foldersFound, expectedFound);
    const QStringList boxes = m_view.events.filter(QRegularExpression(QStringLiteral("^box: ")));
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_TRUE(boxes.at(0).contains(QStringLiteral("\n\rStep %1\n\r\n\r").arg(expectedStep)))
        << boxes.at(0).toStdString();
    EXPECT_EQ(boxes.at(1), QStringLiteral("box: I DB di %1 utenti sono stati eliminati!").arg(expectedFound));
}

// The expected text is matched without regard to case. "530" is the FTP reply for a login that was
// not accepted, and the undecodable case must name the very file that could not be read.
INSTANTIATE_TEST_SUITE_P(Faults, TransferFailureTest,
                         ::testing::Values(FailureCase{"ServerDown", Fault::ServerDown, "connect"},
                                           FailureCase{"LoginRefused", Fault::LoginRefused, "530"},
                                           FailureCase{"FolderMissing", Fault::FolderMissing, "directory"},
                                           FailureCase{"DroppedTransfer", Fault::DroppedTransfer, ""},
                                           FailureCase{"Undecodable", Fault::Undecodable, "USER7_20200101_000000.EOD"}),
                         [](const auto &paramInfo) { return std::string(paramInfo.param.name); });

// A folder that fails in the middle, over eight connections: the log and the list of one connection, although the
// sessions went on past it. USER17 missing stops both commands at a change of folder; a data connection the server
// drops (USER9's database is the one large enough) stops the consolidation; USER5's newest database that does not
// decode is skipped.
TEST_F(TransferFaultTest, AFolderFailingMidwayEndsAsOverOneConnection)
{
    for (const Fault fault : {Fault::FolderMissing, Fault::DroppedTransfer, Fault::Undecodable}) {
        SCOPED_TRACE(int(fault));
        FtpServer::Options options;
        if (fault == Fault::DroppedTransfer)
            options.dropDataAfterBytes = 4096;
        startServer(false, options);
        if (IsSkipped() || HasFatalFailure())
            return;
        const auto fill = [&] {
            for (const QString &folder : consolidationFolders()) {
                if (fault != Fault::FolderMissing || folder != QLatin1String("USER17"))
                    putDatabase(folder, folder + QStringLiteral("_20210101_000000.EOD"),
                                reportsOf(folder.toLower(), 2));
            }
            putDatabase(QStringLiteral("USER9"), QStringLiteral("USER9_20220101_000000.EOD"), reportsOf("user9", 500));
            if (fault == Fault::Undecodable) {
                ASSERT_TRUE(m_server->write(QStringLiteral("DB/USER5/USER5_20220101_000000.EOD"), "kq3"));
            }
        };
        if (fault == Fault::FolderMissing) {
            ASSERT_TRUE(QDir(m_server->path(QStringLiteral("DB/USER17"))).removeRecursively());
        }
        fill();
        QStringList shown;
        ConsolidationResult overOne;
        for (const int connections : {1, 8}) {
            SCOPED_TRACE(connections);
            m_view.events.clear();
            TransferContext transfer = context();
            transfer.server.ftpConnections = connections;
            const ConsolidationResult merged = runConsolidation(transfer);
            EXPECT_EQ(merged.ok, fault == Fault::Undecodable) << merged.error.toStdString();
            if (connections == 1) {
                shown = m_view.events;
                overOne = merged;
                continue;
            }
            EXPECT_EQ(m_view.events, shown);
            EXPECT_EQ(merged.entries, overOne.entries);
            EXPECT_EQ(merged.error, overOne.error);
            EXPECT_EQ(merged.skippedFolders, overOne.skippedFolders);
            EXPECT_EQ(merged.foldersFound, overOne.foldersFound);
        }
        if (fault == Fault::Undecodable) {
            EXPECT_EQ(overOne.skippedFolders, QStringList{QStringLiteral("USER5")});
        } else {
            EXPECT_TRUE(shown.contains(QStringLiteral("Couldn't transfer data. @0"))) << shown.join('|').toStdString();
        }
        if (fault != Fault::FolderMissing)
            continue;

        // The wipe stops at USER17 too, and no folder after it loses a file, whatever the other sessions did.
        for (const int connections : {1, 8}) {
            SCOPED_TRACE(connections);
            fill();
            m_view.events.clear();
            TransferContext transfer = context();
            transfer.server.ftpConnections = connections;
            const WipeResult wiped = runWipe(transfer);
            EXPECT_FALSE(wiped.ok);
            EXPECT_EQ(wiped.failedStep, 3);
            EXPECT_EQ(wiped.foldersFound, 17);
            if (connections == 1) {
                shown = m_view.events;
            } else {
                EXPECT_EQ(m_view.events, shown);
            }
            for (int n = 18; n <= 40; ++n)
                EXPECT_FALSE(m_server->read(QStringLiteral("DB/USER%1/USER%1_20210101_000000.EOD").arg(n)).isEmpty())
                    << n;
        }
    }
}

// A server that lets an address hold two connections greets the others with 421: the walk goes on with two.
TEST_F(TransferFaultTest, AServerAcceptingFewerConnectionsLeavesTheWalkWithThoseItAccepted)
{
    FtpServer::Options options;
    options.maxConnectionsPerAddress = 2;
    startServer(false, options);
    if (IsSkipped() || HasFatalFailure())
        return;
    const auto put = [this](const QString &folder, const QString &name, const QList<QByteArray> &entries) {
        putDatabase(folder, name, entries);
    };
    fillSomeFolders(put);
    QStringList shown;
    ReportEntries mergedOverOne;
    for (const int connections : {1, 8}) {
        SCOPED_TRACE(connections);
        m_view.events.clear();
        TransferContext transfer = context();
        transfer.server.ftpConnections = connections;
        const ConsolidationResult merged = runConsolidation(transfer);
        ASSERT_TRUE(merged.ok) << merged.error.toStdString();
        if (connections == 1) {
            shown = m_view.events;
            mergedOverOne = merged.entries;
        } else {
            EXPECT_EQ(m_view.events, shown);
            EXPECT_EQ(merged.entries, mergedOverOne);
        }
    }
    EXPECT_TRUE(m_server->log().contains(QLatin1String("-> 421"))) << "the server never refused a connection";
    m_view.events.clear();
    TransferContext transfer = context();
    const WipeResult wiped = runWipe(transfer);
    EXPECT_TRUE(wiped.ok) << wiped.error.toStdString();
    EXPECT_EQ(wiped.foldersFound, 9);
}

// Sessions the server or the proxy lets in only in part, or closes: over eight connections the consolidation and
// the wipe show and give what one connection does, every folder done once.
class SessionFaultTest : public TransferFixture
{
protected:
    // Fills some folders before each walk, runs the consolidation and the wipe over one connection, then eight, and
    // compares; the longest walk over eight goes to `slowestMs`.
    void expectWhatOneConnectionGives(const TransferContext &base, qint64 *slowestMs = nullptr)
    {
        const auto put = [this](const QString &folder, const QString &name, const QList<QByteArray> &entries) {
            putDatabase(folder, name, entries);
        };
        QStringList shownOverOne;
        ReportEntries mergedOverOne;
        for (const int connections : {1, 8}) {
            SCOPED_TRACE(connections);
            fillSomeFolders(put);
            m_view.events.clear();
            TransferContext transfer = base;
            transfer.server.ftpConnections = connections;
            const auto started = std::chrono::steady_clock::now();
            const ConsolidationResult merged = runConsolidation(transfer);
            const qint64 took =
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started)
                    .count();
            ASSERT_TRUE(merged.ok) << merged.error.toStdString();
            if (connections == 1) {
                shownOverOne = m_view.events;
                mergedOverOne = merged.entries;
            } else {
                EXPECT_EQ(m_view.events, shownOverOne);
                EXPECT_EQ(merged.entries, mergedOverOne);
                if (slowestMs)
                    *slowestMs = std::max(*slowestMs, took);
            }
        }
        EXPECT_EQ(mergedOverOne.size(), 24);
        for (const int connections : {1, 8}) {
            SCOPED_TRACE(connections);
            fillSomeFolders(put);
            m_view.events.clear();
            TransferContext transfer = base;
            transfer.server.ftpConnections = connections;
            const auto started = std::chrono::steady_clock::now();
            const WipeResult wiped = runWipe(transfer);
            const qint64 took =
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started)
                    .count();
            ASSERT_TRUE(wiped.ok) << wiped.error.toStdString();
            EXPECT_EQ(wiped.foldersFound, 9);
            if (connections == 1) {
                shownOverOne = m_view.events;
            } else {
                EXPECT_EQ(m_view.events, shownOverOne);
                if (slowestMs)
                    *slowestMs = std::max(*slowestMs, took);
            }
            for (const QString &folder : consolidationFolders())
                EXPECT_TRUE(QDir(m_server->path(QStringLiteral("DB/") + folder)).entryList(QDir::Files).isEmpty())
                    << folder.toStdString();
        }
    }
};

// A server that closes every session past the third with 421 once it has logged in, or never greets a connection
// past the third: the walk goes on with three, and a session still waiting for its greeting does not hold the end.
TEST_F(SessionFaultTest, SessionsDroppedAfterTheLoginOrNeverGreetedLeaveTheWalkToTheOthers)
{
    for (const bool greeted : {true, false}) {
        SCOPED_TRACE(greeted ? "dropped after the login" : "never greeted");
        FtpServer::Options options;
        (greeted ? options.maxLoggedIn : options.maxGreeted) = 3;
        startServer(false, options);
        if (IsSkipped() || HasFatalFailure())
            return;
        qint64 slowestMs = 0;
        expectWhatOneConnectionGives(context(), &slowestMs);
        EXPECT_TRUE(m_server->log().contains(greeted ? QLatin1String("-> 421 Too many sessions")
                                                     : QLatin1String("never greeted by the test")));
        // Each walk takes well under a second on loopback; a session waiting for a greeting would hold it seconds.
        EXPECT_LT(slowestMs, 2500);
    }
}

// tinyproxy past MaxClients accepts a connection and serves it only once another one ends: sessions that hold their
// control tunnels leave none for the data tunnels. Those that cannot open one give their folders back and leave.
TEST_F(SessionFaultTest, AProxyWithALimitOfClientsLeavesTheWalkWithTheTunnelsItServes)
{
    if (const QString reason = TinyProxy::unavailableReason(); !reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    startServer(false);
    if (IsSkipped() || HasFatalFailure())
        return;
    TinyProxy::Options limited;
    limited.maxClients = 3;
    TinyProxy proxy(limited);
    ASSERT_GT(proxy.port(), 0) << proxy.log().toStdString();
    TransferContext proxied = context();
    proxied.proxy = {true, QStringLiteral("127.0.0.1"), proxy.port(), kProxyUser, kProxyPassword};
    expectWhatOneConnectionGives(proxied);
    EXPECT_TRUE(proxy.log().contains(QLatin1String("Maximum number of connections reached")));
}

// A server that closes a session left idle for a second, and takes 300 ms for each deletion in ZOLVEK, the first
// folder: over eight connections the sessions wait, idle, while ZOLVEK's six files go, and the server closes them.
// They log in again and their folders are still wiped, with the log of one connection.
TEST_F(SessionFaultTest, AServerClosingIdleSessionsStillHasEveryFolderWiped)
{
    FtpServer::Options options;
    options.idleTimeoutMs = 1000;
    options.delayCommand = QStringLiteral("DELE ZOLVEK");
    options.delayMs = 300;
    startServer(false, options);
    if (IsSkipped() || HasFatalFailure())
        return;
    const auto put = [this](const QString &folder, const QString &name, const QList<QByteArray> &entries) {
        putDatabase(folder, name, entries);
    };
    QStringList shownOverOne;
    for (const int connections : {1, 8}) {
        SCOPED_TRACE(connections);
        fillSomeFolders(put);
        for (int n = 1; n <= 5; ++n)
            putDatabase(QStringLiteral("ZOLVEK"), QStringLiteral("ZOLVEK_2019010%1_000000.EOD").arg(n),
                        reportsOf("z", 1));
        m_view.events.clear();
        TransferContext transfer = context();
        transfer.server.ftpConnections = connections;
        const WipeResult wiped = runWipe(transfer);
        ASSERT_TRUE(wiped.ok) << wiped.error.toStdString();
        EXPECT_EQ(wiped.foldersFound, 9);
        if (connections == 1)
            shownOverOne = m_view.events;
        else
            EXPECT_EQ(m_view.events, shownOverOne);
        for (const QString &folder : consolidationFolders())
            EXPECT_TRUE(QDir(m_server->path(QStringLiteral("DB/") + folder)).entryList(QDir::Files).isEmpty())
                << folder.toStdString();
    }
    EXPECT_TRUE(m_server->log().contains(QLatin1String("-> 421 Control connection timed out")))
        << "no session was closed for idling";
}

// A cancel that comes while a folder's command is under way: over eight connections that folder still shows what it
// did and counts, as over one, whatever the other sessions did meanwhile.
TEST_F(SessionFaultTest, ACancelInsideAFolderShowsAndCountsItAsOverOneConnection)
{
    const struct
    {
        bool wipe;
        const char *slowCommand;
        const char *seen; // in the server's log once the slow command has come
    } cases[] = {
        {true, "DELE USER9", "DELE /DB/USER9/USER9_20210101_000000.EOD"},
        {false, "RETR USER9", "RETR /DB/USER9/USER9_20210101_000000.EOD"},
    };
    for (const auto &c : cases) {
        FtpServer::Options options;
        options.delayCommand = QLatin1String(c.slowCommand);
        options.delayMs = 1500;
        startServer(false, options);
        if (IsSkipped() || HasFatalFailure())
            return;
        const auto put = [this](const QString &folder, const QString &name, const QList<QByteArray> &entries) {
            putDatabase(folder, name, entries);
        };
        QStringList shownOverOne;
        int countedOverOne = -1;
        for (const int connections : {1, 8}) {
            SCOPED_TRACE(
                QStringLiteral("%1, %2 connections").arg(QLatin1String(c.slowCommand)).arg(connections).toStdString());
            fillSomeFolders(put);
            struct : RecordingView
            {
                void showListing(const QStringList &names) override
                {
                    events << QStringLiteral("LIST ") + names.join(QLatin1String(", "));
                }
            } view;
            TransferContext transfer = context();
            transfer.view = &view;
            transfer.server.ftpConnections = connections;
            transfer.cancel = std::make_shared<std::atomic<bool>>(false);
            std::thread canceller([&] {
                m_server->log(QLatin1String(c.seen));
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                transfer.cancel->store(true);
            });
            int counted = 0;
            if (c.wipe) {
                const WipeResult wiped = runWipe(transfer);
                EXPECT_FALSE(wiped.ok);
                counted = wiped.foldersFound;
            } else {
                EXPECT_FALSE(runConsolidation(transfer).ok);
            }
            canceller.join();
            if (connections == 1) {
                shownOverOne = view.events;
                countedOverOne = counted;
            } else {
                EXPECT_EQ(view.events, shownOverOne);
                EXPECT_EQ(counted, countedOverOne);
            }
        }
        // The folder the cancel cut into is in the log.
        EXPECT_TRUE(std::any_of(shownOverOne.cbegin(), shownOverOne.cend(), [](const QString &event) {
            return event.contains(QLatin1String("USER9_2021"));
        })) << shownOverOne.join(QLatin1Char('\n')).toStdString();
    }
}

// The FTP client, counting the folders it has listed.
class CountingServer : public FileServer
{
public:
    CountingServer(const FtpSettings &settings, std::atomic<int> &listed)
        : m_server(makeFtpFileServer(settings))
        , m_listed(listed)
    {
    }
    FtpDirectoryResult connect() override { return m_server->connect(); }
    FtpDirectoryResult printDirectory() override { return m_server->printDirectory(); }
    FtpStatus changeDirectory(const QString &folder) override { return m_server->changeDirectory(folder); }
    FtpListingResult listNames(const QString &pattern) override
    {
        FtpListingResult listed = m_server->listNames(pattern);
        ++m_listed;
        return listed;
    }
    FtpStatus storeFile(const QString &name, const QString &path) override { return m_server->storeFile(name, path); }
    FtpStatus retrieveToFile(const QString &name, const QString &path) override
    {
        return m_server->retrieveToFile(name, path);
    }
    FtpStatus remove(const QString &name) override { return m_server->remove(name); }
    FtpFileState fileState(const QString &name) override { return m_server->fileState(name); }
    FtpSizeResult fileSize(const QString &name) override { return m_server->fileSize(name); }
    FtpStatus rename(const QString &name, const QString &newName) override { return m_server->rename(name, newName); }
    FtpStatus removeDirectory(const QString &name) override { return m_server->removeDirectory(name); }
    FtpStatus disconnect() override { return m_server->disconnect(); }

private:
    std::unique_ptr<FileServer> m_server;
    std::atomic<int> &m_listed;
};

// A view that notes the most folders listed and not yet shown at once.
class HeldFoldersView : public RecordingView
{
public:
    explicit HeldFoldersView(const std::atomic<int> &listed)
        : m_listed(listed)
    {
    }
    void showListing(const QStringList &) override { ++shown; }
    void showStep(const QString &text, int position) override
    {
        mostHeld = std::max(mostHeld, m_listed.load() - shown);
        RecordingView::showStep(text, position);
    }

    int shown = 0;
    int mostHeld = 0;

private:
    const std::atomic<int> &m_listed;
};

// Over eight connections, while the first folder is slow (a second to enter it), the other sessions do not run
// through every later folder: each holds one folder at most, so the logs and listings kept stay eight or so, not 40.
TEST_F(SessionFaultTest, SessionsRunNoFurtherAheadOfTheFoldersShownThanOneFolderEach)
{
    FtpServer::Options options;
    options.delayCommand = QStringLiteral("CWD /DB/ZOLVEK");
    options.delayMs = 1000;
    startServer(false, options);
    if (IsSkipped() || HasFatalFailure())
        return;
    fillSomeFolders([this](const QString &folder, const QString &name, const QList<QByteArray> &entries) {
        putDatabase(folder, name, entries);
    });
    std::atomic<int> listed{0};
    HeldFoldersView view(listed);
    TransferContext transfer = context();
    transfer.view = &view;
    transfer.server.ftpConnections = 8;
    transfer.serverFactory = [&listed](const FtpSettings &settings) {
        return std::make_unique<CountingServer>(settings, listed);
    };
    const ConsolidationResult merged = runConsolidation(transfer);
    ASSERT_TRUE(merged.ok) << merged.error.toStdString();
    EXPECT_EQ(view.shown, 41);
    EXPECT_EQ(listed.load(), 41);
    EXPECT_LE(view.mostHeld, 8 + 1);
}

// The server killed (SIGKILL) in the middle of each step of each transfer: between steps, while a command waits for
// its reply, and while a file is on its way. The transfer reports the error in its usual form and never success;
// neither temporary file is left here; on the server every file that was there is whole or, for the wipe, gone, and
// no database file appears that a later download or consolidation could take for the newest.
enum class TransferKind { Upload, Download, Consolidation, Wipe };

// Each case sets one of the three triggers and leaves the others at null or 0, which switches them
// off. The first one is acted upon by the test through the view, the other two by the server
// itself.
struct KillCase
{
    const char *name;
    TransferKind transfer;
    const char *killAtStep; // the test kills the server when the transfer shows this step; or else
    const char *dieOnCommand; // the server kills itself when a command line starts with this; or else
    qint64 dieAfterBytes; // the server kills itself once a data connection has carried this many bytes
    int wipeStep; // the step a failed wipe names
};

// Googletest finds this function through the type of its argument and prints the case by its name
// instead of dumping the bytes of the struct.
void PrintTo(const KillCase &c, std::ostream *os)
{
    *os << c.name;
}

// Each case over one connection and over eight.
class ServerKilledTest : public TransferFixture, public ::testing::WithParamInterface<std::tuple<KillCase, int>>
{
protected:
    void SetUp() override
    {
        FtpServer::Options options;
        options.dieOnCommand = QString::fromLatin1(std::get<0>(GetParam()).dieOnCommand);
        options.dieAfterDataBytes = std::get<0>(GetParam()).dieAfterBytes;
        // The test kills the server when the calling thread shows a step; over several connections the other
        // sessions may have worked through every folder by then. The last folder's CWD waits, so there is always
        // work the kill cuts.
        if (std::get<0>(GetParam()).killAtStep && std::get<1>(GetParam()) > 1) {
            options.delayCommand = QStringLiteral("CWD /DB/") + consolidationFolders().last();
            options.delayMs = 10000;
        }
        startServer(false, options);
        if (IsSkipped())
            return;
        // ZOLVEK's file is smaller than any cut; the others are large enough to be cut in the middle.
        putDatabase(QStringLiteral("ZOLVEK"), QStringLiteral("ZOLVEK_20210101_000000.EOD"), reportsOf("zolvek", 1));
        putDatabase(QStringLiteral("USER3"), QStringLiteral("USER3_20210101_000000.EOD"), reportsOf("user3", 300));
        putDatabase(QStringLiteral("USER7"), QStringLiteral("USER7_20190101_000000.EOD"), reportsOf("user7", 300));
    }

    // Every file under the database root, by its path there.
    QMap<QString, QByteArray> serverFiles() const
    {
        QMap<QString, QByteArray> files;
        // The path on the local disk, not the FTP one, so the files can still be read after the
        // server has been killed. Hidden files are included, so that a leftover under a dotted
        // name would be seen too.
        const QDir root(m_server->path(QStringLiteral("DB")));
        QDirIterator it(root.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            files.insert(root.relativeFilePath(path),
                         m_server->read(QStringLiteral("DB/") + root.relativeFilePath(path)));
        }
        return files;
    }
};

TEST_P(ServerKilledTest, TheTransferFailsAndLeavesNoHalfWrittenFile)
{
    const KillCase &c = std::get<0>(GetParam());
    const int connections = std::get<1>(GetParam());
    const QMap<QString, QByteArray> before = serverFiles();
    bool killedByTest = false;
    if (c.killAtStep) {
        m_view.onStep = [&](const QString &text) {
            if (!killedByTest && text == QLatin1String(c.killAtStep)) {
                static_cast<FtpServer &>(*m_server).kill();
                killedByTest = true;
            }
        };
    }

    TransferContext transfer = context();
    transfer.server.ftpConnections = connections;
    // Killed at a change of folder, the wipe over one connection fails at that change; over several, another
    // session may be listing or deleting in an earlier folder when the server goes.
    const bool stepKnown = connections == 1 || c.wipeStep != 3;
    int failedStep = c.wipeStep;
    bool succeeded = true;
    QString error;
    switch (c.transfer) {
    case TransferKind::Upload: {
        ASSERT_TRUE(writeUploadFile(transfer, reportsOf("user7", 300)).ok);
        const UploadResult stored =
            runUpload(transfer, QStringLiteral("User7"), QStringLiteral("USER7_20300101_000000"));
        succeeded = stored.ok;
        error = stored.error;
        break;
    }
    case TransferKind::Download: {
        const DownloadResult fetched = runDownload(transfer, QStringLiteral("User7"));
        succeeded = fetched.status != DownloadResult::Status::Failed;
        EXPECT_TRUE(fetched.entries.isEmpty());
        error = fetched.error;
        break;
    }
    case TransferKind::Consolidation: {
        const ConsolidationResult merged = runConsolidation(transfer);
        succeeded = merged.ok;
        EXPECT_TRUE(merged.entries.isEmpty());
        error = merged.error;
        break;
    }
    case TransferKind::Wipe: {
        const WipeResult wiped = runWipe(transfer);
        succeeded = wiped.ok;
        if (stepKnown) {
            EXPECT_EQ(wiped.failedStep, c.wipeStep);
        } else {
            EXPECT_TRUE(wiped.failedStep == 3 || wiped.failedStep == 4) << wiped.failedStep;
        }
        failedStep = wiped.failedStep;
        error = wiped.error;
        break;
    }
    }
    if (c.killAtStep)
        ASSERT_TRUE(killedByTest) << "the transfer never showed " << c.killAtStep;
    else
        ASSERT_TRUE(m_server->log().contains(QLatin1String("killed by the test")))
            << "the server was not killed where intended:\n"
            << m_server->log().toStdString();
    EXPECT_FALSE(succeeded);
    EXPECT_FALSE(error.isEmpty());

    // The error in the transfer's own form, and no success line.
    const QStringList boxes = m_view.events.filter(QRegularExpression(QStringLiteral("^box: ")));
    switch (c.transfer) {
    case TransferKind::Upload:
        EXPECT_EQ(boxes, QStringList{QStringLiteral("box: ") + transferErrorMessage(Language::English, error)});
        break;
    case TransferKind::Wipe:
        ASSERT_EQ(boxes.size(), 2);
        EXPECT_EQ(boxes.first(),
                  QStringLiteral("box: ") + transferErrorMessageWithStep(Language::English, error, failedStep));
        break;
    case TransferKind::Download:
    case TransferKind::Consolidation: {
        EXPECT_TRUE(boxes.isEmpty());
        const qsizetype at = m_view.events.indexOf(QStringLiteral("Couldn't transfer data. @0"));
        ASSERT_GE(at, 0) << m_view.events.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(m_view.events.mid(at, 3),
                  (QStringList{"Couldn't transfer data. @0", error + QStringLiteral(" @0"),
                               "Try again later, check proxy settings or get technical assistance. @0"}));
        break;
    }
    }
    EXPECT_TRUE(m_view.steps().filter(QStringLiteral("successfully")).isEmpty())
        << m_view.steps().join('|').toStdString();

    EXPECT_FALSE(QFile::exists(local(UploadFileName)));
    EXPECT_FALSE(QFile::exists(local(DownloadFileName)));

    const QMap<QString, QByteArray> after = serverFiles();
    for (auto file = after.cbegin(); file != after.cend(); ++file) {
        if (before.contains(file.key()))
            EXPECT_EQ(file.value(), before.value(file.key())) << file.key().toStdString() << " changed";
        else
            EXPECT_FALSE(ftpNameMatches(QStringLiteral("*.EOD"), QFileInfo(file.key()).fileName()))
                << "a database file appeared: " << file.key().toStdString() << ", " << file.value().size() << " bytes";
    }
    if (c.transfer != TransferKind::Wipe) {
        for (auto file = before.cbegin(); file != before.cend(); ++file)
            EXPECT_TRUE(after.contains(file.key())) << file.key().toStdString() << " is gone";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Steps, ServerKilledTest,
    ::testing::Combine(
        ::testing::Values(
            KillCase{"UploadAfterConnecting", TransferKind::Upload, "Connected...", nullptr, 0, 0},
            KillCase{"UploadAtChangeOfFolder", TransferKind::Upload, nullptr, "CWD", 0, 0},
            // A scrambled file cut after an odd number of bytes still decodes, to fewer reports: under its final name
            // such a cut would pass for the newest database.
            KillCase{"UploadWhileStoring", TransferKind::Upload, nullptr, nullptr, 4097, 0},
            KillCase{"UploadAtStore", TransferKind::Upload, nullptr, "STOR", 0, 0},
            KillCase{"UploadAtClaim", TransferKind::Upload, nullptr, "MKD", 0, 0},
            KillCase{"UploadAfterStoring", TransferKind::Upload, nullptr, "RNFR", 0, 0},
            KillCase{"DownloadAtListing", TransferKind::Download, nullptr, "STAT", 0, 0},
            KillCase{"DownloadWhileRetrieving", TransferKind::Download, nullptr, nullptr, 4096, 0},
            KillCase{"ConsolidationAfterZolvek", TransferKind::Consolidation, "Downloaded (Zolvek)", nullptr, 0, 0},
            KillCase{"ConsolidationWhileRetrievingUser3", TransferKind::Consolidation, nullptr, nullptr, 4096, 0},
            KillCase{"ConsolidationAtUser20", TransferKind::Consolidation, nullptr, "CWD /DB/USER20", 0, 0},
            KillCase{"WipeAfterConnecting", TransferKind::Wipe, "Connected...", nullptr, 0, 2},
            KillCase{"WipeAfterZolvek", TransferKind::Wipe, "Deleting... (Zolvek)", nullptr, 0, 3},
            KillCase{"WipeAtDeletingUser3", TransferKind::Wipe, nullptr, "DELE USER3_", 0, 4}),
        ::testing::Values(1, 8)),
    [](const auto &paramInfo) {
        return std::string(std::get<0>(paramInfo.param).name) + "_" + std::to_string(std::get<1>(paramInfo.param));
    });

// A transfer cancelled at any step stops there and ends as a failed one does, changing nothing, with a line that
// says it was cancelled in place of its error report; a wipe still counts what it deleted before.
TEST_F(TransferFaultTest, ACancelledTransferSaysSoAndChangesNothing)
{
    const struct
    {
        const char *name;
        TransferKind transfer;
        const char *cancelAtStep;
        // How far the other sessions of a walk may go meanwhile: one folder each past the one shown.
        const char *furthestFolder = nullptr;
    } cases[] = {
        {"upload after connecting", TransferKind::Upload, "Connected..."},
        {"download before retrieving", TransferKind::Download, "USER7_20190101_000000.EOD"},
        {"download once retrieved", TransferKind::Download, "Download completed"},
        {"consolidation midway", TransferKind::Consolidation, "Downloaded (User3/40)", "USER11"},
        {"wipe after Zolvek", TransferKind::Wipe, "Deleting... (Zolvek)", "USER8"},
    };
    startServer(false);
    if (IsSkipped())
        return;
    // Over one connection a cancel stops the walk where it came; over several, folders further on may be done
    // already, and the wipe's count then says what is gone.
    for (const int connections : {1, 8})
        for (const auto &c : cases) {
            SCOPED_TRACE(
                QStringLiteral("%1, %2 connections").arg(QLatin1String(c.name)).arg(connections).toStdString());
            const bool serial = connections == 1;
            putDatabase(QStringLiteral("ZOLVEK"), QStringLiteral("ZOLVEK_20210101_000000.EOD"), reportsOf("zolvek", 1));
            putDatabase(QStringLiteral("USER7"), QStringLiteral("USER7_20190101_000000.EOD"), reportsOf("user7", 3));
            m_view.events.clear();
            TransferContext transfer = context();
            transfer.server.ftpConnections = connections;
            transfer.language = Language::Italian;
            transfer.cancel = std::make_shared<std::atomic<bool>>(false);
            const bool walk = c.transfer == TransferKind::Consolidation || c.transfer == TransferKind::Wipe;
            m_view.onStep = [&](const QString &text) {
                if (text != QLatin1String(c.cancelAtStep))
                    return;
                // The other sessions are as far as they may go before the cancel comes: the folders still to be
                // shown must not end the transfer as done.
                if (walk && !serial) {
                    m_server->log(QStringLiteral("CWD /DB/") + QLatin1String(c.furthestFolder));
                    std::this_thread::sleep_for(std::chrono::milliseconds(300));
                }
                transfer.cancel->store(true);
            };
            QString error;
            switch (c.transfer) {
            case TransferKind::Upload: {
                ASSERT_TRUE(writeUploadFile(transfer, reportsOf("user7", 3)).ok);
                const UploadResult stored =
                    runUpload(transfer, QStringLiteral("User7"), QStringLiteral("USER7_20300101_000000"));
                EXPECT_FALSE(stored.ok);
                error = stored.error;
                EXPECT_FALSE(QFile::exists(local(UploadFileName)));
                EXPECT_EQ(m_server->read(QStringLiteral("DB/USER7/USER7_20300101_000000.EOD")), QByteArray());
                break;
            }
            case TransferKind::Download: {
                const DownloadResult fetched = runDownload(transfer, QStringLiteral("User7"));
                EXPECT_EQ(fetched.status, DownloadResult::Status::Failed);
                EXPECT_TRUE(fetched.entries.isEmpty());
                error = fetched.error;
                break;
            }
            case TransferKind::Consolidation: {
                const ConsolidationResult merged = runConsolidation(transfer);
                EXPECT_FALSE(merged.ok);
                EXPECT_TRUE(merged.entries.isEmpty());
                if (serial) {
                    EXPECT_FALSE(m_server->log().contains(QLatin1String("CWD /DB/USER5")));
                }
                error = merged.error;
                break;
            }
            case TransferKind::Wipe: {
                const WipeResult wiped = runWipe(transfer);
                EXPECT_FALSE(wiped.ok);
                const bool user7Gone = m_server->read(QStringLiteral("DB/USER7/USER7_20190101_000000.EOD")).isEmpty();
                if (serial) {
                    EXPECT_FALSE(user7Gone);
                }
                EXPECT_EQ(wiped.foldersFound, user7Gone ? 2 : 1);
                EXPECT_EQ(m_view.events.filter(QRegularExpression(QStringLiteral("^box: "))),
                          QStringList{QStringLiteral("box: ") + wipeResultMessage(wiped.foldersFound)});
                error = wiped.error;
                break;
            }
            }
            EXPECT_EQ(error, QStringLiteral("Trasferimento annullato."));
            EXPECT_TRUE(m_view.events.contains(QStringLiteral("Trasferimento annullato. @0")))
                << m_view.events.join(QLatin1Char('|')).toStdString();
            EXPECT_TRUE(m_view.steps().filter(QStringLiteral("successo")).isEmpty());
            EXPECT_TRUE(m_view.steps().filter(QStringLiteral("non riuscito")).isEmpty());
            if (c.transfer != TransferKind::Wipe) {
                EXPECT_TRUE(m_view.events.filter(QRegularExpression(QStringLiteral("^box: "))).isEmpty());
            }
        }
}

// Through an HTTP proxy that tunnels the control connection and the passive data connections.
class ProxiedTransferTest : public TransferFixture
{
protected:
    void SetUp() override
    {
        if (const QString reason = TinyProxy::unavailableReason(); !reason.isEmpty())
            GTEST_SKIP() << reason.toStdString();
        // The passive ports are fixed in advance because the proxy accepts only the ports it is
        // given. With ports chosen by the server at run time there would be no way to allow or
        // forbid the data connections on purpose.
        m_dataPorts = closedPorts(3);
        ASSERT_EQ(m_dataPorts.size(), 3);
        FtpServer::Options options;
        options.passivePorts = m_dataPorts;
        startServer(false, options);
    }

    // The control port is always allowed, the data ports only as far as the caller lists them. An
    // empty list therefore gives a proxy that lets the login through and refuses each data
    // connection.
    TransferContext proxied(const QList<int> &allowedDataPorts, const QString &proxyPassword = kProxyPassword)
    {
        TinyProxy::Options options;
        options.connectPorts = QList<int>{m_server->port()} + allowedDataPorts;
        m_proxy = std::make_unique<TinyProxy>(options);
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot be
        // used in a function that returns one.
        EXPECT_GT(m_proxy->port(), 0) << m_proxy->log().toStdString();
        TransferContext proxied = context();
        proxied.proxy.enabled = true;
        proxied.proxy.host = QStringLiteral("127.0.0.1");
        proxied.proxy.port = m_proxy->port();
        proxied.proxy.user = kProxyUser;
        proxied.proxy.password = proxyPassword;
        return proxied;
    }

    QList<int> m_dataPorts;
    // Kept by the fixture, since the proxy has to run until the transfer using it is over. A
    // further call to proxied() replaces it.
    std::unique_ptr<TinyProxy> m_proxy;
};

TEST_F(ProxiedTransferTest, UploadAndDownloadGoThroughTheProxy)
{
    const TransferContext context = proxied(m_dataPorts);
    const QList<QByteArray> entries = reportsOf(QStringLiteral("user7"), 20);
    ASSERT_TRUE(writeUploadFile(context, entries).ok);
    const UploadResult stored = runUpload(context, QStringLiteral("User7"), QStringLiteral("USER7_20181204_093005"));
    ASSERT_TRUE(stored.ok) << stored.error.toStdString();
    EXPECT_EQ(m_view.events.at(1), QStringLiteral("Connecting (via http proxy)... @0"));

    m_view.events.clear();
    const DownloadResult fetched = runDownload(context, QStringLiteral("User7"));
    ASSERT_EQ(fetched.status, DownloadResult::Status::Downloaded) << fetched.error.toStdString();
    EXPECT_EQ(fetched.entries, entries);
    EXPECT_EQ(m_view.events.at(1), QStringLiteral("PROXY enabled! @0"));
    // The server is on this machine and could be reached directly, so a successful transfer proves
    // nothing about the proxy. Its log does, by the tunnel to the control port.
    EXPECT_TRUE(m_proxy->log().contains(QStringLiteral("CONNECT 127.0.0.1:%1").arg(m_server->port())));
}

// Every session of a consolidation and a wipe tunnels through the proxy, its data connections too.
TEST_F(ProxiedTransferTest, SeveralConnectionsGoThroughTheProxy)
{
    // A passive port for every session at once.
    m_dataPorts = closedPorts(16);
    ASSERT_EQ(m_dataPorts.size(), 16);
    FtpServer::Options options;
    options.passivePorts = m_dataPorts;
    startServer(false, options);
    if (IsSkipped() || HasFatalFailure())
        return;
    putDatabase(QStringLiteral("ZOLVEK"), QStringLiteral("ZOLVEK_20210101_000000.EOD"), reportsOf("zolvek", 1));
    putDatabase(QStringLiteral("USER3"), QStringLiteral("USER3_20210101_000000.EOD"), reportsOf("user3", 2));
    putDatabase(QStringLiteral("USER30"), QStringLiteral("USER30_20210101_000000.EOD"), reportsOf("user30", 1));
    TransferContext transfer = proxied(m_dataPorts);
    transfer.server.ftpConnections = 8;
    const ConsolidationResult merged = runConsolidation(transfer);
    ASSERT_TRUE(merged.ok) << merged.error.toStdString();
    EXPECT_EQ(merged.entries, reportsOf("zolvek", 1) + reportsOf("user3", 2) + reportsOf("user30", 1));
    EXPECT_EQ(m_view.events.at(1), QStringLiteral("PROXY enabled! @0"));
    const QString tunnel = QStringLiteral("CONNECT 127.0.0.1:%1 ").arg(m_server->port());
    EXPECT_GT(m_proxy->log().count(tunnel), 1) << m_proxy->log().toStdString();

    const WipeResult wiped = runWipe(transfer);
    EXPECT_TRUE(wiped.ok) << wiped.error.toStdString();
    EXPECT_EQ(wiped.foldersFound, 3);
    EXPECT_TRUE(m_server->read(QStringLiteral("DB/USER30/USER30_20210101_000000.EOD")).isEmpty());
}

// The missing "Connected..." step shows that the refusal strikes while connecting, before any FTP
// traffic, and the error has to point at the proxy so that the user looks there and not at the FTP
// login.
TEST_F(ProxiedTransferTest, RefusedProxyLoginFailsAtConnect)
{
    const DownloadResult fetched = runDownload(proxied(m_dataPorts, QStringLiteral("wrong")), QStringLiteral("User7"));
    EXPECT_EQ(fetched.status, DownloadResult::Status::Failed);
    EXPECT_TRUE(fetched.error.contains(QLatin1String("proxy"), Qt::CaseInsensitive)) << fetched.error.toStdString();
    EXPECT_FALSE(m_view.steps().contains(QStringLiteral("Connected... @25")));
}

// The counterpart of the test above: the control tunnel works, so the connection is shown, and the
// proxy's refusal comes up at the first data connection. The error must still mention the proxy,
// although connecting went well.
TEST_F(ProxiedTransferTest, RefusedDataTunnelLetsTheConnectSucceedAndFailsTheTransfer)
{
    putDatabase(QStringLiteral("USER7"), QStringLiteral("USER7_20190101_000000.EOD"), reportsOf("user7", 2));
    const DownloadResult fetched = runDownload(proxied({}), QStringLiteral("User7"));
    EXPECT_EQ(fetched.status, DownloadResult::Status::Failed);
    EXPECT_TRUE(m_view.steps().contains(QStringLiteral("Connected... @25")));
    EXPECT_TRUE(fetched.error.contains(QLatin1String("proxy"), Qt::CaseInsensitive)) << fetched.error.toStdString();
}

// The time stamp runs from year to second with fixed widths, so the order of the names as text is
// the order in time within one account. newestDatabaseName() can therefore pick the greatest name,
// here the first of the two, wherever it stands in the list; an empty list gives an empty name.
TEST(ServerLayout, UploadNamesFoldersAndTheNewestName)
{
    const QDateTime moment(QDate(2018, 12, 4), QTime(9, 30, 5));
    EXPECT_EQ(buildUploadName(QStringLiteral("User7"), moment), QStringLiteral("USER7_20181204_093005"));
    // One reading of the clock: the last second of a day keeps its own date.
    EXPECT_EQ(buildUploadName(QStringLiteral("Zolvek"), QDateTime(QDate(2018, 12, 31), QTime(23, 59, 59))),
              QStringLiteral("ZOLVEK_20181231_235959"));
    // The account name is put in capitals and the slash between root and folder is added where it
    // is missing, not doubled where it is there.
    EXPECT_EQ(accountFolderPath(QStringLiteral("/orbika/DB/"), QStringLiteral("User7")),
              QStringLiteral("/orbika/DB/USER7/"));
    EXPECT_EQ(accountFolderPath(QStringLiteral("/orbika"), QStringLiteral("zolvek")),
              QStringLiteral("/orbika/ZOLVEK/"));
    EXPECT_EQ(consolidationFolders().size(), 41);
    EXPECT_EQ(consolidationFolders().first(), QStringLiteral("ZOLVEK"));
    EXPECT_EQ(consolidationFolders().last(), QStringLiteral("USER40"));
    EXPECT_EQ(newestDatabaseName({"USER7_20190101_000000.EOD", "USER7_20181204_093005.EOD"}),
              QStringLiteral("USER7_20190101_000000.EOD"));
    EXPECT_EQ(newestDatabaseName({}), QString());
}

TEST(ServerLayout, AnUploadNameTakenGetsASuffixThatSortsAfterEveryEarlierOne)
{
    const QString base = QStringLiteral("USER3_20270104_085521");
    const struct
    {
        QStringList names;
        QString expected;
    } cases[] = {
        {{}, "USER3_20270104_085521.EOD"},
        {{"USER3_20270104_085520.EOD", "USER3_20270104_085521.EOD.$$$"}, "USER3_20270104_085521.EOD"},
        {{"USER3_20270104_085521.EOD"}, "USER3_20270104_085521_02.EOD"},
        {{"USER3_20270104_085521.EOD", "USER3_20270104_085521_02.EOD"}, "USER3_20270104_085521_03.EOD"},
        {{"USER3_20270104_085521_09.EOD", "USER3_20270104_085521.EOD"}, "USER3_20270104_085521_10.EOD"},
        // One past the greatest, whatever is missing below it; a suffix alone still counts.
        {{"USER3_20270104_085521_05.EOD"}, "USER3_20270104_085521_06.EOD"},
        // Names of another form are no upload of this one.
        {{"USER3_20270104_085521.EOD", "USER3_20270104_085521_7.EOD", "USER3_20270104_085521_123.EOD"},
         "USER3_20270104_085521_02.EOD"},
        {{"USER3_20270104_085521.EOD", "USER3_20270104_085521_98.EOD"}, "USER3_20270104_085521_99.EOD"},
        {{"USER3_20270104_085521.EOD", "USER3_20270104_085521_99.EOD"}, ""},
    };
    for (const auto &c : cases) {
        const QString name = unusedUploadName(base, c.names);
        EXPECT_EQ(name, c.expected) << c.names.join(' ').toStdString();
        // Among the uploads of this form, the new one is the newest.
        const QStringList uploads =
            c.names.filter(QRegularExpression(QStringLiteral("^USER3_20270104_0855[0-9]{2}(_[0-9]{2})?\\.EOD$")));
        if (!name.isEmpty()) {
            EXPECT_EQ(newestDatabaseName(uploads + QStringList{name}), name) << "sorts before an earlier upload";
        }
    }
    // The next second still sorts after every suffix of this one.
    EXPECT_EQ(newestDatabaseName({"USER3_20270104_085521_99.EOD", "USER3_20270104_085522.EOD"}),
              QStringLiteral("USER3_20270104_085522.EOD"));
}

TEST(TransferFolders, EachTransferHasAPrivateFolderThatGoesWithItsFiles)
{
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    QString first;
    {
        TransferFolder one(base.path());
        TransferFolder two(base.path());
        ASSERT_TRUE(one.isValid()) << one.errorString().toStdString();
        ASSERT_TRUE(two.isValid()) << two.errorString().toStdString();
        first = one.path();
        EXPECT_NE(one.path(), two.path());
        EXPECT_EQ(QFileInfo(one.path()).absolutePath(), QFileInfo(base.path()).absoluteFilePath());
        EXPECT_TRUE(QFileInfo(one.path()).fileName().startsWith(QStringLiteral("orbika-%1-").arg(::getpid())));
        EXPECT_EQ(modeOf(one.path()), 0700);
        for (const char *name : {UploadFileName, DownloadFileName, "2save.$$$.Xy12ab"}) {
            QFile file(QDir(one.path()).filePath(QString::fromLatin1(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("a database");
        }
    }
    EXPECT_FALSE(QFileInfo::exists(first));
    EXPECT_TRUE(QDir(base.path()).isEmpty());

    // What a signal handler and the end of the program do: the folders open now go, and their objects then remove
    // nothing more.
    TransferFolder open(base.path());
    QFile file(QDir(open.path()).filePath(QString::fromLatin1(UploadFileName)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    removeOpenTransferFolders();
    EXPECT_TRUE(QDir(base.path()).isEmpty());
}

TEST(TransferFolders, TheBaseIsTheRuntimeFolderOnlyWhenItIsPrivate)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString temporary = folder.filePath(QStringLiteral("tmp"));
    const QString runtime = folder.filePath(QStringLiteral("run"));
    ASSERT_TRUE(QDir().mkpath(runtime));
    const auto owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    ASSERT_TRUE(QFile::setPermissions(runtime, owner));
    EXPECT_EQ(transferFolderBase(runtime, temporary), runtime);
    EXPECT_EQ(transferFolderBase(QString(), temporary), temporary);
    EXPECT_EQ(transferFolderBase(QStringLiteral("run"), temporary), temporary) << "a relative folder";
    EXPECT_EQ(transferFolderBase(folder.filePath(QStringLiteral("missing")), temporary), temporary);
    ASSERT_TRUE(QFile::setPermissions(runtime, owner | QFileDevice::ReadGroup | QFileDevice::ExeGroup));
    EXPECT_EQ(transferFolderBase(runtime, temporary), temporary) << "others may enter it";
}

// A program killed outright leaves its folder; the next one removes it, and nothing of a process still running.
TEST(TransferFolders, FoldersOfProcessesThatAreGoneAreRemoved)
{
    ensureCoreApplication();
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    QProcess ended;
    ended.start(QStringLiteral("/bin/true"), {});
    ASSERT_TRUE(ended.waitForStarted());
    const qint64 gone = ended.processId();
    ASSERT_TRUE(ended.waitForFinished());
    const QString stale = QStringLiteral("orbika-%1-aB3xYz").arg(gone);
    const QStringList kept = {QStringLiteral("orbika-%1-aB3xYz").arg(::getpid()),
                              QStringLiteral("orbika-%1-aB3xYz").arg(::getppid()), QStringLiteral("orbika-notes")};
    for (const QString &name : kept + QStringList{stale})
        ASSERT_TRUE(QDir(base.path()).mkdir(name));
    QFile leftover(QDir(base.path()).filePath(stale + QStringLiteral("/2load.$$$")));
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.close();

    EXPECT_EQ(removeStaleTransferFolders(base.path()), 1);
    QStringList left = QDir(base.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    QStringList expected = kept;
    expected.sort();
    EXPECT_EQ(left, expected);
}

// Tells a merged database from a single user's by its user fields. Blanks around the name and its
// case do not count, so "user7" and " User7 " are one user. A missing field reads as empty: beside
// a filled one it makes a difference, while two missing ones are equal. With fewer than two
// reports there is nothing to differ.
TEST(ServerLayout, ADatabaseIsConsolidatedWhenItsUserFieldsDiffer)
{
    const struct
    {
        QList<QByteArray> entries;
        bool consolidated;
    } cases[] = {
        {{}, false},
        {{"<id_>1<user>user7<oggi>"}, false},
        {{"<id_>1<user>user7<oggi>", "<id_>2<user> User7 <oggi>"}, false},
        {{"<id_>1<user>user7<oggi>", "<id_>2<user>user8<oggi>"}, true},
        {{"<id_>1<user>user7<oggi>", "<id_>2<oggi>"}, true},
        {{"<id_>1<user>user7<oggi>", "<id_>2<user>user7"}, true}, // a tag without an end reads as empty
        {{"<id_>1<oggi>", "<id_>2<oggi>"}, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isConsolidated(c.entries), c.consolidated) << QByteArrayList(c.entries).join('|').constData();
}

} // namespace
