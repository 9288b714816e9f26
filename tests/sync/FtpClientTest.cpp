#include "sync/FtpClient.h"

#include "LocalServers.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <functional>
#include <memory>
#include <optional>

using namespace orbika;
using namespace orbika::testsupport;

namespace {

// What any operation of the client gave, for the tables that run several: its status and what it brought back,
// empty where the operation brings nothing.
struct AnyResult : FtpStatus
{
    // Needed because the converting constructors below suppress the implicit one, and the limit
    // and slow-server tests declare an empty result before a switch fills it.
    AnyResult() = default;
    // Left implicit on purpose: the lambdas held as std::function<AnyResult()> and the assignments
    // in the switches hand over the client's own result types and rely on this conversion.
    AnyResult(const FtpStatus &status)
        : FtpStatus(status)
    {
    }
    // The more exact overload has to win over the FtpStatus one. Through that one the names would
    // be dropped, and a later check that a failed listing brought no names would hold whatever had
    // come back.
    AnyResult(const FtpListingResult &listed)
        : FtpStatus(listed)
        , names(listed.names)
    {
    }
    AnyResult(const FtpDataResult &retrieved)
        : FtpStatus(retrieved)
        , data(retrieved.data)
    {
    }

    QStringList names;
    QByteArray data;
};

// Settings that log in to a local server as they stand; a test then alters only the field it is
// about.
FtpSettings settingsFor(int port, const QString &user = kFtpUser, const QString &password = kFtpPassword)
{
    FtpSettings settings;
    settings.host = QStringLiteral("127.0.0.1");
    settings.port = port;
    settings.user = user;
    settings.password = password;
    // The local pyftpdlib, vsftpd and plain proftpd servers offer no TLS. With the default setting
    // the login to such a server is refused, as the FtpTlsDowngrade test shows, so plain FTP has
    // to be allowed here.
    settings.tls = FtpTls::Try;
    return settings;
}

// Over TLS to a server that speaks it, trusting its certificate; over plain FTP, with TLS tried, to the others.
FtpSettings settingsFor(const LocalFtpServer &server)
{
    // The account comes from the server object and not from the defaults above, since the server
    // programs need not share one user and password.
    FtpSettings settings = settingsFor(server.port(), server.user(), server.password());
    if (server.usesTls()) {
        // Require instead of Try, so that a broken TLS setup fails the login and cannot go
        // unnoticed as a plain session.
        settings.tls = FtpTls::Require;
        settings.caFile = server.caFile();
    }
    return settings;
}

// The FTP server programs the client is tried against: pyftpdlib refuses name patterns, vsftpd and proftpd expand
// them; proftpd also over TLS.
using ServerKind = FtpServerProgram;

// A client logged in to a fresh server holding the empty folders DB/USER1 and DB/EMPTY.
class FtpClientTest : public ::testing::Test
{
protected:
    // A skip or a failed ASSERT returns early with m_server or m_client possibly null; gtest then
    // leaves out the test body but still runs TearDown, which copes with null pointers. The
    // folders are made before any client logs in.
    void SetUp() override
    {
        ensureCoreApplication();
        const ServerKind kind = serverKind();
        const QString reason = unavailableReason(kind);
        if (!reason.isEmpty())
            GTEST_SKIP() << reason.toStdString();
        // pyftpdlib is built here directly because it alone takes the passive ports, which
        // FtpProxyTest fills in before it calls this method. The other programs are started by
        // their kind alone.
        if (kind == ServerKind::Pyftpdlib)
            m_server = std::make_unique<FtpServer>(FtpServer::Options{.passivePorts = m_passivePorts});
        else
            m_server = startFtpServer(kind);
        // A port of 0 or less is how a server object reports that its program did not start;
        // failure() then holds the reason.
        ASSERT_GT(m_server->port(), 0) << m_server->name().toStdString()
                                       << " did not start: " << m_server->failure().toStdString();
        ASSERT_TRUE(m_server->mkpath(QStringLiteral("DB/USER1")));
        ASSERT_TRUE(m_server->mkpath(QStringLiteral("DB/EMPTY")));
        // Only constructed here, not connected: a test that wants a session calls connect itself
        // or goes through connectTo. Tests with a client of their own can therefore count logins
        // in the log without this one adding to them.
        m_client = std::make_unique<FtpClient>(settingsFor(*m_server));
    }
    void TearDown() override
    {
        // The client goes first, so that a session left open by a test is ended while its server
        // is still running.
        m_client.reset();
        m_server.reset();
    }

    // Virtual so that a derived fixture picks the program. It is called from SetUp and not from a
    // constructor, where the override would not be reached yet.
    virtual ServerKind serverKind() const { return ServerKind::Pyftpdlib; }

    // Logs in and changes to the folder `relative` to the served one.
    void connectTo(const QString &relative)
    {
        // A failed ASSERT leaves this helper only, and the calling test goes on without a session
        // in the folder. When a test reports several failures, the one from here is the one to
        // read first.
        const auto connected = m_client->connect();
        ASSERT_TRUE(connected.ok) << connected.error.toStdString();
        const auto changed = m_client->changeDirectory(m_server->remotePath(relative));
        ASSERT_TRUE(changed.ok) << changed.error.toStdString();
    }

    // The ports a pyftpdlib server offers for passive data connections; empty for any free port.
    QList<int> m_passivePorts;
    // Declared before m_client: members are destroyed in reverse order, so the client also goes
    // before the server when TearDown did not get to it.
    std::unique_ptr<LocalFtpServer> m_server;
    std::unique_ptr<FtpClient> m_client;
};

// The same client behaviour against each server program.
class FtpEachServerTest : public FtpClientTest, public ::testing::WithParamInterface<ServerKind>
{
protected:
    ServerKind serverKind() const override { return GetParam(); }
};

// Each TEST_P of this fixture runs four times, once per server program. The lambda turns the
// parameter into the last part of the test's name, so a failure shows which program it happened
// with.
INSTANTIATE_TEST_SUITE_P(Servers, FtpEachServerTest,
                         ::testing::Values(ServerKind::Pyftpdlib, ServerKind::Vsftpd, ServerKind::Proftpd,
                                           ServerKind::ProftpdTls),
                         [](const auto &paramInfo) { return testNameOf(paramInfo.param); });

// Logging in includes asking for the current directory. Reply 257 quotes that path, so with a root
// of "/" the last reply has to begin with 257 "/" and the directory has to be the same path
// without its quotes.
TEST_P(FtpEachServerTest, ConnectLogsInAndReportsTheCurrentDirectory)
{
    const auto result = m_client->connect();
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    const QString root = m_server->remotePath();
    EXPECT_EQ(result.directory, root);
    EXPECT_TRUE(result.lastReply.startsWith(QStringLiteral("257 \"%1\"").arg(root))) << result.lastReply.toStdString();
    EXPECT_TRUE(result.error.isEmpty());
    EXPECT_TRUE(m_client->isConnected());
}

// Runs one operation of each usual kind in a single session and then counts commands in the
// server's log, which shows a second login that the results alone would hide.
TEST_P(FtpEachServerTest, AWholeTransferUsesOneLoginAndEndsWithQuit)
{
    connectTo(QStringLiteral("DB/USER1"));
    ASSERT_TRUE(m_client->store(QStringLiteral("USER1_1.EOD"), "one").ok);
    ASSERT_TRUE(m_client->listNames(QStringLiteral("*.EOD")).ok);
    ASSERT_TRUE(m_client->retrieve(QStringLiteral("USER1_1.EOD")).ok);
    ASSERT_TRUE(m_client->changeDirectory(m_server->remotePath(QStringLiteral("DB"))).ok);
    // The trailing slash is deliberate: a folder given with one has to be accepted like the same
    // folder without it.
    ASSERT_TRUE(m_client->changeDirectory(m_server->remotePath(QStringLiteral("DB/USER1")) + QLatin1Char('/')).ok);
    ASSERT_TRUE(m_client->remove(QStringLiteral("USER1_1.EOD")).ok);
    EXPECT_TRUE(m_client->disconnect().ok);
    EXPECT_FALSE(m_client->isConnected());

    const QString log = m_server->log(QStringLiteral("<- QUIT"));
    // Seven operations ran between login and QUIT; a client that logged in again for one of them
    // would leave a second USER line.
    EXPECT_EQ(log.count(QLatin1String("<- USER ")), 1) << log.toStdString();
    EXPECT_EQ(log.count(QLatin1String("<- QUIT")), 1) << log.toStdString();
    EXPECT_TRUE(log.contains(QLatin1String("<- CWD ") + m_server->remotePath(QStringLiteral("DB/USER1"))))
        << log.toStdString();
    // vsftpd's record of an anonymous login names the password it was given, by design.
    for (const QString &line : log.split(QLatin1Char('\n'))) {
        // A line passes if it lacks the password or is one of the "OK LOGIN:" records. Going line
        // by line lets the failure message show the one line at fault instead of the whole log.
        EXPECT_TRUE(line.contains(QLatin1String("OK LOGIN:")) || !line.contains(m_server->password()))
            << "the server saw the password outside PASS: " << line.toStdString();
    }
}

// One way for connect to fail. The kind selects the setting that the test spoils, and expectedText
// must occur in the error, upper or lower case aside.
struct ConnectFailure
{
    const char *name;
    enum { WrongPassword, TlsRequired, NoServer, ProxyWithoutHost, BadHost } kind;
    const char *expectedText;
};

// gtest finds this overload by the type's namespace and prints the case name with a failure;
// without it the parameter would be shown as raw bytes.
void PrintTo(const ConnectFailure &failure, std::ostream *os)
{
    *os << failure.name;
}

class FtpConnectFailureTest : public FtpClientTest, public ::testing::WithParamInterface<ConnectFailure>
{
};

// Starts from settings that would log in and spoils one of them, so the failure can have one cause
// only. The fixture supplies the running server; its m_client is not used.
TEST_P(FtpConnectFailureTest, FailsWithAReadableErrorAndLeavesTheClientUsable)
{
    const ConnectFailure failure = GetParam();
    FtpSettings settings = settingsFor(m_server->port());
    switch (failure.kind) {
    case ConnectFailure::WrongPassword: settings.password = QStringLiteral("not-the-password"); break;
    case ConnectFailure::TlsRequired: settings.tls = FtpTls::Require; break;
    case ConnectFailure::NoServer: settings.port = closedPort(); break;
    // The proxy is switched on with a port but no host. This has to be an error; going round the
    // proxy and connecting directly would log in and fail the test.
    case ConnectFailure::ProxyWithoutHost:
        settings.proxy.enabled = true;
        settings.proxy.port = 8080;
        break;
    case ConnectFailure::BadHost: settings.host = QStringLiteral("127.0.0.1/evil"); break;
    }
    // Copied after the switch, so that in the WrongPassword case the error is searched for
    // "not-the-password", which is what was really sent, and not for the usual password.
    const QString password = settings.password;
    FtpClient client(settings);

    QElapsedTimer timer;
    timer.start();
    const auto result = client.connect();
    // Well below the read timeout of 30000 ms that the proxy test finds in the default settings,
    // so a client that merely waits for its timeout fails here.
    EXPECT_LT(timer.elapsed(), 10000);

    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(client.isConnected());
    EXPECT_TRUE(result.error.contains(QLatin1String(failure.expectedText), Qt::CaseInsensitive))
        << result.error.toStdString();
    EXPECT_FALSE(result.error.contains(password)) << result.error.toStdString();
    // After a failed connect the client has to act as one that is not connected: an operation
    // reports an error, while disconnect succeeds, even twice in a row, though there is no session
    // to end.
    EXPECT_FALSE(client.listNames(QStringLiteral("*.EOD")).ok);
    EXPECT_TRUE(client.disconnect().ok);
    EXPECT_TRUE(client.disconnect().ok);
}

// "530" is the server's reply code for a login it does not accept and shows that the error passes
// it on; the other texts are words of the client's own messages.
INSTANTIATE_TEST_SUITE_P(
    Cases, FtpConnectFailureTest,
    ::testing::Values(ConnectFailure{"WrongPassword", ConnectFailure::WrongPassword, "530"},
                      ConnectFailure{"TlsRequiredByUsNotOffered", ConnectFailure::TlsRequired, "refused TLS"},
                      ConnectFailure{"NothingListening", ConnectFailure::NoServer, "connect"},
                      ConnectFailure{"ProxyOnWithoutHost", ConnectFailure::ProxyWithoutHost, "proxy"},
                      ConnectFailure{"HostHoldingAPath", ConnectFailure::BadHost, "host"}),
    [](const auto &paramInfo) { return std::string(paramInfo.param.name); });

// A password that happens to stand in an error's words ("0" in an address, "connect") leaves them whole; a server
// that echoes the password gets its reply quoted by the code alone.
TEST(FtpSecrets, ErrorsKeepTheirWordsAndNeverHoldThePassword)
{
    ensureCoreApplication();
    if (const QString reason = FtpServer::unavailableReason(); !reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    // One ordinary server and one that repeats the password it was given in its reply. Both run
    // through the whole table, as the rows refer to their ports.
    FtpServer server;
    FtpServer::Options echo;
    echo.echoPassword = true;
    FtpServer echoing(echo);
    ASSERT_GT(server.port(), 0) << server.failure().toStdString();
    ASSERT_GT(echoing.port(), 0) << echoing.failure().toStdString();
    // Asked for once both servers are listening, so neither of them can take this port afterwards.
    // Two rows build their expected error from it.
    const int closed = closedPort();
    const struct
    {
        const char *name;
        int port;
        const char *password;
        // A prefix of the error: what follows it is left open, while expectedReply below has to
        // match as a whole and is empty where no server answered.
        QString expectedError;
        QString expectedReply;
    } cases[] = {
        {"nothing listening, password 0",
         closed,
         "0",
         QStringLiteral("Failed to connect to 127.0.0.1 port %1").arg(closed),
         {}},
        {"nothing listening, password connect",
         closed,
         "connect",
         QStringLiteral("Failed to connect to 127.0.0.1 port %1").arg(closed),
         {}},
        {"wrong password 0", server.port(), "0", QStringLiteral("Access denied: 530"),
         QStringLiteral("530 Authentication failed.")},
        {"a reply repeating the password", echoing.port(), "Pa55-echoed", QStringLiteral("Access denied: 530"),
         QStringLiteral("530")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FtpSettings settings = settingsFor(c.port, kFtpUser, QString::fromLatin1(c.password));
        FtpClient client(settings);
        const auto result = client.connect();
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.error.startsWith(c.expectedError)) << result.error.toStdString();
        // Two rows end in a 530 with different results: the ordinary server's text is kept as "530
        // Authentication failed.", while the echoing server's reply shrinks to "530" because its
        // text holds the password.
        EXPECT_EQ(result.lastReply, c.expectedReply);
        EXPECT_FALSE(result.error.contains(QLatin1String("**"))) << result.error.toStdString();
        EXPECT_FALSE(result.error.contains(QLatin1String("Pa55-echoed"))) << result.error.toStdString();
    }
    // Makes sure that the echoing server really sent the password back. Without this the checks in
    // the loop would also hold for a server that never repeated it.
    const QString echoed = QStringLiteral("Password Pa55-echoed is wrong.");
    EXPECT_TRUE(echoing.log(echoed).contains(echoed)) << echoing.log().toStdString();
}

// proftpd over TLS, presenting a self-signed certificate for 127.0.0.1.
class FtpCertificateTest : public FtpClientTest
{
protected:
    ServerKind serverKind() const override { return ServerKind::ProftpdTls; }
};

// Each row connects with its own authority file and TLS mode. Rows with no expected texts have to
// log in and list a folder; the others have to fail, and the log at the end shows that they
// stopped before a login was sent.
TEST_F(FtpCertificateTest, OnlyTheCertificatesOfTheFileAreTrustedAndNoPasswordGoesToAnUntrustedServer)
{
    const TestCertificate &stranger = strangerCertificate();
    ASSERT_TRUE(stranger.error.isEmpty()) << stranger.error.toStdString();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString notPem = folder.filePath(QStringLiteral("not-a-certificate.pem"));
    QFile garbage(notPem);
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    // The begin and end lines are those of a certificate file, so a client that looked only for
    // them would take the file for a usable one. The error has to name the file all the same.
    garbage.write("-----BEGIN CERTIFICATE-----\nbm90IGEgY2VydGlmaWNhdGU=\n-----END CERTIFICATE-----\n");
    garbage.close();
    // Never created, and the temporary folder is new, so this path cannot exist.
    const QString missing = folder.filePath(QStringLiteral("absent.pem"));

    const struct
    {
        const char *name;
        // Left empty, it means that no file is named and the system's authorities decide; the
        // self-signed certificate of the server is not among them.
        QString caFile;
        FtpTls tls;
        QStringList expectedTexts; // in the error; none when the client logs in
    } cases[] = {
        {"the server's certificate", m_server->caFile(), FtpTls::Require, {}},
        {"the server's certificate, TLS tried", m_server->caFile(), FtpTls::Try, {}},
        {"another certificate",
         stranger.certificate,
         FtpTls::Require,
         {"not trusted", "ftpCaFile", stranger.certificate}},
        // A certificate that fails verification is no reason to fall back to plain FTP.
        {"another certificate, TLS tried", stranger.certificate, FtpTls::Try, {"not trusted", "ftpCaFile"}},
        {"the system's authorities", QString(), FtpTls::Require, {"not trusted", "ftpCaFile"}},
        {"a missing file", missing, FtpTls::Require, {"ftpCaFile", missing, "no such file"}},
        {"a folder", folder.path(), FtpTls::Require, {"ftpCaFile", folder.path(), "folder"}},
        {"a file without certificates", notPem, FtpTls::Require, {"ftpCaFile", notPem}},
    };
    // Counts the rows that are meant to log in. Two of the eight do, so the log has to hold two
    // USER and two PASS lines; a third would mean that a login was sent in a row that had to fail.
    qsizetype logins = 0;
    for (const auto &c : cases) {
        FtpSettings settings = settingsFor(*m_server);
        // Overrides both TLS fields that settingsFor took from the server, so each row decides
        // alone which file and mode are used.
        settings.caFile = c.caFile;
        settings.tls = c.tls;
        FtpClient client(settings);
        const auto connected = client.connect();
        if (c.expectedTexts.isEmpty()) {
            ++logins;
            ASSERT_TRUE(connected.ok) << c.name << ": " << connected.error.toStdString();
            ASSERT_TRUE(client.changeDirectory(m_server->remotePath(QStringLiteral("DB/EMPTY"))).ok) << c.name;
            // A listing needs a data connection besides the control connection, so this shows that
            // the given certificate is enough for both.
            const auto listed = client.listNames(QStringLiteral("*.EOD"));
            EXPECT_TRUE(listed.ok) << c.name << ": " << listed.error.toStdString();
            continue;
        }
        EXPECT_FALSE(connected.ok) << c.name;
        EXPECT_FALSE(client.isConnected()) << c.name;
        for (const QString &text : c.expectedTexts)
            EXPECT_TRUE(connected.error.contains(text, Qt::CaseInsensitive))
                << c.name << ": " << connected.error.toStdString();
        EXPECT_FALSE(connected.error.contains(kFtpPassword)) << c.name;
    }
    const QString log = m_server->log();
    // The fixture's m_client never connects in this test, so each line counted here comes from a
    // client of the loop.
    EXPECT_EQ(log.count(QLatin1String("<- PASS")), logins) << log.toStdString();
    EXPECT_EQ(log.count(QLatin1String("<- USER")), logins) << log.toStdString();
}

// A certificate the client trusts, made out for another name than the server's address, is a mismatch of names,
// not a certificate that is not trusted; the server gets no login either way.
TEST(FtpCertificateName, ATrustedCertificateForAnotherNameSaysTheNameDoesNotMatch)
{
    ensureCoreApplication();
    if (const QString reason = unavailableReason(FtpServerProgram::ProftpdTls); !reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    const TestCertificate &otherName = otherNameCertificate();
    ASSERT_TRUE(otherName.error.isEmpty()) << otherName.error.toStdString();
    // The server presents the certificate with the other name, and settingsFor(server) then points
    // the client at that same file.
    ProftpdServer server({.tls = true, .certificate = &otherName});
    ASSERT_GT(server.port(), 0) << server.failure().toStdString();
    FtpSettings settings = settingsFor(server);
    // The precondition of the test: the client accepts this very certificate, so the name is the
    // only thing left that can be wrong.
    ASSERT_EQ(settings.caFile, otherName.certificate);

    FtpClient client(settings);
    const auto connected = client.connect();
    EXPECT_FALSE(connected.ok);
    EXPECT_TRUE(connected.error.contains(QLatin1String("made out for another name than \"127.0.0.1\"")))
        << connected.error.toStdString();
    // The message has to name the setting to correct. Here that is ftpHost, whereas for a
    // certificate that is not accepted it is ftpCaFile.
    EXPECT_TRUE(connected.error.contains(QLatin1String("ftpHost"))) << connected.error.toStdString();
    EXPECT_FALSE(connected.error.contains(QLatin1String("not trusted"))) << connected.error.toStdString();
    EXPECT_FALSE(server.log().contains(QLatin1String("<- PASS")));
}

// proftpd without TLS refuses AUTH TLS (500), as a server may, or a relay on the way.
TEST(FtpTlsDowngrade, ThePasswordGoesInClearOnlyWhereTheSettingsAllowIt)
{
    ensureCoreApplication();
    if (const QString reason = unavailableReason(FtpServerProgram::Proftpd); !reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    const struct
    {
        const char *name;
        // An optional, so that the first row can leave the field untouched and test what
        // FtpSettings itself starts with.
        std::optional<FtpTls> tls; // none: the default
        bool logsIn;
    } cases[] = {
        {"by default", std::nullopt, false},
        {"require", FtpTls::Require, false},
        {"try", FtpTls::Try, true},
        {"off", FtpTls::Off, true},
    };
    for (const auto &c : cases) {
        // A new server for each row, so its log holds one session only and a PASS in it must come
        // from this row.
        ProftpdServer server({});
        ASSERT_GT(server.port(), 0) << server.failure().toStdString();
        // Filled in by hand and not by settingsFor, which sets TLS to Try and would hide the
        // default that the first row is about.
        FtpSettings settings;
        settings.host = QStringLiteral("127.0.0.1");
        settings.port = server.port();
        settings.user = server.user();
        settings.password = server.password();
        if (c.tls)
            settings.tls = *c.tls;
        FtpClient client(settings);
        const auto connected = client.connect();
        EXPECT_EQ(connected.ok, c.logsIn) << c.name << ": " << connected.error.toStdString();
        if (!c.logsIn) {
            EXPECT_TRUE(connected.error.contains(QLatin1String("refused TLS"))) << connected.error.toStdString();
            // The error has to name the setting that decides whether plain FTP is allowed.
            EXPECT_TRUE(connected.error.contains(QLatin1String("ftpTls"))) << connected.error.toStdString();
        }
        client.disconnect();
        // A refused AUTH TLS (the client tries AUTH SSL first) ends the session without QUIT.
        const QString log = server.log(c.logsIn ? QStringLiteral("<- QUIT") : QStringLiteral("<- AUTH TLS"));
        EXPECT_EQ(log.contains(QLatin1String("<- PASS")), c.logsIn) << c.name << "\n" << log.toStdString();
    }
}

// The client and the server each keep a notion of the current folder, and both are checked:
// currentDirectory() after each refusal, and a listing at the end that the server answers from its
// own.
TEST_P(FtpEachServerTest, ChangeDirectoryRefusesMissingAndRelativeFoldersAndKeepsTheCurrentOne)
{
    connectTo(QStringLiteral("DB/USER1"));
    m_server->write(QStringLiteral("DB/USER1/here.EOD"), "x");
    const QString current = m_server->remotePath(QStringLiteral("DB/USER1"));

    // A folder that does not exist, a relative path and an empty one. The relative path names a
    // folder that does exist below the root, and is still to be refused.
    for (const QString &folder :
         {m_server->remotePath(QStringLiteral("DB/NOBODY")), QStringLiteral("DB/USER1"), QString()}) {
        const auto result = m_client->changeDirectory(folder);
        EXPECT_FALSE(result.ok) << folder.toStdString();
        EXPECT_FALSE(result.error.isEmpty()) << folder.toStdString();
        EXPECT_EQ(m_client->currentDirectory(), current);
    }
    const auto listed = m_client->listNames(QStringLiteral("*.EOD"));
    ASSERT_TRUE(listed.ok) << listed.error.toStdString();
    // here.EOD lies in DB/USER1 only, so finding it and nothing else proves that the session never
    // left that folder.
    EXPECT_EQ(listed.names, QStringList{QStringLiteral("here.EOD")});
}

// Takes one file through its whole life and compares the client's answers with the served folder
// on disk after each step, so an error made the same way in both directions cannot cancel itself
// out.
TEST_P(FtpEachServerTest, StoredFileIsListedRetrievedReplacedAndRemoved)
{
    connectTo(QStringLiteral("DB/USER1"));
    m_server->write(QStringLiteral("DB/USER1/notes.txt"), "beside");
    // 3 MiB and 7 bytes, 3145735 in all: an odd size, so the last block is never a full one.
    // Random bytes also hold line ends, which a transfer in ASCII mode could alter.
    const QByteArray bytes = randomBytes(3 * 1024 * 1024 + 7);

    const auto stored = m_client->store(QStringLiteral("USER1_20240611.EOD"), bytes);
    ASSERT_TRUE(stored.ok) << stored.error.toStdString();
    EXPECT_EQ(m_server->read(QStringLiteral("DB/USER1/USER1_20240611.EOD")), bytes);

    const auto listed = m_client->listNames(QStringLiteral("*.EOD"));
    ASSERT_TRUE(listed.ok) << listed.error.toStdString();
    EXPECT_EQ(listed.names, QStringList{QStringLiteral("USER1_20240611.EOD")});

    // After the ASCII listing, files travel in binary again.
    const auto retrieved = m_client->retrieve(QStringLiteral("USER1_20240611.EOD"));
    ASSERT_TRUE(retrieved.ok) << retrieved.error.toStdString();
    // Sizes are compared first because their failure prints two numbers. The contents are then
    // compared inside EXPECT_TRUE, which does not print megabytes of bytes.
    EXPECT_EQ(retrieved.data.size(), bytes.size());
    EXPECT_TRUE(retrieved.data == bytes);

    // Nine bytes replace more than three million, so anything left of the old file would show. The
    // CR LF at the end must come back unchanged, which again needs binary mode.
    ASSERT_TRUE(m_client->store(QStringLiteral("USER1_20240611.EOD"), "shorter\r\n").ok);
    EXPECT_EQ(m_client->retrieve(QStringLiteral("USER1_20240611.EOD")).data, QByteArray("shorter\r\n"));
    // A file of no bytes is a valid one: it is stored, retrieved as empty and, as the listing
    // further down shows, present under its name.
    ASSERT_TRUE(m_client->store(QStringLiteral("EMPTY.EOD"), {}).ok);
    EXPECT_TRUE(m_client->retrieve(QStringLiteral("EMPTY.EOD")).data.isEmpty());

    const auto removed = m_client->remove(QStringLiteral("USER1_20240611.EOD"));
    ASSERT_TRUE(removed.ok) << removed.error.toStdString();
    EXPECT_FALSE(QFile::exists(m_server->path(QStringLiteral("DB/USER1/USER1_20240611.EOD"))));
    // Only the named file may go: EMPTY.EOD is still listed, and notes.txt, which the pattern
    // hides from the listing, is looked up on disk.
    EXPECT_EQ(m_client->listNames(QStringLiteral("*.EOD")).names, QStringList{QStringLiteral("EMPTY.EOD")});
    EXPECT_TRUE(QFile::exists(m_server->path(QStringLiteral("DB/USER1/notes.txt"))));
}

TEST_P(FtpEachServerTest, AFileTheServerAlreadyHoldsIsReplacedAndRemoved)
{
    connectTo(QStringLiteral("DB/USER1"));
    // Written into the served folder directly, not over FTP, so the client meets a file that it
    // did not store itself.
    m_server->write(QStringLiteral("DB/USER1/USER1_1.EOD"), "an older and longer copy");

    // "new" is shorter than the 24 bytes already there. Written over them without emptying the
    // file first, it would give "newolder and longer copy".
    ASSERT_TRUE(m_client->store(QStringLiteral("USER1_1.EOD"), "new").ok);
    EXPECT_EQ(m_server->read(QStringLiteral("DB/USER1/USER1_1.EOD")), QByteArray("new"));
    const auto removed = m_client->remove(QStringLiteral("USER1_1.EOD"));
    ASSERT_TRUE(removed.ok) << removed.error.toStdString();
    EXPECT_FALSE(QFile::exists(m_server->path(QStringLiteral("DB/USER1/USER1_1.EOD"))));
}

// A folder is made once: MKD of a name that a folder or a file holds already is refused, whatever the server says
// about it. A plain listing shows the folder, one of "*.EOD" never does; RMD removes it, and only once.
TEST_P(FtpEachServerTest, AFolderIsMadeOnceAndRemovedOnce)
{
    connectTo(QStringLiteral("DB/USER1"));
    const QString claim = QStringLiteral("USER1_1.EOD.claim");
    const auto made = m_client->makeDirectory(claim);
    ASSERT_TRUE(made.ok) << made.error.toStdString();
    EXPECT_TRUE(QFileInfo(m_server->path(QStringLiteral("DB/USER1/") + claim)).isDir());
    ASSERT_TRUE(m_server->write(QStringLiteral("DB/USER1/file.EOD.claim"), "x"));
    // The first name is held by a folder, the second by a plain file. Both have to give the same
    // result, with refused set, so a caller need not know which of the two is in the way.
    for (const QString &taken : {claim, QStringLiteral("file.EOD.claim")}) {
        const auto again = m_client->makeDirectory(taken);
        EXPECT_FALSE(again.ok) << taken.toStdString();
        EXPECT_TRUE(again.refused) << taken.toStdString();
        EXPECT_TRUE(again.error.contains(taken)) << again.error.toStdString();
    }
    // An empty pattern means no filter, so the folder shows up here beside the plain file.
    EXPECT_TRUE(m_client->listNames(QString()).names.contains(claim));
    // "USER1_1.EOD.claim" and "file.EOD.claim" both go on after ".EOD", so neither matches. The
    // listing still has to succeed: no match is an empty result and not an error.
    const auto databases = m_client->listNames(QStringLiteral("*.EOD"));
    ASSERT_TRUE(databases.ok) << databases.error.toStdString();
    EXPECT_TRUE(databases.names.isEmpty()) << databases.names.join(' ').toStdString();

    const auto removed = m_client->removeDirectory(claim);
    ASSERT_TRUE(removed.ok) << removed.error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(m_server->path(QStringLiteral("DB/USER1/") + claim)));
    // The second removal has to report a refusal, so that of two callers removing the same folder
    // only one is told that it succeeded.
    const auto gone = m_client->removeDirectory(claim);
    EXPECT_FALSE(gone.ok);
    EXPECT_TRUE(gone.refused);
    EXPECT_TRUE(m_client->store(QStringLiteral("AFTER.EOD"), "ok").ok);
}

// A missing file must cost no more than its own operation: the store at the end has to work in the
// same folder without a new login.
TEST_P(FtpEachServerTest, MissingFilesGiveErrorsWithoutLosingTheSession)
{
    connectTo(QStringLiteral("DB/USER1"));
    const auto retrieved = m_client->retrieve(QStringLiteral("NONE.EOD"));
    EXPECT_FALSE(retrieved.ok);
    EXPECT_TRUE(retrieved.data.isEmpty());
    EXPECT_FALSE(retrieved.error.isEmpty());

    const auto removed = m_client->remove(QStringLiteral("NONE.EOD"));
    EXPECT_FALSE(removed.ok);
    EXPECT_TRUE(removed.error.contains(QLatin1String("NONE.EOD"))) << removed.error.toStdString();
    // 550 is the FTP reply for a file that is not available. The error has to carry both this code
    // and the name that was asked for.
    EXPECT_TRUE(removed.error.contains(QLatin1String("550"))) << removed.error.toStdString();

    EXPECT_TRUE(m_client->store(QStringLiteral("AFTER.EOD"), "ok").ok);
    EXPECT_EQ(m_server->read(QStringLiteral("DB/USER1/AFTER.EOD")), QByteArray("ok"));
}

// Once the server has told a size, every later retrieval asks SIZE inside its own transfer: no TYPE I of its own
// before it. A file the server then refuses fails before RETR is sent, and the session goes on.
TEST_P(FtpEachServerTest, RetrievalsAfterTheFirstAskTheSizeInsideTheirTransfer)
{
    m_server->write(QStringLiteral("DB/USER1/A.EOD"), randomBytes(5000, 1));
    m_server->write(QStringLiteral("DB/USER1/B.EOD"), randomBytes(7000, 2));
    connectTo(QStringLiteral("DB/USER1"));
    // Counted before the first retrieval, so that binary mode commands sent while logging in are
    // left out of the limit checked at the end.
    const qsizetype typesBefore = m_server->log().count(QLatin1String("<- TYPE I"));
    for (const char *name : {"A.EOD", "B.EOD"}) {
        const auto retrieved = m_client->retrieve(QLatin1String(name));
        ASSERT_TRUE(retrieved.ok) << name << ": " << retrieved.error.toStdString();
        EXPECT_EQ(retrieved.data, m_server->read(QStringLiteral("DB/USER1/") + QLatin1String(name)));
    }
    const auto refused = m_client->retrieve(QStringLiteral("NONE.EOD"));
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.refused);
    // The expected text is exactly 42 characters long. Change the number together with the text,
    // or the comparison fails on length alone.
    EXPECT_EQ(refused.error.left(42), QStringLiteral("The server refused to send \"NONE.EOD\" (550"))
        << refused.error.toStdString();
    const auto again = m_client->retrieve(QStringLiteral("B.EOD"));
    ASSERT_TRUE(again.ok) << again.error.toStdString();
    // 7000 is the size of B.EOD as written above. Retrieving it after the refusal shows that no
    // state of the failed transfer is carried over.
    EXPECT_EQ(again.data.size(), 7000);
    ASSERT_TRUE(m_client->disconnect().ok);

    const QString log = m_server->log(QStringLiteral("<- QUIT"));
    EXPECT_FALSE(log.contains(QLatin1String("<- RETR NONE.EOD"))) << log.toStdString();
    // One SIZE for each of the four retrievals: A.EOD, B.EOD, NONE.EOD and B.EOD again. The
    // refused one is counted as well, as its SIZE is what the server turned down.
    EXPECT_EQ(log.count(QLatin1String("<- SIZE ")), 4) << log.toStdString();
    // The first retrieval: TYPE I before SIZE and again before RETR; each later one: TYPE I at most once.
    EXPECT_LE(log.count(QLatin1String("<- TYPE I")) - typesBefore, 2 + 3) << log.toStdString();
}

// A folder listed with STAT gives the names and bytes that CWD and NLST give, in the same order, and its files are
// then retrieved and deleted by their absolute paths: no CWD, no NLST, no SIZE, no data connection for the listing.
TEST_P(FtpEachServerTest, AFolderListedByStatGivesTheSameNamesAndBytesWithoutFolderChanges)
{
    // Not in alphabetical order, so a sorted listing can be told from an unsorted one. The name
    // with spaces would come out as "spaces.EOD" if only the last word of a listing line were
    // taken.
    const QStringList databases = {QStringLiteral("USER1_20240611_101500.EOD"), QStringLiteral("B with spaces.EOD"),
                                   QStringLiteral("A.EOD"), QStringLiteral("C.EOD")};
    // The sizes differ, 3000, 4000, 5000 and 6000 bytes, so a size that was attached to the wrong
    // name would not fit the file that arrives.
    for (qsizetype i = 0; i < databases.size(); ++i)
        m_server->write(QStringLiteral("DB/USER1/") + databases.at(i), randomBytes(3000 + 1000 * i, quint32(i)));
    m_server->write(QStringLiteral("DB/USER1/notes.txt"), "beside");
    // A folder whose name fits "*.EOD*". It has to be listed beside the four files, which is why
    // five names are expected below.
    ASSERT_TRUE(m_server->mkpath(QStringLiteral("DB/USER1/D.EOD.claim")));
    const QString pattern = QStringLiteral("*.EOD*");
    const QString folder = m_server->remotePath(QStringLiteral("DB/USER1"));

    connectTo(QStringLiteral("DB/USER1"));
    // The listing made with CWD and NLST, used as the yardstick for the one made with STAT.
    const auto longWay = m_client->listNames(pattern);
    ASSERT_TRUE(longWay.ok) << longWay.error.toStdString();
    // Leaves the folder again, so that listFolder starts somewhere else and cannot profit from
    // already being there.
    ASSERT_TRUE(m_client->changeDirectory(m_server->remotePath(QStringLiteral("DB"))).ok);
    // The log up to here holds the commands of the long way. Cutting it off at this length leaves
    // only what listFolder and the operations after it sent.
    const qsizetype before = m_server->log().size();

    const auto listed = m_client->listFolder(
        folder, pattern, [](const QString &name) { return name.startsWith(QLatin1String("USER1_")); });
    ASSERT_TRUE(listed.ok) << listed.error.toStdString();
    // proftpd lists NLST in the order of the folder on disk and STAT sorted by name; the others list both alike.
    QStringList expected = longWay.names;
    if (GetParam() == ServerKind::Proftpd || GetParam() == ServerKind::ProftpdTls)
        expected.sort();
    EXPECT_EQ(listed.names, expected);
    EXPECT_EQ(listed.names.size(), databases.size() + 1);
    // The client already reports the listed folder as its current one, although no CWD has been
    // sent for it yet; the log check at the end counts just one, which belongs to the last
    // listing.
    EXPECT_EQ(m_client->currentDirectory(), folder);
    for (const QString &name : databases) {
        const auto retrieved = m_client->retrieve(name);
        ASSERT_TRUE(retrieved.ok) << name.toStdString() << ": " << retrieved.error.toStdString();
        EXPECT_TRUE(retrieved.data == m_server->read(QStringLiteral("DB/USER1/") + name)) << name.toStdString();
    }
    ASSERT_TRUE(m_client->remove(databases.first()).ok);
    EXPECT_FALSE(QFile::exists(m_server->path(QStringLiteral("DB/USER1/") + databases.first())));
    // The session goes on in the folder as usual.
    EXPECT_EQ(m_client->listNames(QStringLiteral("C.*")).names, QStringList{QStringLiteral("C.EOD")});
    ASSERT_TRUE(m_client->disconnect().ok);

    const QString log = m_server->log(QStringLiteral("<- QUIT")).mid(before);
    EXPECT_EQ(log.count(QLatin1String("<- STAT ")), 1) << log.toStdString();
    // Counts only the RETR commands that carry the whole path. A bare name would be looked up in
    // DB, the folder the server is still in.
    EXPECT_EQ(log.count(QLatin1String("<- RETR ") + folder + QLatin1Char('/')), databases.size()) << log.toStdString();
    EXPECT_TRUE(log.contains(QLatin1String("<- DELE ") + folder + QLatin1Char('/') + databases.first()))
        << log.toStdString();
    EXPECT_FALSE(log.contains(QLatin1String("<- SIZE"))) << log.toStdString();
    // The one folder change and listing are the last check's.
    EXPECT_EQ(log.count(QLatin1String("<- CWD")), 1) << log.toStdString();
    EXPECT_EQ(log.count(QLatin1String("<- NLST")), 1) << log.toStdString();
}

// Gives each pattern a folder of its own, checks the names that come back, and then works out from
// the log how often a pattern was really sent.
TEST_P(FtpEachServerTest, ListingKeepsOnlyNamesMatchingThePattern)
{
    // The near misses matter most: "b.eod" differs in case, "EOD" lacks the dot, and in "A.EODEOD"
    // and "X.EOD.bak" something follows ".EOD". The last row has no pattern and takes both files.
    const struct
    {
        const char *folder;
        QStringList files;
        QString pattern;
        QStringList expected;
    } cases[] = {
        {"DB/EMPTY", {}, QStringLiteral("*.EOD"), {}},
        {"DB/A", {"notes.txt", "lower.eod", "X.EOD.bak"}, QStringLiteral("*.EOD"), {}},
        {"DB/B",
         {"A.EOD", "notes.txt", "b.eod", "EOD", "C.EOD", "A.EODEOD"},
         QStringLiteral("*.EOD"),
         {"A.EOD", "C.EOD"}},
        {"DB/C", {"USER1_1.EOD", "USER2_1.EOD", "USER1_2.txt"}, QStringLiteral("USER1_*.EOD"), {"USER1_1.EOD"}},
        {"DB/D", {"one", "two"}, QString(), {"one", "two"}},
    };
    ASSERT_TRUE(m_client->connect().ok);
    // Counts the rows with a pattern, four of five; the expected number of NLST commands is worked
    // out from it below.
    qsizetype patterns = 0;
    for (const auto &c : cases) {
        const QString folder = QString::fromLatin1(c.folder);
        ASSERT_TRUE(m_server->mkpath(folder));
        for (const QString &file : c.files)
            m_server->write(folder + QLatin1Char('/') + file, "x");
        ASSERT_TRUE(m_client->changeDirectory(m_server->remotePath(folder)).ok) << c.folder;

        const auto listed = m_client->listNames(c.pattern);
        ASSERT_TRUE(listed.ok) << c.folder << ": " << listed.error.toStdString();
        QStringList names = listed.names;
        // Servers list in different orders and this test is about which names are kept, so the
        // order is taken out.
        names.sort();
        EXPECT_EQ(names, c.expected) << c.folder;
        patterns += c.pattern.isEmpty() ? 0 : 1;
    }
    ASSERT_TRUE(m_client->disconnect().ok);

    // A plain NLST follows a pattern only when the server refused to expand it (pyftpdlib), never after an
    // expanded pattern that matched nothing (vsftpd, proftpd); a server that refused once is not asked again in the
    // session. Over TLS every listing is a plain NLST.
    const QString log = m_server->log(QStringLiteral("<- QUIT"));
    // With the multiline option, $ matches at the end of each log line, so this counts NLST
    // commands without an argument only.
    const qsizetype plainListings =
        log.count(QRegularExpression(QStringLiteral("<- NLST$"), QRegularExpression::MultilineOption));
    const bool refusesPatterns = !m_server->usesTls() && GetParam() == ServerKind::Pyftpdlib;
    // With five listings and four patterns, pyftpdlib is sent one pattern, which leaves 5 - 1 + 1
    // = 5 plain listings; vsftpd and plain proftpd are sent four, leaving 5 - 4 = 1; over TLS none
    // is sent, and all five are plain.
    const qsizetype sent = m_server->usesTls() ? 0 : refusesPatterns ? std::min<qsizetype>(patterns, 1) : patterns;
    // Every listing that sent no pattern, and the plain one after the refused pattern.
    EXPECT_EQ(plainListings, qsizetype(std::size(cases)) - sent + (refusesPatterns ? sent : 0)) << log.toStdString();
    EXPECT_EQ(log.count(QRegularExpression(QStringLiteral("<- NLST \\S"))), sent) << log.toStdString();
}

// On the control connection a line break ends a command, so an argument holding one would make the
// server run the rest as a second command. The server's log, and not just the returned error, has
// to show that nothing was sent.
TEST_F(FtpClientTest, LineBreaksInArgumentsAreRefusedBeforeAnythingIsSent)
{
    connectTo(QStringLiteral("DB/USER1"));
    m_server->write(QStringLiteral("DB/USER1/victim.EOD"), "keep");
    const QString injected = QStringLiteral("\r\nDELE victim.EOD");
    // The server may write its log a little after it has answered. Waiting 300 ms here lets the
    // lines of the login and folder change arrive; otherwise they could be counted later as
    // commands sent by the cases.
    m_server->log(QStringLiteral("<- CWD"));
    const QDeadlineTimer settle(300);
    while (!settle.hasExpired())
        QThread::msleep(50);
    const qsizetype commandsBefore = m_server->log().count(QLatin1String("<- "));

    const struct
    {
        const char *operation;
        // The calls run while the table is being filled, one after the other, so they are finished
        // before the loop looks at them. Storing them as FtpStatus keeps only the status of
        // listings and retrievals.
        FtpStatus result;
    } cases[] = {
        {"changeDirectory", m_client->changeDirectory(QStringLiteral("/DB") + injected)},
        {"listNames", m_client->listNames(QStringLiteral("*.EOD") + injected)},
        {"store", m_client->store(QStringLiteral("a.EOD\nDELE victim.EOD"), "x")},
        {"retrieve", m_client->retrieve(QStringLiteral("a.EOD") + injected)},
        {"remove", m_client->remove(QStringLiteral("a.EOD\rDELE victim.EOD"))},
        {"remove (NUL)", m_client->remove(QStringLiteral("a.EOD") + QChar(0))},
        {"makeDirectory", m_client->makeDirectory(QStringLiteral("a.claim") + injected)},
        {"removeDirectory", m_client->removeDirectory(QStringLiteral("a.claim\nDELE victim.EOD"))},
        {"makeDirectory (path)", m_client->makeDirectory(QStringLiteral("../a.claim"))},
        {"store (path)", m_client->store(QStringLiteral("../victim.EOD"), "x")},
        {"store (empty name)", m_client->store(QString(), "x")},
    };
    for (const auto &c : cases) {
        EXPECT_FALSE(c.result.ok) << c.operation;
        EXPECT_FALSE(c.result.error.isEmpty()) << c.operation;
    }
    // Gives a command that was sent after all the time to appear in the log, so that the equal
    // counts below mean something.
    QThread::msleep(300);
    const QString log = m_server->log();
    EXPECT_EQ(log.count(QLatin1String("<- ")), commandsBefore) << log.toStdString();
    EXPECT_FALSE(log.contains(QLatin1String("DELE"))) << log.toStdString();
    EXPECT_EQ(m_server->read(QStringLiteral("DB/USER1/victim.EOD")), QByteArray("keep"));
    // The refusals happen in the client and leave the session as it was, so an ordinary store
    // still works.
    EXPECT_TRUE(m_client->store(QStringLiteral("still.EOD"), "ok").ok);
}

// The FTP server offers passive data connections on three fixed ports, so a proxy can allow exactly those.
class FtpProxyTest : public FtpClientTest
{
protected:
    // The ports have to be chosen before the base SetUp runs, because that is where the server is
    // built with them. When the proxy program is missing this returns first, and TearDown then
    // finds null pointers.
    void SetUp() override
    {
        ensureCoreApplication();
        const QString reason = TinyProxy::unavailableReason();
        if (!reason.isEmpty())
            GTEST_SKIP() << reason.toStdString();
        m_passivePorts = closedPorts(3);
        ASSERT_EQ(m_passivePorts.size(), 3);
        FtpClientTest::SetUp();
    }

    // A proxy that tunnels to the FTP control port and to `dataPorts`.
    std::unique_ptr<TinyProxy> startProxy(const QList<int> &dataPorts)
    {
        // The control port is always allowed; a call with an empty list gives a proxy that lets
        // the login through and refuses the data connections.
        auto proxy =
            std::make_unique<TinyProxy>(TinyProxy::Options{.connectPorts = QList<int>{m_server->port()} + dataPorts});
        // ASSERT cannot be used in a function that returns a value, so a failure is only noted
        // here, and the callers check the port again before they go on.
        EXPECT_GT(proxy->port(), 0) << "tinyproxy did not start: " << proxy->log().toStdString();
        return proxy;
    }

    // The FTP side is the plain set of settings for the server, so the proxy is the only
    // difference from a direct connection. Both the FTP and the proxy login can fail separately.
    FtpSettings proxiedSettings(int proxyPort, const QString &proxyUser, const QString &proxyPassword) const
    {
        FtpSettings settings = settingsFor(m_server->port());
        settings.proxy.enabled = true;
        settings.proxy.host = QStringLiteral("127.0.0.1");
        settings.proxy.port = proxyPort;
        settings.proxy.user = proxyUser;
        settings.proxy.password = proxyPassword;
        return settings;
    }

    // The space at the end belongs to the match: without it the line for port 2100 would also be
    // found in one for port 21001.
    static QString connectLine(int port) { return QStringLiteral("CONNECT 127.0.0.1:%1 ").arg(port); }
};

TEST_F(FtpProxyTest, StoreListAndRetrieveTunnelTheControlAndEveryDataConnection)
{
    const auto proxy = startProxy(m_passivePorts);
    ASSERT_GT(proxy->port(), 0);
    // A client of its own is needed, since the fixture's m_client was built without a proxy and
    // would reach the server directly.
    FtpClient client(proxiedSettings(proxy->port(), kProxyUser, kProxyPassword));
    const QByteArray bytes = randomBytes(512 * 1024 + 3);

    const auto connected = client.connect();
    ASSERT_TRUE(connected.ok) << connected.error.toStdString() << "\n" << proxy->log().toStdString();
    EXPECT_EQ(connected.directory, QStringLiteral("/"));
    ASSERT_TRUE(client.changeDirectory(QStringLiteral("/DB/USER1")).ok);

    const auto stored = client.store(QStringLiteral("USER1_1.EOD"), bytes);
    ASSERT_TRUE(stored.ok) << stored.error.toStdString();
    EXPECT_TRUE(m_server->read(QStringLiteral("DB/USER1/USER1_1.EOD")) == bytes);
    const auto listed = client.listNames(QStringLiteral("*.EOD"));
    ASSERT_TRUE(listed.ok) << listed.error.toStdString();
    EXPECT_EQ(listed.names, QStringList{QStringLiteral("USER1_1.EOD")});
    const auto retrieved = client.retrieve(QStringLiteral("USER1_1.EOD"));
    ASSERT_TRUE(retrieved.ok) << retrieved.error.toStdString();
    EXPECT_TRUE(retrieved.data == bytes) << "retrieved " << retrieved.data.size() << " of " << bytes.size();
    EXPECT_TRUE(client.disconnect().ok);

    // One tunnel carries the control connection for the whole session; each transfer opens its own data tunnel.
    const QString serverLog = m_server->log(QStringLiteral("<- QUIT"));
    EXPECT_EQ(serverLog.count(QLatin1String("<- USER ")), 1) << serverLog.toStdString();
    const QString log = proxy->log();
    EXPECT_EQ(log.count(connectLine(m_server->port())), 1) << log.toStdString();
    // Store, list and retrieve need one data connection each, which makes three. It is a lower
    // bound because pyftpdlib refuses the name pattern, and the plain listing that follows may
    // take a further one.
    qsizetype dataTunnels = 0;
    for (const int port : std::as_const(m_passivePorts))
        dataTunnels += log.count(connectLine(port));
    EXPECT_GE(dataTunnels, 3) << log.toStdString();
    EXPECT_FALSE(log.contains(QLatin1String("Refused CONNECT"))) << log.toStdString();
}

// A proxy login that must fail, and the HTTP status expected in the error: 401 where a wrong user
// or password was given, 407 where none was.
struct ProxyLoginFailure
{
    const char *name;
    const char *user;
    const char *password;
    const char *expectedText;
};

void PrintTo(const ProxyLoginFailure &failure, std::ostream *os)
{
    *os << failure.name;
}

class FtpProxyLoginTest : public FtpProxyTest, public ::testing::WithParamInterface<ProxyLoginFailure>
{
};

// The refusal has to come from the proxy, before the FTP server sees anything. That is checked
// from both sides: the proxy's log shows the CONNECT, while the server's log has no USER and the
// folder stays empty.
TEST_P(FtpProxyLoginTest, RefusedProxyLoginFailsClearlyAndNothingReachesTheServer)
{
    const ProxyLoginFailure failure = GetParam();
    const auto proxy = startProxy(m_passivePorts);
    ASSERT_GT(proxy->port(), 0);
    const QString proxyPassword = QString::fromUtf8(failure.password);
    FtpClient client(proxiedSettings(proxy->port(), QString::fromUtf8(failure.user), proxyPassword));

    QElapsedTimer timer;
    timer.start();
    const auto result = client.connect();
    EXPECT_LT(timer.elapsed(), 10000);

    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(client.isConnected());
    EXPECT_TRUE(result.error.contains(QLatin1String(failure.expectedText))) << result.error.toStdString();
    EXPECT_TRUE(result.error.contains(QLatin1String("proxy"), Qt::CaseInsensitive)) << result.error.toStdString();
    // The password that was tried and the two real ones must all stay out of the messages. The
    // length test further down also passes over the empty password of the last case, which any
    // text would count as containing.
    for (const QString &secret : {proxyPassword, kProxyPassword, kFtpPassword}) {
        // A letter or two stand in any text; the error must keep its words for them.
        if (secret.size() < 4)
            continue;
        EXPECT_FALSE(result.error.contains(secret)) << result.error.toStdString();
        EXPECT_FALSE(result.lastReply.contains(secret)) << result.lastReply.toStdString();
    }
    EXPECT_FALSE(client.store(QStringLiteral("USER1_1.EOD"), "never").ok);

    EXPECT_FALSE(QFile::exists(m_server->path(QStringLiteral("DB/USER1/USER1_1.EOD"))));
    EXPECT_TRUE(QDir(m_server->path(QStringLiteral("DB/USER1"))).isEmpty());
    // Shows that the client did go through the proxy. Without this, a client that failed before
    // reaching it would leave the same empty server log.
    EXPECT_TRUE(proxy->log().contains(connectLine(m_server->port())));
    EXPECT_FALSE(m_server->log().contains(QLatin1String("<- USER"))) << "the proxy let the login through";
}

INSTANTIATE_TEST_SUITE_P(Cases, FtpProxyLoginTest,
                         ::testing::Values(ProxyLoginFailure{"WrongPassword", "orbika-proxy", "not-the-pr0xy-password",
                                                             "401"},
                                           ProxyLoginFailure{"UnknownUser", "someone-else", "pr0xy-Pa55word", "401"},
                                           ProxyLoginFailure{"OneLetterPassword", "orbika-proxy", "x", "401"},
                                           ProxyLoginFailure{"NoCredentials", "", "", "407"}),
                         [](const auto &paramInfo) { return std::string(paramInfo.param.name); });

TEST_F(FtpProxyTest, AProxyRefusingTheDataPortsFailsTransfersWithoutWaitingForTheTimeOut)
{
    // Only the control port is allowed: the login works, every data connection is refused.
    const auto proxy = startProxy({});
    ASSERT_GT(proxy->port(), 0);
    FtpClient client(proxiedSettings(proxy->port(), kProxyUser, kProxyPassword));
    // Fixes the premise of the time checks below: with a timeout of 30 s, an operation that ends
    // within 10 s cannot have waited for it.
    ASSERT_EQ(client.settings().readTimeoutMs, 30000);
    ASSERT_TRUE(client.connect().ok);
    ASSERT_TRUE(client.changeDirectory(QStringLiteral("/DB/USER1")).ok);
    m_server->write(QStringLiteral("DB/USER1/THERE.EOD"), "there");

    const struct
    {
        const char *operation;
        // Held as functions and run inside the loop, so that each operation gets its own timing;
        // results stored in the table would already be finished by then.
        std::function<AnyResult()> run;
    } cases[] = {
        {"listNames", [&] { return client.listNames(QStringLiteral("*.EOD")); }},
        {"listNames (all)", [&] { return client.listNames({}); }},
        {"store", [&] { return client.store(QStringLiteral("NEW.EOD"), "new"); }},
        {"retrieve", [&] { return client.retrieve(QStringLiteral("THERE.EOD")); }},
    };
    for (const auto &c : cases) {
        QElapsedTimer timer;
        timer.start();
        const auto result = c.run();
        EXPECT_LT(timer.elapsed(), 10000) << c.operation;
        EXPECT_FALSE(result.ok) << c.operation;
        EXPECT_TRUE(result.data.isEmpty()) << c.operation;
        EXPECT_TRUE(result.names.isEmpty()) << c.operation;
        // 403 is the proxy's answer for a port it does not allow. It has to reach the error text,
        // as it tells this failure apart from a wrong proxy login with 401 or 407.
        EXPECT_TRUE(result.error.contains(QLatin1String("403"))) << c.operation << ": " << result.error.toStdString();
        EXPECT_TRUE(result.error.contains(QLatin1String("proxy"), Qt::CaseInsensitive))
            << c.operation << ": " << result.error.toStdString();
        EXPECT_FALSE(result.error.contains(kProxyPassword)) << c.operation;
    }
    // Commands that need no data connection still work.
    EXPECT_TRUE(client.changeDirectory(QStringLiteral("/DB")).ok);
    // The name holds a slash and is refused as an argument, so the file must still be there at the
    // end, although from /DB the path would lead to it.
    EXPECT_TRUE(client.remove(QStringLiteral("USER1/THERE.EOD")).error.contains(QLatin1String("plain file name")));
    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(client.disconnect().ok);
    EXPECT_LT(timer.elapsed(), 10000);

    EXPECT_FALSE(QFile::exists(m_server->path(QStringLiteral("DB/USER1/NEW.EOD"))));
    EXPECT_EQ(m_server->read(QStringLiteral("DB/USER1/THERE.EOD")), QByteArray("there"));
    const QString log = proxy->log(QStringLiteral("Refused CONNECT"));
    // The server picks one of its three ports for each transfer, so it cannot be said which ones
    // the proxy refused; one of them in the log is enough.
    bool refusedADataPort = false;
    for (const int port : std::as_const(m_passivePorts))
        refusedADataPort =
            refusedADataPort || log.contains(QStringLiteral("Refused CONNECT method on port %1").arg(port));
    EXPECT_TRUE(refusedADataPort) << log.toStdString();
}

// A server that lists or sends without end meets the limits of the settings: the operation fails saying which, and
// keeps nothing of what came; what stays within them arrives whole.
TEST(FtpLimits, ListingsAndFilesPastTheirLimitsFailAndLeaveNothing)
{
    ensureCoreApplication();
    if (const QString reason = FtpServer::unavailableReason(); !reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    // 1048576 bytes. The messages speak of "1 MiB", so the limits in the rows are written in this
    // unit as well.
    constexpr qint64 MiB = qint64(1) << 20;
    enum class Server { Plain, EndlessListing, EndlessFiles };
    enum class Operation { List, RetrieveToFile, Retrieve };
    const struct
    {
        const char *name;
        Server server;
        Operation operation;
        // The rows sit right at the limits: 10 names with 10 allowed pass and 11 fail; a file of
        // 1048576 bytes passes at 1 MiB and one of 1048577 fails.
        int fileCount; // files in the folder, or the size of the one file USER1_1.EOD
        // 0 keeps the default of the settings, for the rows that retrieve a file and do not list.
        int maxNames;
        qint64 maxBytes; // of a listing or a file
        QString expectedError; // empty: the operation succeeds
    } cases[] = {
        {"as many names as allowed", Server::Plain, Operation::List, 10, 10, 64 * MiB, {}},
        {"a name too many", Server::Plain, Operation::List, 11, 10, 64 * MiB,
         QStringLiteral("The server listed more than 10 names in the folder \"/DB/USER1\"")},
        {"endless listing, default limits", Server::EndlessListing, Operation::List, 0, 100000, 64 * MiB,
         QStringLiteral("The server listed more than 100000 names")},
        {"endless listing, few bytes allowed", Server::EndlessListing, Operation::List, 0, 100000, MiB,
         QStringLiteral("The server's listing of the folder \"/DB/USER1\" ran past 1 MiB")},
        {"a file as large as allowed", Server::Plain, Operation::RetrieveToFile, int(MiB), 0, MiB, {}},
        {"a file one byte too large", Server::Plain, Operation::RetrieveToFile, int(MiB) + 1, 0, MiB,
         QStringLiteral("\"USER1_1.EOD\" on the server is larger than 1 MiB")},
        {"endless file", Server::EndlessFiles, Operation::RetrieveToFile, 10, 0, MiB,
         QStringLiteral("\"USER1_1.EOD\" on the server is larger than 1 MiB")},
        {"endless file into memory", Server::EndlessFiles, Operation::Retrieve, 10, 0, MiB,
         QStringLiteral("\"USER1_1.EOD\" on the server is larger than 1 MiB")},
    };
    QTemporaryDir local;
    ASSERT_TRUE(local.isValid());
    // Shared by the rows, so it is removed at the end of each; a file left by one row could
    // otherwise pass for the result of the next.
    const QString target = local.filePath(QStringLiteral("2load.$$$"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FtpServer::Options options;
        options.endlessListing = c.server == Server::EndlessListing;
        options.endlessFiles = c.server == Server::EndlessFiles;
        FtpServer server(options);
        ASSERT_GT(server.port(), 0) << server.failure().toStdString();
        ASSERT_TRUE(server.mkpath(QStringLiteral("DB/USER1")));
        if (c.operation == Operation::List) {
            for (int i = 0; i < c.fileCount; ++i)
                server.write(QStringLiteral("DB/USER1/USER1_%1.EOD").arg(i), "x");
        } else {
            server.write(QStringLiteral("DB/USER1/USER1_1.EOD"), randomBytes(c.fileCount));
        }
        FtpSettings settings = settingsFor(server.port());
        // The byte limit set next goes to one of two fields: the conditional on the left of the
        // assignment names maxListingBytes for a listing and maxFileBytes otherwise, and the other
        // field keeps its default.
        settings.maxListingNames = c.maxNames > 0 ? c.maxNames : settings.maxListingNames;
        (c.operation == Operation::List ? settings.maxListingBytes : settings.maxFileBytes) = c.maxBytes;
        FtpClient client(settings);
        ASSERT_TRUE(client.connect().ok);
        ASSERT_TRUE(client.changeDirectory(QStringLiteral("/DB/USER1")).ok);

        QElapsedTimer timer;
        timer.start();
        AnyResult result;
        switch (c.operation) {
        case Operation::List: result = client.listNames(QStringLiteral("*.EOD")); break;
        case Operation::RetrieveToFile: result = client.retrieveToFile(QStringLiteral("USER1_1.EOD"), target); break;
        case Operation::Retrieve: result = client.retrieve(QStringLiteral("USER1_1.EOD")); break;
        }
        // Half of the default read timeout. The endless cases must be ended by the limit, as soon
        // as it is passed, and not by a timeout.
        EXPECT_LT(timer.elapsed(), 15000);
        if (c.expectedError.isEmpty()) {
            ASSERT_TRUE(result.ok) << result.error.toStdString();
            if (c.operation == Operation::List)
                EXPECT_EQ(result.names.size(), c.fileCount);
            else
                EXPECT_EQ(QFileInfo(target).size(), c.fileCount);
        } else {
            EXPECT_FALSE(result.ok);
            // The flag lets a caller tell a limit that was passed from other failures without
            // reading the text.
            EXPECT_TRUE(result.tooLarge);
            EXPECT_TRUE(result.error.startsWith(c.expectedError)) << result.error.toStdString();
            EXPECT_TRUE(result.names.isEmpty());
            EXPECT_TRUE(result.data.isEmpty());
            // Part of the file has already arrived when the limit is met, so this checks that no
            // cut-off file stays behind under the target name.
            EXPECT_FALSE(QFile::exists(target));
        }
        QFile::remove(target);
        // The session goes on after the limit.
        EXPECT_TRUE(client.changeDirectory(QStringLiteral("/DB")).ok);
    }
}

// A data connection that trickles, either way, is stopped once it has moved too little for lowSpeedTimeMs; a cancel

// Where STAT does not list the folder plainly, the folder change and NLST do, and say what is wrong as they always
// did; a refused STAT is not asked again in the transfer, by any session. A file that arrives shorter or longer than
// its listed size is not used.
TEST(FtpStatListing, DoubtfulRepliesGoTheLongWayAndListedSizesAreChecked)
{
    ensureCoreApplication();
    if (const QString reason = FtpServer::unavailableReason(); !reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    // The opening of a multi-line FTP reply: "213-" begins it, and a line beginning with "213 "
    // ends it. The row with the line break in a name uses just that: its "213 y.EOD" ends the
    // reply too early.
    const QString stat = QStringLiteral("213-Status of \"/DB/USER1\":\n");
    // A listing line for A.EOD with its size left open, so that a row can announce the true 5000
    // bytes or a wrong number.
    const QString line = QStringLiteral("-rw-r--r--   1 orbika   orbika       %1 Jan 01 00:00 A.EOD\n");
    const struct
    {
        const char *name;
        FtpServer::Options options;
        const char *folder;
        int maxNames;
        // When true the log must not show a single CWD, not even for the retrievals; when false
        // each of the two sessions has to change the folder at least once.
        bool shortPath; // listed by STAT alone
        QString listingError; // empty: listed
        bool notEntered;
        QString retrievalError; // of A.EOD, empty: retrieved whole
        // Two sessions listing twice give 2 x 2 = 4 STAT commands. The rows with 1 are those where
        // the first reply settles that STAT is of no use with this server, and the second session
        // must know that too.
        int stats = 4; // STAT commands of two sessions listing twice
    } cases[] = {
        {"STAT refused", {.knowsStat = false}, "/DB/USER1", 0, false, {}, false, {}, 1},
        {"a reply that is no listing",
         {.statReply = stat + QStringLiteral("total of nothing\n213 End of status.")},
         "/DB/USER1",
         0,
         false,
         {},
         false,
         {},
         1},
        {"a listing in DOS form",
         {.statReply = stat + QStringLiteral("01-01-27  12:00AM                 5000 A.EOD\n213 End of status.")},
         "/DB/USER1",
         0,
         false,
         {},
         false,
         {},
         1},
        {"the folder itself as its one entry",
         {.statReply = stat + QStringLiteral("drwxr-xr-x 2 a b 4096 Jan 01 00:00 .\n213 End of status.")},
         "/DB/USER1",
         0,
         false,
         {},
         false,
         {}},
        {"a reply ended at a name with a line break",
         {.statReply = stat + line.arg(5000) + QStringLiteral("-rw-r--r-- 1 a b 1 Jan 01 00:00 x\n213 y.EOD")},
         "/DB/USER1",
         0,
         false,
         {},
         false,
         {}},
        {"a listing of another folder",
         {.statReply = stat + QStringLiteral("-rw-r--r-- 1 a b 5000 Jan 01 00:00 B.EOD\n213 End of status.")},
         "/DB/USER1",
         0,
         false,
         {},
         false,
         {}},
        {"a symbolic link listed",
         {.statReply = stat + QStringLiteral("lrwxrwxrwx 1 a b 5 Jan 01 00:00 A.EOD -> B.EOD\n213 End.")},
         "/DB/USER1",
         0,
         false,
         {},
         false,
         {},
         1},
        {"an empty listing of a missing folder",
         {.statReply = stat + QStringLiteral("213 End of status.")},
         "/DB/NONE",
         0,
         false,
         QStringLiteral("Server denied you to change to the given directory"),
         true,
         {}},
        {"a missing folder",
         {},
         "/DB/NONE",
         0,
         false,
         QStringLiteral("Server denied you to change to the given directory"),
         true,
         {}},
        {"an endless reply",
         {.endlessListing = true},
         "/DB/USER1",
         10,
         true,
         QStringLiteral("The server listed more than 10 names in the folder \"/DB/USER1\""),
         false,
         {}},
        {"a file shorter than listed",
         {.shortRetrievalOf = QStringLiteral("A."), .shortRetrievalBy = 3},
         "/DB/USER1",
         0,
         true,
         {},
         false,
         QStringLiteral("The server announced 5000 bytes for \"A.EOD\" but sent 4997; the file was not used.")},
        {"a file longer than listed",
         {.statReply = stat + line.arg(4000) + QStringLiteral("213 End of status.")},
         "/DB/USER1",
         0,
         true,
         {},
         false,
         QStringLiteral("The server announced 4000 bytes for \"A.EOD\" but sent 5000; the file was not used.")},
    };
    // Accepts the names expected in the folder. A.EOD passes; the B.EOD that one reply lists alone
    // does not, and that row has to end up with the real contents of the folder.
    const OwnNameCheck ownName = [](const QString &name) { return name.startsWith(QLatin1String("A.")); };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FtpServer server(c.options);
        ASSERT_GT(server.port(), 0) << server.failure().toStdString();
        ASSERT_TRUE(server.mkpath(QStringLiteral("DB/USER1")));
        // The 5000 bytes have to agree with the sizes in the rows: cut short by 3 they give the
        // 4997 of one error, and against an announced 4000 they are the file that is too long.
        server.write(QStringLiteral("DB/USER1/A.EOD"), randomBytes(5000));
        server.write(QStringLiteral("DB/USER1/notes.txt"), "x");
        FtpSettings settings = settingsFor(server.port());
        settings.maxListingNames = c.maxNames > 0 ? c.maxNames : settings.maxListingNames;
        // Both sessions of a row share this object through the settings, which is how the second
        // one knows that STAT was refused. It is made anew for each row, so that one server's
        // refusal does not carry over to the next.
        settings.features = std::make_shared<FtpServerFeatures>();
        // Two sessions of one transfer, each listing twice.
        for (int session = 0; session < 2; ++session) {
            FtpClient client(settings);
            ASSERT_TRUE(client.connect().ok);
            for (int round = 0; round < 2; ++round) {
                const FtpFolderListing listed =
                    client.listFolder(QString::fromLatin1(c.folder), QStringLiteral("*.EOD"), ownName);
                if (!c.listingError.isEmpty()) {
                    EXPECT_FALSE(listed.ok);
                    EXPECT_EQ(listed.notEntered, c.notEntered);
                    EXPECT_TRUE(listed.error.startsWith(c.listingError)) << listed.error.toStdString();
                    EXPECT_TRUE(listed.names.isEmpty());
                    // There is nothing to retrieve after a failed listing, but the next round
                    // still lists again, as the STAT count expects.
                    continue;
                }
                ASSERT_TRUE(listed.ok) << listed.error.toStdString();
                EXPECT_EQ(listed.names, QStringList{QStringLiteral("A.EOD")});
                const FtpDataResult retrieved = client.retrieve(QStringLiteral("A.EOD"));
                if (c.retrievalError.isEmpty()) {
                    ASSERT_TRUE(retrieved.ok) << retrieved.error.toStdString();
                    // Generated again and not kept from above: this relies on randomBytes giving
                    // the same bytes for the same arguments.
                    EXPECT_EQ(retrieved.data, randomBytes(5000));
                } else {
                    EXPECT_FALSE(retrieved.ok);
                    EXPECT_EQ(retrieved.error, c.retrievalError);
                    EXPECT_TRUE(retrieved.data.isEmpty());
                }
            }
        }
        const QString log = server.log();
        EXPECT_EQ(log.count(QLatin1String("<- STAT ")), c.stats) << log.toStdString();
        if (c.shortPath)
            EXPECT_FALSE(log.contains(QLatin1String("<- CWD"))) << log.toStdString();
        else
            EXPECT_GE(log.count(QLatin1String("<- CWD")), 2) << log.toStdString(); // one a session at least
    }
}

// stops any operation at once, and every one after it.
TEST(FtpSlowServer, ATricklingDataConnectionIsStoppedAndACancelStopsAnyOperation)
{
    ensureCoreApplication();
    if (const QString reason = FtpServer::unavailableReason(); !reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    enum class Operation { List, Retrieve, Store };
    const struct
    {
        const char *name;
        Operation operation;
        bool cancel; // cancelled after 300 ms instead of waiting for the speed floor
    } cases[] = {
        {"listing", Operation::List, false},
        {"retrieval", Operation::Retrieve, false},
        {"store to a server that stops reading", Operation::Store, false},
        {"listing, cancelled", Operation::List, true},
        {"retrieval, cancelled", Operation::Retrieve, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FtpServer::Options options;
        // Two bytes a second in either direction is far below the 1024 bytes a second that the
        // error names, but it is not silence: data keeps trickling, so a check for a dead
        // connection would not be enough.
        options.sendBytesPerSecond = 2;
        options.readBytesPerSecond = 2;
        FtpServer server(options);
        ASSERT_GT(server.port(), 0) << server.failure().toStdString();
        ASSERT_TRUE(server.mkpath(QStringLiteral("DB/USER1")));
        // The 200 names with their line ends come to about 2900 bytes, some 24 minutes at this
        // speed, and the 64 KiB of USER1_1.EOD would take about nine hours. Neither can finish
        // before it is stopped.
        for (int i = 0; i < 200; ++i)
            server.write(QStringLiteral("DB/USER1/USER1_%1.EOD").arg(i), i == 1 ? randomBytes(64 * 1024) : "x");
        FtpSettings settings = settingsFor(server.port());
        // In the cancelled rows the speed floor is put off to 60 s, so an end within 2 s can only
        // come from the cancel; in the others 1 s keeps the test short.
        settings.lowSpeedTimeMs = c.cancel ? 60000 : 1000;
        // Shared between the settings of the client and the thread below, and atomic because that
        // thread sets it while the client is busy in an operation.
        const auto cancel = std::make_shared<std::atomic<bool>>(false);
        settings.cancel = cancel;
        FtpClient client(settings);
        ASSERT_TRUE(client.connect().ok);
        ASSERT_TRUE(client.changeDirectory(QStringLiteral("/DB/USER1")).ok);

        std::unique_ptr<QThread> canceller;
        if (c.cancel) {
            // The operation blocks this thread, so the cancel has to come from another one. The
            // lambda holds a reference to the local pointer, which is why the thread is waited for
            // before the row ends.
            canceller.reset(QThread::create([&cancel] {
                QThread::msleep(300);
                cancel->store(true);
            }));
            canceller->start();
        }
        QElapsedTimer timer;
        timer.start();
        AnyResult result;
        switch (c.operation) {
        case Operation::List: result = client.listNames(QStringLiteral("*.EOD")); break;
        case Operation::Retrieve: result = client.retrieve(QStringLiteral("USER1_1.EOD")); break;
        // 24 MiB, meant to be far more than the buffers between client and server take in. A small
        // file could vanish into them and look sent, although the server hardly reads.
        case Operation::Store: result = client.store(QStringLiteral("NEW.EOD"), randomBytes(24 << 20)); break;
        }
        // Taken before the wait for the other thread, so that the time measured is that of the
        // operation alone.
        const qint64 elapsed = timer.elapsed();
        if (canceller)
            canceller->wait();
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.cancelled, c.cancel);
        if (c.cancel) {
            EXPECT_LT(elapsed, 2000);
            EXPECT_EQ(result.error, QStringLiteral("The transfer was cancelled."));
            // The flag is still set, so the next operation has to give up as well. After a stop by
            // the speed floor the same call has to succeed in the branch below.
            EXPECT_TRUE(client.changeDirectory(QStringLiteral("/DB")).cancelled);
        } else {
            EXPECT_LT(elapsed, 15000);
            EXPECT_TRUE(result.error.startsWith(QLatin1String("The data connection moved less than 1024 bytes a second "
                                                              "for 1 s; the transfer was stopped.")))
                << result.error.toStdString();
            EXPECT_TRUE(client.changeDirectory(QStringLiteral("/DB")).ok);
        }
        EXPECT_TRUE(result.names.isEmpty());
        EXPECT_TRUE(result.data.isEmpty());
        QElapsedTimer quitting;
        quitting.start();
        // Disconnecting has to work quickly in both cases, also with the cancel flag still set and
        // a transfer broken off halfway.
        EXPECT_TRUE(client.disconnect().ok);
        EXPECT_LT(quitting.elapsed(), 2000);
    }
}

// Without a session each operation gives the same fixed message, and disconnect counts as done.
// The port is a closed one, so nothing could have answered if the client had tried to connect on
// its own.
TEST(FtpClientOffline, OperationsBeforeConnectFailAndDisconnectIsSafe)
{
    FtpClient client(settingsFor(closedPort()));
    EXPECT_FALSE(client.isConnected());
    // The list makes FtpStatus values of the different result types, so one loop can check them
    // all.
    for (const FtpStatus &result : std::initializer_list<FtpStatus>{
             client.changeDirectory(QStringLiteral("/DB")), client.listNames(QStringLiteral("*.EOD")),
             client.store(QStringLiteral("A.EOD"), "x"), client.retrieve(QStringLiteral("A.EOD")),
             client.remove(QStringLiteral("A.EOD"))}) {
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error, QStringLiteral("Not connected to the FTP server."));
    }
    EXPECT_TRUE(client.disconnect().ok);
}

// Checks the matcher on its own, without a server, so the finer points of the patterns can be
// tried cheaply.
TEST(FtpNameMatches, GlobsAreCaseSensitive)
{
    // "*" also stands for nothing, so ".EOD" matches "*.EOD", while "?" stands for exactly one
    // character, so "USER17_x.EOD" fails. An empty pattern matches only an empty name here, unlike
    // in listNames, where it means no filter. A "[" that is never closed stands for itself.
    const struct
    {
        const char *pattern;
        const char *name;
        bool matches;
    } cases[] = {
        {"*.EOD", "USER1_2024.EOD", true},
        {"*.EOD", ".EOD", true},
        {"*.EOD", "user1.eod", false},
        {"*.EOD", "A.EOD.bak", false},
        {"*.EOD", "EOD", false},
        {"USER?_*.EOD", "USER7_x.EOD", true},
        {"USER?_*.EOD", "USER17_x.EOD", false},
        {"[AB]*.EOD", "B1.EOD", true},
        {"[!AB]*.EOD", "B1.EOD", false},
        {"[a-c].txt", "b.txt", true},
        {"*a*b", "xxaxxbxb", true},
        {"*a*b", "xxaxxbxc", false},
        {"", "", true},
        {"", "x", false},
        {"[", "[", true},
    };
    // The pair with "*a*b" needs the second star to go on: in "xxaxxbxb" the first b after the a
    // is not the last character, so stopping there would wrongly give no match.
    for (const auto &c : cases) {
        EXPECT_EQ(ftpNameMatches(QString::fromLatin1(c.pattern), QString::fromLatin1(c.name)), c.matches)
            << c.pattern << " against " << c.name;
    }
}

} // namespace
