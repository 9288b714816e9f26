#pragma once

#include "sync/FtpTls.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

namespace orbika {

// An HTTP proxy that carries the control connection and every passive data connection as CONNECT tunnels.
struct FtpProxy
{
    bool enabled = false;
    QString host;
    int port = 0;
    QString user;
    QString password;
};

struct FtpSettings
{
    QString host;
    int port = 21;
    QString user;
    QString password;
    FtpTls tls = FtpTls::Require;
    // A PEM file of the certificates to trust instead of the system's, for a server with a self-signed or
    // private-authority certificate; empty for the system's. The peer and its host name are verified either way.
    QString caFile;
    // Longest wait for a server reply or for data to move.
    int readTimeoutMs = 30000;
    // Covers the TCP connection, the greeting and the login together, so it stays long: a server may delay the
    // reply to a refused login by several seconds.
    int connectTimeoutMs = 30000;
    FtpProxy proxy;
    // A server that lists or sends without end must not fill the memory or the disk: a listing of more names or
    // bytes than these fails, and so does the retrieval of a larger file, leaving nothing of it.
    int maxListingNames = 100000;
    qint64 maxListingBytes = qint64(64) << 20;
    qint64 maxFileBytes = qint64(4) << 30;
    // A data connection that moves fewer bytes a second than this for lowSpeedTimeMs is stopped: a server that
    // trickles would otherwise hold the transfer, and the window with it, for ever.
    int lowSpeedBytesPerSecond = 1024;
    int lowSpeedTimeMs = 30000;
    // Set from any thread to stop the operation under way at once; every later one fails at once too.
    std::shared_ptr<const std::atomic<bool>> cancel;
};

struct FtpResult
{
    bool ok = false;
    // connect(): the current directory as the server reports it in its reply to PWD.
    QString reply;
    // The last reply line of the server ("257 \"/\" is the current directory."), when there was one.
    QString lastReply;
    // retrieve(): the bytes of the remote file.
    QByteArray data;
    // listNames(): the names in the order the server sent them.
    QStringList names;
    // fileSize(): the size in bytes; -1 when the server cannot tell (no SIZE command).
    qint64 size = -1;
    // Why the operation failed, fit to show the user; never holds a password.
    QString error;
    // The command was refused while the connection stayed: rename(), makeDirectory() and removeDirectory() by any
    // refusal, retrieve() and remove() by a 550 reply (file unavailable: missing, or not this login's to have);
    // retrieve() also for a name holding a control character, which is never sent.
    bool refused = false;
    // The server closed the connection, or dropped the data connection (426), in the middle of the operation.
    bool connectionLost = false;
    // listNames() or a retrieval ran past a limit of FtpSettings.
    bool tooLarge = false;
    // FtpSettings.cancel stopped it.
    bool cancelled = false;
};

// What a server says about one name of the current folder.
enum class FtpFileState { Present, Missing, Unknown };

// The server as the transfers use it: one session that logs in once, moves between absolute folders and moves
// whole files by plain names inside the current folder. Every call blocks until it is done or a time-out expires.
// FtpClient, over libcurl, is the program's one implementation; tests put a scripted server in its place.
class FileServer
{
public:
    virtual ~FileServer() = default;

    virtual FtpResult connect() = 0;
    // PWD: `reply` holds the directory the server reports.
    virtual FtpResult printDirectory() = 0;
    virtual FtpResult changeDirectory(const QString &absoluteFolder) = 0;
    // The names of the current folder that match the glob `pattern` (see ftpNameMatches); an empty folder gives an
    // empty list.
    virtual FtpResult listNames(const QString &pattern) = 0;
    // Replaces a remote file of the same name, never appends.
    virtual FtpResult storeFile(const QString &remoteName, const QString &localPath) = 0;
    // A failed retrieval removes what it wrote of the local file.
    virtual FtpResult retrieveToFile(const QString &remoteName, const QString &localPath) = 0;
    virtual FtpResult remove(const QString &remoteName) = 0;
    virtual FtpFileState fileState(const QString &remoteName) = 0;
    // The size of a file of the current folder in binary type, in `size`; -1 there when the server cannot tell,
    // which is what a server without a size query gives.
    virtual FtpResult fileSize(const QString &remoteName);
    // Replaces a file of the new name.
    virtual FtpResult rename(const QString &remoteName, const QString &newName) = 0;
    // MKD of a folder inside the current folder. Refused when a folder or file of that name is there already, and
    // when the login may not make folders: the reply does not tell the two apart on every server. A server that
    // has no folders to make refuses it, as this default does.
    virtual FtpResult makeDirectory(const QString &name);
    // RMD of an empty folder inside the current folder.
    virtual FtpResult removeDirectory(const QString &name);
    // Safe in any state, also after a failed connect or twice.
    virtual FtpResult disconnect() = 0;
};

// Makes the server a transfer talks to; not connected yet.
using FileServerFactory = std::function<std::unique_ptr<FileServer>(const FtpSettings &settings)>;

// The FTP client over libcurl.
std::unique_ptr<FileServer> makeFtpFileServer(const FtpSettings &settings);

// The text without control characters (C0, DEL and C1), fit to print or show: a name or reply from the server may
// hold escape sequences that a terminal would act on. The real name still goes into the FTP commands.
QString printableText(const QString &text);

// Whether `name` matches the glob `pattern` ('*' any run, '?' one character, "[...]" a set), case-sensitively.
bool ftpNameMatches(const QString &pattern, const QString &name);

} // namespace orbika
