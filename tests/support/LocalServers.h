#pragma once

// Real servers for tests, each on 127.0.0.1 on a free port and stopped when it goes out of scope: FTP servers on
// pyftpdlib (FtpServer), vsftpd (VsftpdServer) and proftpd (ProftpdServer, plain or over TLS), and an HTTP proxy
// on tinyproxy (TinyProxy). Before starting one, ask its unavailableReason(): a test skips with that text when the
// program is missing.
//
// Nothing here needs a test fixture class; only write() records a test failure when it cannot write.

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <ostream>
#include <string>

namespace orbika::testsupport {

// The login pyftpdlib servers ask for by default.
inline const QString kFtpUser = QStringLiteral("orbika");
inline const QString kFtpPassword = QStringLiteral("s3cret-Pa55word");
// The proxy login tinyproxy asks for by default.
inline const QString kProxyUser = QStringLiteral("orbika-proxy");
inline const QString kProxyPassword = QStringLiteral("pr0xy-Pa55word");

// Makes a QCoreApplication, which QProcess needs, when the test program has no application object yet.
void ensureCoreApplication();

// A TCP port on 127.0.0.1 that nothing listens on (at the moment of the call).
int closedPort();
// `count` distinct TCP ports on 127.0.0.1 that nothing listens on.
QList<int> closedPorts(int count);
// Whether something accepts TCP connections on 127.0.0.1:port.
bool acceptsConnections(int port);

// `size` bytes from a fixed seed, starting with CR LF, LF CR, NUL and ^Z, which an ASCII-type transfer would
// change: a file that only arrives intact in binary type.
QByteArray randomBytes(qsizetype size, quint32 seed = 20240611);

// An FTP server process serving a fresh temporary folder. Folders and files are made and read here directly;
// the client reaches them through remotePath(), which may differ from path() (see VsftpdServer).
class LocalFtpServer
{
public:
    virtual ~LocalFtpServer();
    LocalFtpServer(const LocalFtpServer &) = delete;
    LocalFtpServer &operator=(const LocalFtpServer &) = delete;

    // The control port, 0 when the server did not start.
    int port() const { return m_port; }
    // Which server program this is ("pyftpdlib", "vsftpd"), for test names and messages.
    QString name() const { return m_name; }
    // The login the client must use.
    QString user() const { return m_user; }
    QString password() const { return m_password; }

    // The local path of `relative` inside the served folder; the folder itself for an empty `relative`.
    QString path(const QString &relative = {}) const;
    // The absolute folder or file name the client uses for `relative` ("/DB/USER1" for "DB/USER1"), without a
    // trailing slash; "/" or the served folder's own absolute path for an empty `relative`.
    QString remotePath(const QString &relative = {}) const;

    // Makes the folder and its parents inside the served folder, writable by the server.
    bool mkpath(const QString &relative) const;
    // Writes a file the server may read, replace and delete; the folder must exist. Records a test failure and
    // returns false when the file cannot be written.
    bool write(const QString &relative, const QByteArray &bytes) const;
    // The file's bytes, empty when it is missing.
    QByteArray read(const QString &relative) const;

    // The server's log so far, waiting up to 15 s until it holds `expected` when one is given. Every command the
    // server receives shows as a line holding "<- COMMAND ARGUMENTS", every reply as "-> CODE TEXT".
    virtual QString log(const QString &expected = {}) = 0;
    // Why the server did not start: its output so far.
    QString failure() { return log(); }

    // Whether the server speaks TLS, and then the file of certificates a client must trust to reach it.
    bool usesTls() const { return !m_caFile.isEmpty(); }
    QString caFile() const { return m_caFile; }

protected:
    LocalFtpServer(QString name, QString user, QString password);
    // The server's file owner when it is not this process's user; set before the first mkpath() or write().
    void setOwner(int uid, int gid);
    // Runs a server program that listens on `port` in the foreground, in a process group of its own, with its output
    // in the file `outputName` of m_folder, and waits until it accepts connections. False when the program cannot
    // run at all; when it ran but never listened, port() stays 0 and the log holds the files `reasons` of m_folder
    // (its output among them), which say why.
    bool runDaemon(const QString &program, const QStringList &arguments, int port, const QString &outputName,
                   const QStringList &reasons);
    // Ends the program and every session process it forked.
    void stopDaemon();

    QTemporaryDir m_folder;
    QString m_root; // the served folder
    QString m_remoteRoot; // the served folder as the client sees it, "" for "/"
    QProcess m_process;
    QString m_log;
    int m_port = 0;
    QString m_caFile;

private:
    void chown(const QString &localPath) const;

    QString m_name;
    QString m_user;
    QString m_password;
    int m_uid = -1;
    int m_gid = -1;
};

// pyftpdlib (python3-pyftpdlib, run by /usr/bin/python3) logging in one user with every permission. The served
// folder is "/" for the client. It does not expand name patterns: "NLST *.EOD" gets 550.
class FtpServer : public LocalFtpServer
{
public:
    enum class Listing {
        AsStored, // in the order the file system gives
        Descending, // names in descending order: the newest upload first
        AllNames // NLST ignores its argument and lists every name of the folder
    };

    struct Options
    {
        QString user = kFtpUser;
        QString password = kFtpPassword;
        // The ports it offers for passive data connections; empty for any free port.
        QList<int> passivePorts{};
        Listing listing = Listing::AsStored;
        // Drops every data connection (RETR, STOR, NLST) after this many bytes and replies 426; 0 never.
        qint64 dropDataAfterBytes = 0;
        // The server kills itself (SIGKILL) when it receives a command line that starts with this text ("STOR",
        // "CWD /DB/USER20"), before it acts on it; empty never.
        QString dieOnCommand{};
        // The server kills itself (SIGKILL) once a data connection has carried this many bytes, after writing to
        // the file what it received so far; 0 never.
        qint64 dieAfterDataBytes = 0;
        // Refuses to rename files (RNFR gets 550), as a server may whose login is not allowed to.
        bool refuseRename = false;
        // Refuses to delete files (DELE gets 550), as a server may whose login is not allowed to.
        bool refuseDelete = false;
        // Refuses to make folders (MKD gets 550), as a server may whose login is not allowed to.
        bool refuseMakeDirectory = false;
        // Keeps only the first this many bytes of every stored file and still answers 226, as a full disk or a
        // quota may; -1 keeps them all.
        qint64 keepStoredBytes = -1;
        // Adds this many bytes to every stored file and still answers 226; 0 never.
        qint64 growStoredBytes = 0;
        // Has no SIZE command (502), as some servers do not.
        bool refuseSize = false;
        // Answers SIZE with the file's size plus this many bytes (fewer when negative); 0 tells the truth.
        qint64 sizeOffBy = 0;
        // Answers SIZE with 550, as if it could not tell the size of any file.
        bool sizeUnavailable = false;
        // Acts on a command line that starts with this text ("STOR", "CWD /DB/USER7") only `delayMs` later, a slow
        // server for that command; the other sessions are served meanwhile. Empty never.
        QString delayCommand{};
        int delayMs = 0;
        // Sends every data connection (RETR, NLST) at about this many bytes a second; 0 at full speed.
        qint64 sendBytesPerSecond = 0;
        // Reads every data connection (STOR) at about this many bytes a second; 0 at full speed.
        qint64 readBytesPerSecond = 0;
        // NLST, and STAT of a folder, send names without end.
        bool endlessListing = false;
        // RETR of a file that is there sends bytes without end; SIZE is not implemented (502).
        bool endlessFiles = false;
        // RETR of a file whose name holds this text gets 550, as a file another process holds may; empty never.
        QString refuseRetrievalOf{};
        // RETR of a file whose name holds `shortRetrievalOf` sends all but the last `shortRetrievalBy` bytes of it and
        // still answers 226. Empty never.
        QString shortRetrievalOf{};
        qint64 shortRetrievalBy = 0;
        // Refuses every login with a reply that repeats the password it was sent.
        bool echoPassword = false;
        // Greets a control connection from an address that holds this many already with 421 and closes it, as a
        // server limiting connections per address does; 0 no limit.
        int maxConnectionsPerAddress = 0;
        // Lets a session log in while this many others are logged in, then answers its first command after PWD
        // with 421 and closes it, as a server enforcing a limit per user after the login does; 0 no limit.
        int maxLoggedIn = 0;
        // Accepts a control connection while this many others are open and never greets it; 0 greets every one.
        int maxGreeted = 0;
        // Closes with 421 a session that has sent no command and had no reply this long, as servers close idle
        // sessions; it finds them whenever another session sends a command. 0 never.
        int idleTimeoutMs = 0;
        // Lists a folder in its reply to STAT, as pyftpdlib does; false answers 502, as a server without the command.
        bool knowsStat = true;
        // Answers STAT with these lines, separated by "\n", the last one ending the reply; empty for the listing.
        QString statReply{};
    };

    // Why no pyftpdlib server can start here, empty when one can.
    static QString unavailableReason();

    FtpServer();
    explicit FtpServer(const Options &options);
    ~FtpServer() override;

    QString log(const QString &expected = {}) override;

    // Kills the server at once (SIGKILL), as a crash or a power cut would; its files stay as they are.
    void kill();

private:
    QTemporaryDir m_logFolder;
    qint64 m_logRead = 0;
};

// vsftpd in standalone mode with anonymous login only: user() is "anonymous", password() any text, and the
// client may list (vsftpd expands "NLST *.EOD" and sends an empty list when nothing matches), store (replacing a
// file), retrieve and delete files in every folder below the served one, and make folders.
//
// Run as root, the session is locked into the served folder as the user "ftp" (the owner of what mkpath() and
// write() make), so the client sees it as "/" ("/DB/USER1"). vsftpd refuses a locked-in root it could write to:
// the served folder itself is read-only to the client, only the folders below it are writable.
// Run as another user (or as root without an "ftp" user with a home folder), vsftpd runs as that user and is not
// locked in: the client sees the real absolute path of the served folder, and may write in it too.
class VsftpdServer : public LocalFtpServer
{
public:
    struct Options
    {
        // The range of ports it offers for passive data connections; 0 and 0 for any free port.
        int passiveMinPort = 0;
        int passiveMaxPort = 0;
    };

    // Why no vsftpd can start here, empty when one can.
    static QString unavailableReason();
    // The vsftpd program, empty when it is not installed.
    static QString program();

    VsftpdServer();
    explicit VsftpdServer(const Options &options);
    ~VsftpdServer() override;

    // Whether the client's view is locked into the served folder (remotePath("DB") is "/DB").
    bool isLockedIn() const { return !m_lockedUser.isEmpty(); }
    QString log(const QString &expected = {}) override;

private:
    bool start(const Options &options);

    QString m_lockedUser; // the user the session runs as when locked in
    qint64 m_logRead = 0;
};

// A self-signed certificate for the address 127.0.0.1 (subjectAltName IP:127.0.0.1) and its key (P-256, quick to
// make), PEM files that openssl makes once per test program.
struct TestCertificate
{
    QString certificate;
    QString key;
    QString error; // why openssl could not make it; empty when it did
};
// The certificate TLS servers present.
const TestCertificate &serverCertificate();
// Another one, which no server presents: a client that trusts only it refuses every server.
const TestCertificate &strangerCertificate();
// One for the host name ftp.orbika.invalid, which a server may present instead (ProftpdServer::Options): trusted,
// it still does not match the address 127.0.0.1.
const TestCertificate &otherNameCertificate();

// proftpd 1.3.8 from Debian's proftpd-core and proftpd-mod-crypto, unpacked (not installed, since it conflicts
// with vsftpd) by scripts/unpack-proftpd.sh into ORBIKA_PROFTPD_DIR, by default ~/.cache/orbika/proftpd. It logs
// in kFtpUser with kFtpPassword, expands name patterns ("NLST *.EOD" with no match answers 450), and logs
// "PASS (hidden)" for the password. Without TLS it answers AUTH with 500; with TLS it presents
// serverCertificate() and caFile() names that certificate's file.
//
// Run as root, the session is locked into the served folder as the user "nobody" (the owner of what mkpath() and
// write() make), so the client sees it as "/"; as another user, it runs as that user and the client sees the real
// absolute path of the served folder.
class ProftpdServer : public LocalFtpServer
{
public:
    struct Options
    {
        bool tls = false;
        // With tls, the certificate it presents instead of serverCertificate().
        const TestCertificate *certificate = nullptr;
    };

    // Why no proftpd can start here, empty when one can.
    static QString unavailableReason(bool tls);
    // The folder proftpd is unpacked in.
    static QString folder();

    explicit ProftpdServer(const Options &options);
    ~ProftpdServer() override;

    QString log(const QString &expected = {}) override;

private:
    bool start(const Options &options);

    qint64 m_logRead = 0;
};

// The FTP server programs transfer tests run against, each with its default options.
enum class FtpServerProgram { Pyftpdlib, Vsftpd, Proftpd, ProftpdTls };
// A name for test names: "pyftpdlib", "vsftpd", "proftpd", "proftpdTls".
std::string testNameOf(FtpServerProgram program);
inline void PrintTo(FtpServerProgram program, std::ostream *os)
{
    *os << testNameOf(program);
}
// Why no server of the program can start here, empty when one can.
QString unavailableReason(FtpServerProgram program);
std::unique_ptr<LocalFtpServer> startFtpServer(FtpServerProgram program);

// tinyproxy asking for a user and password (HTTP basic) and tunnelling CONNECT only to the allowed ports. It runs
// in the foreground and logs to its standard output.
class TinyProxy
{
public:
    struct Options
    {
        QString user = kProxyUser;
        QString password = kProxyPassword;
        // The ports CONNECT may reach; empty allows every port.
        QList<int> connectPorts;
        // MaxClients: past this many connections at once, a new one is accepted but not served until one ends; 0
        // for tinyproxy's default.
        int maxClients = 0;
    };

    // Why no tinyproxy can start here, empty when one can.
    static QString unavailableReason();
    // The tinyproxy program, empty when it is not installed.
    static QString program();

    explicit TinyProxy(const Options &options);
    ~TinyProxy();
    TinyProxy(const TinyProxy &) = delete;
    TinyProxy &operator=(const TinyProxy &) = delete;

    // The proxy port, 0 when it did not start.
    int port() const { return m_port; }
    // The proxy's log so far, waiting up to 15 s until it holds `expected` when one is given.
    QString log(const QString &expected = {});

private:
    void start(const Options &options);
    void stop();

    QTemporaryDir m_folder;
    QProcess m_process;
    QString m_log;
    qint64 m_logRead = 0;
    int m_port = 0;
};

} // namespace orbika::testsupport
