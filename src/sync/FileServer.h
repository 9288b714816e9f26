#pragma once

#include "sync/FtpTls.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <utility>

namespace orbika {

// An HTTP proxy that carries the control connection and every passive data connection as CONNECT tunnels.
struct FtpProxy
{
    bool enabled = false;
    QString host;
    int port = 0;
    QString user;
    QString password;

    bool operator==(const FtpProxy &) const = default;
};

// What the sessions of one transfer learn about the server as they go, shared between them.
struct FtpServerFeatures
{
    enum Patterns { Unknown, Probing, Expanded, Refused };
    // Whether NLST expands a name pattern; one session asks, the others list every name until it knows.
    std::atomic<int> patterns{Unknown};
    // Whether the server answers SIZE with 213; once it has, a retrieval asks SIZE inside its own transfer.
    std::atomic<bool> sizeKnown{false};
    enum FolderStatus { StatUnknown, StatLists, StatRefused };
    // Whether STAT of a folder lists it over the control connection; a server that refuses the command once, answers
    // with what is no listing or with a reply that runs on past its end, is not asked again by any session.
    std::atomic<int> folderStatus{StatUnknown};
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
    // Shared by the sessions of one transfer; empty for a session of its own.
    std::shared_ptr<FtpServerFeatures> features;
};

// How an operation of the server ended, whatever the operation: the whole result of those that bring nothing back.
struct FtpStatus
{
    bool ok = false;
    // The last reply line of the server ("257 \"/\" is the current directory."), when there was one.
    QString lastReply;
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
    // The first command after a folder listing on the control connection got a reply that was not its own: the
    // listing may have ended early at a name holding a line break, and may lack names. The connection is closed and
    // no later listing of the transfer is taken that way; the folder is to be done again from its listing.
    bool outOfStep = false;
    // FtpSettings.cancel stopped it.
    bool cancelled = false;
};

// connect() and printDirectory(): the current directory as the server reports it in its reply to PWD.
struct FtpDirectoryResult : FtpStatus
{
    QString directory;
};

// listNames(): the names in the order the server sent them.
struct FtpListingResult : FtpStatus
{
    QStringList names;
};

// listFolder(): the names as listNames() gives them, and which of its two steps failed.
struct FtpFolderListing : FtpListingResult
{
    // The folder could not be made the current one: the failure is changeDirectory()'s, not the listing's.
    bool notEntered = false;
};

// fileSize(): the size in bytes; -1 when the server cannot tell (no SIZE command).
struct FtpSizeResult : FtpStatus
{
    qint64 size = -1;
};

// A retrieval into memory: the bytes of the remote file.
struct FtpDataResult : FtpStatus
{
    QByteArray data;
};

// The result of an operation that ended as `status` before it brought anything back.
template <typename Result> Result resultOf(FtpStatus status)
{
    Result result;
    static_cast<FtpStatus &>(result) = std::move(status);
    return result;
}

// What a server says about one name of the current folder.
enum class FtpFileState { Present, Missing, Unknown };

// Whether a name is one that only the files of the folder asked for bear: a folder listing that the server sends on
// its own terms (STAT) counts only when it shows one of them.
using OwnNameCheck = std::function<bool(const QString &name)>;

// The server as the transfers use it: one session that logs in once, moves between absolute folders and moves
// whole files by plain names inside the current folder. Every call blocks until it is done or a time-out expires.
// FtpClient, over libcurl, is the program's one implementation; tests put a scripted server in its place.
class FileServer
{
public:
    virtual ~FileServer() = default;

    virtual FtpDirectoryResult connect() = 0;
    // PWD.
    virtual FtpDirectoryResult printDirectory() = 0;
    virtual FtpStatus changeDirectory(const QString &absoluteFolder) = 0;
    // The names of the current folder that match the glob `pattern` (see ftpNameMatches); an empty folder gives an
    // empty list.
    virtual FtpListingResult listNames(const QString &pattern) = 0;
    // changeDirectory() and listNames() in one, which a server may answer in fewer round trips when `ownName` tells
    // how the names of that folder's own files look (without it, the two steps); the folder is the current one after
    // it succeeds.
    virtual FtpFolderListing listFolder(const QString &absoluteFolder, const QString &pattern,
                                        const OwnNameCheck &ownName = {});
    // Replaces a remote file of the same name, never appends.
    virtual FtpStatus storeFile(const QString &remoteName, const QString &localPath) = 0;
    // A failed retrieval removes what it wrote of the local file.
    virtual FtpStatus retrieveToFile(const QString &remoteName, const QString &localPath) = 0;
    virtual FtpStatus remove(const QString &remoteName) = 0;
    virtual FtpFileState fileState(const QString &remoteName) = 0;
    // The size of a file of the current folder in binary type; -1 when the server cannot tell, which is what a
    // server without a size query gives.
    virtual FtpSizeResult fileSize(const QString &remoteName);
    // Replaces a file of the new name.
    virtual FtpStatus rename(const QString &remoteName, const QString &newName) = 0;
    // MKD of a folder inside the current folder. Refused when a folder or file of that name is there already, and
    // when the login may not make folders: the reply does not tell the two apart on every server. A server that
    // has no folders to make refuses it, as this default does.
    virtual FtpStatus makeDirectory(const QString &name);
    // RMD of an empty folder inside the current folder.
    virtual FtpStatus removeDirectory(const QString &name);
    // Safe in any state, also after a failed connect or twice.
    virtual FtpStatus disconnect() = 0;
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
