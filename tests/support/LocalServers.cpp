#include "LocalServers.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QThread>

#include <arpa/inet.h>
#include <crypt.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <utility>

namespace orbika::testsupport {

namespace {

// A fixed path, not a search: the probe for pyftpdlib and the server itself must run the same
// interpreter, or the probe would tell nothing about the server.
const QString kPython = QStringLiteral("/usr/bin/python3");

// Binds port 0 and reports the port in the server's first line, so the port is free and the server already
// listens when the test reads it. Every command it receives goes to standard error. A fourth argument, a
// comma-separated list of ports, fixes the ports it offers for passive data connections. Faults come through the
// environment: ORBIKA_TEST_FTP_LISTING=descending lists every folder in descending name order, =all makes NLST
// ignore its argument,
// ORBIKA_TEST_FTP_DROP_AFTER=N drops every data connection after N bytes, with a 426 reply;
// ORBIKA_TEST_FTP_DIE_ON=TEXT kills the server when a command line starts with TEXT, and ORBIKA_TEST_FTP_DIE_AFTER=N
// once a data connection has carried N bytes, each time with a last log line "killed by the test: ...";
// ORBIKA_TEST_FTP_NO_RENAME=1 takes away the right to rename files, ORBIKA_TEST_FTP_NO_DELETE=1 that to delete them,
// ORBIKA_TEST_FTP_NO_MKD=1 that to make folders;
// ORBIKA_TEST_FTP_KEEP_STORED=N keeps only the first N bytes of every STOR and still answers 226;
// ORBIKA_TEST_FTP_GROW_STORED=N adds N bytes to every STOR; ORBIKA_TEST_FTP_NO_SIZE=1 answers SIZE with 502 and
// ORBIKA_TEST_FTP_SIZE_550=1 with 550; ORBIKA_TEST_FTP_SIZE_OFF_BY=N adds N to
// every size SIZE gives; ORBIKA_TEST_FTP_DELAY_ON=TEXT acts on a command line that starts
// with TEXT only ORBIKA_TEST_FTP_DELAY_MS milliseconds later, serving the other sessions meanwhile.
// Hostile servers: ORBIKA_TEST_FTP_SEND_RATE=N sends data connections at about N bytes a second and
// ORBIKA_TEST_FTP_READ_RATE=N reads them so; ORBIKA_TEST_FTP_ENDLESS_NLST=1 lists names without end,
// ORBIKA_TEST_FTP_ENDLESS_RETR=1 sends bytes without end for any file there is, and has no SIZE;
// ORBIKA_TEST_FTP_BUSY_RETR_OF=TEXT answers RETR of a file whose name holds TEXT with 550;
// ORBIKA_TEST_FTP_SHORT_RETR_OF=TEXT sends all but the last ORBIKA_TEST_FTP_SHORT_RETR_BY bytes of a file whose name
// holds TEXT, with 226;
// ORBIKA_TEST_FTP_ECHO_PASS=1 refuses every login with a reply that repeats the password;
// ORBIKA_TEST_FTP_MAX_PER_ADDRESS=N greets a control connection from an address that holds N already with 421;
// ORBIKA_TEST_FTP_MAX_LOGGED_IN=N lets a session log in while N others are logged in, then answers its first command
// after PWD with 421 and closes it; ORBIKA_TEST_FTP_MAX_GREETED=N never greets a connection while N others are open;
// ORBIKA_TEST_FTP_IDLE_TIMEOUT=S closes with 421 a session that has sent no command and had no reply for S seconds;
// ORBIKA_TEST_FTP_NO_STAT=1 answers STAT with 502, ORBIKA_TEST_FTP_STAT_REPLY=LINES with those lines; the endless
// NLST also makes STAT of a folder endless.
const char *const kPyftpdlibScript = R"PY(
import logging, os, signal, sys
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import DTPHandler, FTPHandler
from pyftpdlib.servers import FTPServer
logging.basicConfig(stream=sys.stderr, level=logging.DEBUG)
authorizer = DummyAuthorizer()
renaming = "" if os.environ.get("ORBIKA_TEST_FTP_NO_RENAME") else "f"
authorizer.add_user(sys.argv[1], sys.argv[2], sys.argv[3], perm="elradmw" + renaming)
if os.environ.get("ORBIKA_TEST_FTP_NO_DELETE"):
    authorizer.user_table[sys.argv[1]]["perm"] = authorizer.user_table[sys.argv[1]]["perm"].replace("d", "")
if os.environ.get("ORBIKA_TEST_FTP_NO_MKD"):
    authorizer.user_table[sys.argv[1]]["perm"] = authorizer.user_table[sys.argv[1]]["perm"].replace("m", "")
FTPHandler.authorizer = authorizer
FTPHandler.auth_failed_timeout = 0.2
# pyftpdlib 1.5.7 closes a passive data connection that arrived before its command (NLST, RETR) whenever its loop
# asks that channel whether it is readable meanwhile, taking it for one the client dropped; the command then waits
# for a connection that never comes. With several sessions at once the loop asks often. Keep such a connection
# until its command comes.
def wait_for_command(self):
    return self.receive if self._initialized else False
DTPHandler.readable = wait_for_command
if len(sys.argv) > 4:
    FTPHandler.passive_ports = [int(port) for port in sys.argv[4].split(",")]
if os.environ.get("ORBIKA_TEST_FTP_LISTING") == "descending":
    class DescendingFS(AbstractedFS):
        def listdir(self, path):
            return sorted(AbstractedFS.listdir(self, path), reverse=True)
    FTPHandler.abstracted_fs = DescendingFS
if os.environ.get("ORBIKA_TEST_FTP_LISTING") == "all":
    plain_nlst = FTPHandler.ftp_NLST
    def nlst_all(self, path):
        return plain_nlst(self, self.fs.ftp2fs(self.fs.cwd))
    FTPHandler.ftp_NLST = nlst_all
drop_after = int(os.environ.get("ORBIKA_TEST_FTP_DROP_AFTER", "0"))
if drop_after > 0:
    class DroppingDTP(DTPHandler):
        def drop(self):
            self.transfer_finished = False
            self._resp = ("426 Connection dropped by the test server.", logging.info)
            self.close()
        def send(self, data):
            if self.tot_bytes_sent >= drop_after:
                self.drop()
                return 0
            return DTPHandler.send(self, data[:drop_after - self.tot_bytes_sent])
        def handle_read(self):
            DTPHandler.handle_read(self)
            if not self._closed and self.tot_bytes_received >= drop_after:
                self.drop()
        handle_read_event = handle_read
    FTPHandler.dtp_handler = DroppingDTP
    FTPHandler.use_sendfile = False
# A STAT of a folder stands for its CWD, and a DELE or RETR of an absolute path for that of the plain name: a fault
# set on one strikes the same step whichever way the client goes.
def same_step(line, prefix):
    if line.startswith(prefix):
        return True
    cmd, _, arg = line.partition(" ")
    if cmd == "STAT" and arg:
        return ("CWD " + arg).startswith(prefix)
    if cmd in ("DELE", "RETR") and arg.startswith("/"):
        return (cmd + " " + arg.rsplit("/", 1)[1]).startswith(prefix)
    return False
def die(why):
    logging.info("killed by the test: %s", why)
    os.kill(os.getpid(), signal.SIGKILL)
die_on = os.environ.get("ORBIKA_TEST_FTP_DIE_ON", "")
if die_on:
    act_on_command = FTPHandler.pre_process_command
    def pre_process_command(self, line, cmd, arg):
        if same_step(line, die_on):
            die(line)
        act_on_command(self, line, cmd, arg)
    FTPHandler.pre_process_command = pre_process_command
die_after = int(os.environ.get("ORBIKA_TEST_FTP_DIE_AFTER", "0"))
if die_after > 0:
    receive = DTPHandler.handle_read
    def handle_read(self):
        self.ac_in_buffer_size = max(1, die_after - self.tot_bytes_received)
        receive(self)
        if self.tot_bytes_received >= die_after:
            self.file_obj.flush()
            die("%d bytes received" % self.tot_bytes_received)
    DTPHandler.handle_read = DTPHandler.handle_read_event = handle_read
    send = DTPHandler.send
    def send_at_most(self, data):
        if self.tot_bytes_sent >= die_after:
            die("%d bytes sent" % self.tot_bytes_sent)
        return send(self, data[:die_after - self.tot_bytes_sent])
    DTPHandler.send = send_at_most
    FTPHandler.use_sendfile = False
keep_stored = int(os.environ.get("ORBIKA_TEST_FTP_KEEP_STORED", "-1"))
if keep_stored >= 0:
    def keep_first_bytes(self, file):
        if os.path.getsize(file) > keep_stored:
            os.truncate(file, keep_stored)
    FTPHandler.on_file_received = keep_first_bytes
size_off_by = int(os.environ.get("ORBIKA_TEST_FTP_SIZE_OFF_BY", "0"))
if size_off_by:
    def wrong_size(self, path):
        self.respond("213 %d" % (os.path.getsize(path) + size_off_by))
    FTPHandler.ftp_SIZE = wrong_size
grow_stored = int(os.environ.get("ORBIKA_TEST_FTP_GROW_STORED", "0"))
if grow_stored > 0:
    def add_bytes(self, file):
        with open(file, "ab") as stored:
            stored.write(b"X" * grow_stored)
    FTPHandler.on_file_received = add_bytes
if os.environ.get("ORBIKA_TEST_FTP_SIZE_550"):
    def size_unavailable(self, path):
        self.respond("550 Could not get file size (test server).")
    FTPHandler.ftp_SIZE = size_unavailable
if os.environ.get("ORBIKA_TEST_FTP_NO_SIZE"):
    def no_size(self, path):
        self.respond("502 Command not implemented by the test server.")
    FTPHandler.ftp_SIZE = no_size
delay_on = os.environ.get("ORBIKA_TEST_FTP_DELAY_ON", "")
if delay_on:
    delay = int(os.environ.get("ORBIKA_TEST_FTP_DELAY_MS", "0")) / 1000.0
    act_at_once = FTPHandler.pre_process_command
    def act_later(self, line, cmd, arg):
        if same_step(line, delay_on):
            logging.info("delayed by the test: %s", line)
            self.ioloop.call_later(delay, act_at_once, self, line, cmd, arg)
        else:
            act_at_once(self, line, cmd, arg)
    FTPHandler.pre_process_command = act_later
send_rate = int(os.environ.get("ORBIKA_TEST_FTP_SEND_RATE", "0"))
read_rate = int(os.environ.get("ORBIKA_TEST_FTP_READ_RATE", "0"))
if send_rate > 0 or read_rate > 0:
    from pyftpdlib.handlers import ThrottledDTPHandler
    ThrottledDTPHandler.write_limit = send_rate
    ThrottledDTPHandler.read_limit = read_rate
    FTPHandler.dtp_handler = ThrottledDTPHandler
    FTPHandler.use_sendfile = False
class Endless:
    def __init__(self, block):
        self.block = block
        self.count = 0
    def more(self):
        self.count += 1
        return self.block(self.count)
if os.environ.get("ORBIKA_TEST_FTP_ENDLESS_NLST"):
    def endless_nlst(self, path):
        names = lambda n: b"".join(b"N%d_%d.EOD\r\n" % (n, i) for i in range(1000))
        self.push_dtp_data(Endless(names), isproducer=True, cmd="NLST")
        return path
    FTPHandler.ftp_NLST = endless_nlst
    def endless_stat(self, path):
        lines = lambda n: b"".join(b"-rw-r--r--   1 orbika   orbika          1 Jan 01 00:00 N%d_%d.EOD\r\n" % (n, i)
                                   for i in range(1000))
        self.push("213-Status of \"%s\":\r\n" % path)
        self.push_with_producer(Endless(lines))
    FTPHandler.ftp_STAT = endless_stat
if os.environ.get("ORBIKA_TEST_FTP_NO_STAT"):
    FTPHandler.ftp_STAT = lambda self, path: self.respond("502 Command not implemented by the test server.")
stat_reply = os.environ.get("ORBIKA_TEST_FTP_STAT_REPLY", "")
if stat_reply:
    # A reply of these lines, "\n" between them, in place of the folder's listing.
    FTPHandler.ftp_STAT = lambda self, path: self.push(stat_reply.replace("\n", "\r\n") + "\r\n")
if os.environ.get("ORBIKA_TEST_FTP_ENDLESS_RETR"):
    def endless_retr(self, file):
        self.push_dtp_data(Endless(lambda n: b"x" * 65536), isproducer=True, cmd="RETR")
        return file
    FTPHandler.ftp_RETR = endless_retr
    # A server that announced no size; libcurl would otherwise stop reading at the size SIZE gave.
    FTPHandler.ftp_SIZE = lambda self, path: self.respond("502 SIZE not implemented.")
busy_file = os.environ.get("ORBIKA_TEST_FTP_BUSY_RETR_OF", "")
if busy_file:
    available_retr = FTPHandler.ftp_RETR
    def busy_retr(self, file):
        if busy_file in os.path.basename(file):
            self.respond("550 The file is in use by another process.")
            return
        return available_retr(self, file)
    FTPHandler.ftp_RETR = busy_retr
short_of = os.environ.get("ORBIKA_TEST_FTP_SHORT_RETR_OF", "")
if short_of:
    short_by = int(os.environ.get("ORBIKA_TEST_FTP_SHORT_RETR_BY", "0"))
    whole_retr = FTPHandler.ftp_RETR
    def short_retr(self, file):
        if short_of not in os.path.basename(file):
            return whole_retr(self, file)
        with open(file, "rb") as whole:
            data = whole.read()
        self.push_dtp_data(data[:max(0, len(data) - short_by)], cmd="RETR")
        return file
    FTPHandler.ftp_RETR = short_retr
if os.environ.get("ORBIKA_TEST_FTP_ECHO_PASS"):
    def echo_pass(self, line):
        self.respond("530 Password %s is wrong." % line)
    FTPHandler.ftp_PASS = echo_pass
logged_in_max = int(os.environ.get("ORBIKA_TEST_FTP_MAX_LOGGED_IN", "0"))
if logged_in_max > 0:
    logged_in = []
    plain_login = FTPHandler.on_login
    def on_login(self, username):
        logged_in[:] = [session for session in logged_in if not session._closed]
        self.over_limit = len(logged_in) >= logged_in_max
        if not self.over_limit:
            logged_in.append(self)
        plain_login(self, username)
    FTPHandler.on_login = on_login
    within_limit = FTPHandler.pre_process_command
    def close_over_limit(self, line, cmd, arg):
        if getattr(self, "over_limit", False) and cmd != "PWD":
            self.respond("421 Too many sessions for this user (test server).")
            self.close_when_done()
            return
        within_limit(self, line, cmd, arg)
    FTPHandler.pre_process_command = close_over_limit
greeted_max = int(os.environ.get("ORBIKA_TEST_FTP_MAX_GREETED", "0"))
if greeted_max > 0:
    greeted = []
    greet = FTPHandler.handle
    def greet_within_limit(self):
        greeted[:] = [session for session in greeted if not session._closed]
        if len(greeted) >= greeted_max:
            logging.info("never greeted by the test")
            return
        greeted.append(self)
        greet(self)
    FTPHandler.handle = greet_within_limit
idle_timeout = float(os.environ.get("ORBIKA_TEST_FTP_IDLE_TIMEOUT", "0"))
if idle_timeout > 0:
    # Checked whenever a session sends a command: the time a session waits for a reply never counts as idle.
    import time
    sessions = []
    busy_respond = FTPHandler.respond
    def respond_and_note(self, resp, logfun=logging.debug):
        self.last_active = time.monotonic()
        busy_respond(self, resp, logfun)
    FTPHandler.respond = respond_and_note
    act_on_fresh = FTPHandler.pre_process_command
    def close_idle_sessions(self, line, cmd, arg):
        now = time.monotonic()
        sessions[:] = [session for session in sessions if not session._closed and not session._closing]
        for session in sessions:
            if session is not self and now - session.last_active > idle_timeout:
                session.respond("421 Control connection timed out.")
                session.close_when_done()
        if self not in sessions:
            sessions.append(self)
        self.last_active = now
        act_on_fresh(self, line, cmd, arg)
    FTPHandler.pre_process_command = close_idle_sessions
server = FTPServer(("127.0.0.1", 0), FTPHandler)
server.max_cons_per_ip = int(os.environ.get("ORBIKA_TEST_FTP_MAX_PER_ADDRESS", "0"))
print(server.address[1], flush=True)
server.serve_forever()
)PY";

sockaddr_in loopback(int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(quint16(port));
    return address;
}

// A socket bound to a free loopback port, and that port; -1 and 0 when none could be bound.
std::pair<int, int> bindFreePort()
{
    // Below the range the system hands out by itself (32768 and up here): a port chosen there and closed again for a
    // server to bind soon after could meanwhile become the passive port of another test's server, or the local end
    // of another test's connection. Only a port another test chose the same way can still be taken in between.
    constexpr int First = 20000;
    constexpr int Last = 32767;
    for (int attempt = 0; attempt < 64; ++attempt) {
        const int port = First + int(QRandomGenerator::global()->bounded(Last - First + 1));
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        const sockaddr_in address = loopback(port);
        if (fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0)
            return {fd, port};
        if (fd >= 0)
            ::close(fd);
    }
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = loopback(0);
    socklen_t length = sizeof address;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        return {fd, ntohs(address.sin_port)};
    if (fd >= 0)
        ::close(fd);
    return {-1, 0};
}

// Follows a server's log file: appends to `log` what was written after `read` bytes, and waits up to 15 s for
// `expected` to show up in it. With `translate`, only whole lines are taken (the rest comes with the next read),
// each as `translate` rewrites it.
QString followLogFile(const QString &path, qint64 &read, QString &log, const QString &expected,
                      const std::function<QString(const QString &)> &translate = {})
{
    // One limit for the whole call, not for each round of reading.
    QDeadlineTimer deadline(15000);
    QFile file(path);
    while (true) {
        // The server may not have made its file yet, so opening is tried again in each round until
        // it works; from then on the file stays open.
        if (file.isOpen() || file.open(QIODevice::ReadOnly)) {
            // Back to the first byte not taken yet. With `translate` the last read may have gone
            // past an unfinished line, which has to be read again from its start.
            file.seek(read);
            QByteArray more = file.readAll();
            if (translate) {
                // Cuts off an unfinished last line. For "ab\ncd" the last line end is at 2, so 3
                // bytes stay, `read` grows by 3 and "cd" is read again next time. Without a line
                // end lastIndexOf gives -1, so nothing stays and `read` does not move.
                more.truncate(more.lastIndexOf('\n') + 1);
                read += more.size();
                for (const QByteArray &line : more.split('\n')) {
                    // Splitting text that ends in a line end leaves an empty last piece, which
                    // must not become a line of its own. Blank lines in the log are dropped the
                    // same way.
                    if (!line.isEmpty())
                        log += translate(QString::fromUtf8(line)) + QLatin1Char('\n');
                }
            } else {
                read += more.size();
                log += QString::fromUtf8(more);
            }
        }
        // An empty `expected` means one read without waiting. The search covers the whole log
        // gathered so far, so text that an earlier call already returned ends the wait at once.
        // When time runs out the log comes back without the text, and the caller has to check for
        // it.
        if (expected.isEmpty() || log.contains(expected) || deadline.hasExpired())
            return log;
        QThread::msleep(translate ? 20 : 50);
    }
}

// Servers often live in the sbin folders, which an ordinary user's PATH may lack, so those are
// searched second. Empty when the program is in neither place.
QString findProgram(const QString &name)
{
    const QString found = QStandardPaths::findExecutable(name);
    return found.isEmpty()
        ? QStandardPaths::findExecutable(name, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")})
        : found;
}

// A vsftpd log line with "FTP command: Client "127.0.0.1", "CWD /DB"" shortened to "<- CWD /DB", and a
// response to "-> 250 ...".
QString readableLogLine(const QString &line)
{
    static const struct
    {
        // The marker ends with the quote that opens the client's address, so the search for the
        // closing quote can begin right behind it.
        QLatin1String marker;
        QLatin1String arrow;
    } kinds[] = {
        {QLatin1String("FTP command: Client \""), QLatin1String("<- ")},
        {QLatin1String("FTP response: Client \""), QLatin1String("-> ")},
    };
    for (const auto &kind : kinds) {
        const qsizetype at = line.indexOf(kind.marker);
        if (at < 0)
            continue;
        const qsizetype text = line.indexOf(QLatin1String("\", \""), at + kind.marker.size());
        if (text < 0)
            continue;
        QString said = line.mid(text + 4);
        if (said.endsWith(QLatin1Char('"')))
            said.chop(1);
        // Whatever vsftpd wrote ahead of the marker stays in front of the arrow.
        return line.left(at) + kind.arrow + said;
    }
    // Lines of another kind, or without a quoted message, pass through unchanged.
    return line;
}

// A user "ftp" with an existing home folder, which vsftpd needs to lock an anonymous session in as root.
QString lockedInUser(int &uid, int &gid)
{
    // Without root the process can neither lock a session into a folder nor change its user. On an
    // empty result uid and gid are left as the caller set them.
    if (::geteuid() != 0)
        return {};
    const passwd *user = ::getpwnam("ftp");
    if (!user || !QFileInfo(QString::fromLocal8Bit(user->pw_dir)).isDir())
        return {};
    uid = int(user->pw_uid);
    gid = int(user->pw_gid);
    return QStringLiteral("ftp");
}

} // namespace

void ensureCoreApplication()
{
    // An application object made elsewhere is used as it is; Qt allows one at a time.
    if (QCoreApplication::instance())
        return;
    // QCoreApplication keeps a reference to argc and the argv pointer for its whole life, so these
    // must be static like the application itself.
    static int argc = 1;
    static char name[] = "tests";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}

// Gives a port that nobody listens on at this moment, or 0 when none could be bound. The socket
// was never connected, so closing it frees the port at once. Nothing reserves it afterwards, which
// is why the servers that use it try more than once.
int closedPort()
{
    const auto [fd, port] = bindFreePort();
    if (fd >= 0)
        ::close(fd);
    return port;
}

// Returns fewer than `count` ports when some could not be bound, so a caller that needs the full
// number must check the size.
QList<int> closedPorts(int count)
{
    // All bound at once, so they are distinct.
    QList<int> fds;
    QList<int> ports;
    for (int i = 0; i < count; ++i) {
        const auto [fd, port] = bindFreePort();
        if (fd < 0)
            continue;
        fds.append(fd);
        ports.append(port);
    }
    // Closed after the last bind: a port released earlier could be handed out a second time within
    // this call.
    for (const int fd : std::as_const(fds))
        ::close(fd);
    return ports;
}

// Makes a real connection and drops it without a word, so the server on that port sees a client
// come and go and may log it.
bool acceptsConnections(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in address = loopback(port);
    const bool accepted = fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    if (fd >= 0)
        ::close(fd);
    return accepted;
}

// The same size and seed give the same bytes, so a failing transfer can be repeated with the same
// content.
QByteArray randomBytes(qsizetype size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(seed);
    // Fills every byte, which the uninitialized array above relies on. The upper bound is
    // exclusive, so the values run from 0 to 255.
    for (char &byte : bytes)
        byte = char(generator.bounded(256));
    // Line ends and a lone CR or LF would be changed by an ASCII-type transfer.
    const QByteArrayView fragile("\r\n\n\r\x00\x1a", 6);
    // The view has an explicit length because the text contains a zero byte, where a plain C
    // string would end. Sizes below 6 take just the beginning: size 2 gives CR LF, and size 0
    // copies nothing.
    std::copy_n(fragile.begin(), std::min(size, fragile.size()), bytes.begin());
    return bytes;
}

// LocalFtpServer

LocalFtpServer::LocalFtpServer(QString name, QString user, QString password)
    : m_root(m_folder.path())
    , m_name(std::move(name))
    , m_user(std::move(user))
    , m_password(std::move(password))
{
}

// Nothing to stop here: the server classes end their process in their own destructors, which run
// first, while the folder with its files still exists.
LocalFtpServer::~LocalFtpServer() = default;

// Names the account that chown hands files to, so that a server whose sessions run as another user
// can change what a test puts there. A negative uid turns that off.
void LocalFtpServer::setOwner(int uid, int gid)
{
    m_uid = uid;
    m_gid = gid;
}

// False means that the program could not be run at all, so another attempt is pointless. True
// means that it ran, not that it came up: success is m_port being set. The constructors' loops
// rest on this, ending on false and trying a new port on true with m_port still 0.
bool LocalFtpServer::runDaemon(const QString &program, const QStringList &arguments, int port,
                               const QString &outputName, const QStringList &reasons)
{
    // Its own process group, so stopping it also ends the session processes it forked.
    m_process.setChildProcessModifier([] { ::setsid(); });
    m_process.setProgram(program);
    m_process.setArguments(arguments);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // A file, not a pipe: a pipe nobody reads while a test runs fills up and stops the server.
    m_process.setStandardOutputFile(m_folder.filePath(outputName), QIODevice::Append);
    m_process.start();
    if (!m_process.waitForStarted(15000)) {
        m_log += QStringLiteral("could not run %1: %2\n").arg(program, m_process.errorString());
        return false;
    }
    QDeadlineTimer deadline(15000);
    while (m_process.state() == QProcess::Running && !deadline.hasExpired()) {
        // The state is checked again after the connection because another process may be the one
        // that answered: a daemon that lost the port to it exits, and its port must not be
        // reported as ours.
        if (acceptsConnections(port) && m_process.state() == QProcess::Running) {
            m_port = port;
            return true;
        }
        // Serves as the pause between two tries. Unlike a plain sleep it ends early when the
        // daemon exits, and it lets QProcess notice the exit and update its state.
        m_process.waitForFinished(20);
    }
    // It did not come up: its own words say why.
    for (const QString &name : reasons) {
        // Names are relative to the server's folder. A file the daemon never made, such as a TLS
        // log without TLS, is passed over.
        QFile output(m_folder.filePath(name));
        if (output.open(QIODevice::ReadOnly))
            m_log += QString::fromLocal8Bit(output.readAll());
    }
    // A daemon that runs but does not answer must be gone before the next attempt, since QProcess
    // cannot start while its old process is running.
    stopDaemon();
    return true;
}

void LocalFtpServer::stopDaemon()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    const qint64 pid = m_process.processId();
    // setsid made the daemon the leader of a group with its own process id as number, so the
    // negative id reaches it and its session processes. The check on pid matters: kill with 0
    // would signal the tests' own group, and with -1 every process this user may signal.
    if (pid > 1)
        ::kill(pid_t(-pid), SIGKILL);
    m_process.kill();
    // Collects the dead child and brings the state to NotRunning, which the next start and the
    // early return above depend on.
    m_process.waitForFinished(10000);
}

// Hides the system function of the same name, hence the leading :: in the call. A failure is
// recorded against the running test but does not stop it.
void LocalFtpServer::chown(const QString &localPath) const
{
    if (m_uid >= 0 && ::chown(QFile::encodeName(localPath).constData(), uid_t(m_uid), gid_t(m_gid)) != 0)
        ADD_FAILURE() << "could not hand " << localPath.toStdString() << " to the FTP server's user";
}

// The place of a served file on this machine; remotePath gives the name an FTP client uses for the
// same file.
QString LocalFtpServer::path(const QString &relative) const
{
    return relative.isEmpty() ? m_root : QDir(m_root).filePath(relative);
}

// m_remoteRoot is the folder's own full path when the session sees the whole file system. With it
// empty, "a//b/" becomes "/a/b" and an empty argument "/"; with "/tmp/x/root" they become
// "/tmp/x/root/a/b" and "/tmp/x/root".
QString LocalFtpServer::remotePath(const QString &relative) const
{
    QString remote = m_remoteRoot;
    if (!relative.isEmpty())
        remote += QLatin1Char('/') + QDir::cleanPath(relative);
    return remote.isEmpty() ? QStringLiteral("/") : remote;
}

bool LocalFtpServer::mkpath(const QString &relative) const
{
    if (!QDir(m_root).mkpath(relative))
        return false;
    // Hand every folder below the served one to the server's user, also those that were there already.
    QString folder = m_root;
    // For "a/b" this hands over "a" and then "a/b". The served folder itself is left out, as
    // vsftpd refuses a locked-in root that its session can write to.
    for (const QString &part : QDir::cleanPath(relative).split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        folder += QLatin1Char('/') + part;
        chown(folder);
    }
    return true;
}

// Replaces an existing file. The folder it goes into must exist already, so call mkpath first for
// anything deeper than the served folder.
bool LocalFtpServer::write(const QString &relative, const QByteArray &bytes) const
{
    QFile file(path(relative));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        ADD_FAILURE() << "could not write " << file.fileName().toStdString() << ": "
                      << file.errorString().toStdString();
        return false;
    }
    // Closing passes on what QFile still buffers, so the server can see the content as soon as
    // this method returns.
    file.close();
    chown(file.fileName());
    return true;
}

// A missing file and an empty one both give an empty array; a test that must tell them apart has
// to look at path() itself.
QByteArray LocalFtpServer::read(const QString &relative) const
{
    QFile file(path(relative));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// FtpServer

QString FtpServer::unavailableReason()
{
    // The probe starts a Python process, so its answer is kept for the rest of the run.
    static const QString reason = [] {
        if (!QFile::exists(kPython))
            return QStringLiteral("%1 is not installed").arg(kPython);
        QProcess probe;
        probe.start(kPython, {QStringLiteral("-c"), QStringLiteral("import pyftpdlib")});
        // waitForFinished also gives false when the interpreter could not be started. The import
        // ends with a nonzero exit code when the module is missing.
        if (!probe.waitForFinished(30000) || probe.exitCode() != 0)
            return QStringLiteral("pyftpdlib is not installed (python3-pyftpdlib)");
        return QString();
    }();
    return reason;
}

FtpServer::FtpServer()
    : FtpServer(Options{})
{
}

FtpServer::FtpServer(const Options &options)
    : LocalFtpServer(QStringLiteral("pyftpdlib"), options.user, options.password)
{
    QStringList arguments{QStringLiteral("-c"), QString::fromUtf8(kPyftpdlibScript), options.user, options.password,
                          m_root};
    if (!options.passivePorts.isEmpty()) {
        QStringList ports;
        for (const int port : options.passivePorts)
            ports.append(QString::number(port));
        arguments.append(ports.join(QLatin1Char(',')));
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (options.listing == Listing::Descending)
        environment.insert(QStringLiteral("ORBIKA_TEST_FTP_LISTING"), QStringLiteral("descending"));
    else if (options.listing == Listing::AllNames)
        environment.insert(QStringLiteral("ORBIKA_TEST_FTP_LISTING"), QStringLiteral("all"));
    if (options.dropDataAfterBytes > 0)
        environment.insert(QStringLiteral("ORBIKA_TEST_FTP_DROP_AFTER"), QString::number(options.dropDataAfterBytes));
    if (options.refuseRename)
        environment.insert(QStringLiteral("ORBIKA_TEST_FTP_NO_RENAME"), QStringLiteral("1"));
    if (options.refuseDelete)
        environment.insert(QStringLiteral("ORBIKA_TEST_FTP_NO_DELETE"), QStringLiteral("1"));
    if (options.refuseMakeDirectory)
        environment.insert(QStringLiteral("ORBIKA_TEST_FTP_NO_MKD"), QStringLiteral("1"));
    if (!options.dieOnCommand.isEmpty())
        environment.insert(QStringLiteral("ORBIKA_TEST_FTP_DIE_ON"), options.dieOnCommand);
    if (options.dieAfterDataBytes > 0)
        environment.insert(QStringLiteral("ORBIKA_TEST_FTP_DIE_AFTER"), QString::number(options.dieAfterDataBytes));
    if (options.keepStoredBytes >= 0)
        environment.insert(QStringLiteral("ORBIKA_TEST_FTP_KEEP_STORED"), QString::number(options.keepStoredBytes));
    if (options.growStoredBytes > 0)
        environment.insert(QStringLiteral("ORBIKA_TEST_FTP_GROW_STORED"), QString::number(options.growStoredBytes));
    if (options.refuseSize)
        environment.insert(QStringLiteral("ORBIKA_TEST_FTP_NO_SIZE"), QStringLiteral("1"));
    if (options.sizeOffBy != 0)
        environment.insert(QStringLiteral("ORBIKA_TEST_FTP_SIZE_OFF_BY"), QString::number(options.sizeOffBy));
    if (options.sizeUnavailable)
        environment.insert(QStringLiteral("ORBIKA_TEST_FTP_SIZE_550"), QStringLiteral("1"));
    if (!options.delayCommand.isEmpty()) {
        environment.insert(QStringLiteral("ORBIKA_TEST_FTP_DELAY_ON"), options.delayCommand);
        environment.insert(QStringLiteral("ORBIKA_TEST_FTP_DELAY_MS"), QString::number(options.delayMs));
    }
    if (options.sendBytesPerSecond > 0)
        environment.insert(QStringLiteral("ORBIKA_TEST_FTP_SEND_RATE"), QString::number(options.sendBytesPerSecond));
    if (options.readBytesPerSecond > 0)
        environment.insert(QStringLiteral("ORBIKA_TEST_FTP_READ_RATE"), QString::number(options.readBytesPerSecond));
    if (options.endlessListing)
        environment.insert(QStringLiteral("ORBIKA_TEST_FTP_ENDLESS_NLST"), QStringLiteral("1"));
    if (options.endlessFiles)
        environment.insert(QStringLiteral("ORBIKA_TEST_FTP_ENDLESS_RETR"), QStringLiteral("1"));
    if (!options.refuseRetrievalOf.isEmpty())
        environment.insert(QStringLiteral("ORBIKA_TEST_FTP_BUSY_RETR_OF"), options.refuseRetrievalOf);
    if (!options.shortRetrievalOf.isEmpty()) {
        environment.insert(QStringLiteral("ORBIKA_TEST_FTP_SHORT_RETR_OF"), options.shortRetrievalOf);
        environment.insert(QStringLiteral("ORBIKA_TEST_FTP_SHORT_RETR_BY"), QString::number(options.shortRetrievalBy));
    }
    if (options.echoPassword)
        environment.insert(QStringLiteral("ORBIKA_TEST_FTP_ECHO_PASS"), QStringLiteral("1"));
    if (options.maxConnectionsPerAddress > 0)
        environment.insert(QStringLiteral("ORBIKA_TEST_FTP_MAX_PER_ADDRESS"),
                           QString::number(options.maxConnectionsPerAddress));
    if (options.maxLoggedIn > 0)
        environment.insert(QStringLiteral("ORBIKA_TEST_FTP_MAX_LOGGED_IN"), QString::number(options.maxLoggedIn));
    if (options.maxGreeted > 0)
        environment.insert(QStringLiteral("ORBIKA_TEST_FTP_MAX_GREETED"), QString::number(options.maxGreeted));
    if (options.idleTimeoutMs > 0)
        environment.insert(QStringLiteral("ORBIKA_TEST_FTP_IDLE_TIMEOUT"),
                           QString::number(options.idleTimeoutMs / 1000.0));
    if (!options.knowsStat)
        environment.insert(QStringLiteral("ORBIKA_TEST_FTP_NO_STAT"), QStringLiteral("1"));
    if (!options.statReply.isEmpty())
        environment.insert(QStringLiteral("ORBIKA_TEST_FTP_STAT_REPLY"), options.statReply);
    m_process.setProcessEnvironment(environment);
    // The log goes to a file: a pipe nobody reads while a test runs fills up and stops the server.
    m_process.setStandardErrorFile(m_logFolder.filePath(QStringLiteral("pyftpdlib.log")));
    m_process.setProgram(kPython);
    m_process.setArguments(arguments);
    m_process.start();
    QDeadlineTimer deadline(30000);
    while (!m_process.canReadLine() && m_process.state() != QProcess::NotRunning && !deadline.hasExpired())
        m_process.waitForReadyRead(200);
    if (m_process.canReadLine())
        m_port = m_process.readLine().trimmed().toInt();
}

// Waits for the end of the process, since the temporary folders it uses are removed right after
// this body.
FtpServer::~FtpServer()
{
    m_process.kill();
    m_process.waitForFinished(10000);
}

QString FtpServer::log(const QString &expected)
{
    return followLogFile(m_logFolder.filePath(QStringLiteral("pyftpdlib.log")), m_logRead, m_log, expected);
}

// Ends the server in the middle of whatever it is doing. m_port, the served folder and the log
// file stay, so a test can look at what was left behind.
void FtpServer::kill()
{
    m_process.kill();
    m_process.waitForFinished(10000);
}

// VsftpdServer

QString VsftpdServer::program()
{
    static const QString path = findProgram(QStringLiteral("vsftpd"));
    return path;
}

QString VsftpdServer::unavailableReason()
{
    if (program().isEmpty())
        return QStringLiteral("vsftpd is not installed (apt-get install vsftpd)");
    return {};
}

VsftpdServer::VsftpdServer()
    : VsftpdServer(Options{})
{
}

VsftpdServer::VsftpdServer(const Options &options)
    : LocalFtpServer(QStringLiteral("vsftpd"), QStringLiteral("anonymous"), QStringLiteral("orbika@localhost"))
{
    // A subfolder is served rather than the temporary folder itself, so the configuration and log
    // files beside it do not show up in listings.
    m_root = m_folder.filePath(QStringLiteral("root"));
    const QString secureFolder = m_folder.filePath(QStringLiteral("empty"));
    if (!QDir().mkpath(m_root) || !QDir().mkpath(secureFolder)) {
        m_log = QStringLiteral("could not make the folders in %1\n").arg(m_folder.path());
        return;
    }
    const auto folderPermissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
        | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    // Stay -1 when lockedInUser finds no user to lock in.
    int uid = -1;
    int gid = -1;
    m_lockedUser = lockedInUser(uid, gid);
    if (isLockedIn()) {
        // The session changes to the user "ftp" and must reach the served folder; that folder stays root's
        // (vsftpd refuses a locked-in root the session could write to) and everything below it is the user's.
        for (const QString &folder : {m_folder.path(), m_root, secureFolder})
            QFile::setPermissions(folder, folderPermissions);
        setOwner(uid, gid);
    } else {
        // Such a session sees the real file system, so its paths begin with the folder's own. It
        // is the canonical path because a working directory comes back with symbolic links
        // resolved.
        m_remoteRoot = QFileInfo(m_root).canonicalFilePath();
    }

    // Another process may take the free port before vsftpd binds it; try again with a new one.
    for (int attempt = 0; attempt < 3 && m_port == 0; ++attempt) {
        // False means that the configuration could not be written or the program not run, which a
        // new port would not cure.
        if (!start(options))
            break;
    }
}

VsftpdServer::~VsftpdServer()
{
    stopDaemon();
}

// Writes a fresh configuration for a newly chosen port and runs vsftpd with it; the result has the
// meaning it has in runDaemon.
bool VsftpdServer::start(const Options &options)
{
    const int port = closedPort();
    const QByteArray folder = QFile::encodeName(m_folder.path());
    // background=NO keeps vsftpd in the process that QProcess started; if it detached, the daemon
    // would look finished and could not be stopped. vsftpd accepts no spaces around the equals
    // signs.
    QByteArray config = "listen=YES\nlisten_ipv6=NO\nlisten_address=127.0.0.1\nbackground=NO\n";
    config += "listen_port=" + QByteArray::number(port) + '\n';
    config += "anonymous_enable=YES\nlocal_enable=NO\nanon_root=" + QFile::encodeName(m_root) + '\n';
    config += "write_enable=YES\nanon_upload_enable=YES\nanon_mkdir_write_enable=YES\n";
    // Anonymous users may by default neither delete nor rename, nor download files that are not
    // readable by everyone; these settings lift that. The umask gives uploads mode 644, so the
    // tests can read them.
    config += "anon_other_write_enable=YES\nanon_world_readable_only=NO\nanon_umask=022\n";
    config += "pasv_enable=YES\npasv_address=127.0.0.1\nconnect_from_port_20=NO\n";
    if (options.passiveMinPort > 0) {
        config += "pasv_min_port=" + QByteArray::number(options.passiveMinPort) + '\n';
        config += "pasv_max_port=" + QByteArray::number(options.passiveMaxPort) + '\n';
    }
    // secure_chroot_dir has to be an existing folder, the empty one made in the constructor.
    config += "ssl_enable=NO\nseccomp_sandbox=NO\nsecure_chroot_dir=" + folder + "/empty\n";
    // log_ftp_protocol writes each command and response to the log, which are the lines
    // readableLogLine shortens.
    config += "xferlog_enable=YES\nlog_ftp_protocol=YES\ndual_log_enable=NO\nsyslog_enable=NO\n";
    config += "vsftpd_log_file=" + folder + "/vsftpd.log\n";
    // As root the session changes to the user found by lockedInUser. Without root it cannot change
    // users at all, so vsftpd has to be told to stay the one that started it.
    if (isLockedIn())
        config += "ftp_username=" + m_lockedUser.toUtf8() + '\n';
    else
        config += "run_as_launching_user=YES\n";

    const QString path = m_folder.filePath(QStringLiteral("vsftpd.conf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(config) != config.size()) {
        m_log += QStringLiteral("could not write %1\n").arg(path);
        return false;
    }
    file.close();

    return runDaemon(program(), {path}, port, QStringLiteral("vsftpd.out"), {QStringLiteral("vsftpd.out")});
}

QString VsftpdServer::log(const QString &expected)
{
    return followLogFile(m_folder.filePath(QStringLiteral("vsftpd.log")), m_logRead, m_log, expected, readableLogLine);
}

// Certificates

namespace {

// The group of proftpd's sessions when it runs as root.
QByteArray proftpdGroup()
{
    // Systems differ in what they call this group. The group file and the configuration both take
    // the name from here, so they agree.
    return ::getgrnam("nogroup") ? "nogroup" : "nobody";
}

// For the address 127.0.0.1 unless another `host` name is given.
TestCertificate makeCertificate(const QString &name, const QString &host = {})
{
    ensureCoreApplication();
    static QTemporaryDir folder;
    TestCertificate made;
    const QString openssl = findProgram(QStringLiteral("openssl"));
    if (openssl.isEmpty()) {
        made.error = QStringLiteral("openssl is not installed (apt-get install openssl)");
        return made;
    }
    made.certificate = folder.filePath(name + QStringLiteral(".pem"));
    made.key = folder.filePath(name + QStringLiteral(".key"));
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(
        openssl,
        {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
         QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
         QStringLiteral("-days"), QStringLiteral("30"), QStringLiteral("-subj"),
         QStringLiteral("/CN=") + (host.isEmpty() ? QStringLiteral("127.0.0.1") : host), QStringLiteral("-addext"),
         host.isEmpty() ? QStringLiteral("subjectAltName=IP:127.0.0.1") : QStringLiteral("subjectAltName=DNS:") + host,
         QStringLiteral("-keyout"), made.key, QStringLiteral("-out"), made.certificate});
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        made.error =
            QStringLiteral("openssl could not make a certificate: ") + QString::fromLocal8Bit(process.readAll());
    return made;
}

} // namespace

// Made on the first call and then reused, so the servers in one run share it and openssl runs once
// for it.
const TestCertificate &serverCertificate()
{
    static const TestCertificate certificate = makeCertificate(QStringLiteral("server"));
    return certificate;
}

// Carries the same name and address as the server's but has its own key, so a client that trusts
// this one instead must reject the server.
const TestCertificate &strangerCertificate()
{
    static const TestCertificate certificate = makeCertificate(QStringLiteral("stranger"));
    return certificate;
}

const TestCertificate &otherNameCertificate()
{
    static const TestCertificate certificate =
        makeCertificate(QStringLiteral("other-name"), QStringLiteral("ftp.orbika.invalid"));
    return certificate;
}

// ProftpdServer

QString ProftpdServer::folder()
{
    // ORBIKA_PROFTPD_DIR is taken exactly as given, while the cache folder gets a suffix: with
    // XDG_CACHE_HOME=/c the result is /c/orbika/proftpd, and with neither set it is
    // .cache/orbika/proftpd in the home folder.
    const QString given = qEnvironmentVariable("ORBIKA_PROFTPD_DIR");
    if (!given.isEmpty())
        return given;
    const QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    return (cache.isEmpty() ? QDir::homePath() + QStringLiteral("/.cache") : cache) + QStringLiteral("/orbika/proftpd");
}

QString ProftpdServer::unavailableReason(bool tls)
{
    const QString unpacked = folder();
    // The TLS module is asked for even without `tls`, so an incomplete unpacking is noticed in
    // either case. openssl is needed just to make the certificate.
    if (!QFileInfo(unpacked + QStringLiteral("/usr/sbin/proftpd")).isExecutable()
        || !QFileInfo(unpacked + QStringLiteral("/usr/lib/proftpd/mod_tls.so")).isFile())
        return QStringLiteral("proftpd is not unpacked in %1 (scripts/unpack-proftpd.sh)").arg(unpacked);
    if (tls && findProgram(QStringLiteral("openssl")).isEmpty())
        return QStringLiteral("openssl is not installed (apt-get install openssl)");
    return {};
}

ProftpdServer::ProftpdServer(const Options &options)
    : LocalFtpServer(options.tls ? QStringLiteral("proftpd (TLS)") : QStringLiteral("proftpd"), kFtpUser, kFtpPassword)
{
    m_root = m_folder.filePath(QStringLiteral("root"));
    if (!QDir().mkpath(m_root)) {
        m_log = QStringLiteral("could not make the folder %1\n").arg(m_root);
        return;
    }
    if (options.tls) {
        const TestCertificate &certificate = options.certificate ? *options.certificate : serverCertificate();
        if (!certificate.error.isEmpty()) {
            m_log = certificate.error;
            return;
        }
        m_caFile = certificate.certificate;
    }

    QByteArray identity;
    if (::geteuid() == 0) {
        // The session runs as "nobody", locked into the served folder, and must reach it.
        const passwd *nobody = ::getpwnam("nobody");
        const group *nogroup = ::getgrnam(proftpdGroup().constData());
        if (!nobody) {
            m_log = QStringLiteral("there is no user \"nobody\" to run proftpd's sessions as\n");
            return;
        }
        const int uid = int(nobody->pw_uid);
        const int gid = nogroup ? int(nogroup->gr_gid) : int(nobody->pw_gid);
        const auto folderPermissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
            | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
        for (const QString &folder : {m_folder.path(), m_root})
            QFile::setPermissions(folder, folderPermissions);
        setOwner(uid, gid);
        identity = QByteArray::number(uid) + ':' + QByteArray::number(gid);
    } else {
        m_remoteRoot = QFileInfo(m_root).canonicalFilePath();
        identity = QByteArray::number(::getuid()) + ':' + QByteArray::number(::getgid());
    }

    // proftpd refuses a user file that others may read.
    const char *hash = ::crypt(password().toUtf8().constData(), "$6$orbikatest$");
    const QByteArray users = user().toUtf8() + ':' + QByteArray(hash ? hash : "*") + ':' + identity
        + "::" + QFile::encodeName(m_root) + ":/bin/sh\n";
    const QByteArray groups = proftpdGroup() + ":x:" + identity.mid(identity.indexOf(':') + 1) + ":\n";
    for (const auto &[name, text] : {std::pair{"passwd", users}, std::pair{"group", groups}}) {
        QFile file(m_folder.filePath(QLatin1String(name)));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size()
            || !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner)) {
            m_log = QStringLiteral("could not write %1\n").arg(file.fileName());
            return;
        }
    }

    // Another process may take the free port before proftpd binds it; try again with a new one.
    for (int attempt = 0; attempt < 3 && m_port == 0; ++attempt) {
        if (!start(options))
            break;
    }
}

ProftpdServer::~ProftpdServer()
{
    stopDaemon();
}

bool ProftpdServer::start(const Options &options)
{
    const int port = closedPort();
    const QByteArray folder = QFile::encodeName(m_folder.path());
    const QByteArray unpacked = QFile::encodeName(ProftpdServer::folder());
    QByteArray config = "ServerType standalone\nServerName \"orbika test\"\nDefaultAddress 127.0.0.1\n";
    config += "Port " + QByteArray::number(port) + "\nSocketBindTight on\nUseIPv6 off\n";
    config += "PidFile " + folder + "/proftpd.pid\nScoreboardFile " + folder + "/proftpd.scoreboard\n";
    config += "WtmpLog off\nUseReverseDNS off\nUmask 022\nAllowOverwrite on\n";
    // Nothing in the system's folders, where servers of other tests would meet: no control socket, no delay table.
    config += "<IfModule mod_ctrls.c>\nControlsEngine off\n</IfModule>\n";
    config += "DelayEngine off\nDelayTable " + folder + "/proftpd.delay\n";
    config += "AuthOrder mod_auth_file.c\nAuthUserFile " + folder + "/passwd\nAuthGroupFile " + folder + "/group\n";
    config += "RequireValidShell off\n";
    if (::geteuid() == 0) {
        config += "User nobody\nGroup " + proftpdGroup() + "\nDefaultRoot ~\n";
    } else {
        // Otherwise it would try to become root to switch users.
        const passwd *self = ::getpwuid(::getuid());
        const group *own = ::getgrgid(::getgid());
        if (self && own)
            config += "User " + QByteArray(self->pw_name) + "\nGroup " + QByteArray(own->gr_name) + '\n';
    }
    config += "SystemLog " + folder + "/system.log\n";
    // One line per command: the command (PASS shows as "PASS (hidden)"), a tab, the reply.
    config += "LogFormat orbika \"%r\t%s %S\"\nExtendedLog " + folder + "/commands.log ALL orbika\n";
    if (options.tls) {
        const TestCertificate &certificate = options.certificate ? *options.certificate : serverCertificate();
        config += "ModulePath " + unpacked + "/usr/lib/proftpd\nLoadModule mod_tls.c\n";
        config += "TLSEngine on\nTLSProtocol TLSv1.2 TLSv1.3\nTLSVerifyClient off\nTLSRequired off\n";
        config += "TLSECCertificateFile " + QFile::encodeName(certificate.certificate) + '\n';
        config += "TLSECCertificateKeyFile " + QFile::encodeName(certificate.key) + '\n';
        // Clients such as libcurl do not reuse the control connection's TLS session on data connections.
        config += "TLSOptions NoSessionReuseRequired\nTLSLog " + folder + "/tls.log\n";
    }

    const QString path = m_folder.filePath(QStringLiteral("proftpd.conf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(config) != config.size()) {
        m_log += QStringLiteral("could not write %1\n").arg(path);
        return false;
    }
    file.close();

    return runDaemon(ProftpdServer::folder() + QStringLiteral("/usr/sbin/proftpd"),
                     {QStringLiteral("-n"), QStringLiteral("-c"), path}, port, QStringLiteral("proftpd.out"),
                     {QStringLiteral("proftpd.out"), QStringLiteral("system.log"), QStringLiteral("tls.log")});
}

QString ProftpdServer::log(const QString &expected)
{
    // Each line is a command (PASS shows as "PASS (hidden)"), a tab and the reply.
    return followLogFile(m_folder.filePath(QStringLiteral("commands.log")), m_logRead, m_log, expected,
                         [](const QString &line) {
                             // "CWD /DB", a tab and "250 ok" become the two lines "<- CWD /DB" and
                             // "-> 250 ok". Without a tab the position is -1, for which left()
                             // returns the whole line, and no reply is added.
                             const qsizetype tab = line.indexOf(QLatin1Char('\t'));
                             QString readable = QStringLiteral("<- ") + line.left(tab);
                             if (tab >= 0)
                                 readable += QStringLiteral("\n-> ") + line.mid(tab + 1);
                             return readable;
                         });
}

// The programs

std::string testNameOf(FtpServerProgram program)
{
    // Letters only, so the names can serve in parameterized gtest names, which allow letters,
    // digits and underscores.
    switch (program) {
    case FtpServerProgram::Pyftpdlib: return "pyftpdlib";
    case FtpServerProgram::Vsftpd: return "vsftpd";
    case FtpServerProgram::Proftpd: return "proftpd";
    case FtpServerProgram::ProftpdTls: return "proftpdTls";
    }
    return "unknown";
}

QString unavailableReason(FtpServerProgram program)
{
    switch (program) {
    case FtpServerProgram::Pyftpdlib: return FtpServer::unavailableReason();
    case FtpServerProgram::Vsftpd: return VsftpdServer::unavailableReason();
    case FtpServerProgram::Proftpd:
    // Both kinds run the same program; the TLS one also needs openssl.
    case FtpServerProgram::ProftpdTls: return ProftpdServer::unavailableReason(program == FtpServerProgram::ProftpdTls);
    }
    return QStringLiteral("unknown server program");
}

// Returns the object even when its server did not come up, so check its port before use. The
// caller owns the server, and destroying it stops the process. A null pointer comes back just for
// a value outside the enumeration.
std::unique_ptr<LocalFtpServer> startFtpServer(FtpServerProgram program)
{
    switch (program) {
    case FtpServerProgram::Pyftpdlib: return std::make_unique<FtpServer>();
    case FtpServerProgram::Vsftpd: return std::make_unique<VsftpdServer>();
    case FtpServerProgram::Proftpd:
    case FtpServerProgram::ProftpdTls:
        return std::make_unique<ProftpdServer>(ProftpdServer::Options{.tls = program == FtpServerProgram::ProftpdTls});
    }
    return nullptr;
}

// TinyProxy

QString TinyProxy::program()
{
    static const QString path = findProgram(QStringLiteral("tinyproxy"));
    return path;
}

QString TinyProxy::unavailableReason()
{
    if (program().isEmpty())
        return QStringLiteral("tinyproxy is not installed");
    return {};
}

// start reports nothing, so any failure leads to another attempt until m_port is set or three have
// been made.
TinyProxy::TinyProxy(const Options &options)
{
    // Another process may take the free port before the proxy binds it; try again with a new one.
    for (int attempt = 0; attempt < 3 && m_port == 0; ++attempt)
        start(options);
}

TinyProxy::~TinyProxy()
{
    stop();
}

QString TinyProxy::log(const QString &expected)
{
    return followLogFile(m_folder.filePath(QStringLiteral("tinyproxy.out")), m_logRead, m_log, expected);
}

void TinyProxy::start(const Options &options)
{
    const int port = closedPort();
    QByteArray config = "Port " + QByteArray::number(port) + '\n';
    config += "Listen 127.0.0.1\nAllow 127.0.0.1\nLogLevel Info\nDisableViaHeader Yes\n";
    if (options.maxClients > 0)
        config += "MaxClients " + QByteArray::number(options.maxClients) + '\n';
    config += "BasicAuth " + options.user.toUtf8() + ' ' + options.password.toUtf8() + '\n';
    // Without a ConnectPort line tinyproxy would tunnel to every port; ranges are not accepted.
    for (const int allowed : options.connectPorts)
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

    m_process.setProgram(program());
    m_process.setArguments({QStringLiteral("-d"), QStringLiteral("-c"), path});
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // A file, not a pipe: a pipe nobody reads while a test runs fills up and stops the proxy.
    m_process.setStandardOutputFile(m_folder.filePath(QStringLiteral("tinyproxy.out")), QIODevice::Append);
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
    stop();
    log();
}

void TinyProxy::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    // The wait collects the process, so it no longer writes to the folder when the destructor goes
    // on to remove it.
    m_process.waitForFinished(10000);
}

} // namespace orbika::testsupport
