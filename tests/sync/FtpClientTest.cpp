#include "sync/FtpClient.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <arpa/inet.h>
#include <grp.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <optional>

using namespace orbika;

namespace {

const QString kUser = QStringLiteral("orbika");
const QString kPassword = QStringLiteral("s3cret-Pa55word");
const QString kPython = QStringLiteral("/usr/bin/python3");

// Binds port 0 and reports the port and its address in the server's first line, so the port is free and the
// server already listens when the test reads it. Every command it receives goes to standard error. A fourth
// argument, a comma-separated list of ports, fixes the ports it offers for passive data connections.
const char *const kServerScript = R"PY(
import logging, sys
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer
logging.basicConfig(stream=sys.stderr, level=logging.DEBUG)
authorizer = DummyAuthorizer()
authorizer.add_user(sys.argv[1], sys.argv[2], sys.argv[3], perm="elradfmw")
FTPHandler.authorizer = authorizer
FTPHandler.auth_failed_timeout = 0.2
if len(sys.argv) > 4:
    FTPHandler.passive_ports = [int(port) for port in sys.argv[4].split(",")]
server = FTPServer(("127.0.0.1", 0), FTPHandler)
print(server.address[1], flush=True)
server.serve_forever()
)PY";

QCoreApplication &application()
{
    static int argc = 1;
    static char name[] = "sync_tests";
    static char *argv[] = { name, nullptr };
    static QCoreApplication app(argc, argv);
    return app;
}

// Why no server can be started here, or empty when one can.
QString serverUnavailable()
{
    static const QString reason = [] {
        if (!QFile::exists(kPython))
            return QStringLiteral("%1 is not installed").arg(kPython);
        QProcess probe;
        probe.start(kPython, { QStringLiteral("-c"), QStringLiteral("import pyftpdlib") });
        if (!probe.waitForFinished(30000) || probe.exitCode() != 0)
            return QStringLiteral("pyftpdlib is not installed (python3-pyftpdlib)");
        return QString();
    }();
    return reason;
}

// A TCP port on 127.0.0.1 that nothing listens on.
int closedPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

// `count` distinct TCP ports on 127.0.0.1 that nothing listens on.
QList<int> closedPorts(int count)
{
    QList<int> fds;
    QList<int> ports;
    for (int i = 0; i < count; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
            && ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) == 0)
            ports.append(ntohs(address.sin_port));
        fds.append(fd);
    }
    for (const int fd : std::as_const(fds))
        ::close(fd);
    return ports;
}

// Whether something accepts TCP connections on 127.0.0.1:port.
bool acceptsConnections(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(quint16(port));
    const bool accepted = fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    return accepted;
}

// A pyftpdlib server on 127.0.0.1 serving a temporary folder, stopped when it goes out of scope.
class FtpServer
{
public:
    explicit FtpServer(const QList<int> &passivePorts = {})
    {
        QStringList arguments { QStringLiteral("-c"), QString::fromUtf8(kServerScript), kUser, kPassword,
            m_root.path() };
        if (!passivePorts.isEmpty()) {
            QStringList ports;
            for (const int port : passivePorts)
                ports.append(QString::number(port));
            arguments.append(ports.join(QLatin1Char(',')));
        }
        m_process.setProgram(kPython);
        m_process.setArguments(arguments);
        m_process.start();
        QDeadlineTimer deadline(30000);
        while (!m_process.canReadLine() && m_process.state() != QProcess::NotRunning && !deadline.hasExpired())
            m_process.waitForReadyRead(200);
        if (m_process.canReadLine())
            m_port = m_process.readLine().trimmed().toInt();
    }
    ~FtpServer()
    {
        m_process.kill();
        m_process.waitForFinished(10000);
    }

    int port() const { return m_port; }
    QString failure() { return log(); }
    QString path(const QString &relative) const { return m_root.filePath(relative); }

    void write(const QString &relative, const QByteArray &bytes) const
    {
        QFile file(path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray read(const QString &relative) const
    {
        QFile file(path(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The server's log so far; waits until it holds `expected` when one is given.
    QString log(const QString &expected = {})
    {
        QDeadlineTimer deadline(15000);
        do {
            m_process.waitForReadyRead(100);
            m_log += QString::fromUtf8(m_process.readAllStandardError());
        } while (!expected.isEmpty() && !m_log.contains(expected) && !deadline.hasExpired());
        return m_log;
    }

private:
    QTemporaryDir m_root;
    QProcess m_process;
    QString m_log;
    int m_port = 0;
};

FtpSettings settingsFor(int port)
{
    FtpSettings settings;
    settings.host = QStringLiteral("127.0.0.1");
    settings.port = port;
    settings.user = kUser;
    settings.password = kPassword;
    settings.tls = FtpTls::Try;
    return settings;
}

QByteArray randomBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(20240611);
    for (char &byte : bytes)
        byte = char(generator.bounded(256));
    // Line ends and a lone CR or LF would be changed by an ASCII-type transfer.
    bytes.replace(0, 6, QByteArrayView("\r\n\n\r\x00\x1a", 6));
    return bytes;
}

class FtpClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        application();
        const QString reason = serverUnavailable();
        if (!reason.isEmpty())
            GTEST_SKIP() << reason.toStdString();
        m_server = std::make_unique<FtpServer>(m_passivePorts);
        ASSERT_GT(m_server->port(), 0) << "the FTP server did not start: " << m_server->failure().toStdString();
        ASSERT_TRUE(QDir(m_server->path({})).mkpath(QStringLiteral("DB/USER1")));
        ASSERT_TRUE(QDir(m_server->path({})).mkpath(QStringLiteral("DB/EMPTY")));
        m_client = std::make_unique<FtpClient>(settingsFor(m_server->port()));
    }
    void TearDown() override
    {
        m_client.reset();
        m_server.reset();
    }

    void connectTo(const QString &folder)
    {
        const FtpResult connected = m_client->connect();
        ASSERT_TRUE(connected.ok) << connected.error.toStdString();
        const FtpResult changed = m_client->changeDirectory(folder);
        ASSERT_TRUE(changed.ok) << changed.error.toStdString();
    }

    // The ports the server offers for passive data connections; empty for any free port.
    QList<int> m_passivePorts;
    std::unique_ptr<FtpServer> m_server;
    std::unique_ptr<FtpClient> m_client;
};

TEST_F(FtpClientTest, ConnectLogsInAndReportsTheCurrentDirectory)
{
    const FtpResult result = m_client->connect();
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(result.reply, QStringLiteral("/"));
    EXPECT_TRUE(result.lastReply.startsWith(QLatin1String("257 \"/\""))) << result.lastReply.toStdString();
    EXPECT_TRUE(result.error.isEmpty());
    EXPECT_TRUE(m_client->isConnected());
}

TEST_F(FtpClientTest, AWholeTransferUsesOneLoginAndEndsWithQuit)
{
    connectTo(QStringLiteral("/DB/USER1"));
    ASSERT_TRUE(m_client->store(QStringLiteral("USER1_1.EOD"), "one").ok);
    ASSERT_TRUE(m_client->listNames(QStringLiteral("*.EOD")).ok);
    ASSERT_TRUE(m_client->retrieve(QStringLiteral("USER1_1.EOD")).ok);
    ASSERT_TRUE(m_client->changeDirectory(QStringLiteral("/DB")).ok);
    ASSERT_TRUE(m_client->changeDirectory(QStringLiteral("/DB/USER1/")).ok);
    ASSERT_TRUE(m_client->remove(QStringLiteral("USER1_1.EOD")).ok);
    EXPECT_TRUE(m_client->disconnect().ok);
    EXPECT_FALSE(m_client->isConnected());

    const QString log = m_server->log(QStringLiteral("<- QUIT"));
    EXPECT_EQ(log.count(QLatin1String("<- USER ")), 1) << log.toStdString();
    EXPECT_EQ(log.count(QLatin1String("<- QUIT")), 1) << log.toStdString();
    EXPECT_TRUE(log.contains(QLatin1String("<- CWD /DB/USER1"))) << log.toStdString();
    EXPECT_FALSE(log.contains(kPassword)) << "the server saw the password outside PASS";
}

struct ConnectFailure
{
    const char *name;
    enum { WrongPassword, TlsRequired, NoServer, ProxyWithoutHost, BadHost } kind;
    const char *expectedText;
};

void PrintTo(const ConnectFailure &failure, std::ostream *os)
{
    *os << failure.name;
}

class FtpConnectFailureTest : public FtpClientTest, public ::testing::WithParamInterface<ConnectFailure>
{
};

TEST_P(FtpConnectFailureTest, FailsWithAReadableErrorAndLeavesTheClientUsable)
{
    const ConnectFailure failure = GetParam();
    FtpSettings settings = settingsFor(m_server->port());
    switch (failure.kind) {
    case ConnectFailure::WrongPassword:
        settings.password = QStringLiteral("not-the-password");
        break;
    case ConnectFailure::TlsRequired:
        settings.tls = FtpTls::Require;
        break;
    case ConnectFailure::NoServer:
        settings.port = closedPort();
        break;
    case ConnectFailure::ProxyWithoutHost:
        settings.proxy.enabled = true;
        settings.proxy.port = 8080;
        break;
    case ConnectFailure::BadHost:
        settings.host = QStringLiteral("127.0.0.1/evil");
        break;
    }
    const QString password = settings.password;
    FtpClient client(settings);

    QElapsedTimer timer;
    timer.start();
    const FtpResult result = client.connect();
    EXPECT_LT(timer.elapsed(), 10000);

    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(client.isConnected());
    EXPECT_TRUE(result.error.contains(QLatin1String(failure.expectedText), Qt::CaseInsensitive))
        << result.error.toStdString();
    EXPECT_FALSE(result.error.contains(password)) << result.error.toStdString();
    EXPECT_FALSE(client.listNames(QStringLiteral("*.EOD")).ok);
    EXPECT_TRUE(client.disconnect().ok);
    EXPECT_TRUE(client.disconnect().ok);
}

INSTANTIATE_TEST_SUITE_P(Cases, FtpConnectFailureTest,
    ::testing::Values(ConnectFailure { "WrongPassword", ConnectFailure::WrongPassword, "530" },
        ConnectFailure { "TlsRequiredByUsNotOffered", ConnectFailure::TlsRequired, "SSL" },
        ConnectFailure { "NothingListening", ConnectFailure::NoServer, "connect" },
        ConnectFailure { "ProxyOnWithoutHost", ConnectFailure::ProxyWithoutHost, "proxy" },
        ConnectFailure { "HostHoldingAPath", ConnectFailure::BadHost, "host" }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(FtpClientTest, ChangeDirectoryRefusesMissingAndRelativeFoldersAndKeepsTheCurrentOne)
{
    connectTo(QStringLiteral("/DB/USER1"));
    m_server->write(QStringLiteral("DB/USER1/here.EOD"), "x");

    for (const QString &folder : { QStringLiteral("/DB/NOBODY"), QStringLiteral("DB/USER1"), QString() }) {
        const FtpResult result = m_client->changeDirectory(folder);
        EXPECT_FALSE(result.ok) << folder.toStdString();
        EXPECT_FALSE(result.error.isEmpty()) << folder.toStdString();
        EXPECT_EQ(m_client->currentDirectory(), QStringLiteral("/DB/USER1"));
    }
    const FtpResult listed = m_client->listNames(QStringLiteral("*.EOD"));
    ASSERT_TRUE(listed.ok) << listed.error.toStdString();
    EXPECT_EQ(listed.names, QStringList { QStringLiteral("here.EOD") });
}

TEST_F(FtpClientTest, StoredFileIsListedRetrievedReplacedAndRemoved)
{
    connectTo(QStringLiteral("/DB/USER1"));
    m_server->write(QStringLiteral("DB/USER1/notes.txt"), "beside");
    const QByteArray bytes = randomBytes(3 * 1024 * 1024 + 7);

    const FtpResult stored = m_client->store(QStringLiteral("USER1_20240611.EOD"), bytes);
    ASSERT_TRUE(stored.ok) << stored.error.toStdString();
    EXPECT_EQ(m_server->read(QStringLiteral("DB/USER1/USER1_20240611.EOD")), bytes);

    const FtpResult listed = m_client->listNames(QStringLiteral("*.EOD"));
    ASSERT_TRUE(listed.ok) << listed.error.toStdString();
    EXPECT_EQ(listed.names, QStringList { QStringLiteral("USER1_20240611.EOD") });

    // After the ASCII listing, files travel in binary again.
    const FtpResult retrieved = m_client->retrieve(QStringLiteral("USER1_20240611.EOD"));
    ASSERT_TRUE(retrieved.ok) << retrieved.error.toStdString();
    EXPECT_EQ(retrieved.data.size(), bytes.size());
    EXPECT_TRUE(retrieved.data == bytes);

    ASSERT_TRUE(m_client->store(QStringLiteral("USER1_20240611.EOD"), "shorter\r\n").ok);
    EXPECT_EQ(m_client->retrieve(QStringLiteral("USER1_20240611.EOD")).data, QByteArray("shorter\r\n"));
    ASSERT_TRUE(m_client->store(QStringLiteral("EMPTY.EOD"), {}).ok);
    EXPECT_TRUE(m_client->retrieve(QStringLiteral("EMPTY.EOD")).data.isEmpty());

    const FtpResult removed = m_client->remove(QStringLiteral("USER1_20240611.EOD"));
    ASSERT_TRUE(removed.ok) << removed.error.toStdString();
    EXPECT_FALSE(QFile::exists(m_server->path(QStringLiteral("DB/USER1/USER1_20240611.EOD"))));
    EXPECT_EQ(m_client->listNames(QStringLiteral("*.EOD")).names, QStringList { QStringLiteral("EMPTY.EOD") });
    EXPECT_TRUE(QFile::exists(m_server->path(QStringLiteral("DB/USER1/notes.txt"))));
}

TEST_F(FtpClientTest, MissingFilesGiveErrorsWithoutLosingTheSession)
{
    connectTo(QStringLiteral("/DB/USER1"));
    const FtpResult retrieved = m_client->retrieve(QStringLiteral("NONE.EOD"));
    EXPECT_FALSE(retrieved.ok);
    EXPECT_TRUE(retrieved.data.isEmpty());
    EXPECT_FALSE(retrieved.error.isEmpty());

    const FtpResult removed = m_client->remove(QStringLiteral("NONE.EOD"));
    EXPECT_FALSE(removed.ok);
    EXPECT_TRUE(removed.error.contains(QLatin1String("NONE.EOD"))) << removed.error.toStdString();
    EXPECT_TRUE(removed.error.contains(QLatin1String("550"))) << removed.error.toStdString();

    EXPECT_TRUE(m_client->store(QStringLiteral("AFTER.EOD"), "ok").ok);
    EXPECT_EQ(m_server->read(QStringLiteral("DB/USER1/AFTER.EOD")), QByteArray("ok"));
}

TEST_F(FtpClientTest, ListingKeepsOnlyNamesMatchingThePattern)
{
    const struct
    {
        const char *folder;
        QStringList files;
        QString pattern;
        QStringList expected;
    } cases[] = {
        { "DB/EMPTY", {}, QStringLiteral("*.EOD"), {} },
        { "DB/A", { "notes.txt", "lower.eod", "X.EOD.bak" }, QStringLiteral("*.EOD"), {} },
        { "DB/B", { "A.EOD", "notes.txt", "b.eod", "EOD", "C.EOD" }, QStringLiteral("*.EOD"), { "A.EOD", "C.EOD" } },
        { "DB/C", { "USER1_1.EOD", "USER2_1.EOD", "USER1_2.txt" }, QStringLiteral("USER1_*.EOD"), { "USER1_1.EOD" } },
        { "DB/D", { "one", "two" }, QString(), { "one", "two" } },
    };
    ASSERT_TRUE(m_client->connect().ok);
    for (const auto &c : cases) {
        const QString folder = QString::fromLatin1(c.folder);
        ASSERT_TRUE(QDir(m_server->path({})).mkpath(folder));
        for (const QString &file : c.files)
            m_server->write(folder + QLatin1Char('/') + file, "x");
        ASSERT_TRUE(m_client->changeDirectory(QLatin1Char('/') + folder).ok) << c.folder;

        const FtpResult listed = m_client->listNames(c.pattern);
        ASSERT_TRUE(listed.ok) << c.folder << ": " << listed.error.toStdString();
        QStringList names = listed.names;
        names.sort();
        EXPECT_EQ(names, c.expected) << c.folder;
    }
}

TEST_F(FtpClientTest, LineBreaksInArgumentsAreRefusedBeforeAnythingIsSent)
{
    connectTo(QStringLiteral("/DB/USER1"));
    m_server->write(QStringLiteral("DB/USER1/victim.EOD"), "keep");
    const QString injected = QStringLiteral("\r\nDELE victim.EOD");
    m_server->log(QStringLiteral("<- CWD"));
    const QDeadlineTimer settle(300);
    while (!settle.hasExpired())
        QThread::msleep(50);
    const qsizetype commandsBefore = m_server->log().count(QLatin1String("<- "));

    const struct
    {
        const char *operation;
        FtpResult result;
    } cases[] = {
        { "changeDirectory", m_client->changeDirectory(QStringLiteral("/DB") + injected) },
        { "listNames", m_client->listNames(QStringLiteral("*.EOD") + injected) },
        { "store", m_client->store(QStringLiteral("a.EOD\nDELE victim.EOD"), "x") },
        { "retrieve", m_client->retrieve(QStringLiteral("a.EOD") + injected) },
        { "remove", m_client->remove(QStringLiteral("a.EOD\rDELE victim.EOD")) },
        { "remove (NUL)", m_client->remove(QStringLiteral("a.EOD") + QChar(0)) },
        { "store (path)", m_client->store(QStringLiteral("../victim.EOD"), "x") },
        { "store (empty name)", m_client->store(QString(), "x") },
    };
    for (const auto &c : cases) {
        EXPECT_FALSE(c.result.ok) << c.operation;
        EXPECT_FALSE(c.result.error.isEmpty()) << c.operation;
    }
    QThread::msleep(300);
    const QString log = m_server->log();
    EXPECT_EQ(log.count(QLatin1String("<- ")), commandsBefore) << log.toStdString();
    EXPECT_FALSE(log.contains(QLatin1String("DELE"))) << log.toStdString();
    EXPECT_EQ(m_server->read(QStringLiteral("DB/USER1/victim.EOD")), QByteArray("keep"));
    EXPECT_TRUE(m_client->store(QStringLiteral("still.EOD"), "ok").ok);
}

const QString kProxyUser = QStringLiteral("orbika-proxy");
const QString kProxyPassword = QStringLiteral("pr0xy-Pa55word");

QString tinyproxyProgram()
{
    static const QString path = [] {
        const QString found = QStandardPaths::findExecutable(QStringLiteral("tinyproxy"));
        return found.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("tinyproxy"),
                                     { QStringLiteral("/usr/bin"), QStringLiteral("/usr/sbin") })
                               : found;
    }();
    return path;
}

// A tinyproxy on 127.0.0.1 that asks for kProxyUser and kProxyPassword and opens CONNECT tunnels only to the
// given ports. It runs in the foreground and logs to its standard output; stopped when it goes out of scope.
class TinyProxy
{
public:
    explicit TinyProxy(const QList<int> &connectPorts)
    {
        // Another process may take the free port before the proxy binds it; try again with a new one.
        for (int attempt = 0; attempt < 3 && m_port == 0; ++attempt)
            start(connectPorts);
    }
    ~TinyProxy() { stop(); }
    TinyProxy(const TinyProxy &) = delete;
    TinyProxy &operator=(const TinyProxy &) = delete;

    int port() const { return m_port; }

    // The proxy's log so far; waits until it holds `expected` when one is given.
    QString log(const QString &expected = {})
    {
        QDeadlineTimer deadline(15000);
        do {
            m_process.waitForReadyRead(100);
            m_log += QString::fromUtf8(m_process.readAllStandardOutput());
        } while (!expected.isEmpty() && !m_log.contains(expected) && !deadline.hasExpired());
        return m_log;
    }

private:
    void start(const QList<int> &connectPorts)
    {
        const int port = closedPort();
        QByteArray config = "Port " + QByteArray::number(port) + '\n';
        config += "Listen 127.0.0.1\nAllow 127.0.0.1\nLogLevel Info\nDisableViaHeader Yes\n";
        config += "BasicAuth " + kProxyUser.toUtf8() + ' ' + kProxyPassword.toUtf8() + '\n';
        // Without a ConnectPort line tinyproxy would tunnel to every port; ranges are not accepted.
        for (const int allowed : connectPorts)
            config += "ConnectPort " + QByteArray::number(allowed) + '\n';
        if (::geteuid() == 0) {
            // As root it changes to this user after reading the configuration and binding its port.
            config += "User nobody\nGroup ";
            config += ::getgrnam("nogroup") ? "nogroup\n" : "nobody\n";
        }
        const QString path = m_folder.filePath(QStringLiteral("tinyproxy.conf"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(config) != config.size())
            return;
        file.close();

        m_process.setProgram(tinyproxyProgram());
        m_process.setArguments({ QStringLiteral("-d"), QStringLiteral("-c"), path });
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start();
        if (!m_process.waitForStarted(15000))
            return;
        QDeadlineTimer deadline(15000);
        while (m_process.state() == QProcess::Running && !deadline.hasExpired()) {
            if (acceptsConnections(port) && m_process.state() == QProcess::Running) {
                m_port = port;
                return;
            }
            m_process.waitForFinished(50);
        }
        m_log += QString::fromUtf8(m_process.readAllStandardOutput());
        stop();
    }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill();
        m_process.waitForFinished(10000);
    }

    QTemporaryDir m_folder;
    QProcess m_process;
    QString m_log;
    int m_port = 0;
};

// The FTP server offers passive data connections on three fixed ports, so a proxy can allow exactly those.
class FtpProxyTest : public FtpClientTest
{
protected:
    void SetUp() override
    {
        application();
        if (tinyproxyProgram().isEmpty())
            GTEST_SKIP() << "tinyproxy is not installed";
        m_passivePorts = closedPorts(3);
        ASSERT_EQ(m_passivePorts.size(), 3);
        FtpClientTest::SetUp();
    }

    // A proxy that tunnels to the FTP control port and to `dataPorts`.
    std::unique_ptr<TinyProxy> startProxy(const QList<int> &dataPorts)
    {
        auto proxy = std::make_unique<TinyProxy>(QList<int> { m_server->port() } + dataPorts);
        EXPECT_GT(proxy->port(), 0) << "tinyproxy did not start: " << proxy->log().toStdString();
        return proxy;
    }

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

    static QString connectLine(int port) { return QStringLiteral("CONNECT 127.0.0.1:%1 ").arg(port); }
};

TEST_F(FtpProxyTest, StoreListAndRetrieveTunnelTheControlAndEveryDataConnection)
{
    const auto proxy = startProxy(m_passivePorts);
    ASSERT_GT(proxy->port(), 0);
    FtpClient client(proxiedSettings(proxy->port(), kProxyUser, kProxyPassword));
    const QByteArray bytes = randomBytes(512 * 1024 + 3);

    const FtpResult connected = client.connect();
    ASSERT_TRUE(connected.ok) << connected.error.toStdString() << "\n" << proxy->log().toStdString();
    EXPECT_EQ(connected.reply, QStringLiteral("/"));
    ASSERT_TRUE(client.changeDirectory(QStringLiteral("/DB/USER1")).ok);

    const FtpResult stored = client.store(QStringLiteral("USER1_1.EOD"), bytes);
    ASSERT_TRUE(stored.ok) << stored.error.toStdString();
    EXPECT_TRUE(m_server->read(QStringLiteral("DB/USER1/USER1_1.EOD")) == bytes);
    const FtpResult listed = client.listNames(QStringLiteral("*.EOD"));
    ASSERT_TRUE(listed.ok) << listed.error.toStdString();
    EXPECT_EQ(listed.names, QStringList { QStringLiteral("USER1_1.EOD") });
    const FtpResult retrieved = client.retrieve(QStringLiteral("USER1_1.EOD"));
    ASSERT_TRUE(retrieved.ok) << retrieved.error.toStdString();
    EXPECT_TRUE(retrieved.data == bytes) << "retrieved " << retrieved.data.size() << " of " << bytes.size();
    EXPECT_TRUE(client.disconnect().ok);

    // One tunnel carries the control connection for the whole session; each transfer opens its own data tunnel.
    const QString serverLog = m_server->log(QStringLiteral("<- QUIT"));
    EXPECT_EQ(serverLog.count(QLatin1String("<- USER ")), 1) << serverLog.toStdString();
    const QString log = proxy->log();
    EXPECT_EQ(log.count(connectLine(m_server->port())), 1) << log.toStdString();
    qsizetype dataTunnels = 0;
    for (const int port : std::as_const(m_passivePorts))
        dataTunnels += log.count(connectLine(port));
    EXPECT_GE(dataTunnels, 3) << log.toStdString();
    EXPECT_FALSE(log.contains(QLatin1String("Refused CONNECT"))) << log.toStdString();
}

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

TEST_P(FtpProxyLoginTest, RefusedProxyLoginFailsClearlyAndNothingReachesTheServer)
{
    const ProxyLoginFailure failure = GetParam();
    const auto proxy = startProxy(m_passivePorts);
    ASSERT_GT(proxy->port(), 0);
    const QString proxyPassword = QString::fromUtf8(failure.password);
    FtpClient client(proxiedSettings(proxy->port(), QString::fromUtf8(failure.user), proxyPassword));

    QElapsedTimer timer;
    timer.start();
    const FtpResult result = client.connect();
    EXPECT_LT(timer.elapsed(), 10000);

    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(client.isConnected());
    EXPECT_TRUE(result.error.contains(QLatin1String(failure.expectedText))) << result.error.toStdString();
    EXPECT_TRUE(result.error.contains(QLatin1String("proxy"), Qt::CaseInsensitive)) << result.error.toStdString();
    for (const QString &secret : { proxyPassword, kProxyPassword, kPassword }) {
        if (secret.isEmpty())
            continue;
        EXPECT_FALSE(result.error.contains(secret)) << result.error.toStdString();
        EXPECT_FALSE(result.lastReply.contains(secret)) << result.lastReply.toStdString();
    }
    EXPECT_FALSE(client.store(QStringLiteral("USER1_1.EOD"), "never").ok);

    EXPECT_FALSE(QFile::exists(m_server->path(QStringLiteral("DB/USER1/USER1_1.EOD"))));
    EXPECT_TRUE(QDir(m_server->path(QStringLiteral("DB/USER1"))).isEmpty());
    EXPECT_TRUE(proxy->log().contains(connectLine(m_server->port())));
    EXPECT_FALSE(m_server->log().contains(QLatin1String("<- USER"))) << "the proxy let the login through";
}

INSTANTIATE_TEST_SUITE_P(Cases, FtpProxyLoginTest,
    ::testing::Values(ProxyLoginFailure { "WrongPassword", "orbika-proxy", "not-the-pr0xy-password", "401" },
        ProxyLoginFailure { "UnknownUser", "someone-else", "pr0xy-Pa55word", "401" },
        ProxyLoginFailure { "NoCredentials", "", "", "407" }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(FtpProxyTest, AProxyRefusingTheDataPortsFailsTransfersWithoutWaitingForTheTimeOut)
{
    // Only the control port is allowed: the login works, every data connection is refused.
    const auto proxy = startProxy({});
    ASSERT_GT(proxy->port(), 0);
    FtpClient client(proxiedSettings(proxy->port(), kProxyUser, kProxyPassword));
    ASSERT_EQ(client.settings().readTimeoutMs, 30000);
    ASSERT_TRUE(client.connect().ok);
    ASSERT_TRUE(client.changeDirectory(QStringLiteral("/DB/USER1")).ok);
    m_server->write(QStringLiteral("DB/USER1/THERE.EOD"), "there");

    const struct
    {
        const char *operation;
        std::function<FtpResult()> run;
    } cases[] = {
        { "listNames", [&] { return client.listNames(QStringLiteral("*.EOD")); } },
        { "listNames (all)", [&] { return client.listNames({}); } },
        { "store", [&] { return client.store(QStringLiteral("NEW.EOD"), "new"); } },
        { "retrieve", [&] { return client.retrieve(QStringLiteral("THERE.EOD")); } },
    };
    for (const auto &c : cases) {
        QElapsedTimer timer;
        timer.start();
        const FtpResult result = c.run();
        EXPECT_LT(timer.elapsed(), 10000) << c.operation;
        EXPECT_FALSE(result.ok) << c.operation;
        EXPECT_TRUE(result.data.isEmpty()) << c.operation;
        EXPECT_TRUE(result.names.isEmpty()) << c.operation;
        EXPECT_TRUE(result.error.contains(QLatin1String("403"))) << c.operation << ": " << result.error.toStdString();
        EXPECT_TRUE(result.error.contains(QLatin1String("proxy"), Qt::CaseInsensitive))
            << c.operation << ": " << result.error.toStdString();
        EXPECT_FALSE(result.error.contains(kProxyPassword)) << c.operation;
    }
    // Commands that need no data connection still work.
    EXPECT_TRUE(client.changeDirectory(QStringLiteral("/DB")).ok);
    EXPECT_TRUE(client.remove(QStringLiteral("USER1/THERE.EOD")).error.contains(QLatin1String("plain file name")));
    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(client.disconnect().ok);
    EXPECT_LT(timer.elapsed(), 10000);

    EXPECT_FALSE(QFile::exists(m_server->path(QStringLiteral("DB/USER1/NEW.EOD"))));
    EXPECT_EQ(m_server->read(QStringLiteral("DB/USER1/THERE.EOD")), QByteArray("there"));
    const QString log = proxy->log(QStringLiteral("Refused CONNECT"));
    bool refusedADataPort = false;
    for (const int port : std::as_const(m_passivePorts))
        refusedADataPort
            = refusedADataPort || log.contains(QStringLiteral("Refused CONNECT method on port %1").arg(port));
    EXPECT_TRUE(refusedADataPort) << log.toStdString();
}

TEST(FtpClientOffline, OperationsBeforeConnectFailAndDisconnectIsSafe)
{
    FtpClient client(settingsFor(closedPort()));
    EXPECT_FALSE(client.isConnected());
    for (const FtpResult &result : { client.changeDirectory(QStringLiteral("/DB")),
             client.listNames(QStringLiteral("*.EOD")), client.store(QStringLiteral("A.EOD"), "x"),
             client.retrieve(QStringLiteral("A.EOD")), client.remove(QStringLiteral("A.EOD")) }) {
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error, QStringLiteral("Not connected to the FTP server."));
    }
    EXPECT_TRUE(client.disconnect().ok);
}

TEST(FtpNameMatches, GlobsAreCaseSensitive)
{
    const struct
    {
        const char *pattern;
        const char *name;
        bool matches;
    } cases[] = {
        { "*.EOD", "USER1_2024.EOD", true },
        { "*.EOD", ".EOD", true },
        { "*.EOD", "user1.eod", false },
        { "*.EOD", "A.EOD.bak", false },
        { "*.EOD", "EOD", false },
        { "USER?_*.EOD", "USER7_x.EOD", true },
        { "USER?_*.EOD", "USER17_x.EOD", false },
        { "[AB]*.EOD", "B1.EOD", true },
        { "[!AB]*.EOD", "B1.EOD", false },
        { "[a-c].txt", "b.txt", true },
        { "*a*b", "xxaxxbxb", true },
        { "*a*b", "xxaxxbxc", false },
        { "", "", true },
        { "", "x", false },
        { "[", "[", true },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ftpNameMatches(QString::fromLatin1(c.pattern), QString::fromLatin1(c.name)), c.matches)
            << c.pattern << " against " << c.name;
    }
}

} // namespace
